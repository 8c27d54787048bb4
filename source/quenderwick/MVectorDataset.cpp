/*
 * Holds a dataset's values per realization, either as time slices (a stamp leads to the values of
 * the objects) or as time series (an object id leads to its stamped values), and answers reads,
 * interpolation, edits and counts over them. WithValueType turns the runtime value type into a
 * typed tag, and the storage type picks the map in use. The maps own their containers, which can
 * be checked out to hold them during a read. The frequency tables are a capped summary beside the
 * maps, changed value by value or rebuilt from the containers. Lookups by time rest on a stamp
 * comparing equal to an instant inside it.
 */
#include "MVectorDataset.h"

#include "ContainerCheckOut.h"
#include "FrequencySampling.h"
#include "MersenneTwister.h"
#include "ValueBlock.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// The one stamp under which a static dataset files its values: the closed instant 0. SliceAt looks
// a static dataset up at time 0 and SetStatic moves values under this stamp, so the two must agree
// on that instant.
const TimeStamp staticStamp(0, 0, true, true);

// Frees the containers of an owning map. The clear matters as much as the deletes, since the map
// can outlive this call and would otherwise keep pointers to freed memory.
template <typename Map>
void DeleteAll(Map& map)
{
    for (auto* container : map)
        delete container;
    map.clear();
}

} // namespace

// Starts as a slice dataset with no objects. No realization records are made here, so
// GetRealizationData gives null until one is inserted.
MVectorDataset::MVectorDataset(MDataSource* source, const QString& name)
    : MDataset(source, name), mObjectCount(0), mStorageType(TimeSlice)
{
    mDatasetType = 1;
    SetCreationDate();
}

// A negative object count becomes 0, which later code leans on when it casts mObjectCount to
// unsigned or sizes vectors with it.
MVectorDataset::MVectorDataset(MDataSource* source, StorageType storageType, int id, DataType dataType,
                               const QString& name, const QString& description, int objectCount, int realizationCount)
    : MDataset(source, id, dataType, name, description, realizationCount), mObjectCount(std::max(objectCount, 0)),
      mStorageType(storageType)
{
    mDatasetType = 1;
    SetCreationDate();
    // Each index below the count gets an empty record now, so a realization without values is told
    // apart from one that does not exist: the former finds an empty map, the latter null.
    for (int r = 0; r < mRealizationCount; ++r)
        mRealizationData.insert(r, MVectorDataRealization());
}

MVectorDataset::~MVectorDataset()
{
    // A dataset of no known value type holds no containers, and a destructor must not throw.
    if (mDataType != DataTypeCode::Decimal && mDataType != DataTypeCode::Integer && mDataType != DataTypeCode::Text)
        return;
    // The dataset owns the containers in its records, so a container handed to a setter that
    // returned true must not be deleted by the caller as well.
    for (MVectorDataRealization& record : mRealizationData)
        ClearRealization(record);
}

void MVectorDataset::SetCreationDate()
{
    mMetaData.setTag(QStringLiteral("Creation date"), QDateTime::currentDateTime().toString(Qt::TextDate));
}

// Calls f once with a null pointer whose static type names the value type: double*, int* or
// QString*. The pointer is a tag for overloads such as SliceMap and SeriesMap and must not be
// dereferenced; a generic lambda gets the type back with remove_pointer_t. An unknown data type
// ends in VELT_FAIL and f is not called.
template <typename F>
void MVectorDataset::WithValueType(F f) const
{
    switch (mDataType) {
    case DataTypeCode::Decimal: f(static_cast<double*>(nullptr)); break;
    case DataTypeCode::Integer: f(static_cast<int*>(nullptr)); break;
    case DataTypeCode::Text: f(static_cast<QString*>(nullptr)); break;
    default: VELT_FAIL("Invalid data type");
    }
}

// Null means the realization has no record. The pointer leads into mRealizationData itself, so it
// goes stale once that record is removed.
const MVectorDataRealization* MVectorDataset::GetRealizationData(int realization) const
{
    const auto found = mRealizationData.constFind(realization);
    return found == mRealizationData.constEnd() ? nullptr : &found.value();
}

MVectorDataRealization* MVectorDataset::GetRealizationData(int realization)
{
    // find is used rather than operator[], which would insert an empty record for an unknown index
    // and make a missing realization look like a present one.
    const auto found = mRealizationData.find(realization);
    return found == mRealizationData.end() ? nullptr : &found.value();
}

// Frees the map that belongs to the storage type and leaves the other untouched. That is enough
// because the setters refuse data of the other storage kind, so they file nothing there.
void MVectorDataset::ClearRealization(MVectorDataRealization& realization)
{
    WithValueType([&](auto* tag) {
        if (mStorageType == TimeSlice)
            DeleteAll(realization.SliceMap(tag));
        else
            DeleteAll(realization.SeriesMap(tag));
    });
}

// Gathers the realization's containers under their common base, so that callers can check them out
// and in without knowing the value type. The pointers are borrowed and hold until an edit replaces
// or deletes a container.
QList<const ValueBlock*> MVectorDataset::ContainersInUse(const MVectorDataRealization& realization) const
{
    QList<const ValueBlock*> containers;
    auto& record = const_cast<MVectorDataRealization&>(realization);
    WithValueType([&](auto* tag) {
        if (mStorageType == TimeSlice) {
            for (const auto* slice : record.SliceMap(tag))
                containers.append(slice);
        } else {
            for (const auto* series : record.SeriesMap(tag))
                containers.append(series);
        }
    });
    return containers;
}

// The lookup key is a single instant, and a slice whose stamp covers it compares equal, so no
// search over the intervals is needed: time 15 finds the slice filed under 10 to 20. A static
// dataset ignores the time and looks at instant 0, the place of staticStamp.
const ValueBlock* MVectorDataset::SliceAt(const MVectorDataRealization& realization, qint64 time) const
{
    const ValueBlock* slice = nullptr;
    auto& record = const_cast<MVectorDataRealization&>(realization);
    WithValueType([&](auto* tag) { slice = record.SliceMap(tag).value(TimeStamp(mStatic ? 0 : time), nullptr); });
    return slice;
}

DatasetProps MVectorDataset::GetProperties(const MGeoData* geography) const
{
    DatasetProps props = MDataset::GetProperties(geography);
    props.dataType = mDataType;
    props.storageType = mStorageType;
    GetTimeBounds(props.timeBounds);
    return props;
}

// Holds the containers of a realization, to be paired with CheckInRealization. An unknown
// realization and one without containers both give false, and in both cases nothing has been
// checked out.
bool MVectorDataset::CheckOutRealization(int realization, int) const
{
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (!record)
        return false;
    const QList<const ValueBlock*> containers = ContainersInUse(*record);
    if (containers.isEmpty())
        return false;
    for (const ValueBlock* container : containers)
        container->CheckOut();
    return true;
}

bool MVectorDataset::CheckInRealization(int realization, int) const
{
    const MVectorDataRealization* record = GetRealizationData(realization);
    VELT_ASSERT_MSG(record, "Invalid realization index");
    for (const ValueBlock* container : ContainersInUse(*record)) {
        // A container put in place after the check-out can have a count of zero, and the test
        // keeps this loop from checking in something that was not checked out.
        if (container->GetCheckOutCount() > 0)
            container->CheckIn();
    }
    return true;
}

// Null stands for three cases alike: series storage, an unknown realization and a time that no
// slice covers. The slice check-out and check-in turn it into false.
const ValueBlock* MVectorDataset::FindSlice(int realization, qint64 time) const
{
    if (mStorageType != TimeSlice)
        return nullptr;
    const MVectorDataRealization* record = GetRealizationData(realization);
    return record ? SliceAt(*record, time) : nullptr;
}

bool MVectorDataset::CheckOutTimeSlice(int realization, qint64 time, int) const
{
    const ValueBlock* slice = FindSlice(realization, time);
    if (slice)
        slice->CheckOut();
    return slice != nullptr;
}

// The result tells whether a slice covers the time, not whether a check-in took place: a slice
// with a count of zero is left alone and still gives true.
bool MVectorDataset::CheckInTimeSlice(int realization, qint64 time, int) const
{
    const ValueBlock* slice = FindSlice(realization, time);
    if (slice && slice->GetCheckOutCount() > 0)
        slice->CheckIn();
    return slice != nullptr;
}

// Gives the caller a container to hold even for an object without values: an empty series is
// created and filed, so this const method can add an entry to the map. The new series belongs to
// the dataset and is freed with the realization.
bool MVectorDataset::CheckOutTimeSeries(int realization, int objectId, int) const
{
    VELT_ASSERT(mStorageType == TimeSeries);
    VELT_ASSERT_MSG(objectId >= 0 && objectId < mObjectCount, "id < mObjectCount");
    if (!IsRealization(realization))
        return false;
    MVectorDataRealization& record = mRealizationData[realization];
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto& map = record.SeriesMap(tag);
        auto found = map.find(objectId);
        if (found == map.end())
            found = map.insert(objectId, new TimeSeriesData<T>());
        found.value()->CheckOut();
    });
    return true;
}

// No series is created here, in contrast to the check-out, so false means that the realization or
// the object's series does not exist.
bool MVectorDataset::CheckInTimeSeries(int realization, int objectId, int) const
{
    VELT_ASSERT(mStorageType == TimeSeries);
    VELT_ASSERT_MSG(objectId >= 0 && objectId < mObjectCount, "id < mObjectCount");
    MVectorDataRealization* record = const_cast<MVectorDataset*>(this)->GetRealizationData(realization);
    if (!record)
        return false;
    bool found = false;
    WithValueType([&](auto* tag) {
        const auto* series = record->SeriesMap(tag).value(objectId, nullptr);
        found = series != nullptr;
        if (series && series->GetCheckOutCount() > 0)
            series->CheckIn();
    });
    return found;
}

// Takes objects out and closes the gaps in the numbering, so the ids of later objects change.
// Slices drop the entries themselves; series are filed by id and have to be filed anew. The object
// count is lowered after the loop, and the frequencies are rebuilt last, from the finished
// containers.
void MVectorDataset::RemoveObjects(const QSet<int>& ids)
{
    // Ids outside the dataset are dropped first, because the size of this set is what the object
    // count is lowered by at the end; an unknown id would make the count too small.
    QSet<int> removed;
    for (int id : ids) {
        if (id >= 0 && id < mObjectCount)
            removed.insert(id);
    }
    for (int r = 0; r < mRealizationCount; ++r) {
        MVectorDataRealization& record = mRealizationData[r];
        WithValueType([&](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            if (mStorageType == TimeSlice) {
                for (TimeSliceData<T>* slice : record.SliceMap(tag))
                    slice->RemoveObjects(removed);
                return;
            }
            auto& map = record.SeriesMap(tag);
            // The whole map is checked before the first delete, so a series still in use is
            // reported while this realization's map is intact.
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                if (removed.contains(it.key()))
                    VELT_ASSERT_MSG(it.value()->GetCheckOutCount() == 0, "Time series still in use");
            }
            QMap<int, TimeSeriesData<T>*> renumbered;
            // A kept key moves down by the number of removed ids below it, and lastCounted carries
            // on from key to key so that an id is counted once. With 2 and 5 removed, key 3 has
            // one gone below it and becomes 2, while key 7 has two and becomes 5.
            int gone = 0;
            int lastCounted = 0;
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                // Objects removed below this key shift it down.
                for (; lastCounted < it.key(); ++lastCounted)
                    gone += removed.contains(lastCounted) ? 1 : 0;
                if (removed.contains(it.key()))
                    delete it.value();
                else
                    renumbered.insert(it.key() - gone, it.value());
            }
            map = renumbered;
        });
        StatisticsChanged(r);
    }
    mObjectCount -= removed.size();
    // The removed objects' values leave the counts.
    RecalculateFrequencies();
}

bool MVectorDataset::SetStatic(bool isStatic) { return SetStatic(isStatic, WholeTime()); }

// Turning the static state off needs no check, nor does asking for it when it is already on; only
// a time-dependent dataset that is to become static has to fit into one stamp.
bool MVectorDataset::CanSetStatic(bool isStatic) const { return !isStatic || mStatic || CanBecomeStatic(); }

bool MVectorDataset::CanBecomeStatic() const
{
    // Each realization may hold one time at most: one slice, or one value per series.
    bool fits = true;
    for (int r = 0; r < mRealizationCount && fits; ++r) {
        const MVectorDataRealization& record = mRealizationData[r];
        WithValueType([&](auto* tag) {
            if (mStorageType == TimeSlice) {
                fits = record.SliceMap(tag).size() <= 1;
                return;
            }
            for (const auto* series : record.SeriesMap(tag)) {
                if (series->GetValues().size() > 1)
                    fits = false;
            }
        });
    }
    return fits;
}

// Moves the stamp of the values and leaves the values as they are. The fit is tested before
// anything moves, so a refusal leaves the dataset as it was. Going back to time-dependent files
// the values under timeDependentSpan, which the one-argument overload sets to WholeTime().
bool MVectorDataset::SetStatic(bool isStatic, const TimeStamp& timeDependentSpan)
{
    if (isStatic == mStatic)
        return true;
    if (isStatic && !CanBecomeStatic())
        return false;
    const TimeStamp target = isStatic ? staticStamp : timeDependentSpan;

    bool moved = false;
    for (int r = 0; r < mRealizationCount; ++r) {
        MVectorDataRealization& record = mRealizationData[r];
        WithValueType([&](auto* tag) {
            if (mStorageType == TimeSlice) {
                auto& map = record.SliceMap(tag);
                if (map.isEmpty())
                    return;
                auto* slice = map.first();
                // clear drops the key but does not free the slice, which is filed again at once
                // under the new stamp.
                map.clear();
                map.insert(target, slice);
                moved = true;
                return;
            }
            for (auto* series : record.SeriesMap(tag)) {
                auto values = series->GetValues();
                if (values.isEmpty())
                    continue;
                // Changing the first stamp is enough when the dataset becomes static, as
                // CanBecomeStatic has allowed one value per series at most. The change is made in
                // a copy of the pairs, so SetValues has to hand it back.
                values.first().first = target;
                series->SetValues(values);
                moved = true;
            }
        });
    }
    mStatic = isStatic;
    // The condition groups as (isStatic || !moved) ? staticStamp : target, so a dataset without
    // values gets the static stamp as its bounds in both directions.
    mTimeBounds = isStatic || !moved ? staticStamp : target;
    // The values stay, but the table is rebuilt from them so that it matches them exactly.
    RecalculateFrequencies();
    return true;
}

// The pointer leads to the live table, so later edits show through it, and null tells that the
// dataset holds another value type. The two getters below work the same way. The counts may come
// from a sample or stop at the cap.
const QMap<int, int>* MVectorDataset::GetIntegerFrequencies() const
{
    return mDataType == DataTypeCode::Integer ? &mFrequencies.integerFrequencies : nullptr;
}

const QMap<double, int>* MVectorDataset::GetDoubleFrequencies() const
{
    return mDataType == DataTypeCode::Decimal ? &mFrequencies.doubleFrequencies : nullptr;
}

const QMap<QString, int>* MVectorDataset::GetStringFrequencies() const
{
    return mDataType == DataTypeCode::Text ? &mFrequencies.stringFrequencies : nullptr;
}

namespace {

// Adds or removes one occurrence of a value. False comes back in one case, an addition to a table
// past its cap, where even a value already in the table is no longer counted.
template <typename T>
bool CountValue(QMap<T, int>& table, const T& value, bool add)
{
    if (add) {
        // The test is made before the insert, so this function can bring the table to
        // FrequencyLimit + 1 entries and no further. The one extra entry is what UniqueValueCount
        // reads as the sign of a capped table.
        if (table.size() > MVectorDataset::FrequencyLimit)
            return false;
        ++table[value];
        return true;
    }
    // A value outside a capped or sampled table is no fault of the caller.
    const auto found = table.find(value);
    // The entry goes when its count reaches zero, because the table's size is read as the number
    // of distinct values and its emptiness as having none.
    if (found != table.end() && --found.value() <= 0)
        table.erase(found);
    return true;
}

} // namespace

bool MVectorDataset::UpdateFrequencies(int value, bool add)
{
    return CountValue(mFrequencies.integerFrequencies, value, add);
}

bool MVectorDataset::UpdateFrequencies(double value, bool add)
{
    return CountValue(mFrequencies.doubleFrequencies, value, add);
}

bool MVectorDataset::UpdateFrequencies(const QString& value, bool add)
{
    return CountValue(mFrequencies.stringFrequencies, value, add);
}

// Rebuilds the table of the dataset's value type from its containers. False means an unknown type
// or a cancelled pass; a pass that stops at the cap still gives true.
bool MVectorDataset::RecalculateFrequencies()
{
    switch (mDataType) {
    case DataTypeCode::Decimal: return RecalculateDecimalFrequencies();
    case DataTypeCode::Integer: return RecalculateIntegerFrequencies();
    case DataTypeCode::Text: return RecalculateStringFrequencies();
    default: return false;
    }
}

// Fills the table of a dataset that has containers but no counts, and gives true when a pass was
// made to its end. Unknown types are turned away first because WithValueType would fail on them.
bool MVectorDataset::CountUncountedValues()
{
    if (mDataType != DataTypeCode::Decimal && mDataType != DataTypeCode::Integer && mDataType != DataTypeCode::Text)
        return false;
    bool uncounted = false;
    WithValueType([&](auto* tag) { uncounted = mFrequencies.Counts(tag).isEmpty(); });
    // An empty table is normal when there is nothing to count, so a container has to exist before
    // a pass is started; the search stops at the first realization that has one.
    const auto holdsContainers = [this] {
        for (const MVectorDataRealization& record : mRealizationData)
            if (!ContainersInUse(record).isEmpty())
                return true;
        return false;
    };
    if (!uncounted || !holdsContainers())
        return false;
    if (RecalculateFrequencies())
        return true;
    // A pass cancelled part way leaves the table empty again, to be counted at the next opening.
    WithValueType([&](auto* tag) { mFrequencies.Counts(tag).clear(); });
    return false;
}

bool MVectorDataset::RecalculateIntegerFrequencies()
{
    return RecalculateTypedFrequencies(mFrequencies.integerFrequencies);
}

bool MVectorDataset::RecalculateDecimalFrequencies()
{
    return RecalculateTypedFrequencies(mFrequencies.doubleFrequencies);
}

bool MVectorDataset::RecalculateStringFrequencies()
{
    return RecalculateTypedFrequencies(mFrequencies.stringFrequencies);
}

// The storage types take different ways here. Slices are counted through SampledFrequencyCount,
// which is given the number of present values in the whole dataset up front; series values go into
// the table one by one through a sampler made per realization.
template <typename T>
bool MVectorDataset::RecalculateTypedFrequencies(QMap<T, int>& table)
{
    table.clear();
    T* tag = nullptr;
    const auto full = [&] { return table.size() > FrequencyLimit; };
    // Polled between realizations; a cancelled pass leaves the table as far as it was filled.
    const auto cancelled = [] { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); };
    if (mStorageType == TimeSlice) {
        qint64 present = 0;
        for (MVectorDataRealization& record : mRealizationData) {
            for (const TimeSliceData<T>* slice : record.SliceMap(tag))
                present += slice->PresentCount();
        }
        // The total has to be known before counting starts, hence two passes over the slices: with
        // 3 realizations of 2 slices and 50 present values in each slice, the count is set up for
        // 300.
        SampledFrequencyCount<T> count(table, present);
        for (MVectorDataRealization& record : mRealizationData) {
            for (const TimeSliceData<T>* slice : record.SliceMap(tag)) {
                // A full table ends the work on this realization's slices. Later realizations are
                // cut short in the same way, and the result is still true.
                if (count.Full())
                    break;
                ContainerCheckOut<TimeSliceData<T>> hold(*slice);
                const QVector<T> values = slice->GetValues();
                count.Count(values.constData(), values.size(), slice->GetMissingIds(), MersenneTwisterFill);
            }
            if (cancelled())
                return false;
        }
        return true;
    }
    const qint64 records = mRealizationData.size();
    for (MVectorDataRealization& record : mRealizationData) {
        qint64 elements = 0;
        for (const TimeSeriesData<T>* series : record.SeriesMap(tag))
            elements += series->GetValues().size();
        // The total is estimated as this realization's values times the number of realizations,
        // which spares a pass over the others: 1000 values in one of 10 realizations set the
        // sampler up for 10000.
        const FrequencySampler sampler(elements * records);
        for (const TimeSeriesData<T>* series : record.SeriesMap(tag)) {
            if (full())
                break;
            for (const auto& element : series->GetValues()) {
                // The cap is tested per value since one series can fill the table by itself. This
                // break leaves the series, and the test in the outer loop then ends the
                // realization.
                if (full())
                    break;
                if (sampler.Keep())
                    ++table[element.second];
            }
        }
        if (cancelled())
            return false;
    }
    return true;
}

// Copies the table in use into one with MDatum keys, so that callers need not know the value type.
// The result is a snapshot and does not follow later edits.
QMap<MDatum, int> MVectorDataset::GetDataFrequencies() const
{
    QMap<MDatum, int> result;
    switch (mDataType) {
    case DataTypeCode::Decimal:
        for (auto it = mFrequencies.doubleFrequencies.constBegin(); it != mFrequencies.doubleFrequencies.constEnd();
             ++it)
            result.insert(MDatum(it.key()), it.value());
        break;
    case DataTypeCode::Integer:
        for (auto it = mFrequencies.integerFrequencies.constBegin(); it != mFrequencies.integerFrequencies.constEnd();
             ++it)
            result.insert(MDatum(it.key()), it.value());
        break;
    case DataTypeCode::Text:
        for (auto it = mFrequencies.stringFrequencies.constBegin(); it != mFrequencies.stringFrequencies.constEnd();
             ++it)
            result.insert(MDatum(it.key()), it.value());
        break;
    default: VELT_FAIL("Invalid data type");
    }
    return result;
}

int MVectorDataset::GetDatumFrequency(const MDatum& value) const
{
    // A missing value has a frequency of 0, but for a dataset of unknown type this shortcut is
    // skipped, so that the switch below still reports the bad type.
    const bool vectorType =
        mDataType == DataTypeCode::Decimal || mDataType == DataTypeCode::Integer || mDataType == DataTypeCode::Text;
    if (value.IsMissing() && vectorType)
        return 0;
    switch (mDataType) {
    case DataTypeCode::Decimal:
        return value.IsNumeric() ? mFrequencies.doubleFrequencies.value(value.toDouble(), 0) : 0;
    case DataTypeCode::Integer:
        // The number is cut to its integer part before the lookup, so 3.7 asks for the count of 3.
        // A datum that is not numeric gives 0.
        return value.IsNumeric() ? mFrequencies.integerFrequencies.value(int(value.toDouble()), 0) : 0;
    case DataTypeCode::Text: return mFrequencies.stringFrequencies.value(QString::fromUtf8(value.charstr()), 0);
    default: VELT_FAIL("Invalid data type");
    }
    return 0;
}

// Data type 0 gives a count of 0 without failing, while other unknown types fail. When capped
// comes back true, the count is a lower bound, since counting stopped just past FrequencyLimit.
int MVectorDataset::UniqueValueCount(bool* capped) const
{
    int count = 0;
    switch (mDataType) {
    case 0: break;
    case DataTypeCode::Decimal: count = mFrequencies.doubleFrequencies.size(); break;
    case DataTypeCode::Integer: count = mFrequencies.integerFrequencies.size(); break;
    case DataTypeCode::Text: count = mFrequencies.stringFrequencies.size(); break;
    default: VELT_FAIL("Invalid data type");
    }
    if (capped)
        *capped = count > FrequencyLimit;
    return count;
}

namespace {

// The first and the last whole second of a stamp.
qint64 FirstTime(const TimeStamp& stamp)
{
    // An open start at 10 gives 11 as the first second. At the largest qint64 adding one would
    // overflow, so the start is returned as it is.
    if (stamp.inclusiveStart || stamp.startTime == std::numeric_limits<qint64>::max())
        return stamp.startTime;
    return stamp.startTime + 1;
}

qint64 LastTime(const TimeStamp& stamp)
{
    // An open end at 20 gives 19, and the smallest qint64 is kept because subtracting one would
    // overflow.
    if (stamp.inclusiveEnd || stamp.endTime == std::numeric_limits<qint64>::min())
        return stamp.endTime;
    return stamp.endTime - 1;
}

// A piece of a split stamp; a piece of one instant holds it.
TimeStamp Piece(qint64 start, qint64 end, bool inclusiveStart, bool inclusiveEnd)
{
    // Marking (40, 60] missing in a value over [40, 100] leaves such a piece in front: the single
    // second 40, closed on both sides.
    if (start == end)
        return TimeStamp(start, end, true, true);
    return TimeStamp(start, end, inclusiveStart, inclusiveEnd);
}

// The later start and the earlier end of two stamps.
TimeStamp Overlap(const TimeStamp& a, const TimeStamp& b)
{
    // At equal times an open edge is the narrower one and wins. [0, 10] with (5, 20] gives (5,
    // 10], and [0, 10] with (0, 10] gives (0, 10]. Stamps that do not meet come out with the start
    // after the end, so the two should share an instant.
    TimeStamp result = a;
    if (b.startTime > a.startTime || (b.startTime == a.startTime && !b.inclusiveStart)) {
        result.startTime = b.startTime;
        result.inclusiveStart = b.inclusiveStart;
    }
    if (b.endTime < a.endTime || (b.endTime == a.endTime && !b.inclusiveEnd)) {
        result.endTime = b.endTime;
        result.inclusiveEnd = b.inclusiveEnd;
    }
    return result;
}

// The sum is taken in 128 bits because start plus end can overflow a qint64 when the stamp lies
// near the ends of its range. The division truncates toward zero: 10 and 21 give 15, -3 and 0 give
// -1.
qint64 Midpoint(const TimeStamp& stamp) { return qint64((__int128(stamp.startTime) + stamp.endTime) / 2); }

// The difference is formed in 128 bits before it becomes a double, as two times far apart can
// differ by more than a qint64 holds.
double Span(qint64 later, qint64 earlier) { return double(__int128(later) - earlier); }

template <typename T>
double AsDouble(const T& value)
{
    // Text has no numeric reading, and if constexpr keeps the cast to double from being compiled
    // for it.
    if constexpr (std::is_same_v<T, QString>)
        return 0.0;
    else
        return double(value);
}

// One value near the time that an interpolation leans on.
struct Neighbour
{
    // While this is false, value and time are placeholders and must not be used.
    bool exists = false;
    double value = 0;
    qint64 time = 0;
};

template <typename T>
Neighbour NeighbourAt(const TimeStamp& stamp, const T& value)
{
    Neighbour n;
    n.exists = true;
    n.value = AsDouble(value);
    // A neighbour counts as standing at one instant, the one timeInInterval gives for its stamp,
    // however long the stamp is.
    n.time = stamp.timeInInterval();
    return n;
}

// Linear interpolation between the neighbours, or from the value in force toward them.
MDatum Interpolate(bool hasValue, double value, const TimeStamp& current, qint64 time, const Neighbour& previous,
                   const Neighbour& next)
{
    // The value in force is taken to hold exactly at the midpoint of its stamp, and times to
    // either side lean toward the neighbour on that side. With 10 in force around midpoint 100 and
    // a next value of 20 at 200, time 150 gives 10 + 50 / 100 * 10 = 15. Without a neighbour on
    // that side the value itself is returned.
    if (hasValue) {
        const qint64 m = Midpoint(current);
        if (time > m && next.exists)
            return MDatum(value + Span(time, m) / Span(next.time, m) * (next.value - value));
        if (time < m && previous.exists)
            return MDatum(previous.value
                          + Span(time, previous.time) / Span(m, previous.time) * (value - previous.value));
        return MDatum(value);
    }
    // In a gap both neighbours are needed, as nothing is extrapolated: 10 at time 0 and 20 at time
    // 100 give 12.5 at time 25, while one neighbour alone gives a missing datum.
    if (previous.exists && next.exists)
        return MDatum(previous.value
                      + Span(time, previous.time) / Span(next.time, previous.time) * (next.value - previous.value));
    return MDatum();
}

// Holds every container of a realization checked out, so that a pass over the objects loads each once.
class RealizationHold
{
public:
    // The pointers are borrowed, so the containers have to stay alive until the hold ends, and no
    // edit may replace them meanwhile.
    explicit RealizationHold(const QList<const ValueBlock*>& containers) : mContainers(containers)
    {
        for (const ValueBlock* container : mContainers)
            container->CheckOut();
    }
    ~RealizationHold()
    {
        for (const ValueBlock* container : mContainers)
            container->CheckIn();
    }
    // A copy would check the same containers in a second time when it is destroyed.
    RealizationHold(const RealizationHold&) = delete;
    RealizationHold& operator=(const RealizationHold&) = delete;

private:
    QList<const ValueBlock*> mContainers;
};

// Deletes the containers of the old map that the new one does not hold.
template <typename Map>
void DeleteReplaced(const Map& old, const Map& replacement)
{
    // Containers are compared by address. A caller may thus pass back a map built from the current
    // pointers: those carried over survive and the rest are freed.
    QSet<const void*> kept;
    for (const auto* container : replacement)
        kept.insert(container);
    for (const auto* container : old) {
        if (!kept.contains(container))
            delete container;
    }
}

} // namespace

namespace {

// A map of the realization's record when the storage kind uses it.
template <typename Map>
const Map* MapInUse(bool used, const MVectorDataRealization* record, Map MVectorDataRealization::*member)
{
    // Null covers both a dataset of the other storage kind and an unknown realization.
    return used && record ? &(record->*member) : nullptr;
}

} // namespace

// The six getters from here on test the storage type and the realization but not the value type:
// asked for integers of a Decimal dataset, this one returns a pointer to the integer map, not
// null. The map and its containers stay the dataset's property.
const QMap<TimeStamp, TimeSliceData<int>*>* MVectorDataset::GetTimeSliceIntegerData(int realization) const
{
    return MapInUse(mStorageType == TimeSlice, GetRealizationData(realization),
                    &MVectorDataRealization::timeSliceIntegerData);
}

const QMap<TimeStamp, TimeSliceData<double>*>* MVectorDataset::GetTimeSliceDecimalData(int realization) const
{
    return MapInUse(mStorageType == TimeSlice, GetRealizationData(realization),
                    &MVectorDataRealization::timeSliceDecimalData);
}

const QMap<TimeStamp, TimeSliceData<QString>*>* MVectorDataset::GetTimeSliceStringData(int realization) const
{
    return MapInUse(mStorageType == TimeSlice, GetRealizationData(realization),
                    &MVectorDataRealization::timeSliceStringData);
}

const QMap<int, TimeSeriesData<int>*>* MVectorDataset::GetTimeSeriesIntegerData(int realization) const
{
    return MapInUse(mStorageType == TimeSeries, GetRealizationData(realization),
                    &MVectorDataRealization::timeSeriesIntegerData);
}

const QMap<int, TimeSeriesData<double>*>* MVectorDataset::GetTimeSeriesDecimalData(int realization) const
{
    return MapInUse(mStorageType == TimeSeries, GetRealizationData(realization),
                    &MVectorDataRealization::timeSeriesDecimalData);
}

const QMap<int, TimeSeriesData<QString>*>* MVectorDataset::GetTimeSeriesStringData(int realization) const
{
    return MapInUse(mStorageType == TimeSeries, GetRealizationData(realization),
                    &MVectorDataRealization::timeSeriesStringData);
}

namespace {

// On false the caller's slice pointer is left as it was, so the result has to be tested before the
// pointer is used.
template <typename T>
bool FindSliceIn(const QMap<TimeStamp, TimeSliceData<T>*>* map, qint64 time, const TimeSliceData<T>*& slice)
{
    if (!map)
        return false;
    const auto found = map->constFind(TimeStamp(time));
    if (found == map->constEnd())
        return false;
    slice = found.value();
    return true;
}

} // namespace

// The slice is returned without being checked out; a caller that needs it held has to do that
// itself.
bool MVectorDataset::GetTimeSliceData(int realization, qint64 time, const TimeSliceData<int>*& slice) const
{
    return FindSliceIn(GetTimeSliceIntegerData(realization), EffectiveTime(time), slice);
}

bool MVectorDataset::GetTimeSliceData(int realization, qint64 time, const TimeSliceData<double>*& slice) const
{
    return FindSliceIn(GetTimeSliceDecimalData(realization), EffectiveTime(time), slice);
}

bool MVectorDataset::GetTimeSliceData(int realization, qint64 time, const TimeSliceData<QString>*& slice) const
{
    return FindSliceIn(GetTimeSliceStringData(realization), EffectiveTime(time), slice);
}

// Replaces the slices of one realization. On true the dataset owns the containers in the map; on
// false it has taken and changed nothing, and the caller still has to free them. A static dataset
// is refused, since its values live under the one static stamp, so SetStatic(false) has to come
// first.
template <typename T>
bool MVectorDataset::TypedSetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<T>*>& slices,
                                           bool recalculate)
{
    // A map of another value type would land where nothing reads or frees it.
    if (mStorageType != TimeSlice || mStatic || mDataType != TypeCode<T>() || !IsRealization(realization))
        return false;
    auto& map = mRealizationData[realization].SliceMap(static_cast<T*>(nullptr));
    // Must run before the assignment, while the old pointers are still reachable. Slices found in
    // both maps survive.
    DeleteReplaced(map, slices);
    map = slices;
    if (!map.isEmpty()) {
        // The keys are in time order, so the first and last stamps are enough to cover the whole
        // map.
        mTimeBounds += map.firstKey();
        mTimeBounds += map.lastKey();
    }
    StatisticsChanged(realization);
    // Without this pass the table still describes the old values. A caller that fills many
    // realizations can pass false and call RecalculateFrequencies once at the end.
    if (recalculate)
        RecalculateFrequencies();
    return true;
}

bool MVectorDataset::SetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<int>*>& slices,
                                      bool recalculate)
{
    return TypedSetTimeSliceData(realization, slices, recalculate);
}

bool MVectorDataset::SetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<double>*>& slices,
                                      bool recalculate)
{
    return TypedSetTimeSliceData(realization, slices, recalculate);
}

bool MVectorDataset::SetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<QString>*>& slices,
                                      bool recalculate)
{
    return TypedSetTimeSliceData(realization, slices, recalculate);
}

// Files one object's series and takes ownership on true; on false the caller keeps it. The values
// must be in time order, as the bounds are read from the first and the last pair and later lookups
// use a binary search.
template <typename T>
bool MVectorDataset::TypedSetTimeSeriesData(int objectId, int realization, TimeSeriesData<T>* series, bool recalculate)
{
    if (mStorageType != TimeSeries || mStatic || mDataType != TypeCode<T>() || !IsRealization(realization)
        || !IsObject(objectId) || !series)
        return false;
    auto& map = mRealizationData[realization].SeriesMap(static_cast<T*>(nullptr));
    TimeSeriesData<T>* old = map.value(objectId, nullptr);
    // Handing back the series already filed is allowed; without this test it would be freed and
    // then filed again.
    if (old != series)
        delete old;
    map.insert(objectId, series);
    const auto values = series->GetValues();
    if (!values.isEmpty()) {
        mTimeBounds += values.first().first;
        mTimeBounds += values.last().first;
    }
    StatisticsChanged(realization);
    if (recalculate)
        RecalculateFrequencies();
    return true;
}

bool MVectorDataset::SetTimeSeriesData(int objectId, int realization, TimeSeriesData<int>* series, bool recalculate)
{
    return TypedSetTimeSeriesData(objectId, realization, series, recalculate);
}

bool MVectorDataset::SetTimeSeriesData(int objectId, int realization, TimeSeriesData<double>* series, bool recalculate)
{
    return TypedSetTimeSeriesData(objectId, realization, series, recalculate);
}

bool MVectorDataset::SetTimeSeriesData(int objectId, int realization, TimeSeriesData<QString>* series, bool recalculate)
{
    return TypedSetTimeSeriesData(objectId, realization, series, recalculate);
}

// Replaces the whole set of series of one realization, so objects absent from the map lose theirs.
// On true ownership of the passed series has moved here, including those of unknown ids, which are
// deleted below; the caller must not use those pointers afterwards.
template <typename T>
bool MVectorDataset::TypedSetAllTimeSeriesData(int realization, const QMap<int, TimeSeriesData<T>*>& series,
                                               bool recalculate)
{
    if (mStorageType != TimeSeries || mStatic || mDataType != TypeCode<T>() || !IsRealization(realization))
        return false;
    auto& map = mRealizationData[realization].SeriesMap(static_cast<T*>(nullptr));
    DeleteReplaced(map, series);
    map.clear();
    // Series of objects the dataset does not have would never be read or renumbered.
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        if (IsObject(it.key()))
            map.insert(it.key(), it.value());
        else
            delete it.value();
    }
    mTimeBounds = TimeStamp();
    for (const TimeSeriesData<T>* one : map) {
        const auto values = one->GetValues();
        if (!values.isEmpty()) {
            mTimeBounds += values.first().first;
            mTimeBounds += values.last().first;
        }
    }
    StatisticsChanged(realization);
    if (recalculate)
        RecalculateFrequencies();
    return true;
}

bool MVectorDataset::SetTimeSeriesData(int realization, const QMap<int, TimeSeriesData<int>*>& series, bool recalculate)
{
    return TypedSetAllTimeSeriesData(realization, series, recalculate);
}

bool MVectorDataset::SetTimeSeriesData(int realization, const QMap<int, TimeSeriesData<double>*>& series,
                                       bool recalculate)
{
    return TypedSetAllTimeSeriesData(realization, series, recalculate);
}

bool MVectorDataset::SetTimeSeriesData(int realization, const QMap<int, TimeSeriesData<QString>*>& series,
                                       bool recalculate)
{
    return TypedSetAllTimeSeriesData(realization, series, recalculate);
}

namespace {

template <typename T>
TimeSeriesData<T>* SeriesFrom(const QMap<TimeStamp, T>& values)
{
    QVector<typename TimeSeriesData<T>::Element> pairs;
    pairs.reserve(values.size());
    // QMap iterates in key order, so the pairs come out sorted by time, which the binary searches
    // over a series need.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        pairs.append(qMakePair(it.key(), it.value()));
    return new TimeSeriesData<T>(pairs);
}

template <typename Dataset, typename T>
bool SetSeriesFromValues(Dataset& dataset, int objectId, int realization, const QMap<TimeStamp, T>& values,
                         bool recalculate)
{
    TimeSeriesData<T>* series = SeriesFrom(values);
    if (dataset.SetTimeSeriesData(objectId, realization, series, recalculate))
        return true;
    // The setter refused and took no ownership, so the series made here has to be freed here.
    delete series;
    return false;
}

} // namespace

bool MVectorDataset::SetTimeSeriesData(int objectId, int realization, const QMap<TimeStamp, int>& values,
                                       bool recalculate)
{
    return SetSeriesFromValues(*this, objectId, realization, values, recalculate);
}

bool MVectorDataset::SetTimeSeriesData(int objectId, int realization, const QMap<TimeStamp, double>& values,
                                       bool recalculate)
{
    return SetSeriesFromValues(*this, objectId, realization, values, recalculate);
}

bool MVectorDataset::SetTimeSeriesData(int objectId, int realization, const QMap<TimeStamp, QString>& values,
                                       bool recalculate)
{
    return SetSeriesFromValues(*this, objectId, realization, values, recalculate);
}

namespace {

// Makes new containers, which belong to the caller. The clear drops what was in copy without
// freeing it, so a caller that passes a filled map has to free its containers first if it owns
// them. Without a source map the result is false and copy is unchanged.
template <typename Key, typename Container>
bool CopyContainers(const QMap<Key, Container*>* source, QMap<Key, Container*>& copy)
{
    if (!source)
        return false;
    copy.clear();
    for (auto it = source->constBegin(); it != source->constEnd(); ++it)
        copy.insert(it.key(), new Container(*it.value()));
    return true;
}

} // namespace

bool MVectorDataset::CopyIntegerData(int realization, QMap<int, TimeSeriesData<int>*>& copy) const
{
    return CopyContainers(GetTimeSeriesIntegerData(realization), copy);
}

bool MVectorDataset::CopyIntegerData(int realization, QMap<TimeStamp, TimeSliceData<int>*>& copy) const
{
    return CopyContainers(GetTimeSliceIntegerData(realization), copy);
}

bool MVectorDataset::CopyDecimalData(int realization, QMap<int, TimeSeriesData<double>*>& copy) const
{
    return CopyContainers(GetTimeSeriesDecimalData(realization), copy);
}

bool MVectorDataset::CopyDecimalData(int realization, QMap<TimeStamp, TimeSliceData<double>*>& copy) const
{
    return CopyContainers(GetTimeSliceDecimalData(realization), copy);
}

bool MVectorDataset::CopyStringData(int realization, QMap<int, TimeSeriesData<QString>*>& copy) const
{
    return CopyContainers(GetTimeSeriesStringData(realization), copy);
}

bool MVectorDataset::CopyStringData(int realization, QMap<TimeStamp, TimeSliceData<QString>*>& copy) const
{
    return CopyContainers(GetTimeSliceStringData(realization), copy);
}

// A missing datum stands for several cases alike: an unknown realization or object, a time that no
// stamp covers, or an object marked missing in the slice.
MDatum MVectorDataset::GetValue(int objectId, qint64 time, int realization) const
{
    const MVectorDataRealization* found = GetRealizationData(realization);
    if (!found || !IsObject(objectId))
        return MDatum();
    auto& record = const_cast<MVectorDataRealization&>(*found);
    time = EffectiveTime(time);
    MDatum result;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if (mStorageType == TimeSlice) {
            const TimeSliceData<T>* slice = record.SliceMap(tag).value(TimeStamp(time), nullptr);
            if (!slice)
                return;
            ContainerCheckOut<TimeSliceData<T>> hold(*slice);
            // IsMissing is asked first because a slice keeps an entry for a missing object too,
            // and that entry is a placeholder.
            if (!slice->IsMissing(objectId))
                result = MDatum(slice->GetValue(objectId));
            return;
        }
        const TimeSeriesData<T>* series = record.SeriesMap(tag).value(objectId, nullptr);
        if (!series)
            return;
        ContainerCheckOut<TimeSeriesData<T>> hold(*series);
        TimeStamp stamp;
        T value {};
        if (series->GetValueAt(time, stamp, value))
            result = MDatum(value);
    });
    return result;
}

// Finds the value in force at the time and the neighbours on both sides, then leaves the
// arithmetic to Interpolate. The two storage types differ in the search; both end in the same
// current, previous and next.
template <typename T>
MDatum MVectorDataset::TypedInterpolatedValue(const MVectorDataRealization& constRecord, int objectId,
                                              qint64 time) const
{
    auto& record = const_cast<MVectorDataRealization&>(constRecord);
    T* tag = nullptr;
    bool hasValue = false;
    T value {};
    TimeStamp current;
    Neighbour previous;
    Neighbour next;
    const TimeStamp point(time);
    if (mStorageType == TimeSlice) {
        const auto& map = record.SliceMap(tag);
        const auto present = [&](auto it) {
            ContainerCheckOut<TimeSliceData<T>> hold(*it.value());
            return !it.value()->IsMissing(objectId);
        };
        const auto neighbour = [&](auto it) {
            ContainerCheckOut<TimeSliceData<T>> hold(*it.value());
            return NeighbourAt(it.key(), it.value()->GetValue(objectId));
        };
        // A slice may cover the time while the object is missing in it. hasValue then stays false,
        // but the neighbours are still sought outward, so the result comes from the nearest slices
        // that have a value for the object.
        auto containing = map.constFind(point);
        if (containing != map.constEnd()) {
            current = containing.key();
            hasValue = present(containing);
            if (hasValue) {
                ContainerCheckOut<TimeSliceData<T>> hold(*containing.value());
                value = containing.value()->GetValue(objectId);
            }
            // The iterator steps back before it is read, so the containing slice is not taken as
            // its own neighbour and the first slice is still visited.
            for (auto it = containing; it != map.constBegin();) {
                --it;
                if (present(it)) {
                    previous = neighbour(it);
                    break;
                }
            }
            for (auto it = std::next(containing); it != map.constEnd(); ++it) {
                if (present(it)) {
                    next = neighbour(it);
                    break;
                }
            }
        } else {
            // No slice covers the point, so lowerBound gives the first slice after it, and the one
            // before that lies on the other side of the gap.
            const auto after = map.lowerBound(point);
            if (after != map.constEnd() && present(after))
                next = neighbour(after);
            if (after != map.constBegin() && present(std::prev(after)))
                previous = neighbour(std::prev(after));
        }
    } else {
        const TimeSeriesData<T>* series = record.SeriesMap(tag).value(objectId, nullptr);
        if (!series)
            return MDatum();
        const auto pairs = series->GetValues();
        // Finds the first pair whose stamp is not wholly before the point. It may contain the time
        // or lie after it, and the call to contains below tells which.
        const auto at = std::lower_bound(pairs.constBegin(), pairs.constEnd(), point,
                                         [](const auto& element, const TimeStamp& p) { return element.first < p; });
        // For stamps [0, 10], [20, 30] and [40, 50], time 25 lands on index 1, which contains it,
        // so the previous index is 0 and the next moves on to 2. Time 15 lands on index 1 as well
        // but is not contained, so the previous is 0 and the next stays 1.
        int nextIndex = int(at - pairs.constBegin());
        const int previousIndex = nextIndex - 1;
        if (at != pairs.constEnd() && at->first.contains(time)) {
            hasValue = true;
            current = at->first;
            value = at->second;
            ++nextIndex;
        }
        if (previousIndex >= 0)
            previous = NeighbourAt(pairs[previousIndex].first, pairs[previousIndex].second);
        if (nextIndex < pairs.size())
            next = NeighbourAt(pairs[nextIndex].first, pairs[nextIndex].second);
    }
    return Interpolate(hasValue, AsDouble(value), current, time, previous, next);
}

MDatum MVectorDataset::GetValue(int objectId, qint64 time, bool interpolate, int realization) const
{
    // Text cannot be interpolated and takes the plain lookup whatever the flag says.
    if (!interpolate || mDataType == DataTypeCode::Text)
        return GetValue(objectId, time, realization);
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || !IsObject(objectId))
        return MDatum();
    time = EffectiveTime(time);
    switch (mDataType) {
    case DataTypeCode::Decimal: return TypedInterpolatedValue<double>(*record, objectId, time);
    case DataTypeCode::Integer: return TypedInterpolatedValue<int>(*record, objectId, time);
    default: VELT_FAIL("Invalid data type");
    }
    return MDatum();
}

// Fills values by object id for one time. Objects without a value are listed in missingIds and
// have a placeholder in values, so the two must be read together. A value type other than the
// dataset's is refused before anything is written.
template <typename T>
bool MVectorDataset::TypedGetValues(int realization, qint64 time, QVector<T>& values, QSet<int>& missingIds,
                                    bool interpolate) const
{
    const MVectorDataRealization* found = GetRealizationData(realization);
    if (!found || mDataType != TypeCode<T>())
        return false;
    auto& record = const_cast<MVectorDataRealization&>(*found);
    T* tag = nullptr;
    time = EffectiveTime(time);
    if constexpr (!std::is_same_v<T, QString>) {
        if (interpolate) {
            // The interpolation checks slices out and in again for each object; this outer hold
            // keeps their counts above zero across the loop.
            RealizationHold hold(ContainersInUse(record));
            values.fill(T(), mObjectCount);
            for (int id = 0; id < mObjectCount; ++id) {
                // The interpolated double is cast back to T, so in an integer dataset 12.5 is
                // stored as 12.
                const MDatum value = TypedInterpolatedValue<T>(record, id, time);
                if (value.IsMissing())
                    missingIds.insert(id);
                else
                    values[id] = T(double(value));
            }
            return missingIds.size() < mObjectCount;
        }
    }
    Q_UNUSED(interpolate);
    values.clear();
    missingIds.clear();
    if (mStorageType == TimeSlice) {
        const TimeSliceData<T>* slice = record.SliceMap(tag).value(TimeStamp(time), nullptr);
        if (!slice)
            return false;
        ContainerCheckOut<TimeSliceData<T>> hold(*slice);
        values = slice->GetValues();
        missingIds = slice->GetMissingIds();
        return true;
    }
    values.fill(T(), mObjectCount);
    const auto& map = record.SeriesMap(tag);
    for (int id = 0; id < mObjectCount; ++id) {
        const TimeSeriesData<T>* series = map.value(id, nullptr);
        TimeStamp stamp;
        T value {};
        bool present = false;
        if (series) {
            ContainerCheckOut<TimeSeriesData<T>> hold(*series);
            present = series->GetValueAt(time, stamp, value);
        }
        if (present)
            values[id] = value;
        else
            missingIds.insert(id);
    }
    // False tells that no object has a value at this time, which includes a dataset without
    // objects. The slice branch differs: it gives true as soon as a slice covers the time, even if
    // its objects are all missing.
    return missingIds.size() < mObjectCount;
}

bool MVectorDataset::GetValues(int realization, qint64 time, QVector<double>& values, QSet<int>& missingIds,
                               bool interpolate) const
{
    return TypedGetValues(realization, time, values, missingIds, interpolate);
}

bool MVectorDataset::GetValues(int realization, qint64 time, QVector<int>& values, QSet<int>& missingIds,
                               bool interpolate) const
{
    return TypedGetValues(realization, time, values, missingIds, interpolate);
}

bool MVectorDataset::GetValues(int realization, qint64 time, QVector<QString>& values, QSet<int>& missingIds) const
{
    return TypedGetValues(realization, time, values, missingIds, false);
}

// Integer values are widened to double and text is refused. missingIds comes straight from the
// typed call, so the entries of those ids in values are placeholders.
bool MVectorDataset::GetValuesAsDecimal(int realization, qint64 time, QVector<double>& values,
                                        QSet<int>& missingIds) const
{
    if (mDataType == DataTypeCode::Text)
        return false;
    if (mDataType == DataTypeCode::Decimal)
        return GetValues(realization, time, values, missingIds, false);
    QVector<int> integers;
    if (!GetValues(realization, time, integers, missingIds, false))
        return false;
    values.fill(0.0, mObjectCount);
    // Both limits are tested so that a vector shorter than the object count is not read past its
    // end; entries beyond it stay 0.
    for (int id = 0; id < mObjectCount && id < integers.size(); ++id)
        values[id] = integers[id];
    return true;
}

// Gives the object's earliest value without being asked for a time: slices are walked in time
// order until one has the object present, and a series gives its first pair.
MDatum MVectorDataset::GetIdValue(int realization, unsigned objectId)
{
    MDatum result;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        MVectorDataRealization* record = GetRealizationData(realization);
        // The unsigned comparison also turns away a negative id converted by the caller, as it
        // arrives as a very large number.
        if (!record || objectId >= unsigned(mObjectCount))
            return;
        const int id = int(objectId);
        if (mStorageType == TimeSlice) {
            for (const TimeSliceData<T>* slice : record->SliceMap(tag)) {
                ContainerCheckOut<TimeSliceData<T>> hold(*slice);
                if (!slice->IsMissing(id)) {
                    result = MDatum(slice->GetValue(id));
                    return;
                }
            }
            return;
        }
        const TimeSeriesData<T>* series = record->SeriesMap(tag).value(id, nullptr);
        if (!series)
            return;
        const auto pairs = series->GetValues();
        if (!pairs.isEmpty())
            result = MDatum(pairs.first().second);
    });
    return result;
}

// An unknown realization asserts, but an unknown object, a time that no stamp covers and an object
// without a series count as missing, since the result starts as true.
bool MVectorDataset::IsMissing(int realization, int objectId, qint64 time) const
{
    const MVectorDataRealization* found = GetRealizationData(realization);
    VELT_ASSERT_MSG(found, "Invalid realization index");
    auto& record = const_cast<MVectorDataRealization&>(*found);
    time = EffectiveTime(time);
    bool missing = true;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if (!IsObject(objectId))
            return;
        if (mStorageType == TimeSlice) {
            const TimeSliceData<T>* slice = record.SliceMap(tag).value(TimeStamp(time), nullptr);
            missing = !slice || slice->IsMissing(objectId);
            return;
        }
        const TimeSeriesData<T>* series = record.SeriesMap(tag).value(objectId, nullptr);
        if (!series)
            return;
        ContainerCheckOut<TimeSeriesData<T>> hold(*series);
        missing = !series->HasValueAt(time);
    });
    return missing;
}

// Takes the object's value away over the stamp and keeps it outside, by cutting stored stamps at
// the stamp's edges. Frequencies are adjusted as the stamps are cut, without a new pass over the
// dataset. True tells that a stored stamp overlapped, for slices even if the object was already
// missing there.
template <typename T>
bool MVectorDataset::TypedSetMissing(MVectorDataRealization& record, int objectId, const TimeStamp& stamp)
{
    T* tag = nullptr;
    // Edges are compared as whole seconds, so that open and closed ends need no cases of their
    // own: (40, 60] starts at 41 and ends at 60.
    const qint64 firstOfStamp = FirstTime(stamp);
    const qint64 lastOfStamp = LastTime(stamp);
    if (mStorageType == TimeSeries) {
        TimeSeriesData<T>* series = record.SeriesMap(tag).value(objectId, nullptr);
        if (!series)
            return false;
        ContainerCheckOut<TimeSeriesData<T>> hold(*series);
        const auto pairs = series->GetValues();
        QMap<TimeStamp, T> kept;
        QVector<QPair<TimeStamp, T>> pieces;
        bool overlapped = false;
        for (const auto& element : pairs) {
            const TimeStamp& e = element.first;
            if (!e.overlaps(stamp)) {
                kept.insert(e, element.second);
                continue;
            }
            overlapped = true;
            // A value over [0, 100] cut by [40, 60] leaves [0, 40) and (60, 100]: the closed ends
            // of the cut become open ends of the pieces. The value's count goes up by two here and
            // down by one below, as one stored value has become two.
            if (FirstTime(e) < firstOfStamp) {
                pieces.append(qMakePair(Piece(e.startTime, stamp.startTime, e.inclusiveStart, !stamp.inclusiveStart),
                                        element.second));
                UpdateFrequencies(element.second, true);
            }
            if (LastTime(e) > lastOfStamp) {
                pieces.append(
                    qMakePair(Piece(stamp.endTime, e.endTime, !stamp.inclusiveEnd, e.inclusiveEnd), element.second));
                UpdateFrequencies(element.second, true);
            }
            UpdateFrequencies(element.second, false);
        }
        // Nothing has been counted or written at this point, so returning leaves the series as it
        // was.
        if (!overlapped)
            return false;
        // kept is ordered by time, so the pieces fall into place and SetValues gets a sorted list.
        for (const auto& piece : pieces)
            kept.insert(piece.first, piece.second);
        QVector<typename TimeSeriesData<T>::Element> result;
        for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
            result.append(qMakePair(it.key(), it.value()));
        series->SetValues(result);
        return true;
    }

    auto& map = record.SliceMap(tag);
    QList<TimeStamp> overlapping;
    // A key that overlaps the stamp compares as neither before nor after it, so the overlapping
    // keys form a run from lowerBound to the first key wholly after the stamp. They are copied out
    // because the loop below removes keys from the map.
    for (auto it = map.lowerBound(stamp); it != map.end() && !(stamp < it.key()); ++it)
        overlapping.append(it.key());
    if (overlapping.isEmpty())
        return false;
    // Counts of a slice leave with it and come back with each of its pieces.
    const auto count = [&](const QVector<T>& values, const QSet<int>& missing, bool add) {
        for (int id = 0; id < values.size(); ++id) {
            if (!missing.contains(id))
                UpdateFrequencies(values[id], add);
        }
    };
    QMap<TimeStamp, TimeSliceData<T>*> pieces;
    for (const TimeStamp& n : overlapping) {
        TimeSliceData<T>* slice = map.value(n);
        const bool before = FirstTime(n) < firstOfStamp;
        const bool after = LastTime(n) > lastOfStamp;
        // The slice lies wholly inside the stamp and needs no cutting, so the object is marked
        // missing in place. Its value is read for the count before SetMissing is called.
        if (!before && !after) {
            ContainerCheckOut<TimeSliceData<T>> hold(*slice);
            if (!slice->IsMissing(objectId)) {
                UpdateFrequencies(slice->GetValue(objectId), false);
                slice->SetMissing(objectId);
            }
            continue;
        }
        QVector<T> values;
        QSet<int> missing;
        {
            // The inner scope ends this check-out before the slice is deleted at the end of the
            // loop body.
            ContainerCheckOut<TimeSliceData<T>> hold(*slice);
            values = slice->GetValues();
            missing = slice->GetMissingIds();
        }
        QSet<int> innerMissing = missing;
        innerMissing.insert(objectId);
        // The middle piece is the part of the slice under the stamp. When the slice reaches past
        // the stamp on both sides, that is the stamp itself; otherwise the slice's own edge bounds
        // it, so [0, 50] cut by [40, 60] gives [0, 40) and a middle of [40, 50].
        TimeStamp inner = stamp;
        if (before && !after)
            inner = Piece(stamp.startTime, n.endTime, stamp.inclusiveStart, n.inclusiveEnd);
        else if (after && !before)
            inner = Piece(n.startTime, stamp.endTime, n.inclusiveStart, stamp.inclusiveEnd);
        // A slice over [0, 100] cut by [40, 60] becomes three. Another object's present value
        // leaves the counts once and returns three times, while this object's own value returns
        // twice, as innerMissing hides it in the middle piece.
        count(values, missing, false);
        if (before) {
            pieces.insert(Piece(n.startTime, stamp.startTime, n.inclusiveStart, !stamp.inclusiveStart),
                          new TimeSliceData<T>(values, missing));
            count(values, missing, true);
        }
        if (after) {
            pieces.insert(Piece(stamp.endTime, n.endTime, !stamp.inclusiveEnd, n.inclusiveEnd),
                          new TimeSliceData<T>(values, missing));
            count(values, missing, true);
        }
        pieces.insert(inner, new TimeSliceData<T>(values, innerMissing));
        count(values, innerMissing, true);
        map.remove(n);
        delete slice;
    }
    // The pieces reach the map after the overlapped slices have left it. Overlapping stamps
    // compare as equal, so inserting a piece beside its old slice would overwrite that entry's
    // pointer instead of adding a new one.
    for (auto it = pieces.constBegin(); it != pieces.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

// StatisticsChanged and RemoveAllVariogramModels run even when nothing overlapped, so false does
// not mean that the models are still there. An unknown object is turned away before that, with
// nothing changed.
bool MVectorDataset::SetMissing(int realization, int objectId, const TimeStamp& stamp)
{
    MVectorDataRealization* record = GetRealizationData(realization);
    VELT_ASSERT_MSG(record, "Invalid realization index");
    if (mDataType != DataTypeCode::Decimal && mDataType != DataTypeCode::Integer && mDataType != DataTypeCode::Text)
        VELT_FAIL("Invalid data type");
    if (!IsObject(objectId))
        return false;
    bool result = false;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        result = TypedSetMissing<T>(*record, objectId, stamp);
    });
    StatisticsChanged(realization);
    RemoveAllVariogramModels();
    return result;
}

// The stamps come in time order, as the map's keys. Series storage and an unknown realization give
// an empty list, the same as a realization without slices.
QList<TimeStamp> MVectorDataset::GetTimeSliceIntervals(int realization) const
{
    QList<TimeStamp> stamps;
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (mStorageType != TimeSlice || !record)
        return stamps;
    WithValueType([&](auto* tag) { stamps = const_cast<MVectorDataRealization*>(record)->SliceMap(tag).keys(); });
    return stamps;
}

QList<TimeStamp> MVectorDataset::GetTimeSeriesIntervals(int realization, int objectId) const
{
    QList<TimeStamp> stamps;
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (mStorageType != TimeSeries || !record)
        return stamps;
    WithValueType([&](auto* tag) {
        const auto* series = const_cast<MVectorDataRealization*>(record)->SeriesMap(tag).value(objectId, nullptr);
        if (!series)
            return;
        for (const auto& element : series->GetValues())
            stamps.append(element.first);
    });
    return stamps;
}

// For slices the object id plays no part: a stamp is listed even where that object is missing.
QList<TimeStamp> MVectorDataset::GetDataIntervals(int realization, int objectId) const
{
    return mStorageType == TimeSlice ? GetTimeSliceIntervals(realization)
                                     : GetTimeSeriesIntervals(realization, objectId);
}

// Slices share their stamps across objects, so their keys are the answer already. For series the
// stamps are gathered per object and MergeTimeStamps combines the lists.
QList<TimeStamp> MVectorDataset::GetCommonTimeStamps(int realization) const
{
    if (mStorageType == TimeSlice)
        return GetTimeSliceIntervals(realization);
    QList<QList<TimeStamp>> lists;
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (!record)
        return QList<TimeStamp>();
    WithValueType([&](auto* tag) {
        for (const auto* series : const_cast<MVectorDataRealization*>(record)->SeriesMap(tag)) {
            QList<TimeStamp> stamps;
            for (const auto& element : series->GetValues())
                stamps.append(element.first);
            lists.append(stamps);
        }
    });
    return TimeStamp::MergeTimeStamps(lists);
}

namespace {

// The gap around a time between the last stamp wholly before it and the first wholly after it.
TimeStamp GapBetween(const TimeStamp* before, const TimeStamp* after)
{
    // An edge that a stored stamp includes is left out of the gap, and the other way round, so no
    // instant falls into both: [0, 10] before and [20, 30] after give (10, 20). A side without a
    // stamp stays as wide as WholeTime().
    TimeStamp gap = MVectorDataset::WholeTime();
    if (before) {
        gap.startTime = before->endTime;
        gap.inclusiveStart = !before->inclusiveEnd;
    }
    if (after) {
        gap.endTime = after->startTime;
        gap.inclusiveEnd = !after->inclusiveStart;
    }
    return gap;
}

} // namespace

// Gives true with a stamp over which the values in force stay the same, or false with the gap
// around the time, so that a caller can step over an empty stretch at once. Two cases differ: a
// static dataset gives false and leaves stamp untouched, and an unknown realization gives false
// with WholeTime().
bool MVectorDataset::GetCommonTimeStamp(int realization, qint64 time, TimeStamp& stamp) const
{
    if (mStatic)
        return false;
    stamp = WholeTime();
    const MVectorDataRealization* found = GetRealizationData(realization);
    if (!found)
        return false;
    auto& record = const_cast<MVectorDataRealization&>(*found);
    const TimeStamp point(time);
    bool result = false;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if (mStorageType == TimeSlice) {
            const auto& map = record.SliceMap(tag);
            const auto containing = map.constFind(point);
            if (containing != map.constEnd()) {
                stamp = containing.key();
                ContainerCheckOut<TimeSliceData<T>> hold(*containing.value());
                // A slice in which the objects are all missing still gives its stamp, but the
                // result is false.
                result = containing.value()->GetMissingIds().size() < mObjectCount;
                return;
            }
            const auto after = map.lowerBound(point);
            const TimeStamp* next = after != map.constEnd() ? &after.key() : nullptr;
            const TimeStamp* previous = after != map.constBegin() ? &std::prev(after).key() : nullptr;
            stamp = GapBetween(previous, next);
            return;
        }
        // Objects with a value at the time narrow the common stamp; without any, the gaps of all
        // objects do, so that the answer has the form the slices give.
        TimeStamp common = WholeTime();
        // Both stamps are narrowed during the loop, since it is not known until its end which one
        // applies. With one series over [0, 10] and another over [5, 20], time 7 gives [5, 10];
        // with gaps of (10, 30) and (15, 20), time 17 gives (15, 20).
        TimeStamp gaps = WholeTime();
        for (const TimeSeriesData<T>* series : record.SeriesMap(tag)) {
            const auto pairs = series->GetValues();
            const auto at = std::lower_bound(pairs.constBegin(), pairs.constEnd(), point,
                                             [](const auto& element, const TimeStamp& p) { return element.first < p; });
            if (at != pairs.constEnd() && at->first.contains(time)) {
                common = Overlap(common, at->first);
                result = true;
                continue;
            }
            const TimeStamp* next = at != pairs.constEnd() ? &at->first : nullptr;
            const TimeStamp* previous = at != pairs.constBegin() ? &std::prev(at)->first : nullptr;
            gaps = Overlap(gaps, GapBetween(previous, next));
        }
        stamp = result ? common : gaps;
    });
    return result;
}

// Compares the stamps in force at the two times, not the values: passing from one stamp to the
// next counts as a change even if both hold the same value. Two times without a value both give
// TimeStamp::Invalid and count as unchanged.
bool MVectorDataset::ObjectValueChanged(int realization, int objectId, qint64 time1, qint64 time2)
{
    MVectorDataRealization* record = GetRealizationData(realization);
    if (!record || !IsObject(objectId))
        return false;
    bool changed = false;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        const auto inForce = [&](qint64 time) {
            time = EffectiveTime(time);
            if (mStorageType == TimeSlice) {
                const auto& map = record->SliceMap(tag);
                const auto containing = map.constFind(TimeStamp(time));
                if (containing != map.constEnd() && !containing.value()->IsMissing(objectId))
                    return containing.key();
                return TimeStamp::Invalid;
            }
            const TimeSeriesData<T>* series = record->SeriesMap(tag).value(objectId, nullptr);
            ContainerCheckOut<TimeSeriesData<T>> hold(*series);
            TimeStamp stamp;
            T value {};
            return series->GetValueAt(time, stamp, value) ? stamp : TimeStamp::Invalid;
        };
        // inForce dereferences the series without a test, so this return has to stay ahead of the
        // two calls.
        if (mStorageType == TimeSeries && !record->SeriesMap(tag).value(objectId, nullptr))
            return;
        const TimeStamp first = inForce(time1);
        const TimeStamp second = inForce(time2);
        changed = first.startTime != second.startTime || first.endTime != second.endTime
                  || first.inclusiveStart != second.inclusiveStart || first.inclusiveEnd != second.inclusiveEnd;
    });
    return changed;
}

// Counts the objects with a value at the time: a slice of 10 entries with 3 missing ids gives 7,
// and series are asked one by one. A time that no slice covers gives 0.
int MVectorDataset::GetDataCount(int realization, qint64 time) const
{
    const MVectorDataRealization* found = GetRealizationData(realization);
    VELT_ASSERT_MSG(found, "Invalid realization index");
    auto& record = const_cast<MVectorDataRealization&>(*found);
    time = EffectiveTime(time);
    int count = 0;
    WithValueType([&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if (mStorageType == TimeSlice) {
            const TimeSliceData<T>* slice = record.SliceMap(tag).value(TimeStamp(time), nullptr);
            if (slice) {
                ContainerCheckOut<TimeSliceData<T>> hold(*slice);
                count = slice->size() - slice->GetMissingIds().size();
            }
            return;
        }
        for (const TimeSeriesData<T>* series : record.SeriesMap(tag)) {
            ContainerCheckOut<TimeSeriesData<T>> hold(*series);
            count += series->HasValueAt(time) ? 1 : 0;
        }
    });
    return count;
}

// True tells that the storage type and the realization fit, not that a slice was found: a time
// outside the slices also gives true, with an empty set.
bool MVectorDataset::GetMissingTimeSliceValues(int realization, qint64 time, QSet<int>& missingIds)
{
    MVectorDataRealization* record = GetRealizationData(realization);
    if (mStorageType != TimeSlice || !record)
        return false;
    missingIds.clear();
    time = EffectiveTime(time);
    WithValueType([&](auto* tag) {
        const auto* slice = record->SliceMap(tag).value(TimeStamp(time), nullptr);
        if (slice)
            missingIds = slice->GetMissingIds();
    });
    return true;
}

// Stops at the first slice that lists a missing id. For series storage the result is false without
// a look at the values.
bool MVectorDataset::HasMissing(int realization) const
{
    const MVectorDataRealization* record = GetRealizationData(realization);
    if (mStorageType != TimeSlice || !record)
        return false;
    bool missing = false;
    WithValueType([&](auto* tag) {
        for (const auto* slice : const_cast<MVectorDataRealization*>(record)->SliceMap(tag)) {
            if (!slice->GetMissingIds().isEmpty()) {
                missing = true;
                return;
            }
        }
    });
    return missing;
}

// Judged from the frequency table and not from the containers, so the counts have to be up to
// date. A Decimal dataset needs one finite value; a table of nothing but NaN and infinities is not
// valid. Data type 0 gives false, while other unknown types fail.
bool MVectorDataset::IsValid() const
{
    switch (mDataType) {
    case 0: return false;
    case DataTypeCode::Decimal:
        for (auto it = mFrequencies.doubleFrequencies.constBegin(); it != mFrequencies.doubleFrequencies.constEnd();
             ++it) {
            if (std::isfinite(it.key()))
                return true;
        }
        return false;
    case DataTypeCode::Integer: return !mFrequencies.integerFrequencies.isEmpty();
    case DataTypeCode::Text: return !mFrequencies.stringFrequencies.isEmpty();
    default: VELT_FAIL("Invalid data type");
    }
    return false;
}

// Cuts off or adds objects at the high end of the ids. Slices are resized in place. Series past
// the new count are freed, and none are made when the dataset grows, so with series storage the
// new objects read as missing.
bool MVectorDataset::Resize(int objectCount)
{
    objectCount = std::max(objectCount, 0);
    RemoveAllVariogramModels();
    for (int r = 0; r < mRealizationCount; ++r) {
        MVectorDataRealization* record = GetRealizationData(r);
        if (!record)
            continue;
        WithValueType([&](auto* tag) {
            for (auto* slice : record->SliceMap(tag))
                slice->Resize(objectCount);
            auto& series = record->SeriesMap(tag);
            for (auto it = series.begin(); it != series.end();) {
                if (it.key() >= objectCount) {
                    delete it.value();
                    // erase returns the iterator after the removed entry, so the loop must not
                    // step again. The series is freed before this, while the iterator still leads
                    // to it.
                    it = series.erase(it);
                } else {
                    ++it;
                }
            }
        });
    }
    mObjectCount = objectCount;
    return true;
}

// Reads the bounds from the first and last stamps, relying on slices and series being in time
// order. Both kinds of map are walked without asking the storage type, as an empty one adds
// nothing. A record without values gives TimeStamp::Invalid, the starting value.
TimeStamp MVectorDataset::CalculateTimeBounds(const MVectorDataRealization& constRecord) const
{
    if (mStatic)
        return staticStamp;
    TimeStamp bounds = TimeStamp::Invalid;
    auto& record = const_cast<MVectorDataRealization&>(constRecord);
    WithValueType([&](auto* tag) {
        const auto& slices = record.SliceMap(tag);
        if (!slices.isEmpty()) {
            bounds += slices.firstKey();
            bounds += slices.lastKey();
        }
        for (const auto* series : record.SeriesMap(tag)) {
            const auto pairs = series->GetValues();
            if (!pairs.isEmpty()) {
                bounds += pairs.first().first;
                bounds += pairs.last().first;
            }
        }
    });
    return bounds;
}
