// Adding values to MVectorDataset by time series.

#include "MVectorDataset.h"

#include "TimeSeriesEditing.h"
#include "velt_error.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

const TimeStamp staticStamp(0, 0, true, true);

bool HasTime(const TimeStamp& stamp)
{
    return stamp.startTime <= stamp.endTime && FirstInstant(stamp) <= LastInstant(stamp);
}

bool KeepValue(double value)
{
    return std::isfinite(value);
}

bool KeepValue(int)
{
    return true;
}

bool KeepValue(const QString&)
{
    return true;
}

} // namespace

template <typename T>
bool MVectorDataset::AddSeriesValue(QMap<int, TimeSeriesData<T>*>& series, int realization, int objectId,
                                    const TimeStamp& stamp, const T& value, bool replace, bool update,
                                    QMap<T, int>& counts)
{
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
    mStatistics[realization].globalStats.minMaxMeanValid = false;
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
    switch (mDataType) {
    case 1:
        if (value.type() != MDatum::Double && value.type() != MDatum::Integer)
            return false;
        return AddSeriesValue(record->timeSeriesDecimalData, realization, objectId, at,
                              value.type() == MDatum::Double ? double(value) : value.toDouble(), replace, update,
                              mFrequencies.doubleFrequencies);
    case 2: {
        if (value.type() != MDatum::Integer)
            return false;
        const double number = value.toDouble();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        return AddSeriesValue(record->timeSeriesIntegerData, realization, objectId, at, int(number), replace, update,
                              mFrequencies.integerFrequencies);
    }
    case 4:
        if (value.type() != MDatum::Text)
            return false;
        return AddSeriesValue(record->timeSeriesStringData, realization, objectId, at,
                              QString::fromUtf8(value.byteArray()), replace, update, mFrequencies.stringFrequencies);
    default: VELT_FAIL("Invalid data type");
    }
    return false;
}

template <typename T>
bool MVectorDataset::AddTypedSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, T>>& values,
                                          bool replace, bool update)
{
    T* tag = nullptr;
    MVectorDataRealization* record = GetRealizationData(realization);
    const int ownType = std::is_same<T, double>::value ? 1 : std::is_same<T, int>::value ? 2 : 4;
    if (!record || realization < 0 || mDataType != ownType || mStorageType != TimeSeries || mStatic)
        return false;
    QMap<T, int>& counts = mFrequencies.Counts(tag);
    bool all = true;
    for (const auto& pair : values) {
        if (KeepValue(pair.second))
            all = AddSeriesValue(record->SeriesMap(tag), realization, objectId, pair.first, pair.second, replace, update,
                                 counts)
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
