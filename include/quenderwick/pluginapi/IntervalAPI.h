#pragma once
// Set operations on lists of time intervals for the method plug-ins: intersection, union,
// difference and merge. A list holds intervals that do not overlap one another, in any order;
// results are in time order. Also the time queries about the project's data that plug-ins ask.

#include "quenderwick_export.h"

#include "Interval.h"

#include <QString>
#include <QVector>

struct TimeStep;

// The larger start and the smaller end, each with its interval's flag (both flags ANDed when the
// times are equal). Not validated: disjoint intervals give a start after the end.
QUENDERWICK_EXPORT Interval VELT_IntersectIntervals(const Interval& a, const Interval& b);

// The times in both lists. An empty list imposes no restriction unless emptyMeansNone is set, in
// which case the result is empty.
QUENDERWICK_EXPORT QVector<Interval> VELT_IntervalIntersection(const QVector<Interval>& ts1,
                                                               const QVector<Interval>& ts2, bool emptyMeansNone);
// The times in either list; intervals that share an included point are joined.
QUENDERWICK_EXPORT QVector<Interval> VELT_IntervalUnion(const QVector<Interval>& ts1, const QVector<Interval>& ts2);
// The times of ts1 not in ts2.
QUENDERWICK_EXPORT QVector<Interval> VELT_IntervalDifference(const QVector<Interval>& ts1,
                                                             const QVector<Interval>& ts2);
// The elementary pieces into which all boundaries of both lists cut the covered times.
QUENDERWICK_EXPORT QVector<Interval> VELT_MergeIntervals(const QVector<Interval>& ts1, const QVector<Interval>& ts2);

// The widest interval around the time in which neither the datasets nor their vector geographies
// change, read from the installed controller's geographies. False when a geography is unknown, a
// vector geography has no object at the time or a dataset has no data there; every check is still
// made and the interval keeps the narrowed bounds. Its flags keep what the caller put in them until
// a bound is narrowed.
QUENDERWICK_EXPORT bool VELT_GetNoChangeInterval(const QVector<int>& datasetIds, qint64 time, Interval& interval);
// The step in the time format of the geography; false, with the text untouched, for an unknown id.
QUENDERWICK_EXPORT bool VELT_GetTimeStepString(int geographyId, const TimeStep& step, QString& text);
