#pragma once
// The time intervals a variogram model is built for: those in which the dataset (and the dataset
// its estimator reads) hold data and the objects have places. A choice that leaves no interval is
// refused with its reason before anything of the model is given up.

#include "DataId.h"
#include "TimeStamp.h"

#include <QList>
#include <QString>

class MGeoData;
class MVectorData;

namespace VariogramModelIntervals {

// A raster's image intervals, or the merge of the intervals of every object with data.
QList<TimeStamp> GetDatasetIntervals(const MGeoData& geography, const DataId& dataset, int realization);

// The objects' observation times merged, narrowed to the restriction dataset's intervals at
// realization 0 unless the restriction is -1.
QList<TimeStamp> GetObjectTimeStamps(const MVectorData& geography, const DataId& restriction);

struct Choice
{
    QList<TimeStamp> intervals;
    // Why no interval is left; empty when there are intervals.
    QString problem;
};

// For points and polygons the dataset's intervals at the realization, met by the estimator dataset's
// at realization 0 when it is not -1, and by the times at which the objects have places; for a
// raster those times, met by the estimator dataset's.
Choice ModelIntervals(const MGeoData& geography, const DataId& dataset, int realization, const DataId& estimatorDataset,
                      const QList<TimeStamp>& placeTimes);

} // namespace VariogramModelIntervals
