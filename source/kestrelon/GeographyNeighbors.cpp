/*
 * Builds neighbour lists for records of a HilbertTree by nearest count, by distance or by
 * contiguity order. The point adjacencies copy one point per record into a plain array, search on
 * positions in that array and translate the positions to chain ids at the end. The object queries
 * take each object of one tree as a target and collect record ids of the other; the nearest
 * searches are stateful calls on that tree, so each first call is followed directly by its next
 * calls. A callback that answers false makes the method return false, and the output may then be
 * partly filled.
 */
#include "GeographyNeighbors.h"

#include "ContiguityRows.h"
#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "TreeObject.h"
#include "pointset.h"
#include "velt_error.h"

#include <algorithm>

namespace {
const char* const kObjectNeighbors = "Calculating object neighbors...";

// The point of every record and its chain id. False when the callback (asked once per record when
// given) cancels.
bool GatherPoints(const HilbertTree* tree, const QVector<int>& recordIds, bool centre, ProgressCallback progress,
                  QVector<QPointF>& points, QVector<int>& chainIds)
{
    // Point i and chain id i both belong to recordIds[i]. The searches answer with that position,
    // so the two arrays must grow together.
    for (int id : recordIds) {
        HilbertTreeRecordLoader loan(tree, id);
        const RectInT box = loan.Record()->GetObjectBounds();
        points.append(centre ? QPointF((box.xmin + box.xmax) * 0.5, (box.ymin + box.ymax) * 0.5)
                             : QPointF(box.xmin, box.ymin));
        chainIds.append(loan.Record()->GetChainId());
        if (progress && !progress(0, nullptr))
            return false;
    }
    return true;
}

// Lists of point indexes become lists of chain ids stored under the chain id of their point.
bool StoreByChain(const QVector<QVector<ptTreeQueryResult>>& lists, const QVector<int>& chainIds,
                  QMap<int, QVector<ptTreeQueryResult>>& neighbors, ProgressCallback progress)
{
    // With chainIds {40, 41, 45}, a result id of 2 becomes 45. List i belongs to chainIds[i]; when
    // two records share a chain id, the later list replaces the earlier one.
    for (int i = 0; i < lists.size(); ++i) {
        QVector<ptTreeQueryResult> list = lists[i];
        for (ptTreeQueryResult& r : list)
            r.id = chainIds[r.id];
        neighbors.insert(chainIds[i], list);
    }
    return !progress || progress(100, "Finishing calculations...");
}

// Takes further ids from a nearest search while their distance equals that of the last one taken.
template <typename Next, typename Distance>
void TakeExactTies(QVector<int>& ids, Next next, Distance distance)
{
    // ids must not be empty. The comparison is exact, without a tolerance, and the first id found
    // farther away has been drawn from the search by then and is dropped.
    const double last = distance(ids.last());
    for (int id = next(); id >= 0 && distance(id) == last; id = next())
        ids.append(id);
}

// The distance is squared, so it may be compared with another squared distance or with a squared
// radius, never with a plain one.
double ObjectDistance(const HilbertTree* tree, int id, const TreeObject* target)
{
    HilbertTreeRecordLoader loan(tree, id);
    return loan.GetTreeObject()->SqrDistance(target);
}
} // namespace

bool GeographyNeighbors::PointAdjacenciesByNearestNeighbor(const HilbertTree* tree, const QVector<int>& recordIds,
                                                           int k, bool includeSelf,
                                                           QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                           ProgressCallback progress)
{
    neighbors.clear();
    QVector<QPointF> points;
    QVector<int> chainIds;
    if (!GatherPoints(tree, recordIds, true, progress, points, chainIds))
        return false;
    QVector<QVector<ptTreeQueryResult>> lists;
    if (!CalculateNearestNeighbors(points, 1.0, 1.0, 0.0, k, includeSelf, lists, progress))
        return false;
    return StoreByChain(lists, chainIds, neighbors, progress);
}

bool GeographyNeighbors::PointAdjacenciesByRange(const HilbertTree* tree, const QVector<int>& recordIds,
                                                 double distance, bool includeSelf,
                                                 QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                 ProgressCallback progress)
{
    neighbors.clear();
    QVector<QPointF> points;
    QVector<int> chainIds;
    // Without a callback the gathering cannot be cancelled, so its result needs no check. The
    // point taken is the lower corner of the box, which equals the centre when the box is a single
    // location.
    GatherPoints(tree, recordIds, false, nullptr, points, chainIds);
    QVector<QVector<ptTreeQueryResult>> lists;
    if (!CalculateAllRangeNeighbors(points, distance, distance, 0.0, includeSelf, lists, progress))
        return false;
    return StoreByChain(lists, chainIds, neighbors, progress);
}

// The result begins with the given first order, and the further orders follow as HigherOrders
// returns them. Each member must itself be a key of the map, because members are looked up among
// the keys.
QVector<GeographyNeighbors::RingMap> GeographyNeighbors::NeighborRings(const RingMap& firstOrder, int rings)
{
    if (rings <= 1)
        return { firstOrder };
    // Polygons by their place in the map; adjacency as places, ascending like the ids.
    std::vector<int> ids;
    ids.reserve(firstOrder.size());
    for (const auto& entry : firstOrder)
        ids.push_back(entry.first);
    // Row p is members[starts[p]] up to, not including, members[starts[p + 1]]. The map {10: {20},
    // 20: {10, 30}, 30: {20}} gives ids 10 20 30, starts 0 1 3 4 and members 1 0 2 1.
    std::vector<std::size_t> starts { 0 };
    std::vector<int> members;
    for (const auto& entry : firstOrder) {
        for (int member : entry.second) {
            const auto place = std::lower_bound(ids.begin(), ids.end(), member);
            VELT_ASSERT_MSG(place != ids.end() && *place == member, "Can't find polygon in ring");
            members.push_back(int(place - ids.begin()));
        }
        starts.push_back(members.size());
    }
    const std::vector<ContiguityRows> higher =
        ContiguityRows(std::move(starts), std::move(members)).HigherOrders(rings);

    QVector<RingMap> ringMaps { firstOrder };
    for (const ContiguityRows& order : higher) {
        RingMap ring;
        for (int p = 0; p < order.Places(); ++p) {
            // A polygon without neighbours at this order gets no entry in the ring. Places ascend,
            // so the end of the map is the right hint for each new entry.
            if (order.Size(p) == 0)
                continue;
            std::set<int>& ringMembers = ring.emplace_hint(ring.end(), ids[std::size_t(p)], std::set<int>())->second;
            for (const int* u = order.begin(p); u != order.end(p); ++u)
                ringMembers.insert(ringMembers.end(), ids[std::size_t(*u)]);
        }
        ringMaps.append(std::move(ring));
    }
    return ringMaps;
}

// Adds to whatever neighbors already holds. Members of an earlier ring come before those of a
// later one and ascend within their ring.
void GeographyNeighbors::AppendRings(const QVector<RingMap>& ringMaps, QMap<int, QVector<int>>& neighbors)
{
    for (const RingMap& ring : ringMaps) {
        for (const auto& entry : ring) {
            QVector<int>& list = neighbors[entry.first];
            for (int member : entry.second)
                list.append(member);
        }
    }
}

namespace {
// Runs the search for each object of the other tree, storing the lists it makes, with the progress
// calls of the object queries. The search answers false to leave an object without a list.
template <typename Search>
bool ForEachOtherObject(const HilbertTree* other, const QVector<int>& ids, QMap<int, QVector<int>>& neighbors,
                        ProgressCallback progress, Search search)
{
    neighbors.clear();
    if (progress && !progress(0, kObjectNeighbors))
        return false;
    const int n = ids.size();
    for (int i = 0; i < n; ++i) {
        HilbertTreeRecordLoader loan(other, ids[i]);
        QVector<int> found;
        if (!search(loan.GetTreeObject(), found))
            continue;
        neighbors.insert(ids[i], found);
        // Four objects report 0, 25, 50 and 75 here, and 100 follows after the loop. An object the
        // search skips reports nothing, and an empty id list never reaches the division.
        if (progress && !progress(int((100 * qint64(i)) / n), kObjectNeighbors))
            return false;
    }
    return !progress || progress(100, kObjectNeighbors);
}
} // namespace

bool GeographyNeighbors::NearestNeighborsToObjects(HilbertTree* tree, const HilbertTree* other, const QVector<int>& ids,
                                                   qint64 time, int k, QMap<int, QVector<int>>& neighbors,
                                                   ProgressCallback progress)
{
    const double t = double(time);
    return ForEachOtherObject(other, ids, neighbors, progress, [&](const TreeObject* target, QVector<int>& found) {
        const int first = tree ? tree->FindFirstNearestToObject(target, timeRange(t, t, true, true)) : -1;
        if (first < 0)
            return false;
        found.append(first);
        // Distances 1, 2, 2, 2, 5 with k = 3 take 1, 2, 2 in the loop; the tie step adds the third
        // 2 and stops at 5, giving four ids. When the search runs dry, id is negative and no tie
        // is looked for.
        int id = first;
        while (found.size() < k && (id = tree->FindNextToObject()) >= 0)
            found.append(id);
        if (id >= 0)
            TakeExactTies(
                found, [&] { return tree->FindNextToObject(); },
                [&](int record) { return ObjectDistance(tree, record, target); });
        return true;
    });
}

bool GeographyNeighbors::RangeNeighborsToObjects(const HilbertTree* tree, const HilbertTree* other,
                                                 const QVector<int>& ids, qint64 time, double distance,
                                                 QMap<int, QVector<int>>& neighbors, ProgressCallback progress)
{
    const double t = double(time);
    QVector<int> candidates;
    return ForEachOtherObject(other, ids, neighbors, progress, [&](const TreeObject* target, QVector<int>& kept) {
        // The grown box is only a first filter, as its corners reach farther than the distance.
        // With distance 5, an object 4 away in both x and y passes the box, but its squared
        // distance 32 exceeds 25.
        const Rect2D bounds = target->GetObjectBounds();
        const Rect2D grown { bounds.xmin - distance, bounds.xmax + distance, bounds.ymin - distance,
                             bounds.ymax + distance };
        candidates.clear();
        if (tree)
            tree->Overlaps(RectInT(grown, timeRange(t, t, true, true)), candidates);
        for (int candidate : candidates) {
            if (ObjectDistance(tree, candidate, target) <= distance * distance)
                kept.append(candidate);
        }
        // An object with no neighbour in range still gets an empty list, whereas the nearest
        // search leaves such an object out of the map.
        return true;
    });
}

bool GeographyNeighbors::NearestNeighborsToPoint(HilbertTree* tree, const QPointF& p, qint64 time, int k,
                                                 QVector<int>& ids)
{
    ids.clear();
    const int first = tree ? tree->FindFirstNearest(PtAtT { p.x(), p.y(), double(time) }) : -1;
    // No tree or no match counts as success with an empty list, so the result alone does not tell
    // whether something was found.
    if (first < 0)
        return true;
    ids.append(first);
    int id = first;
    while (ids.size() < k && (id = tree->FindNext()) >= 0)
        ids.append(id);
    if (id >= 0) {
        TakeExactTies(
            ids, [&] { return tree->FindNext(); },
            [&](int record) {
            HilbertTreeRecordLoader loan(tree, record);
            return loan.GetTreeObject()->SqrDistance(p.x(), p.y());
            });
    }
    return true;
}
