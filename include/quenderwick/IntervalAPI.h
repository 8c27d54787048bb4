#pragma once
// Set operations on lists of time intervals for the method plug-ins: intersection, union,
// difference and merge. A list holds intervals that do not overlap one another, in any order;
// results are in time order.

#include "Interval.h"

#include <QVector>

// The larger start and the smaller end, each with its interval's flag (both flags ANDed when the
// times are equal). Not validated: disjoint intervals give a start after the end.
Interval VELT_IntersectIntervals(const Interval& a, const Interval& b);

// The times in both lists. An empty list imposes no restriction unless emptyMeansNone is set, in
// which case the result is empty.
QVector<Interval> VELT_IntervalIntersection(const QVector<Interval>& ts1, const QVector<Interval>& ts2, bool emptyMeansNone);
// The times in either list; intervals that share an included point are joined.
QVector<Interval> VELT_IntervalUnion(const QVector<Interval>& ts1, const QVector<Interval>& ts2);
// The times of ts1 not in ts2.
QVector<Interval> VELT_IntervalDifference(const QVector<Interval>& ts1, const QVector<Interval>& ts2);
// The elementary pieces into which all boundaries of both lists cut the covered times.
QVector<Interval> VELT_MergeIntervals(const QVector<Interval>& ts1, const QVector<Interval>& ts2);
