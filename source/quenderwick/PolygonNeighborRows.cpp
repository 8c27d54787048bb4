#include "PolygonNeighborRows.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "KRPolygon.h"
#include "Kestrels.h"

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

PolygonNeighborRows::PolygonNeighborRows(const Kestrels& geography, qint64 time, bool queen, int rings,
                                         const ObjectIndexOf& objectIndexOf)
    : mGeography(geography)
{
    const HilbertTree* tree = geography.GetRTree();
    if (!tree)
        return;
    const double t = static_cast<double>(time);
    GeographyNeighbors::RingMap firstOrder;
    for (int r : geography.GetObservationsAtTime(time)) {
        RecordLoan ego(*tree, r);
        const KRPolygon* polygon = ego.Polygon();
        if (!polygon)
            continue;
        mRecords.append(r);
        mObjectIndex.insert(r, objectIndexOf(ego.Record().GetChainId()));

        RectInT box = ego.Record().GetObjectBounds();
        box.SetTime(timeRange(t, t, true, true));
        QVector<int> candidates;
        tree->OverlapsMBRs(box, candidates);
        std::set<int>& known = firstOrder[r];
        for (int c : candidates) {
            if (c == r || known.count(c))
                continue;
            RecordLoan other(*tree, c);
            const KRPolygon* candidate = other.Polygon();
            if (candidate && polygon->BordersPolygon(*candidate, queen)) {
                known.insert(c);
                firstOrder[c].insert(r);
            }
        }
    }
    for (auto it = firstOrder.begin(); it != firstOrder.end();)
        it = it->second.empty() ? firstOrder.erase(it) : std::next(it);
    mRings = GeographyNeighbors::NeighborRings(firstOrder, std::max(rings, 1));
}

QVector<int> PolygonNeighborRows::NeighborRecords(int recordId, bool includeEgo) const
{
    QVector<int> records;
    if (!mObjectIndex.contains(recordId))
        return records;
    if (includeEgo)
        records.append(recordId);
    for (const GeographyNeighbors::RingMap& ring : mRings) {
        const auto found = ring.find(recordId);
        if (found != ring.end())
            for (int id : found->second)
                records.append(id);
    }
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
