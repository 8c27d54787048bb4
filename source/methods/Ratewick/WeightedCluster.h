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
