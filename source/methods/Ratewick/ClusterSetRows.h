#pragma once
// One interval's clusters as rows of the run's cluster set, handed to the host a piece at a time:
// the calling thread stores them while the thread pool works on the Monte Carlo runs, which do
// not need them.

#include "Interval.h"
#include "WeightedCluster.h"

#include <QVector>

class ClusterSetRows
{
public:
    // The centres' clusters, clusters[centre], in the order given; the clusters outlive this.
    ClusterSetRows(int setId, const Interval& interval, const QVector<WeightedCluster>& clusters, QVector<int> centres);

    // Stores the next piece of rows; false once every row is stored.
    bool StoreSome();
    void StoreRest();
    bool AllStored() const { return mNext >= mCentres.size(); }

private:
    int mSetId;
    Interval mInterval;
    const QVector<WeightedCluster>& mClusters;
    QVector<int> mCentres;
    int mNext = 0;
};
