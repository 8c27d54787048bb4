// The nearest neighbours that geographically weighted regression takes from the grid of the point
// tree's points: on random points, grids of points full of equal distances, repeated points,
// clusters, a line and a single point, each answer is the point tree's, in its order, and that of
// sorting every point by distance; and the grid answers by itself wherever no two answered points
// lie at exactly the same distance.

#include "GWRInterval.h"
#include "GWRKernel.h"
#include "GWRNeighbourGrid.h"
#include "PointTreeAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace {

struct Hit
{
    int id;
    double key;
};

// The point tree's tie with the k-th squared distance: within 1e-14 of it, relatively; at 0 only 0.
bool Tied(double d, double kth)
{
    // Apart from meaning that only 0 ties with 0, this branch avoids 0 / 0 below, which gives NaN;
    // NaN fails the comparison, so exact copies of the query point would not count as tied.
    if (kth == 0.0)
        return d == 0.0;
    return std::fabs(d - kth) / kth <= 1e-14;
}

// Every point but the excluded one sorted by squared distance, the first k and those tied with the
// k-th.
std::vector<Hit> SortedNearest(const QVector<QPointF>& points, const QVector<int>& ids, const QPointF& q, int k,
                               int excluded)
{
    std::vector<Hit> all;
    for (int i = 0; i < points.size(); ++i) {
        // The comparison is with the id, not the index. An excluded id of -1 drops nothing,
        // because the caller numbers its points from 0.
        if (ids[i] == excluded)
            continue;
        const double dx = q.x() - points[i].x(), dy = q.y() - points[i].y();
        all.push_back({ ids[i], dx * dx + dy * dy });
    }
    std::stable_sort(all.begin(), all.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
    // With k at or above the number of points, kept equals the size and the loop below never reads
    // place k - 1. Otherwise ties are measured against the k-th key itself and not the last one
    // kept, so small steps cannot add up: keys 0.25, 1, 1, 4 with k = 2 keep three.
    size_t kept = std::min(all.size(), size_t(k));
    while (kept > 0 && kept < all.size() && Tied(all[kept].key, all[size_t(k) - 1].key))
        ++kept;
    all.resize(kept);
    return all;
}

// What a case demands of the grid asked directly: an answer to every query, at least one query
// declined, or no demand on the count. The answers themselves are compared in all three.
enum class Expect { GridAnswersAll, TreeDecidesSome, Either };

struct Query
{
    QPointF at;
    // Id of the point to leave out, -1 for none.
    int excluded;
};

struct GridCase
{
    const char* name;
    QVector<QPointF> points;
    QVector<Query> queries;
    // The values of k; each is tried with every query of the case.
    QVector<int> counts;
    Expect expect;
};

// The points lie in the square of the given side whose lower left corner is (left, bottom). The
// fixed seed gives one build the same points on every run, so a failure can be repeated.
QVector<QPointF> RandomPoints(int n, unsigned seed, double left, double bottom, double side)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> u(0.0, side);
    QVector<QPointF> points;
    for (int i = 0; i < n; ++i)
        points << QPointF(left + u(random), bottom + u(random));
    return points;
}

// Whole coordinates make the squared distances exact, so symmetric points tie to the last bit.
// Point (i, j) gets index i * side + j.
QVector<QPointF> Lattice(int side)
{
    QVector<QPointF> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            points << QPointF(i, j);
    return points;
}

// Every point as a location without itself, in the order the search asks them.
QVector<Query> EachWithoutItself(const QVector<QPointF>& points)
{
    QVector<Query> queries;
    // The index i also serves as the id to exclude, which holds only while the test numbers the
    // points by their position.
    for (const int i : NearbyFirstOrder(points))
        queries << Query { points[i], i };
    return queries;
}

QVector<Query> Places(const QVector<QPointF>& places)
{
    QVector<Query> queries;
    for (const QPointF& p : places)
        queries << Query { p, -1 };
    return queries;
}

QVector<GridCase> Cases()
{
    QVector<GridCase> cases;
    const QVector<QPointF> random = RandomPoints(1000, 7, 0.0, 0.0, 100.0);
    cases << GridCase {
        "random points, each without itself", random, EachWithoutItself(random), { 1, 7, 200 }, Expect::GridAnswersAll
    };
    // With itself, then without: the second query needs one point beyond the first one's reach.
    QVector<Query> withAndWithout;
    for (const Query& q : EachWithoutItself(random).mid(0, 300))
        withAndWithout << Query { q.at, -1 } << q;
    cases << GridCase { "random points, each with and then without itself",
                        random,
                        withAndWithout,
                        { 1, 12, 200 },
                        Expect::GridAnswersAll };
    QVector<QPointF> away = RandomPoints(300, 8, -50.0, -50.0, 200.0);
    // Two places far outside the square of the points, whose sides run from 0 to 100, and one at
    // its centre.
    away << QPointF(1e4, -3e3) << QPointF(-777.5, 50.0) << QPointF(50.0, 50.0);
    cases << GridCase {
        "random points, places around and far outside", random, Places(away), { 1, 25, 200 }, Expect::GridAnswersAll
    };
    const QVector<QPointF> few = RandomPoints(250, 9, 0.0, 0.0, 10.0);
    // Without itself a location has 249 others, so k = 249 takes exactly all of them while 250 and
    // 300 ask for more than exist. The places added next exclude nothing and have 250 to draw on.
    QVector<Query> fewQueries = EachWithoutItself(few).mid(0, 40);
    fewQueries << Places(RandomPoints(20, 10, -5.0, -5.0, 20.0));
    cases << GridCase {
        "more neighbours asked than there are points", few, fewQueries, { 249, 250, 300 }, Expect::GridAnswersAll
    };
    // Around an inner point the others lie in shells of 4, 4, 4 and 8 points at squared distances
    // 1, 2, 4 and 5. So k = 4 ends on a full shell, k = 6 cuts the second one and grows to 8
    // points, and k = 13 reaches one point into the fourth and grows to 20.
    const QVector<QPointF> lattice = Lattice(30);
    cases << GridCase { "grid points, each without itself",
                        lattice,
                        EachWithoutItself(lattice),
                        { 1, 4, 6, 13, 50 },
                        Expect::TreeDecidesSome };
    QVector<QPointF> offLattice;
    for (const QPointF& p : RandomPoints(200, 11, -2.0, -2.0, 33.0))
        offLattice << p;
    // Places with ties by symmetry: (14.5, 14.5) has four points at 0.5, (0.5, 3) has two at 0.25,
    // and (-1, -1), outside the grid, has (0, 0) alone at 2 and then two at 5.
    offLattice << QPointF(14.5, 14.5) << QPointF(0.5, 3.0) << QPointF(-1.0, -1.0);
    cases << GridCase {
        "grid points, places between them", lattice, Places(offLattice), { 1, 4, 9, 40 }, Expect::Either
    };
    // Indices 0, 3, ..., 399 are each added twice more under new ids, giving 668 points. A query
    // at one of these without itself still finds two points at distance 0, so k = 1 must return
    // both.
    QVector<QPointF> repeated = RandomPoints(400, 12, 0.0, 0.0, 50.0);
    for (int i = 0; i < 400; i += 3)
        repeated << repeated[i] << repeated[i];
    QVector<Query> repeatedQueries = EachWithoutItself(repeated);
    repeatedQueries << Places(RandomPoints(50, 13, 0.0, 0.0, 50.0));
    cases << GridCase { "repeated points", repeated, repeatedQueries, { 1, 2, 3, 30 }, Expect::TreeDecidesSome };
    // Spacing within a cluster is under 1e-3 while the clusters lie some 1.4e4 apart. A point has
    // 699 others in its own cluster, so k = 150 stays inside it and k = 900 has to cross the empty
    // space to the other.
    QVector<QPointF> clusters = RandomPoints(700, 14, 0.0, 0.0, 1e-3);
    clusters << RandomPoints(700, 15, 1e4, 1e4, 1e-3);
    QVector<Query> clusterQueries = EachWithoutItself(clusters).mid(0, 300);
    clusterQueries << Places({ QPointF(5e3, 5e3), QPointF(1e4, 0.0), QPointF(-1.0, 2e4) });
    cases << GridCase {
        "two tight clusters far apart", clusters, clusterQueries, { 1, 150, 900 }, Expect::GridAnswersAll
    };
    // All points share y = 5, so their extent has no height. One added place lies off the line,
    // the other on it beyond its left end.
    QVector<QPointF> line;
    for (const QPointF& p : RandomPoints(500, 16, 0.0, 0.0, 100.0))
        line << QPointF(p.x(), 5.0);
    QVector<Query> lineQueries = EachWithoutItself(line);
    lineQueries << Places({ QPointF(50.0, 80.0), QPointF(-20.0, 5.0) });
    cases << GridCase { "points on a line", line, lineQueries, { 1, 10, 120 }, Expect::GridAnswersAll };
    // The first query excludes the only point: its answer is empty, yet it must count as answered
    // and not as declined.
    cases << GridCase { "a single point",
                        { QPointF(3.0, 4.0) },
                        { Query { QPointF(3.0, 4.0), 0 }, Query { QPointF(0.0, 0.0), -1 },
                          Query { QPointF(3.0, 4.0), -1 } },
                        { 1, 5 },
                        Expect::GridAnswersAll };
    return cases;
}

TEST(NeighbourGridQueries, GiveTheTreesAnswerAndThatOfSortingEveryPoint)
{
    for (const GridCase& c : Cases()) {
        QVector<QPair<QPointF, int>> entries;
        QVector<int> ids;
        for (int i = 0; i < c.points.size(); ++i) {
            entries << qMakePair(c.points[i], i);
            ids << i;
        }
        const int tree = VELT_CreatePointTreeFromPoints(entries, PT_RotationMatrix());
        ASSERT_GE(tree, 0) << c.name;
        // The second argument is the number of finite points the tree must hold; with another
        // number no grid is built.
        const std::unique_ptr<NeighbourGrid> grid = NeighbourGrid::FromTree(tree, c.points.size());
        ASSERT_TRUE(grid) << c.name;
        int asked = 0, answered = 0;
        for (const int k : c.counts) {
            NeighbourRule rule;
            rule.count = k;
            for (const Query& q : c.queries) {
                const std::string where = std::string(c.name) + ", k " + std::to_string(k) + " at ("
                                          + std::to_string(q.at.x()) + ", " + std::to_string(q.at.y()) + ") without "
                                          + std::to_string(q.excluded);
                NeighbourSet fromTree, fromGrid;
                ASSERT_TRUE(FindNeighbours(tree, q.at, q.excluded, false, rule, fromTree)) << where;
                ASSERT_TRUE(FindNeighbours(tree, grid.get(), q.at, q.excluded, false, rule, fromGrid)) << where;
                // Order counts here, and the distances below are compared without tolerance, so
                // the grid has to arrive at the very same doubles as the tree.
                EXPECT_EQ(fromTree.ids, fromGrid.ids) << where;
                EXPECT_EQ(fromTree.squaredDistances, fromGrid.squaredDistances) << where;
                EXPECT_EQ(fromTree.farthest, fromGrid.farthest) << where;

                // Sorting every point gives the same distances; points at exactly the same distance
                // are the same ones, in whatever order.
                const std::vector<Hit> sorted = SortedNearest(c.points, ids, q.at, k, q.excluded);
                // The loop below indexes the grid's answer by places of the sorted one, so a
                // difference in size must end the test first.
                ASSERT_EQ(int(sorted.size()), fromGrid.ids.size()) << where;
                // Walks the runs of equal distance: keys 1, 1, 2 give the places 0 to 1, then 2 to
                // 2. Within a run the ids are sorted on both sides before comparing, since sorting
                // by distance leaves tied points in input order and the tree may not.
                for (size_t a = 0; a < sorted.size();) {
                    size_t b = a;
                    QVector<int> theirs, ours;
                    for (; b < sorted.size() && sorted[b].key == sorted[a].key; ++b) {
                        EXPECT_EQ(sorted[b].key, fromGrid.squaredDistances[int(b)]) << where << ", place " << b;
                        theirs << sorted[b].id;
                        ours << fromGrid.ids[int(b)];
                    }
                    std::sort(theirs.begin(), theirs.end());
                    std::sort(ours.begin(), ours.end());
                    EXPECT_EQ(theirs, ours) << where << ", places " << a << " to " << b - 1;
                    a = b;
                }

                QVector<int> gridIds;
                QVector<double> gridDistances;
                ++asked;
                // The grid is asked directly because FindNeighbours succeeds even where the grid
                // declines, which would hide the decline.
                if (grid->Nearest(q.at, k, q.excluded, gridIds, gridDistances)) {
                    ++answered;
                    EXPECT_EQ(fromTree.ids, gridIds) << where;
                } else {
                    EXPECT_TRUE(gridIds.isEmpty()) << where;
                    // Declined only for points at exactly the same distance.
                    bool equal = false;
                    // The list is sorted, so equal distances stand side by side. It also includes
                    // the points kept as tied with the k-th, so a tie just past place k justifies
                    // declining; a near tie within the margin does not.
                    for (size_t i = 1; i < sorted.size(); ++i)
                        equal = equal || sorted[i].key == sorted[i - 1].key;
                    EXPECT_TRUE(equal) << where << ": declined without a tie";
                }
            }
        }
        if (c.expect == Expect::GridAnswersAll) {
            EXPECT_EQ(asked, answered) << c.name;
        } else if (c.expect == Expect::TreeDecidesSome) {
            EXPECT_LT(answered, asked) << c.name;
        }
        // The grid is still alive here and is destroyed only at the end of the iteration, so its
        // destructor must not need the tree.
        VELT_DeletePointTree(tree);
    }
}

// Distances within the tree's margin of 1e-14 of the k-th count as tied with it, beyond it not:
// from the origin, (1, 0) is at 1, (0, 1 + 1e-15) at 1 + 2e-15 and (0, -(1 + 1e-13)) at 1 + 2e-13.
TEST(NeighbourGridQueries, KeepThePointsTiedWithTheLastPlace)
{
    const QVector<QPointF> points = { QPointF(1.0, 0.0), QPointF(0.0, 1.0 + 1e-15), QPointF(0.0, -(1.0 + 1e-13)),
                                      QPointF(3.0, 3.0), QPointF(-0.5, 0.0) };
    const std::unique_ptr<NeighbourGrid> grid = NeighbourGrid::FromPoints(points, { 0, 1, 2, 3, 4 });
    ASSERT_TRUE(grid);
    // Expected ids by increasing distance; id 4 is nearest at 0.25 and id 3 farthest at 18. For k
    // = 2 the last place is id 0 at 1, which brings in id 1. For k = 3 the last place is id 1, and
    // id 2 stays out because it is 2e-13 away, beyond the margin. For k = 9 without id 0 the four
    // others are all there is.
    struct Row
    {
        int k;
        int excluded;
        QVector<int> ids;
    } rows[] = { { 1, -1, { 4 } },       { 2, -1, { 4, 0, 1 } },    { 1, 4, { 0, 1 } },
                 { 3, -1, { 4, 0, 1 } }, { 4, -1, { 4, 0, 1, 2 } }, { 9, 0, { 4, 1, 2, 3 } } };
    for (const Row& row : rows) {
        QVector<int> ids;
        QVector<double> distances;
        // The distances 1 and 1 + 2e-15 are tied but not equal, so the grid has to settle these
        // queries itself and may not decline.
        ASSERT_TRUE(grid->Nearest(QPointF(0.0, 0.0), row.k, row.excluded, ids, distances)) << row.k;
        EXPECT_EQ(row.ids, ids) << "k " << row.k << " without " << row.excluded;
    }
}

// Points the grid cannot hold leave every query to the tree.
TEST(NeighbourGridQueries, AreNotBuiltOnPointsTheyCannotHold)
{
    // In the extent row each coordinate is finite, but the width of 2e308 exceeds the largest
    // double, about 1.8e308, and overflows to infinity.
    struct Row
    {
        const char* name;
        QVector<QPointF> points;
        QVector<int> ids;
    } rows[] = {
        { "no points", {}, {} },
        { "a point not a number", { QPointF(0, 0), QPointF(std::nan(""), 1) }, { 0, 1 } },
        { "an infinite point", { QPointF(0, 0), QPointF(HUGE_VAL, 1) }, { 0, 1 } },
        { "an extent beyond the doubles", { QPointF(-1e308, 0), QPointF(1e308, 1) }, { 0, 1 } },
        { "an id given twice", { QPointF(0, 0), QPointF(1, 1) }, { 3, 3 } },
        { "a negative id", { QPointF(0, 0), QPointF(1, 1) }, { 0, -2 } },
        { "an id far beyond the count", { QPointF(0, 0), QPointF(1, 1) }, { 0, 2000000000 } },
        { "more ids than points", { QPointF(0, 0) }, { 0, 1 } },
    };
    for (const Row& row : rows)
        EXPECT_FALSE(NeighbourGrid::FromPoints(row.points, row.ids)) << row.name;

    // A tree that holds another number of finite points than expected.
    const int tree = VELT_CreatePointTreeFromPoints(
        { qMakePair(QPointF(0, 0), 0), qMakePair(QPointF(1, 1), 1), qMakePair(QPointF(std::nan(""), 2), 2) },
        PT_RotationMatrix());
    ASSERT_GE(tree, 0);
    // The point with a NaN coordinate does not count: of three entries two are finite, so
    // expecting 3 gives no grid and expecting 2 gives one. A handle that names no tree also yields
    // a null pointer.
    EXPECT_FALSE(NeighbourGrid::FromTree(tree, 3));
    EXPECT_TRUE(NeighbourGrid::FromTree(tree, 2));
    EXPECT_FALSE(NeighbourGrid::FromTree(tree + 1000, 2));
    VELT_DeletePointTree(tree);
}

} // namespace
