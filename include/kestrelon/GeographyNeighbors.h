#pragma once
// Neighbour lists over the records of one spatial tree at one time, as the geography store hands
// them out: the k nearest or range neighbours of point records (keyed and listed by chain id), the
// contiguity rings that follow from first-order contiguity (by record id), and the objects of the
// tree nearest to, or within a distance of, the objects of another tree or a point (by record id).

#include "kestrelon_export.h"

#include "ProgressCallback.h"
#include "ptTreeQueryResult.h"

#include <QMap>
#include <QPointF>
#include <QVector>

#include <map>
#include <set>

class HilbertTree;

// A null tree holds no records.
class KESTRELON_EXPORT GeographyNeighbors
{
public:
    // Contiguity of one order: polygon record id -> the record ids of that order, ascending.
    typedef std::map<int, std::set<int>> RingMap;

    // The records' points are the centres of their boxes; neighbours come from the k-nearest lists
    // of the point set, with tie weights. A list whose chain id repeats replaces the earlier one.
    static bool PointAdjacenciesByNearestNeighbor(const HilbertTree* tree, const QVector<int>& recordIds, int k,
                                                  bool includeSelf, QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                  ProgressCallback progress);
    // The records' points are the lower corners of their boxes; neighbours lie within the distance.
    static bool PointAdjacenciesByRange(const HilbertTree* tree, const QVector<int>& recordIds, double distance,
                                        bool includeSelf, QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                        ProgressCallback progress);

    // The ring maps of orders 1..rings (at least the first order) from a symmetric first-order map:
    // order o holds what the previous order's members touch, less the polygon and its lower orders.
    static QVector<RingMap> NeighborRings(const RingMap& firstOrder, int rings);
    // Appends each ring map's members to the polygon's list, order by order.
    static void AppendRings(const QVector<RingMap>& ringMaps, QMap<int, QVector<int>>& neighbors);

    // For each record of the other tree, this tree's k nearest records at the time with those tied
    // exactly with the k-th. A record the search cannot reach gets no list.
    static bool NearestNeighborsToObjects(HilbertTree* tree, const HilbertTree* other, const QVector<int>& ids,
                                          qint64 time, int k, QMap<int, QVector<int>>& neighbors,
                                          ProgressCallback progress);
    // For each record of the other tree, this tree's records at the time whose objects lie within the
    // distance (inclusive); every id gets a list, possibly empty.
    static bool RangeNeighborsToObjects(const HilbertTree* tree, const HilbertTree* other, const QVector<int>& ids,
                                        qint64 time, double distance, QMap<int, QVector<int>>& neighbors,
                                        ProgressCallback progress);
    // The k nearest records to the point at the time, with exact ties; the nearest even for k < 1.
    static bool NearestNeighborsToPoint(HilbertTree* tree, const QPointF& p, qint64 time, int k, QVector<int>& ids);
};
