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

    // Pre-201044 projects: cleans every dataset, in id order.
    void CleanPre201044Data();

    // Requests by dataset id, checked against the objects and the dataset's value type and handed
    // to the dataset; a failed check gets the missing value, false, an empty answer or -1.
    MDatum GetVectorDataValue(int datasetId, int realization, unsigned objectIndex, qint64 time, bool interpolate) const;
    MDatum GetIdDataValue(int datasetId, int realization, unsigned objectIndex);
    bool AddDataValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp, const MDatum& value,
                      bool replace, bool update);
    bool AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                             const QVector<QPair<TimeStamp, QString>>& values, bool replace, bool update);
    bool AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                             const QVector<QPair<TimeStamp, int>>& values, bool replace, bool update);
    bool AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                             const QVector<QPair<TimeStamp, double>>& values, bool replace, bool update);
    // The value vector must hold one value per object.
    using MDataSource::AddTimeSliceValues;
    bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp, const QVector<QString>& values,
                            const QSet<int>& missingIds, bool replace, bool update);
    bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp, const QVector<int>& values,
                            const QSet<int>& missingIds, bool replace, bool update);
    bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp, const QVector<double>& values,
                            const QSet<int>& missingIds, bool replace, bool update);
    bool GetDataValues(int datasetId, int realization, qint64 time, QVector<double>& values, QSet<int>& missingIds) const;
    bool GetDataValues(int datasetId, int realization, qint64 time, QVector<int>& values, QSet<int>& missingIds) const;
    bool GetDataValues(int datasetId, int realization, qint64 time, QVector<QString>& values, QSet<int>& missingIds) const;
    bool GetDataWidths(int datasetId, int& width, int& decimals) const;
    bool HasMissingValues(int datasetId) const;
    bool GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const;
    QList<TimeStamp> GetTimeSliceIntervals(int datasetId, int realization) const;
    QList<TimeStamp> GetDataIntervals(int datasetId, int realization, unsigned objectIndex) const;
    bool GetTimeBounds(int datasetId, TimeStamp& bounds) const;
    bool IsNumeric(int datasetId) const;
    bool GetMean(int datasetId, int realization, qint64 time, double& mean) const;
    bool GetStddev(int datasetId, int realization, qint64 time, double& deviation) const;
    bool GetMax(int datasetId, int realization, qint64 time, MDatum& maximum) const;
    bool GetMin(int datasetId, int realization, qint64 time, MDatum& minimum) const;
    bool GetGlobalMax(int datasetId, int realization, MDatum& maximum) const;
    bool GetGlobalMin(int datasetId, int realization, MDatum& minimum) const;
    QList<double> GetIntervalBreaks(int datasetId, int realization, int breakCount,
                                    MDataset::ClassificationType method, bool showProgress) const;
    QMap<MDatum, int> GetDataFrequencies(int datasetId) const;
    int GetUniqueValueCount(int datasetId) const;
    // Null for an unknown id; "Invalid dataset type" for a dataset of another value type.
    const QMap<int, int>* GetIntegerFrequencies(int datasetId) const;
    const QMap<QString, int>* GetStringFrequencies(int datasetId) const;
    const QMap<double, int>* GetDecimalFrequencies(int datasetId) const;
    // Whether the values of realization 0 can serve as object ids (one distinct value per object).
    bool CanBeId(int datasetId);

private:
    // The dataset when the id is known and, for typed requests, its value type is T's.
    template <typename T>
    MVectorDataset* TypedDataset(int datasetId) const;
    bool IsObjectIndex(unsigned objectIndex) const { return objectIndex < mObjectCount; }
    bool GetStats(int datasetId, int realization, qint64 time, DataSetStats& stats) const;
    bool GetGlobalStats(int datasetId, int realization, DataSetStats& stats) const;

    quint32 mObjectCount;
};
