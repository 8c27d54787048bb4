#pragma once
// Writes the realizations of a new decimal time-slice dataset as one stream. Each batch handed
// over is stored in the block store as one run of block records, gathered by one write from the
// values where they lie, on a thread of its own while the caller makes the next batch; the value
// table is counted from the values while they are in memory, by the rule of the dataset's recount
// and on a copy of the library's uniform generator. The slices, the table and the generator after
// them are what AddTimeSliceValues for each realization in order and RecalculateFrequencies after
// would leave.

#include "quenderwick_export.h"

#include "MersenneTwisterEngine.h"
#include "TimeStamp.h"

#include <QMap>
#include <QSet>
#include <QVector>

#include <future>
#include <memory>
#include <vector>

class DataManager;
class MVectorDataset;
template <typename T>
class SampledFrequencyCount;

class QUENDERWICK_EXPORT DecimalStackWriter
{
public:
    // Realizations 0, 1, ... of the dataset, each one slice over the stamp with the missing objects
    // given; the dataset holds no slice yet in those it is to get.
    DecimalStackWriter(MVectorDataset& dataset, const TimeStamp& stamp, const QSet<int>& missingIds);
    // Waits for the work in flight; blocks stored for slices the dataset did not take are deleted.
    ~DecimalStackWriter();
    DecimalStackWriter(const DecimalStackWriter&) = delete;
    DecimalStackWriter& operator=(const DecimalStackWriter&) = delete;

    // The next realizations in order, one value per object each (non-finite values are missing).
    // Raises velt_error when an earlier batch could not be stored or a row has another size.
    void Append(const QVector<QVector<double>>& rows);
    // Waits for the last batch; the dataset takes its slices and its value table. Raises as Append
    // does; false when the progress display was cancelled, as the recount would be.
    bool Finish();

private:
    // What the store holds of one batch: a block id per row (-1 for a row without values) and the
    // row's present count.
    struct StoredBatch
    {
        QVector<int> blockIds;
        QVector<int> presentCounts;
    };

    // finite tells for each row whether all its values are finite.
    StoredBatch Store(const QVector<QVector<double>>& rows, const std::vector<bool>& finite);
    void Count(const QVector<QVector<double>>& rows);
    // Waits for the batch in flight and hands its slices to the dataset.
    void TakeStored();

    MVectorDataset& mDataset;
    DataManager& mStore;
    const TimeStamp mStamp;
    const QSet<int> mMissing;
    const int mObjects;
    int mNextRealization = 0;

    // The table is counted on while every row so far had the present count it assumes.
    bool mCounting;
    bool mPresentAsAssumed = true;
    MersenneTwisterEngine mGenerator;
    QMap<double, int> mTable;
    std::unique_ptr<SampledFrequencyCount<double>> mCount;

    std::future<StoredBatch> mStoring;
    std::future<void> mCounted;
    int mStoringFirst = 0;
};
