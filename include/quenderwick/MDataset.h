#pragma once
// Base of every dataset of a project: id, data type, static flag, names and descriptions (as
// metadata tags), folder path in the project tree, realizations with their statistics, time bounds,
// and the common part of the dataset record. A data source creates, owns and destroys its datasets;
// a dataset's signals leave through its data source.

#include "quenderwick_export.h"

#include "DataId.h"
#include "DataSetStats.h"
#include "DataTypeCode.h"
#include "DatasetProps.h"
#include "MDatum.h"
#include "MMetaData.h"
#include "StatsRealization.h"
#include "TimeStamp.h"
#include "VariogramModel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <type_traits>

class MDataSource;
class MGeoData;
class VELT_ConstDataContainer;
class VELT_DataContainer;
class QDataStream;

// The type code of a vector dataset whose values are of type T: double, int or QString.
template <typename T>
constexpr DataType TypeCode()
{
    static_assert(std::is_same_v<T, double> || std::is_same_v<T, int> || std::is_same_v<T, QString>,
                  "vector datasets hold double, int or QString values");
    if constexpr (std::is_same_v<T, double>)
        return DataTypeCode::Decimal;
    else if constexpr (std::is_same_v<T, int>)
        return DataTypeCode::Integer;
    else
        return DataTypeCode::Text;
}

class QUENDERWICK_EXPORT MDataset : public QObject
{
    Q_OBJECT

public:
    // One folder level: a named folder, or a numbered one when the name is a null string.
    struct pathLevel
    {
        QString name;
        int number = 0;
    };

    enum ClassificationType { EqualIntervals = 0, Quantiles = 1, JenksIntervals = 2 };

    // The shell that a data source fills from a stream; the name arrives with the record.
    MDataset(MDataSource* source, const QString& name);
    // A new dataset; the description is for the subclasses.
    MDataset(MDataSource* source, int id, DataType dataType, const QString& name, const QString& description,
             int realizationCount);
    ~MDataset() override;

    int GetId() const { return mId; }
    void SetId(int id) { mId = id; }
    int GetDatasetType() const { return mDatasetType; }
    DataType GetDataType() const { return mDataType; }
    bool IsStatic() const { return mStatic; }
    int GetRealizationCount() const { return mRealizationCount; }

    virtual bool SaveToStream(QDataStream& stream);
    // Reads the common record of the version being read; false when the stream went bad.
    virtual bool RestoreFromStream(QDataStream& stream);
    virtual DatasetProps GetProperties(const MGeoData* geography) const;

    virtual bool CheckInRealization(int realization, int mode) const = 0;
    virtual bool CheckOutRealization(int realization, int mode) const = 0;
    // Stop at the first refusal; true for a dataset without realizations.
    virtual bool CheckOutAllRealizations(int mode) const;
    virtual bool CheckInAllRealizations(int mode) const;

    virtual bool IsNumeric() const = 0;
    virtual bool IsDecimal() const = 0;
    virtual bool IsInteger() const = 0;
    virtual bool IsValid() const;
    // True when the flag now has the value; subclasses refuse a change that would drop values.
    virtual bool SetStatic(bool isStatic);
    // The same, with the span that values held at one time take on when the dataset becomes
    // time-dependent; the base has no values and ignores it.
    virtual bool SetStatic(bool isStatic, const TimeStamp& timeDependentSpan);
    // Whether SetStatic would accept the flag now.
    virtual bool CanSetStatic(bool isStatic) const;
    // All times, the span that static values take on when the dataset becomes time-dependent.
    static TimeStamp WholeTime();

    virtual QString GetDisplayName() const;
    virtual void SetDisplayName(const QString& name);
    virtual QString GetShortDescription() const;
    virtual void SetShortDescription(const QString& text);
    virtual QString GetLongDescription() const;
    virtual void SetLongDescription(const QString& text);
    // Appends without a separator; a tag holding something other than a text stays as it is.
    virtual void AddToLongDescription(const QString& text);

    // False when the bounds hold no time.
    virtual bool GetTimeBounds(TimeStamp& bounds) const;
    // Grows the bounds to the span that covers them and the stamp.
    void ExtendTimeBounds(const TimeStamp& stamp) { mTimeBounds += stamp; }

    // Computing statistics is the subclasses' matter; a dataset without values has none.
    virtual bool CalcMinMaxMean(int realization) const;
    virtual bool CalcMinMaxMean(int realization, qint64 time) const;
    // The statistics stored for the time (computed first when absent); time 0 for a static dataset.
    virtual bool GetDataSetStats(int realization, qint64 time, DataSetStats& stats) const;
    virtual bool GetGlobalDataSetStats(int realization, DataSetStats& stats) const;
    // Jenks' natural breaks of ascending values (breakCount = classes + 1); empty when cancelled in
    // an open progress dialog.
    static QList<double> GetJenksBreaks(int breakCount, const QVector<double>& values);
    // Quantile class limits of ascending values (breakCount = classes + 1): the lowest value of each
    // class, then the highest value; none when the values cannot be classed.
    static QList<double> GetQuantileBreaks(int breakCount, const QList<double>& values);
    // Deviation, class breaks and the normal-score check need values; a dataset without values
    // answers false and no breaks.
    virtual bool GetStdDev(int realization, qint64 time, double& deviation) const;
    virtual QList<double> GetIntervalBreaks(int realization, int breakCount, ClassificationType method,
                                            bool showProgress) const;
    virtual bool IsNormalScoreDataset(qint64 time, int realization) const;

    // The values at the time (time 0 for the static form) loaded into out; false for a realization
    // the dataset lacks, and the static form also for a time-dependent dataset.
    bool GetData(int realization, qint64 time, VELT_ConstDataContainer& out) const;
    bool GetStaticData(int realization, VELT_ConstDataContainer& out) const;

    // Values and their times; a dataset without values answers with the missing value, nothing
    // and zero.
    virtual MDatum GetValue(int objectId, qint64 time, bool interpolate, int realization) const;
    virtual MDatum GetValue(int objectId, qint64 time, int realization) const;
    virtual int GetDataCount(int realization, qint64 time) const;
    virtual bool HasDataAtTime(int realization, qint64 time) const;
    virtual bool ObjectValueChanged(int realization, int objectId, qint64 time1, qint64 time2);
    virtual QList<TimeStamp> GetDataIntervals(int realization, int objectId) const;
    virtual QList<TimeStamp> GetCommonTimeStamps(int realization) const;
    virtual bool HasMissing(int realization) const;
    // Stores one value per object over the stamp; a dataset that holds no values takes none.
    virtual bool AddTimeSliceValues(int realization, const TimeStamp& stamp, VELT_DataContainer& values, bool replace,
                                    bool update);

    // Value frequencies; a dataset without values has none.
    virtual bool RecalculateFrequencies();
    virtual QMap<MDatum, int> GetDataFrequencies() const;
    virtual int GetDatumFrequency(const MDatum& value) const;
    virtual int UniqueValueCount(bool* capped) const;

    MMetaData GetMetaData() const { return mMetaData; }
    MMetaData& GetMetaData() { return mMetaData; }
    void SetMetaData(const MMetaData& metaData) { mMetaData = metaData; }
    void SetMetaData(const QString& tag, const QVariant& value) { mMetaData.setTag(tag, value); }
    QVariant GetMetaData(const QString& tag) const { return mMetaData[tag]; }

    QList<pathLevel> GetHierarchyPath() const { return mHierarchyPath; }
    void SetHierarchyPath(const QList<pathLevel>& path) { mHierarchyPath = path; }
    // The text form: "/" before every level, "/<n>" for a numbered level, "/" doubled inside names
    // and a leading "<" of a name doubled.
    void SetHierarchyPath(const QString& path);
    QString GetHierarchyPathAsString() const;

    int GetNextVariogramModelId() const { return mNextVariogramModelId; }
    bool GetVariogramModel(int modelId, VariogramModel& model) const;
    // Refused when the model belongs to another dataset. With assignNewId the caller's model takes
    // the next model id; a model stored under the same id is replaced.
    bool AddVariogramModel(VariogramModel& model, bool assignNewId);
    bool RemoveVariogramModel(int modelId);
    // Stores the model in place, or moves it to the dataset it now names, where it takes that
    // dataset's next model id (given back in model).
    bool ReplaceVariogramModel(MDataSource* source, VariogramModel& model);
    // Announces each removed id, ascending, once all are gone; model ids are never handed out again.
    void RemoveAllVariogramModels();
    // A copy named "<name> copy" under the next model id.
    bool DuplicateVariogramModel(int modelId);
    QList<QString> GetVariogramModelNames() const;
    QList<int> GetVariogramModelIds() const;

signals:
    void VariogramModelAddedSignal(const DataId& datasetId, qint32 modelId);
    void VariogramModelRemovedSignal(const DataId& datasetId, qint32 modelId);
    void VariogramModelChangedSignal(const DataId& datasetId, qint32 modelId);

protected:
    bool IsRealization(int realization) const { return realization >= 0 && realization < mRealizationCount; }
    // Drops what the cache holds for the realization (every realization for -1), once its values
    // have changed.
    void ForgetStatistics(int realization) const
    {
        for (int r = 0; r < mStatistics.size(); ++r) {
            if (realization < 0 || r == realization)
                mStatistics[r] = StatsRealization();
        }
    }
    // Replaces what the realization's cache holds for the time (a deviation it held goes with it).
    void StoreTimeStats(int realization, qint64 time, const DataSetStats& stats) const
    {
        if (mStatistics.size() <= realization)
            mStatistics.resize(realization + 1);
        QMap<TimeStamp, DataSetStats>& times = mStatistics[realization].timeStats;
        times.remove(TimeStamp(time));
        times.insert(TimeStamp(time), stats);
    }
    // The realization's values changed: its statistics over all times and at each time are
    // computed again when next asked for.
    void StatisticsChanged(int realization);

    int mId;
    int mDatasetType;
    DataType mDataType;
    bool mStatic;
    QMap<int, VariogramModel> mVariogramModels;
    int mNextVariogramModelId;
    MMetaData mMetaData;
    TimeStamp mTimeBounds;
    QList<pathLevel> mHierarchyPath;
    int mRealizationCount;
    // Filled by the const statistics requests.
    mutable QVector<StatsRealization> mStatistics;

private:
    void ConnectTo(MDataSource* source);
};
