#include "DecimalStackWriter.h"

#include "DataManager.h"
#include "FrequencySampling.h"
#include "MVectorDataset.h"
#include "MersenneTwister.h"
#include "ProjectDataStore.h"
#include "ValueBlockRecord.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Whether no value is infinite or not a number: none has all its exponent bits set.
bool AllFinite(const QVector<double>& values)
{
    constexpr quint64 exponent = 0x7FF0000000000000ull;
    quint64 infinite = 0;
    for (const double value : values) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        infinite |= quint64((bits & exponent) == exponent);
    }
    return infinite == 0;
}

} // namespace

DecimalStackWriter::DecimalStackWriter(MVectorDataset& dataset, const TimeStamp& stamp, const QSet<int>& missingIds)
    : mDataset(dataset),
      mStore(ProjectDataManager()),
      mStamp(stamp),
      mMissing(dataset.MissingIdsWithin(missingIds)),
      mObjects(dataset.GetObjectCount()),
      mCounting(true),
      mGenerator(MersenneTwisterState())
{
    // The recount visits every realization's slices; counted here, the stack must be all of them.
    const int realizations = dataset.GetRealizationCount();
    for (int r = 0; r < realizations && mCounting; ++r) {
        const QMap<TimeStamp, TimeSliceData<double>*>* slices = dataset.GetTimeSliceDecimalData(r);
        mCounting = slices && slices->isEmpty();
    }
    const qint64 present = mMissing.size() < mObjects ? qint64(mObjects - mMissing.size()) : 0;
    mCount = std::make_unique<SampledFrequencyCount<double>>(mTable, present * realizations);
}

DecimalStackWriter::~DecimalStackWriter()
{
    if (mCounted.valid())
        mCounted.wait();
    if (!mStoring.valid())
        return;
    try {
        for (int id : mStoring.get().blockIds)
            if (id >= 0)
                mStore.DeleteBlock(id);
    } catch (const std::exception&) {
        // A batch that failed left nothing in the store.
    }
}

void DecimalStackWriter::Append(const QVector<QVector<double>>& rows)
{
    // Rows are checked here, while the batch before is still being written, so that the writes
    // follow each other closely.
    std::vector<bool> finite;
    for (const QVector<double>& row : rows) {
        VELT_ASSERT_MSG(row.size() == mObjects, "Invalid object count");
        finite.push_back(AllFinite(row));
    }
    TakeStored();
    if (mCounted.valid())
        mCounted.get();
    mStoringFirst = mNextRealization;
    mNextRealization += rows.size();
    mStoring = std::async(std::launch::async, [this, rows, finite] { return Store(rows, finite); });
    if (mCounting)
        mCounted = std::async(std::launch::async, [this, rows] { Count(rows); });
}

bool DecimalStackWriter::Finish()
{
    TakeStored();
    if (mCounted.valid())
        mCounted.get();
    if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled())
        return false;
    if (mCounting && mPresentAsAssumed && mNextRealization == mDataset.GetRealizationCount()) {
        mDataset.AdoptDecimalFrequencies(mTable);
        MersenneTwisterSetState(mGenerator);
        return true;
    }
    return mDataset.RecalculateFrequencies();
}

void DecimalStackWriter::TakeStored()
{
    if (!mStoring.valid())
        return;
    const StoredBatch batch = mStoring.get();
    for (int k = 0; k < batch.blockIds.size(); ++k) {
        const int present = batch.presentCounts[k];
        mPresentAsAssumed = mPresentAsAssumed && present == mObjects - mMissing.size();
        const int id = batch.blockIds[k];
        if (id < 0)
            continue;
        if (!mDataset.AdoptStoredSlice(mStoringFirst + k, mStamp, id, present)) {
            for (int rest = k; rest < batch.blockIds.size(); ++rest)
                if (batch.blockIds[rest] >= 0)
                    mStore.DeleteBlock(batch.blockIds[rest]);
            VELT_FAIL("Realization not empty");
        }
    }
}

DecimalStackWriter::StoredBatch DecimalStackWriter::Store(const QVector<QVector<double>>& rows,
                                                         const std::vector<bool>& finite)
{
    StoredBatch batch;
    batch.blockIds.fill(-1, rows.size());
    batch.presentCounts.fill(0, rows.size());
    // Each record is gathered from its frame, made here, and the row's values as they lie in memory.
    std::vector<char> frames;
    std::vector<qint64> frameAt(size_t(rows.size()), -1);
    std::vector<qint64> frameBytes(size_t(rows.size()), 0);
    std::vector<std::vector<char>> converted;
    QVector<int> sizes;
    for (int k = 0; k < rows.size(); ++k) {
        const QVector<double>& row = rows[k];
        QSet<int> missing = mMissing;
        if (!finite[size_t(k)]) {
            // A non-finite value is missing, as AddTimeSliceValues takes it.
            for (int id = 0; id < row.size(); ++id)
                if (!std::isfinite(row[id]))
                    missing.insert(id);
        }
        // A slice without values is not stored.
        if (missing.size() >= mObjects)
            continue;
        const qint64 size = ValueBlockRecord::DecimalSliceSize(row.size(), missing.size());
        VELT_ASSERT_MSG(size >= 0, "Data block too large");
        frameAt[size_t(k)] = qint64(frames.size());
        frameBytes[size_t(k)] = 8 + 4 * qint64(missing.size());
        frames.resize(frames.size() + size_t(frameBytes[size_t(k)]));
        ValueBlockRecord::WriteDecimalSliceFrame(frames.data() + frameAt[size_t(k)], row.size(), missing);
        batch.presentCounts[k] = mObjects - missing.size();
        sizes.append(int(size));
    }
    if (sizes.isEmpty())
        return batch;
    std::vector<BlockRunPiece> pieces;
    for (int k = 0; k < rows.size(); ++k) {
        if (frameAt[size_t(k)] < 0)
            continue;
        const QVector<double>& row = rows[k];
        const char* frame = frames.data() + frameAt[size_t(k)];
        const char* values = reinterpret_cast<const char*>(row.constData());
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
            converted.emplace_back(8 * size_t(row.size()));
            qToLittleEndian<quint64>(row.constData(), row.size(), converted.back().data());
            values = converted.back().data();
        }
        pieces.push_back({ frame, 4 });
        pieces.push_back({ values, 8 * qint64(row.size()) });
        pieces.push_back({ frame + 4, frameBytes[size_t(k)] - 4 });
    }
    const int first = mStore.AddBlockRun(pieces, sizes);
    VELT_ASSERT_MSG(first >= 0, "Can't write value block");
    for (int k = 0, next = first; k < rows.size(); ++k)
        if (frameAt[size_t(k)] >= 0)
            batch.blockIds[k] = next++;
    return batch;
}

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
