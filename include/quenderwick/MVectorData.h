#pragma once
// A geography of points, lines or polygons: the geometry store with one object chain per object,
// the dense object indexes (rank of the chain id) that everything else addresses objects by, and
// the vector data source with the geography's datasets.

#include "quenderwick_export.h"

#include "MGeoData.h"
#include "ObjectIndexById.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

class Kestrels;
class MVectorDataSource;

class QUENDERWICK_EXPORT MVectorData : public MGeoData
{
    Q_OBJECT

public:
    MVectorData(const QString& name, TimeFormat format, const QString& dataPath);
    ~MVectorData() override;

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream) override;
    bool IsValid() const override;
    void SetName(const QString& name) override;
    GeoProps GetProperties() const override;
    unsigned GetObjectCount() const override;
    TimeStamp GetTimeBounds() const override;
    RectInT GetBoundingRect() const override;
    // Also wires the listener to the removal signals.
    bool AddListener(QObject* listener) override;
    // Read from realization 0: true when some object exists at a time without a value there.
    bool HasObjectsWithMissingData(int datasetId) const override;
    void SelectObjectsByValue(int attribute, int datasetId, qint64 time, const QSet<MDatum>& values,
                              int realization) override;
    void SelectObjectsByRange(int attribute, int datasetId, qint64 time, double low, double high,
                              int realization) override;

    // Adopts the store of a new geography and builds its data source and index maps.
    virtual bool Initialize(Kestrels* store, bool createDefaultWeights);
    // Removes the objects everywhere and renumbers the rest without gaps; indexes outside the
    // objects are ignored.
    virtual void RemoveObjects(const QSet<int>& objectIndexes);
    // Puts a new store under the geography; chains it shares with the old one keep their indexes.
    virtual bool ReplaceVELT(Kestrels* store);
    // The application builds subset geographies; this class makes none.
    virtual MVectorData* CreateFromSubset(const QString& name, bool flag, const QSet<unsigned>& objectIndexes);
    virtual bool ExistsAtTime(qint64 time);
    virtual bool GetMissingValues(int datasetId, int realization, qint64 time, QSet<int>& objectIndexes);
    virtual bool SetMissingValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp);

    Kestrels* GetKestrels() { return mKestrels; }
    const Kestrels* GetKestrels() const { return mKestrels; }
    MVectorDataSource* GetVectorDataSource() { return mVectorDataSource; }
    const MVectorDataSource* GetVectorDataSource() const { return mVectorDataSource; }
    const QVector<int>& GetKestreletIdMap() const { return mKestreletIdMap; }
    // -1 for an index outside the objects.
    int GetKestreletId(unsigned objectIndex) const;
    // The all-ones value for an unknown id.
    unsigned GetObjectId(int kestreletId) const;
    // Every observation time of every object, merged into non-overlapping stamps.
    QList<TimeStamp> GetMergedObjectTimes() const;

signals:
    void ObjectsWillBeRemovedSignal(int geographyId, const QSet<int>& objectIndexes);
    void ObjectsWereRemovedSignal(int geographyId, const QSet<int>& objectIndexes);

private:
    void RecordProjection();
    bool ReadIndexMaps(QDataStream& stream, bool hashFirst);

    Kestrels* mKestrels;
    MVectorDataSource* mVectorDataSource;
    ObjectIndexById mObjectIndexById;
    QVector<int> mKestreletIdMap;
};
