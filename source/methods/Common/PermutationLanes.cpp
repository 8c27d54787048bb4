#include "PermutationLanes.h"

#include "PermutationLoop.h"

#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstddef>

PermutationLanes::PermutationLanes(int objectCount, const VELT_MissingData& shuffled, int permutations,
                                   int scratchPerObject)
    : mShuffler(unsigned(objectCount), shuffled), mPermutations(permutations)
{
    // A shuffle in flight holds its generator outputs and its ids, 4 bytes an object each.
    const qint64 perShuffle = qint64(std::max(1, objectCount)) * (8 + scratchPerObject);
    // A map too large for a shuffle a lane within the budget runs on fewer lanes (one at least
    // beside the calling thread), as results do not depend on the lanes.
    const qint64 affordableLanes = std::max<qint64>(1, BatchBudget / perShuffle - 1);
    mPoolLanes = int(std::min<qint64>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()), affordableLanes));
    mBatch = int(std::clamp<qint64>(BatchBudget / (perShuffle * LaneCount()), 1, MaxBatch));
    // Every pool lane may hold a batch still being arranged while the calling thread draws one more.
    mOutputs.resize(std::size_t(mPoolLanes + 1) * std::size_t(mBatch));
    mSlotHeld.assign(mOutputs.size(), 0);
}

bool PermutationLanes::Run(const BatchStatistic& statistic)
{
    if (!VELT_Progress::UpdateProgress(0, RemainingPermutationsText(mPermutations).constData()))
        return false;
    std::vector<QFuture<void>> poolLanes;
    for (int lane = 0; lane < mPoolLanes; ++lane)
        poolLanes.push_back(QtConcurrent::run([this, lane, &statistic] { PoolLane(lane, statistic); }));
    // However the drawing ends, the lanes stop and are waited for: they read this object and the
    // statistic. A lane the pool has not started yet is run here, and finds nothing left.
    const auto join = qScopeGuard([this, &poolLanes] {
        QMutexLocker lock(&mMutex);
        mStopped = true;
        mDrawnOrStopped.wakeAll();
        lock.unlock();
        for (QFuture<void>& lane : poolLanes)
            lane.waitForFinished();
    });
    const int callerLane = mPoolLanes;
    Shuffle batch[MaxBatch];
    bool cancelled = false;
    {
        QMutexLocker lock(&mMutex);
        for (int r = 0; r < mPermutations && !cancelled; ++r) {
            const int slot = Slot(r);
            // A full ring: the oldest shuffle waits to be arranged, and this thread takes it when no
            // lane has.
            while (mSlotHeld[std::size_t(slot)]) {
                if (const int count = TakeBatch(lock, 1, batch)) {
                    lock.unlock();
                    statistic(callerLane, batch, count);
                    lock.relock();
                } else {
                    mSlotFreed.wait(&mMutex);
                }
            }
            lock.unlock();
            mShuffler.Draw(mOutputs[std::size_t(slot)]);
            const int remaining = mPermutations - 1 - r;
            cancelled = remaining % 10 == 0
                        && !VELT_Progress::UpdateProgress(int(qint64(100) * r / mPermutations),
                                                          RemainingPermutationsText(remaining).constData());
            lock.relock();
            mSlotHeld[std::size_t(slot)] = 1;
            ++mDrawn;
            mStopped = cancelled;
            if (cancelled || mDrawn == mPermutations)
                mDrawnOrStopped.wakeAll();
            else
                mDrawnOrStopped.wakeOne();
        }
        while (const int count = TakeBatch(lock, mBatch, batch)) {
            lock.unlock();
            statistic(callerLane, batch, count);
            lock.relock();
        }
    }
    return !cancelled;
}

int PermutationLanes::TakeBatch(QMutexLocker& lock, int limit, Shuffle* batch)
{
    const int count = mStopped ? 0 : std::min(limit, mDrawn - mTaken);
    if (count <= 0)
        return 0;
    const int first = mTaken;
    mTaken += count;
    for (int i = 0; i < count; ++i) {
        Shuffle& shuffle = batch[i];
        shuffle.run = first + i;
        const std::size_t slot = std::size_t(Slot(shuffle.run));
        lock.unlock();
        mShuffler.Arrange(mOutputs[slot], shuffle.ids);
        lock.relock();
        mSlotHeld[slot] = 0;
        mSlotFreed.wakeOne();
    }
    return count;
}

void PermutationLanes::PoolLane(int lane, const BatchStatistic& statistic)
{
    Shuffle batch[MaxBatch];
    QMutexLocker lock(&mMutex);
    for (;;) {
        if (const int count = TakeBatch(lock, mBatch, batch)) {
            lock.unlock();
            statistic(lane, batch, count);
            lock.relock();
        } else if (mStopped || mDrawn == mPermutations) {
            return;
        } else {
            mDrawnOrStopped.wait(&mMutex);
        }
    }
}
