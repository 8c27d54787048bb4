#include "TurnbullClusters.h"

#include "OrderGate.h"
#include "PointTreeHandle.h"

#include <QtConcurrent>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
// The objects whose clusters are built at once before the progress hears of them.
constexpr int PieceObjects = 512;
} // namespace

TurnbullClusters::TurnbullClusters(const CaseSlice& slice, double threshold)
    : mSlice(slice), mThreshold(threshold), mClusters(slice.Count())
{
}

double TurnbullClusters::Start(int object, WeightedCluster& cluster) const
{
    const double population = mSlice.Population(object);
    if (mThreshold < population) {
        cluster.append({ object, mThreshold / population });
        return mThreshold;
    }
    cluster.append({ object, 1.0 });
    return population;
}

template <class Grow>
bool TurnbullClusters::Build(const Progress& progress, const Grow& grow, bool inParallel)
{
    mSkipped.clear();
    const int n = mSlice.Count();
    WeightedCluster* clusters = mClusters.data();
    // Whether the cluster of an object falls short of R.
    std::vector<char> shortOfR(size_t(n), 0);
    const auto build = [&](int i) {
        if (mSlice.IsMissing(i))
            return;
        WeightedCluster& cluster = clusters[i];
        double taken = Start(i, cluster);
        if (mThreshold > taken)
            grow(i, cluster, taken);
        shortOfR[size_t(i)] = mThreshold > taken;
        cluster.squeeze();
    };
    // Objects a piece at a time, each piece on the thread pool when asked; the progress and the
    // skipped list follow in object order on the calling thread.
    const int piece = inParallel ? PieceObjects : 1;
    QVector<int> objects;
    for (int first = 0; first < n; first += piece) {
        const int last = std::min(n, first + piece);
        if (inParallel) {
            objects.resize(last - first);
            std::iota(objects.begin(), objects.end(), first);
            OrderGate gate;
            QtConcurrent::blockingMap(objects, [&](int i) {
                gate.Enter();
                build(i);
                gate.Leave();
            });
            gate.Close();
        } else {
            build(first);
        }
        for (int i = first; i < last; ++i) {
            if (shortOfR[size_t(i)])
                mSkipped.append(i);
            if (!progress(i, n))
                return false;
        }
    }
    return true;
}

bool TurnbullClusters::BuildFromPoints(int treeHandle, const QVector<QPointF>& locations, const Progress& progress)
{
    const int n = mSlice.Count();
    // Walks from several locations may run at once.
    return Build(progress, [&](int i, WeightedCluster& cluster, double& taken) {
        NearestWalk walk(treeHandle, locations.value(i), i);
        ptTreeQueryResult hit;
        // Only a location that is not in the tree, or a population total that the rounding of the
        // sums leaves short, can run out; the location is then skipped.
        while (taken < mThreshold && walk.Next(hit)) {
            if (hit.id < 0 || hit.id >= n || mSlice.IsMissing(hit.id))
                continue;
            const double w = mSlice.Population(hit.id);
            if (taken + w < mThreshold) {
                cluster.append({ hit.id, 1.0 });
                taken += w;
            } else {
                cluster.append({ hit.id, (mThreshold - taken) / w });
                taken = mThreshold;
            }
        }
    }, true);
}

bool TurnbullClusters::BuildFromRings(const PolygonRings& rings, const Progress& progress)
{
    const int n = mSlice.Count();
    return Build(progress, [&](int i, WeightedCluster& cluster, double& taken) {
        if (i >= rings.Count())
            return;
        PolygonRings::Walk walk(rings, i);
        while (mThreshold > taken) {
            const QVector<int>& ring = walk.NextRing();
            if (ring.isEmpty())
                return;
            double w = 0.0;
            QVector<int> members;
            for (int id : ring)
                if (id < n && !mSlice.IsMissing(id)) {
                    members.append(id);
                    w += mSlice.Population(id);
                }
            // A whole ring joins while the population stays within R; otherwise every member of it
            // shares the part that is needed.
            const bool whole = taken + w <= mThreshold;
            const double weight = whole ? 1.0 : (mThreshold - taken) / w;
            for (int id : members)
                cluster.append({ id, weight });
            taken = whole ? taken + w : mThreshold;
        }
    }, false);
}

double TurnbullClusters::Statistic(const WeightedCluster& cluster, const QVector<double>& cases)
{
    double sum = 0.0;
    for (const ClusterMember& member : cluster)
        sum += cases[member.id] * member.weight;
    return sum;
}
