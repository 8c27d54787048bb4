#include "PolygonNeighborRows.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "KRPolygon.h"
#include "Kestrels.h"

#include <algorithm>

namespace
{
// A record checked out with its object for the length of a scope.
class RecordLoan
{
public:
    RecordLoan(const HilbertTree& tree, int id) : mTree(tree), mId(id), mRecord(tree.CheckOutRecord(id, true)) {}
    ~RecordLoan()
    {
        if (mObjectTaken)
            mRecord->ReturnTreeObject(&mTree);
        mTree.CheckInRecord(mId);
    }
    RecordLoan(const RecordLoan&) = delete;
    RecordLoan& operator=(const RecordLoan&) = delete;

    const HilbertTreeRecord& Record() const { return *mRecord; }
    const KRPolygon* Polygon()
    {
        mObjectTaken = true;
        return dynamic_cast<const KRPolygon*>(mRecord->GetTreeObject(&mTree));
    }

private:
    const HilbertTree& mTree;
    int mId;
    const HilbertTreeRecord* mRecord;
    bool mObjectTaken = false;
};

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
        const int chain = tree->CheckOutRecord(r, true)->GetChainId();
        tree->CheckInRecord(r);
        mRecords.append(r);
        mObjectIndex.insert(r, objectIndexOf(chain));
    }
}

QVector<int> PolygonNeighborRows::NeighborRecords(int recordId, bool includeEgo) const
{
    QVector<int> records = mNeighbors.value(recordId);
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
    RecordLoan ego(tree, recordId);
    const KRPolygon* egoPolygon = ego.Polygon();
    for (int n : NeighborRecords(recordId, includeEgo)) {
        neighborDatum datum;
        datum.id = mObjectIndex.value(n);
        datum.weight = 0.0f;
        datum.angle = 0.0f;
        datum.distance = -1.0f;
        if (borders) {
            RecordLoan neighbor(tree, n);
            datum.distance = static_cast<float>(egoPolygon->GetBorderEdges(*neighbor.Polygon()));
        }
        row.append(datum);
    }
    return rule.Reweigh(row, VELT_MissingData());
}
