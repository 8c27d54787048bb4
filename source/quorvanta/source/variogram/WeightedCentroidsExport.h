#pragma once
// The weighted centroids of a polygon or raster geography as a new point geography of the
// project, to be seen on a map and used elsewhere: object k stands at the centroid of object k of
// the modelled geography in every interval, is that object's child, and carries datasets of its
// coordinates over time.

#include "TimeStamp.h"
#include "timeRange.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QVector>

class MGeoData;

class WeightedCentroidsExport
{
public:
    static const char* const geographyName;

    // The new geography's id; -1 when there was nothing to write, the build could not finish or the
    // project refused the geography (told to the user). An object without a place in an interval
    // (not finite) has no observation there.
    static int Export(const MGeoData& geography, const QMap<TimeStamp, QVector<QPointF>>& centroids,
                      const QString& weightDatasetName, const QString& weightGeographyName);

    // The geometry library's range of an interval: an instant is a closed range.
    static timeRange ToTimeRange(const TimeStamp& interval);
};
