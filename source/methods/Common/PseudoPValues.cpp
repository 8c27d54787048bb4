/*
 * Turns the permutation counts of a local statistic into p values indexed by object id, then
 * scales them by their rank within each object's neighbourhood. Skipped ids keep p 0, so a reader
 * of the vectors needs the skip record to tell them from real results.
 */
#include "PseudoPValues.h"

#include "LocalStatisticResults.h"
#include "WeightRowsCache.h"

#include <algorithm>
#include <cstddef>

double TwoTailedPValue(int atLeast, int atMost, int permutations)
{
    // The added one keeps the tail above 0. Counts of 4 and 995 in 999 permutations give 5 / 1000,
    // doubled to 0.01.
    const double tail = double(std::min(atLeast, atMost) + 1) / double(permutations + 1);
    // Counts of 99 and 99 in 99 permutations give a tail of 1, which doubles to 2, hence the cap.
    return std::min(1.0, 2.0 * tail);
}

double UpperTailPValue(int count, int permutations) { return double(count + 1) / double(permutations + 1); }

QVector<double> TwoTailedPValues(const LocalStatisticResults& results, const VELT_MissingData& skip, int permutations)
{
    QVector<double> p(int(results.atLeast.size()), 0.0);
    for (int id = 0; id < p.size(); ++id)
        if (!skip.isMissing(id))
            p[id] = TwoTailedPValue(results.atLeast[std::size_t(id)], results.atMost[std::size_t(id)], permutations);
    return p;
}

QVector<double> UpperTailPValues(const LocalStatisticResults& results, const VELT_MissingData& skip, int permutations)
{
    QVector<double> p(int(results.atLeast.size()), 0.0);
    for (int id = 0; id < p.size(); ++id)
        if (!skip.isMissing(id))
            p[id] = UpperTailPValue(results.atLeast[std::size_t(id)], permutations);
    return p;
}

QVector<double> NeighbourhoodCorrection(const QVector<double>& p, const WeightRowsCache& rows,
                                        const VELT_MissingData& skip)
{
    // Ranks are read from p while results go into a copy, so the outcome does not depend on the
    // order of the ids.
    QVector<double> corrected = p;
    std::vector<WeightRowsCache::Entry> scratch;
    for (int id = 0; id < p.size(); ++id) {
        if (skip.isMissing(id))
            continue;
        int rank = 1;
        const WeightRowsCache::Row row = rows.Neighbors(id, scratch);
        // Equal p values raise the rank: p 0.02 beside neighbours at 0.01, 0.02 and 0.5 has rank 3
        // and becomes 0.06.
        for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry)
            if (entry->id >= 0 && entry->id < p.size() && p[entry->id] <= p[id])
                ++rank;
        corrected[id] = std::min(1.0, rank * p[id]);
    }
    return corrected;
}
