#pragma once
// One dataset of a vector geography: integer, decimal or text values per object, realization and
// time, kept per time slice (all objects at one time) or per time series (one object over time).
// Every slice and series is one block of the block store, in memory only while checked out.

#include "quenderwick_export.h"

#include "MDataset.h"
#include "MVectorDataRealization.h"
#include "oldSlice.h"
#include "RealizationVectorDataFrequencies.h"
#include "VectorStorage.h"

#include <QMap>
#include <QSet>

class MRasterDataset;
class ValueBlock;
class VELT_DataContainer;
class VELT_MissingData;

class QUENDERWICK_EXPORT MVectorDataset : public MDataset
{
    Q_OBJECT

public:
    using StorageType = VectorStorage::StorageType;
    static constexpr StorageType TimeSeries = VectorStorage::TimeSeries;
    static constexpr StorageType TimeSlice = VectorStorage::TimeSlice;

    // The shell that a data source fills from a stream.
    MVectorDataset(MDataSource* source, const QString& name);
    // A new, empty dataset with one empty record per realization.
    MVectorDataset(MDataSource* source, StorageType storageType, int id, DataType dataType, const QString& name,
                   const QString& description, int objectCount, int realizationCount);
    // Deletes every container and its block.
    ~MVectorDataset() override;

    // The dataset record: base part, storage kind, object count, value counts and, per realization,
    // the block ids of its slices and series (the values stay in the block store).
    bool SaveToStream(QDataStream& stream) override;
    // Reads the layout of loadingVersionNumber. Layouts that kept the values inline give new
    // containers, each written to the block store at once. False for a damaged record.
    bool RestoreFromStream(QDataStream& stream) override;
    // Drops the series of objects at or past the object count, with their blocks (projects older
    // than 201044 could hold them).
    void CleanPre201044Data();

    // One value of one object: by slice or by series as the dataset stores its values.
    bool AddDataValue(int realization, int objectId, const TimeStamp& stamp, const MDatum& value, bool replace,
                      bool update);
    // One value of one object over a stamp in a time-slice dataset: set in the slice of exactly that
    // stamp, otherwise added as a slice in which only this object has a value. A static dataset
    // stores it at [0, 0]. Kinds, ids and stamps are checked as for series values.
    bool AddTimeSliceValue(int realization, int objectId, const TimeStamp& stamp, const MDatum& value, bool replace,
                           bool update);
    // A whole slice: one value per object and the ids without one. Overlapped slices are cut so
    // that the slices never overlap; replace chooses whether the new values win where both have
    // one. Non-finite decimals count as missing. Raises "Invalid object count" for a value vector
    // of another size.
    bool AddTimeSliceValues(int realization, const TimeStamp& stamp, const QVector<double>& values,
                            const QSet<int>& missingIds, bool replace, bool update);
    bool AddTimeSliceValues(int realization, const TimeStamp& stamp, const QVector<int>& values,
                            const QSet<int>& missingIds, bool replace, bool update);
    bool AddTimeSliceValues(int realization, const TimeStamp& stamp, const QVector<QString>& values,
                            const QSet<int>& missingIds, bool replace, bool update);
    // A whole slice from a plug-in's container: decimals of any width go to a decimal dataset,
    // signed integers to an integer dataset (a 64-bit value outside 32 bits is stored as missing
    // and reported in the library error text), texts to a text dataset. False for a container of
    // another size or element type.
    bool AddTimeSliceValues(int realization, const TimeStamp& stamp, VELT_DataContainer& container, bool replace,
                            bool update) override;
    // The missing ids a new slice keeps: those of objects of the dataset; the given set itself,
    // shared, when it names no other.
    QSet<int> MissingIdsWithin(const QSet<int>& missingIds) const;
    // The objects a container's missing record marks: every one when it marks all of them, none
    // for an empty record.
    QSet<int> MissingIdsOf(const VELT_MissingData& record) const;
    // Takes over a block that the store holds already, the record of a whole decimal slice with
    // its present count, as the realization's slice over the stamp: what AddTimeSliceValues does
    // for a slice over an empty realization, without writing it again. False, taking nothing,
    // unless this is a decimal time-slice dataset whose realization has a record without slices.
    bool AdoptStoredSlice(int realization, const TimeStamp& stamp, int blockId, int presentCount);
    // Takes a decimal value table counted elsewhere by the rule of RecalculateFrequencies.
    void AdoptDecimalFrequencies(const QMap<double, int>& table);
    // One value of one object over a stamp, merged into the object's series (replace: over what the
    // stamp covers; otherwise only where no value is). A static dataset stores it at [0, 0]. The
    // value must be of the dataset's kind (an integer is taken by a decimal dataset; an integer
    // outside the 32-bit range is refused). False for a missing value, a negative object id, a
    // stamp without time, another storage kind or a realization without a record.
    bool AddTimeSeriesValue(int realization, int objectId, const TimeStamp& stamp, const MDatum& value, bool replace,
                            bool update);
    // Several values of one object, each as above; non-finite decimals are left out. False when
    // any value was refused, and for a static dataset.
    bool AddTimeSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, double>>& values,
                             bool replace, bool update);
    bool AddTimeSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, int>>& values, bool replace,
                             bool update);
    bool AddTimeSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, QString>>& values,
                             bool replace, bool update);

    // Fills this new, empty dataset with the values of a dataset of another value type: decimals
    // truncated toward zero into integers, written with the given decimals into texts; texts read
    // as numbers, a text that is no number (or a number outside 32 bits for integers) becoming a
    // missing value. Equal types convert nothing. False when cancelled in an open progress dialog.
    bool ConvertDataset(const MVectorDataset* source, int decimals);
    // Fills this new, empty dataset with the values of source objects: target object i takes the
    // value of source object subset[i] (none for a negative entry). From a raster, subset[i] is a
    // pixel index and each image becomes one slice under its stamp; the raster's pixel count must
    // equal the object count. False for any other kind of dataset.
    bool ImportDataset(const MDataset* source, const QVector<int>& subset);
    // The values at the time are normal scores: mean within 1e-5 of 0, and the middle and the
    // tenth sorted value within 1e-5 of the standard normal quantiles of their ranks.
    bool IsNormalScoreDataset(qint64 time, int realization) const override;

    // Every object has a first known value and the value table has one entry per object; capped,
    // when given, tells whether the table stopped taking values.
    virtual bool AllUniqueValues(int realization, bool* capped);
    // Every object has a first known value and no two objects share it, read from the values
    // themselves: a table of distinct values past its limit may have stopped taking values.
    bool IdValuesAreDistinct(int realization);
    // Class breaks over the value counts of all realizations: breakCount values, both ends
    // included. Equal intervals span the values' true minimum and maximum.
    QList<double> GetIntervalBreaks(int realization, int breakCount, ClassificationType method,
                                    bool showProgress) const override;
    // Minimum, maximum and mean over every value of the realization, each value weighted by the
    // length of its time stamp (plainly when every stamp is an instant).
    bool CalcMinMaxMean(int realization) const override;
    // Minimum, maximum and plain mean of the values at the time, kept under [time, time].
    bool CalcMinMaxMean(int realization, qint64 time) const override;
    // The population standard deviation of the values at the time, kept with that time's statistics.
    bool GetStdDev(int realization, qint64 time, double& deviation) const override;
    // A field width and a number of decimals that write every value of realization 0 as text.
    void GetDataWidths(int& width, int& decimals) const;

    StorageType GetStorageType() const { return mStorageType; }
    int GetObjectCount() const { return mObjectCount; }
    DatasetProps GetProperties(const MGeoData* geography) const override;
    bool IsNumeric() const override { return mDataType != DataTypeCode::Text; }
    bool IsDecimal() const override { return mDataType == DataTypeCode::Decimal; }
    bool IsInteger() const override { return mDataType == DataTypeCode::Integer; }

    // Drops the objects from every realization and renumbers the rest without gaps; indexes
    // outside the objects are ignored.
    void RemoveObjects(const QSet<int>& ids);
    // Moves the values between the static slice (or pair) at [0, 0] and one over timeDependentSpan.
    // Refused (false, nothing changed) when becoming static would have to drop values: a
    // realization with several slices, or an object with several values in its series.
    bool SetStatic(bool isStatic) override;
    bool SetStatic(bool isStatic, const TimeStamp& timeDependentSpan) override;
    // Whether SetStatic(true) would keep every value.
    bool CanBecomeStatic() const;
    bool CanSetStatic(bool isStatic) const override;

    // Check-out and check-in; the mode is not read. Every successful check-out is paired with one
    // check-in of the same unit, and the counts nest.
    bool CheckOutRealization(int realization, int mode) const override;
    bool CheckInRealization(int realization, int mode) const override;
    virtual bool CheckOutTimeSlice(int realization, qint64 time, int mode) const;
    virtual bool CheckInTimeSlice(int realization, qint64 time, int mode) const;
    // Creates an empty series for an object that has none.
    virtual bool CheckOutTimeSeries(int realization, int objectId, int mode) const;
    virtual bool CheckInTimeSeries(int realization, int objectId, int mode) const;

    // The realization's record; null when there is none.
    const MVectorDataRealization* GetRealizationData(int realization) const;
    MVectorDataRealization* GetRealizationData(int realization);

    // The realization's slice or series map; null for the other storage kind or a realization
    // without a record. The containers stay the dataset's.
    const QMap<TimeStamp, TimeSliceData<int>*>* GetTimeSliceIntegerData(int realization) const;
    const QMap<TimeStamp, TimeSliceData<double>*>* GetTimeSliceDecimalData(int realization) const;
    const QMap<TimeStamp, TimeSliceData<QString>*>* GetTimeSliceStringData(int realization) const;
    const QMap<int, TimeSeriesData<int>*>* GetTimeSeriesIntegerData(int realization) const;
    const QMap<int, TimeSeriesData<double>*>* GetTimeSeriesDecimalData(int realization) const;
    const QMap<int, TimeSeriesData<QString>*>* GetTimeSeriesStringData(int realization) const;
    // The slice in force at the time (time 0 when static); the caller's type picks the map.
    bool GetTimeSliceData(int realization, qint64 time, const TimeSliceData<int>*& slice) const;
    bool GetTimeSliceData(int realization, qint64 time, const TimeSliceData<double>*& slice) const;
    bool GetTimeSliceData(int realization, qint64 time, const TimeSliceData<QString>*& slice) const;

    // The replacing operations take the containers over and delete the ones they replace.
    // Refused (false) for the other storage kind and for a static dataset.
    bool SetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<int>*>& slices, bool recalculate);
    bool SetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<double>*>& slices, bool recalculate);
    bool SetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<QString>*>& slices, bool recalculate);
    bool SetTimeSeriesData(int objectId, int realization, TimeSeriesData<int>* series, bool recalculate);
    bool SetTimeSeriesData(int objectId, int realization, TimeSeriesData<double>* series, bool recalculate);
    bool SetTimeSeriesData(int objectId, int realization, TimeSeriesData<QString>* series, bool recalculate);
    // The whole series map; the time bounds become the span of the new series.
    bool SetTimeSeriesData(int realization, const QMap<int, TimeSeriesData<int>*>& series, bool recalculate);
    bool SetTimeSeriesData(int realization, const QMap<int, TimeSeriesData<double>*>& series, bool recalculate);
    bool SetTimeSeriesData(int realization, const QMap<int, TimeSeriesData<QString>*>& series, bool recalculate);
    bool SetTimeSeriesData(int objectId, int realization, const QMap<TimeStamp, int>& values, bool recalculate);
    bool SetTimeSeriesData(int objectId, int realization, const QMap<TimeStamp, double>& values, bool recalculate);
    bool SetTimeSeriesData(int objectId, int realization, const QMap<TimeStamp, QString>& values, bool recalculate);

    // Deep copies in blocks of their own, owned by the caller; the caller's map is emptied first.
    bool CopyIntegerData(int realization, QMap<int, TimeSeriesData<int>*>& copy) const;
    bool CopyIntegerData(int realization, QMap<TimeStamp, TimeSliceData<int>*>& copy) const;
    bool CopyDecimalData(int realization, QMap<int, TimeSeriesData<double>*>& copy) const;
    bool CopyDecimalData(int realization, QMap<TimeStamp, TimeSliceData<double>*>& copy) const;
    bool CopyStringData(int realization, QMap<int, TimeSeriesData<QString>*>& copy) const;
    bool CopyStringData(int realization, QMap<TimeStamp, TimeSliceData<QString>*>& copy) const;

    // Every object's value at the time; false when nothing is usable. Interpolated integers are
    // truncated toward zero; the interpolating forms add to the missing ids given.
    bool GetValues(int realization, qint64 time, QVector<double>& values, QSet<int>& missingIds,
                   bool interpolate) const;
    bool GetValues(int realization, qint64 time, QVector<int>& values, QSet<int>& missingIds, bool interpolate) const;
    bool GetValues(int realization, qint64 time, QVector<QString>& values, QSet<int>& missingIds) const;
    bool GetValuesAsDecimal(int realization, qint64 time, QVector<double>& values, QSet<int>& missingIds) const;
    // Linear interpolation between the nearest values before and after the time; always a decimal.
    MDatum GetValue(int objectId, qint64 time, bool interpolate, int realization) const override;
    // The value in force at the time, or the missing value; object ids outside the dataset read as missing.
    MDatum GetValue(int objectId, qint64 time, int realization) const override;
    // The object's earliest value.
    virtual MDatum GetIdValue(int realization, unsigned objectId);
    virtual bool IsMissing(int realization, int objectId, qint64 time) const;
    // Marks the object as without value over the stamp, splitting slices and series elements
    // that reach beyond it; drops the dataset's variogram models and its whole-time statistics.
    virtual bool SetMissing(int realization, int objectId, const TimeStamp& stamp);

    // Time structure of a realization.
    QList<TimeStamp> GetDataIntervals(int realization, int objectId) const override;
    virtual QList<TimeStamp> GetTimeSliceIntervals(int realization) const;
    virtual QList<TimeStamp> GetTimeSeriesIntervals(int realization, int objectId) const;
    QList<TimeStamp> GetCommonTimeStamps(int realization) const override;
    // The stamp in force at the time, or the gap around it; false when no object has a value then.
    virtual bool GetCommonTimeStamp(int realization, qint64 time, TimeStamp& stamp) const;
    // Whether the stamps in force at the two times differ.
    bool ObjectValueChanged(int realization, int objectId, qint64 time1, qint64 time2) override;
    int GetDataCount(int realization, qint64 time) const override;
    virtual bool GetMissingTimeSliceValues(int realization, qint64 time, QSet<int>& missingIds);
    bool HasMissing(int realization) const override;
    bool IsValid() const override;
    // Follows a new object count of the geography: new objects are missing, cut objects go. The
    // data source undoes the resize of earlier datasets when one refuses.
    virtual bool Resize(int objectCount);

    // Value frequencies over all realizations and times; the table of the data type, else null.
    virtual const QMap<int, int>* GetIntegerFrequencies() const;
    virtual const QMap<double, int>* GetDoubleFrequencies() const;
    virtual const QMap<QString, int>* GetStringFrequencies() const;
    // Counts one value in or out. Adding is refused (false) once the table holds more than
    // FrequencyLimit values; removing an absent value changes nothing.
    virtual bool UpdateFrequencies(int value, bool add);
    virtual bool UpdateFrequencies(double value, bool add);
    virtual bool UpdateFrequencies(const QString& value, bool add);
    // Rebuilds the table; a dataset of more than FrequencyLimit values is counted from a random
    // sample of about that many (draws of the library's generator).
    bool RecalculateFrequencies() override;
    // Rebuilds the table when it counts nothing while the dataset holds slices or series: values
    // stored with the count update off, as a project may hold them. Run once the values are in the
    // block store; a table that counts anything is kept as it is. True when it counted.
    bool CountUncountedValues();
    QMap<MDatum, int> GetDataFrequencies() const override;
    int GetDatumFrequency(const MDatum& value) const override;
    // capped, when given, tells whether the table stopped taking new values.
    int UniqueValueCount(bool* capped) const override;
    static const int FrequencyLimit = 5000;

protected:
    bool RecalculateIntegerFrequencies();
    bool RecalculateDecimalFrequencies();
    bool RecalculateStringFrequencies();
    template <typename T>
    bool RecalculateTypedFrequencies(QMap<T, int>& table);

    // The span of the realization's values; [0, 0] when static.
    virtual TimeStamp CalculateTimeBounds(const MVectorDataRealization& realization) const;

    // Deletes every container of the map in use and empties it.
    void ClearRealization(MVectorDataRealization& realization);
    // The containers of the map in use, in key order.
    QList<const ValueBlock*> ContainersInUse(const MVectorDataRealization& realization) const;
    // The slice in force at the time (time 0 for a static dataset); null when none.
    const ValueBlock* SliceAt(const MVectorDataRealization& realization, qint64 time) const;
    // The same for a realization index; null for series storage or a realization without a record.
    const ValueBlock* FindSlice(int realization, qint64 time) const;

    int mObjectCount;
    StorageType mStorageType;
    RealizationVectorDataFrequencies mFrequencies;
    // Check-outs of series create series, so the records change under const requests.
    mutable QMap<int, MVectorDataRealization> mRealizationData;

    // Decodes the byte strings of the old text maps as UTF-8.
    static void ProcessPre180005StringData(const QMap<TimeStamp, oldSlice<QByteArray>>& slices,
                                           const QMap<int, QMap<TimeStamp, QByteArray>>& series,
                                           QMap<TimeStamp, oldSlice<QString>>& textSlices,
                                           QMap<int, QMap<TimeStamp, QString>>& textSeries);

    // Places a new slice over the stamp, cutting the overlapped slices; true when the map changed.
    template <typename T>
    bool AddSliceValues(const QVector<T>& values, const QSet<int>& missingIds,
                        QMap<TimeStamp, TimeSliceData<T>*>& slices, const TimeStamp& stamp, bool replace, bool update,
                        QMap<T, int>& counts);
    template <typename T>
    bool AddTypedSliceValues(int realization, const TimeStamp& stamp, const QVector<T>& values,
                             const QSet<int>& missingIds, bool replace, bool update);
    template <typename T>
    bool AddTypedSliceValue(MVectorDataRealization& record, int objectId, const TimeStamp& stamp, const T& value,
                            bool replace, bool update);
    // Adds one value to an object's series, making the series when there is none.
    template <typename T>
    bool AddSeriesValue(QMap<int, TimeSeriesData<T>*>& series, int realization, int objectId, const TimeStamp& stamp,
                        const T& value, bool replace, bool update, QMap<T, int>& counts);
    template <typename T>
    bool AddTypedSeriesValues(int realization, int objectId, const QVector<QPair<TimeStamp, T>>& values, bool replace,
                              bool update);

    // Visit the values of the realization: every value with the length of its stamp, or the
    // values of objects below the object count at one time (false when no slice holds the time).
    template <typename T, typename F>
    void VisitAllValues(const MVectorDataRealization& record, F visit) const;
    template <typename T, typename F>
    bool VisitValuesAt(const MVectorDataRealization& record, qint64 time, F visit) const;

private:
    bool ImportRaster(const MRasterDataset& raster, const QVector<int>& subset);
    template <typename T>
    bool TypedSetTimeSliceData(int realization, const QMap<TimeStamp, TimeSliceData<T>*>& slices, bool recalculate);
    template <typename T>
    bool TypedSetTimeSeriesData(int objectId, int realization, TimeSeriesData<T>* series, bool recalculate);
    template <typename T>
    bool TypedSetAllTimeSeriesData(int realization, const QMap<int, TimeSeriesData<T>*>& series, bool recalculate);
    template <typename T>
    bool TypedGetValues(int realization, qint64 time, QVector<T>& values, QSet<int>& missingIds,
                        bool interpolate) const;
    template <typename T>
    MDatum TypedInterpolatedValue(const MVectorDataRealization& record, int objectId, qint64 time) const;
    template <typename T>
    bool TypedSetMissing(MVectorDataRealization& record, int objectId, const TimeStamp& stamp);
    bool IsObject(int objectId) const { return objectId >= 0 && objectId < mObjectCount; }
    qint64 EffectiveTime(qint64 time) const { return mStatic ? 0 : time; }

    // Layouts before 180004 (values inline) and from 180004 on (block ids).
    bool RestoreInlineLayout(QDataStream& stream, int version);
    bool RestoreBlockLayout(QDataStream& stream, int version);
    void SetCreationDate();
    template <typename F>
    void WithValueType(F f) const;
    // Runs readObjects with every time slice of the realization checked out.
    template <typename F>
    bool WithSlicesCheckedOut(int realization, F readObjects);
};
