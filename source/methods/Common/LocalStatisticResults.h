#pragma once
// The result record of one analysed time of a local statistic, owned by the method function and
// shared by every copy of its functor. Vectors are indexed by object id; ids outside the blocks
// keep 0. Run totals are summed in id order, so they do not depend on how blocks were scheduled.

#include "PluginAPI.h"

#include <QVector>

#include <cstddef>
#include <vector>

struct LocalStatisticResults
{
    explicit LocalStatisticResults(int objectCount)
        : observed(std::size_t(objectCount)), lag(std::size_t(objectCount)), weightSum(std::size_t(objectCount)),
          current(std::size_t(objectCount)), atLeast(std::size_t(objectCount)), atMost(std::size_t(objectCount))
    {
    }

    // Sum of the statistics of the last run (observed or permuted).
    double CurrentTotal() const
    {
        double total = 0.0;
        for (double value : current)
            total += value;
        return total;
    }
    // The observed statistics of the ids the skip record does not mark, 0 for the others.
    QVector<double> Observed(const VELT_MissingData& skip) const
    {
        QVector<double> values(int(observed.size()), 0.0);
        for (int id = 0; id < values.size(); ++id)
            if (!skip.isMissing(id))
                values[id] = observed[std::size_t(id)];
        return values;
    }
    double TotalWeight() const
    {
        double total = 0.0;
        for (double value : weightSum)
            total += value;
        return total;
    }

    // The observed run: statistic, weighted neighbour sum and sum of neighbour weights.
    std::vector<double> observed;
    std::vector<double> lag;
    std::vector<double> weightSum;
    // Each object's statistic in the last run; written by the workers at their own ids.
    std::vector<double> current;
    // Permutations whose statistic was at least, and at most, the observed one (as the method
    // compares them).
    std::vector<int> atLeast;
    std::vector<int> atMost;
};
