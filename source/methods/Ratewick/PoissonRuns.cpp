#include "PoissonRuns.h"

#include "OrderGate.h"
#include "PluginAPI.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>

namespace {
// Batches stay within a few megabytes of counts; they hold at least MinimumBatch runs, so that work
// across runs reads whole rows, or a hundredth of the runs, for the progress reports.
constexpr qint64 BatchCells = 1 << 22;
constexpr qint64 MinimumBatch = 32;
// The inversion tables of all objects together.
constexpr qint64 TableBytes = qint64(1) << 25;

} // namespace

PoissonBatch::PoissonBatch(int runs, int objects, bool byRun)
    : mRuns(runs), mStride((runs + Lanes - 1) / Lanes * Lanes), mByObject(qint64(mStride) * objects, 0)
{
    // Each run gets counts of its own: shared copies would be detached by the workers at once.
    mByRun.reserve(byRun ? runs : 0);
    for (int b = 0; byRun && b < runs; ++b) {
        mByRun.append(QVector<int>(objects, 0));
        mRunRows.push_back(mByRun.last().data());
    }
    mObjectData = mByObject.data();
}

PoissonRuns::PoissonRuns(const CaseSlice& slice, int runs)
    : mSlice(slice), mRuns(std::max(0, runs)), mCount(slice.Count())
{
    const qint64 byMemory = std::max<qint64>(1, BatchCells / std::max(1, mCount));
    // Batches of a few milliseconds' work, a whole number of lanes wide.
    const qint64 wanted = std::max<qint64>(MinimumBatch, (mRuns + 99) / 100);
    const qint64 lanes = PoissonBatch::Lanes;
    mBatchSize = int(std::max<qint64>(1, std::min<qint64>(byMemory, (wanted + lanes - 1) / lanes * lanes)));
    mMeans.fill(0.0, mCount);
    mInversions.resize(size_t(mCount));
    // The inversion tables stay within a few tens of megabytes.
    const int tableReach = int(std::min<qint64>(16, TableBytes / (32 * std::max<qint64>(1, slice.valid.size()))));
    mSlots.fill(-1, mCount);
    for (int i : slice.valid)
        mMeans[i] = slice.totalPopulation > 0.0 ? slice.Population(i) / slice.totalPopulation * slice.totalCases : 0.0;
    // Each table takes a distribution function worked out from its mean alone: on the pool.
    const double* means = mMeans.constData();
    PoissonInversion* inversions = mInversions.data();
    {
        OrderGate gate;
        QtConcurrent::blockingMap(slice.valid.constBegin(), slice.valid.constEnd(), [&](int i) {
            gate.Enter();
            inversions[i] = PoissonInversion(means[i], tableReach);
            gate.Leave();
        });
        gate.Close();
    }
    for (int i : slice.valid) {
        if (mMeans[i] > 0.0) {
            mDrawn.append(i);
            (mInversions[i].Inverts() ? mInverted : mLibraryDrawn).append(i);
        }
    }
    for (int j = 0; j < mInverted.size(); ++j)
        mSlots[mInverted[j]] = j;
    for (int j = 0; j < mLibraryDrawn.size(); ++j)
        mSlots[mLibraryDrawn[j]] = mInverted.size() + j;
    const int blocks = std::max(1, std::min(mCount, QThreadPool::globalInstance()->maxThreadCount() * 8));
    for (int b = 0; b < blocks; ++b)
        mBlocks.append(int(qint64(mCount) * b / blocks));
}

void PoissonRuns::DrawBatch(int size, Draws& draws) const
{
    // Run after run: the uniform numbers of the inverted objects in one go, then the library's own
    // counts for the means it draws.
    const int inverted = mInverted.size();
    const int width = mDrawn.size();
    draws.resize(qint64(size) * width);
    for (int b = 0; b < size; ++b) {
        double* run = draws.data() + qint64(b) * width;
        VELT_GetUniformDeviates(run, inverted);
        for (int j = 0; j < mLibraryDrawn.size(); ++j)
            run[inverted + j] = double(std::max(0, VELT_GetPoissonDeviate(mMeans[mLibraryDrawn[j]])));
    }
}

int PoissonRuns::CountOf(const Draws& draws, int run, int object) const
{
    const int slot = mSlots[object];
    if (slot < 0)
        return 0;
    const double drawn = draws[qint64(run) * mDrawn.size() + slot];
    return slot < mInverted.size() ? mInversions[size_t(object)].Count(drawn) : int(drawn);
}

int PoissonRuns::CountBlock(const Draws& draws, int block, Batch& batch) const
{
    const int size = batch.size();
    const qint64 width = mDrawn.size();
    int largest = 0;
    for (int i = BlockStart(block); i < BlockEnd(block); ++i) {
        int* byObject = batch.ObjectRow(i);
        const int slot = mSlots[i];
        const double* drawn = draws.constData() + std::max(0, slot);
        if (slot < 0) {
            std::fill(byObject, byObject + size, 0);
        } else if (slot < mInverted.size()) {
            mInversions[size_t(i)].CountAll(drawn, width, size, byObject);
        } else {
            for (int b = 0; b < size; ++b)
                byObject[b] = int(drawn[b * width]);
        }
        for (int b = 0; b < size; ++b)
            largest = std::max(largest, byObject[b]);
        if (batch.HasRunRows())
            for (int b = 0; b < size; ++b)
                batch.RunRow(b)[i] = byObject[b];
    }
    return largest;
}

qint64 PoissonRuns::Total(const Batch& batch, int run) const
{
    qint64 total = 0;
    for (int i : mDrawn)
        total += batch.ByObject(i)[run];
    return total;
}

void PoissonRuns::RedrawShortRuns(Batch& batch) const
{
    // Without an object to draw for, no run could ever reach the minimum.
    if (mMinimumTotal <= 0.0 || mDrawn.isEmpty())
        return;
    Draws draws;
    for (int b = 0; b < batch.size(); ++b) {
        while (double(Total(batch, b)) < mMinimumTotal) {
            DrawBatch(1, draws);
            for (int i : mDrawn)
                batch.Set(b, i, CountOf(draws, 0, i));
        }
    }
}

bool PoissonRuns::Run(const BlockWork& work, const AfterBatch& afterBatch, const Meanwhile& meanwhile)
{
    if (mRuns == 0)
        return true;
    // Each task is the drawing of the batch after next (-1), the work on one block of the current
    // batch (0 to blocks - 1) or the counting of one block of the next; the drawing comes first, as
    // the longest task.
    const int blockCount = mBlocks.size();
    QVector<int> tasks(2 * blockCount + 1);
    std::iota(tasks.begin(), tasks.end(), -1);
    const auto blocksFrom = tasks.begin() + 1;
    const auto sizeAfter = [this](int done) { return std::max(0, std::min(mBatchSize, mRuns - done)); };
    std::vector<int> largest(size_t(blockCount), 0);
    const auto largestOf = [&largest] { return *std::max_element(largest.begin(), largest.end()); };
    bool moreMeanwhile = bool(meanwhile);

    Draws drawn, drawing;
    DrawBatch(sizeAfter(0), drawing);
    Batch current(sizeAfter(0), mCount, mRunRows);
    {
        OrderGate gate;
        QtConcurrent::blockingMap(blocksFrom, blocksFrom + blockCount, [&](int block) {
            gate.Enter();
            largest[size_t(block)] = CountBlock(drawing, block, current);
            gate.Leave();
        });
        gate.Close();
    }
    current.SetLargestCount(largestOf());
    RedrawShortRuns(current);
    DrawBatch(sizeAfter(current.size()), drawn);

    int first = 0;
    Batch next;
    while (first < mRuns) {
        const int after = first + current.size();
        const int nextSize = sizeAfter(after);
        const int sizeAfterNext = nextSize > 0 ? sizeAfter(after + nextSize) : 0;
        // A batch of the same size is reused: every count and none of the padding is written again.
        if (next.size() != nextSize)
            next = Batch(nextSize, mCount, mRunRows);
        const Batch& batch = current;
        const auto begin = sizeAfterNext > 0 ? tasks.begin() : blocksFrom;
        const auto end = blocksFrom + (nextSize > 0 ? 2 * blockCount : blockCount);
        OrderGate gate;
        QFuture<void> running = QtConcurrent::map(begin, end, [&](int task) {
            gate.Enter();
            if (task < 0)
                DrawBatch(sizeAfterNext, drawing);
            else if (task < blockCount)
                work(batch, task);
            else
                largest[size_t(task - blockCount)] = CountBlock(drawn, task - blockCount, next);
            gate.Leave();
        });
        while (moreMeanwhile && !running.isFinished())
            moreMeanwhile = meanwhile();
        running.waitForFinished();
        gate.Close();
        if (nextSize > 0)
            next.SetLargestCount(largestOf());
        // Redrawn after the batch after next is drawn, as its order in the generator's sequence.
        RedrawShortRuns(next);
        if (!afterBatch(after, first, batch))
            return false;
        first = after;
        std::swap(current, next);
        drawn.swap(drawing);
    }
    return true;
}
