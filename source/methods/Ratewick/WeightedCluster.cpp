#include "WeightedCluster.h"

QVector<neighborDatum> ClusterSetRow(const WeightedCluster& cluster)
{
    QVector<neighborDatum> row(cluster.size());
    for (int m = 0; m < cluster.size(); ++m) {
        row[m].id = cluster[m].id;
        row[m].weight = float(cluster[m].weight);
    }
    return row;
}
