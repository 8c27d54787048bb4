#pragma once
// Base of every geography of a project: ids, name, time format, metadata, the data source with
// its datasets, the spatial weight sets, the selection layers and the views that manage the
// objects, the listener wiring and the common part of the project stream record. Vector and
// raster geographies derive from it.

#include "quenderwick_export.h"

#include "GeoProps.h"
#include "MDatum.h"
#include "MMetaData.h"
#include "RectInT.h"
#include "TimeAPI.h"
#include "TimeStamp.h"
#include "neighborDatum.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class AdjacencySet;
class MAttributes;
class MDataSource;
class MLinker;
class QDataStream;

class QUENDERWICK_EXPORT MGeoData : public QObject, public TimeAPI
{
    Q_OBJECT

public:
    MGeoData(const QString& name, TimeFormat format, const QString& dataPath);
    // Deletes the weight sets, the data source and the selection layers and detaches the managing
    // views from them.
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
    // Passes the flag on to every dataset, keeping their values: static values move to the
    // geography's time span, and becoming static is refused (false, nothing changed) while a
    // vector dataset holds values at several times. False also when another dataset refused.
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
    bool AddSpatialWeightSetListener(QObject* listener);
    void RemoveSpatialWeightSetListener(QObject* listener);
    bool AddVariogramModelListener(QObject* listener);
    void RemoveVariogramModelListener(QObject* listener);

    // Spatial weight sets by id, owned by the geography. Adding takes the set under its own id and
    // deletes a set it replaces; unknown ids give false, null or nothing.
    bool AddSpatialWeightSet(AdjacencySet* set);
    bool RemoveSpatialWeightSet(int id);
    void RemoveAllSpatialWeightSets();
    // Keeps every set but drops its computed or stored rows.
    void ClearSpatialWeightSets();
    bool RenameSpatialWeightSet(int id, const char* name);
    // The set's rule or name was edited: announced, and the project is modified. Rows computed
    // for a time are announced by the set alone.
    void SpatialWeightSetChanged(AdjacencySet* set);
    // Adds a copy with a new id, named after the source with " copy".
    bool DuplicateSpatialWeightSet(int id);
    AdjacencySet* GetSpatialWeightSet(int id);
    const AdjacencySet* GetSpatialWeightSet(int id) const;
    // In ascending id order.
    QList<int> GetSpatialWeightsIds() const;
    QList<QString> GetSpatialWeightsNames() const;
    // Times are truncated toward zero.
    bool HasSpatialWeightSetAtTime(int id, double time) const;
    QVector<neighborDatum> GetSpatialWeightsForObject(int id, double time, unsigned objectIndex);
    // The set a new geography starts with, not yet added, under the first name none of the
    // geography's sets has; null for lines.
    static AdjacencySet* CreateDefaultAdjacencySet(MGeoData* geography, bool includeEgo);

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
    // Weight sets of records that keyed them by name: each is named by its key and given an id.
    // They replace the geography's sets; false, with no set left, when the record is damaged.
    bool RestoreNamedWeightSets(QDataStream& stream);

    QString mName;
    int mParentId;
    MMetaData mMetaData;
    QVector<int> mParentObjectIds;
    TimeFormat mTimeFormat;
    int mId;
    bool mStatic;
    QString mDataPath;
    MDataSource* mDataSource;
    QMap<int, AdjacencySet*> mSpatialWeightSets;
    QList<MAttributes*> mAttributes;
    QSet<MLinker*> mObjectManagers;

    static int mNextId;

private:
    bool RestoreWeightSetsById(QDataStream& stream);
    // Replaces the sets, deleting the old ones without signals, and wires each to this geography.
    void AdoptWeightSets(const QMap<int, AdjacencySet*>& sets);
    // Records before 4.0.2: custom and cluster sets cannot be used any more and go, with a note.
    void DropIncompatibleWeightSets();
};

Q_DECLARE_METATYPE(MGeoData*)
