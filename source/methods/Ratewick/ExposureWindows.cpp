/*
 * Turns event times into exposure windows and sums, for each interval and object, what the
 * neighbours' windows contribute. Both window builders go through Window, which clamps times at 0.
 * Accumulate holds the shared scan over objects, intervals and neighbours, and the two public
 * kernels differ just in the contribution they pass to it. The windows are indexed by object, like
 * the weights and the missing set.
 */
#include "ExposureWindows.h"

#include "AnalysisIntervals.h"

#include <cmath>
#include <limits>

namespace {
// A double time in the 64-bit range, truncated toward zero, and not below 0.
qint64 ClampedTime(double t)
{
    // The negated test also sends NaN to 0, which a plain t <= 0 would let through to the cast.
    if (!(t > 0.0))
        return 0;
    if (t >= 9.0e18)
        return qint64(9000000000000000000LL);
    return qint64(t);
}

Interval Window(qint64 eventTime, double exposure, double latency)
{
    Interval window;
    // Event 1000 with latency 200 and exposure 300 gives [500, 800]. The start is measured from
    // the clamped end, so an end pushed below 0 gives [0, 0] for exposures of 0 or more, as does
    // an invalid event time of -1 when the latency isn't negative.
    window.endTime = ClampedTime(double(eventTime) - latency);
    window.startTime = ClampedTime(double(window.endTime) - exposure);
    window.inclusiveStart = window.inclusiveEnd = true;
    return window;
}

Interval Empty()
{
    Interval window;
    window.startTime = window.endTime = 0;
    window.inclusiveStart = window.inclusiveEnd = true;
    return window;
}

int Part(qint64 value)
{
    // A part outside the int range becomes -1 instead of wrapping round to a number that could
    // pass for a real year or month.
    return value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min() ? -1 : int(value);
}

// I ends before W starts.
bool EndsBefore(const Interval& a, const Interval& b)
{
    // Intervals that touch at one time meet only if both include it: with a ending at 10 and b
    // starting at 10, a single open end is enough to part them.
    return a.endTime < b.startTime || (a.endTime == b.startTime && !(a.inclusiveEnd && b.inclusiveStart));
}

bool Contains(const Interval& v, qint64 r)
{
    const bool afterStart = v.startTime < r || (v.startTime == r && v.inclusiveStart);
    const bool beforeEnd = r < v.endTime || (r == v.endTime && v.inclusiveEnd);
    return afterStart && beforeEnd;
}

template <class Contribution>
void Accumulate(const ExposureNeighbours& n, const QVector<Interval>& intervals, const QVector<Interval>& windows,
                bool relabel, QVector<QVector<double>>& result, const Contribution& contribution)
{
    result = QVector<QVector<double>>(intervals.size(), QVector<double>(n.objectCount, 0.0));
    // Each relabelled call draws a new permutation. Object t keeps its own window and weight; only
    // its neighbours are exchanged.
    const QVector<int> permutation = relabel ? VELT_ShuffleIds(unsigned(n.objectCount)) : QVector<int>();
    const auto weight = [&](int object) { return n.useWeights ? n.weights.value(object, 0.0) : 1.0; };
    QVector<neighborDatum> row;
    for (int t = 0; t < n.objectCount && t < windows.size(); ++t) {
        // A missing object keeps the 0 it was given above, in every interval.
        if (n.missing.contains(t))
            continue;
        const Interval& own = windows[t];
        const double wt = weight(t);
        for (int q = 0; q < intervals.size(); ++q) {
            const Interval& interval = intervals[q];
            if (EndsBefore(interval, own))
                continue;
            // Leaving the loop here relies on the intervals being in ascending time order; in any
            // other order later matches would be lost.
            if (EndsBefore(own, interval))
                break;
            const qint64 r = DisplayTime(interval);
            row.clear();
            VELT_GetSpatialWeights(n.weightSetId, unsigned(t), r, row, VELT_MissingData());
            for (const neighborDatum& neighbour : row) {
                // Only the id is taken from the neighbour, so neighbours count alike apart from
                // their object weights.
                int other = neighbour.id;
                if (other < 0 || other >= n.objectCount)
                    continue;
                // A neighbour that would be relabelled as t itself takes t's own image instead, so
                // an object doesn't become its own neighbour. With permutation 2, 0, 1 and t = 0,
                // neighbour 1 maps to 0 and therefore becomes 2, while neighbour 2 becomes 1.
                if (relabel)
                    other = permutation[other] == t ? permutation[t] : permutation[other];
                if (n.missing.contains(other) || other >= windows.size())
                    continue;
                result[q][t] += contribution(own, windows[other], interval, r, wt, weight(other));
            }
        }
    }
}
} // namespace

qint64 EventTime(qint64 v, TimeFormat format)
{
    switch (format) {
    case DateOnly: {
        // The size of the number tells the layout: 1987 is 1 January 1987, 198703 is 1 March 1987
        // and 19870315 is 15 March 1987.
        if (v <= 9999)
            return VELT_ConstructTime(DateOnly, Part(v), 1, 1, 0, 0, 0);
        if (v <= 999999)
            return VELT_ConstructTime(DateOnly, Part(v / 100), Part(v % 100), 1, 0, 0, 0);
        return VELT_ConstructTime(DateOnly, Part(v / 10000), Part(v / 100 % 100), Part(v % 100), 0, 0, 0);
    }
    case TimeOfDay:
        return VELT_ConstructTime(TimeOfDay, Part(v / 10000), Part(v % 10000 / 100), Part(v % 100), 0, 0, 0);
    case DateAndTime: {
        // Each step splits off the leading part and keeps the rest: 20010203040506 gives year 2001
        // and rest 203040506, then month 2, day 3, hour 4, minute 5 and second 6.
        const qint64 year = v / 10000000000LL;
        qint64 rest = v - year * 10000000000LL;
        const qint64 month = rest / 100000000;
        rest -= month * 100000000;
        const qint64 day = rest / 1000000;
        rest -= day * 1000000;
        const qint64 hour = rest / 10000;
        rest -= hour * 10000;
        const qint64 minute = rest / 100;
        const qint64 second = rest - minute * 100;
        return VELT_ConstructTime(DateAndTime, Part(year), Part(month), Part(day), Part(hour), Part(minute),
                                  Part(second));
    }
    case PlainNumber: return v;
    }
    return -1;
}

QVector<Interval> GetExposureWindows(const QVector<qint64>& values, const QSet<int>& missing, double exposure,
                                     double latency)
{
    QVector<Interval> windows(values.size());
    for (int i = 0; i < values.size(); ++i) {
        if (missing.contains(i)) {
            windows[i] = Empty();
            continue;
        }
        const qint64 v = values[i];
        // Only the eight-digit layout is read here, whatever the geography's format: 19870315
        // splits into 1987, 3 and 15.
        const qint64 year = v / 10000;
        const qint64 month = (v - year * 10000) / 100;
        const qint64 day = v - year * 10000 - month * 100;
        windows[i] =
            Window(VELT_ConstructTime(DateOnly, Part(year), Part(month), Part(day), 0, 0, 0), exposure, latency);
    }
    return windows;
}

QVector<Interval> GetExposureWindowsByTimeFormat(const QVector<qint64>& values, const QSet<int>& missing,
                                                 double exposure, double latency, TimeFormat format)
{
    QVector<Interval> windows(values.size());
    for (int i = 0; i < values.size(); ++i)
        windows[i] = missing.contains(i) ? Empty() : Window(EventTime(values[i], format), exposure, latency);
    return windows;
}

void AccumulateOverlapDurations(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                const QVector<Interval>& windows, bool relabel, QVector<QVector<double>>& result)
{
    Accumulate(neighbours, intervals, windows, relabel, result,
               [](const Interval& own, const Interval& other, const Interval& interval, qint64, double wt, double wq) {
        // The overlap is also cut to the evaluation interval, so a long overlap is shared out
        // among the intervals it crosses. Windows [0, 10] and [5, 20] in interval [0, 8] share 5
        // to 8 and add 3 times both weights; an intersection without length adds 0.
        const Interval o = VELT_IntersectIntervals(VELT_IntersectIntervals(own, other), interval);
        return o.startTime < o.endTime ? double(o.endTime - o.startTime) * wt * wq : 0.0;
    });
}

void AccumulateExposedNeighbors(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                const QVector<Interval>& windows, bool relabel, QVector<QVector<double>>& result)
{
    Accumulate(neighbours, intervals, windows, relabel, result,
               [](const Interval&, const Interval& other, const Interval&, qint64 r, double wt, double wq) {
        // The neighbour's window alone is tested at r. The object's own window matters only
        // through the scan, which has already passed over the intervals that don't meet it.
        return Contains(other, r) ? wq * wt : 0.0;
    });
}
