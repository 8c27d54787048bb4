/*
 * Adds up one row's weighted squared z-score differences, and its weights for the global scale.
 */
#include "GradwellFunctor.h"

GradwellFunctor::GradwellFunctor(const WeightRowsCache* weightRows, const QVector<double>& z,
                                 LocalStatisticResults* results)
    : LocalStatisticFunctor(weightRows, z, results), mZ(z)
{
}

LocalStatisticFunctor::ObjectStatistic GradwellFunctor::Compute(int object, WeightRowsCache::Row row) const
{
    ObjectStatistic statistic;
    double squares = 0.0;
    for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry) {
        const double weight = entry->weight;
        const double difference = mZ[object] - NeighbourValue(entry->id, object);
        squares += weight * difference * difference;
        statistic.weightSum += weight;
    }
    // With z 1.0, neighbours 0.5 and -1.0 and weights of 0.5, squares is 0.125 + 2.0 = 2.125 and
    // the value 1.0625.
    statistic.value = 0.5 * squares;
    return statistic;
}
