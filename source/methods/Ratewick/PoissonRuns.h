#pragma once
// The Monte Carlo runs of the cluster methods: in each run every valid object gets a Poisson
// count of cases with the mean its population's share of the total cases. The uniform numbers
// behind the counts come from the data library's generator, run after run and object after
// object, a batch of runs at a time, always from one thread at a time and in that order: the
// calling thread draws the first two batches, then one task of the thread pool draws each batch
// while other tasks turn the batch before's numbers into counts (PoissonInversion) and work on the
// batch before that, one task per block of objects. Meanwhile the calling thread is free for work
// of its own. Every count comes from its own drawn numbers alone, so a fixed seed gives the same
// results for any number of threads.

#include "CaseSlice.h"
#include "PoissonInversion.h"

#include <QVector>

#include <algorithm>
#include <functional>
#include <vector>

// The counts of a batch of runs, 0 for objects that are not valid, by run (one row of objects per
// run) and by object (one row of runs per object, padded with zeros to a whole number of Lanes), so
// that work across runs reads along a row, Lanes runs at a time.
class PoissonBatch
{
public:
    static constexpr int Lanes = 8;

    PoissonBatch() = default;
    // Without byRun only the rows by object are kept.
    PoissonBatch(int runs, int objects, bool byRun = true);
    // The writers' rows point into the vectors, which a move keeps and a copy would not.
    PoissonBatch(const PoissonBatch&) = delete;
    PoissonBatch& operator=(const PoissonBatch&) = delete;
    PoissonBatch(PoissonBatch&&) = default;
    PoissonBatch& operator=(PoissonBatch&&) = default;

    // The rows are written again for later batches: a caller that keeps counts copies the values.
    int size() const { return mRuns; }
    // The length of an object's row: size() rounded up to Lanes.
    int Stride() const { return mStride; }
    bool HasRunRows() const { return !mRunRows.empty(); }
    const QVector<QVector<int>>& ByRun() const { return mByRun; }
    const int* ByObject(int object) const { return mByObject.constData() + qint64(object) * mStride; }

    // The writers' rows, taken before the workers start so that none of them detaches a vector.
    int* RunRow(int run) { return mRunRows[run]; }
    int* ObjectRow(int object) { return mObjectData + qint64(object) * mStride; }
    void Set(int run, int object, int count)
    {
        if (HasRunRows())
            mRunRows[run][object] = count;
        mObjectData[qint64(object) * mStride + run] = count;
        mLargest = std::max(mLargest, count);
    }
    // The largest count of the batch; counts are never negative.
    int LargestCount() const { return mLargest; }
    void SetLargestCount(int largest) { mLargest = largest; }

private:
    int mRuns = 0;
    int mStride = 0;
    int mLargest = 0;
    QVector<QVector<int>> mByRun;
    QVector<int> mByObject;
    std::vector<int*> mRunRows;
    int* mObjectData = nullptr;
};

class PoissonRuns
{
public:
    using Batch = PoissonBatch;
    // Work on one block of objects (BlockStart to BlockEnd) for every run of the batch; runs on a
    // worker thread and must not throw.
    using BlockWork = std::function<void(const Batch& batch, int block)>;
    // Called on the calling thread after each batch, with the number of runs done and the batch's
    // first run; false stops the runs.
    using AfterBatch = std::function<bool(int done, int firstRun, const Batch& batch)>;
    // Work for the calling thread while the pool works on a batch, taken a step at a time: called
    // again while the pool is still busy, until it answers that nothing is left. It draws no random
    // numbers, and runs alongside the tasks.
    using Meanwhile = std::function<bool()>;

    PoissonRuns(const CaseSlice& slice, int runs);

    // Redraw a run whose cases add up to less than this (0: never).
    void SetMinimumTotal(double minimum) { mMinimumTotal = minimum; }
    // Whether the batches also hold the rows by run (the default).
    void SetRunRows(bool wanted) { mRunRows = wanted; }
    // Blocks of objects, fixed for the whole loop.
    int BlockCount() const { return mBlocks.size(); }
    int BlockStart(int block) const { return mBlocks[block]; }
    int BlockEnd(int block) const { return block + 1 < mBlocks.size() ? mBlocks[block + 1] : mCount; }

    // False when afterBatch stopped the runs. Meanwhile may have work left then, or when the pool
    // never kept it waiting long enough.
    bool Run(const BlockWork& work, const AfterBatch& afterBatch, const Meanwhile& meanwhile = Meanwhile());

    int BatchSize() const { return mBatchSize; }

private:
    // The drawn numbers of a batch, run after run: a uniform number for every inverted object, then
    // the library's count for every object whose mean it draws.
    using Draws = QVector<double>;

    void DrawBatch(int size, Draws& draws) const;
    int CountOf(const Draws& draws, int run, int object) const;
    // Counts the block's objects for every run of the batch; the largest count.
    int CountBlock(const Draws& draws, int block, Batch& batch) const;
    // Redraws, on the calling thread, the runs of the batch below the minimum total.
    void RedrawShortRuns(Batch& batch) const;
    qint64 Total(const Batch& batch, int run) const;

    const CaseSlice& mSlice;
    int mRuns;
    int mCount;
    int mBatchSize;
    double mMinimumTotal = 0.0;
    bool mRunRows = true;
    QVector<double> mMeans;
    std::vector<PoissonInversion> mInversions;
    // The objects with a positive mean; those counted by inversion and those the library draws, and
    // each object's place among them (the library's after the inverted ones; -1: none).
    QVector<int> mDrawn;
    QVector<int> mInverted;
    QVector<int> mLibraryDrawn;
    QVector<int> mSlots;
    QVector<int> mBlocks;
};
