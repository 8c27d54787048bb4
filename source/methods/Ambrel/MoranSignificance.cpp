/*
 * Turns the observed lags and permutation counts of a run into Ii, p values and cluster labels,
 * indexed by object id. The constructor works in two passes, because the optional correction
 * replaces the whole p vector and a label depends on the final p value. The texts Label returns
 * must stay equal to the labels in Categories, since the map finds an object's colour by that
 * text.
 */
#include "MoranSignificance.h"

#include "PseudoPValues.h"
#include "WeightRowsCache.h"

#include <algorithm>
#include <cstddef>

MoranSignificance::MoranSignificance(const LocalStatisticResults& results, const QVector<double>& egoZ,
                                     const VELT_MissingData& skip, const WeightRowsCache& rows, int permutations,
                                     double alpha, bool simes)
{
    const int n = egoZ.size();
    lag.fill(0.0, n);
    ii.fill(0.0, n);
    p.fill(0.0, n);
    labels.resize(n);
    for (int id = 0; id < n; ++id) {
        if (skip.isMissing(id))
            continue;
        lag[id] = results.lag[std::size_t(id)];
        ii[id] = lag[id] * egoZ[id];
        p[id] = lag[id] == 0.0
                    ? 1.0
                    : TwoTailedPValue(results.atLeast[std::size_t(id)], results.atMost[std::size_t(id)], permutations);
    }
    if (simes)
        p = NeighbourhoodCorrection(p, rows, skip);
    for (int id = 0; id < n; ++id)
        if (!skip.isMissing(id))
            labels[id] = Label(p[id], alpha, lag[id], egoZ[id]);
}

double MoranSignificance::GlobalPValue(int count, int permutations)
{
    // Folds the count onto the nearer tail: 990 of 999 permutations gives min(990, 9) = 9 and p =
    // 10 / 1000 = 0.01. The added 1 keeps the result above 0.
    const int folded = std::min(count, permutations - count);
    return double(folded + 1) / double(permutations + 1);
}

QString MoranSignificance::Label(double p, double alpha, double lag, double z)
{
    if (p > alpha)
        return QStringLiteral("Not significant");
    if (lag > 0 && z > 0)
        return QStringLiteral("High-high");
    if (lag < 0 && z < 0)
        return QStringLiteral("Low-low");
    // Left are opposite signs and zeros; a z of exactly 0 is labelled Low-high.
    return z > 0 ? QStringLiteral("High-low") : QStringLiteral("Low-high");
}

const QVector<ClusterCategory>& MoranSignificance::Categories()
{
    static const QVector<ClusterCategory> categories = {
        { "High-high", "High-high", 0xFFE31A1C },
        { "High-low", "High-low", 0xFFFB9A99 },
        { "Low-high", "Low-high", 0xFFA6CEE3 },
        { "Low-low", "Low-low", 0xFF1F78B4 },
        { "Not significant", "Not significant", 0xFFE6E6E6 },
    };
    return categories;
}
