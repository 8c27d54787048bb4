// The grid that finds a simulation node's nearest earlier nodes gives exactly what sorting every
// earlier node by squared distance, then rank, gives, whether it offers every node in turn or keeps
// only the best few, with each node's own place or the search's place: on scattered points, on a lattice full of
// equal distances, on a line, on one place, from outside the nodes' box, within a radius, and
// with nodes that take no part.

#include "EarlierNodeGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Found
{
    double squaredDistance;
    int rank;
    bool operator==(const Found& o) const { return squaredDistance == o.squaredDistance && rank == o.rank; }
};

// Every node below the rank within the limit, by squared distance and rank: the plain sort that
// the grid must repeat.
std::vector<Found> BySorting(const std::vector<EarlierNodeGrid::Entry>& nodes, const QPointF& from, int below,
                             double limit, int wanted)
{
    std::vector<Found> all;
    for (int rank = 0; rank < below && rank < int(nodes.size()); ++rank) {
        const QPointF& p = nodes[size_t(rank)].at;
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        const double dx = from.x() - p.x(), dy = from.y() - p.y();
        const double d = dx * dx + dy * dy;
        if (d <= limit)
            all.push_back({ d, rank });
    }
    std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
        return a.squaredDistance < b.squaredDistance || (a.squaredDistance == b.squaredDistance && a.rank < b.rank);
    });
    if (int(all.size()) > wanted)
        all.resize(size_t(wanted));
    return all;
}

std::vector<Found> ByGrid(const EarlierNodeGrid& grid, const std::vector<EarlierNodeGrid::Entry>& nodes,
                          const QPointF& from, int below, double limit, int wanted)
{
    std::vector<Found> found;
    grid.VisitNearest(from, below, limit, [&](const EarlierNodeGrid::Candidate& c) {
        // What comes back with a node is its own.
        EXPECT_EQ(c.destination, nodes[size_t(c.rank)].destination);
        EXPECT_EQ(c.place, nodes[size_t(c.rank)].place);
        found.push_back({ c.squaredDistance, c.rank });
        return int(found.size()) >= wanted;
    });
    return found;
}

// The same from the search that keeps only the best few.
std::vector<Found> ByNearest(const EarlierNodeGrid& grid, const std::vector<EarlierNodeGrid::Entry>& nodes,
                             const QPointF& from, int below, double limit, int wanted)
{
    std::vector<EarlierNodeGrid::Candidate> nearest;
    grid.Nearest(from, below, limit, wanted, nearest);
    std::vector<Found> found;
    for (const EarlierNodeGrid::Candidate& c : nearest) {
        EXPECT_EQ(c.destination, nodes[size_t(c.rank)].destination);
        EXPECT_EQ(c.place, nodes[size_t(c.rank)].place);
        EXPECT_EQ(c.at, nodes[size_t(c.rank)].at);
        found.push_back({ c.squaredDistance, c.rank });
    }
    return found;
}

// Nodes at the places in the search's space, each with a place of its own, or, for a search that
// is not rotated, the same place.
std::vector<EarlierNodeGrid::Entry> Entries(const std::vector<QPointF>& places, bool placeIsAt = false)
{
    std::vector<EarlierNodeGrid::Entry> nodes;
    for (size_t i = 0; i < places.size(); ++i)
        nodes.push_back({ places[i], placeIsAt ? places[i] : QPointF(double(i), -double(i)), int(1000 + i) });
    return nodes;
}

// The ranks of a random visiting order of the points.
std::vector<QPointF> Shuffled(std::vector<QPointF> places, unsigned seed)
{
    std::mt19937 random(seed);
    std::shuffle(places.begin(), places.end(), random);
    return places;
}

std::vector<QPointF> Scattered(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-50, 150);
    std::vector<QPointF> places;
    for (int i = 0; i < count; ++i)
        places.emplace_back(place(random), place(random) * 0.5);
    return places;
}

std::vector<QPointF> Lattice(int side)
{
    std::vector<QPointF> places;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            places.emplace_back(c + 0.5, side - r - 0.5);
    return places;
}

struct Case
{
    std::string name;
    std::vector<QPointF> places;
    std::vector<QPointF> queries;
    double limit;
    int wanted;
};

TEST(EarlierNodeGrid, FindsWhatSortingEveryEarlierNodeFinds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<QPointF> line;
    for (int i = 0; i < 300; ++i)
        line.emplace_back(3.0 * (i % 37), 7.0);
    std::vector<QPointF> gaps = Shuffled(Lattice(20), 4);
    for (size_t i = 0; i < gaps.size(); i += 3)
        gaps[i] = QPointF(nan, i % 2 ? 1.0 : nan);
    gaps[1] = QPointF(inf, 2.0);
    const std::vector<Case> cases = {
        { "scattered",
          Shuffled(Scattered(2000, 1), 2),
          { { 10, 10 }, { -50, -25 }, { 149, 74 }, { 60, 20 } },
          1e18,
          16 },
        { "lattice ties", Shuffled(Lattice(40), 3), { { 20, 20 }, { 0.5, 0.5 }, { 20.5, 19.5 }, { 39, 1 } }, 1e18, 16 },
        { "lattice, within radius 3", Shuffled(Lattice(40), 5), { { 20, 20 }, { 7.25, 30.5 } }, 9.0, 64 },
        { "from outside the box",
          Shuffled(Scattered(500, 6), 7),
          { { -400, 30 }, { 1e6, -1e6 }, { 50, 900 } },
          1e18,
          16 },
        { "a line", Shuffled(line, 8), { { 0, 7 }, { 50, 7 }, { 50, 100 } }, 1e18, 40 },
        { "one place", std::vector<QPointF>(100, QPointF(5, 5)), { { 5, 5 }, { 6, 5 } }, 1e18, 16 },
        { "nodes that take no part", gaps, { { 10, 10 }, { 0, 0 } }, 1e18, 16 },
        { "every node", Shuffled(Scattered(300, 9), 10), { { 30, 30 } }, 1e18, 1000 },
        { "many nodes, few wanted",
          Shuffled(Scattered(20000, 11), 12),
          { { 0, 0 }, { 149.9, 74.9 }, { 33.3, -20 } },
          1e18,
          16 },
        { "many nodes, within radius 2", Shuffled(Scattered(20000, 13), 14), { { 60, 10 }, { -49, 70 } }, 4.0, 16 },
    };
    for (const Case& c : cases)
        for (bool placeIsAt : { false, true }) {
            SCOPED_TRACE(c.name + (placeIsAt ? ", each place the search's" : ", places of their own"));
            const std::vector<EarlierNodeGrid::Entry> nodes = Entries(c.places, placeIsAt);
            const EarlierNodeGrid grid(nodes);
            for (const QPointF& from : c.queries)
                for (int below : { 1, 2, 17, int(nodes.size()) / 2, int(nodes.size()) }) {
                    SCOPED_TRACE(testing::Message() << "from " << from.x() << ", " << from.y() << " below " << below);
                    const std::vector<Found> expected = BySorting(nodes, from, below, c.limit, c.wanted);
                    EXPECT_EQ(ByGrid(grid, nodes, from, below, c.limit, c.wanted), expected);
                    EXPECT_EQ(ByNearest(grid, nodes, from, below, c.limit, c.wanted), expected);
                }
        }
}

// Equal distances come in rank order: on a lattice the four nodes at distance 1 from a node's
// centre come out by rank, whatever their directions.
TEST(EarlierNodeGrid, EqualDistancesComeByRank)
{
    // Ranks 0..3 are the four neighbours of (1.5, 1.5) in the order right, below, left, above.
    const std::vector<QPointF> places = { { 2.5, 1.5 }, { 1.5, 0.5 }, { 0.5, 1.5 }, { 1.5, 2.5 }, { 1.5, 1.5 } };
    const std::vector<EarlierNodeGrid::Entry> nodes = Entries(places);
    const EarlierNodeGrid grid(nodes);
    std::vector<int> ranks;
    grid.VisitNearest(QPointF(1.5, 1.5), 4, 1e9, [&](const EarlierNodeGrid::Candidate& c) {
        EXPECT_EQ(c.squaredDistance, 1.0);
        ranks.push_back(c.rank);
        return false;
    });
    EXPECT_EQ(ranks, (std::vector<int> { 0, 1, 2, 3 }));
}

// Nothing comes out of an empty grid, for no earlier rank, a negative or NaN limit, or a place
// that is not a number.
TEST(EarlierNodeGrid, AsksThatFindNothing)
{
    const std::vector<EarlierNodeGrid::Entry> none;
    const std::vector<EarlierNodeGrid::Entry> some = Entries(Lattice(5));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Ask
    {
        const char* name;
        const std::vector<EarlierNodeGrid::Entry>* nodes;
        QPointF from;
        int below;
        double limit;
    };
    const std::vector<Ask> asks = {
        { "empty grid", &none, { 1, 1 }, 10, 1e9 },    { "rank 0", &some, { 1, 1 }, 0, 1e9 },
        { "negative limit", &some, { 1, 1 }, 10, -1 }, { "NaN limit", &some, { 1, 1 }, 10, nan },
        { "NaN place", &some, { nan, 1 }, 10, 1e9 },   { "beyond the limit", &some, { 100, 100 }, 25, 1.0 },
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.name);
        const EarlierNodeGrid grid(*a.nodes);
        int count = 0;
        grid.VisitNearest(a.from, a.below, a.limit, [&](const EarlierNodeGrid::Candidate&) { return ++count > 100; });
        EXPECT_EQ(count, 0);
        std::vector<EarlierNodeGrid::Candidate> nearest(3);
        grid.Nearest(a.from, a.below, a.limit, 16, nearest);
        EXPECT_TRUE(nearest.empty());
    }
}

} // namespace

// The grid's storage: blocks of 2 MB and more start on a 2 MB boundary (where the kernel may back
// them with huge pages), smaller ones come from the heap, and both hold what is written, through
// growing and copying (the sanitizer checks that each block goes back the way it came).
TEST(EarlierNodeGrid, StorageOfEverySizeHoldsItsValues)
{
    for (size_t count : { size_t(0), size_t(1), size_t(1000), size_t(524287), size_t(524288), size_t(3000000) }) {
        SCOPED_TRACE(count);
        std::vector<int, HugePageAllocator<int>> values(count);
        for (size_t i = 0; i < count; ++i)
            values[i] = int(i * 7 + 3);
        if (count * sizeof(int) >= (size_t(2) << 20))
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % (size_t(2) << 20), 0u);
        std::vector<int, HugePageAllocator<int>> copy = values;
        copy.push_back(-1);
        ASSERT_EQ(copy.size(), count + 1);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(copy[i], int(i * 7 + 3)) << i;
        EXPECT_EQ(copy.back(), -1);
    }
}
