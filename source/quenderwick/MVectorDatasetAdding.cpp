// Adding values to MVectorDataset by time series.

#include "MVectorDataset.h"

#include "ContainerCheckOut.h"
#include "HalfFloat.h"
#include "Kestrels.h"
#include "VELT_DataContainer.h"
#include "TimeSeriesEditing.h"
#include "velt_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// A static dataset files its values under this one stamp, whatever stamp the caller passes. It is
// the instant 0 with both ends included, so it passes HasTime and each later add meets the same
// key.
const TimeStamp staticStamp(0, 0, true, true);

// Ordered ends are not enough, because times are whole numbers and an end can be excluded. The
// stamp (4, 5) with both ends excluded has first instant 5 and last instant 4, so it covers
// nothing and is refused.
bool HasTime(const TimeStamp& stamp)
{
    return stamp.startTime <= stamp.endTime && FirstInstant(stamp) <= LastInstant(stamp);
}

// NaN and the infinities are not kept. The series code for several values skips such a value,
// while the slice code marks its object as missing. The overloads for int and QString let the
// templates ask the same question for every value type.
bool KeepValue(double value) { return std::isfinite(value); }

bool KeepValue(int) { return true; }

bool KeepValue(const QString&) { return true; }

// Calls add with the value in the dataset's value type: a decimal dataset takes decimals and
// integers, an integer dataset integers within 32 bits, a text dataset texts. False for any other
// value, without calling add.
template <typename F>
bool WithTypedValue(DataType type, const MDatum& value, F add)
{
    switch (type) {
    case 1:
        if (value.type() != MDatum::Double && value.type() != MDatum::Integer)
            return false;
        return add(value.toDouble());
    case 2: {
        if (value.type() != MDatum::Integer)
            return false;
        // A double holds every 32-bit integer exactly, so the range test and the cast back lose
        // nothing for values that pass. An integer such as 3000000000 exceeds 2147483647 and gives
        // false instead of being wrapped.
        const double number = value.toDouble();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        return add(int(number));
    }
    case 4:
        if (value.type() != MDatum::Text)
            return false;
        return add(QString::fromUtf8(value.byteArray()));
    default: VELT_FAIL("Invalid data type");
    }
    return false;
}

// The pairs that hold a value to keep over some time when each of them lies wholly before the next;
// none otherwise. Pairs that cover no time are left out and counted in timeless.
template <typename T>
QVector<QPair<TimeStamp, T>> InTimeOrder(const QVector<QPair<TimeStamp, T>>& values, int& timeless)
{
    QVector<QPair<TimeStamp, T>> kept;
    kept.reserve(values.size());
    timeless = 0;
    for (const auto& pair : values) {
        if (!KeepValue(pair.second))
            continue;
        if (!HasTime(pair.first)) {
            ++timeless;
            continue;
        }
        // The stamps' order treats overlapping stamps as neither less nor greater, so this test
        // catches both overlap and wrong order. [0, 5] then [10, 15] passes; [10, 15] then [0, 5]
        // gives an empty result, which sends the caller to adding pair by pair. In that case
        // timeless holds only a partial count and must not be used.
        if (!kept.isEmpty() && !(kept.last().first < pair.first))
            return {};
        kept.append(pair);
    }
    return kept;
}

} // namespace

// Adds one value to one object's series and is the step both the single and the pair-by-pair paths
// end in. The first value of an object creates its series, which the map then holds by pointer.
// Later values go through MergeTimeSeriesValue, which gets the count table and both flags because
// it may have to change what is already stored.
template <typename T>
bool MVectorDataset::AddSeriesValue(QMap<int, TimeSeriesData<T>*>& series, int realization, int objectId,
                                    const TimeStamp& stamp, const T& value, bool replace, bool update,
                                    QMap<T, int>& counts)
{
    // The test against mStatistics.size() comes before any change, so a refused value leaves the
    // series untouched and StatisticsChanged below gets an index within range.
    if (mStorageType != TimeSeries || realization < 0 || realization >= mStatistics.size() || objectId < 0
        || !HasTime(stamp))
        return false;
    const auto found = series.find(objectId);
    if (found == series.end()) {
        series.insert(objectId, new TimeSeriesData<T>(stamp, value));
        if (update)
            UpdateFrequencies(value, true);
        mTimeBounds += stamp;
    } else {
        MergeTimeSeriesValue(*this, *found.value(), stamp, value, counts, replace, update);
    }
    StatisticsChanged(realization);
    RemoveAllVariogramModels();
    return true;
}

bool MVectorDataset::AddTimeSeriesValue(int realization, int objectId, const TimeStamp& stamp, const MDatum& value,
                                        bool replace, bool update)
{
    MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || realization < 0 || mStorageType != TimeSeries || value.IsMissing())
        return false;
    const TimeStamp at = mStatic ? staticStamp : stamp;
    // The generic lambda is compiled once per value type, and WithTypedValue picks at run time
    // which one is called. A value that doesn't fit the dataset's type returns false before any
    // map is touched.
    return WithTypedValue(mDataType, value, [&](const auto& typed) {
        typedef std::decay_t<decltype(typed)> T;
        // The null pointer carries only a type: SeriesMap and Counts are overloaded on it and
        // return the map and the count table for T.
        T* tag = nullptr;
        return AddSeriesValue(record->SeriesMap(tag), realization, objectId, at, typed, replace, update,
                              mFrequencies.Counts(tag));
    });
}

// Adds many pairs for one object. The result is false as soon as one kept value could not be
// added, but the other pairs are stored all the same, so false does not mean that nothing changed.
// Values that KeepValue rejects are skipped and don't affect the result.
template <typename T>
bool MVectorDataset::AddTypedSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, T>>& values,
                                          bool replace, bool update)
{
    T* tag = nullptr;
    MVectorDataRealization* record = GetRealizationData(realization);
    // T must match the dataset's type exactly; nothing is converted here, so integers offered to a
    // decimal dataset are refused, although the single-value path accepts them. Static datasets
    // are refused too, since their one stamp leaves no room for a series of pairs.
    const int ownType = std::is_same<T, double>::value ? 1 : std::is_same<T, int>::value ? 2 : 4;
    if (!record || realization < 0 || mDataType != ownType || mStorageType != TimeSeries || mStatic)
        return false;
    QMap<T, int>& counts = mFrequencies.Counts(tag);
    auto& seriesMap = record->SeriesMap(tag);
    // The shortcut needs an object without a series, because existing pairs would have to be
    // merged. A negative object or an index past the statistics also skips it and is then refused
    // by AddSeriesValue in the loop below.
    if (objectId >= 0 && realization < mStatistics.size() && !seriesMap.contains(objectId)) {
        int timeless = 0;
        const QVector<QPair<TimeStamp, T>> kept = InTimeOrder(values, timeless);
        if (!kept.isEmpty()) {
            // A new series in time order is stored at once: merging its pairs one by one would write
            // the whole series again for every pair and end with the same pairs, refusing those
            // without time.
            seriesMap.insert(objectId, new TimeSeriesData<T>(kept));
            for (int i = 0; i < kept.size(); ++i) {
                if (update) {
                    // The first value is counted through UpdateFrequencies, just as AddSeriesValue
                    // does for the value that opens a series; the others go straight into the
                    // count table.
                    if (i == 0)
                        UpdateFrequencies(kept[i].second, true);
                    else
                        CountValueIn(counts, kept[i].second);
                }
                mTimeBounds += kept[i].first;
            }
            StatisticsChanged(realization);
            RemoveAllVariogramModels();
            // With three finite pairs of which one covers no time, two are stored and the result
            // is false, the same answer the loop below gives when AddSeriesValue refuses the
            // third.
            return timeless == 0;
        }
    }
    bool all = true;
    for (const auto& pair : values) {
        // The call stands left of && on purpose. With all first, one failure would short-circuit
        // the expression and the remaining pairs would not be added.
        if (KeepValue(pair.second))
            all = AddSeriesValue(record->SeriesMap(tag), realization, objectId, pair.first, pair.second, replace,
                                 update, counts)
                  && all;
    }
    return all;
}

bool MVectorDataset::AddTimeSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, double>>& values,
                                         bool replace, bool update)
{
    return AddTypedSeriesValues(realization, objectId, values, replace, update);
}

bool MVectorDataset::AddTimeSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, int>>& values,
                                         bool replace, bool update)
{
    return AddTypedSeriesValues(realization, objectId, values, replace, update);
}

bool MVectorDataset::AddTimeSeriesValues(int realization, int objectId,
                                         const QVector<QPair<TimeStamp, QString>>& values, bool replace, bool update)
{
    return AddTypedSeriesValues(realization, objectId, values, replace, update);
}

namespace {

// A stamp built from two ends; equal ends make the instant, both ends included.
TimeStamp Piece(qint64 start, bool startIncluded, qint64 end, bool endIncluded)
{
    if (start == end)
        return TimeStamp(start, end, true, true);
    return TimeStamp(start, end, startIncluded, endIncluded);
}

// Counts every present value of a slice's values up or down.
template <typename T>
void CountValues(QMap<T, int>& counts, const QVector<T>& values, const QSet<int>& missing, bool up)
{
    for (int id = 0; id < values.size(); ++id) {
        if (missing.contains(id))
            continue;
        if (up)
            CountValueIn(counts, values[id]);
        else
            CountValueOut(counts, values[id]);
    }
}

template <typename T>
void CountSlice(QMap<T, int>& counts, const TimeSliceData<T>& slice, bool up)
{
    // The check-out lives until the end of the function, so it spans both the reading of the
    // values and the counting.
    ContainerCheckOut<TimeSliceData<T>> hold(slice);
    CountValues(counts, slice.GetValues(), slice.GetMissingIds(), up);
}

// The slices that overlap the stamp, in time order.
template <typename T>
QList<TimeStamp> OverlappedKeys(const QMap<TimeStamp, TimeSliceData<T>*>& slices, const TimeStamp& stamp)
{
    // Works because < on stamps means wholly before: lowerBound skips the slices that end before
    // the stamp, and the loop stops at the first slice that begins after it. This relies on the
    // map's keys not overlapping one another. The keys are returned as a copy, so a caller can
    // take slices out of the map while going through them.
    QList<TimeStamp> keys;
    for (auto it = slices.lowerBound(stamp); it != slices.constEnd() && !(stamp < it.key()); ++it)
        keys.append(it.key());
    return keys;
}

} // namespace

// Merges one slice into a map whose stamps must stay free of overlap. First the pieces of the
// stamp that change are worked out by reading only, then stored slices are cut around them, and
// last everything is inserted. With replace, given values win but a missing one does not erase:
// stored {1, 2} and given {7, missing} make {7, 2}. Without replace only holes are filled: stored
// {1, missing} and given {7, 8} make {1, 8}. False means that no piece changed.
template <typename T>
bool MVectorDataset::AddSliceValues(const QVector<T>& values, const QSet<int>& missingIds,
                                    QMap<TimeStamp, TimeSliceData<T>*>& slices, const TimeStamp& stamp, bool replace,
                                    bool update, QMap<T, int>& counts)
{
    typedef QPair<TimeStamp, TimeSliceData<T>*> Entry;
    const QList<TimeStamp> overlapped = OverlappedKeys(slices, stamp);
    if (overlapped.isEmpty()) {
        slices.insert(stamp, new TimeSliceData<T>(values, missingIds));
        // The new slice holds the values as given: they are counted without reading it back.
        if (update)
            CountValues(counts, values, missingIds, true);
        mTimeBounds += stamp;
        return true;
    }

    // The pieces of the stamp that change, in time order; the cursor is where the part of the
    // stamp not yet dealt with begins.
    QList<Entry> pieces;
    qint64 cursor = stamp.startTime;
    bool cursorIncluded = stamp.inclusiveStart;
    // The first whole time not yet dealt with: a cursor at 10 that is not included stands for 11.
    const auto cursorFirst = [&] { return cursorIncluded ? cursor : cursor + 1; };
    // Adds the given values for the free time before a stored slice. For the stamp [0, 20] and a
    // stored [5, 10] this makes [0, 5) and moves the cursor to 5, included. When the slice starts
    // at or before the cursor, nothing happens.
    const auto gapTo = [&](const TimeStamp& s) {
        if (cursorFirst() < FirstInstant(s)) {
            pieces.append(Entry(Piece(cursor, cursorIncluded, s.startTime, !s.inclusiveStart),
                                new TimeSliceData<T>(values, missingIds)));
            cursor = s.startTime;
            cursorIncluded = s.inclusiveStart;
        }
    };
    for (const TimeStamp& key : overlapped) {
        const TimeSliceData<T>& slice = *slices.value(key);
        ContainerCheckOut<TimeSliceData<T>> hold(slice);
        // The overlap ends where the stamp or the stored slice ends, whichever has the earlier
        // last instant. Instants are compared instead of endTime, since an excluded end covers one
        // time less than an included one.
        const bool stampEndsFirst = LastInstant(stamp) < LastInstant(key);
        const qint64 end = stampEndsFirst ? stamp.endTime : key.endTime;
        const bool endIncluded = stampEndsFirst ? stamp.inclusiveEnd : key.inclusiveEnd;
        const QSet<int> stored = slice.GetMissingIds();
        const int storedSize = slice.size();
        const auto hasValue = [&](int id) { return id >= 0 && id < storedSize && !stored.contains(id); };
        bool piece = false;
        QVector<T> pieceValues;
        QSet<int> pieceMissing;
        if (replace) {
            bool keeps = false;
            for (int id : missingIds)
                keeps = keeps || hasValue(id);
            // The given slice overrides everything stored here, so the cursor stays where it is
            // and a later piece runs across this slice as well. For [0, 20] over a stored [5, 10]
            // with nothing to keep, one piece [0, 20] results instead of three.
            if (!keeps)
                continue;
            gapTo(key);
            pieceValues = values;
            pieceMissing = missingIds;
            for (int id : missingIds) {
                if (hasValue(id) && id < pieceValues.size()) {
                    pieceValues[id] = slice.GetValue(id);
                    pieceMissing.remove(id);
                }
            }
            piece = true;
        } else {
            // Without replace the cursor moves past this slice even when no piece is made, which
            // is what leaves the stored values in place. Only ids missing in the store and present
            // in the given values lead to a new piece, built from the stored values.
            gapTo(key);
            QList<int> filled;
            for (int id : stored) {
                if (id < values.size() && !missingIds.contains(id))
                    filled.append(id);
            }
            if (!filled.isEmpty()) {
                pieceValues = slice.GetValues();
                pieceMissing = stored;
                for (int id : filled) {
                    pieceValues[id] = values[id];
                    pieceMissing.remove(id);
                }
                piece = true;
            }
        }
        // A stored slice can touch the stamp without sharing an integer time with it, as (1, 9) and
        // (8, 18) do; a piece over that overlap would cover no time at all.
        const bool coversTime = cursorFirst() <= (endIncluded ? end : end - 1);
        if (piece && coversTime)
            pieces.append(Entry(Piece(cursor, cursorIncluded, end, endIncluded),
                                new TimeSliceData<T>(pieceValues, pieceMissing)));
        // The next part starts at this end with the opposite inclusion, so neighbouring pieces
        // neither share a time nor leave one out. After a slice ending at 10, included, the cursor
        // stands for 11.
        cursor = end;
        cursorIncluded = !endIncluded;
    }
    // What remains behind the last overlapped slice, or behind the last one that was not simply
    // overridden, takes the given values.
    if (cursorFirst() <= LastInstant(stamp))
        pieces.append(Entry(Piece(cursor, cursorIncluded, stamp.endTime, stamp.inclusiveEnd),
                            new TimeSliceData<T>(values, missingIds)));

    QList<Entry> entries;
    for (const Entry& piece : pieces) {
        const TimeStamp& p = piece.first;
        for (const TimeStamp& key : OverlappedKeys(slices, p)) {
            // The slice leaves the map here, and from now on this loop owns it: it is either
            // deleted or put into entries under a shorter stamp. Inserting waits until all cuts
            // are done, because a new key overlapping an old one would count as the same key in
            // the map.
            TimeSliceData<T>* slice = slices.take(key);
            const bool before = FirstInstant(key) < FirstInstant(p);
            const bool after = LastInstant(key) > LastInstant(p);
            if (!before && !after) {
                if (update)
                    CountSlice(counts, *slice, false);
                delete slice;
                continue;
            }
            if (before)
                entries.append(Entry(Piece(key.startTime, key.inclusiveStart, p.startTime, !p.inclusiveStart), slice));
            if (after) {
                // A piece inside a stored slice splits it in two. For [0, 30] and the piece [10,
                // 20], the old object keeps [0, 10) and a copy takes (20, 30]. Only the copy is
                // counted up, since counts go by slice and the trimmed object was counted already.
                TimeSliceData<T>* rest = before ? new TimeSliceData<T>(*slice) : slice;
                entries.append(Entry(Piece(p.endTime, !p.inclusiveEnd, key.endTime, key.inclusiveEnd), rest));
                if (before && update)
                    CountSlice(counts, *rest, true);
            }
        }
        if (update)
            CountSlice(counts, *piece.second, true);
        entries.append(piece);
    }
    for (const Entry& entry : entries)
        slices.insert(entry.first, entry.second);
    mTimeBounds += stamp;
    return !entries.isEmpty();
}

template <typename T>
bool MVectorDataset::AddTypedSliceValues(int realization, const TimeStamp& stamp, const QVector<T>& values,
                                         const QSet<int>& missingIds, bool replace, bool update)
{
    T* tag = nullptr;
    MVectorDataRealization* record = GetRealizationData(realization);
    const int ownType = std::is_same<T, double>::value ? 1 : std::is_same<T, int>::value ? 2 : 4;
    if (!record || realization < 0 || mDataType != ownType || mStorageType != TimeSlice)
        return false;
    const TimeStamp at = mStatic ? staticStamp : stamp;
    VELT_ASSERT_MSG(values.size() == mObjectCount, "Invalid object count");
    if (!HasTime(at))
        return false;
    // Ids outside the objects must go before sizes are compared. With 3 objects, the set {0, 1, 7}
    // has 3 entries and would pass for all missing below, although object 2 has a value.
    QSet<int> missing = MissingIdsWithin(missingIds);
    for (int id = 0; id < values.size(); ++id) {
        if (!KeepValue(values[id]))
            missing.insert(id);
    }
    // A decimal slice without a single present value is accepted but not stored, so it changes no
    // slice and no time bounds. Integer and text slices in the same state do go on to
    // AddSliceValues.
    if (std::is_same<T, double>::value && missing.size() == mObjectCount)
        return true;
    const bool result =
        AddSliceValues(values, missing, record->SliceMap(tag), at, replace, update, mFrequencies.Counts(tag));
    if (result && realization < mStatistics.size())
        StatisticsChanged(realization);
    RemoveAllVariogramModels();
    return result;
}

QSet<int> MVectorDataset::MissingIdsWithin(const QSet<int>& missingIds) const
{
    // The given set is kept, shared, unless it names ids outside the objects.
    if (std::none_of(missingIds.begin(), missingIds.end(), [&](int id) { return !IsObject(id); }))
        return missingIds;
    QSet<int> missing;
    for (int id : missingIds) {
        if (IsObject(id))
            missing.insert(id);
    }
    return missing;
}

// Turns the record into plain ids. An invalid record means that nothing is missing, and the
// all-missing state is written out as every id from 0 to mObjectCount - 1, since the slice code
// works with id sets only.
QSet<int> MVectorDataset::MissingIdsOf(const VELT_MissingData& record) const
{
    if (!record.isValid())
        return QSet<int>();
    if (!record.isAllMissing())
        return record.missingIds();
    QSet<int> all;
    all.reserve(mObjectCount);
    for (int id = 0; id < mObjectCount; ++id)
        all.insert(id);
    return all;
}

// Registers a slice by its block id instead of by values. It is accepted only while the
// realization has no decimal slice, so there is no overlap to resolve. The values are not counted
// here; the count table has to be supplied through AdoptDecimalFrequencies, which replaces the
// whole table.
bool MVectorDataset::AdoptStoredSlice(int realization, const TimeStamp& stamp, int blockId, int presentCount)
{
    MVectorDataRealization* record = GetRealizationData(realization);
    const TimeStamp at = mStatic ? staticStamp : stamp;
    if (!record || realization < 0 || mDataType != DataTypeCode::Decimal || mStorageType != TimeSlice || !HasTime(at)
        || !record->timeSliceDecimalData.isEmpty())
        return false;
    record->timeSliceDecimalData.insert(at, TimeSliceData<double>::FromBlock(blockId, presentCount));
    mTimeBounds += at;
    if (realization < mStatistics.size())
        StatisticsChanged(realization);
    RemoveAllVariogramModels();
    return true;
}

void MVectorDataset::AdoptDecimalFrequencies(const QMap<double, int>& table) { mFrequencies.doubleFrequencies = table; }

bool MVectorDataset::AddTimeSliceValues(int realization, const TimeStamp& stamp, const QVector<double>& values,
                                        const QSet<int>& missingIds, bool replace, bool update)
{
    return AddTypedSliceValues(realization, stamp, values, missingIds, replace, update);
}

bool MVectorDataset::AddTimeSliceValues(int realization, const TimeStamp& stamp, const QVector<int>& values,
                                        const QSet<int>& missingIds, bool replace, bool update)
{
    return AddTypedSliceValues(realization, stamp, values, missingIds, replace, update);
}

bool MVectorDataset::AddTimeSliceValues(int realization, const TimeStamp& stamp, const QVector<QString>& values,
                                        const QSet<int>& missingIds, bool replace, bool update)
{
    return AddTypedSliceValues(realization, stamp, values, missingIds, replace, update);
}

// Sets one object's value for one stamp, in place if a slice with exactly that stamp exists,
// otherwise by merging a slice that holds just this value. The caller must have checked that
// objectId lies below mObjectCount. In the in-place case the result is true even when an existing
// value is left alone because replace is off.
template <typename T>
bool MVectorDataset::AddTypedSliceValue(MVectorDataRealization& record, int objectId, const TimeStamp& stamp,
                                        const T& value, bool replace, bool update)
{
    T* tag = nullptr;
    auto& slices = record.SliceMap(tag);
    QMap<T, int>& counts = mFrequencies.Counts(tag);
    const auto found = slices.find(stamp);
    // The map's find also returns a slice that merely overlaps the stamp, as [0, 10] does for the
    // instant 5. Without the test for equality the value would be written over all of [0, 10].
    if (found != slices.end() && found.key() == stamp) {
        TimeSliceData<T>& slice = *found.value();
        ContainerCheckOut<TimeSliceData<T>> hold(slice);
        if (objectId >= slice.size())
            slice.Resize(mObjectCount);
        // Both the missing state and the old value have to be read before SetValue overwrites
        // them, or the wrong value would be counted down.
        const bool missing = slice.IsMissing(objectId);
        if (replace || missing) {
            // A value outside a sampled table is not counted down; a value no object holds any more
            // leaves the table, or it would still count as distinct.
            if (update && !missing)
                CountValueOut(counts, slice.GetValue(objectId));
            slice.SetValue(objectId, value);
            if (update)
                CountValueIn(counts, value);
        }
        return true;
    }
    // For object 1 of 3 and the value 7 this gives {0, 7, 0} with 0 and 2 missing. Because missing
    // ids don't erase, the other objects keep their stored values even with replace.
    QVector<T> values(mObjectCount);
    values[objectId] = value;
    QSet<int> missing;
    for (int id = 0; id < mObjectCount; ++id) {
        if (id != objectId)
            missing.insert(id);
    }
    return AddSliceValues(values, missing, slices, stamp, replace, update, counts);
}

bool MVectorDataset::AddTimeSliceValue(int realization, int objectId, const TimeStamp& stamp, const MDatum& value,
                                       bool replace, bool update)
{
    MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || realization < 0 || mStorageType != TimeSlice || value.IsMissing() || objectId < 0
        || objectId >= mObjectCount)
        return false;
    const TimeStamp at = mStatic ? staticStamp : stamp;
    if (!HasTime(at))
        return false;
    const bool result = WithTypedValue(mDataType, value, [&](const auto& typed) {
        // A decimal that is not finite gives false here, whereas in a whole slice it only becomes
        // a missing value.
        return KeepValue(typed) && AddTypedSliceValue(*record, objectId, at, typed, replace, update);
    });
    // The statistics over all times no longer hold.
    if (result && realization < mStatistics.size())
        StatisticsChanged(realization);
    return result;
}

bool MVectorDataset::AddDataValue(int realization, int objectId, const TimeStamp& stamp, const MDatum& value,
                                  bool replace, bool update)
{
    if (mStorageType == TimeSlice)
        return AddTimeSliceValue(realization, objectId, stamp, value, replace, update);
    // Any storage type other than TimeSlice ends up here, and AddTimeSeriesValue refuses those
    // that are not TimeSeries.
    return AddTimeSeriesValue(realization, objectId, stamp, value, replace, update);
}

// Brings the container's values to the element type of one of the three typed overloads. Floats
// and halves become doubles and the small integers become int, but there is no change between
// decimals, integers and texts: an integer container offered to a decimal dataset is refused by
// the type test in AddTypedSliceValues.
bool MVectorDataset::AddTimeSliceValues(int realization, const TimeStamp& stamp, VELT_DataContainer& container,
                                        bool replace, bool update)
{
    if (mStorageType != TimeSlice || container.count() != mObjectCount)
        return false;
    QSet<int> missing = MissingIdsOf(container.getMissingData());
    const int n = container.count();
    // The second bound keeps the loop inside a source that is shorter than n. A NaN stays NaN when
    // widened and is marked as missing later, in AddTypedSliceValues.
    const auto widened = [&](const auto& source) {
        QVector<double> values(n);
        for (int i = 0; i < n && i < source.size(); ++i)
            values[i] = double(source[i]);
        return values;
    };
    const auto signedInts = [&](const auto& source) {
        QVector<int> values(n);
        for (int i = 0; i < n && i < source.size(); ++i)
            values[i] = int(source[i]);
        return values;
    };
    switch (container.type()) {
    case VELT_DataContainer::VectorDouble:
        // Decimals of the right count are stored as they are, without a copy.
        if (container.doubleData.size() == n)
            return AddTimeSliceValues(realization, stamp, container.doubleData, missing, replace, update);
        return AddTimeSliceValues(realization, stamp, widened(container.doubleData), missing, replace, update);
    case VELT_DataContainer::VectorFloat:
        return AddTimeSliceValues(realization, stamp, widened(container.floatData), missing, replace, update);
    case VELT_DataContainer::VectorHalf: {
        QVector<double> values(n);
        for (int i = 0; i < n && i < container.halfData.size(); ++i)
            ConvertHalfToDouble(&container.halfData[i], &values[i]);
        return AddTimeSliceValues(realization, stamp, values, missing, replace, update);
    }
    case VELT_DataContainer::VectorInt8:
        return AddTimeSliceValues(realization, stamp, signedInts(container.int8Data), missing, replace, update);
    case VELT_DataContainer::VectorInt16:
        return AddTimeSliceValues(realization, stamp, signedInts(container.int16Data), missing, replace, update);
    case VELT_DataContainer::VectorInt32:
        return AddTimeSliceValues(realization, stamp, signedInts(container.int32Data), missing, replace, update);
    case VELT_DataContainer::VectorInt64: {
        QVector<int> values(n);
        int outside = 0;
        for (int i = 0; i < n && i < container.int64Data.size(); ++i) {
            const qint64 v = container.int64Data[i];
            // 3000000000 does not fit into an int, so its id is marked missing and its place stays
            // 0. Ids that were missing already are not counted, so the message reports only values
            // that are really lost. The remaining values are still added.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                if (!missing.contains(i))
                    ++outside;
                missing.insert(i);
            } else {
                values[i] = int(v);
            }
        }
        if (outside > 0)
            Kestrels::sSetKRError(QStringLiteral("%1 values outside the integer range were stored as missing")
                                      .arg(outside)
                                      .toUtf8()
                                      .constData());
        return AddTimeSliceValues(realization, stamp, values, missing, replace, update);
    }
    case VELT_DataContainer::VectorString: {
        QVector<QString> values(n);
        for (int i = 0; i < n && i < container.stringData.size(); ++i)
            values[i] = container.stringData[i];
        return AddTimeSliceValues(realization, stamp, values, missing, replace, update);
    }
    default: return false;
    }
}
