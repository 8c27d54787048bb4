#include "NeighbourTable.h"

#include "PointTreeAPI.h"
#include "QTimes.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace
{
// The point tree of the sweep, deleted on every way out.
class SweepTree
{
public:
    SweepTree() : mHandle(VELT_CreatePointTree()) {}
    ~SweepTree() { VELT_DeletePointTree(mHandle); }
    SweepTree(const SweepTree&) = delete;
    SweepTree& operator=(const SweepTree&) = delete;

    void Add(const PersonLocation& person)
    {
        VELT_AddToPointTree(mHandle, person.location, person.personId, PT_RotationMatrix());
        mPlace.insert(person.personId, mPresent.size());
        mPresent.append(person);
    }
    void Remove(const PersonLocation& person)
    {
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
    int Handle() const { return mHandle; }
    const QVector<PersonLocation>& Present() const { return mPresent; }

private:
    int mHandle;
    // The persons in the tree, and where each is in that list.
    QVector<PersonLocation> mPresent;
    QHash<int, int> mPlace;
};

// Whether the record ends before the interval starts (touching ends count unless both closed).
bool EndsBefore(const Interval& record, const Interval& interval)
{
    return record.endTime < interval.startTime ||
        (record.endTime == interval.startTime && !(record.inclusiveEnd && interval.inclusiveStart));
}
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

    SweepTree tree;
    int s = 0;
    for (const PersonLocation& person : events[0].arrivals)
        tree.Add(person);
    const auto moveOn = [&] {
        for (const PersonLocation& person : events[s].departures)
            tree.Remove(person);
        ++s;
        if (s < events.size())
            for (const PersonLocation& person : events[s].arrivals)
                tree.Add(person);
    };
    while (s < events.size() && EndsBefore(events[s].interval, times[0]))
        moveOn();

    QVector<Focal> focals;
    QVector<ptTreeQueryResult> hits;
    QVector<int> full;
    QVector<int> tied;
    for (int l = 0; l < times.size(); ++l) {
        const qint64 t = QTimes::TimePoint(times[l]);
        while (s < events.size() && !QTimes::Contains(events[s].interval, t))
            moveOn();
        if (s >= events.size())
            break;
        focals.clear();
        focalsAt(t, tree.Present(), focals);
        for (const Focal& focal : focals) {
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
            Append(focal.row, l, full, tied, share);
        }
        if (progress && !progress(l, times.size()))
            return false;
    }
    return true;
}

void NeighbourTable::Append(int row, int interval, const QVector<int>& full, const QVector<int>& tied, double share)
{
    QVector<Run>& runs = mRuns[row];
    if (!runs.isEmpty()) {
        Run& last = runs.last();
        if (last.last == interval - 1 && last.fullCount == full.size() && last.tieCount == tied.size() &&
            last.share == share &&
            std::equal(full.begin(), full.end(), mNeighbours.constData() + last.offset) &&
            std::equal(tied.begin(), tied.end(), mNeighbours.constData() + last.offset + last.fullCount)) {
            last.last = interval;
            return;
        }
    }
    runs.append(Run { interval, interval, mNeighbours.size(), full.size(), tied.size(), share });
    mNeighbours += full;
    mNeighbours += tied;
}
