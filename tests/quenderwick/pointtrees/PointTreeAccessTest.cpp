/*
 * Exercises the handle-based point tree functions: creating and deleting, adding and removing, and
 * nearest, range and rectangle queries. Query answers are compared with a brute-force search over
 * the same points or with hand-worked values, with ids sorted because result order is not part of
 * those checks. Handles come from one counter shared by the whole process, so the handle test
 * looks at differences from its first handle, not at absolute numbers. The last test runs several
 * trees on separate threads and reads the error count only after joining them.
 */
#include "PointTreeAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {
// Default-constructed and relied on to leave points unchanged; MatrixIsAppliedToStoredPoints
// checks that.
const PT_RotationMatrix kIdentity;

// A 7 x 5 lattice with unit spacing and a few off-lattice points; ids are 10 + index.
QVector<QPair<QPointF, int>> Points()
{
    QVector<QPair<QPointF, int>> points;
    // Row by row, so the lattice point (c, r) has id 10 + 7 * r + c; (2, 1) has id 19.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            points.append({ QPointF(c, r), 10 + points.size() });
    // The 35 lattice points use indexes 0 to 34, so the two extra points get ids 45 and 46. The
    // second lies outside the lattice.
    points.append({ QPointF(2.3, 1.7), 10 + points.size() });
    points.append({ QPointF(-1.5, 4.2), 10 + points.size() });
    return points;
}

// Stays squared so that it can be compared directly with squaredDistance, without the rounding of
// a square root.
double Squared(const QPointF& a, const QPointF& b)
{
    return (a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y());
}

QVector<int> SortedIds(const QVector<ptTreeQueryResult>& results)
{
    QVector<int> ids;
    for (const ptTreeQueryResult& r : results)
        ids.append(r.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The stored point of a one-point tree, found by a query over everything.
QPointF StoredPoint(const PT_RotationMatrix& matrix)
{
    const int handle = VELT_CreatePointTreeFromPoints({ { QPointF(1, 1), 7 } }, matrix);
    QVector<ptTreeQueryResult> results;
    EXPECT_TRUE(VELT_QueryPointTreeWithRect(handle, QRectF(-10, -10, 20, 20), results));
    EXPECT_TRUE(VELT_DeletePointTree(handle));
    // Anything but exactly one result gives a point far from the expected ones, so the caller's
    // comparison fails without an index out of range.
    return results.size() == 1 ? results[0].point : QPointF(1e9, 1e9);
}
} // namespace

// Deleting the first tree must not free its number: the next handle is first + 2. The failed
// creation leaves no gap, so first + 3 follows directly. The test needs no other thread to create
// trees meanwhile.
TEST(PointTreeAccess, HandlesCountUpAndAreNeverReused)
{
    const int first = VELT_CreatePointTree();
    EXPECT_EQ(VELT_CreatePointTree(), first + 1);
    EXPECT_TRUE(VELT_DeletePointTree(first));
    EXPECT_EQ(VELT_CreatePointTree(), first + 2);
    // An empty list fails and uses no handle.
    EXPECT_EQ(VELT_CreatePointTreeFromPoints({}, kIdentity), -1);
    EXPECT_EQ(VELT_CreatePointTree(), first + 3);
    for (int h = first + 1; h <= first + 3; ++h)
        EXPECT_TRUE(VELT_DeletePointTree(h));
}

TEST(PointTreeAccess, DeletedHandleGivesFalseEverywhere)
{
    const int handle = VELT_CreatePointTreeFromPoints(Points(), kIdentity);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(VELT_DeletePointTree(handle));
    QVector<ptTreeQueryResult> results;
    ptTreeQueryResult result;
    // The null state must come through the failed calls unchanged, and ending a walk that never
    // began must be harmless.
    void* state = nullptr;
    EXPECT_FALSE(VELT_AddToPointTree(handle, QPointF(0, 0), 1, kIdentity));
    EXPECT_FALSE(VELT_RemoveFromPointTree(handle, QPointF(0, 0), 10));
    EXPECT_FALSE(VELT_GetPointTreeFirstNearestNeighbor(handle, QPointF(0, 0), {}, result, state));
    EXPECT_FALSE(VELT_GetPointTreeNextNearestNeighbor(handle, {}, result, state));
    VELT_DoneWithPointTreeNearestNeighbors(handle, state);
    EXPECT_FALSE(VELT_GetPointTreeNearestNeighbors(handle, QPointF(0, 0), 3, {}, results));
    EXPECT_FALSE(VELT_GetPointTreeRangeNeighbors(handle, QPointF(0, 0), 3, {}, results));
    EXPECT_FALSE(VELT_QueryPointTreeWithRect(handle, QRectF(0, 0, 1, 1), results));
    // A second deletion reports false like any other use of a deleted handle.
    EXPECT_FALSE(VELT_DeletePointTree(handle));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(state, nullptr);
}

TEST(PointTreeAccess, MatrixIsAppliedToStoredPoints)
{
    // Worked by hand: (2*1 + 0*1, 0*1 + 1*1) = (2, 1); the rotation [[0, 1], [-1, 0]] gives
    // (0*1 + 1*1, -1*1 + 0*1) = (1, -1).
    EXPECT_EQ(StoredPoint({ 2, 0, 0, 1 }), QPointF(2, 1));
    EXPECT_EQ(StoredPoint(kIdentity), QPointF(1, 1));
    // This case tells rows from columns: with the matrix transposed the result would be (-1, 1).
    EXPECT_EQ(StoredPoint({ 0, 1, -1, 0 }), QPointF(1, -1));

    // Adding goes through the matrix; removing takes the stored point.
    const int handle = VELT_CreatePointTree();
    // The stored point is (2 * 1 + 0 * 3, 0 * 1 + 1 * 3) = (2, 3), which is why removal at (1, 3)
    // fails below.
    EXPECT_TRUE(VELT_AddToPointTree(handle, QPointF(1, 3), 4, { 2, 0, 0, 1 }));
    EXPECT_FALSE(VELT_RemoveFromPointTree(handle, QPointF(1, 3), 4));
    EXPECT_TRUE(VELT_RemoveFromPointTree(handle, QPointF(2, 3), 4));
    QVector<ptTreeQueryResult> results;
    EXPECT_TRUE(VELT_QueryPointTreeWithRect(handle, QRectF(-10, -10, 20, 20), results));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(VELT_DeletePointTree(handle));
}

TEST(PointTreeAccess, QueriesMatchBruteForce)
{
    const QVector<QPair<QPointF, int>> points = Points();
    const int handle = VELT_CreatePointTreeFromPoints(points, kIdentity);
    ASSERT_GE(handle, 0);
    // Ids 19 and 45 are the points (2, 1) and (2.3, 1.7). Both are among the three nearest to the
    // first query, so ignoring the exclusions would change its answers.
    const QSet<int> excluded { 10 + 9, 10 + 35 };
    // The queries cover a place between lattice points, one outside the lattice, one exactly on a
    // lattice point, which forces ties, and one near an edge.
    const QPointF queries[] = { QPointF(2.2, 1.6), QPointF(-3, 5), QPointF(3, 2), QPointF(6.5, 0.1) };
    for (const QPointF& q : queries) {
        SCOPED_TRACE(testing::Message() << q.x() << "," << q.y());
        // Brute force: distances of the points whose ids are not excluded, sorted.
        QVector<QPair<double, int>> byDistance;
        for (const auto& p : points)
            if (!excluded.contains(p.second))
                byDistance.append({ Squared(p.first, q), p.second });
        // Pairs sort by distance first and by id among equal distances.
        std::sort(byDistance.begin(), byDistance.end());

        const double distance = 1.5;
        QVector<int> expectedRange;
        for (const auto& d : byDistance)
            if (d.first <= distance * distance)
                expectedRange.append(d.second);
        std::sort(expectedRange.begin(), expectedRange.end());
        QVector<ptTreeQueryResult> range;
        // For (-3, 5) no point is within 1.5, so the call must return true with an empty list:
        // finding nothing is not a failure.
        EXPECT_TRUE(VELT_GetPointTreeRangeNeighbors(handle, q, distance, excluded, range));
        EXPECT_EQ(SortedIds(range), expectedRange);
        for (const ptTreeQueryResult& r : range) {
            EXPECT_EQ(r.weight, 1.0);
            EXPECT_DOUBLE_EQ(r.squaredDistance, Squared(r.point, q));
        }

        // k nearest: the first k by distance plus every point tied with the k-th.
        const int k = 4;
        QVector<int> expectedNearest;
        // The small tolerance keeps points tied with the k-th despite rounding. At (3, 2) the
        // squared distances begin 0, 1, 1, 1, 1, so k = 4 gives five points.
        for (const auto& d : byDistance)
            if (d.first <= byDistance[k - 1].first + 1e-12)
                expectedNearest.append(d.second);
        std::sort(expectedNearest.begin(), expectedNearest.end());
        QVector<ptTreeQueryResult> nearest;
        EXPECT_TRUE(VELT_GetPointTreeNearestNeighbors(handle, q, k, excluded, nearest));
        EXPECT_EQ(SortedIds(nearest), expectedNearest);
        double weights = 0.0;
        for (const ptTreeQueryResult& r : nearest) {
            weights += r.weight;
            EXPECT_DOUBLE_EQ(r.squaredDistance, Squared(r.point, q));
        }
        // Ties share the remaining weight, so the weights add up to k even when more than k points
        // return: 4 for the five points at (3, 2).
        EXPECT_NEAR(weights, k, 1e-12);

        // The incremental walk visits every acceptable point in non-decreasing distance, with
        // the excluded ids of the first call holding throughout.
        ptTreeQueryResult hit;
        // The state carries the walk from the first call to the following ones and is handed back
        // by the Done call when the walk ends.
        void* state = nullptr;
        QVector<double> walked;
        QVector<int> walkedIds;
        bool more = VELT_GetPointTreeFirstNearestNeighbor(handle, q, excluded, hit, state);
        while (more) {
            // The walk reports -1 as the weight, since it has no k to share out.
            EXPECT_EQ(hit.weight, -1.0);
            walked.append(hit.squaredDistance);
            walkedIds.append(hit.id);
            more = VELT_GetPointTreeNextNearestNeighbor(handle, {}, hit, state);
        }
        VELT_DoneWithPointTreeNearestNeighbors(handle, state);
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(walked.size(), byDistance.size());
        // Only distances are compared in order, because tied points may come in either order; the
        // ids are compared as sorted lists afterwards.
        for (int i = 0; i < walked.size(); ++i)
            EXPECT_DOUBLE_EQ(walked[i], byDistance[i].first);
        std::sort(walkedIds.begin(), walkedIds.end());
        QVector<int> allIds;
        for (const auto& d : byDistance)
            allIds.append(d.second);
        std::sort(allIds.begin(), allIds.end());
        EXPECT_EQ(walkedIds, allIds);
    }

    // Rectangle [1, 3] x [1, 2], edges included, by hand: lattice (1..3, 1..2) = 6 points plus
    // (2.3, 1.7); no exclusions apply.
    QVector<ptTreeQueryResult> inRect;
    // QRectF takes x, y, width and height, so this ends at (3, 2). Ids 19 and 45, excluded above,
    // are found again here.
    EXPECT_TRUE(VELT_QueryPointTreeWithRect(handle, QRectF(1, 1, 2, 1), inRect));
    EXPECT_EQ(SortedIds(inRect), (QVector<int> { 10 + 8, 10 + 9, 10 + 10, 10 + 15, 10 + 16, 10 + 17, 10 + 35 }));
    for (const ptTreeQueryResult& r : inRect) {
        EXPECT_EQ(r.weight, 1.0);
        EXPECT_EQ(r.squaredDistance, -1.0);
    }
    EXPECT_TRUE(VELT_DeletePointTree(handle));
}

// Threads that each fill, change and query a tree of their own at the same time all get the
// answers worked by hand: tree t holds (x, t) for the odd x below 200 after its even points are
// removed, so the 3 nearest of (101.2, t) are x = 101, 103 and 99.
TEST(PointTreeAccess, TreesChangeOnSeveralThreadsAtOnce)
{
    constexpr int Trees = 8;
    std::vector<int> handles;
    // All handles exist before a thread starts, so the threads only read the vector.
    for (int t = 0; t < Trees; ++t)
        handles.push_back(VELT_CreatePointTree());
    // The threads add their wrong answers here, and the main thread checks the total once.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < Trees; ++t) {
        // t is copied because the loop changes it while threads run; the other captures are
        // references that stay valid until the joins below.
        threads.emplace_back([&, t] {
            const int handle = handles[size_t(t)];
            for (int x = 0; x < 200; ++x)
                VELT_AddToPointTree(handle, QPointF(x, t), x, kIdentity);
            for (int x = 0; x < 200; x += 2)
                wrong += !VELT_RemoveFromPointTree(handle, QPointF(x, t), x);
            for (int round = 0; round < 200; ++round) {
                QVector<ptTreeQueryResult> nearest;
                // The distances to 101, 103 and 99 are 0.2, 1.8 and 2.2, and the next point, 97,
                // is 4.2 away, so no tie can add a fourth result.
                VELT_GetPointTreeNearestNeighbors(handle, QPointF(101.2, t), 3, {}, nearest);
                wrong += SortedIds(nearest) != QVector<int>({ 99, 101, 103 });
                // A point put in, found as the nearest to itself and taken out again.
                const QPointF added(1000 + round, t);
                VELT_AddToPointTree(handle, added, 1000 + round, kIdentity);
                nearest.clear();
                VELT_GetPointTreeNearestNeighbors(handle, added, 1, {}, nearest);
                // The size is tested first, so an empty result counts as wrong without being
                // indexed.
                wrong += nearest.size() != 1 || nearest[0].id != 1000 + round;
                wrong += !VELT_RemoveFromPointTree(handle, added, 1000 + round);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    for (int handle : handles)
        EXPECT_TRUE(VELT_DeletePointTree(handle));
}
