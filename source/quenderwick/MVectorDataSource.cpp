/*
 * Manages vector datasets that hold values over time for a common set of objects, and gives access
 * to them by dataset id. A call looks the id up in mDatasets, checks the object index or value
 * type where that matters, and hands the work to the MVectorDataset; a failed lookup usually ends
 * in a neutral result such as false or an empty list. mObjectCount is the shared state: new
 * datasets are sized from it, and Resize and RemoveObjects change it together with the datasets.
 * Importing creates the copies first, then sets their hierarchy paths, then announces them
 * together.
 */
#include "MVectorDataSource.h"

#include "VELT_Progress.h"

#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

MVectorDataSource::MVectorDataSource(const QString& name) : MVectorDataSource(name, 0, 0) {}

MVectorDataSource::MVectorDataSource(const QString& name, unsigned objectCount, int firstDatasetId)
    : MDataSource(name, firstDatasetId), mObjectCount(objectCount)
{
    mType = VectorSource;
}

MVectorDataset* MVectorDataSource::GetVectorDataset(int datasetId)
{
    // The default covers an unknown id and qobject_cast covers a dataset of another class, so null
    // is the one failure callers have to test for.
    return qobject_cast<MVectorDataset*>(mDatasets.value(datasetId, nullptr));
}

const MVectorDataset* MVectorDataSource::GetVectorDataset(int datasetId) const
{
    return qobject_cast<const MVectorDataset*>(mDatasets.value(datasetId, nullptr));
}

// Shared by both NewVectorDataset overloads, which differ only in the type of the path. On a
// negative id nothing is stored and dataset is not assigned, so the callers start it at null and
// use that to skip the path.
int MVectorDataSource::StoreNewDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                                       int realizationCount, MVectorDataset*& dataset)
{
    const int id = GetNewDatasetId();
    if (id < 0)
        return id;
    dataset = new MVectorDataset(this, storageType, id, dataType, name, QString(), int(mObjectCount), realizationCount);
    StoreDataset(dataset);
    return id;
}

int MVectorDataSource::NewVectorDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                                        int realizationCount, const QString& path)
{
    MVectorDataset* dataset = nullptr;
    const int id = StoreNewDataset(name, dataType, storageType, realizationCount, dataset);
    if (dataset)
        dataset->SetHierarchyPath(path);
    return id;
}

int MVectorDataSource::NewVectorDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                                        int realizationCount, const QList<MDataset::pathLevel>& path)
{
    MVectorDataset* dataset = nullptr;
    const int id = StoreNewDataset(name, dataType, storageType, realizationCount, dataset);
    if (dataset)
        dataset->SetHierarchyPath(path);
    return id;
}

// All or nothing: if one dataset refuses the new size, those already resized are sent back to
// mObjectCount, which still holds the old value because it is assigned last. Going from 10 to 15
// with the third vector dataset failing, the first two are resized to 10 again.
bool MVectorDataSource::Resize(unsigned objectCount)
{
    QList<MVectorDataset*> done;
    for (MDataset* dataset : mDatasets) {
        auto* vector = qobject_cast<MVectorDataset*>(dataset);
        if (!vector)
            continue;
        if (!vector->Resize(int(objectCount))) {
            for (MVectorDataset* back : done)
                back->Resize(int(mObjectCount));
            return false;
        }
        done.append(vector);
    }
    mObjectCount = objectCount;
    return true;
}

void MVectorDataSource::RemoveObjects(const QSet<int>& objectIndexes)
{
    // Only indexes that exist are passed on and counted. With 10 objects and the set {-1, 3, 12},
    // kept is {3} and the count becomes 9; subtracting the size of the unfiltered set would give
    // 7.
    QSet<int> kept;
    for (int index : objectIndexes) {
        if (index >= 0 && unsigned(index) < mObjectCount)
            kept.insert(index);
    }
    for (MDataset* dataset : mDatasets) {
        if (auto* vector = qobject_cast<MVectorDataset*>(dataset))
            vector->RemoveObjects(kept);
    }
    mObjectCount -= quint32(kept.size());
}

bool MVectorDataSource::IsMissing(int datasetId, int realization, unsigned objectIndex, qint64 time) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    // An object or dataset that does not exist counts as missing.
    if (!dataset || objectIndex >= mObjectCount)
        return true;
    return dataset->IsMissing(realization, int(objectIndex), time);
}

bool MVectorDataSource::GetMissingValues(int datasetId, int realization, qint64 time, QSet<int>& objectIndexes)
{
    MVectorDataset* dataset = GetVectorDataset(datasetId);
    return dataset && dataset->GetMissingTimeSliceValues(realization, time, objectIndexes);
}

bool MVectorDataSource::SetMissingValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp)
{
    MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset || objectIndex >= mObjectCount)
        return false;
    return dataset->SetMissing(realization, int(objectIndex), stamp);
}

bool MVectorDataSource::SaveToStream(QDataStream& stream)
{
    if (!MDataSource::SaveToStream(stream))
        return false;
    stream << qint32(mObjectCount);
    return stream.status() == QDataStream::Ok;
}

// The reads must follow the layout of the loaded version: base class data first, then the dropped
// map for versions from 101000 up to but not including 103000, then the object count from 130000
// on. Versions below 130000 have no count at this place and use mLegacyObjectCount.
bool MVectorDataSource::RestoreFromStream(QDataStream& stream)
{
    if (!MDataSource::RestoreFromStream(stream))
        return false;
    const int v = loadingVersionNumber;
    if (v >= 101000 && v < 103000) {
        // A map that later layouts dropped: read past it.
        quint32 count = 0;
        stream >> count;
        // The status test ends the loop at the first failed read, so a damaged count cannot keep
        // it running.
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            qint32 key = 0;
            qint32 value = 0;
            stream >> key >> value;
        }
    }
    if (v >= 130000) {
        qint32 count = 0;
        stream >> count;
        // A negative count marks the stream corrupt and the call returns false. The clamp below
        // keeps such a count from turning into a huge unsigned one, as -1 would become 4294967295.
        if (stream.status() == QDataStream::Ok && count < 0)
            stream.setStatus(QDataStream::ReadCorruptData);
        mObjectCount = quint32(std::max(count, 0));
    } else {
        mObjectCount = quint32(std::max(mLegacyObjectCount, 0));
    }
    return stream.status() == QDataStream::Ok;
}

void MVectorDataSource::CleanPre201044Data()
{
    for (MDataset* dataset : mDatasets) {
        if (auto* vector = qobject_cast<MVectorDataset*>(dataset))
            vector->CleanPre201044Data();
    }
}

QList<DataId> MVectorDataSource::CountUncountedValues()
{
    QList<DataId> counted;
    for (auto it = mDatasets.constBegin(); it != mDatasets.constEnd(); ++it) {
        auto* vector = qobject_cast<MVectorDataset*>(it.value());
        if (vector && vector->CountUncountedValues())
            counted.append(DataId(it.key()));
    }
    return counted;
}

namespace {

// Has no general definition, so a value type without a specialization below fails to build instead
// of getting a wrong code.
template <typename T>
DataType TypeOf();
template <>
DataType TypeOf<double>()
{
    return 1;
}
template <>
DataType TypeOf<int>()
{
    return 2;
}
template <>
DataType TypeOf<QString>()
{
    return 4;
}

} // namespace

// Finds a dataset only if its type code is the one for T. Asking for doubles from an integer
// dataset gives null and the calling method returns false; nothing is converted. The const_cast
// lets const getters and the adding methods share this lookup, and the getters hold the result as
// a pointer to const.
template <typename T>
MVectorDataset* MVectorDataSource::TypedDataset(int datasetId) const
{
    auto* dataset = const_cast<MVectorDataset*>(GetVectorDataset(datasetId));
    return dataset && dataset->GetDataType() == TypeOf<T>() ? dataset : nullptr;
}

MDatum MVectorDataSource::GetVectorDataValue(int datasetId, int realization, unsigned objectIndex, qint64 time,
                                             bool interpolate) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset || !IsObjectIndex(objectIndex))
        return MDatum();
    return dataset->GetValue(int(objectIndex), time, interpolate, realization);
}

MDatum MVectorDataSource::GetIdDataValue(int datasetId, int realization, unsigned objectIndex)
{
    MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset || !IsObjectIndex(objectIndex))
        return MDatum();
    return dataset->GetIdValue(realization, objectIndex);
}

// The storage type picks the route: time slice datasets go through AddTimeSliceValue, any other
// storage through AddTimeSeriesValue. The value is an MDatum, so the lookup is by id alone and not
// by value type.
bool MVectorDataSource::AddDataValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp,
                                     const MDatum& value, bool replace, bool update)
{
    MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset || !IsObjectIndex(objectIndex))
        return false;
    if (dataset->GetStorageType() == MVectorDataset::TimeSlice)
        return dataset->AddTimeSliceValue(realization, int(objectIndex), stamp, value, replace, update);
    return dataset->AddTimeSeriesValue(realization, int(objectIndex), stamp, value, replace, update);
}

namespace {

// The dataset comes from TypedDataset and may be null; the tests run left to right, so it is not
// touched in that case. The caller works out objectKnown, since a free function has no object
// count of its own to check against.
template <typename T>
bool AddSeries(MVectorDataset* dataset, bool objectKnown, int realization, unsigned objectIndex,
               const QVector<QPair<TimeStamp, T>>& values, bool replace, bool update)
{
    return dataset && objectKnown
           && dataset->AddTimeSeriesValues(realization, int(objectIndex), values, replace, update);
}

// A slice must hold one value per object, so objects listed in missingIds need a place in values
// too. With 5 objects, a vector of 4 values is refused before the dataset sees it.
template <typename T>
bool AddSlice(MVectorDataset* dataset, unsigned objectCount, int realization, const TimeStamp& stamp,
              const QVector<T>& values, const QSet<int>& missingIds, bool replace, bool update)
{
    return dataset && unsigned(values.size()) == objectCount
           && dataset->AddTimeSliceValues(realization, stamp, values, missingIds, replace, update);
}

} // namespace

bool MVectorDataSource::AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                                            const QVector<QPair<TimeStamp, QString>>& values, bool replace, bool update)
{
    return AddSeries(TypedDataset<QString>(datasetId), IsObjectIndex(objectIndex), realization, objectIndex, values,
                     replace, update);
}

bool MVectorDataSource::AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                                            const QVector<QPair<TimeStamp, int>>& values, bool replace, bool update)
{
    return AddSeries(TypedDataset<int>(datasetId), IsObjectIndex(objectIndex), realization, objectIndex, values,
                     replace, update);
}

bool MVectorDataSource::AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                                            const QVector<QPair<TimeStamp, double>>& values, bool replace, bool update)
{
    return AddSeries(TypedDataset<double>(datasetId), IsObjectIndex(objectIndex), realization, objectIndex, values,
                     replace, update);
}

bool MVectorDataSource::AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp,
                                           const QVector<QString>& values, const QSet<int>& missingIds, bool replace,
                                           bool update)
{
    return AddSlice(TypedDataset<QString>(datasetId), mObjectCount, realization, stamp, values, missingIds, replace,
                    update);
}

bool MVectorDataSource::AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp,
                                           const QVector<int>& values, const QSet<int>& missingIds, bool replace,
                                           bool update)
{
    return AddSlice(TypedDataset<int>(datasetId), mObjectCount, realization, stamp, values, missingIds, replace,
                    update);
}

bool MVectorDataSource::AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp,
                                           const QVector<double>& values, const QSet<int>& missingIds, bool replace,
                                           bool update)
{
    return AddSlice(TypedDataset<double>(datasetId), mObjectCount, realization, stamp, values, missingIds, replace,
                    update);
}

// If the id or the type does not match, values and missingIds stay as they came in, so the result
// has to be checked before they are used.
bool MVectorDataSource::GetDataValues(int datasetId, int realization, qint64 time, QVector<double>& values,
                                      QSet<int>& missingIds) const
{
    const MVectorDataset* dataset = TypedDataset<double>(datasetId);
    return dataset && dataset->GetValues(realization, time, values, missingIds, false);
}

bool MVectorDataSource::GetDataValues(int datasetId, int realization, qint64 time, QVector<int>& values,
                                      QSet<int>& missingIds) const
{
    const MVectorDataset* dataset = TypedDataset<int>(datasetId);
    return dataset && dataset->GetValues(realization, time, values, missingIds, false);
}

bool MVectorDataSource::GetDataValues(int datasetId, int realization, qint64 time, QVector<QString>& values,
                                      QSet<int>& missingIds) const
{
    const MVectorDataset* dataset = TypedDataset<QString>(datasetId);
    return dataset && dataset->GetValues(realization, time, values, missingIds);
}

bool MVectorDataSource::GetDataWidths(int datasetId, int& width, int& decimals) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset)
        return false;
    dataset->GetDataWidths(width, decimals);
    return true;
}

bool MVectorDataSource::HasMissingValues(int datasetId) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    // Looks at realization 0 only, however many the dataset has.
    return dataset && dataset->HasMissing(0);
}

bool MVectorDataSource::GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    return dataset && dataset->GetCommonTimeStamp(realization, time, stamp);
}

QList<TimeStamp> MVectorDataSource::GetTimeSliceIntervals(int datasetId, int realization) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    return dataset ? dataset->GetTimeSliceIntervals(realization) : QList<TimeStamp>();
}

QList<TimeStamp> MVectorDataSource::GetDataIntervals(int datasetId, int realization, unsigned objectIndex) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    return dataset ? dataset->GetDataIntervals(realization, int(objectIndex)) : QList<TimeStamp>();
}

// The number of distinct values is the size of the frequency table. Each case calls the getter
// that asserts the type just matched, and the test above rules out the null those getters return
// for an unknown id. A type outside the three gives 0.
unsigned MVectorDataSource::GetUniqueCount(int datasetId) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset)
        return 0;
    switch (dataset->GetDataType()) {
    case DataTypeCode::Decimal: return unsigned(GetDecimalFrequencies(datasetId)->size());
    case DataTypeCode::Integer: return unsigned(GetIntegerFrequencies(datasetId)->size());
    case DataTypeCode::Text: return unsigned(GetStringFrequencies(datasetId)->size());
    default: return 0;
    }
}

// Null stands for an unknown id, while a dataset of the wrong type is a caller error and hits the
// assertion. The text and decimal versions below keep the same rule.
const QMap<int, int>* MVectorDataSource::GetIntegerFrequencies(int datasetId) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset)
        return nullptr;
    VELT_ASSERT_MSG(dataset->GetDataType() == DataTypeCode::Integer, "Invalid dataset type");
    return dataset->GetIntegerFrequencies();
}

const QMap<QString, int>* MVectorDataSource::GetStringFrequencies(int datasetId) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset)
        return nullptr;
    VELT_ASSERT_MSG(dataset->GetDataType() == DataTypeCode::Text, "Invalid dataset type");
    return dataset->GetStringFrequencies();
}

const QMap<double, int>* MVectorDataSource::GetDecimalFrequencies(int datasetId) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset)
        return nullptr;
    VELT_ASSERT_MSG(dataset->GetDataType() == DataTypeCode::Decimal, "Invalid dataset type");
    return dataset->GetDoubleFrequencies();
}

// The decision rests on realization 0. AllUniqueValues is asked first and also reports whether its
// table was capped; IdValuesAreDistinct runs only when the first answer is no and capped is set. A
// no without the cap is final.
bool MVectorDataSource::CanBeId(int datasetId)
{
    MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset)
        return false;
    bool capped = false;
    if (dataset->AllUniqueValues(0, &capped))
        return true;
    // Past its limit the table may have stopped taking values, so the values themselves decide.
    return capped && dataset->IdValuesAreDistinct(0);
}

// Paths wait for a second pass because a path can name a dataset that is copied later, whose new
// id is not known until then. The map copies leads from each source id to its new id.
void MVectorDataSource::ImportFromDataSource(MDataSource* source, const QVector<int>& objectMap)
{
    const QList<DataId> ids = source->GetDatasetIds();
    QMap<int, int> copies;
    for (int i = 0; i < ids.size(); ++i) {
        copies.insert(ids[i], ImportDatasetFromDataSource(source, ids[i], objectMap, false));
        // Progress is the share of ids before this one: i = 3 of 8 gives 3 * 100 / 8 = 37. A false
        // from UpdateProgress stops the copying, but the datasets made so far, this one included,
        // still get their paths and are announced.
        if (VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(int(qint64(i) * 100 / ids.size()), "Creating datasets..."))
            break;
    }
    QList<DataId> made;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        // A level without a name names a dataset: the path keeps it only when it was copied too.
        QList<MDataset::pathLevel> path;
        QList<MDataset::pathLevel> sourcePath;
        source->GetHierarchyPath(it.key(), sourcePath);
        for (MDataset::pathLevel level : sourcePath) {
            if (level.name.isEmpty()) {
                // The break drops this level and everything after it. If dataset 7 was not copied,
                // the path "A", 7, "B" shortens to "A"; if 7 was copied as 21, the level is kept
                // with 21 as its number.
                if (!copies.contains(level.number))
                    break;
                level.number = copies.value(level.number);
            }
            path.append(level);
        }
        SetHierarchyPath(it.value(), path);
        made.append(it.value());
    }
    AnnounceNewDatasets(made, false);
}

// The copy takes the original's display name and realization count, but is sized by this source's
// mObjectCount and not by the other source's. Its path starts empty; ImportFromDataSource fills it
// in afterwards.
int MVectorDataSource::ImportDatasetFromDataSource(MDataSource* source, int datasetId, const QVector<int>& objectMap,
                                                   bool announce)
{
    VELT_ASSERT_MSG(source->IsDatasetIdValid(datasetId), "Invalid dataset id");
    const MDataset* from = source->GetDataset(datasetId);
    DataType type = from->GetDataType();
    // Vector sources keep their type and storage. Datasets of other sources become time slices:
    // raster decimal turns into Decimal, and signed, unsigned, boolean and image rasters all turn
    // into Integer. Any further type fails the assertion.
    MVectorDataset::StorageType storage = MVectorDataset::TimeSlice;
    if (source->GetType() == MDataSource::VectorSource) {
        storage = static_cast<const MVectorDataset*>(from)->GetStorageType();
    } else if (type == DataTypeCode::RasterDecimal) {
        type = DataTypeCode::Decimal;
    } else {
        VELT_ASSERT_MSG(type == DataTypeCode::RasterSigned || type == DataTypeCode::RasterUnsigned
                            || type == DataTypeCode::RasterBoolean || type == DataTypeCode::RasterImage,
                        "bad dataset type");
        type = DataTypeCode::Integer;
    }
    const int id =
        NewVectorDataset(source->GetDisplayName(datasetId), type, storage, from->GetRealizationCount(), QString());
    if (MVectorDataset* copy = GetVectorDataset(id))
        copy->ImportDataset(from, objectMap);
    if (announce)
        AnnounceNewDataset(id, false);
    return id;
}
