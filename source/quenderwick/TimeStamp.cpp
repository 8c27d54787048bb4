/*
 * Represents a span of integer times whose ends can each be inclusive or open, and combines lists
 * of such spans. The list operations share one scheme: stamps become start and end edges, the
 * edges are sorted by time, and a walk over them opens and closes result pieces. Rank orders edges
 * at the same time, which decides whether touching stamps overlap. Pieces are built field by field
 * from Invalid, and spans between neighbouring times with both ends open are dropped. Union,
 * intersection and difference expect the stamps within each list to be disjoint.
 */
#include "TimeStamp.h"

#include "TimeAPI.h"
#include "timeRange.h"
#include "velt_error.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Its reversed extremes lose to real bounds in operator+, so Invalid + [3, 7) gives [3, 7) and a
// covering span can be gathered starting from it.
const TimeStamp TimeStamp::Invalid(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), true, true);

namespace {

// One end of a stamp in a sweep over several lists.
struct TimeStampEdge
{
    qint64 time;
    qint32 kind; // 0 start, 1 end
    bool inclusive;
    qint32 source; // 0 first list, 1 second list
};

enum { StartEdge = 0, EndEdge = 1 };

// At one time: an open end, then an inclusive start, an inclusive end, an open start.
int Rank(const TimeStampEdge& e)
{
    // [0, 5) and [5, 9] close before they open at 5 and do not overlap; with [0, 5] the start
    // comes first, so both are open at 5.
    if (e.kind == EndEdge)
        return e.inclusive ? 2 : 0;
    return e.inclusive ? 1 : 3;
}

void SortEdges(std::vector<TimeStampEdge>& edges)
{
    // Stable, so edges equal in time and rank keep the first list ahead of the second;
    // TimeStampDifference relies on this when both lists start or end together.
    std::stable_sort(edges.begin(), edges.end(), [](const TimeStampEdge& a, const TimeStampEdge& b) {
        if (a.time != b.time)
            return a.time < b.time;
        return Rank(a) < Rank(b);
    });
}

// The edges of two lists; a stamp with equal start and end counts as inclusive at both ends.
std::vector<TimeStampEdge> EdgesOf(const QList<TimeStamp>& a, const QList<TimeStamp>& b)
{
    std::vector<TimeStampEdge> edges;
    edges.reserve(size_t(a.size() + b.size()) * 2);
    const QList<TimeStamp>* lists[2] = { &a, &b };
    for (qint32 source = 0; source < 2; ++source) {
        for (const TimeStamp& ts : *lists[source]) {
            // With raw flags, the end of (5, 5) would sort ahead of its start and take the depth
            // below 0.
            const bool instant = ts.startTime == ts.endTime;
            edges.push_back({ ts.startTime, StartEdge, instant || ts.inclusiveStart, source });
            edges.push_back({ ts.endTime, EndEdge, instant || ts.inclusiveEnd, source });
        }
    }
    SortEdges(edges);
    return edges;
}

// True for a span like (4, 5), which holds no integer time. The test startTime < endTime comes
// first so that endTime - 1 cannot overflow.
bool IsOpenUnit(const TimeStamp& ts)
{
    // Compared without the difference, which overflows for bounds of a file far apart.
    return ts.startTime < ts.endTime && ts.endTime - 1 == ts.startTime && !ts.inclusiveStart && !ts.inclusiveEnd;
}

// A finished piece of a sweep is kept when it holds at least one integer time.
void AppendPiece(QList<TimeStamp>& out, const TimeStamp& piece)
{
    if (piece.endTime >= piece.startTime && !IsOpenUnit(piece))
        out.append(piece);
}

// Pieces where the depth of the sweep moves between `below` and `below` + 1.
QList<TimeStamp> SweepAtDepth(const QList<TimeStamp>& a, const QList<TimeStamp>& b, int below)
{
    // An empty list hands back the other one, for an intersection as well as a union.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    QList<TimeStamp> out;
    TimeStamp piece;
    int depth = 0;
    for (const TimeStampEdge& e : EdgesOf(a, b)) {
        const int before = depth;
        depth += e.kind == StartEdge ? 1 : -1;
        // Overlaps inside one list could lift the depth above 2, and a reversed stamp could take
        // it below 0.
        VELT_ASSERT_MSG(depth >= 0 && depth <= 2, "Invalid time stamp overlap");
        // For [0, 10] and [5, 20) the depth runs 1, 2, 1, 0. With below = 0 the piece is [0, 20),
        // with below = 1 it is [5, 10]. Stamps that merely touch, as [0, 5) and [5, 9], stay two
        // pieces in a union.
        if (before == below && depth == below + 1) {
            piece = TimeStamp::Invalid;
            piece.startTime = e.time;
            piece.inclusiveStart = e.inclusive;
        } else if (before == below + 1 && depth == below) {
            piece.endTime = e.time;
            piece.inclusiveEnd = e.inclusive;
            AppendPiece(out, piece);
        }
    }
    return out;
}

// Takes the larger or the smaller of two stamp ends with its flag; equal times combine the flags
// with OR (covering span) or AND (intersection).
void PickEnd(qint64 a, bool aFlag, qint64 b, bool bFlag, bool larger, bool orOnTie, qint64& time, bool& flag)
{
    if (a == b) {
        time = a;
        flag = orOnTie ? (aFlag || bFlag) : (aFlag && bFlag);
    } else if ((a > b) == larger) {
        time = a;
        flag = aFlag;
    } else {
        time = b;
        flag = bFlag;
    }
}

} // namespace

TimeStamp::TimeStamp() : TimeStamp(Invalid) {}

TimeStamp::TimeStamp(const Interval& interval)
    : TimeStamp(interval.startTime, interval.endTime, interval.inclusiveStart, interval.inclusiveEnd)
{
}

qint64 TimeStamp::TimeFromDouble(double t)
{
    if (std::isnan(t))
        return 0;
    // A cast from outside the qint64 range is undefined. 2^63 itself is out of range, hence >=,
    // while -2^63 still fits, hence < below. In range the fraction is cut, so -2.7 becomes -2.
    if (t >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (t < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(t);
}

// Bits 4 to 7 of closedEnds make the start inclusive, bits 0 to 3 the end: 0x10 gives [tmin,
// tmax).
TimeStamp::TimeStamp(const timeRange& range)
    : TimeStamp(TimeFromDouble(range.tmin), TimeFromDouble(range.tmax), (range.closedEnds & 0xF0) != 0,
                (range.closedEnds & 0x0F) != 0)
{
}

TimeStamp::TimeStamp(qint64 start, qint64 end, bool startIncluded, bool endIncluded)
    : startTime(start), endTime(end), inclusiveStart(startIncluded), inclusiveEnd(endIncluded)
{
    // A span of one time has to hold that time, or contains would reject it. Code that sets the
    // fields directly does not pass through here.
    if (start == end) {
        inclusiveStart = true;
        inclusiveEnd = true;
    }
}

TimeStamp::TimeStamp(qint64 time) : TimeStamp(time, time, true, true) {}

bool TimeStamp::isValid() const { return startTime <= endTime && !IsOpenUnit(*this); }

bool TimeStamp::contains(qint64 time) const
{
    const bool afterStart = startTime < time || (startTime == time && inclusiveStart);
    const bool beforeEnd = time < endTime || (time == endTime && inclusiveEnd);
    return afterStart && beforeEnd;
}

bool TimeStamp::overlaps(const TimeStamp& other) const
{
    if (endTime < other.startTime || other.endTime < startTime)
        return false;
    if (endTime == other.startTime && !(inclusiveEnd && other.inclusiveStart))
        return false;
    if (other.endTime == startTime && !(other.inclusiveEnd && inclusiveStart))
        return false;
    return true;
}

// Means wholly before. Overlapping stamps are not less than each other either way round, so
// sorting or binary search by this operator needs disjoint stamps.
bool TimeStamp::operator<(const TimeStamp& other) const
{
    return endTime < other.startTime || (endTime == other.startTime && !(inclusiveEnd && other.inclusiveStart));
}

bool TimeStamp::operator==(const TimeStamp& other) const
{
    return startTime == other.startTime && endTime == other.endTime && inclusiveStart == other.inclusiveStart
           && inclusiveEnd == other.inclusiveEnd;
}

bool TimeStamp::operator!=(const TimeStamp& other) const { return !(*this == other); }

TimeStamp TimeStamp::operator+(const TimeStamp& other) const
{
    TimeStamp sum = Invalid;
    PickEnd(startTime, inclusiveStart, other.startTime, other.inclusiveStart, false, true, sum.startTime,
            sum.inclusiveStart);
    PickEnd(endTime, inclusiveEnd, other.endTime, other.inclusiveEnd, true, true, sum.endTime, sum.inclusiveEnd);
    return sum;
}

TimeStamp TimeStamp::operator+=(const TimeStamp& other)
{
    *this = *this + other;
    return *this;
}

TimeStamp TimeStamp::intersect(const TimeStamp& ts) const
{
    // clang-format off
    VELT_ASSERT(!(ts.endTime-ts.startTime == 1 and !ts.inclusiveEnd and !ts.inclusiveStart));
    // clang-format on
    TimeStamp result = Invalid;
    // Disjoint stamps can leave a reversed result: [0, 2] and [8, 9] give start 8 and end 2, which
    // isValid rejects.
    PickEnd(startTime, inclusiveStart, ts.startTime, ts.inclusiveStart, true, false, result.startTime,
            result.inclusiveStart);
    PickEnd(endTime, inclusiveEnd, ts.endTime, ts.inclusiveEnd, false, false, result.endTime, result.inclusiveEnd);
    return result;
}

qint64 TimeStamp::timeInInterval() const
{
    if (inclusiveStart)
        return startTime;
    if (inclusiveEnd)
        return endTime;
    // With both ends open the midpoint is used: (4, 6) gives 5. For (4, 5) it would be 4, which
    // lies outside, hence the check.
    VELT_ASSERT_MSG(!IsOpenUnit(*this), "Invalid time stamp");
    // The sum is formed in 128 bits so that stamps near the ends of the range cannot overflow.
    return qint64((__int128(startTime) + endTime) / 2);
}

QString TimeStamp::toString(int format, const char* dateFormat, const char* timeFormat) const
{
    const QByteArray start = TimeAPI::TimeToString(startTime, TimeFormat(format), dateFormat, timeFormat).toLocal8Bit();
    const QByteArray end = TimeAPI::TimeToString(endTime, TimeFormat(format), dateFormat, timeFormat).toLocal8Bit();
    return QString::asprintf("%c%s, %s%c", inclusiveStart ? '[' : '(', start.constData(), end.constData(),
                             inclusiveEnd ? ']' : ')');
}

Interval TimeStamp::toInterval() const
{
    Interval interval;
    interval.startTime = startTime;
    interval.endTime = endTime;
    interval.inclusiveStart = inclusiveStart;
    interval.inclusiveEnd = inclusiveEnd;
    return interval;
}

QList<TimeStamp> TimeStamp::TimeStampIntersection(const QList<TimeStamp>& a, const QList<TimeStamp>& b)
{
    return SweepAtDepth(a, b, 1);
}

QList<TimeStamp> TimeStamp::TimeStampUnion(const QList<TimeStamp>& a, const QList<TimeStamp>& b)
{
    return SweepAtDepth(a, b, 0);
}

QList<TimeStamp> TimeStamp::TimeStampDifference(const QList<TimeStamp>& a, const QList<TimeStamp>& b)
{
    QList<TimeStamp> out;
    if (a == b)
        return out;
    TimeStamp piece;
    // These tell which list covers the sweep point. For [0, 10] minus [3, 5], the start at 3
    // closes [0, 3), the end at 5 reopens, and the end at 10 closes (5, 10].
    bool insideA = false;
    bool insideB = false;
    for (const TimeStampEdge& e : EdgesOf(a, b)) {
        const bool fromA = e.source == 0;
        if (fromA && e.kind == StartEdge) {
            if (!insideB) {
                piece = Invalid;
                piece.startTime = e.time;
                piece.inclusiveStart = e.inclusive;
            }
            insideA = true;
        } else if (fromA) {
            if (!insideB) {
                piece.endTime = e.time;
                piece.inclusiveEnd = e.inclusive;
                AppendPiece(out, piece);
            }
            insideA = false;
        } else if (e.kind == StartEdge) {
            if (insideA && !insideB) {
                piece.endTime = e.time;
                piece.inclusiveEnd = !e.inclusive;
                // When both lists start at the same time with the same flag, the piece would be
                // empty and is left out.
                const bool holdsTime = piece.startTime < piece.endTime
                                       || (piece.startTime == piece.endTime && piece.inclusiveStart && !e.inclusive);
                if (holdsTime && piece.isValid())
                    out.append(piece);
            }
            insideB = true;
        } else {
            if (insideA) {
                piece = Invalid;
                piece.startTime = e.time;
                piece.inclusiveStart = !e.inclusive;
            }
            insideB = false;
        }
    }
    return out;
}

QList<TimeStamp> TimeStamp::MergeTimeStamps(const QList<TimeStamp>& a, const QList<TimeStamp>& b)
{
    return MergeTimeStamps(QList<QList<TimeStamp>>() << a << b);
}

// Cuts the covered time at the edges rather than joining it: [0, 10] and [5, 20] give [0, 5), [5,
// 10] and (10, 20]. Stamps of one list may overlap here, as open stamps are merely counted.
QList<TimeStamp> TimeStamp::MergeTimeStamps(const QList<QList<TimeStamp>>& lists)
{
    std::vector<TimeStampEdge> edges;
    for (const QList<TimeStamp>& list : lists) {
        for (const TimeStamp& ts : list) {
            edges.push_back({ ts.startTime, StartEdge, ts.inclusiveStart, 0 });
            edges.push_back({ ts.endTime, EndEdge, ts.inclusiveEnd, 0 });
        }
    }
    QList<TimeStamp> out;
    if (edges.empty())
        return out;
    SortEdges(edges);
    // Holds the number of stamps open after edge i, so it starts with edge 0 and takes in edge i +
    // 1 at the foot of the loop.
    int open = edges[0].kind == StartEdge ? 1 : -1;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const TimeStampEdge& e = edges[i];
        const TimeStampEdge& f = edges[i + 1];
        VELT_ASSERT_MSG(!(f.time < e.time), "Invalid time stamp ordering");
        if (e.time == f.time) {
            // A single instant becomes a piece of its own in three cases: [5, 9] and (5, 9] differ
            // at 5 alone; [0, 5] and [5, 9] share 5; and between [0, 5) and (5, 9] the time 5
            // counts if another stamp spans it.
            const bool sameKindOtherFlag = e.kind == f.kind && e.inclusive != f.inclusive;
            const bool startThenEnd = e.kind == StartEdge && f.kind == EndEdge;
            const bool gapAtOpenPoint =
                e.kind == EndEdge && !e.inclusive && f.kind == StartEdge && !f.inclusive && open > 0;
            if (sameKindOtherFlag || startThenEnd || gapAtOpenPoint)
                out.append(TimeStamp(e.time));
        } else {
            TimeStamp piece = Invalid;
            piece.startTime = e.time;
            piece.endTime = f.time;
            piece.inclusiveStart = e.kind == StartEdge ? e.inclusive : !e.inclusive;
            piece.inclusiveEnd = f.kind == StartEdge ? !f.inclusive : f.inclusive;
            const bool covered = !(e.kind == EndEdge && f.kind == StartEdge) || open > 0;
            if (covered && !IsOpenUnit(piece))
                out.append(piece);
        }
        open += f.kind == StartEdge ? 1 : -1;
    }
    return out;
}

QDataStream& operator<<(QDataStream& stream, const TimeStamp& stamp)
{
    stream << qint64(stamp.startTime) << qint64(stamp.endTime) << qint32(stamp.inclusiveStart ? 1 : 0)
           << qint32(stamp.inclusiveEnd ? 1 : 0);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, TimeStamp& stamp)
{
    qint64 start = 0;
    qint64 end = 0;
    qint32 startFlag = 0;
    qint32 endFlag = 0;
    stream >> start >> end >> startFlag >> endFlag;
    // A truncated record leaves the stamp as it was; the stream's status tells the caller.
    if (stream.status() != QDataStream::Ok)
        return stream;
    stamp.startTime = start;
    stamp.endTime = end;
    // Only the low byte of a flag counts: 257 reads as true, 256 as false.
    stamp.inclusiveStart = (startFlag & 0xFF) != 0;
    stamp.inclusiveEnd = (endFlag & 0xFF) != 0;
    return stream;
}
