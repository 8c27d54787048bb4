#include "MVectorDataset.h"

#include "ContainerCheckOut.h"
#include "MersenneTwister.h"
#include "ValueBlock.h"
#include "velt_error.h"

#include <QDateTime>

#include <limits>
#include <type_traits>

namespace {

const TimeStamp staticStamp(0, 0, true, true);

template <typename Map>
void DeleteAll(Map& map)
{
    for (auto* container : map)
        delete container;
    map.clear();
}

} // namespace

MVectorDataset::MVectorDataset(MDataSource* source, const QString& name)
    : MDataset(source, name), mObjectCount(0), mStorageType(TimeSlice)
{
    mDatasetType = 1;
    SetCreationDate();
}

MVectorDataset::MVectorDataset(MDataSource* source, StorageType storageType, int id, DataType dataType,
                               const QString& name, const QString& description, int objectCount,
                               int realizationCount)
    : MDataset(source, id, dataType, name, description, realizationCount),
      mObjectCount(std::max(objectCount, 0)), mStorageType(storageType)
{
    mDatasetType = 1;
    SetCreationDate();
    for (int r = 0; r < mRealizationCount; ++r)
        mRealizationData.insert(r, MVectorDataRealization());
}

MVectorDataset::~MVectorDataset()
{
    // A dataset of no known value type holds no containers, and a destructor must not throw.
    if (mDataType != 1 && mDataType != 2 && mDataType != 4)
        return;
    for (MVectorDataRealization& record : mRealizationData)
        ClearRealization(record);
}

void MVectorDataset::SetCreationDate()
{
    mMetaData.setTag(QStringLiteral("Creation date"), QDateTime::currentDateTime().toString(Qt::TextDate));
}

template <typename F>
void MVectorDataset::WithValueType(F f) const
{
    switch (mDataType) {
    case 1: f(static_cast<double*>(nullptr)); break;
    case 2: f(static_cast<int*>(nullptr)); break;
    case 4: f(static_cast<QString*>(nullptr)); break;
    default: VELT_FAIL("Invalid data type");
    }
}

TimeStamp MVectorDataset::WholeTime()
{
    return TimeStamp(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true, true);
}

const MVectorDataRealization* MVectorDataset::GetRealizationData(int realization) const
{
    const auto found = mRealizationData.constFind(realization);
    return found == mRealizationData.constEnd() ? nullptr : &found.value();
}

MVectorDataRealization* MVectorDataset::GetRealizationData(int realization)
{
    const auto found = mRealizationData.find(realization);
    return found == mRealizationData.end() ? nullptr : &found.value();
}

void MVectorDataset::ClearRealization(MVectorDataRealization& realization)
{
    WithValueType([&](auto* tag) {
        if (mStorageType == TimeSlice)
            DeleteAll(realization.SliceMap(tag));
        else
            DeleteAll(realization.SeriesMap(tag));
    });
}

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
    for (int id : GetVariogramModelIds()) {
        VariogramModel model;
        GetVariogramModel(id, model);
        props.variogramModels.insert(id, model.GetProperties());
    }
    return props;
}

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
        if (container->GetCheckOutCount() > 0)
            container->CheckIn();
    }
    return true;
}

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

bool MVectorDataset::CheckInTimeSlice(int realization, qint64 time, int) const
{
    const ValueBlock* slice = FindSlice(realization, time);
    if (slice && slice->GetCheckOutCount() > 0)
        slice->CheckIn();
    return slice != nullptr;
}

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

void MVectorDataset::RemoveObjects(const QSet<int>& ids)
{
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
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                if (removed.contains(it.key()))
                    VELT_ASSERT_MSG(it.value()->GetCheckOutCount() == 0, "Time series still in use");
            }
            QMap<int, TimeSeriesData<T>*> renumbered;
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
        if (r < mStatistics.size())
            mStatistics[r].globalStats.minMaxMeanValid = false;
    }
    mObjectCount -= removed.size();
}

bool MVectorDataset::SetStatic(bool isStatic)
{
    return SetStatic(isStatic, WholeTime());
}

bool MVectorDataset::SetStatic(bool isStatic, const TimeStamp& timeDependentSpan)
{
    if (isStatic == mStatic)
        return true;
    const TimeStamp target = isStatic ? staticStamp : timeDependentSpan;
    // Becoming static keeps every value only when each realization has one time at most.
    bool fits = true;
    for (int r = 0; r < mRealizationCount && fits; ++r) {
        MVectorDataRealization& record = mRealizationData[r];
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
    if (isStatic && !fits)
        return false;

    bool moved = false;
    for (int r = 0; r < mRealizationCount; ++r) {
        MVectorDataRealization& record = mRealizationData[r];
        WithValueType([&](auto* tag) {
            if (mStorageType == TimeSlice) {
                auto& map = record.SliceMap(tag);
                if (map.isEmpty())
                    return;
                auto* slice = map.first();
                map.clear();
                map.insert(target, slice);
                moved = true;
                return;
            }
            for (auto* series : record.SeriesMap(tag)) {
                auto values = series->GetValues();
                if (values.isEmpty())
                    continue;
                values.first().first = target;
                series->SetValues(values);
                moved = true;
            }
        });
    }
    mStatic = isStatic;
    mTimeBounds = isStatic || !moved ? staticStamp : target;
    return true;
}

const QMap<int, int>* MVectorDataset::GetIntegerFrequencies() const
{
    return mDataType == 2 ? &mFrequencies.integerFrequencies : nullptr;
}

const QMap<double, int>* MVectorDataset::GetDoubleFrequencies() const
{
    return mDataType == 1 ? &mFrequencies.doubleFrequencies : nullptr;
}

const QMap<QString, int>* MVectorDataset::GetStringFrequencies() const
{
    return mDataType == 4 ? &mFrequencies.stringFrequencies : nullptr;
}

namespace {

template <typename T>
bool CountValue(QMap<T, int>& table, const T& value, bool add)
{
    if (add) {
        if (table.size() > MVectorDataset::FrequencyLimit)
            return false;
        ++table[value];
        return true;
    }
    // A value outside a capped or sampled table is no fault of the caller.
    const auto found = table.find(value);
    if (found != table.end() && --found.value() <= 0)
        table.erase(found);
    return true;
}

// The sampling rule of the recalculation: keep about FrequencyLimit of total values.
struct FrequencySampler
{
    explicit FrequencySampler(qint64 total)
        : probability(total > 0 ? double(MVectorDataset::FrequencyLimit) / double(total) : 1.0),
          sampling(probability < 1.0)
    {
    }
    bool Keep() const { return !sampling || RandomU0(MersenneTwisterNext()) <= probability; }

    double probability;
    bool sampling;
};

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

bool MVectorDataset::RecalculateFrequencies()
{
    switch (mDataType) {
    case 1: return RecalculateDecimalFrequencies();
    case 2: return RecalculateIntegerFrequencies();
    case 4: return RecalculateStringFrequencies();
    default: return false;
    }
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

template <typename T>
bool MVectorDataset::RecalculateTypedFrequencies(QMap<T, int>& table)
{
    table.clear();
    T* tag = nullptr;
    const auto full = [&] { return table.size() > FrequencyLimit; };
    if (mStorageType == TimeSlice) {
        qint64 present = 0;
        for (MVectorDataRealization& record : mRealizationData) {
            for (const TimeSliceData<T>* slice : record.SliceMap(tag)) {
                ContainerCheckOut<TimeSliceData<T>> hold(*slice);
                present += slice->size() - slice->GetMissingIds().size();
            }
        }
        const FrequencySampler sampler(present);
        for (MVectorDataRealization& record : mRealizationData) {
            for (const TimeSliceData<T>* slice : record.SliceMap(tag)) {
                if (full())
                    break;
                ContainerCheckOut<TimeSliceData<T>> hold(*slice);
                const QVector<T> values = slice->GetValues();
                const QSet<int> missing = slice->GetMissingIds();
                for (int id = 0; id < values.size() && !full(); ++id) {
                    if (missing.contains(id) || !sampler.Keep())
                        continue;
                    ++table[values[id]];
                }
            }
        }
        return true;
    }
    const qint64 records = mRealizationData.size();
    for (MVectorDataRealization& record : mRealizationData) {
        qint64 elements = 0;
        for (const TimeSeriesData<T>* series : record.SeriesMap(tag))
            elements += series->GetValues().size();
        const FrequencySampler sampler(elements * records);
        for (const TimeSeriesData<T>* series : record.SeriesMap(tag)) {
            if (full())
                break;
            for (const auto& element : series->GetValues()) {
                if (full())
                    break;
                if (sampler.Keep())
                    ++table[element.second];
            }
        }
    }
    return true;
}

QMap<MDatum, int> MVectorDataset::GetDataFrequencies() const
{
    QMap<MDatum, int> result;
    switch (mDataType) {
    case 1:
        for (auto it = mFrequencies.doubleFrequencies.constBegin(); it != mFrequencies.doubleFrequencies.constEnd(); ++it)
            result.insert(MDatum(it.key()), it.value());
        break;
    case 2:
        for (auto it = mFrequencies.integerFrequencies.constBegin(); it != mFrequencies.integerFrequencies.constEnd(); ++it)
            result.insert(MDatum(it.key()), it.value());
        break;
    case 4:
        for (auto it = mFrequencies.stringFrequencies.constBegin(); it != mFrequencies.stringFrequencies.constEnd(); ++it)
            result.insert(MDatum(it.key()), it.value());
        break;
    default: VELT_FAIL("Invalid data type");
    }
    return result;
}

int MVectorDataset::GetDatumFrequency(const MDatum& value) const
{
    if (value.IsMissing() && (mDataType == 1 || mDataType == 2 || mDataType == 4))
        return 0;
    switch (mDataType) {
    case 1: return value.IsNumeric() ? mFrequencies.doubleFrequencies.value(value.toDouble(), 0) : 0;
    case 2: return value.IsNumeric() ? mFrequencies.integerFrequencies.value(int(value.toDouble()), 0) : 0;
    case 4: return mFrequencies.stringFrequencies.value(QString::fromUtf8(value.charstr()), 0);
    default: VELT_FAIL("Invalid data type");
    }
    return 0;
}

int MVectorDataset::UniqueValueCount(bool* capped) const
{
    int count = 0;
    switch (mDataType) {
    case 0: break;
    case 1: count = mFrequencies.doubleFrequencies.size(); break;
    case 2: count = mFrequencies.integerFrequencies.size(); break;
    case 4: count = mFrequencies.stringFrequencies.size(); break;
    default: VELT_FAIL("Invalid data type");
    }
    if (capped)
        *capped = count > FrequencyLimit;
    return count;
}
