/*
 * Stores a stack of decimal slices for one stamp, one row per realization, and counts value
 * frequencies along the way. Append takes a batch in one call; otherwise BeginBatch, StoreRow for
 * the rows and EndBatch must follow in that order. EndBatch passes the stored blocks to the
 * dataset and starts counting on another thread, one batch at a time. Finish adopts that count if
 * it covers the whole dataset and has the dataset recalculate otherwise.
 */
#include "DecimalStackWriter.h"

#include "DataManager.h"
#include "FrequencySampling.h"
#include "MVectorDataset.h"
#include "MersenneTwister.h"
#include "ProjectDataStore.h"
#include "ReservedBlockRun.h"
#include "ValueBlockRecord.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Whether no value is infinite or not a number: none has all its exponent bits set.
bool AllFinite(const QVector<double>& values)
{
    constexpr quint64 exponent = 0x7FF0000000000000ull;
    quint64 infinite = 0;
    for (const double value : values) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        // 1.0 has the exponent bits 0x3FF and passes; infinity and NaN have 0x7FF and are caught.
        infinite |= quint64((bits & exponent) == exponent);
    }
    return infinite == 0;
}

QByteArray SliceFrame(int objects, const QSet<int>& missing)
{
    QByteArray frame(8 + 4 * missing.size(), Qt::Uninitialized);
    ValueBlockRecord::WriteDecimalSliceFrame(frame.data(), objects, missing);
    return frame;
}

// Writes one slice record: the frame's count, the row's values as little-endian doubles, and the
// frame's missing set.
template <typename WriteFunction>
bool WriteRecord(const QByteArray& frame, const QVector<double>& row, WriteFunction write)
{
    const char* values = reinterpret_cast<const char*>(row.constData());
    std::vector<char> converted;
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        converted.resize(8 * size_t(row.size()));
        qToLittleEndian<quint64>(row.constData(), row.size(), converted.data());
        values = converted.data();
    }
    // The frame is split around the values: its first 4 bytes go before them, the rest after. With
    // 10 objects and 2 missing ids the frame has 16 bytes and the record 4 + 80 + 12 = 96.
    const std::vector<BlockRunPiece> pieces { { frame.constData(), 4 },
                                              { values, 8 * qint64(row.size()) },
                                              { frame.constData() + 4, frame.size() - 4 } };
    return write(pieces);
}

} // namespace

// What a batch has stored while it is open: the records of rows whose values are all finite at
// their places in the batch's run, any other row's record (of another size) on its own. Given back
// unless kept.
class DecimalStackWriter::OpenBatch
{
public:
    OpenBatch(DataManager& store, int rows, qint64 recordSize)
        : mStore(store), mOwnIds(size_t(rows), -1), mPresent(size_t(rows), 0), mInRun(size_t(rows), 0)
    {
        // All places in the run have the same size, which is why only rows with the common missing
        // set can use it. An empty batch or a negative record size gets no run.
        if (rows > 0 && recordSize >= 0)
            mRun = std::make_unique<ReservedBlockRun>(store, QVector<int>(rows, int(recordSize)));
    }
    ~OpenBatch()
    {
        // Deletes the blocks of rows stored on their own. After Keep these ids are all -1, so
        // nothing is deleted twice.
        for (const int id : mOwnIds)
            if (id >= 0)
                mStore.DeleteBlock(id);
    }
    OpenBatch(const OpenBatch&) = delete;
    OpenBatch& operator=(const OpenBatch&) = delete;

    int Rows() const { return int(mPresent.size()); }
    ReservedBlockRun* Run() const { return mRun.get(); }

    // Each row is set by one thread only.
    void SetInRun(int k, int present)
    {
        mInRun[size_t(k)] = 1;
        mPresent[size_t(k)] = present;
    }
    void SetOwn(int k, int id, int present)
    {
        mOwnIds[size_t(k)] = id;
        mPresent[size_t(k)] = present;
    }
    void Fail() { mFailed = true; }
    bool Failed() const { return mFailed; }

    // The records are the store's from here on: a block id per row (-1 for a row without a
    // record) and the row's present count.
    void Keep(QVector<int>& ids, QVector<int>& present)
    {
        if (mRun)
            mRun->Keep();
        ids.resize(Rows());
        present.resize(Rows());
        for (int k = 0; k < Rows(); ++k) {
            // A row's place in the run is its index in the batch, even when other rows are stored
            // on their own: with a first id of 40, row 2 has id 42.
            ids[k] = mInRun[size_t(k)] ? mRun->FirstId() + k : mOwnIds[size_t(k)];
            present[k] = mPresent[size_t(k)];
            mOwnIds[size_t(k)] = -1;
        }
    }

private:
    DataManager& mStore;
    std::unique_ptr<ReservedBlockRun> mRun;
    std::vector<int> mOwnIds;
    std::vector<int> mPresent;
    std::vector<char> mInRun;
    // Atomic because rows may be stored from several threads, and any of them may report a
    // failure.
    std::atomic<bool> mFailed { false };
};

DecimalStackWriter::DecimalStackWriter(MVectorDataset& dataset, const TimeStamp& stamp, const QSet<int>& missingIds)
    : mDataset(dataset), mStore(ProjectDataManager()), mStamp(stamp), mMissing(dataset.MissingIdsWithin(missingIds)),
      mObjects(dataset.GetObjectCount()), mCounting(true), mGenerator(MersenneTwisterState())
{
    // A slice without values is not stored.
    if (mMissing.size() < mObjects) {
        mRecordSize = ValueBlockRecord::DecimalSliceSize(mObjects, mMissing.size());
        VELT_ASSERT_MSG(mRecordSize >= 0 && mRecordSize <= INT_MAX, "Data block too large");
        mFrame = SliceFrame(mObjects, mMissing);
    }
    // The recount visits every realization's slices; counted here, the stack must be all of them.
    const int realizations = dataset.GetRealizationCount();
    for (int r = 0; r < realizations && mCounting; ++r) {
        const QMap<TimeStamp, TimeSliceData<double>*>* slices = dataset.GetTimeSliceDecimalData(r);
        mCounting = slices && slices->isEmpty();
    }
    // The number of values the whole stack should hold: 100 objects with 10 missing, over 20
    // realizations, make 1800. The counter is set up for this total, so rows with further missing
    // values make its result unusable.
    const qint64 present = mMissing.size() < mObjects ? qint64(mObjects - mMissing.size()) : 0;
    mCount = std::make_unique<SampledFrequencyCount<double>>(mTable, present * realizations);
}

DecimalStackWriter::~DecimalStackWriter()
{
    // The counting task uses this object's table, counter and generator, so they must outlive it.
    if (mCounted.valid())
        mCounted.wait();
}

void DecimalStackWriter::Append(const QVector<QVector<double>>& rows)
{
    // All rows are checked before the batch opens, so a wrong size is found before anything is
    // stored.
    for (const QVector<double>& row : rows)
        VELT_ASSERT_MSG(row.size() == mObjects, "Invalid object count");
    BeginBatch(rows.size());
    for (int k = 0; k < rows.size(); ++k)
        StoreRow(k, rows[k]);
    EndBatch(rows);
}

void DecimalStackWriter::BeginBatch(int rows)
{
    VELT_ASSERT_MSG(!mBatch && rows >= 0, "Batch already begun");
    mBatch = std::make_unique<OpenBatch>(mStore, rows, mRecordSize);
}

// Writes row k to its place in the run when all its values are finite, or as a block of its own
// with a larger missing set. It changes only the batch's entries for k, and a failed write is
// noted for EndBatch to report.
void DecimalStackWriter::StoreRow(int k, const QVector<double>& row)
{
    VELT_ASSERT_MSG(mBatch && k >= 0 && k < mBatch->Rows(), "No such row in the batch");
    VELT_ASSERT_MSG(row.size() == mObjects, "Invalid object count");
    // After one failure EndBatch refuses the batch, so further writes would be wasted. A negative
    // record size means that there are no values to store.
    if (mBatch->Failed() || mRecordSize < 0)
        return;
    if (AllFinite(row)) {
        ReservedBlockRun* run = mBatch->Run();
        const auto write = [run, k](const std::vector<BlockRunPiece>& pieces) { return run->Write(k, pieces); };
        if (WriteRecord(mFrame, row, write))
            mBatch->SetInRun(k, mObjects - mMissing.size());
        else
            mBatch->Fail();
        return;
    }
    // A non-finite value is missing, as AddTimeSliceValues takes it.
    QSet<int> missing = mMissing;
    for (int id = 0; id < row.size(); ++id)
        if (!std::isfinite(row[id]))
            missing.insert(id);
    // Nothing is left to store; the row keeps the id -1 and the present count 0.
    if (missing.size() >= mObjects)
        return;
    const qint64 size = ValueBlockRecord::DecimalSliceSize(row.size(), missing.size());
    VELT_ASSERT_MSG(size >= 0 && size <= INT_MAX, "Data block too large");
    int id = -1;
    WriteRecord(SliceFrame(mObjects, missing), row, [this, size, &id](const std::vector<BlockRunPiece>& pieces) {
        id = mStore.AddBlockRun(pieces, { int(size) });
        return id >= 0;
    });
    if (id >= 0)
        mBatch->SetOwn(k, id, mObjects - missing.size());
    else
        mBatch->Fail();
}

void DecimalStackWriter::EndBatch(const QVector<QVector<double>>& rows)
{
    VELT_ASSERT_MSG(mBatch && rows.size() == mBatch->Rows(), "No such batch");
    // Taking the batch out of the member first leaves the writer without an open batch however
    // this function ends. Records not yet kept are given back when the local goes.
    const std::unique_ptr<OpenBatch> batch = std::move(mBatch);
    VELT_ASSERT_MSG(!batch->Failed(), "Can't write value block");
    // Waits for the previous batch's count, since both would use the same counter and generator,
    // and the values must be counted in realization order. An exception from that task surfaces
    // here.
    if (mCounted.valid())
        mCounted.get();
    QVector<int> ids, presentCounts;
    batch->Keep(ids, presentCounts);
    const int first = mNextRealization;
    mNextRealization += rows.size();
    // The rows are captured by value, so the caller may change or drop its own while they are
    // counted.
    if (mCounting)
        mCounted = std::async(std::launch::async, [this, rows] { Count(rows); });
    for (int k = 0; k < ids.size(); ++k) {
        // One row with more missing values than the common set rules out the count made here for
        // the whole stack.
        mPresentAsAssumed = mPresentAsAssumed && presentCounts[k] == mObjects - mMissing.size();
        if (ids[k] < 0)
            continue;
        if (!mDataset.AdoptStoredSlice(first + k, mStamp, ids[k], presentCounts[k])) {
            // Earlier slices already belong to the dataset; the blocks from k on have no owner yet
            // and are deleted.
            for (int rest = k; rest < ids.size(); ++rest)
                if (ids[rest] >= 0)
                    mStore.DeleteBlock(ids[rest]);
            VELT_FAIL("Realization not empty");
        }
    }
}

bool DecimalStackWriter::Finish()
{
    // The last count must end before its table is read. A cancel returns false without updating
    // the frequencies.
    VELT_ASSERT_MSG(!mBatch, "Batch not ended");
    if (mCounted.valid())
        mCounted.get();
    if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled())
        return false;
    if (mCounting && mPresentAsAssumed && mNextRealization == mDataset.GetRealizationCount()) {
        mDataset.AdoptDecimalFrequencies(mTable);
        // The constructor took a copy of the generator state and counting drew from that copy.
        // Putting it back makes later draws continue after those made here; the recalculation
        // below starts from the untouched shared state.
        MersenneTwisterSetState(mGenerator);
        return true;
    }
    return mDataset.RecalculateFrequencies();
}

// Runs on the task's thread and passes rows on until the counter is full. The generator is
// advanced only when random numbers are asked for.
void DecimalStackWriter::Count(const QVector<QVector<double>>& rows)
{
    const auto fill = [this](quint32* outputs, int count) {
        if (count > 0)
            mGenerator.Fill(outputs, std::size_t(count));
    };
    for (const QVector<double>& row : rows) {
        if (mCount->Full())
            return;
        mCount->Count(row.constData(), row.size(), mMissing, fill);
    }
}
