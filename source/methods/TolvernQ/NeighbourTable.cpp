#include "NeighbourTable.h"

#include "PointTreeAPI.h"
#include "QTimes.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// The persons present during a sweep, and the point tree of them when the sweep has one. A sweep
// without a tree only follows who is present, so that another can start from that state.
class SweepTree
{
public:
    explicit SweepTree(int handle = -1) : mHandle(handle) {}

    void Add(const PersonLocation& person)
    {
        if (mHandle >= 0)
            VELT_AddToPointTree(mHandle, person.location, person.personId, PT_RotationMatrix());
        mPlace.insert(person.personId, mPresent.size());
        mPresent.append(person);
    }
    void Remove(const PersonLocation& person)
    {
        if (mHandle >= 0)
            VELT_RemoveFromPointTree(mHandle, person.location, person.personId);
        const auto found = mPlace.find(person.personId);
        if (found == mPlace.end())
            return;
        const int at = found.value();
        mPlace.erase(found);
        if (at != mPresent.size() - 1) {
            mPresent[at] = mPresent.last();
            mPlace[mPresent[at].personId] = at;
        }
        mPresent.removeLast();
    }
    // The state of another sweep, its persons put into this one's tree in their order.
    void Take(const SweepTree& other)
    {
        mPresent = other.mPresent;
        mPlace = other.mPlace;
        if (mHandle >= 0)
            for (const PersonLocation& person : mPresent)
                VELT_AddToPointTree(mHandle, person.location, person.personId, PT_RotationMatrix());
    }
    int Handle() const { return mHandle; }
    const QVector<PersonLocation>& Present() const { return mPresent; }

private:
    int mHandle;
    // The persons present, and where each is in that list.
    QVector<PersonLocation> mPresent;
    QHash<int, int> mPlace;
};

// Whether the record ends before the interval starts (touching ends count unless both closed).
bool EndsBefore(const Interval& record, const Interval& interval)
{
    return record.endTime < interval.startTime
           || (record.endTime == interval.startTime && !(record.inclusiveEnd && interval.inclusiveStart));
}

// The walk through the records of the residences' events: who is present at each record.
class EventCursor
{
public:
    EventCursor(const QVector<IntervalEvents>& events, SweepTree& tree) : mEvents(events), mTree(tree) {}

    // At the first record, with its arrivals present.
    void Begin()
    {
        mAt = 0;
        for (const PersonLocation& person : mEvents[0].arrivals)
            mTree.Add(person);
    }
    // From a state another cursor reached at record at.
    void Resume(int at, const SweepTree& state)
    {
        mAt = at;
        mTree.Take(state);
    }
    int At() const { return mAt; }
    void MoveOn()
    {
        for (const PersonLocation& person : mEvents[mAt].departures)
            mTree.Remove(person);
        ++mAt;
        if (mAt < mEvents.size())
            for (const PersonLocation& person : mEvents[mAt].arrivals)
                mTree.Add(person);
    }
    void SkipEndingBefore(const Interval& interval)
    {
        while (mAt < mEvents.size() && EndsBefore(mEvents[mAt].interval, interval))
            MoveOn();
    }
    // Moves on to the record that holds t; false when the records end first.
    bool MoveTo(qint64 t)
    {
        while (mAt < mEvents.size() && !QTimes::Contains(mEvents[mAt].interval, t))
            MoveOn();
        return mAt < mEvents.size();
    }

private:
    const QVector<IntervalEvents>& mEvents;
    SweepTree& mTree;
    int mAt = 0;
};

// The neighbours that one range of consecutive intervals finds, with the runs of every row.
struct RangePart
{
    QVector<QVector<NeighbourTable::Run>> runs;
    QVector<int> neighbours;
};

// The neighbour lists of consecutive intervals go into one run when they are the same.
void AppendRun(QVector<NeighbourTable::Run>& runs, QVector<int>& neighbours, int interval, const int* full,
               int fullCount, const int* tied, int tieCount, double share)
{
    if (!runs.isEmpty()) {
        NeighbourTable::Run& last = runs.last();
        if (last.last == interval - 1 && last.fullCount == fullCount && last.tieCount == tieCount && last.share == share
            && std::equal(full, full + fullCount, neighbours.constData() + last.offset)
            && std::equal(tied, tied + tieCount, neighbours.constData() + last.offset + last.fullCount)) {
            last.last = interval;
            return;
        }
    }
    const int at = neighbours.size();
    runs.append(NeighbourTable::Run { interval, interval, at, fullCount, tieCount, share });
    neighbours.resize(at + fullCount + tieCount);
    std::copy(full, full + fullCount, neighbours.data() + at);
    std::copy(tied, tied + tieCount, neighbours.data() + at + fullCount);
}

// The focals in the order of a Z curve over their box, so that each query starts near the last
// one: the tree bounds a k-nearest search by the one before it. The order changes no result.
void OrderAlongCurve(QVector<NeighbourTable::Focal>& focals, QVector<QPair<quint64, int>>& keys,
                     QVector<NeighbourTable::Focal>& ordered)
{
    if (focals.size() < 3)
        return;
    double xMin = focals[0].location.x(), xMax = xMin, yMin = focals[0].location.y(), yMax = yMin;
    for (const NeighbourTable::Focal& focal : focals) {
        xMin = std::min(xMin, focal.location.x());
        xMax = std::max(xMax, focal.location.x());
        yMin = std::min(yMin, focal.location.y());
        yMax = std::max(yMax, focal.location.y());
    }
    if (!std::isfinite(xMax - xMin) || !std::isfinite(yMax - yMin))
        return;
    const auto cell = [](double v, double low, double high) {
        const double scaled = high > low ? (v - low) / (high - low) * 65535.0 : 0.0;
        return quint64(std::min(65535.0, std::max(0.0, scaled)));
    };
    // Spreads the 16 bits of a cell number over the even bits.
    const auto spread = [](quint64 v) {
        v = (v | (v << 8)) & 0x00FF00FFu;
        v = (v | (v << 4)) & 0x0F0F0F0Fu;
        v = (v | (v << 2)) & 0x33333333u;
        v = (v | (v << 1)) & 0x55555555u;
        return v;
    };
    keys.clear();
    for (int i = 0; i < focals.size(); ++i) {
        const QPointF& p = focals[i].location;
        keys.append({ spread(cell(p.x(), xMin, xMax)) | (spread(cell(p.y(), yMin, yMax)) << 1), i });
    }
    std::sort(keys.begin(), keys.end());
    ordered.clear();
    for (const auto& key : keys)
        ordered.append(focals[key.second]);
    std::swap(focals, ordered);
}

// The sweep over the intervals [first, end) from a cursor at the first one's record.
void SweepRange(const QVector<Interval>& times, int first, int end, EventCursor& cursor, const SweepTree& tree,
                const NeighbourTable::FocalsAt& focalsAt, const NeighbourRule& rule, RangePart& part)
{
    QVector<NeighbourTable::Focal> focals;
    QVector<NeighbourTable::Focal> ordered;
    QVector<QPair<quint64, int>> keys;
    QVector<ptTreeQueryResult> hits;
    QVector<int> full;
    QVector<int> tied;
    for (int l = first; l < end; ++l) {
        const qint64 t = QTimes::TimePoint(times[l]);
        if (!cursor.MoveTo(t))
            break;
        focals.clear();
        focalsAt(t, tree.Present(), focals);
        OrderAlongCurve(focals, keys, ordered);
        for (const NeighbourTable::Focal& focal : focals) {
            hits.clear();
            QSet<int> excluded;
            if (focal.excluded >= 0)
                excluded.insert(focal.excluded);
            if (rule.kNearest)
                VELT_GetPointTreeNearestNeighbors(tree.Handle(), focal.location, rule.k, excluded, hits);
            else
                VELT_GetPointTreeRangeNeighbors(tree.Handle(), focal.location, rule.range, excluded, hits);
            full.clear();
            tied.clear();
            double share = 1.0;
            for (const ptTreeQueryResult& hit : hits) {
                if (rule.kNearest && hit.weight != 1.0) {
                    tied.append(hit.id);
                    share = hit.weight;
                } else {
                    full.append(hit.id);
                }
            }
            std::sort(full.begin(), full.end());
            std::sort(tied.begin(), tied.end());
            AppendRun(part.runs[focal.row], part.neighbours, l, full.constData(), full.size(), tied.constData(),
                      tied.size(), share);
        }
    }
}

// Ranges per thread: a few, so that a range with many persons does not hold up the others long.
constexpr int RangesPerThread = 4;

// A range of intervals and the state of the sweep at its first interval: the record reached and
// the persons present.
struct RangeStart
{
    int first = 0;
    int end = 0;
    int at = 0;
    SweepTree state;
};
} // namespace

bool NeighbourTable::Build(const QVector<IntervalEvents>& events, const QVector<Interval>& times, int personCount,
                           const QVector<char>& isCase, bool exposure, const QVector<Interval>& periods,
                           const NeighbourRule& rule, const Progress& progress)
{
    QVector<int> cases;
    QVector<int> rowOf(personCount, -1);
    for (int p = 0; p < personCount; ++p)
        if (isCase[p]) {
            rowOf[p] = cases.size();
            cases.append(p);
        }
    const FocalsAt focalsAt = [&](qint64 t, const QVector<PersonLocation>& present, QVector<Focal>& focals) {
        for (const PersonLocation& person : present) {
            const int row = rowOf.value(person.personId, -1);
            if (row >= 0 && (!exposure || QTimes::Contains(periods[person.personId], t)))
                focals.append(Focal { row, person.location, person.personId });
        }
    };
    return Build(events, times, cases, focalsAt, rule, progress);
}

bool NeighbourTable::Build(const QVector<IntervalEvents>& events, const QVector<Interval>& times,
                           const QVector<int>& rowIds, const FocalsAt& focalsAt, const NeighbourRule& rule,
                           const Progress& progress)
{
    mCases = rowIds;
    mRuns.clear();
    mRuns.resize(rowIds.size());
    mNeighbours.clear();
    mIntervalCount = times.size();
    if (events.isEmpty() || times.isEmpty())
        return true;

    // The intervals go in ranges, each swept from the state of the persons present at its first
    // interval, which one walk through the events without queries finds for all of them.
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int rangeCount = std::min(times.size(), threads * RangesPerThread);
    std::vector<RangeStart> ranges(static_cast<size_t>(rangeCount));
    {
        SweepTree walked;
        EventCursor cursor(events, walked);
        cursor.Begin();
        cursor.SkipEndingBefore(times[0]);
        // The walk visits every interval's record, as a single sweep would, and stops where it does.
        bool going = true;
        int l = 0;
        for (int r = 0; r < rangeCount; ++r) {
            RangeStart& range = ranges[size_t(r)];
            range.first = int(qint64(times.size()) * r / rangeCount);
            range.end = int(qint64(times.size()) * (r + 1) / rangeCount);
            for (; going && l <= range.first; ++l)
                going = cursor.MoveTo(QTimes::TimePoint(times[l]));
            range.at = cursor.At();
            range.state = walked;
        }
    }

    // A wave of ranges at a time, one per thread, so that progress and cancels are heard between
    // waves; the trees are made and deleted here, never while another thread queries.
    std::vector<RangePart> parts(static_cast<size_t>(rangeCount));
    for (int wave = 0; wave < rangeCount; wave += threads) {
        const int waveEnd = std::min(rangeCount, wave + threads);
        QVector<int> indices;
        QVector<int> handles;
        for (int r = wave; r < waveEnd; ++r) {
            indices.append(r);
            handles.append(VELT_CreatePointTree());
        }
        const auto sweep = [&](int r) {
            RangeStart& range = ranges[size_t(r)];
            SweepTree tree(handles.at(r - wave));
            EventCursor cursor(events, tree);
            cursor.Resume(range.at, range.state);
            RangePart& part = parts[size_t(r)];
            part.runs.resize(rowIds.size());
            SweepRange(times, range.first, range.end, cursor, tree, focalsAt, rule, part);
            range.state = SweepTree();
        };
        if (indices.size() == 1)
            sweep(indices.first());
        else
            QtConcurrent::blockingMap(indices, sweep);
        for (int handle : handles)
            VELT_DeletePointTree(handle);
        if (progress && !progress(ranges[size_t(waveEnd - 1)].end - 1, times.size()))
            return false;
    }

    // Each row's runs in range order; a run that goes on across a range's first interval is joined.
    for (int row = 0; row < rowIds.size(); ++row)
        for (const RangePart& part : parts)
            for (const Run& run : part.runs[row]) {
                const int* neighbours = part.neighbours.constData() + run.offset;
                AppendRun(mRuns[row], mNeighbours, run.first, neighbours, run.fullCount, neighbours + run.fullCount,
                          run.tieCount, run.share);
                mRuns[row].last().last = run.last;
            }
    return true;
}
