/*
 * Builds, for one point at a time, the row of neighbours a weighting rule asks for. The
 * constructor puts each point of the map into a tree under its key; a row query then searches the
 * tree around one point, turns the hits into neighbour records and hands them to the rule, which
 * produces the final row.
 */
#include "PointNeighborRows.h"

#include <cmath>

PointNeighborRows::PointNeighborRows(const QMap<int, QPointF>& points) : mPoints(points)
{
    for (auto entry = mPoints.constBegin(); entry != mPoints.constEnd(); ++entry)
        mTree.AddPointToSet(entry.value(), entry.key());
}

QVector<neighborDatum> PointNeighborRows::Row(int objectIndex, const NeighborWeighting& rule, double range,
                                              bool includeEgo) const
{
    const auto found = mPoints.constFind(objectIndex);
    // An index that is not in the map gives an empty row, and the rule is not applied.
    if (found == mPoints.constEnd())
        return QVector<neighborDatum>();
    const QPointF ego = found.value();
    const QSet<int> excluded = includeEgo ? QSet<int>() : QSet<int> { objectIndex };

    QVector<ptTreeQueryResult> hits;
    if (rule.neighborType == NearestNeighbors)
        mTree.GetNearestNeighbors(ego, rule.neighborCount, excluded, hits, true);
    else
        mTree.GetRangeNeighbors(ego, range, excluded, hits, true);

    QVector<neighborDatum> row;
    row.reserve(hits.size());
    for (const ptTreeQueryResult& hit : hits) {
        neighborDatum datum;
        datum.id = hit.id;
        datum.weight = 0.0f;
        // Radians counterclockwise from the positive x axis: a neighbour at offset (0, 1) gets
        // about 1.57.
        datum.angle = static_cast<float>(std::atan2(hit.point.y() - ego.y(), hit.point.x() - ego.x()));
        datum.distance = static_cast<float>(hit.squaredDistance);
        row.append(datum);
    }
    return rule.Reweigh(row, VELT_MissingData());
}
