#pragma once
// The time intervals a local statistic analyses, and the times and texts taken from them.

#include "PluginAPI.h"

#include <QVector>

// The dataset's intervals with data (realization 0) within [start, end], cut to the times at which
// the geography's objects exist, in time order. Empty when the dataset has no data in the range.
QVector<Interval> AnalysisIntervals(int datasetId, int geographyId, qint64 start, qint64 end);
// The time at which an interval's values are read: the middle, truncated.
qint64 AnalysisTime(const Interval& interval);
// The time at which an interval is shown: its start when included, else its end when included,
// else the middle.
qint64 DisplayTime(const Interval& interval);
QString IntervalText(TimeFormat format, const Interval& interval);
QString TimeText(TimeFormat format, qint64 time);
