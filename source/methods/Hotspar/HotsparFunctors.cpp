/*
 * Compute gathers the row's sums and Standardised, the one step that G* overrides, turns them into
 * a statistic. Only the weighted values change under a permutation, as the own value, the totals
 * and the weights stay fixed.
 */
#include "HotsparFunctors.h"

#include <cmath>

namespace {
// A NaN denominator also fails the comparison, so a variance rounded below zero gives 0 instead of
// NaN.
double Ratio(double numerator, double denominator) { return denominator > 0.0 ? numerator / denominator : 0.0; }
} // namespace

HotsparFunctor::HotsparFunctor(const WeightRowsCache* weightRows, const QVector<double>& values, int validCount,
                               double sum, double sumOfSquares, LocalStatisticResults* results)
    : LocalStatisticFunctor(weightRows, values, results), mValues(values), mValidCount(validCount), mSum(sum),
      mSumOfSquares(sumOfSquares)
{
}

LocalStatisticFunctor::ObjectStatistic HotsparFunctor::Compute(int object, WeightRowsCache::Row row) const
{
    RowSums sums;
    for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry) {
        const double weight = entry->weight;
        sums.weights += weight;
        sums.squaredWeights += weight * weight;
        sums.weightedValues += weight * NeighbourValue(entry->id, object);
    }
    ObjectStatistic statistic;
    statistic.value = Standardised(mValues[object], sums);
    statistic.lag = sums.weightedValues;
    statistic.weightSum = sums.weights;
    return statistic;
}

// Dropping the sign makes -2.5 as extreme as 2.5.
double HotsparFunctor::Comparable(double statistic) const { return std::fabs(statistic); }

// For values 1, 2, 3 and own value 6, with weight 1 on 2 and 3, the mean is 2, sd and spread are
// 0.816, and the result is (5 - 4) / 0.816 = 1.22.
double HotsparFunctor::Standardised(double ownValue, const RowSums& sums) const
{
    const double others = mValidCount - 1.0;
    const double mean = (mSum - ownValue) / others;
    const double sd = std::sqrt((mSumOfSquares - ownValue * ownValue) / others - mean * mean);
    const double spread =
        sd * std::sqrt((others * sums.squaredWeights - sums.weights * sums.weights) / (mValidCount - 2.0));
    return Ratio(sums.weightedValues - mean * sums.weights, spread);
}

// The own value is ignored because the totals already include it.
double HotsparStarFunctor::Standardised(double, const RowSums& sums) const
{
    const double mean = mSum / mValidCount;
    const double sd = std::sqrt(mSumOfSquares / mValidCount - mean * mean);
    const double spread =
        sd * std::sqrt((mValidCount * sums.squaredWeights - sums.weights * sums.weights) / (mValidCount - 1.0));
    return Ratio(sums.weightedValues - mean * sums.weights, spread);
}
