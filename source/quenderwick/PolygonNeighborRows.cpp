/*
 * Builds neighbour rows for polygons from adjacency lists that are computed once, in the
 * constructor. The constructor also maps each record id to the caller's object index; rows are
 * asked for by record id but name their neighbours by object index. If there is no tree or the
 * adjacency calculation fails, no records are registered and each row comes back empty.
 */
#include "PolygonNeighborRows.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRPolygon.h"
#include "Kestrels.h"

#include <algorithm>

namespace {
// The polygon of a record checked out for the length of a scope.
const KRPolygon* PolygonOf(HilbertTreeRecordLoader& loan)
{
    return dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
}

bool UsesBorderLengths(spatialWeightType type)
{
    return type == BorderLengthWeights || type == StandardizedBorderLengthWeights;
}
} // namespace

PolygonNeighborRows::PolygonNeighborRows(Kestrels& geography, qint64 time, bool queen, int rings,
                                         const ObjectIndexOf& objectIndexOf)
    : mGeography(geography)
{
    const HilbertTree* tree = geography.GetRTree();
    // Every polygon lists itself first, so that polygons touching nothing have a list too.
    if (!tree || !geography.CalculatePolygonAdjacencies(queen, time, std::max(rings, 1), true, mNeighbors, nullptr))
        return;
    for (auto entry = mNeighbors.constBegin(); entry != mNeighbors.constEnd(); ++entry) {
        const int r = entry.key();
        // The temporary loader lives until the end of this statement, so the record is read only
        // here and just the integer is kept.
        const int chain = HilbertTreeRecordLoader(tree, r).Record()->GetChainId();
        mRecords.append(r);
        mObjectIndex.insert(r, objectIndexOf(chain));
    }
}

QVector<int> PolygonNeighborRows::NeighborRecords(int recordId, bool includeEgo) const
{
    QVector<int> records = mNeighbors.value(recordId);
    // The list starts with the polygon itself, so leaving out the ego means dropping the first
    // entry. An unknown record yields an empty list, which must not reach removeFirst.
    if (!includeEgo && !records.isEmpty())
        records.removeFirst();
    return records;
}

QVector<neighborDatum> PolygonNeighborRows::Row(int recordId, const NeighborWeighting& rule, bool includeEgo) const
{
    QVector<neighborDatum> row;
    if (!mObjectIndex.contains(recordId))
        return row;
    const HilbertTree& tree = *mGeography.GetRTree();
    const bool borders = UsesBorderLengths(rule.weightType);
    HilbertTreeRecordLoader ego(&tree, recordId);
    const KRPolygon* egoPolygon = PolygonOf(ego);
    for (int n : NeighborRecords(recordId, includeEgo)) {
        neighborDatum datum;
        datum.id = mObjectIndex.value(n);
        datum.weight = 0.0f;
        datum.angle = 0.0f;
        // Stays at -1 unless the weight type works with border lengths.
        datum.distance = -1.0f;
        if (borders) {
            HilbertTreeRecordLoader neighbor(&tree, n);
            datum.distance = static_cast<float>(egoPolygon->GetBorderEdges(*PolygonOf(neighbor)));
        }
        row.append(datum);
    }
    return rule.Reweigh(row, VELT_MissingData());
}
