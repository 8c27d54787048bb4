/*
 * Computes one object's statistic by summing weight times neighbour value over its row and
 * multiplying that lag by the object's ego value. Weights 0.5 and 0.5 with neighbour values 1 and
 * 2 give a lag of 1.5, and an ego value of 2 makes the statistic 3.
 */
#include "MoranFunctors.h"

BiMoranFunctor::BiMoranFunctor(const WeightRowsCache* weightRows, const QVector<double>& egoValues,
                               const QVector<double>& neighbourValues, LocalStatisticResults* results)
    : LocalStatisticFunctor(weightRows, neighbourValues, results), mEgoValues(egoValues)
{
}

LocalStatisticFunctor::ObjectStatistic BiMoranFunctor::Compute(int object, WeightRowsCache::Row row) const
{
    ObjectStatistic statistic;
    for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry) {
        const double weight = entry->weight;
        statistic.lag += weight * NeighbourValue(entry->id, object);
        statistic.weightSum += weight;
    }
    statistic.value = statistic.lag * mEgoValues[object];
    return statistic;
}
