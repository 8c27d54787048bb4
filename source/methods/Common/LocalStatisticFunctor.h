#pragma once
// The block work shared by the local statistics: for every id of a block, the statistic from its
// neighbour row under the current permutation; the observed run stores it, a permuted run compares
// it with the observed one. The observed run merges its block under the shared mutex; a permuted
// run adds to the counts of its own ids.

#include "LocalStatisticResults.h"
#include "MethodFunctor.h"
#include "WeightRowsCache.h"

class LocalStatisticFunctor : public MethodFunctor
{
public:
    struct ObjectStatistic
    {
        double value = 0.0;
        double lag = 0.0;
        double weightSum = 0.0;
    };

    LocalStatisticFunctor(const WeightRowsCache* weightRows, const QVector<double>& neighbourValues,
                          LocalStatisticResults* results);

    void operator()(QVector<int>& block) override;

protected:
    virtual ObjectStatistic Compute(int object, WeightRowsCache::Row row) const = 0;
    // The form in which permuted and observed statistics are compared.
    virtual double Comparable(double statistic) const { return statistic; }

    LocalStatisticResults* mResults;
};
