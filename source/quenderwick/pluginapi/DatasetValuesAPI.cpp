/*
 * Moves values between callers and the data sources: whole time slices, the series of one object,
 * the values in force at a given time, and single values. The public overloads mostly just fix the
 * value type, and a template or helper shared by them does the lookup, the checks and the copying.
 * Reads of stored slices and series keep the block checked out while they copy from it. Writes
 * turn each Interval into a TimeStamp and pass the replace and update flags through to the source.
 * A false result covers unknown ids as well as data of the wrong kind.
 */
#include "DatasetValuesAPI.h"

#include "ContainerCheckOut.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetAccessAPI.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "TimeSeriesData.h"
#include "TimeSliceData.h"
#include "TimeStamp.h"
#include "velt_error.h"

#include <cstring>

namespace {
// Gives null if there is no controller, if the geography is unknown or if its source is not a
// vector source, so callers need a single test.
MVectorDataSource* FindVectorSource(int datasetId)
{
    ControllerBase* controller = InstalledController();
    MGeoData* geography =
        controller ? controller->GetGeoData().value(VELT_GetGeographyId(datasetId), nullptr) : nullptr;
    return geography ? dynamic_cast<MVectorDataSource*>(geography->GetDataSource()) : nullptr;
}

// The vector dataset when the id is known and its value type is T's.
template <typename T>
MVectorDataset* TypedDataset(int datasetId)
{
    MVectorDataSource* source = FindVectorSource(datasetId);
    MVectorDataset* dataset = source ? source->GetVectorDataset(datasetId) : nullptr;
    // Nothing is converted: asking for an integer dataset as double gives null. The typed getters
    // below depend on this, as they ask the dataset for blocks of exactly type T.
    return dataset && dataset->GetDataType() == TypeCode<T>() ? dataset : nullptr;
}

// The unnamed pointer serves as a tag: its type selects the overload, and its value is never read.
// This lets the templates pick the matching getter from T alone.
const QMap<int, TimeSeriesData<double>*>* SeriesMap(const MVectorDataset& dataset, int realization, double*)
{
    return dataset.GetTimeSeriesDecimalData(realization);
}
const QMap<int, TimeSeriesData<int>*>* SeriesMap(const MVectorDataset& dataset, int realization, int*)
{
    return dataset.GetTimeSeriesIntegerData(realization);
}
const QMap<int, TimeSeriesData<QString>*>* SeriesMap(const MVectorDataset& dataset, int realization, QString*)
{
    return dataset.GetTimeSeriesStringData(realization);
}

// Realizations count from 0, so a dataset with three of them accepts 0, 1 and 2.
bool HasRealization(const MVectorDataset& dataset, int realization)
{
    return realization >= 0 && realization < dataset.GetRealizationCount();
}

bool NegativeInterval(const Interval& interval) { return interval.startTime < 0 || interval.endTime < 0; }

template <typename T>
bool TypedGetTimeSliceData(int datasetId, int realization, qint64 time, QVector<T>& values, QSet<int>& missing)
{
    const MVectorDataset* dataset = TypedDataset<T>(datasetId);
    // Only datasets stored as slices are served here. For one stored as series the result is
    // false, and VELT_GetDataValues is the call that does not depend on the storage type.
    if (!dataset || dataset->GetStorageType() != MVectorDataset::TimeSlice || !HasRealization(*dataset, realization))
        return false;
    const TimeSliceData<T>* slice = nullptr;
    if (!dataset->GetTimeSliceData(realization, time, slice) || !slice)
        return false;
    // The slice stays checked out until the function returns, so that both containers are copied
    // while it is held.
    ContainerCheckOut<TimeSliceData<T>> held(*slice);
    values = slice->GetValues();
    // This replaces the caller's set, whereas the VELT_GetDataValues overloads add their ids to
    // it.
    missing = slice->GetMissingIds();
    return true;
}

template <typename T>
bool TypedGetTimeSeriesData(int datasetId, int realization, unsigned objectId, QMap<Interval, T>& series)
{
    const MVectorDataset* dataset = TypedDataset<T>(datasetId);
    if (!dataset || dataset->GetStorageType() != MVectorDataset::TimeSeries || !HasRealization(*dataset, realization))
        return false;
    // Object ids arrive unsigned, but the map is keyed by int. An id above INT_MAX would become
    // negative in the cast, so it is treated as not found.
    const auto* map = SeriesMap(*dataset, realization, static_cast<T*>(nullptr));
    const TimeSeriesData<T>* stored =
        map && objectId <= unsigned(INT_MAX) ? map->value(int(objectId), nullptr) : nullptr;
    if (!stored)
        return false;
    ContainerCheckOut<TimeSeriesData<T>> held(*stored);
    // Clearing waits until the series has been found, so a failed call leaves the caller's map as
    // it was.
    series.clear();
    for (const auto& element : stored->GetValues())
        series.insert(element.first.toInterval(), element.second);
    return true;
}

template <typename T>
bool TypedSetTimeSeriesData(int datasetId, int realization, unsigned objectId, const QMap<Interval, T>& series)
{
    MVectorDataset* dataset = TypedDataset<T>(datasetId);
    if (!dataset || objectId > unsigned(INT_MAX))
        return false;
    // The dataset keys its series by TimeStamp, so the whole map is rebuilt with converted keys
    // before it is handed over.
    QMap<TimeStamp, T> stamped;
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        stamped.insert(TimeStamp(it.key()), it.value());
    return dataset->SetTimeSeriesData(int(objectId), realization, stamped, true);
}

template <typename T>
bool TypedGetDataValues(int datasetId, int realization, qint64 time, QVector<T>& values, QSet<int>& missing)
{
    const MVectorDataSource* source = FindVectorSource(datasetId);
    // The missing ids are gathered apart and merged only after a successful read, so the ids
    // already in the caller's set survive in either case.
    QSet<int> found;
    // TypedDataset serves purely as a test of the value type; the reading is done by the source.
    if (!source || !TypedDataset<T>(datasetId) || !source->GetDataValues(datasetId, realization, time, values, found))
        return false;
    missing.unite(found);
    return true;
}

template <typename T>
void AppendDatums(const QVector<T>& typed, QVector<datum>& values)
{
    // The vector is resized to the typed one and overwritten from index 0, so earlier content is
    // replaced and not extended.
    values.resize(typed.size());
    for (int i = 0; i < typed.size(); ++i)
        values[i] = datum(typed[i]);
}

// The object's value in force at the time, without interpolation; the missing value on any failure.
MDatum ValueAt(int datasetId, int realization, unsigned objectId, qint64 time)
{
    const MVectorDataSource* source = FindVectorSource(datasetId);
    return source ? source->GetVectorDataValue(datasetId, realization, objectId, time, false) : MDatum();
}

datum ToDatum(const MDatum& value)
{
    // Callers test for a missing value first, so the default branch is left for types that no case
    // covers.
    switch (value.type()) {
    case MDatum::Double: return datum(static_cast<double>(value));
    // Going through the unsigned type keeps the bit pattern, so a pattern of all ones comes out as
    // -1.
    case MDatum::Integer: return datum(static_cast<qint64>(static_cast<quint64>(value)));
    case MDatum::Text: return datum(QString::fromUtf8(value.byteArray()));
    default: VELT_FAIL("Invalid data type");
    }
    return datum();
}

template <typename T>
bool TypedAddSliceValues(int datasetId, int realization, const Interval& interval, const QVector<T>& values,
                         const QSet<int>& missing, bool replace, bool update)
{
    MVectorDataSource* source = FindVectorSource(datasetId);
    // An interval with a negative start or end is turned down before the source sees it.
    if (!source || NegativeInterval(interval))
        return false;
    // A QSet copy shares its data with the original until one of them is written to, so this costs
    // little even for a large set.
    const QSet<int> missingCopy = missing;
    return source->AddTimeSliceValues(datasetId, realization, TimeStamp(interval), values, missingCopy, replace,
                                      update);
}

template <typename T>
bool TypedAddSeriesValues(int datasetId, int realization, unsigned objectId, const QVector<QPair<Interval, T>>& values,
                          bool replace, bool update)
{
    MVectorDataSource* source = FindVectorSource(datasetId);
    if (!source)
        return false;
    QVector<QPair<TimeStamp, T>> stamped;
    stamped.reserve(values.size());
    for (const auto& pair : values) {
        Interval interval = pair.first;
        // An instant has the same start and end, and contains a moment only if both ends belong to
        // it: 500 to 500 with an end left out would be empty. The flags are set on a local copy,
        // so the caller's pair is not changed.
        if (interval.startTime == interval.endTime)
            interval.inclusiveStart = interval.inclusiveEnd = true;
        stamped.append(qMakePair(TimeStamp(interval), pair.second));
    }
    return source->AddTimeSeriesValues(datasetId, realization, objectId, stamped, replace, update);
}

// The MDatum carries its own type, so one function serves the decimal, integer and text overloads
// without being a template.
bool AddOneValue(int datasetId, int realization, unsigned objectId, const Interval& interval, const MDatum& value,
                 bool replace, bool update)
{
    MVectorDataSource* source = FindVectorSource(datasetId);
    if (!source || NegativeInterval(interval))
        return false;
    return source->AddDataValue(datasetId, realization, objectId, TimeStamp(interval), value, replace, update);
}
} // namespace

// Gives QMap<Interval, T> its key order. Because TimeStamp does the comparing, such maps sort like
// the stamp-keyed maps inside the datasets, and two intervals of which neither sorts before the
// other share one entry.
bool operator<(const Interval& a, const Interval& b) { return TimeStamp(a) < TimeStamp(b); }

// The element type of the values vector selects T, so it must match the dataset: a QVector<double>
// with an integer dataset gives false.
bool VELT_GetTimeSliceData(int datasetId, int realization, qint64 time, QVector<double>& values, QSet<int>& missing)
{
    return TypedGetTimeSliceData(datasetId, realization, time, values, missing);
}

bool VELT_GetTimeSliceData(int datasetId, int realization, qint64 time, QVector<int>& values, QSet<int>& missing)
{
    return TypedGetTimeSliceData(datasetId, realization, time, values, missing);
}

bool VELT_GetTimeSliceData(int datasetId, int realization, qint64 time, QVector<QString>& values, QSet<int>& missing)
{
    return TypedGetTimeSliceData(datasetId, realization, time, values, missing);
}

bool VELT_GetTimeSeriesData(int datasetId, int realization, unsigned objectId, QMap<Interval, double>& series)
{
    return TypedGetTimeSeriesData(datasetId, realization, objectId, series);
}

bool VELT_GetTimeSeriesData(int datasetId, int realization, unsigned objectId, QMap<Interval, int>& series)
{
    return TypedGetTimeSeriesData(datasetId, realization, objectId, series);
}

bool VELT_GetTimeSeriesData(int datasetId, int realization, unsigned objectId, QMap<Interval, QString>& series)
{
    return TypedGetTimeSeriesData(datasetId, realization, objectId, series);
}

// The series is passed on as a whole, and its value type must be that of the dataset, as there is
// no conversion on the way.
bool VELT_SetTimeSeriesData(int datasetId, int realization, unsigned objectId, const QMap<Interval, double>& series)
{
    return TypedSetTimeSeriesData(datasetId, realization, objectId, series);
}

bool VELT_SetTimeSeriesData(int datasetId, int realization, unsigned objectId, const QMap<Interval, int>& series)
{
    return TypedSetTimeSeriesData(datasetId, realization, objectId, series);
}

bool VELT_SetTimeSeriesData(int datasetId, int realization, unsigned objectId, const QMap<Interval, QString>& series)
{
    return TypedSetTimeSeriesData(datasetId, realization, objectId, series);
}

// Unlike VELT_GetTimeSliceData, this does not check how the dataset is stored, and the missing ids
// are added to the caller's set.
bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<double>& values, QSet<int>& missing)
{
    return TypedGetDataValues(datasetId, realization, time, values, missing);
}

bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<int>& values, QSet<int>& missing)
{
    return TypedGetDataValues(datasetId, realization, time, values, missing);
}

bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<QString>& values, QSet<int>& missing)
{
    return TypedGetDataValues(datasetId, realization, time, values, missing);
}

bool VELT_GetDataValues(int datasetId, int realization, qint64 time, QVector<datum>& values, QSet<int>& missing)
{
    MVectorDataSource* source = FindVectorSource(datasetId);
    const MVectorDataset* dataset = source ? source->GetVectorDataset(datasetId) : nullptr;
    if (!dataset)
        return false;
    // The data model replaces the set; callers here expect the ids added to theirs.
    QSet<int> found;
    // The source is read through typed vectors, so the values go into one of the dataset's own
    // type and are then wrapped one by one. A type without a case returns false before either of
    // the caller's containers is touched.
    switch (dataset->GetDataType()) {
    case DataTypeCode::Decimal: {
        QVector<double> typed;
        source->GetDataValues(datasetId, realization, time, typed, found);
        AppendDatums(typed, values);
        break;
    }
    case 2: {
        QVector<int> typed;
        source->GetDataValues(datasetId, realization, time, typed, found);
        AppendDatums(typed, values);
        break;
    }
    case 4: {
        QVector<QString> typed;
        source->GetDataValues(datasetId, realization, time, typed, found);
        AppendDatums(typed, values);
        break;
    }
    default: return false;
    }
    missing.unite(found);
    return true;
}

bool VELT_GetNumericValues(int datasetId, int realization, qint64 time, QVector<double>& values, QSet<int>& missing)
{
    MVectorDataSource* source = FindVectorSource(datasetId);
    const MVectorDataset* dataset = source ? source->GetVectorDataset(datasetId) : nullptr;
    if (!dataset
        || (dataset->GetDataType() != DataTypeCode::Decimal && dataset->GetDataType() != DataTypeCode::Integer))
        return false;
    // Both results are built in locals and assigned at the end, so a failed read leaves the
    // caller's containers alone. The missing set is replaced here, not added to.
    QVector<double> decimals;
    QSet<int> missingIds;
    if (dataset->GetDataType() == DataTypeCode::Decimal) {
        if (!source->GetDataValues(datasetId, realization, time, decimals, missingIds))
            return false;
    } else {
        QVector<int> integers;
        if (!source->GetDataValues(datasetId, realization, time, integers, missingIds))
            return false;
        decimals.reserve(integers.size());
        // Widening loses nothing, since a double represents every 32-bit integer exactly.
        for (int value : integers)
            decimals.append(value);
    }
    values = decimals;
    missing = missingIds;
    return true;
}

bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, datum& value)
{
    const MDatum stored = ValueAt(datasetId, realization, objectId, time);
    // An unknown source also arrives here as a missing value, so this one test covers it, and the
    // caller's value stays unchanged.
    if (stored.IsMissing())
        return false;
    value = ToDatum(stored);
    return true;
}

bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, double& value)
{
    const MDatum stored = ValueAt(datasetId, realization, objectId, time);
    // Only a stored decimal is accepted; an integer is not widened. The datum overload above takes
    // either, and VELT_GetNumericValues converts integers for a whole dataset.
    if (stored.type() != MDatum::Double)
        return false;
    value = static_cast<double>(stored);
    return true;
}

bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, int& value)
{
    const MDatum stored = ValueAt(datasetId, realization, objectId, time);
    if (stored.type() != MDatum::Integer)
        return false;
    // Keeps the low 32 bits and reads them as signed: the pattern 0xFFFFFFFB becomes -5.
    value = static_cast<int>(static_cast<quint32>(static_cast<quint64>(stored)));
    return true;
}

bool VELT_GetDataValue(int datasetId, int realization, unsigned objectId, qint64 time, int size, char* buffer)
{
    // The buffer must have room for size bytes, as all of them are written below, and size must be
    // at least 1 to leave space for the terminator.
    VELT_ASSERT(size >= 1 && buffer);
    const MDatum stored = ValueAt(datasetId, realization, objectId, time);
    if (stored.type() != MDatum::Text)
        return false;
    const QByteArray bytes = stored.byteArray();
    // One byte is reserved for the terminating zero: with a size of 8, a text of 10 bytes is cut
    // to 7. The limit counts bytes, not characters.
    const int copied = qMin(bytes.size(), size - 1);
    // Filling the whole buffer with zeros first supplies the terminator and leaves no old content
    // behind a short text.
    std::memset(buffer, 0, size_t(size));
    std::memcpy(buffer, bytes.constData(), size_t(copied));
    return true;
}

bool VELT_GetObjectDataValues(int datasetId, int realization, unsigned objectId, QVector<Interval>& intervals,
                              QVector<datum>& values)
{
    if (!FindVectorSource(datasetId))
        return false;
    intervals.clear();
    values.clear();
    QVector<Interval> all;
    // Intervals that cannot be read are not an error here: the result is true with both vectors
    // empty. False is kept for a dataset id that leads to no vector source.
    if (!VELT_GetDataIntervals(datasetId, int(objectId), realization, all))
        return true;
    for (const Interval& interval : all) {
        // A value is looked up by time and not by interval, so the stamp supplies one moment to
        // stand for its interval.
        const MDatum stored = ValueAt(datasetId, realization, objectId, TimeStamp(interval).timeInInterval());
        // Skipping the interval together with its value keeps the vectors parallel, so that
        // intervals[i] belongs to values[i]: five intervals with one missing value give four
        // entries in each.
        if (stored.IsMissing())
            continue;
        intervals.append(interval);
        values.append(ToDatum(stored));
    }
    return true;
}

bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval, VELT_DataContainer& values,
                        bool replace, bool update)
{
    ControllerBase* controller = InstalledController();
    MGeoData* geography =
        controller ? controller->GetGeoData().value(VELT_GetGeographyId(datasetId), nullptr) : nullptr;
    // The source is used through its base class, so unlike the typed overloads below this one is
    // not limited to vector sources.
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source || NegativeInterval(interval))
        return false;
    return source->AddTimeSliceValues(datasetId, realization, TimeStamp(interval), values, replace, update);
}

// Sets one time slice for the dataset: values are handed over as a vector, with the ids of objects
// lacking a value listed apart in missing.
bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval, const QVector<double>& values,
                        const QSet<int>& missing, bool replace, bool update)
{
    return TypedAddSliceValues(datasetId, realization, interval, values, missing, replace, update);
}

bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval, const QVector<int>& values,
                        const QSet<int>& missing, bool replace, bool update)
{
    return TypedAddSliceValues(datasetId, realization, interval, values, missing, replace, update);
}

bool VELT_AddDataValues(int datasetId, int realization, const Interval& interval, const QVector<QString>& values,
                        const QSet<int>& missing, bool replace, bool update)
{
    return TypedAddSliceValues(datasetId, realization, interval, values, missing, replace, update);
}

// Adds to the series of a single object, where each value brings its own interval; an instant is
// widened to include both its ends before it is stored.
bool VELT_AddDataValues(int datasetId, int realization, unsigned objectId,
                        const QVector<QPair<Interval, double>>& values, bool replace, bool update)
{
    return TypedAddSeriesValues(datasetId, realization, objectId, values, replace, update);
}

bool VELT_AddDataValues(int datasetId, int realization, unsigned objectId, const QVector<QPair<Interval, int>>& values,
                        bool replace, bool update)
{
    return TypedAddSeriesValues(datasetId, realization, objectId, values, replace, update);
}

bool VELT_AddDataValues(int datasetId, int realization, unsigned objectId,
                        const QVector<QPair<Interval, QString>>& values, bool replace, bool update)
{
    return TypedAddSeriesValues(datasetId, realization, objectId, values, replace, update);
}

// The overload chosen fixes the type of the stored datum: 1.0 is passed on as a decimal and 1 as
// an integer, and neither is adapted here to the type of the dataset.
bool VELT_AddDataValue(int datasetId, int realization, unsigned objectId, const Interval& interval, double value,
                       bool replace, bool update)
{
    return AddOneValue(datasetId, realization, objectId, interval, MDatum(value), replace, update);
}

bool VELT_AddDataValue(int datasetId, int realization, unsigned objectId, const Interval& interval, int value,
                       bool replace, bool update)
{
    return AddOneValue(datasetId, realization, objectId, interval, MDatum(value), replace, update);
}

bool VELT_AddDataValue(int datasetId, int realization, unsigned objectId, const Interval& interval,
                       const QString& value, bool replace, bool update)
{
    return AddOneValue(datasetId, realization, objectId, interval, MDatum(value), replace, update);
}
