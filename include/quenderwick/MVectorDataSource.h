#pragma once
// The data source of one vector geography: its vector datasets by id and the number of objects
// that every dataset holds values for. Requests with an unknown id or an object index outside
// the objects get a neutral answer.

#include "MDataSource.h"
#include "MVectorDataset.h"

#include <QSet>

class MVectorDataSource : public MDataSource
{
    Q_OBJECT

public:
    explicit MVectorDataSource(const QString& name);
    MVectorDataSource(const QString& name, unsigned objectCount, int firstDatasetId);

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream) override;

    unsigned GetObjectCount() const override { return mObjectCount; }
    bool IsDatasetIdValid(int datasetId) const override { return GetVectorDataset(datasetId) != nullptr; }
    // One object further.
    void IncDisplayIndex(double& first, double&, double&) const override { first += 1.0; }
    MVectorDataset* GetVectorDataset(int datasetId);
    const MVectorDataset* GetVectorDataset(int datasetId) const;
    // A new empty dataset under the next id; -1 when no id is left. The caller announces it.
    int NewVectorDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                         int realizationCount, const QString& path);

    // Resizes every dataset; when one refuses, the ones before it go back to the old count.
    bool Resize(unsigned objectCount);
    // Drops the objects from every dataset; indexes outside the objects are ignored.
    void RemoveObjects(const QSet<int>& objectIndexes);
    // The span of every dataset that is not static.
    TimeStamp GetTimeBounds() const;

    bool IsMissing(int datasetId, int realization, unsigned objectIndex, qint64 time) const;
    bool GetMissingValues(int datasetId, int realization, qint64 time, QSet<int>& objectIndexes);
    bool SetMissingValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp);

private:
    quint32 mObjectCount;
};
