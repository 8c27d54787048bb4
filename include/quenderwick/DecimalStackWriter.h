#pragma once
// Writes the realizations of a new decimal time-slice dataset as one stream, a batch at a time.
// A batch's records take one run of the block store, reserved when the batch begins; each row is
// written to its place as soon as it is made, by the thread that made it, so that its values are
// still in that processor's cache. The value table is counted from the rows while they are in
// memory, on a thread of its own while the next batch is made, by the rule of the dataset's recount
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
    // Waits for the count in flight; what a batch begun and not ended stored is given back.
    ~DecimalStackWriter();
    DecimalStackWriter(const DecimalStackWriter&) = delete;
    DecimalStackWriter& operator=(const DecimalStackWriter&) = delete;

    // The next realizations in order, one value per object each (non-finite values are missing),
    // stored before it returns. Raises velt_error, storing nothing of the batch, when a row has
    // another size or the store cannot take the batch.
    void Append(const QVector<QVector<double>>& rows);

    // The same for rows made on several threads: BeginBatch for the next `rows` realizations,
    // StoreRow for each row as soon as it is made (from any thread, each row once), then EndBatch
    // with all of them, which the dataset's slices then read.
    void BeginBatch(int rows);
    // Raises velt_error when the row has another size.
    void StoreRow(int k, const QVector<double>& row);
    // Raises velt_error, giving back what the batch stored, when a row could not be stored.
    void EndBatch(const QVector<QVector<double>>& rows);

    // Waits for the last count; the dataset takes its value table. False when the progress display
    // was cancelled, as the recount would be.
    bool Finish();

private:
    class OpenBatch;

    void Count(const QVector<QVector<double>>& rows);

    MVectorDataset& mDataset;
    DataManager& mStore;
    const TimeStamp mStamp;
    const QSet<int> mMissing;
    const int mObjects;
    int mNextRealization = 0;
    // The record of a row whose values are all finite: its size and its frame.
    qint64 mRecordSize = -1;
    QByteArray mFrame;
    std::unique_ptr<OpenBatch> mBatch;

    // The table is counted on while every row so far had the present count it assumes.
    bool mCounting;
    bool mPresentAsAssumed = true;
    MersenneTwisterEngine mGenerator;
    QMap<double, int> mTable;
    std::unique_ptr<SampledFrequencyCount<double>> mCount;
    std::future<void> mCounted;
};
