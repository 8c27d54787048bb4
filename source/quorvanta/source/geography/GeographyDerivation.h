#pragma once
// New vector geographies derived from an existing one: the centroids of its polygons, and a
// subset of its objects.

#include <QSet>
#include <QString>
#include <QVector>

class MGeoVectorData;

class GeographyDerivation
{
public:
    // Registers a point geography with one point per simple polygon observation and the X and Y
    // datasets of those points. Polygons that cannot have a centroid (self-intersections) are
    // left out and named in a warning and the log.
    static void BuildCentroids(MGeoVectorData& source, const QString& name, bool copy);
    // The subset geography of the objects, not registered; null when it cannot be made.
    static MGeoVectorData* BuildSubset(MGeoVectorData& source, const QString& name, bool copy,
                                       const QSet<int>& objectIndexes);
    // The log entry for the objects whose centroids could not be computed.
    static QString MissingCentroidsText(const QVector<int>& objectIndexes);
};
