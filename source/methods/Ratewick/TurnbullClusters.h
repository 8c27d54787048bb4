#pragma once
// Turnbull's clusters of one interval: every valid location with its nearest neighbours (points)
// or its contiguity rings (polygons) until their population adds up to the threshold R, the last
// member (or the whole last ring) counted with the share of its population that is needed.

#include "CaseSlice.h"
#include "PolygonRings.h"
#include "WeightedCluster.h"

#include <QPointF>
#include <QVector>

#include <functional>

class TurnbullClusters
{
public:
    // False stops the building (a cancel); called with the objects done and the object count.
    using Progress = std::function<bool(int, int)>;

    TurnbullClusters(const CaseSlice& slice, double threshold);

    // From a point tree of the locations: locations[i] is object i's location.
    bool BuildFromPoints(int treeHandle, const QVector<QPointF>& locations, const Progress& progress);
    bool BuildFromRings(const PolygonRings& rings, const Progress& progress);

    // One per object index; empty for an object that is missing.
    const QVector<WeightedCluster>& Clusters() const { return mClusters; }
    // Valid objects whose cluster cannot reach R, in index order.
    const QVector<int>& Skipped() const { return mSkipped; }

    // The cases of the cluster, each member's count times its weight.
    static double Statistic(const WeightedCluster& cluster, const QVector<double>& cases);

private:
    // Every valid location's cluster: its own share, then grow (location, cluster, population
    // taken) adds members while the population falls short of R; in parallel, grow runs on the
    // thread pool for several locations at once.
    template <class Grow>
    bool Build(const Progress& progress, const Grow& grow, bool inParallel);
    // Starts the cluster with the location's own share; the population taken.
    double Start(int object, WeightedCluster& cluster) const;

    const CaseSlice& mSlice;
    double mThreshold;
    QVector<WeightedCluster> mClusters;
    QVector<int> mSkipped;
};
