#include "LocalStatisticFunctor.h"

#include <QMutexLocker>

#include <cstddef>

LocalStatisticFunctor::LocalStatisticFunctor(const WeightRowsCache* weightRows, LocalStatisticResults* results)
    : MethodFunctor(weightRows), mResults(results)
{
}

void LocalStatisticFunctor::operator()(QVector<int>& block)
{
    const std::size_t size = std::size_t(block.size());
    std::vector<WeightRowsCache::Entry> scratch;
    std::vector<ObjectStatistic> computed(size);
    std::vector<char> atLeast(size, 0), atMost(size, 0);
    for (std::size_t i = 0; i < size; ++i) {
        const int object = block[int(i)];
        computed[i] = Compute(object, mWeightRows->Neighbors(object, scratch));
        mResults->current[std::size_t(object)] = computed[i].value;
        if (mPermuted) {
            const double observed = Comparable(mResults->observed[std::size_t(object)]);
            const double permuted = Comparable(computed[i].value);
            atLeast[i] = permuted >= observed;
            atMost[i] = permuted <= observed;
        }
    }

    QMutexLocker lock(mMutex.get());
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t object = std::size_t(block[int(i)]);
        if (mPermuted) {
            mResults->atLeast[object] += atLeast[i];
            mResults->atMost[object] += atMost[i];
        } else {
            mResults->observed[object] = computed[i].value;
            mResults->lag[object] = computed[i].lag;
            mResults->weightSum[object] = computed[i].weightSum;
        }
    }
}
