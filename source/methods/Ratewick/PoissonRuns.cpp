#include "PoissonRuns.h"

#include "PluginAPI.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>

namespace
{
// Batches stay within a few megabytes of counts and give about a hundred progress reports.
constexpr qint64 BatchCells = 1 << 22;
} // namespace

PoissonRuns::PoissonRuns(const CaseSlice& slice, int runs)
    : mSlice(slice), mRuns(std::max(0, runs)), mCount(slice.Count())
{
    const qint64 byMemory = std::max<qint64>(1, BatchCells / std::max(1, mCount));
    mBatchSize = int(std::max<qint64>(1, std::min<qint64>(byMemory, (mRuns + 99) / 100)));
    mMeans.fill(0.0, mCount);
    for (int i : slice.valid)
        mMeans[i] = slice.totalPopulation > 0.0 ? slice.Population(i) / slice.totalPopulation * slice.totalCases : 0.0;
    const int blocks = std::max(1, std::min(mCount, QThreadPool::globalInstance()->maxThreadCount() * 8));
    for (int b = 0; b < blocks; ++b)
        mBlocks.append(int(qint64(mCount) * b / blocks));
}

void PoissonRuns::Draw(QVector<int>& counts) const
{
    counts.fill(0, mCount);
    for (;;) {
        qint64 total = 0;
        for (int i : mSlice.valid) {
            const int count = std::max(0, VELT_GetPoissonDeviate(mMeans[i]));
            counts[i] = count;
            total += count;
        }
        if (mMinimumTotal <= 0.0 || double(total) >= mMinimumTotal)
            return;
    }
}

void PoissonRuns::DrawBatch(int firstRun, Batch& batch) const
{
    const int size = std::min(mBatchSize, mRuns - firstRun);
    batch.resize(size);
    for (QVector<int>& counts : batch)
        Draw(counts);
}

bool PoissonRuns::Run(const BlockWork& work, const AfterBatch& afterBatch)
{
    QVector<int> blocks(mBlocks.size());
    std::iota(blocks.begin(), blocks.end(), 0);
    Batch current, next;
    DrawBatch(0, current);
    int first = 0;
    while (first < mRuns) {
        const Batch& batch = current;
        QFuture<void> running = QtConcurrent::map(blocks, [&batch, &work](int block) { work(batch, block); });
        const int after = first + batch.size();
        if (after < mRuns)
            DrawBatch(after, next);
        running.waitForFinished();
        if (!afterBatch(after, first, batch))
            return false;
        first = after;
        current.swap(next);
    }
    return true;
}
