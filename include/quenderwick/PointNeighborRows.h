#pragma once
// The rows of a nearest-neighbour or distance-range weight set over the points of a geography at
// one time: each object's neighbours found in a point index of all the points, with their object
// index, direction and squared distance, weighted by the set's rule.

#include "quenderwick_export.h"

#include "KR_PointTree.h"
#include "NeighborWeighting.h"
#include "neighborDatum.h"

#include <QMap>
#include <QPointF>
#include <QVector>

class QUENDERWICK_EXPORT PointNeighborRows
{
public:
    // The point of every object observed at the time, by object index.
    explicit PointNeighborRows(const QMap<int, QPointF>& points);

    const QMap<int, QPointF>& Points() const { return mPoints; }

    // The weighted row of one object (empty for an object without a point). The rule's neighbour
    // type picks the k nearest (its neighbour count, ties at the k-th distance included, nearest
    // first) or every point within the range (inclusive); without the ego the object itself is
    // left out.
    QVector<neighborDatum> Row(int objectIndex, const NeighborWeighting& rule, double range, bool includeEgo) const;

private:
    QMap<int, QPointF> mPoints;
    KR_PointTree mTree;
};
