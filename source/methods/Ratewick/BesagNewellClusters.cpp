/*
 * Grows a cluster around each location that is not missing, nearest neighbours first, until it
 * holds k cases, and repeats the growth on drawn case counts. Build goes first: it fills the
 * clusters, sizes and P values and may mark more locations missing in the slice. The counter's
 * neighbour lists leave out what is missing when they are read, so it has to run after Build. Both
 * classes get their P values from TailProbability and so share one overall rate.
 */
#include "BesagNewellClusters.h"

#include "PluginAPI.h"
#include "PointTreeHandle.h"

#include <algorithm>

// The rate is fixed here from the slice's totals: 50 cases in a population of 10000 give 0.005, so
// a cluster of population 400 expects 2 cases. A total population of 0 gives rate 0 instead of a
// division by zero.
BesagNewellClusters::BesagNewellClusters(CaseSlice& slice, int k, double alpha)
    : mSlice(slice), mK(k), mAlpha(alpha),
      mRate(slice.totalPopulation > 0.0 ? slice.totalCases / slice.totalPopulation : 0.0), mClusters(slice.Count()),
      mSizes(slice.Count(), 0), mPValues(slice.Count(), 0.0)
{
}

bool BesagNewellClusters::TailProbability(double population, double& p) const
{
    double below = 0.0;
    if (!VELT_GetPoissonP(mK, population * mRate, below))
        return false;
    p = 1.0 - below;
    return true;
}

bool BesagNewellClusters::Build(int treeHandle, const QVector<QPointF>& locations, const Progress& progress)
{
    mSignificant = 0;
    mPoissonFailed = false;
    const int n = mSlice.Count();
    for (int i = 0; i < n; ++i) {
        if (mSlice.IsMissing(i))
            continue;
        WeightedCluster cluster { { i, 1.0 } };
        double cases = mSlice.Cases(i);
        double population = mSlice.Population(i);
        if (mK > cases) {
            NearestWalk walk(treeHandle, locations.value(i), i);
            ptTreeQueryResult hit;
            // Taken: the first neighbour always, then every one at the distance of the one taken
            // before it, or while the cases fall short of k. Running out of neighbours ends the
            // search; the cluster holds all there are.
            bool more = walk.Next(hit);
            while (more) {
                if (hit.id >= 0 && hit.id < n && !mSlice.IsMissing(hit.id)) {
                    cluster.append({ hit.id, 1.0 });
                    cases += mSlice.Cases(hit.id);
                    population += mSlice.Population(hit.id);
                }
                const double lastDistance = hit.squaredDistance;
                more = walk.Next(hit);
                // With k = 5, a centre of 2 cases and neighbours of 2, 3, 1 and 9 cases at squared
                // distances 1, 4, 4 and 9, the second neighbour brings the total to 7. The third
                // lies at the same distance and still joins; the fourth ends the search.
                if (more && hit.squaredDistance != lastDistance && !(mK > cases))
                    break;
                if (more && !progress(i, n))
                    return false;
            }
        }
        double p = 0.0;
        if (!TailProbability(population, p)) {
            // Marking the slice keeps this location out of the stored results and the random runs.
            // The slice's valid list and totals still include it.
            mPoissonFailed = true;
            mSlice.missing.setMissing(i);
            continue;
        }
        if (p <= mAlpha)
            ++mSignificant;
        mPValues[i] = p;
        mSizes[i] = cluster.size();
        cluster.squeeze();
        mClusters[i] = std::move(cluster);
        if (!progress(i, n))
            return false;
    }
    return true;
}

RandomizedClusterCounter::RandomizedClusterCounter(const BesagNewellClusters& observed, const CaseSlice& slice,
                                                   int treeHandle, const QVector<QPointF>& locations, int k,
                                                   double alpha)
    : mObserved(observed), mSlice(slice), mTree(treeHandle), mLocations(locations), mK(k), mAlpha(alpha),
      mOrders(slice.Count())
{
}

const QVector<int>& RandomizedClusterCounter::Order(int location, int needed)
{
    Neighbours& order = mOrders[location];
    if (order.complete || order.ids.size() >= needed)
        return order.ids;
    // A new walk passes over the hits read before; the order grows in doubling steps, so that few
    // walks are needed.
    const int wanted = std::max(needed, 2 * order.ids.size() + 8);
    NearestWalk walk(mTree, mLocations.value(location), location);
    ptTreeQueryResult hit;
    int walked = 0;
    while (order.ids.size() < wanted) {
        if (!walk.Next(hit)) {
            order.complete = true;
            break;
        }
        // If earlier walks read 10 hits, 2 of them missing, this one passes over 10 and appends
        // from the eleventh. That works only while every walk returns the hits in the same order.
        if (++walked <= order.walked)
            continue;
        order.walked = walked;
        if (hit.id >= 0 && hit.id < mSlice.Count() && !mSlice.IsMissing(hit.id))
            order.ids.append(hit.id);
    }
    return order.ids;
}

signed char RandomizedClusterCounter::Verdict(int location, int taken, double population)
{
    // The cache is keyed by taken alone, so the population passed must be that of the location
    // plus exactly its first taken neighbours.
    std::vector<signed char>& verdicts = mOrders[location].verdicts;
    if (int(verdicts.size()) <= taken)
        verdicts.resize(taken + 1, -1);
    signed char& verdict = verdicts[taken];
    if (verdict < 0) {
        double p = 0.0;
        verdict = !mObserved.TailProbability(population, p) ? 2 : p <= mAlpha ? 1 : 0;
    }
    return verdict;
}

// The counts are raised without a lock, so concurrent calls each need their own significant and
// failed vectors.
void RandomizedClusterCounter::Count(const QVector<QVector<int>>& counts, int first, int end, QVector<int>& significant,
                                     QVector<char>& failed)
{
    for (int i = first; i < end; ++i) {
        if (mSlice.IsMissing(i))
            continue;
        for (int b = 0; b < counts.size(); ++b) {
            const QVector<int>& drawn = counts[b];
            double cases = drawn[i];
            double population = mSlice.Population(i);
            int taken = 0;
            for (; mK > cases; ++taken) {
                // Order may return fewer than asked for; then no neighbours are left and the
                // cluster is judged with fewer than k cases.
                const QVector<int>& ids = Order(i, taken + 1);
                if (taken >= ids.size())
                    break;
                cases += drawn[ids[taken]];
                population += mSlice.Population(ids[taken]);
            }
            const signed char verdict = Verdict(i, taken, population);
            if (verdict == 2)
                failed[b] = 1;
            else if (verdict == 1)
                ++significant[b];
        }
    }
}
