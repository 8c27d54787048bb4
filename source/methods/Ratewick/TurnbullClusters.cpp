#include "TurnbullClusters.h"

#include "OrderGate.h"
#include "PointTreeHandle.h"

#include <QThread>
#include <QtConcurrent>

#include <atomic>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// How long the calling thread waits between looks at the progress of the pool.
constexpr unsigned long ProgressLookMicroseconds = 200;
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
    if (!inParallel) {
        for (int i = 0; i < n; ++i) {
            build(i);
            if (shortOfR[size_t(i)])
                mSkipped.append(i);
            if (!progress(i, n))
                return false;
        }
        return true;
    }
    // All objects in one map on the thread pool, whose progress the calling thread passes on
    // meanwhile; a cancel stops the objects not yet begun. The skipped list follows in object order.
    std::atomic<int> built { 0 };
    std::atomic<bool> canceled { false };
    QVector<int> objects(n);
    std::iota(objects.begin(), objects.end(), 0);
    OrderGate gate;
    QFuture<void> building = QtConcurrent::map(objects, [&](int i) {
        gate.Enter();
        if (!canceled.load(std::memory_order_relaxed)) {
            build(i);
            built.fetch_add(1, std::memory_order_relaxed);
        }
        gate.Leave();
    });
    while (!building.isFinished()) {
        if (!canceled.load() && !progress(built.load(std::memory_order_relaxed), n))
            canceled = true;
        QThread::usleep(ProgressLookMicroseconds);
    }
    building.waitForFinished();
    gate.Close();
    if (canceled.load() || (n > 0 && !progress(n - 1, n)))
        return false;
    for (int i = 0; i < n; ++i)
        if (shortOfR[size_t(i)])
            mSkipped.append(i);
    return true;
}

bool TurnbullClusters::BuildFromPoints(int treeHandle, const QVector<QPointF>& locations, const Progress& progress)
{
    const int n = mSlice.Count();
    // Walks from several locations may run at once.
    return Build(
        progress,
        [&](int i, WeightedCluster& cluster, double& taken) {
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
        },
        true);
}

bool TurnbullClusters::BuildFromRings(const PolygonRings& rings, const Progress& progress)
{
    const int n = mSlice.Count();
    return Build(
        progress,
        [&](int i, WeightedCluster& cluster, double& taken) {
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
        },
        false);
}

double TurnbullClusters::Statistic(const WeightedCluster& cluster, const QVector<double>& cases)
{
    double sum = 0.0;
    for (const ClusterMember& member : cluster)
        sum += cases[member.id] * member.weight;
    return sum;
}
