#include "ClusterSetRows.h"

#include "PluginAPI.h"

#include <algorithm>
#include <utility>

namespace {
// Rows per call to the host: each call announces the change once, and takes a fraction of a
// millisecond, well within the pool's work on a batch of runs.
constexpr int PieceRows = 256;
} // namespace

ClusterSetRows::ClusterSetRows(int setId, const Interval& interval, const QVector<WeightedCluster>& clusters,
                               QVector<int> centres)
    : mSetId(setId), mInterval(interval), mClusters(clusters), mCentres(std::move(centres))
{
}

bool ClusterSetRows::StoreSome()
{
    if (AllStored())
        return false;
    const int end = std::min<int>(mCentres.size(), mNext + PieceRows);
    QVector<QVector<neighborDatum>> rows;
    rows.reserve(end - mNext);
    for (int k = mNext; k < end; ++k)
        rows.append(ClusterSetRow(mClusters[mCentres[k]]));
    VELT_AddRowsToClusterSet(mSetId, mInterval, mCentres.mid(mNext, end - mNext), rows);
    mNext = end;
    return !AllStored();
}

void ClusterSetRows::StoreRest()
{
    while (StoreSome()) {
    }
}
