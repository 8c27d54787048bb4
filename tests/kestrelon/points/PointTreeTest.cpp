#include "KRPolygon.h"
#include "KR_PointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {
int gCalls = 0;
QString gLastMessage;
int gLastPercent = -1;

bool RecordProgress(int percent, const char* message)
{
    ++gCalls;
    gLastPercent = percent;
    gLastMessage = QString::fromUtf8(message);
    return false;
}
} // namespace

TEST(PointTree, SetPointsCallsBackThenRefusesUnequalVectors)
{
    KR_PointTree tree;
    gCalls = 0;
    EXPECT_FALSE(tree.SetPoints({ QPointF(0, 0), QPointF(1, 1) }, { 1 }, RecordProgress, 37));
    EXPECT_EQ(1, gCalls);
    EXPECT_EQ(37, gLastPercent);
    EXPECT_EQ(QString("Creating point tree..."), gLastMessage);
    QVector<QPointF> points { QPointF(9, 9) };
    QVector<int> ids { 9 };
    tree.GetPoints(points, ids);
    EXPECT_TRUE(points.isEmpty());
    EXPECT_TRUE(ids.isEmpty());

    // The callback's refusal does not stop the build.
    EXPECT_TRUE(tree.SetPoints({ QPointF(0, 0) }, { 4 }, RecordProgress, 0));
    EXPECT_TRUE(tree.Contains(QPointF(0, 0), 4));
}

TEST(PointTree, RecordsCarryWeightsAndDistancesByQuery)
{
    KR_PointTree tree;
    ASSERT_TRUE(tree.SetPoints({ QPointF(0, 0), QPointF(3, 4), QPointF(1, 0), QPointF(0, 2), QPointF(2, 0) },
                               { 0, 1, 2, 3, 3 }));

    QVector<ptTreeQueryResult> results;
    tree.GetPointsInRect(QRectF(0, 0, 3, 4), {}, results);
    ASSERT_EQ(5, results.size()) << "(3,4) lies on the rectangle's corner";
    for (const ptTreeQueryResult& r : results) {
        EXPECT_EQ(1.0, r.weight);
        EXPECT_EQ(-1.0, r.squaredDistance);
    }
    // Appending, never clearing: the same query twice doubles the records.
    tree.GetPointsInRect(QRectF(0, 0, 3, 4), {}, results);
    EXPECT_EQ(10, results.size());

    results.clear();
    tree.GetRangeNeighbors(QPointF(0, 0), 5.0, {}, results, true);
    ASSERT_EQ(5, results.size());
    for (const ptTreeQueryResult& r : results) {
        const double expected = r.point.x() * r.point.x() + r.point.y() * r.point.y();
        EXPECT_EQ(expected, r.squaredDistance);
        EXPECT_EQ(1.0, r.weight);
    }
    results.clear();
    tree.GetRangeNeighbors(QPointF(0, 0), 5.0, {}, results, false);
    EXPECT_EQ(-1.0, results[0].squaredDistance);

    // The id overload drops one hit of the id: the second point with id 3 stays.
    QVector<int> ids { 42 };
    tree.GetRangeNeighbors(QPointF(0, 0), 2.0, 3, ids);
    EXPECT_EQ((std::multiset<int> { 0, 2, 3 }), std::multiset<int>(ids.begin(), ids.end()));

    // Squared distances 0, 1, 4, 4 from the origin with k = 3: the 3rd and 4th share one place.
    results.clear();
    tree.GetNearestNeighbors(QPointF(0, 0), 3, {}, results, true);
    ASSERT_EQ(4, results.size());
    EXPECT_EQ(0, results[0].id);
    EXPECT_EQ(2, results[1].id);
    EXPECT_EQ((QVector<double> { 1.0, 1.0, 0.5, 0.5 }),
              (QVector<double> { results[0].weight, results[1].weight, results[2].weight, results[3].weight }));
    EXPECT_EQ(4.0, results[3].squaredDistance);
    // A second answer goes after the first, which stays as it was.
    tree.GetNearestNeighbors(QPointF(0, 0), 1, {}, results, false);
    ASSERT_EQ(5, results.size());
    EXPECT_EQ(0, results[0].id);
    EXPECT_EQ(4.0, results[3].squaredDistance);
    EXPECT_EQ(0, results[4].id);
    EXPECT_EQ(1.0, results[4].weight);
    EXPECT_EQ(-1.0, results[4].squaredDistance);
}

TEST(PointTree, NearestWalkThroughHandles)
{
    KR_PointTree tree;
    ptTreeQueryResult result;
    void* handle = reinterpret_cast<void*>(0x1);
    EXPECT_FALSE(tree.GetFirstNearestNeighbor(QPointF(0, 0), {}, result, handle));
    EXPECT_EQ(reinterpret_cast<void*>(0x1), handle);

    tree.AddPointToSet(QPointF(2, 0), 20);
    tree.AddPointToSet(QPointF(1, 0), 10);
    tree.AddPointToSet(QPointF(0, 3), 30);
    handle = nullptr;
    ASSERT_TRUE(tree.GetFirstNearestNeighbor(QPointF(0, 0), { 10 }, result, handle));
    EXPECT_EQ(20, result.id);
    EXPECT_EQ(4.0, result.squaredDistance);
    EXPECT_EQ(-1.0, result.weight);
    ASSERT_TRUE(tree.GetNextNearestNeighbor(result, handle));
    EXPECT_EQ(30, result.id);
    EXPECT_FALSE(tree.GetNextNearestNeighbor(result, handle));
    EXPECT_EQ(30, result.id);
    tree.DoneWithNeighborSearch(handle);

    // Every point excluded: false, but the handle is set and must be ended.
    handle = nullptr;
    EXPECT_FALSE(tree.GetFirstNearestNeighbor(QPointF(0, 0), { 10, 20, 30 }, result, handle));
    EXPECT_NE(nullptr, handle);
    tree.DoneWithNeighborSearch(handle);

    EXPECT_TRUE(tree.RemovePointFromSet(QPointF(1, 0), 10));
    EXPECT_FALSE(tree.Contains(QPointF(1, 0), 10));
}

TEST(PointTree, PolygonQueryKeepsThePointsTheExactPolygonHolds)
{
    // An L: the square 0..4 less the part x > 1, y > 1. (3,3) and (4,4) are in its box, not in it;
    // (1,2) lies on its inner edge and counts as held.
    const KRPolygon ell(
        QVector<QPointF> { QPointF(0, 0), QPointF(4, 0), QPointF(4, 1), QPointF(1, 1), QPointF(1, 4), QPointF(0, 4) });
    KR_PointTree tree;
    const QVector<QPointF> points { QPointF(0.5, 0.5), QPointF(3, 3), QPointF(2, 0.5),
                                    QPointF(1, 2),     QPointF(4, 4), QPointF(5, 5) };
    ASSERT_TRUE(tree.SetPoints(points, { 1, 2, 3, 4, 5, 6 }));

    QVector<ptTreeQueryResult> inBox;
    tree.GetPointsInRect(QRectF(0, 0, 4, 4), {}, inBox);
    QVector<int> expected;
    for (const ptTreeQueryResult& r : inBox) {
        if (r.id == 1 || r.id == 3 || r.id == 4)
            expected.append(r.id);
    }
    QVector<ptTreeQueryResult> results;
    ASSERT_TRUE(tree.GetPointsInPolygon(&ell, {}, results));
    QVector<int> got;
    for (const ptTreeQueryResult& r : results) {
        got.append(r.id);
        EXPECT_EQ(1.0, r.weight);
        EXPECT_EQ(-1.0, r.squaredDistance);
    }
    EXPECT_EQ(expected, got) << "the held points, in rectangle-query order";

    results.clear();
    tree.GetPointsInPolygon(&ell, { 3 }, results);
    EXPECT_EQ(2, results.size());

    const KRPolygon broken(QVector<QPointF> { QPointF(0, 0), QPointF(std::nan(""), 0), QPointF(1, 1) });
    try {
        tree.GetPointsInPolygon(&broken, {}, results);
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ("Bad polygon", text);
    }
}

TEST(PointTree, RangeQueryAheadFindsEveryPairWithinReachOnce)
{
    // A grid of points 1 apart with doubled points (same place, other id), queried from each with
    // reach sqrt(2): diagonal neighbours lie on the circle and count.
    QVector<QPointF> points;
    QVector<int> ids;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) {
            points.append(QPointF(x, y));
            ids.append(ids.size());
        }
    for (const QPointF& twin : { QPointF(2, 2), QPointF(2, 2), QPointF(0, 3), QPointF(4.5, 0) }) {
        points.append(twin);
        ids.append(ids.size());
    }
    KR_PointTree tree;
    ASSERT_TRUE(tree.SetPoints(points, ids));
    const double reach = std::sqrt(2.0);
    std::multiset<std::pair<int, int>> found;
    QVector<int> near { -7 };
    for (int i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(tree.GetRangeNeighborsAfter(points[i], reach, ids[i], near));
        for (int j : near)
            found.insert(std::minmax(ids[i], j));
    }
    std::multiset<std::pair<int, int>> expected;
    for (int i = 0; i < points.size(); ++i)
        for (int j = i + 1; j < points.size(); ++j) {
            const double dx = points[j].x() - points[i].x();
            const double dy = points[j].y() - points[i].y();
            if (dx * dx + dy * dy <= 2.0)
                expected.insert({ i, j });
        }
    EXPECT_EQ(expected, found);
    EXPECT_GT(expected.size(), 40u);

    // Which points come after a query place: x, then y, then the id decide.
    const struct
    {
        QPointF p;
        int id;
        double distance;
        std::multiset<int> ids;
    } cases[] = {
        { QPointF(2, 2), 10, 0.0, { 20, 21 } }, // the doubles at (2, 2) carry higher ids
        { QPointF(2, 2), 20, 0.0, { 21 } },     { QPointF(2, 2), 21, 0.0, {} },
        { QPointF(2, 2), 21, 1.0, { 14, 11 } }, // (3, 2) ahead in x, (2, 3) ahead in y; (1, 2), (2, 1) behind
        { QPointF(4.5, 0), 23, 5.0, {} },       // nothing lies right of x = 4.5
        { QPointF(-1, 0), -1, 1.0, { 0 } },     // a place outside the tree
        { QPointF(2, 2), 10, -1.0, {} },        // no reach
    };
    for (const auto& c : cases) {
        tree.GetRangeNeighborsAfter(c.p, c.distance, c.id, near);
        EXPECT_EQ(c.ids, std::multiset<int>(near.begin(), near.end())) << c.p.x() << "," << c.p.y() << " " << c.id;
    }

    KR_PointTree empty;
    near = { 3 };
    EXPECT_TRUE(empty.GetRangeNeighborsAfter(QPointF(0, 0), 10.0, 0, near));
    EXPECT_TRUE(near.isEmpty());
}
