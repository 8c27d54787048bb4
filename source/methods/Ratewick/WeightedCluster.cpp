/*
 * Converts an in-memory cluster to the rows a cluster set stores, and orders locations so that
 * neighbouring clusters are worked on one after another.
 */
#include "WeightedCluster.h"

#include <vector>

QVector<neighborDatum> ClusterSetRow(const WeightedCluster& cluster)
{
    QVector<neighborDatum> row(cluster.size());
    for (int m = 0; m < cluster.size(); ++m) {
        row[m].id = cluster[m].id;
        row[m].weight = float(cluster[m].weight);
    }
    return row;
}

QVector<int> ClusterWalkOrder(const QVector<WeightedCluster>& clusters)
{
    const int n = clusters.size();
    QVector<int> order;
    order.reserve(n);
    std::vector<char> given(size_t(n), 0);
    std::vector<int> pending;
    for (int start = 0; start < n; ++start) {
        pending.push_back(start);
        while (!pending.empty()) {
            const int location = pending.back();
            pending.pop_back();
            // Several clusters may push a location before its turn, so it is tested again here.
            // With clusters 0: {0, 2, 1}, 1: {1} and 2: {2, 1}, location 1 is pushed twice and the
            // order is 0, 2, 1.
            if (given[size_t(location)])
                continue;
            given[size_t(location)] = 1;
            order.append(location);
            // Members come nearest first: the nearest is pushed last, to be taken next.
            const WeightedCluster& cluster = clusters[location];
            for (int m = cluster.size() - 1; m >= 0; --m) {
                const int id = cluster[m].id;
                if (id >= 0 && id < n && !given[size_t(id)])
                    pending.push_back(id);
            }
        }
    }
    return order;
}
