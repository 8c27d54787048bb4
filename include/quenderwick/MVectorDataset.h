#pragma once
// One dataset of a vector geography: integer, decimal or text values per object, realization and
// time, kept per time slice (all objects at one time) or per time series (one object over time).
// Every slice and series is one block of the block store, in memory only while checked out.

#include "MDataset.h"
#include "MVectorDataRealization.h"
#include "RealizationVectorDataFrequencies.h"

#include <QMap>
#include <QSet>

class ValueBlock;

class MVectorDataset : public MDataset
{
    Q_OBJECT

public:
    enum StorageType { TimeSeries = 0, TimeSlice = 1 };

    // The shell that a data source fills from a stream.
    MVectorDataset(MDataSource* source, const QString& name);
    // A new, empty dataset with one empty record per realization.
    MVectorDataset(MDataSource* source, StorageType storageType, int id, DataType dataType, const QString& name,
                   const QString& description, int objectCount, int realizationCount);
    // Deletes every container and its block.
    ~MVectorDataset() override;

    StorageType GetStorageType() const { return mStorageType; }
    int GetObjectCount() const { return mObjectCount; }
    DatasetProps GetProperties(const MGeoData* geography) const override;
    bool IsNumeric() const override { return mDataType != 4; }
    bool IsDecimal() const override { return mDataType == 1; }
    bool IsInteger() const override { return mDataType == 2; }

    // Drops the objects from every realization and renumbers the rest without gaps; indexes
    // outside the objects are ignored.
    void RemoveObjects(const QSet<int>& ids);
    // Moves the values between the static slice (or pair) at [0, 0] and one over timeDependentSpan.
    // Refused (false, nothing changed) when becoming static would have to drop values: a
    // realization with several slices, or an object with several values in its series.
    bool SetStatic(bool isStatic) override;
    virtual bool SetStatic(bool isStatic, const TimeStamp& timeDependentSpan);
    // All times, the span that static values take on when the dataset becomes time-dependent.
    static TimeStamp WholeTime();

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

private:
    void SetCreationDate();
    template <typename F>
    void WithValueType(F f) const;
};
