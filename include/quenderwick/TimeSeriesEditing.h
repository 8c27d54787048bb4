#pragma once
// Merging a value into an object's time series, and the time lookups over series pairs and slice
// maps that the vector dataset's value queries build on. T is int, double or QString.

#include "quenderwick_export.h"

#include "TimeSeriesData.h"
#include "TimeSliceData.h"
#include "TimeStamp.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <algorithm>

class MVectorDataset;

// Merges (stamp, value) into the series. With replace the new value takes every instant the stamp
// covers, cutting the pairs it overlaps; without it the value fills only the instants no pair covers.
// With updateFrequencies the value counts in frequencies follow the pairs (each pair counts once).
// The dataset's time bounds grow to cover the stamp. True when a pair was added. A stamp that
// covers no integer time is refused (false, nothing changed).
template <typename T>
QUENDERWICK_EXPORT bool MergeTimeSeriesValue(MVectorDataset& dataset, TimeSeriesData<T>& series, const TimeStamp& stamp,
                                             const T& value, QMap<T, int>& frequencies, bool replace,
                                             bool updateFrequencies);

// One more occurrence of the value in a table of value counts.
template <typename T>
void CountValueIn(QMap<T, int>& counts, const T& value)
{
    ++counts[value];
}

// One occurrence less; the value leaves the table at 0, and a value absent from it (a sampled
// table) is passed over.
template <typename T>
void CountValueOut(QMap<T, int>& counts, const T& value)
{
    const auto found = counts.find(value);
    if (found != counts.end() && --found.value() <= 0)
        counts.erase(found);
}

// The first and last integer time a stamp covers.
inline qint64 FirstInstant(const TimeStamp& stamp)
{
    return stamp.inclusiveStart ? stamp.startTime : stamp.startTime + 1;
}

inline qint64 LastInstant(const TimeStamp& stamp) { return stamp.inclusiveEnd ? stamp.endTime : stamp.endTime - 1; }

namespace TimeSeriesEditingDetail {

template <typename T>
int FirstPairNotBefore(const QVector<QPair<TimeStamp, T>>& pairs, const TimeStamp& stamp)
{
    const auto found =
        std::lower_bound(pairs.constBegin(), pairs.constEnd(), stamp,
                         [](const QPair<TimeStamp, T>& pair, const TimeStamp& s) { return pair.first < s; });
    return int(found - pairs.constBegin());
}

// The stamp starts before the instant, or at it with an inclusive start.
inline bool StartsByInstant(const TimeStamp& stamp, qint64 time)
{
    return stamp.startTime < time || (stamp.startTime == time && stamp.inclusiveStart);
}

} // namespace TimeSeriesEditingDetail

// next: the first pair not wholly before the instant, or -1. containing: that pair when it has
// begun by the instant, -1 when the instant lies in a gap or before the first pair, and the last
// pair when every pair lies before the instant (so, past the end, the pair at or before it).
template <typename T>
void FindTimeSeriesIndexes(const QVector<QPair<TimeStamp, T>>& pairs, qint64 time, int& containing, int& next)
{
    const int p = TimeSeriesEditingDetail::FirstPairNotBefore(pairs, TimeStamp(time));
    if (p == pairs.size()) {
        next = -1;
        containing = pairs.size() - 1;
        return;
    }
    next = p;
    containing = TimeSeriesEditingDetail::StartsByInstant(pairs[p].first, time) ? p : -1;
}

// The text at an instant. The stamp of the first pair not wholly before the instant is written
// whenever there is one; the text and true only when that pair contains the instant.
QUENDERWICK_EXPORT bool FindTimeSeriesValue(const QVector<QPair<TimeStamp, QString>>& pairs, qint64 time,
                                            TimeStamp& stamp, QString& value);

// Some pair does not wholly precede the stamp.
template <typename T>
bool HasValueNotBefore(const QVector<QPair<TimeStamp, T>>& pairs, const TimeStamp& stamp)
{
    return !pairs.isEmpty() && !(pairs.last().first < stamp);
}

template <typename T>
QList<TimeStamp> GetTimeSeriesStamps(const QVector<QPair<TimeStamp, T>>& pairs)
{
    QList<TimeStamp> stamps;
    stamps.reserve(pairs.size());
    for (const auto& pair : pairs)
        stamps.append(pair.first);
    return stamps;
}

template <typename T>
QVector<QPair<TimeStamp, T>> TimeSeriesFromMap(const QMap<TimeStamp, T>& values)
{
    QVector<QPair<TimeStamp, T>> pairs;
    pairs.reserve(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        pairs.append(qMakePair(it.key(), it.value()));
    return pairs;
}

// The run of slices overlapping the stamp: first and last of the run, or both the map's end and
// false when no slice overlaps it.
template <typename T>
bool FindOverlappingSlices(const QMap<TimeStamp, TimeSliceData<T>*>& slices, const TimeStamp& stamp,
                           typename QMap<TimeStamp, TimeSliceData<T>*>::const_iterator& first,
                           typename QMap<TimeStamp, TimeSliceData<T>*>::const_iterator& last)
{
    first = slices.lowerBound(stamp);
    if (first == slices.constEnd() || stamp < first.key()) {
        first = last = slices.constEnd();
        return false;
    }
    last = first;
    for (auto next = std::next(last); next != slices.constEnd(); ++next) {
        const TimeStamp& key = next.key();
        if (!(key.startTime < stamp.endTime
              || (key.startTime == stamp.endTime && key.inclusiveStart && stamp.inclusiveEnd)))
            break;
        last = next;
    }
    return true;
}

// The slices around an instant: atOrBefore is the slice holding it, else the one before the gap it
// lies in, else the end; notBefore is the first slice not wholly before it, else the end.
template <typename T>
void FindSlicesAround(const QMap<TimeStamp, TimeSliceData<T>*>& slices, qint64 time,
                      typename QMap<TimeStamp, TimeSliceData<T>*>::const_iterator& atOrBefore,
                      typename QMap<TimeStamp, TimeSliceData<T>*>::const_iterator& notBefore)
{
    notBefore = slices.lowerBound(TimeStamp(time));
    if (notBefore == slices.constEnd()) {
        atOrBefore = slices.isEmpty() ? slices.constEnd() : std::prev(slices.constEnd());
        return;
    }
    if (TimeSeriesEditingDetail::StartsByInstant(notBefore.key(), time))
        atOrBefore = notBefore;
    else
        atOrBefore = notBefore == slices.constBegin() ? slices.constEnd() : std::prev(notBefore);
}
