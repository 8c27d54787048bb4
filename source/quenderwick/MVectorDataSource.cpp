#include "MVectorDataSource.h"

#include "VersionNumbers.h"

#include <QDataStream>

MVectorDataSource::MVectorDataSource(const QString& name) : MVectorDataSource(name, 0, 0) {}

MVectorDataSource::MVectorDataSource(const QString& name, unsigned objectCount, int firstDatasetId)
    : MDataSource(name, firstDatasetId), mObjectCount(objectCount)
{
    mType = VectorSource;
}

MVectorDataset* MVectorDataSource::GetVectorDataset(int datasetId)
{
    return qobject_cast<MVectorDataset*>(mDatasets.value(datasetId, nullptr));
}

const MVectorDataset* MVectorDataSource::GetVectorDataset(int datasetId) const
{
    return qobject_cast<const MVectorDataset*>(mDatasets.value(datasetId, nullptr));
}

int MVectorDataSource::NewVectorDataset(const QString& name, DataType dataType,
                                        MVectorDataset::StorageType storageType, int realizationCount,
                                        const QString& path)
{
    const int id = GetNewDatasetId();
    if (id < 0)
        return id;
    auto* dataset = new MVectorDataset(this, storageType, id, dataType, name, QString(), int(mObjectCount),
                                       realizationCount);
    dataset->SetHierarchyPath(path);
    StoreDataset(dataset);
    return id;
}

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

TimeStamp MVectorDataSource::GetTimeBounds() const
{
    TimeStamp bounds = TimeStamp::Invalid;
    for (const MDataset* dataset : mDatasets) {
        if (dataset->IsStatic())
            continue;
        TimeStamp one = TimeStamp::Invalid;
        dataset->GetTimeBounds(one);
        bounds += one;
    }
    return bounds;
}

bool MVectorDataSource::IsMissing(int datasetId, int realization, unsigned objectIndex, qint64 time) const
{
    const MVectorDataset* dataset = GetVectorDataset(datasetId);
    if (!dataset || objectIndex >= mObjectCount)
        return true;
    return dataset->IsMissing(realization, int(objectIndex), time);
}

bool MVectorDataSource::GetMissingValues(int datasetId, int realization, qint64 time, QSet<int>& objectIndexes)
{
    MVectorDataset* dataset = GetVectorDataset(datasetId);
    return dataset && dataset->GetMissingTimeSliceValues(realization, time, objectIndexes);
}

bool MVectorDataSource::SetMissingValue(int datasetId, int realization, unsigned objectIndex,
                                        const TimeStamp& stamp)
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

bool MVectorDataSource::RestoreFromStream(QDataStream& stream)
{
    if (!MDataSource::RestoreFromStream(stream))
        return false;
    const int v = loadingVersionNumber;
    if (v >= 101000 && v < 103000) {
        // A map that later layouts dropped: read past it.
        quint32 count = 0;
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            qint32 key = 0;
            qint32 value = 0;
            stream >> key >> value;
        }
    }
    if (v >= 130000) {
        qint32 count = 0;
        stream >> count;
        if (stream.status() == QDataStream::Ok && count < 0)
            stream.setStatus(QDataStream::ReadCorruptData);
        mObjectCount = quint32(std::max(count, 0));
    } else {
        mObjectCount = quint32(std::max(mLegacyObjectCount, 0));
    }
    return stream.status() == QDataStream::Ok;
}
