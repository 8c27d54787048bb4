#pragma once
// The rows of a polygon contiguity weight set at one time: for every polygon present, the polygons
// that touch it (queen: any contact, a corner included; rook: a shared stretch of border), widened
// to rings of higher order, listed by object index with the shared border length where the weights
// use it, and weighted by the set's rule.

#include "quenderwick_export.h"

#include "NeighborWeighting.h"
#include "neighborDatum.h"

#include <QMap>
#include <QVector>

#include <functional>

class Kestrels;

class QUENDERWICK_EXPORT PolygonNeighborRows
{
public:
    // The object index of an object chain.
    typedef std::function<int(int chainId)> ObjectIndexOf;

    // The contiguity of the polygons present at the time up to the given order (at least one), as
    // the geometry store finds it; objects that are not polygons take no part.
    PolygonNeighborRows(Kestrels& geography, qint64 time, bool queen, int rings, const ObjectIndexOf& objectIndexOf);

    // Polygon records present at the time, ascending.
    const QVector<int>& Records() const { return mRecords; }
    int ObjectIndex(int recordId) const { return mObjectIndex.value(recordId, -1); }
    // The neighbour records of one polygon: itself first when the ego is included, then ring 1,
    // ring 2, ...
    QVector<int> NeighborRecords(int recordId, bool includeEgo) const;

    // The weighted row of one polygon, neighbours by object index. The distance field holds the
    // shared border length when the rule weighs by border length, else -1.
    QVector<neighborDatum> Row(int recordId, const NeighborWeighting& rule, bool includeEgo) const;

private:
    const Kestrels& mGeography;
    QVector<int> mRecords;
    QMap<int, int> mObjectIndex;
    // Record id -> itself, then its rings.
    QMap<int, QVector<int>> mNeighbors;
};
