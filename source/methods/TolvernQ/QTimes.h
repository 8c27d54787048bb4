#pragma once
// Time rules of the case-control statistics: the time point at which an interval is looked up,
// containment and overlap with open and closed ends, and the closing of open ends by one unit.

#include "Interval.h"

#include <limits>

namespace QTimes {
inline Interval Make(qint64 start, qint64 end, bool closedStart = true, bool closedEnd = true)
{
    Interval interval;
    interval.startTime = start;
    interval.endTime = end;
    interval.inclusiveStart = closedStart;
    interval.inclusiveEnd = closedEnd;
    return interval;
}

// The largest start and the smallest end: no time lies in it.
inline Interval Empty() { return Make(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()); }

inline bool IsValid(const Interval& interval) { return interval.startTime <= interval.endTime; }

// The start when it is closed, else the end when that is closed, else the middle, truncated.
inline qint64 TimePoint(const Interval& interval)
{
    if (interval.inclusiveStart)
        return interval.startTime;
    if (interval.inclusiveEnd)
        return interval.endTime;
    // Halves first so that times near the 64-bit limits do not overflow.
    const qint64 a = interval.startTime;
    const qint64 b = interval.endTime;
    const qint64 sum = a / 2 + b / 2;
    const qint64 rest = (a % 2 + b % 2) / 2;
    return sum + rest;
}

inline bool Contains(const Interval& interval, qint64 t)
{
    const bool afterStart = t > interval.startTime || (t == interval.startTime && interval.inclusiveStart);
    const bool beforeEnd = t < interval.endTime || (t == interval.endTime && interval.inclusiveEnd);
    return afterStart && beforeEnd;
}

// True when the two share a time; ends that only touch share it when both are closed.
inline bool Overlap(const Interval& a, const Interval& b)
{
    if (a.endTime < b.startTime || b.endTime < a.startTime)
        return false;
    if (a.endTime == b.startTime && !(a.inclusiveEnd && b.inclusiveStart))
        return false;
    if (b.endTime == a.startTime && !(b.inclusiveEnd && a.inclusiveStart))
        return false;
    return true;
}

// Open ends moved inward by one time unit, both ends closed.
inline Interval Closed(const Interval& interval)
{
    Interval closed = interval;
    if (!closed.inclusiveStart)
        ++closed.startTime;
    if (!closed.inclusiveEnd)
        --closed.endTime;
    closed.inclusiveStart = true;
    closed.inclusiveEnd = true;
    return closed;
}

inline qint64 Duration(const Interval& interval) { return interval.endTime - interval.startTime; }
} // namespace QTimes
