/*
 * Finds the neighbours of a location and turns squared distances into kernel weights. The shorter
 * FindNeighbours forwards to the longer one without a grid. The longer one tries the grid for a
 * nearest rule and otherwise, or when the grid gives no answer, asks the point tree. Both ways
 * fill ids and squared distances in parallel.
 */
#include "GWRKernel.h"

#include "GWRNeighbourGrid.h"
#include "PointTreeAPI.h"

#include <algorithm>
#include <cmath>

GWRKernel GWRKernelOf(const QString& text)
{
    // The match is exact and case-sensitive: "gaussian" ends as Equal, with no error reported.
    if (text == QLatin1String("Bisquare-Adaptive"))
        return GWRKernel::BisquareAdaptive;
    if (text == QLatin1String("Bisquare-Fixed"))
        return GWRKernel::BisquareFixed;
    if (text == QLatin1String("Gaussian"))
        return GWRKernel::Gaussian;
    return GWRKernel::Equal;
}

double KernelWeight(GWRKernel kernel, double squaredDistance, double bandwidth)
{
    // A squared distance of 25 with bandwidth 10 gives 0.25, hence 0.5625 for bisquare and about
    // 0.78 for Gaussian.
    const double scaled = squaredDistance / (bandwidth * bandwidth);
    switch (kernel) {
    case GWRKernel::BisquareAdaptive:
    case GWRKernel::BisquareFixed: return scaled < 1.0 ? (1.0 - scaled) * (1.0 - scaled) : 0.0;
    case GWRKernel::Gaussian: return std::exp(-scaled);
    case GWRKernel::Equal: break;
    }
    return 1.0;
}

bool FindNeighbours(int treeHandle, const QPointF& location, int excludedId, bool ownFirst, const NeighbourRule& rule,
                    NeighbourSet& set)
{
    return FindNeighbours(treeHandle, nullptr, location, excludedId, ownFirst, rule, set);
}

bool FindNeighbours(int treeHandle, const NeighbourGrid* grid, const QPointF& location, int excludedId, bool ownFirst,
                    const NeighbourRule& rule, NeighbourSet& set)
{
    set = NeighbourSet();
    if (grid && rule.nearest) {
        const int own = ownFirst && excludedId >= 0 ? 1 : 0;
        // The tied points beyond the count are few.
        const int expected = std::min(std::max(rule.count, 0), grid->Count()) + own + 1;
        set.ids.reserve(expected);
        set.squaredDistances.reserve(expected);
        if (own) {
            set.ids << excludedId;
            set.squaredDistances << 0.0;
        }
        if (grid->Nearest(location, rule.count, excludedId, set.ids, set.squaredDistances)) {
            // Nearest first, so the last is the farthest.
            set.farthest = set.ids.size() > own ? std::sqrt(set.squaredDistances.last()) : 0.0;
            return true;
        }
        // The grid attempt may already have added the own object; without this reset the tree path
        // would add it a second time.
        set = NeighbourSet();
    }
    QSet<int> excluded;
    if (excludedId >= 0)
        excluded.insert(excludedId);
    QVector<ptTreeQueryResult> hits;
    const bool answered = rule.nearest
                              ? VELT_GetPointTreeNearestNeighbors(treeHandle, location, rule.count, excluded, hits)
                              : VELT_GetPointTreeRangeNeighbors(treeHandle, location, rule.range, excluded, hits);
    if (!answered)
        return false;
    set.ids.reserve(hits.size() + 1);
    set.squaredDistances.reserve(hits.size() + 1);
    if (ownFirst && excludedId >= 0) {
        set.ids << excludedId;
        set.squaredDistances << 0.0;
    }
    // Taking the maximum makes farthest independent of the order of the tree's hits. The own
    // object is not in this loop, so without hits the result is 0 and the call still succeeds.
    double largest = 0.0;
    for (const ptTreeQueryResult& hit : hits) {
        set.ids << hit.id;
        set.squaredDistances << hit.squaredDistance;
        largest = std::max(largest, hit.squaredDistance);
    }
    set.farthest = std::sqrt(largest);
    return true;
}
