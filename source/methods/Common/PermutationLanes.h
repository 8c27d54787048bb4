#pragma once
// The permutation runs of a local statistic as a pipeline on Qt's global thread pool. The calling
// thread draws the generator's outputs of one shuffle after another, so that a fixed seed gives
// the shuffles VELT_ShuffleIds would give in turn, into a ring of buffers; each lane of the pool
// takes the oldest drawn shuffles not yet taken, a few at a time, arranges them and runs the
// statistic on them while the calling thread draws on. The calling thread takes shuffles itself
// while the ring is full, and once every shuffle is drawn. A run's results must depend on its
// shuffle only (kept by lane, or by run index), so that they do not depend on the thread count.
// Progress and cancel are polled on the calling thread at every tenth remaining permutation drawn.

#include "PluginAPI.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVector>
#include <QWaitCondition>

#include <functional>
#include <vector>

class PermutationLanes
{
public:
    // One permutation run: ids[i] is the id whose value stands at position i.
    struct Shuffle
    {
        int run = 0;
        QVector<int> ids;
    };
    // The most runs a lane takes at once, consecutive and in run order, so that the statistic
    // reads each object's row once for all of them.
    static constexpr int MaxBatch = 4;
    // Called on one lane for 1 to Batch() shuffles; a lane runs one batch at a time.
    using BatchStatistic = std::function<void(int lane, const Shuffle* batch, int count)>;

    // scratchPerObject: the bytes per object the statistic keeps for each shuffle of a batch;
    // batches, and on very large maps the lanes, shrink so that the lanes' shuffles and scratch
    // stay within BatchBudget.
    PermutationLanes(int objectCount, const VELT_MissingData& shuffled, int permutations, int scratchPerObject);
    PermutationLanes(const PermutationLanes&) = delete;
    PermutationLanes& operator=(const PermutationLanes&) = delete;

    static constexpr qint64 BatchBudget = qint64(256) << 20;

    // The pool's lanes and the calling thread's.
    int LaneCount() const { return mPoolLanes + 1; }
    int Batch() const { return mBatch; }
    // False when the user cancelled; the batches under way finish before it returns.
    bool Run(const BatchStatistic& statistic);

private:
    // Takes up to limit drawn shuffles not yet taken and arranges them into batch; 0 when none is
    // waiting or the run stopped. Called with the lock held; returns with it held.
    int TakeBatch(QMutexLocker& lock, int limit, Shuffle* batch);
    void PoolLane(int lane, const BatchStatistic& statistic);
    int Slot(int run) const { return run % int(mOutputs.size()); }

    IdShuffler mShuffler;
    int mPermutations;
    int mPoolLanes;
    int mBatch;

    QMutex mMutex;
    QWaitCondition mDrawnOrStopped;
    QWaitCondition mSlotFreed;
    int mDrawn = 0;
    int mTaken = 0;
    bool mStopped = false;
    // The generator's outputs of the shuffles drawn and not yet arranged, by run in a ring.
    std::vector<QVector<quint32>> mOutputs;
    std::vector<char> mSlotHeld;
};
