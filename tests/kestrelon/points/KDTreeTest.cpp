#include "KDTree.h"
#include "PointFixtures.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {
QVector<int> PreOrderIds(const KDTree& tree)
{
    QVector<QPointF> points;
    QVector<int> ids;
    tree.GetAllPoints(points, ids);
    return ids;
}

void BuildFrom(KDTree& tree, const QVector<QPointF>& points)
{
    QVector<int> ids;
    for (int i = 0; i < points.size(); ++i)
        ids.append(i);
    ASSERT_TRUE(tree.Build(points, ids));
}
} // namespace

TEST(KDTreeBuild, ShapeFollowsMediansWithTiesToTheRight)
{
    KDTree empty;
    EXPECT_TRUE(empty.Build({}, {}));
    EXPECT_TRUE(PreOrderIds(empty).isEmpty());

    // Lengths differ: false and an empty tree, even after a full one.
    KDTree tree;
    BuildFrom(tree, { QPointF(0, 0), QPointF(1, 1) });
    EXPECT_FALSE(tree.Build({ QPointF(0, 0) }, {}));
    EXPECT_TRUE(PreOrderIds(tree).isEmpty());
    EXPECT_EQ(0, tree.Count());

    // Worked by hand: x-sorted, median index 2 is (2,1) but (2,0) begins its run of x = 2, so it is
    // the root; (1,0) goes left; the rest, sorted by y, is (3,0) (2,1) (2,2) with (2,1) as median.
    KDTree five;
    BuildFrom(five, { QPointF(1, 0), QPointF(2, 0), QPointF(2, 1), QPointF(2, 2), QPointF(3, 0) });
    EXPECT_EQ((QVector<int> { 1, 0, 2, 4, 3 }), PreOrderIds(five));

    // Two records: the second goes right when it is not strictly less on x.
    KDTree two;
    two.Build({ QPointF(5, 0), QPointF(5, -3) }, { 10, 11 });
    EXPECT_EQ((QVector<int> { 10, 11 }), PreOrderIds(two));
    EXPECT_TRUE(two.Contains(QPointF(5, -3), 11));
}

TEST(KDTreeRemove, RebuildsOnlyTheRemovedNodesSubtree)
{
    KDTree three;
    BuildFrom(three, { QPointF(0, 0), QPointF(1, 0), QPointF(2, 0) });
    EXPECT_EQ((QVector<int> { 1, 0, 2 }), PreOrderIds(three));
    EXPECT_TRUE(three.Remove(QPointF(1, 0), 1));
    // The other two in pre-order, rebuilt: (0,0) is the root, (2,0) its right child.
    EXPECT_EQ((QVector<int> { 0, 2 }), PreOrderIds(three));

    KDTree five;
    BuildFrom(five, { QPointF(1, 0), QPointF(2, 0), QPointF(2, 1), QPointF(2, 2), QPointF(3, 0) });
    // (2,1) has children (3,0) and (2,2); they are rebuilt on y below the root.
    EXPECT_TRUE(five.Remove(QPointF(2, 1), 2));
    EXPECT_EQ((QVector<int> { 1, 0, 4, 3 }), PreOrderIds(five));
    EXPECT_TRUE(five.Remove(QPointF(2, 2), 3));
    EXPECT_EQ((QVector<int> { 1, 0, 4 }), PreOrderIds(five));
    EXPECT_FALSE(five.Remove(QPointF(2, 2), 3));
    EXPECT_FALSE(five.Remove(QPointF(3, 0), 99));
    EXPECT_EQ(3, five.Count());
}

// A point whose coordinate is NaN sorts above every number, so points inserted beneath its node go
// the way the build sends them, to its left, where Contains and Remove look for them.
TEST(KDTreeMatch, PointsInsertedBeneathANaNNodeAreFoundAndRemoved)
{
    const double nan = std::nan("");
    struct Case
    {
        const char* what;
        QVector<QPointF> built;
        QVector<QPointF> inserted;
    };
    // Built, the middle of (1, 1), (NaN, 2), (NaN, 3) heads the tree on x; inserted, (NaN, 5) does.
    const std::vector<Case> cases {
        { "built", { QPointF(1, 1), QPointF(nan, 2), QPointF(nan, 3) }, {} },
        { "inserted", {}, { QPointF(nan, 5) } },
    };
    for (const Case& c : cases) {
        KDTree tree;
        BuildFrom(tree, c.built);
        for (int i = 0; i < c.inserted.size(); ++i)
            ASSERT_TRUE(tree.Insert(c.inserted[i], 50 + i));
        ASSERT_TRUE(std::isnan(tree.Root()->x)) << c.what;
        const QVector<QPointF> added { QPointF(2, 2), QPointF(-4, 7), QPointF(9, -1), QPointF(2, 2.5) };
        for (int i = 0; i < added.size(); ++i)
            ASSERT_TRUE(tree.Insert(added[i], 100 + i));
        for (int i = 0; i < added.size(); ++i)
            EXPECT_TRUE(tree.Contains(added[i], 100 + i)) << c.what << " " << i;
        QVector<QPointF> points;
        QVector<int> ids;
        QVector<double> weights;
        tree.FindNearest(QPointF(2, 2), 1, {}, points, ids, weights);
        EXPECT_EQ(QVector<int> { 100 }, ids) << c.what;
        const int count = tree.Count();
        for (int i = 0; i < added.size(); ++i) {
            EXPECT_TRUE(tree.Remove(added[i], 100 + i)) << c.what << " " << i;
            EXPECT_FALSE(tree.Contains(added[i], 100 + i)) << c.what << " " << i;
        }
        EXPECT_EQ(count - added.size(), tree.Count()) << c.what;
    }
}

TEST(KDTreeMatch, ToleranceOnCoordinatesButNotOnIds)
{
    KDTree tree;
    tree.Insert(QPointF(0.5, 0.5), 7);
    EXPECT_TRUE(tree.Contains(QPointF(0.5 + 1e-13, 0.5), 7));
    EXPECT_FALSE(tree.Contains(QPointF(0.5 + 1e-13, 0.5), 8));
    EXPECT_FALSE(tree.Contains(QPointF(0.5 + 1e-11, 0.5), 7));
    EXPECT_FALSE(tree.Remove(QPointF(0.5, 0.5), 8));
    EXPECT_TRUE(tree.Remove(QPointF(0.5, 0.5 - 1e-13), 7));
    EXPECT_FALSE(tree.Contains(QPointF(0.5, 0.5), 7));
    EXPECT_FALSE(tree.Remove(QPointF(0.5, 0.5), 7));
}

TEST(KDTreeRange, BoundaryIncludedAndEachExcludedIdDropsOneHit)
{
    KDTree tree;
    // (3,4) lies exactly 5 from the origin; two points share id 5.
    tree.Build({ QPointF(3, 4), QPointF(0, 1), QPointF(1, 0), QPointF(6, 0) }, { 1, 5, 5, 2 });
    QVector<QPointF> points;
    QVector<int> ids;
    tree.FindInRange(QPointF(0, 0), 5.0, {}, points, ids);
    EXPECT_EQ((std::set<int> { 1, 5 }), std::set<int>(ids.begin(), ids.end()));
    EXPECT_EQ(3, ids.size());

    tree.FindInRange(QPointF(0, 0), 5.0, { 5, 42 }, points, ids);
    EXPECT_EQ(2, ids.size());
    EXPECT_EQ(1, ids.count(5));
    EXPECT_EQ(1, ids.count(1));
    ASSERT_EQ(points.size(), ids.size());

    // A rectangle holds its edges; a rectangle of zero width holds nothing.
    tree.FindInRect(QRectF(0, 0, 3, 4), {}, points, ids);
    EXPECT_EQ(3, ids.size());
    tree.FindInRect(QRectF(3, 0, 0, 4), {}, points, ids);
    EXPECT_TRUE(ids.isEmpty());
}

TEST(KDTreeNearest, TiedRunSharesThePlacesLeft)
{
    KDTree tree;
    // Squared distances from the origin: 1, 4, 4, 4 and 25.
    tree.Build({ QPointF(0, 2), QPointF(1, 0), QPointF(5, 0), QPointF(-2, 0), QPointF(0, -2) }, { 2, 1, 9, 3, 4 });
    QVector<QPointF> points;
    QVector<int> ids;
    QVector<double> weights;
    tree.FindNearest(QPointF(0, 0), 2, {}, points, ids, weights);
    ASSERT_EQ(4, ids.size());
    EXPECT_EQ(1, ids[0]);
    EXPECT_EQ((std::set<int> { 2, 3, 4 }), std::set<int>(ids.begin() + 1, ids.end()));
    // k = 2 and one closer point leave one place for three tied points: 1/3 each.
    ASSERT_EQ(4, weights.size());
    EXPECT_EQ(1.0, weights[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(1.0 / 3, weights[i], 1e-15);

    // An excluded id at the tied distance is passed over.
    tree.FindNearest(QPointF(0, 0), 2, { 3 }, points, ids, weights);
    ASSERT_EQ(3, ids.size());
    EXPECT_EQ((QVector<double> { 1.0, 0.5, 0.5 }), weights);

    // Every point excluded: nothing; an unknown id changes nothing.
    tree.FindNearest(QPointF(0, 0), 2, { 1, 2, 3, 4, 9 }, points, ids, weights);
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_TRUE(weights.isEmpty());
    tree.FindNearest(QPointF(0, 0), 1, { 77 }, points, ids, weights);
    EXPECT_EQ((QVector<int> { 1 }), ids);
}

TEST(KDTreeNearest, QueryOnCoincidentPointsTakesThemAllAsTied)
{
    KDTree tree;
    tree.Build({ QPointF(1, 1), QPointF(1, 1), QPointF(2, 1), QPointF(1, 1) }, { 0, 1, 2, 3 });
    QVector<QPointF> points;
    QVector<int> ids;
    QVector<double> weights;
    tree.FindNearest(QPointF(1, 1), 1, {}, points, ids, weights);
    EXPECT_EQ((std::set<int> { 0, 1, 3 }), std::set<int>(ids.begin(), ids.end()));
    ASSERT_EQ(3, weights.size());
    for (double w : weights)
        EXPECT_NEAR(1.0 / 3, w, 1e-15);

    // k = 0 still collects the nearest group, with weight 0.
    tree.FindNearest(QPointF(2, 1), 0, {}, points, ids, weights);
    EXPECT_EQ((QVector<int> { 2 }), ids);
    EXPECT_EQ((QVector<double> { 0.0 }), weights);

    KDTree empty;
    empty.FindNearest(QPointF(0, 0), 3, {}, points, ids, weights);
    EXPECT_TRUE(ids.isEmpty());
}

TEST(KDTreeNearest, EqualKeysPutNodesWithChildrenFirst)
{
    // Inserted so that (-1,0) is a leaf on the left and (1,0) has the child (1,5) on the right.
    // Worked by hand: both cells are 1 from the origin; the cell whose node has children is taken
    // first, so its point (1,0) comes out before (-1,0) although (-1,0)'s cell was queued earlier.
    KDTree tree;
    tree.Insert(QPointF(0, 0), 0);
    tree.Insert(QPointF(1, 0), 1);
    tree.Insert(QPointF(-1, 0), 2);
    tree.Insert(QPointF(1, 5), 3);
    KDNeighborSearch* search = nullptr;
    QPointF point;
    int id = -1;
    double d = -1;
    QVector<int> order;
    QVector<double> distances;
    for (bool more = tree.BeginNearestSearch(QPointF(0, 0), {}, search, point, id, &d); more;
         more = tree.NextNearest(search, point, id, &d)) {
        order.append(id);
        distances.append(d);
    }
    tree.EndNearestSearch(search);
    EXPECT_EQ(nullptr, search);
    EXPECT_EQ((QVector<int> { 0, 1, 2, 3 }), order);
    EXPECT_EQ((QVector<double> { 0, 1, 1, 26 }), distances);
}

TEST(KDTreeNearest, WalkOnEmptyTreeAndFullyExcludedTree)
{
    KDTree tree;
    KDNeighborSearch* search = nullptr;
    QPointF point;
    int id = 0;
    EXPECT_FALSE(tree.BeginNearestSearch(QPointF(0, 0), {}, search, point, id));
    EXPECT_EQ(nullptr, search);

    tree.Insert(QPointF(3, 3), 4);
    EXPECT_FALSE(tree.BeginNearestSearch(QPointF(0, 0), { 4 }, search, point, id));
    ASSERT_NE(nullptr, search);
    EXPECT_FALSE(tree.NextNearest(search, point, id));
    tree.EndNearestSearch(search);

    // A later search on the same thread starts afresh, without the earlier exclusions.
    ASSERT_TRUE(tree.BeginNearestSearch(QPointF(0, 0), {}, search, point, id));
    EXPECT_EQ(4, id);
    tree.EndNearestSearch(search);
}

TEST(KDTreeThreads, SteppingOnAnotherThreadRaisesThePoolAssertion)
{
    KDTree tree;
    tree.Build({ QPointF(0, 0), QPointF(1, 1), QPointF(2, 2) }, { 0, 1, 2 });
    KDNeighborSearch* search = nullptr;
    QPointF point;
    int id = 0;
    ASSERT_TRUE(tree.BeginNearestSearch(QPointF(0, 0), {}, search, point, id));
    std::string message;
    std::thread other([&] {
        try {
            tree.NextNearest(search, point, id);
        } catch (const velt_error& e) {
            message = e.what();
        }
    });
    other.join();
    EXPECT_EQ(0u, message.find("\"Tree can't find pooled node data\"\n(Common/KDTree.cpp, line ")) << message;
    EXPECT_TRUE(tree.NextNearest(search, point, id));
    EXPECT_EQ(1, id);
    tree.EndNearestSearch(search);
}

TEST(KDTreeThreads, ManyThreadsQueryOneTree)
{
    const QVector<QPointF> points = GridPoints(400, 30, 11);
    KDTree tree;
    BuildFrom(tree, points);
    const auto all = AsMapOf(points);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            QVector<QPointF> found;
            QVector<int> ids;
            QVector<double> weights;
            for (int i = t; i < points.size(); i += 4) {
                tree.FindNearest(points[i], 5, {}, found, ids, weights);
                const auto expected = BruteForceNearest(points[i], all, 5);
                bool same = int(expected.size()) == ids.size();
                for (int j = 0; same && j < ids.size(); ++j)
                    same = expected.count(ids[j]) && std::fabs(expected.at(ids[j]) - weights[j]) < 1e-12;
                failures[size_t(t)] += !same;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ((std::vector<int> { 0, 0, 0, 0 }), failures);
}

// Random sets on a 12 x 12 grid: many coincident points and equal distances.
class KDTreeAgainstBruteForce : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(KDTreeAgainstBruteForce, QueriesAfterBuildInsertAndRemove)
{
    std::mt19937 generator(GetParam());
    QVector<QPointF> start = GridPoints(150, 12, GetParam());
    KDTree tree;
    BuildFrom(tree, start);
    std::map<int, QPointF> content = AsMapOf(start);
    // Grow by insertion, then remove a third of the points, some of them twice.
    const QVector<QPointF> extra = GridPoints(100, 12, GetParam() + 1000);
    for (int i = 0; i < extra.size(); ++i) {
        tree.Insert(extra[i], 150 + i);
        content[150 + i] = extra[i];
    }
    std::uniform_int_distribution<int> pick(0, 249);
    for (int r = 0; r < 90; ++r) {
        const int id = pick(generator);
        auto it = content.find(id);
        const QPointF where = it != content.end() ? it->second : QPointF(-1, -1);
        EXPECT_EQ(it != content.end(), tree.Remove(where, id)) << id;
        if (it != content.end())
            content.erase(it);
    }
    ASSERT_EQ(int(content.size()), tree.Count());

    QVector<QPointF> allPoints;
    QVector<int> allIds;
    tree.GetAllPoints(allPoints, allIds);
    std::map<int, QPointF> listed;
    for (int i = 0; i < allIds.size(); ++i)
        listed[allIds[i]] = allPoints[i];
    EXPECT_EQ(content, listed);

    const QVector<QPointF> queries = GridPoints(40, 14, GetParam() + 2000);
    for (const QPointF& q : queries) {
        for (int k : { 1, 3, 8 }) {
            QVector<QPointF> points;
            QVector<int> ids;
            QVector<double> weights;
            tree.FindNearest(q, k, {}, points, ids, weights);
            std::map<int, double> got;
            for (int j = 0; j < ids.size(); ++j) {
                got[ids[j]] = weights[j];
                if (j > 0) {
                    EXPECT_LE(SquaredDistanceBetween(q, points[j - 1]), SquaredDistanceBetween(q, points[j]));
                }
            }
            const auto expected = BruteForceNearest(q, content, k);
            EXPECT_EQ(expected.size(), got.size());
            for (const auto& e : expected) {
                ASSERT_EQ(1u, got.count(e.first)) << "k " << k << " id " << e.first;
                EXPECT_NEAR(e.second, got[e.first], 1e-12);
            }
        }
        for (double radius : { 0.0, 1.0, 2.5, 4.0 }) {
            QVector<QPointF> points;
            QVector<int> ids;
            tree.FindInRange(q, radius, {}, points, ids);
            EXPECT_EQ(BruteForceInRange(q, content, radius), std::set<int>(ids.begin(), ids.end()));
            EXPECT_EQ(int(BruteForceInRange(q, content, radius).size()), ids.size());
        }
        const QRectF box(q.x() - 2, q.y() - 1, 3, 4);
        QVector<QPointF> points;
        QVector<int> ids;
        tree.FindInRect(box, {}, points, ids);
        std::set<int> expected;
        for (const auto& c : content) {
            if (c.second.x() >= box.left() && c.second.x() <= box.right() && c.second.y() >= box.top()
                && c.second.y() <= box.bottom())
                expected.insert(c.first);
        }
        EXPECT_EQ(expected, std::set<int>(ids.begin(), ids.end()));

        // The full walk meets every point once, in non-decreasing distance.
        KDNeighborSearch* search = nullptr;
        QPointF point;
        int id = 0;
        double d = 0;
        std::vector<double> walked;
        std::set<int> seen;
        for (bool more = tree.BeginNearestSearch(q, {}, search, point, id, &d); more;
             more = tree.NextNearest(search, point, id, &d)) {
            walked.push_back(d);
            EXPECT_TRUE(seen.insert(id).second);
            EXPECT_EQ(SquaredDistanceBetween(q, point), d);
        }
        tree.EndNearestSearch(search);
        std::vector<double> sorted;
        for (const auto& c : content)
            sorted.push_back(SquaredDistanceBetween(q, c.second));
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, walked);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KDTreeAgainstBruteForce, ::testing::Values(1u, 2u, 3u, 4u));

namespace {
struct Walked
{
    QVector<int> ids;
    QVector<double> distances;
    QVector<QPointF> points;
    bool operator==(const Walked& other) const
    {
        return ids == other.ids && distances == other.distances && points == other.points;
    }
};

// The first count points of a walk (all with count -1), begun either way.
Walked Walk(const KDTree& tree, const QPointF& q, const QSet<int>& excluded, bool queued, int count = -1)
{
    Walked walked;
    KDNeighborSearch* search = nullptr;
    QPointF point;
    int id = 0;
    double d = 0;
    bool more = queued ? tree.BeginQueuedNearestSearch(q, excluded, search, point, id, &d)
                       : tree.BeginNearestSearch(q, excluded, search, point, id, &d);
    for (; more && walked.ids.size() != count; more = tree.NextNearest(search, point, id, &d)) {
        walked.ids.append(id);
        walked.distances.append(d);
        walked.points.append(point);
    }
    tree.EndNearestSearch(search);
    return walked;
}

// The k-nearest answer read off the nearest-first walk taken off its queue: the first k points it
// gives, then those tied with the k-th (relative 1e-14), in the walk's order.
QVector<int> NearestFromWalk(const KDTree& tree, const QPointF& q, int k, const QSet<int>& excluded)
{
    const Walked walked = Walk(tree, q, excluded, true);
    QVector<int> ids;
    for (int i = 0; i < walked.ids.size(); ++i) {
        if (ids.size() >= k
            && std::fabs(walked.distances[i] - walked.distances[k - 1]) > 1e-14 * walked.distances[k - 1])
            break;
        ids.append(walked.ids[i]);
    }
    return ids;
}

void ExpectWalkOrder(const KDTree& tree, const QVector<QPointF>& queries, const char* what)
{
    QVector<QPointF> points;
    QVector<int> ids;
    QVector<double> weights;
    for (int k : { 1, 4, 8 }) {
        for (int i = 0; i < queries.size(); ++i) {
            // No exclusion, a few ids (the query's neighbours by index) and more than a few.
            for (int excludedCount : { 0, 2, 7 }) {
                QSet<int> excluded;
                for (int e = 0; e < excludedCount; ++e)
                    excluded.insert((i + 3 * e) % 300);
                tree.FindNearest(queries[i], k, excluded, points, ids, weights);
                ASSERT_EQ(NearestFromWalk(tree, queries[i], k, excluded), ids)
                    << what << ": query " << i << " k " << k << " excluded " << excludedCount;
            }
        }
    }
}
} // namespace

// The answer comes out in the walk's order (distance, then a node with children before a leaf,
// then the walk's queueing order) whatever way it is found, one query after a nearby one or far
// away, on a tree that changed in between, with and without exact ties.
TEST(KDTreeNearest, AnswersInTheWalksOrder)
{
    std::mt19937 generator(8);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    QVector<QPointF> scattered;
    for (int i = 0; i < 300; ++i)
        scattered.append(QPointF(coordinate(generator), coordinate(generator)));
    // Queries along a short path (each near the last), then jumps.
    QVector<QPointF> queries;
    for (int i = 0; i < 40; ++i)
        queries.append(QPointF(10 + 0.7 * i, 50 + 0.3 * i));
    for (int i = 0; i < 20; ++i)
        queries.append(QPointF(coordinate(generator), coordinate(generator)));
    queries.append(scattered[5]);

    KDTree tree;
    BuildFrom(tree, scattered);
    ExpectWalkOrder(tree, queries, "scattered");
    // Thinned out between one search and the next: the last bound no longer holds k points.
    for (int id = 0; id < 300; id += 2)
        ASSERT_TRUE(tree.Remove(scattered[id], id));
    ExpectWalkOrder(tree, queries, "thinned");

    const QVector<QPointF> grid = GridPoints(300, 12, 5);
    KDTree tied;
    BuildFrom(tied, grid);
    QVector<QPointF> gridQueries = GridPoints(30, 14, 6);
    gridQueries.append(QPointF(2.5, 2.5));
    ExpectWalkOrder(tied, gridQueries, "grid");
}

// The walk begun by BeginNearestSearch, which takes its first points from a descent and more as it
// goes on, gives what the walk off the queue gives, point for point with the same distances: on
// scattered points (queries near the last one and far), on a grid full of exact ties and
// coincident points, where the descent must leave the order to the queue (from the start or after
// the points it gave), with exclusions, ended early or taken to the last point, and after the tree
// changed.
TEST(KDTreeNearest, WalksBegunEitherWayAgree)
{
    std::mt19937 generator(68);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    QVector<QPointF> scattered;
    for (int i = 0; i < 400; ++i)
        scattered.append(QPointF(coordinate(generator), coordinate(generator)));
    QVector<QPointF> queries;
    for (int i = 0; i < 30; ++i)
        queries.append(QPointF(20 + 0.5 * i, 30 + 0.2 * i));
    for (int i = 0; i < 15; ++i)
        queries.append(QPointF(coordinate(generator), coordinate(generator)));
    queries.append(scattered[7]);
    queries.append(QPointF(-50, 400));

    KDTree tree;
    BuildFrom(tree, scattered);
    KDTree tied;
    BuildFrom(tied, GridPoints(400, 9, 3));
    // Scattered points near the queries and a tied grid far off, which a long walk reaches after
    // the descent has given its first points.
    QVector<QPointF> mixed = scattered.mid(0, 150);
    for (const QPointF& p : GridPoints(150, 6, 5))
        mixed.append(p + QPointF(300, 300));
    KDTree mixedTree;
    BuildFrom(mixedTree, mixed);
    QVector<QPointF> tiedQueries = GridPoints(25, 11, 4);
    tiedQueries.append(QPointF(4.5, 4.5));
    tiedQueries.append(QPointF(4, 4));

    struct Case
    {
        const char* what;
        const KDTree* tree;
        const QVector<QPointF>* queries;
    };
    const auto compare = [&](const Case& c) {
        for (int i = 0; i < c.queries->size(); ++i) {
            const QPointF q = (*c.queries)[i];
            for (const QSet<int>& excluded : { QSet<int>(), QSet<int> { i, i + 1, 17 } }) {
                // Within the first points, past them (the descent is asked again), and to the end.
                for (int count : { 5, 21, 23, 60, 170, -1 }) {
                    ASSERT_EQ(Walk(*c.tree, q, excluded, true, count), Walk(*c.tree, q, excluded, false, count))
                        << c.what << ": query " << i << ", " << excluded.size() << " excluded, count " << count;
                }
            }
        }
    };
    compare({ "scattered", &tree, &queries });
    compare({ "grid", &tied, &tiedQueries });
    compare({ "scattered, then tied", &mixedTree, &queries });
    for (int id = 0; id < 400; id += 3)
        ASSERT_TRUE(tree.Remove(scattered[id], id));
    tree.Insert(QPointF(50, 50), 1000);
    tree.Insert(QPointF(50, 50), 1001);
    compare({ "changed", &tree, &queries });
}

namespace {
QVector<QPointF> Scattered(int count, double side, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> coordinate(0.0, side);
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append(QPointF(coordinate(generator), coordinate(generator)));
    return points;
}

// The same points and nodes as a plain build (a point inserted and removed again leaves every node
// in place), but changed since.
void BuildChanged(KDTree& tree, const QVector<QPointF>& points)
{
    BuildFrom(tree, points);
    const QPointF far(-1e9, -1e9);
    ASSERT_TRUE(tree.Insert(far, -1));
    ASSERT_TRUE(tree.Remove(far, -1));
}

// NearestFromWalk, walking only as far as the answer needs: longer and longer walks until one ends
// with a point beyond the tie margin of the k-th.
QVector<int> NearestOffTheQueue(const KDTree& tree, const QPointF& q, int k, const QSet<int>& excluded)
{
    for (int count = 2 * k + 8;; count *= 4) {
        const Walked walked = Walk(tree, q, excluded, true, count);
        const int n = walked.ids.size();
        if (n < count || n <= k
            || std::fabs(walked.distances[n - 1] - walked.distances[k - 1]) > 1e-14 * walked.distances[k - 1]) {
            QVector<int> ids;
            for (int i = 0; i < n; ++i) {
                if (ids.size() >= k
                    && std::fabs(walked.distances[i] - walked.distances[k - 1]) > 1e-14 * walked.distances[k - 1])
                    break;
                ids.append(walked.ids[i]);
            }
            if (n < count || ids.size() < n)
                return ids;
        }
    }
}

// A k-nearest answer against a brute force over every point: the same ids with the same weights,
// and each point where it was put.
void ExpectBruteForceAnswer(const std::map<int, QPointF>& all, const QPointF& q, int k, const QVector<int>& ids,
                            const QVector<double>& weights, const QVector<QPointF>& points, const std::string& where)
{
    const std::map<int, double> expected = BruteForceNearest(q, all, k);
    ASSERT_EQ(expected.size(), size_t(ids.size())) << where;
    for (int j = 0; j < ids.size(); ++j) {
        ASSERT_EQ(1u, expected.count(ids[j])) << where << " id " << ids[j];
        EXPECT_NEAR(expected.at(ids[j]), weights[j], 1e-12) << where << " id " << ids[j];
        EXPECT_EQ(all.at(ids[j]).x(), points[j].x()) << where;
        EXPECT_EQ(all.at(ids[j]).y(), points[j].y()) << where;
    }
}
} // namespace

// A tree as built is searched through a layout of its points in small leaves, one changed since
// through its nodes. Both give the k nearest of a brute force, with their weights, in the order of
// the walk off the queue: on scattered points (a few and many candidates within the k-th distance),
// stacks of coincident points, a line, distances whose squares overflow or are subnormal (exact ties
// among them), and points that are not finite, which only the nodes order.
TEST(KDTreeNearest, BuiltAndChangedTreesGiveTheBruteForceAnswerInTheWalksOrder)
{
    QVector<QPointF> stacks;
    for (const QPointF& spot : Scattered(30, 50, 5))
        for (int copy = 0; copy < 20; ++copy)
            stacks.append(spot);
    QVector<QPointF> line;
    for (int i = 0; i < 500; ++i)
        line.append(QPointF(i, 7));
    QVector<QPointF> huge;
    QVector<QPointF> tiny;
    for (const QPointF& p : Scattered(600, 1, 9)) {
        huge.append(p * 1e155);
        tiny.append(p * 1e-160);
    }
    QVector<QPointF> notFinite = Scattered(30, 10, 3);
    notFinite.append(QPointF(std::nan(""), 4));
    notFinite.append(QPointF(5, HUGE_VAL));

    struct Case
    {
        const char* what;
        QVector<QPointF> points;
        QVector<QPointF> queries;
        bool finite;
    };
    const std::vector<Case> cases {
        { "scattered", Scattered(3000, 100, 1), Scattered(60, 110, 2), true },
        { "stacks", stacks, Scattered(40, 50, 6) + stacks.mid(0, 3), true },
        { "line",
          line,
          { QPointF(250, 7), QPointF(250.5, 7), QPointF(100, 20), QPointF(-3, 7), QPointF(499, 0) },
          true },
        { "squares overflow",
          huge,
          { huge[0], QPointF(0.5e155, 0.5e155), QPointF(1e155, 0), QPointF(-1e155, 3e155) },
          true },
        { "squares subnormal",
          tiny,
          { tiny[0], QPointF(0.5e-160, 0.5e-160), QPointF(0, 0), QPointF(2e-160, 1e-160) },
          true },
        { "not finite", notFinite, Scattered(10, 10, 4) + QVector<QPointF> { QPointF(std::nan(""), 1) }, false },
    };
    for (const Case& c : cases) {
        KDTree built;
        BuildFrom(built, c.points);
        // Points that are not finite keep to the nodes anyway.
        KDTree changed;
        BuildChanged(changed, c.finite ? c.points : QVector<QPointF> { QPointF(0, 0) });
        const std::map<int, QPointF> all = AsMapOf(c.points);
        for (const KDTree* tree : { &built, &changed }) {
            if (tree == &changed && !c.finite)
                continue;
            for (int k : { 1, 8, 16, 40 }) {
                for (int i = 0; i < c.queries.size(); ++i) {
                    const QPointF q = c.queries[i];
                    for (const QSet<int>& excluded :
                         { QSet<int>(), QSet<int> { 1, 2, 30, 400 }, QSet<int> { 0, 3, 5, 8, 13, 21 } }) {
                        QVector<QPointF> points;
                        QVector<int> ids;
                        QVector<double> weights;
                        tree->FindNearest(q, k, excluded, points, ids, weights);
                        const std::string where = std::string(c.what) + (tree == &built ? ", built" : ", changed")
                                                  + ": query " + std::to_string(i) + " k " + std::to_string(k)
                                                  + " excluded " + std::to_string(excluded.size());
                        ASSERT_EQ(NearestOffTheQueue(*tree, q, k, excluded), ids) << where;
                        if (!c.finite || !excluded.isEmpty())
                            continue;
                        ASSERT_NO_FATAL_FAILURE(ExpectBruteForceAnswer(all, q, k, ids, weights, points, where));
                    }
                }
            }
        }
    }
}

// Queries a short step after the last take their candidates from the points held around an earlier
// query while those cover all they may take, and find them again once they step out. Along a path
// out and back, on one tree built from points and then rebuilt from others (its first query on the
// new points at the place of the last on the old), the answers are a brute force's in the order of
// the walk off the queue: on scattered points and on a grid full of coincident points and ties.
TEST(KDTreeNearest, QueriesStepByStepGiveTheBruteForceAnswerAlsoAfterARebuild)
{
    // Steps of binary fractions, so that equal distances to grid points are equal doubles, as the
    // brute force takes ties.
    QVector<QPointF> path;
    for (int i = 0; i < 100; ++i)
        path.append(QPointF(20 + 0.0625 * i, 40 + 0.03125 * i));
    for (int i = 99; i >= 0; --i)
        path.append(QPointF(20 + 0.0625 * i, 40 + 0.03125 * i));
    struct Case
    {
        const char* what;
        QVector<QPointF> first;
        QVector<QPointF> second;
    };
    const std::vector<Case> cases {
        { "scattered", Scattered(3000, 100, 11), Scattered(2000, 100, 12) },
        { "grid", GridPoints(3000, 60, 13), GridPoints(2000, 60, 14) },
    };
    for (const Case& c : cases) {
        KDTree tree;
        for (int k : { 4, 16 }) {
            for (const QVector<QPointF>* points : { &c.first, &c.second }) {
                BuildFrom(tree, *points);
                const std::map<int, QPointF> all = AsMapOf(*points);
                for (int i = 0; i < path.size(); ++i) {
                    QVector<QPointF> found;
                    QVector<int> ids;
                    QVector<double> weights;
                    tree.FindNearest(path[i], k, QSet<int>(), found, ids, weights);
                    const std::string where = std::string(c.what) + (points == &c.first ? ", built" : ", rebuilt")
                                              + ": query " + std::to_string(i) + " k " + std::to_string(k);
                    ASSERT_EQ(NearestOffTheQueue(tree, path[i], k, QSet<int>()), ids) << where;
                    ASSERT_NO_FATAL_FAILURE(ExpectBruteForceAnswer(all, path[i], k, ids, weights, found, where));
                }
            }
        }
    }
}

TEST(KDTreeChains, LongChainsDoNotExhaustTheStack)
{
    // Inserts in x order make a chain of right children, as does a rebuild of coincident points.
    KDTree sorted;
    for (int i = 0; i < 20000; ++i)
        sorted.Insert(QPointF(i, 0), i);
    QVector<QPointF> points;
    QVector<int> ids;
    sorted.FindInRange(QPointF(19999, 0), 1.0, {}, points, ids);
    EXPECT_EQ((std::set<int> { 19998, 19999 }), std::set<int>(ids.begin(), ids.end()));
    EXPECT_TRUE(sorted.Remove(QPointF(10000, 0), 10000));
    EXPECT_FALSE(sorted.Contains(QPointF(10000, 0), 10000));
    EXPECT_TRUE(sorted.Contains(QPointF(19999, 0), 19999));

    KDTree same;
    BuildFrom(same, QVector<QPointF>(300000, QPointF(2, 2)));
    EXPECT_TRUE(same.Remove(QPointF(2, 2), 150000));
    QVector<double> weights;
    same.FindNearest(QPointF(0, 0), 4, {}, points, ids, weights);
    ASSERT_EQ(299999, ids.size());
    EXPECT_NEAR(4.0 / 299999, weights[0], 1e-15);
    same.GetAllPoints(points, ids);
    EXPECT_EQ(299999, ids.size());
}

namespace {
// The rebuild written out step by step: a stable sort of each range on the node's axis, the median
// moved down to the first record of its run of equal coordinates, two-record ranges kept in order.
// Each node is written as id, axis, children present and cell, in pre-order.
struct LiteralRecord
{
    double x;
    double y;
    int id;
};

void LiteralSplit(std::vector<LiteralRecord>& r, int a, int b, int axis, std::array<double, 4> cell,
                  std::vector<std::string>& out)
{
    auto c = [](const LiteralRecord& rec, int onAxis) { return onAxis == 0 ? rec.x : rec.y; };
    auto describe = [&](const LiteralRecord& rec, int onAxis, bool left, bool right, const std::array<double, 4>& box) {
        std::ostringstream text;
        text << rec.id << ' ' << onAxis << ' ' << left << right << ' ' << box[0] << ' ' << box[1] << ' ' << box[2]
             << ' ' << box[3];
        out.push_back(text.str());
    };
    auto cut = [&](const std::array<double, 4>& box, int onAxis, double at, bool left) {
        std::array<double, 4> piece = box; // x min, y min, x max, y max
        piece[size_t(left ? onAxis + 2 : onAxis)] = at;
        return piece;
    };
    if (a == b) {
        describe(r[size_t(a)], axis, false, false, cell);
        return;
    }
    if (b == a + 1) {
        const bool left = c(r[size_t(b)], axis) < c(r[size_t(a)], axis);
        describe(r[size_t(a)], axis, left, !left, cell);
        describe(r[size_t(b)], 1 - axis, false, false, cut(cell, axis, c(r[size_t(a)], axis), left));
        return;
    }
    std::stable_sort(r.begin() + a, r.begin() + b + 1,
                     [&](const LiteralRecord& p, const LiteralRecord& q) { return c(p, axis) < c(q, axis); });
    int m = (a + b) / 2;
    while (m > a && c(r[size_t(m - 1)], axis) == c(r[size_t(m)], axis))
        --m;
    const double at = c(r[size_t(m)], axis);
    describe(r[size_t(m)], axis, m > a, true, cell);
    if (m > a)
        LiteralSplit(r, a, m - 1, 1 - axis, cut(cell, axis, at, true), out);
    LiteralSplit(r, m + 1, b, 1 - axis, cut(cell, axis, at, false), out);
}

std::vector<std::string> DescribeTree(const KDTree& tree)
{
    std::vector<std::string> out;
    std::vector<const KDTreeNode*> pending;
    if (tree.Root())
        pending.push_back(tree.Root());
    while (!pending.empty()) {
        const KDTreeNode* n = pending.back();
        pending.pop_back();
        std::ostringstream text;
        text << n->id << ' ' << n->axis << ' ' << bool(n->left) << bool(n->right) << ' ' << n->cellXMin << ' '
             << n->cellYMin << ' ' << n->cellXMax << ' ' << n->cellYMax;
        out.push_back(text.str());
        if (n->right)
            pending.push_back(n->right);
        if (n->left)
            pending.push_back(n->left);
    }
    return out;
}
} // namespace

TEST(KDTreeBuild, SameShapeAsTheStepByStepRebuild)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // Small grids give long runs of equal coordinates on both axes and coincident points.
        const QVector<QPointF> points = GridPoints(int(seed) * 7, 2 + int(seed % 5), seed);
        KDTree tree;
        BuildFrom(tree, points);
        std::vector<LiteralRecord> records;
        double x0 = points[0].x(), y0 = points[0].y(), x1 = x0, y1 = y0;
        for (int i = 0; i < points.size(); ++i) {
            records.push_back(LiteralRecord { points[i].x(), points[i].y(), i });
            x0 = std::min(x0, points[i].x());
            y0 = std::min(y0, points[i].y());
            x1 = std::max(x1, points[i].x());
            y1 = std::max(y1, points[i].y());
        }
        std::vector<std::string> expected;
        LiteralSplit(records, 0, int(records.size()) - 1, 0, { x0, y0, x1, y1 }, expected);
        ASSERT_EQ(expected, DescribeTree(tree)) << "seed " << seed;

        // Removing the root rebuilds from the remaining points in pre-order.
        QVector<QPointF> rest;
        QVector<int> restIds;
        tree.GetAllPoints(rest, restIds);
        ASSERT_TRUE(tree.Remove(rest[0], restIds[0]));
        if (rest.size() < 2)
            continue;
        records.clear();
        x0 = x1 = rest[1].x();
        y0 = y1 = rest[1].y();
        for (int i = 1; i < rest.size(); ++i) {
            records.push_back(LiteralRecord { rest[i].x(), rest[i].y(), restIds[i] });
            x0 = std::min(x0, rest[i].x());
            y0 = std::min(y0, rest[i].y());
            x1 = std::max(x1, rest[i].x());
            y1 = std::max(y1, rest[i].y());
        }
        expected.clear();
        LiteralSplit(records, 0, int(records.size()) - 1, 0, { x0, y0, x1, y1 }, expected);
        ASSERT_EQ(expected, DescribeTree(tree)) << "seed " << seed << " after removing the root";
    }
}
