#pragma once
// The Monte Carlo runs of the cluster methods: in each run every valid object gets a Poisson
// count of cases with the mean its population's share of the total cases. The counts are drawn
// from the data library's generator on the calling thread, run after run and object after object,
// a batch of runs at a time; the work on a batch runs on the thread pool, one task per block of
// objects, while the next batch is drawn. A fixed seed thus gives the same results for any number
// of threads.

#include "CaseSlice.h"

#include <QVector>

#include <functional>

class PoissonRuns
{
public:
    // The counts of a batch of runs: counts[b][object], 0 for objects that are not valid.
    using Batch = QVector<QVector<int>>;
    // Work on one block of objects (BlockStart to BlockEnd) for every run of the batch; runs on a
    // worker thread and must not throw.
    using BlockWork = std::function<void(const Batch& batch, int block)>;
    // Called on the calling thread after each batch, with the number of runs done and the batch's
    // first run; false stops the runs.
    using AfterBatch = std::function<bool(int done, int firstRun, const Batch& batch)>;

    PoissonRuns(const CaseSlice& slice, int runs);

    // Redraw a run whose cases add up to less than this (0: never).
    void SetMinimumTotal(double minimum) { mMinimumTotal = minimum; }
    // Blocks of objects, fixed for the whole loop.
    int BlockCount() const { return mBlocks.size(); }
    int BlockStart(int block) const { return mBlocks[block]; }
    int BlockEnd(int block) const { return block + 1 < mBlocks.size() ? mBlocks[block + 1] : mCount; }

    // False when afterBatch stopped the runs.
    bool Run(const BlockWork& work, const AfterBatch& afterBatch);

    int BatchSize() const { return mBatchSize; }

private:
    void Draw(QVector<int>& counts) const;
    void DrawBatch(int firstRun, Batch& batch) const;

    const CaseSlice& mSlice;
    int mRuns;
    int mCount;
    int mBatchSize;
    double mMinimumTotal = 0.0;
    QVector<double> mMeans;
    QVector<int> mBlocks;
};
