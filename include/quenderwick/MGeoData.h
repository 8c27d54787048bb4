#pragma once
// Base of every geography of a project: ids, name, time format, metadata, the data source with
// its datasets, the selection layers and the views that manage the objects, the listener wiring
// and the common part of the project stream record. Vector and raster geographies derive from it.

#include "GeoProps.h"
#include "MDatum.h"
#include "MMetaData.h"
#include "RectInT.h"
#include "TimeAPI.h"
#include "TimeStamp.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class MAttributes;
class MDataSource;
class MLinker;
class QDataStream;

class MGeoData : public QObject, public TimeAPI
{
    Q_OBJECT

public:
    MGeoData(const QString& name, TimeFormat format, const QString& dataPath);
    // Deletes the data source and the selection layers and detaches the managing views from them.
    ~MGeoData() override;

    int GetId() const { return mId; }
    TimeFormat GetTheTimeFormat() const { return mTimeFormat; }
    void SetTimeFormat(TimeFormat format) { mTimeFormat = format; }
    bool IsStatic() const { return mStatic; }
    int GetParentId() const { return mParentId; }
    void SetParentId(int id) { mParentId = id; }
    QVector<int>& GetParentObjectIds() { return mParentObjectIds; }
    void SetParentObjectIds(const QVector<int>& ids) { mParentObjectIds = ids; }
    MMetaData& GetMetaData() { return mMetaData; }
    void SetMetaData(const MMetaData& metaData) { mMetaData = metaData; }
    MDataSource* GetDataSource() { return mDataSource; }
    const MDataSource* GetDataSource() const { return mDataSource; }
    const QString& GetDataPath() const { return mDataPath; }

    // The id the next geography takes; it travels in the project stream.
    static int GetNextId() { return mNextId; }
    static void SetNextId(int id) { mNextId = id; }

    // Population 0 is the only one; null while the geography has no layers.
    MAttributes* GetAttributes(int population);
    void AddObjectManager(MLinker* view);
    MLinker* GetObjectManager() const;

    virtual bool SaveToStream(QDataStream& stream);
    virtual bool RestoreFromStream(QDataStream& stream);
    virtual bool IsValid() const = 0;
    virtual QString GetName() const;
    virtual void SetName(const QString& name);
    virtual GeoProps GetProperties() const = 0;
    // Passes the flag on to every dataset; false when a dataset refused it.
    virtual bool SetStatic(bool isStatic);
    virtual bool IsDatasetIdValid(int datasetId) const;
    virtual bool IsNumeric(int datasetId) const;
    virtual unsigned GetObjectCount() const = 0;
    virtual TimeStamp GetTimeBounds() const = 0;
    virtual RectInT GetBoundingRect() const = 0;
    // Wires the listener to the data source's dataset signals and to the name signal.
    virtual bool AddListener(QObject* listener);
    virtual bool GetDistanceUnit(QString& unit) const;
    using TimeAPI::TimeStepToString;
    using TimeAPI::TimeToString;
    // The texts of times and steps in this geography's time format.
    virtual QString TimeToString(qint64 time, const char* dateFormat, const char* timeFormat);
    virtual QString TimeStepToString(const TimeStep& step);
    virtual bool HasObjectsWithMissingData(int datasetId) const = 0;
    // Sets the attribute of every object whose value at the time matches; nothing is cleared.
    virtual void SelectObjectsByValue(int attribute, int datasetId, qint64 time, const QSet<MDatum>& values,
                                      int realization) = 0;
    virtual void SelectObjectsByRange(int attribute, int datasetId, qint64 time, double low, double high,
                                      int realization) = 0;

    void RemoveListener(QObject* listener);
    bool AddVariogramModelListener(QObject* listener);
    void RemoveVariogramModelListener(QObject* listener);

signals:
    void GeographyNameChangedSignal(MGeoData* geography, const char* name);
    void WeightSetAddedSignal(MGeoData* geography, qint32 id);
    void WeightSetRemovedSignal(MGeoData* geography, qint32 id);
    void WeightSetChangedSignal(MGeoData* geography, qint32 id);
    void WeightSetRenamedSignal(MGeoData* geography, qint32 id, const char* name);

protected slots:
    // The last managing view gone resets the selection layers to their first state.
    virtual void ObjectManagerDyingSlot(MLinker* view);

protected:
    QString mName;
    int mParentId;
    MMetaData mMetaData;
    QVector<int> mParentObjectIds;
    TimeFormat mTimeFormat;
    int mId;
    bool mStatic;
    QString mDataPath;
    MDataSource* mDataSource;
    QList<MAttributes*> mAttributes;
    QSet<MLinker*> mObjectManagers;

    static int mNextId;
};

Q_DECLARE_METATYPE(MGeoData*)
