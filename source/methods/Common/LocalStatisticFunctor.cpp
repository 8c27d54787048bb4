/*
 * Runs one block of object ids through a derived class's Compute and records the outcome in the
 * shared results. The observed run has to be finished before permuted runs start, because they
 * read the observed values without the lock. Both kinds of run refresh the current values, from
 * which CurrentTotal sums.
 */
#include "LocalStatisticFunctor.h"

#include <QMutexLocker>

#include <cstddef>

LocalStatisticFunctor::LocalStatisticFunctor(const WeightRowsCache* weightRows, const QVector<double>& neighbourValues,
                                             LocalStatisticResults* results)
    : MethodFunctor(weightRows, neighbourValues), mResults(results)
{
}

void LocalStatisticFunctor::operator()(QVector<int>& block)
{
    // Local to the call, so copies working in parallel never share it, while one buffer serves the
    // whole block.
    std::vector<WeightRowsCache::Entry> scratch;
    if (mPermuted) {
        // Blocks hold distinct ids and runs do not overlap, so each object's counts are written by
        // one worker only; nothing needs the lock.
        const double* observed = mResults->observed.data();
        double* current = mResults->current.data();
        int* atLeast = mResults->atLeast.data();
        int* atMost = mResults->atMost.data();
        for (const int object : qAsConst(block)) {
            const double value = Compute(object, mWeightRows->Neighbors(object, scratch)).value;
            current[object] = value;
            const double before = Comparable(observed[object]);
            const double permuted = Comparable(value);
            // A tie counts on both sides: observed 2 and permuted 2 raise both counts. A NaN on
            // either side raises neither.
            atLeast[object] += permuted >= before;
            atMost[object] += permuted <= before;
        }
        return;
    }

    const std::size_t size = std::size_t(block.size());
    std::vector<ObjectStatistic> computed(size);
    for (std::size_t i = 0; i < size; ++i) {
        const int object = block[int(i)];
        computed[i] = Compute(object, mWeightRows->Neighbors(object, scratch));
        mResults->current[std::size_t(object)] = computed[i].value;
    }
    QMutexLocker lock(mMutex.get());
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t object = std::size_t(block[int(i)]);
        mResults->observed[object] = computed[i].value;
        mResults->lag[object] = computed[i].lag;
        mResults->weightSum[object] = computed[i].weightSum;
    }
}
