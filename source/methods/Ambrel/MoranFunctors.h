#pragma once
// The local Moran statistic of one object: its ego z-score times the weighted sum (lag) of its
// neighbours' z-scores, the neighbours' values taken under the current conditional permutation.

#include "LocalStatisticFunctor.h"

class BiMoranFunctor : public LocalStatisticFunctor
{
public:
    BiMoranFunctor(const WeightRowsCache* weightRows, const QVector<double>& egoValues,
                   const QVector<double>& neighbourValues, LocalStatisticResults* results);

protected:
    ObjectStatistic Compute(int object, WeightRowsCache::Row row) const override;

private:
    QVector<double> mEgoValues;
};

// The univariate form: ego and neighbours take their values from the same z-scores.
class UniMoranFunctor : public BiMoranFunctor
{
public:
    UniMoranFunctor(const WeightRowsCache* weightRows, const QVector<double>& values, LocalStatisticResults* results)
        : BiMoranFunctor(weightRows, values, values, results)
    {
    }
};
