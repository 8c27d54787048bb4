#pragma once
// A location's cluster as the cluster methods hold it in memory: the location first, then its
// members, each with the share of its population that belongs to the cluster.

#include "neighborDatum.h"

#include <QVector>

struct ClusterMember
{
    int id = 0;
    double weight = 1.0;
};

using WeightedCluster = QVector<ClusterMember>;

// The rows a cluster set stores (weights as floats).
QVector<neighborDatum> ClusterSetRow(const WeightedCluster& cluster);

// Every location once, each followed by the nearest members of its cluster not yet given (depth
// first): clusters side by side share most of their members, so work that goes through the
// locations in this order finds their rows in the cache. Members outside the locations are passed.
QVector<int> ClusterWalkOrder(const QVector<WeightedCluster>& clusters);
