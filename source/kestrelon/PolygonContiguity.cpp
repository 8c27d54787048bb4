/*
 * Finds which polygons border each other and turns the result into contiguity rows. Ids, places
 * and edges sit in parallel vectors, so one index names a polygon throughout. Overlapping bounding
 * boxes give a sorted list of candidate pairs, which is then tested exactly in parallel, round by
 * round, with progress reported between rounds. Rows follow the sorted distinct ids, not the order
 * of adding.
 */
#include "PolygonContiguity.h"

#include <CGAL/box_intersection_d.h>

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace {
// Polygons whose pairs are tested between two rounds of progress reports.
constexpr int kPolygonsPerRound = 4096;
// Pairs tested by one task.
constexpr std::size_t kPairsPerTask = 512;

using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 2, int, CGAL::Box_intersection_d::ID_EXPLICIT>;
} // namespace

// An id may be added more than once; its polygons then share one row.
void PolygonContiguity::Add(int id, int place, const QList<QPolygonF>& rings)
{
    mIds.push_back(id);
    mPlaces.push_back(place);
    mEdges.emplace_back(rings);
}

std::vector<std::pair<int, int>> PolygonContiguity::CandidatePairs() const
{
    std::vector<Box> boxes;
    boxes.reserve(mEdges.size());
    for (std::size_t i = 0; i < mEdges.size(); ++i) {
        const Rect2D r = mEdges[i].Bounds();
        // A polygon without vertices touches nothing.
        if (r.xmin <= r.xmax && r.ymin <= r.ymax)
            boxes.emplace_back(CGAL::Bbox_2(r.xmin, r.ymin, r.xmax, r.ymax), int(i));
    }
    std::vector<std::pair<int, int>> pairs;
    // The algorithm reorders the boxes, so each carries its polygon index as info. Putting the
    // smaller index first makes (7,3) and (3,7) the same pair.
    CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), [&](const Box& a, const Box& b) {
        pairs.emplace_back(std::min(a.info(), b.info()), std::max(a.info(), b.info()));
    });
    // Besides letting unique drop repeats, this order is what FirstOrder relies on to split pairs
    // into rounds.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

std::vector<int> PolygonContiguity::SortedIds() const
{
    std::vector<int> ids(mIds);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Returns false as soon as progress does, leaving firstOrder untouched; an empty progress function
// is skipped.
bool PolygonContiguity::FirstOrder(bool queen, const std::function<bool(int)>& progress,
                                   ContiguityRows& firstOrder) const
{
    const std::vector<int> ids = SortedIds();
    std::vector<int> placeOf(mIds.size());
    // Ids 30, 10, 30 sort to 10, 30, so the polygons get rows 1, 0, 1.
    for (std::size_t i = 0; i < mIds.size(); ++i)
        placeOf[i] = int(std::lower_bound(ids.begin(), ids.end(), mIds[i]) - ids.begin());
    std::vector<std::pair<int, int>> links;
    const std::vector<std::pair<int, int>> pairs = CandidatePairs();
    // Uses char because tasks write neighbouring elements at once; the packed bits of vector<bool>
    // would race.
    std::vector<char> borders(pairs.size(), 0);
    const int n = int(mIds.size());
    std::size_t pair = 0;
    for (int start = 0; start < n; start += kPolygonsPerRound) {
        const int end = std::min(n, start + kPolygonsPerRound);
        const std::size_t first = pair;
        // A pair belongs to the round of its smaller index, so (4000, 5000) is tested in the first
        // round.
        while (pair < pairs.size() && pairs[pair].first < end)
            ++pair;
        std::vector<std::size_t> tasks;
        for (std::size_t t = first; t < pair; t += kPairsPerTask)
            tasks.push_back(t);
        const std::size_t last = pair;
        // Blocks until every task is done, so the loop below can read borders without locking.
        QtConcurrent::blockingMap(tasks, [&](std::size_t from) {
            const std::size_t to = std::min(last, from + kPairsPerTask);
            for (std::size_t k = from; k < to; ++k)
                borders[k] = mEdges[std::size_t(pairs[k].first)].Borders(mEdges[std::size_t(pairs[k].second)], queen);
        });
        for (std::size_t k = first; k < last; ++k) {
            if (!borders[k])
                continue;
            links.emplace_back(placeOf[std::size_t(pairs[k].first)], placeOf[std::size_t(pairs[k].second)]);
        }
        for (int i = start; i < end; ++i) {
            if (progress && !progress(mPlaces[std::size_t(i)]))
                return false;
        }
    }
    firstOrder = ContiguityRows::FromLinks(int(ids.size()), links);
    return true;
}
