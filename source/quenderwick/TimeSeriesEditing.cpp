/*
 * Writes a value over a span of time into a series of disjoint pairs, and looks up the text that
 * covers a time. A merge finds the run of pairs the stamp meets, then either cuts them back to
 * make room or fills just the gaps they leave. The new parts are gathered apart from the old
 * pairs, then joined, normalised and stored with one SetValues call. The frequency map counts
 * pairs, not instants.
 */
#include "TimeSeriesEditing.h"

#include "ContainerCheckOut.h"
#include "MVectorDataset.h"

#include <algorithm>

namespace {

// A part of a split or filled stamp; a part of one time has both ends inclusive.
TimeStamp Part(qint64 start, bool startIncluded, qint64 end, bool endIncluded)
{
    if (start == end)
        return TimeStamp(start, end, true, true);
    return TimeStamp(start, end, startIncluded, endIncluded);
}

// Orders the pairs by their first instant (smaller value first on a tie) and drops every pair that
// shares an instant with the one kept before it. Pairs are compared by the integer times they
// cover, not by their raw bounds: [5, 20) and (19, 30] touch without overlapping and both stay.
template <typename T>
void Normalise(QVector<QPair<TimeStamp, T>>& pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const QPair<TimeStamp, T>& a, const QPair<TimeStamp, T>& b) {
        const qint64 fa = FirstInstant(a.first);
        const qint64 fb = FirstInstant(b.first);
        if (fa != fb)
            return fa < fb;
        return a.second < b.second;
    });
    int kept = 0;
    for (int i = 1; i < pairs.size(); ++i) {
        // kept stays below i, so the list can be compacted in place. For [0, 10] and [10, 20] the
        // test is 10 > 10, so the second pair is dropped.
        if (FirstInstant(pairs[i].first) > LastInstant(pairs[kept].first))
            pairs[++kept] = pairs[i];
    }
    if (!pairs.isEmpty())
        pairs.resize(kept + 1);
}

} // namespace

template <typename T>
bool MergeTimeSeriesValue(MVectorDataset& dataset, TimeSeriesData<T>& series, const TimeStamp& stamp, const T& value,
                          QMap<T, int>& frequencies, bool replace, bool updateFrequencies)
{
    typedef QPair<TimeStamp, T> Pair;
    // Reversed bounds are refused first; the later test refuses a stamp without an integer time,
    // such as (4, 5). Neither reaches the dataset's time bounds.
    if (stamp.startTime > stamp.endTime)
        return false;
    const qint64 first = FirstInstant(stamp);
    const qint64 last = LastInstant(stamp);
    if (first > last)
        return false;
    ContainerCheckOut<TimeSeriesData<T>> hold(series);
    QVector<Pair> pairs = series.GetValues();
    const int n = pairs.size();

    const int b = TimeSeriesEditingDetail::FirstPairNotBefore(pairs, stamp);
    QList<int> removed;
    QVector<Pair> added;
    if (b == n || FirstInstant(pairs[b].first) > last) {
        added.append(Pair(stamp, value));
        if (updateFrequencies)
            CountValueIn(frequencies, value);
    } else {
        // The run takes in each following pair that starts before the stamp's end, or exactly at
        // it when both bounds are inclusive.
        int runEnd = b;
        while (runEnd + 1 < n) {
            const TimeStamp& next = pairs[runEnd + 1].first;
            if (!(next.startTime < stamp.endTime
                  || (next.startTime == stamp.endTime && next.inclusiveStart && stamp.inclusiveEnd)))
                break;
            ++runEnd;
        }
        if (replace) {
            // Old pairs keep what lies outside the stamp. Writing B over [3, 5] into A on [0, 10]
            // leaves A on [0, 3) and (5, 10]; the flags are negated so that no instant is lost or
            // held twice.
            for (int i = b; i <= runEnd; ++i) {
                const TimeStamp& e = pairs[i].first;
                const T& old = pairs[i].second;
                const bool leads = FirstInstant(e) < first;
                const bool trails = LastInstant(e) > last;
                removed.append(i);
                if (leads)
                    added.append(
                        Pair(Part(e.startTime, e.inclusiveStart, stamp.startTime, !stamp.inclusiveStart), old));
                if (trails)
                    added.append(Pair(Part(stamp.endTime, !stamp.inclusiveEnd, e.endTime, e.inclusiveEnd), old));
                if (updateFrequencies) {
                    // A fully covered pair is gone, one cut on a single side is still one pair and
                    // leaves the count alone, and one split in two adds a pair.
                    if (!leads && !trails)
                        CountValueOut(frequencies, old);
                    else if (leads && trails)
                        CountValueIn(frequencies, old);
                }
            }
            added.append(Pair(stamp, value));
            if (updateFrequencies)
                CountValueIn(frequencies, value);
        } else {
            // Existing values win here. With pairs on [2, 4] and [8, 9], a stamp [0, 12] adds [0,
            // 2), (4, 8) and (9, 12].
            const TimeStamp& head = pairs[b].first;
            if (first < FirstInstant(head))
                added.append(
                    Pair(Part(stamp.startTime, stamp.inclusiveStart, head.startTime, !head.inclusiveStart), value));
            for (int k = b; k < runEnd; ++k) {
                const TimeStamp& left = pairs[k].first;
                const TimeStamp& right = pairs[k + 1].first;
                // Neighbours such as [2, 4] and [5, 9] have no integer time between them, so no
                // part is made.
                if (LastInstant(left) + 1 < FirstInstant(right))
                    added.append(
                        Pair(Part(left.endTime, !left.inclusiveEnd, right.startTime, !right.inclusiveStart), value));
            }
            const TimeStamp& tail = pairs[runEnd].first;
            if (last > LastInstant(tail))
                added.append(Pair(Part(tail.endTime, !tail.inclusiveEnd, stamp.endTime, stamp.inclusiveEnd), value));
            if (updateFrequencies) {
                for (int k = 0; k < added.size(); ++k)
                    CountValueIn(frequencies, value);
            }
        }
    }

    if (!added.isEmpty()) {
        // From the highest index down, since each removal shifts the pairs behind it.
        for (int r = removed.size() - 1; r >= 0; --r)
            pairs.remove(removed[r]);
        pairs += added;
        Normalise(pairs);
        series.SetValues(pairs);
    }
    // Called even when existing pairs already cover the whole stamp and the result is false.
    dataset.ExtendTimeBounds(stamp);
    return !added.isEmpty();
}

bool FindTimeSeriesValue(const QVector<QPair<TimeStamp, QString>>& pairs, qint64 time, TimeStamp& stamp, QString& value)
{
    const int p = TimeSeriesEditingDetail::FirstPairNotBefore(pairs, TimeStamp(time));
    if (p == pairs.size())
        return false;
    // Overwritten before the test, so a miss in a gap still changes stamp; value changes on a hit
    // alone.
    stamp = pairs[p].first;
    if (!stamp.contains(time))
        return false;
    value = pairs[p].second;
    return true;
}

template bool MergeTimeSeriesValue<int>(MVectorDataset&, TimeSeriesData<int>&, const TimeStamp&, const int&,
                                        QMap<int, int>&, bool, bool);
template bool MergeTimeSeriesValue<double>(MVectorDataset&, TimeSeriesData<double>&, const TimeStamp&, const double&,
                                           QMap<double, int>&, bool, bool);
template bool MergeTimeSeriesValue<QString>(MVectorDataset&, TimeSeriesData<QString>&, const TimeStamp&, const QString&,
                                            QMap<QString, int>&, bool, bool);
