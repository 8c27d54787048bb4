#pragma once
// Base of the owner of all datasets of one geography: hands out dataset ids, owns the datasets by
// id, forwards per-dataset requests, writes and reads them with the project, and is where views
// listen for datasets that appear, change, get a new name or go away.

#include "quenderwick_export.h"

#include "DataId.h"
#include "MDataset.h"
#include "TimeStamp.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class VELT_DataContainer;
class QDataStream;
class VariogramModel;

class QUENDERWICK_EXPORT MDataSource : public QObject
{
    Q_OBJECT

public:
    enum DataSourceType { RasterSource = 0, VectorSource = 1, NoSource = 2 };

    // firstDatasetId: the geography id shifted left by 16 bits for a new geography, 0 before reading.
    MDataSource(const QString& name, int firstDatasetId);
    // Deletes every dataset without a signal.
    ~MDataSource() override;

    MDataset* GetDataset(int datasetId);
    const MDataset* GetDataset(int datasetId) const;
    bool GetDataType(int datasetId, int& dataType) const;
    int GetNextDatasetId() const { return mNextDatasetId; }
    // Gives the numbers from id on back, when no dataset holds one of them: an import that removed
    // the datasets it made leaves the source as it found it. False when refused.
    bool RestoreNextDatasetId(int id);

    // Virtual operations, in a fixed order that the subclasses extend.
    virtual bool SaveToStream(QDataStream& stream);
    virtual bool RestoreFromStream(QDataStream& stream);

    // A realization below 0 checks all realizations out or in.
    virtual bool CheckOutDataset(int datasetId, int mode, int realization) const;
    virtual bool CheckInDataset(int datasetId, int mode, int realization) const;

    // Connects the six change signals to the listener's slots of the same names; an object that
    // lacks one is an internal error.
    virtual bool AddListener(QObject* listener);
    // Disconnects dying, added, changed and renamed; suspend and resume stay connected.
    virtual void RemoveListener(QObject* listener);

    virtual QList<DataId> GetDatasetIds() const;
    // Objects of the geography; a source of neither kind has none.
    virtual unsigned GetObjectCount() const;
    // Forwarded to the dataset; an id the data source does not hold gives 0 or false.
    virtual int GetDataCount(int datasetId, int realization, qint64 time);
    virtual bool HasDataAtTime(int datasetId, int realization, qint64 time) const;

    // True when no dataset is valid.
    virtual bool IsEmpty();
    // True for an id the data source does not hold.
    virtual bool IsValid(int datasetId);
    virtual bool IsDatasetIdValid(int datasetId) const;
    // Advances a walk over the display's objects or pixels; a source of neither kind has none.
    virtual void IncDisplayIndex(double& first, double& second, double& third) const;

    virtual void SuspendDataUsage();
    virtual void ResumeDataUsage();
    virtual void AnnounceNewDataset(const DataId& id, bool makeVisible = true);
    virtual void AnnounceNewDatasets(const QList<DataId>& ids, bool makeVisible = true);
    virtual void AnnounceChangedDataset(const DataId& id);
    virtual void AnnounceChangedDatasets(const QList<DataId>& ids);

    // Announce the end of the whole list first, then delete the datasets held.
    virtual bool RemoveDatasets(const QList<DataId>& ids);
    virtual bool RemoveDataset(const DataId& id);

    // Refused before any dataset is looked at when the container does not hold one value per object.
    virtual bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp, VELT_DataContainer& values,
                                    bool replace, bool update);

    virtual QString GetDisplayName(int datasetId) const;
    // Sets the name; announces it only when it differs from the old one.
    virtual bool SetDisplayName(int datasetId, const char* name);
    virtual QVariant GetMetaData(int datasetId, const QString& tag) const;
    virtual bool SetMetaData(int datasetId, const QString& tag, const QVariant& value);
    virtual QString GetShortDescription(int datasetId);
    virtual bool SetShortDescription(int datasetId, const QString& text);
    virtual QString GetLongDescription(int datasetId);
    virtual bool SetLongDescription(int datasetId, const QString& text);
    virtual bool AddToLongDescription(int datasetId, const QString& text);

    virtual QList<TimeStamp> GetCommonTimeStamps(int datasetId, int realization) const;
    // The stamp of the stored values that holds the time; which stamps count is the subclass's
    // matter, so a source of neither kind has none.
    virtual bool GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const;
    // Class breaks, frequencies and the number of distinct values of the dataset; no breaks, an
    // empty table and -1 for an id the data source does not hold.
    virtual QList<double> GetIntervalBreaks(int datasetId, int realization, int breakCount,
                                            MDataset::ClassificationType method, bool showProgress) const;
    virtual QMap<MDatum, int> GetDataFrequencies(int datasetId) const;
    virtual int GetUniqueValueCount(int datasetId) const;
    virtual bool ObjectValueChanged(int datasetId, int realization, unsigned objectId, qint64 time1, qint64 time2);

    // The dataset's folder path; false for an id the data source does not hold.
    virtual bool SetHierarchyPath(int datasetId, const QString& path);
    virtual bool SetHierarchyPath(int datasetId, const QList<MDataset::pathLevel>& path);
    virtual bool GetHierarchyPath(int datasetId, QList<MDataset::pathLevel>& path) const;
    virtual bool GetHierarchyPathAsString(int datasetId, QString& path) const;
    // The dataset's own bounds (false also when they hold no time), and the span covering the
    // bounds of every dataset that is not static (the empty stamp when there is none).
    virtual bool GetTimeBounds(int datasetId, TimeStamp& bounds) const;
    virtual TimeStamp GetTimeBounds() const;

    // One field of the dataset's statistics at the time, or over all times; false for an id the
    // data source does not hold. The global minimum is also false when it is the missing value.
    virtual bool GetMean(int datasetId, int realization, qint64 time, double& mean);
    virtual bool GetStddev(int datasetId, int realization, qint64 time, double& deviation);
    virtual bool GetMax(int datasetId, int realization, qint64 time, MDatum& maximum);
    virtual bool GetMin(int datasetId, int realization, qint64 time, MDatum& minimum);
    virtual bool GetGlobalMin(int datasetId, int realization, MDatum& minimum);
    virtual bool GetGlobalMax(int datasetId, int realization, MDatum& maximum);
    virtual bool IsNumeric(int datasetId) const;
    virtual DataSourceType GetType() const { return mType; }

    // Variogram models by dataset id; false for an id the data source does not hold.
    bool GetVariogramModel(const DataId& datasetId, int modelId, VariogramModel& model) const;
    // The model always takes the dataset's next model id.
    bool AddVariogramModel(const DataId& datasetId, VariogramModel& model);
    bool RemoveVariogramModel(const DataId& datasetId, int modelId);
    bool ReplaceVariogramModel(const DataId& datasetId, VariogramModel& model);
    bool RemoveAllVariogramModels(const DataId& datasetId);
    bool DuplicateVariogramModel(const DataId& datasetId, int modelId);
    bool GetVariogramModelNames(const DataId& datasetId, QList<QString>& names) const;
    bool GetVariogramModelIds(const DataId& datasetId, QList<int>& ids) const;
    void RemoveAllVariogramModels();
    // Models of any dataset of this source that were made from the dataset, as their own dataset
    // or as the second dataset they record.
    bool HasAssociatedVariogramModels(const DataId& datasetId) const;
    void RemoveAssociatedVariogramModels(const DataId& datasetId);

signals:
    void DatasetsDyingSignal(const QList<DataId>& ids);
    void DatasetsAddedSignal(const QList<DataId>& ids, bool makeVisible = true);
    void DatasetsChangedSignal(const QList<DataId>& ids);
    void DatasetNameChangedSignal(const DataId& id, const QString& name);
    void SuspendDataUsageSignal(MDataSource* source);
    void ResumeDataUsageSignal(MDataSource* source);
    void VariogramModelAddedSignal(const DataId& datasetId, qint32 modelId);
    void VariogramModelRemovedSignal(const DataId& datasetId, qint32 modelId);
    void VariogramModelChangedSignal(const DataId& datasetId, qint32 modelId);

protected:
    // The next dataset id, or -1 when the 65,536 dataset numbers of the geography are used up.
    int GetNewDatasetId();
    // Stores a dataset under its id, replacing (and deleting) one stored there.
    void StoreDataset(MDataset* dataset);

    int mNextDatasetId;
    DataSourceType mType;
    QMap<int, MDataset*> mDatasets;
    // Only set by records older than 130000, which carry the object count here.
    int mLegacyObjectCount;

private:
    bool RestoreCurrentLayout(QDataStream& stream);
    bool RestoreOldLayout(QDataStream& stream);

    // The geography part of the ids this source hands out.
    int mGeography;
};

Q_DECLARE_METATYPE(MDataSource*)
