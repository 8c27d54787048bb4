#pragma once
// The data source of one vector geography: its vector datasets by id and the number of objects
// that every dataset holds values for. Requests with an unknown id or an object index outside
// the objects get a neutral answer.

#include "quenderwick_export.h"

#include "MDataSource.h"
#include "MVectorDataset.h"
#include "TimeAPI.h"

#include <QSet>

class QUENDERWICK_EXPORT MVectorDataSource : public MDataSource
{
    Q_OBJECT

public:
    explicit MVectorDataSource(const QString& name);
    MVectorDataSource(const QString& name, unsigned objectCount, int firstDatasetId);

    // The common record, a map that records 101000 to 102999 carried (read past), the object count.
    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream) override;

    unsigned GetObjectCount() const override { return mObjectCount; }
    // One object further.
    void IncDisplayIndex(double& first, double&, double&) const override { first += 1.0; }
    // The stamp of the slice, or of the object's values, that holds the time.
    bool GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const override;

    // Resizes every dataset; when one refuses, the ones before it go back to the old count.
    virtual bool Resize(unsigned objectCount);
    // A new empty dataset under the next id, with its folder path as text or as levels; -1 when no
    // id is left. The caller announces it.
    virtual int NewVectorDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                                 int realizationCount, const QString& path = QString());
    virtual int NewVectorDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                                 int realizationCount, const QList<MDataset::pathLevel>& path);

    // Copies every dataset of another data source (vector or raster) through the object map (for
    // each object of this source, the source object or pixel whose values it takes; negative: none),
    // keeping the folders, and announces the copies together. A cancel in the shared progress
    // dialog stops the copying; the copies made so far stay.
    virtual void ImportFromDataSource(MDataSource* source, const QVector<int>& objectMap);
    // Copies one dataset under its display name; the id of the copy. An id the source does not
    // hold is an internal error.
    virtual int ImportDatasetFromDataSource(MDataSource* source, int datasetId, const QVector<int>& objectMap,
                                            bool announce);

    // Write the datasets, in list order, as one row per object and stamp of their values within
    // [start, end]: a dBASE table (UTF-8, with a ".cpg"), GEO-EAS text or CSV text. True when the
    // whole file was written; false when it cannot be created or written or the user cancelled, and
    // then no partial file is left. Every id must name a dataset of this source.
    virtual bool ExportDatasetsAsDBF(const QString& fileName, const QList<DataId>& datasets, TimeFormat timeFormat,
                                     qint64 start, qint64 end, const QString& missingText, int realization);
    virtual bool ExportDatasetsAsGeoeas(const QString& fileName, const QString& title, const QList<DataId>& datasets,
                                        TimeFormat timeFormat, qint64 start, qint64 end, const QString& missingText,
                                        int realization);
    virtual bool ExportDatasetsAsCSV(const QString& fileName, const QList<DataId>& datasets, TimeFormat timeFormat,
                                     qint64 start, qint64 end, const QString& missingText, int realization);

    // A new dataset beside the given one (its folder, storage and realizations) holding its values
    // as another value type: decimal, integer or text (with the given decimals for decimal values);
    // announced, with a line of history. -1, with nothing made, when the type is the dataset's own
    // or the conversion was cancelled. "Invalid dataset id" for an id this source does not hold.
    virtual int ConvertDataset(int datasetId, const QString& name, DataType newType, int decimals);

    // Requests by dataset id, checked against the objects and the dataset's value type and handed
    // to the dataset; a failed check gets the missing value, false, an empty answer, 0 or -1.
    virtual bool GetDataWidths(int datasetId, int& width, int& decimals) const;
    // Distinct values in the dataset's table; 0 for an unknown id.
    virtual unsigned GetUniqueCount(int datasetId) const;
    virtual QList<TimeStamp> GetTimeSliceIntervals(int datasetId, int realization) const;
    virtual QList<TimeStamp> GetDataIntervals(int datasetId, int realization, unsigned objectIndex) const;
    virtual MDatum GetVectorDataValue(int datasetId, int realization, unsigned objectIndex, qint64 time,
                                      bool interpolate) const;
    virtual bool AddDataValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp,
                              const MDatum& value, bool replace, bool update);
    virtual bool AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                                     const QVector<QPair<TimeStamp, QString>>& values, bool replace, bool update);
    virtual bool AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                                     const QVector<QPair<TimeStamp, int>>& values, bool replace, bool update);
    virtual bool AddTimeSeriesValues(int datasetId, int realization, unsigned objectIndex,
                                     const QVector<QPair<TimeStamp, double>>& values, bool replace, bool update);
    // The value vector must hold one value per object.
    using MDataSource::AddTimeSliceValues;
    virtual bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp,
                                    const QVector<QString>& values, const QSet<int>& missingIds, bool replace,
                                    bool update);
    virtual bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp, const QVector<int>& values,
                                    const QSet<int>& missingIds, bool replace, bool update);
    virtual bool AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp,
                                    const QVector<double>& values, const QSet<int>& missingIds, bool replace,
                                    bool update);
    // Null for an unknown id; "Invalid dataset type" for a dataset of another value type.
    virtual const QMap<int, int>* GetIntegerFrequencies(int datasetId) const;
    virtual const QMap<QString, int>* GetStringFrequencies(int datasetId) const;
    virtual const QMap<double, int>* GetDecimalFrequencies(int datasetId) const;
    // Whether the values of realization 0 can serve as object ids: one distinct value per object,
    // or a table of distinct values that has run into its limit.
    virtual bool CanBeId(int datasetId);
    virtual MDatum GetIdDataValue(int datasetId, int realization, unsigned objectIndex);
    virtual bool HasMissingValues(int datasetId) const;
    // True also for an unknown id or an index outside the objects.
    virtual bool IsMissing(int datasetId, int realization, unsigned objectIndex, qint64 time) const;
    virtual bool GetMissingValues(int datasetId, int realization, qint64 time, QSet<int>& objectIndexes);
    virtual bool SetMissingValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp);

    MVectorDataset* GetVectorDataset(int datasetId);
    const MVectorDataset* GetVectorDataset(int datasetId) const;
    // Drops the objects from every dataset; indexes outside the objects are ignored.
    void RemoveObjects(const QSet<int>& objectIndexes);
    // Pre-201044 projects: cleans every dataset, in id order.
    void CleanPre201044Data();
    // A loaded project: counts the values of every dataset whose table counts none (see
    // MVectorDataset::CountUncountedValues), in id order; the datasets it counted.
    QList<DataId> CountUncountedValues();
    bool GetDataValues(int datasetId, int realization, qint64 time, QVector<double>& values,
                       QSet<int>& missingIds) const;
    bool GetDataValues(int datasetId, int realization, qint64 time, QVector<int>& values, QSet<int>& missingIds) const;
    bool GetDataValues(int datasetId, int realization, qint64 time, QVector<QString>& values,
                       QSet<int>& missingIds) const;

private:
    // The dataset when the id is known and, for typed requests, its value type is T's.
    template <typename T>
    MVectorDataset* TypedDataset(int datasetId) const;
    bool IsObjectIndex(unsigned objectIndex) const { return objectIndex < mObjectCount; }
    // Takes the next id and stores the dataset made under it; -1 when no id is left.
    int StoreNewDataset(const QString& name, DataType dataType, MVectorDataset::StorageType storageType,
                        int realizationCount, MVectorDataset*& dataset);

    quint32 mObjectCount;
};
