/*
 * Combines lists of time intervals whose ends may be open or closed, and works out how long a set
 * of datasets stays unchanged around a given time. Intersection, union and difference turn both
 * lists into one sorted run of edges and sweep it once, opening and closing result pieces. The
 * sweep relies on each list being free of overlaps within itself. The no-change query instead
 * starts from the widest possible interval and narrows it by what the geographies and datasets
 * report.
 */
#include "IntervalAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "Kestrels.h"
#include "MDataSource.h"
#include "MVectorData.h"
#include "MVectorDataset.h"
#include "TimeStamp.h"
#include "velt_error.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace {
struct Edge
{
    qint64 time;
    bool start;
    bool inclusive;
    int source; // 0 the first list, 1 the second
};

// At one time: an exclusive end lies just before it, an inclusive start and then an inclusive end
// at it, an exclusive start just after it.
int PlaceAtTime(const Edge& e)
{
    // The ranks decide what touching intervals do. For [1,5] and [5,9] the start at 5 has rank 1
    // and the end rank 2, so both are open for a moment and the intersection is [5,5]. For [1,5]
    // and (5,9] the start has rank 3, the first interval closes before it, and nothing is shared.
    if (e.start)
        return e.inclusive ? 1 : 3;
    return e.inclusive ? 2 : 0;
}

// The sorted edges of both lists; equal edges keep list order. A one-point interval of the first
// list must be closed at both ends.
std::vector<Edge> EdgeList(const QVector<Interval>& a, const QVector<Interval>& b)
{
    std::vector<Edge> edges;
    edges.reserve(2 * static_cast<size_t>(a.size() + b.size()));
    for (const Interval& i : a) {
        // A half-open point such as [5,5) would sort its end (rank 0) before its start (rank 1)
        // and take the sweep below depth 0.
        VELT_ASSERT_MSG(i.startTime != i.endTime || (i.inclusiveStart && i.inclusiveEnd), "Invalid time stamp");
        edges.push_back({ i.startTime, true, i.inclusiveStart, 0 });
        edges.push_back({ i.endTime, false, i.inclusiveEnd, 0 });
    }
    for (const Interval& i : b) {
        edges.push_back({ i.startTime, true, i.inclusiveStart, 1 });
        edges.push_back({ i.endTime, false, i.inclusiveEnd, 1 });
    }
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
        if (x.time != y.time)
            return x.time < y.time;
        return PlaceAtTime(x) < PlaceAtTime(y);
    });
    return edges;
}

// Sweeps the edges counting open intervals (never below 0 or above 2) and returns the pieces in
// which more than `level` are open: 1 for the intersection, 0 for the union.
QVector<Interval> PiecesAboveDepth(const std::vector<Edge>& edges, int level)
{
    QVector<Interval> pieces;
    Interval piece;
    int depth = 0;
    for (const Edge& e : edges) {
        const int before = depth;
        depth += e.start ? 1 : -1;
        // Two lists without overlaps of their own have at most two intervals open at once, so a
        // third open one, or an end without its start, means bad input.
        VELT_ASSERT_MSG(depth >= 0 && depth <= 2, "Invalid time stamp containment");
        // A piece opens where the depth rises past the level and closes where it falls back. For
        // the union of [1,4] and [3,6] the depths run 1, 2, 1, 0, giving one piece from 1 to 6.
        if (before == level && depth == level + 1) {
            piece.startTime = e.time;
            piece.inclusiveStart = e.inclusive;
        } else if (before == level + 1 && depth == level) {
            piece.endTime = e.time;
            piece.inclusiveEnd = e.inclusive;
            pieces.append(piece);
        }
    }
    return pieces;
}

QList<TimeStamp> ToStamps(const QVector<Interval>& intervals)
{
    QList<TimeStamp> stamps;
    for (const Interval& i : intervals) {
        if (i.startTime == i.endTime)
            stamps.append(TimeStamp(i.startTime));
        else
            stamps.append(TimeStamp(i));
    }
    return stamps;
}
} // namespace

Interval VELT_IntersectIntervals(const Interval& a, const Interval& b)
{
    Interval r;
    // Where two bounds coincide the result is closed only if both are. Overlap is not checked:
    // [1,3] and [5,8] give a start of 5 and an end of 3, so a caller must treat a start after the
    // end as empty.
    if (a.startTime == b.startTime) {
        r.startTime = a.startTime;
        r.inclusiveStart = a.inclusiveStart && b.inclusiveStart;
    } else {
        const Interval& later = a.startTime > b.startTime ? a : b;
        r.startTime = later.startTime;
        r.inclusiveStart = later.inclusiveStart;
    }
    if (a.endTime == b.endTime) {
        r.endTime = a.endTime;
        r.inclusiveEnd = a.inclusiveEnd && b.inclusiveEnd;
    } else {
        const Interval& earlier = a.endTime < b.endTime ? a : b;
        r.endTime = earlier.endTime;
        r.inclusiveEnd = earlier.inclusiveEnd;
    }
    return r;
}

QVector<Interval> VELT_IntervalIntersection(const QVector<Interval>& ts1, const QVector<Interval>& ts2,
                                            bool emptyMeansNone)
{
    // An empty list can mean either no time at all or no restriction. In the second reading the
    // other list comes back unchanged.
    if (ts1.isEmpty() || ts2.isEmpty()) {
        if (emptyMeansNone)
            return QVector<Interval>();
        return ts1.isEmpty() ? ts2 : ts1;
    }
    for (int i = 0; i < ts1.size(); ++i)
        VELT_ASSERT(ts1[i].startTime <= ts1[i].endTime);
    for (int i = 0; i < ts2.size(); ++i)
        VELT_ASSERT(ts2[i].startTime <= ts2[i].endTime);

    return PiecesAboveDepth(EdgeList(ts1, ts2), 1);
}

QVector<Interval> VELT_IntervalUnion(const QVector<Interval>& ts1, const QVector<Interval>& ts2)
{
    return PiecesAboveDepth(EdgeList(ts1, ts2), 0);
}

QVector<Interval> VELT_IntervalDifference(const QVector<Interval>& ts1, const QVector<Interval>& ts2)
{
    QVector<Interval> pieces;
    Interval piece;
    // Each cut takes the opposite closedness of the ts2 bound. [1,9] minus [3,5) gives [1,3) and
    // [5,9]: the closed start at 3 leaves an open end, and the open end at 5 leaves a closed
    // start.
    bool inside1 = false, inside2 = false;
    for (const Edge& e : EdgeList(ts1, ts2)) {
        if (e.source == 0 && e.start) {
            if (!inside2) {
                piece.startTime = e.time;
                piece.inclusiveStart = e.inclusive;
            }
            inside1 = true;
        } else if (e.source == 1 && e.start) {
            if (inside1 && !inside2) {
                piece.endTime = e.time;
                piece.inclusiveEnd = !e.inclusive;
                // When both lists start at the same time the cut can leave nothing: [3,9] minus
                // [3,5] would first yield [3,3), which is dropped here.
                if (piece.startTime < piece.endTime
                    || (piece.startTime == piece.endTime && piece.inclusiveStart && piece.inclusiveEnd))
                    pieces.append(piece);
            }
            inside2 = true;
        } else if (e.source == 1) {
            if (inside1) {
                piece.startTime = e.time;
                piece.inclusiveStart = !e.inclusive;
            }
            inside2 = false;
        } else {
            // At equal ends the stable sort puts the ts1 edge first, while inside2 still holds, so
            // [1,5] minus [3,5] adds no point at 5.
            if (!inside2) {
                piece.endTime = e.time;
                piece.inclusiveEnd = e.inclusive;
                pieces.append(piece);
            }
            inside1 = false;
        }
    }
    return pieces;
}

QVector<Interval> VELT_MergeIntervals(const QVector<Interval>& ts1, const QVector<Interval>& ts2)
{
    const QList<TimeStamp> merged =
        TimeStamp::MergeTimeStamps(QList<QList<TimeStamp>> { ToStamps(ts1), ToStamps(ts2) });
    QVector<Interval> result;
    result.reserve(merged.size());
    for (const TimeStamp& stamp : merged)
        result.append(stamp.toInterval());
    return result;
}

namespace {
// Narrows the interval to a later start or an earlier end; an equal bound narrows when the new
// one is open.
void Narrow(Interval& interval, const TimeStamp& stamp)
{
    if (stamp.startTime > interval.startTime || (stamp.startTime == interval.startTime && !stamp.inclusiveStart)) {
        interval.startTime = stamp.startTime;
        interval.inclusiveStart = stamp.inclusiveStart;
    }
    if (stamp.endTime < interval.endTime || (stamp.endTime == interval.endTime && !stamp.inclusiveEnd)) {
        interval.endTime = stamp.endTime;
        interval.inclusiveEnd = stamp.inclusiveEnd;
    }
}

MGeoData* Geography(int geographyId) { return InstalledGeography(geographyId); }
} // namespace

bool VELT_GetNoChangeInterval(const QVector<int>& datasetIds, qint64 time, Interval& interval)
{
    // The geography id sits in the upper 16 bits of a dataset id: 0x00030007 gives 3. The set
    // makes each geography count once, however many of its datasets are listed.
    QSet<int> geographyIds;
    for (int id : datasetIds)
        geographyIds.insert(static_cast<qint16>(static_cast<quint32>(id) >> 16));
    interval.startTime = std::numeric_limits<qint64>::min();
    interval.endTime = std::numeric_limits<qint64>::max();
    // A false result does not stop the work: the interval is still narrowed by whatever else can
    // be read.
    bool result = true;

    for (int geographyId : geographyIds) {
        MGeoData* geography = Geography(geographyId);
        if (!geography) {
            result = false;
            continue;
        }
        const auto* vector = dynamic_cast<const MVectorData*>(geography);
        if (!vector || !vector->GetKestrels())
            continue;
        const Kestrels& store = *vector->GetKestrels();
        if (store.GetObservationsAtTime(time).isEmpty()) {
            result = false;
            continue;
        }
        timeRange range;
        // A store without a common range leaves the interval as it is rather than narrowing it
        // to the empty range's meaningless bounds.
        if (store.GetCommonStaticTimeStamp(time, range) && !range.IsEmpty())
            Narrow(interval, TimeStamp(range));
    }

    for (int id : datasetIds) {
        MGeoData* geography = Geography(static_cast<qint16>(static_cast<quint32>(id) >> 16));
        // An unknown geography has already turned the result false in the loop above.
        if (!geography)
            continue;
        // The data source knows which stamps count for its kind of dataset (vector or raster).
        const MDataSource* source = geography->GetDataSource();
        TimeStamp stamp;
        if (!source || !source->GetCommonTimeStamp(id, 0, time, stamp)) {
            result = false;
            continue;
        }
        Narrow(interval, stamp);
    }
    return result;
}

bool VELT_GetTimeStepString(int geographyId, const TimeStep& step, QString& text)
{
    MGeoData* geography = Geography(geographyId);
    if (!geography)
        return false;
    text = geography->TimeStepToString(step);
    return true;
}
