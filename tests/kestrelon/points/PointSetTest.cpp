/*
 * Checks the k-nearest and the range search, which fill one list of hits per input point: lists[i]
 * belongs to points[i], and a hit's id is an index into that same vector. Random inputs are
 * compared with brute-force answers and between thread pool sizes, while small hand-made inputs
 * pin down the circle's edge, the ellipse metric, progress calls and non-finite coordinates. The
 * helpers turn hit lists into maps, sets or tuples that compare directly. The progress tests share
 * two globals, which have to be reset before each run.
 */
#include "PointFixtures.h"
#include "PoolSizes.h"
#include "pointset.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {
using Lists = QVector<QVector<ptTreeQueryResult>>;

std::map<int, double> WeightsById(const QVector<ptTreeQueryResult>& list)
{
    std::map<int, double> weights;
    for (const ptTreeQueryResult& r : list)
        weights[r.id] = r.weight;
    return weights;
}

std::set<int> IdsOf(const QVector<ptTreeQueryResult>& list)
{
    std::set<int> ids;
    for (const ptTreeQueryResult& r : list)
        ids.insert(r.id);
    return ids;
}

// Every field of every hit, in the lists' order.
std::vector<std::tuple<int, double, double, double, double>> Hits(const Lists& lists)
{
    // Vectors of tuples compare with ==, so hit order and the exact value of each double count as
    // part of the result.
    std::vector<std::tuple<int, double, double, double, double>> hits;
    for (const QVector<ptTreeQueryResult>& list : lists)
        for (const ptTreeQueryResult& r : list)
            hits.emplace_back(r.id, r.point.x(), r.point.y(), r.weight, r.squaredDistance);
    return hits;
}

// Progress calls in the order received. It outlives a single search, so it is cleared before each
// tracked run; otherwise the call numbers below would be off.
std::vector<std::pair<int, QString>> gCalls;
// The 1-based number of the call at which Track answers false. -1 matches no call, so the search
// runs to its end.
int gStopAtCall = -1;

bool Track(int percent, const char* message)
{
    // A null message is recorded as a visible marker, which keeps it distinct from an empty one.
    gCalls.emplace_back(percent, message ? QString::fromUtf8(message) : QString("<null>"));
    // The size is read after the append, so the first call counts as 1.
    return int(gCalls.size()) != gStopAtCall;
}
} // namespace

// The parameter is the seed handed to GridPoints, so each seed runs as a test of its own.
class PointSetAgainstBruteForce : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(PointSetAgainstBruteForce, NearestAndRangeListsWithTiesAndCoincidentPoints)
{
    const QVector<QPointF> points = GridPoints(120, 9, GetParam());
    for (bool includeSelf : { false, true }) {
        for (int k : { 1, 4 }) {
            Lists lists;
            ASSERT_TRUE(CalculateNearestNeighbors(points, k, includeSelf, lists));
            ASSERT_EQ(points.size(), lists.size());
            for (int i = 0; i < points.size(); ++i) {
                std::map<int, QPointF> others;
                for (int j = 0; j < points.size(); ++j) {
                    // Leaves out index i alone, not its position: another point at the same
                    // coordinates remains a candidate.
                    if (includeSelf || j != i)
                        others[j] = points[j];
                }
                const auto expected = BruteForceNearest(points[i], others, k);
                const auto got = WeightsById(lists[i]);
                ASSERT_EQ(expected.size(), got.size()) << "point " << i;
                for (const auto& e : expected) {
                    ASSERT_EQ(1u, got.count(e.first));
                    // Weights get a tolerance, but the squared distances below must match to the
                    // last bit.
                    EXPECT_NEAR(e.second, got.at(e.first), 1e-12);
                }
                for (const ptTreeQueryResult& r : lists[i])
                    EXPECT_EQ(SquaredDistanceBetween(points[i], points[r.id]), r.squaredDistance);
            }
        }
        for (double distance : { 1.0, 2.0, 3.5 }) {
            Lists lists;
            ASSERT_TRUE(CalculateAllRangeNeighbors(points, distance, includeSelf, lists));
            ASSERT_EQ(points.size(), lists.size());
            for (int i = 0; i < points.size(); ++i) {
                // The brute-force set is built from all points, so it contains i itself until that
                // is erased below.
                std::set<int> expected = BruteForceInRange(points[i], AsMapOf(points), distance);
                // Only the point itself leaves; coincident points stay in each other's lists.
                if (!includeSelf)
                    expected.erase(i);
                EXPECT_EQ(expected, IdsOf(lists[i])) << "point " << i;
                // A set hides an id that is listed twice; comparing the raw list size reveals it.
                EXPECT_EQ(int(expected.size()), lists[i].size());
                for (const ptTreeQueryResult& r : lists[i]) {
                    EXPECT_EQ(1.0, r.weight);
                    EXPECT_EQ(points[r.id], r.point);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PointSetAgainstBruteForce, ::testing::Values(7u, 8u, 9u));

// More points than one piece of pooled work holds: the lists are the same on pools of every size,
// and their sizes follow from the first list's own tied run.
TEST(PointSetPooled, ListsAreTheSameOnEveryPoolSize)
{
    const QVector<QPointF> points = GridPoints(3000, 40, 11u);
    for (bool includeSelf : { false, true }) {
        SCOPED_TRACE(includeSelf ? "with the point itself" : "without the point itself");
        const auto nearest = ExpectSameOnPoolSizes([&] {
            Lists lists;
            // EXPECT rather than ASSERT, because a failing ASSERT executes a plain return, which
            // does not compile in a lambda that returns a value.
            EXPECT_TRUE(CalculateNearestNeighbors(points, 3, includeSelf, lists));
            EXPECT_EQ(points.size(), lists.size());
            return Hits(lists);
        });
        // A lower bound, 3 hits for each of 3000 points, so lists longer than k are accepted too.
        EXPECT_GE(nearest.size(), 3u * 3000u);
        const auto ranged = ExpectSameOnPoolSizes([&] {
            Lists lists;
            EXPECT_TRUE(CalculateAllRangeNeighbors(points, 1.5, includeSelf, lists));
            EXPECT_EQ(points.size(), lists.size());
            return Hits(lists);
        });
        EXPECT_FALSE(ranged.empty());
    }
}

TEST(PointSetRange, PointOnTheCircleIsInsideEvenWhereFloatingSquaresSayOtherwise)
{
    // From 0.1 the circle of radius 0.3 passes through 0.1 + 0.3, which rounds to the double 0.4.
    // The point at 0.4 lies on it exactly, yet (0.4 - 0.1)^2 > 0.3^2 in floating point.
    ASSERT_GT((0.4 - 0.1) * (0.4 - 0.1), 0.3 * 0.3);
    const QVector<QPointF> points { QPointF(0.1, 0.0), QPointF(0.4, 0.0), QPointF(0.41, 0.0) };
    Lists lists;
    ASSERT_TRUE(CalculateAllRangeNeighbors(points, 0.3, false, lists));
    // The point at 0.41 is 0.31 away and has to stay out, so a tolerance wide enough to admit it
    // would fail here as well.
    EXPECT_EQ((std::set<int> { 1 }), IdsOf(lists[0]));
}

TEST(PointSetEllipse, MajorAxisAlongTheAngle)
{
    // Major 2, minor 1: the ellipse reaches 2 along the major direction and 1 across it.
    struct Case
    {
        double angle;
        QPointF inside;
        QPointF outside;
    };
    // A quarter of pi, so the angles are in radians: 0, 90 and 45 degrees. The 45 degree case also
    // fixes the direction of rotation: turned the other way, (-0.8, 0.8) would lie about 1.13
    // along the major axis and count as inside.
    const double quarter = std::acos(-1.0) / 4;
    const Case cases[] = {
        { 0.0, QPointF(1.9, 0), QPointF(0, 1.1) },
        { 2 * quarter, QPointF(0, 1.9), QPointF(1.1, 0) },
        { quarter, QPointF(1.9 / std::sqrt(2.0), 1.9 / std::sqrt(2.0)), QPointF(-0.8, 0.8) },
    };
    for (const Case& c : cases) {
        const QVector<QPointF> points { QPointF(0, 0), c.inside, c.outside };
        Lists lists;
        ASSERT_TRUE(CalculateAllRangeNeighbors(points, 2.0, 1.0, c.angle, false, lists));
        EXPECT_EQ((std::set<int> { 1 }), IdsOf(lists[0])) << "angle " << c.angle;
    }

    // k nearest in the same metric: (1.9,0) maps to (0.95,0), nearer than (0,1.1).
    const QVector<QPointF> points { QPointF(0, 0), QPointF(1.9, 0), QPointF(0, 1.1) };
    Lists lists;
    // Plain distance would choose id 2, as 1.1 is less than 1.9; the ellipse metric reverses that
    // order.
    ASSERT_TRUE(CalculateNearestNeighbors(points, 2.0, 1.0, 0.0, 1, false, lists));
    ASSERT_EQ(1, lists[0].size());
    EXPECT_EQ(1, lists[0][0].id);
    EXPECT_DOUBLE_EQ(0.95 * 0.95, lists[0][0].squaredDistance);
    // The hit carries the mapped coordinates, 0.95 instead of the input's 1.9.
    EXPECT_DOUBLE_EQ(0.95, lists[0][0].point.x());

    // A minor axis of 0 keeps only the component across the major direction.
    const QVector<QPointF> flat { QPointF(0, 0), QPointF(100, 0.5), QPointF(0, 1) };
    ASSERT_TRUE(CalculateNearestNeighbors(flat, 1.0, 0.0, 0.0, 1, false, lists));
    // Only y counts here: 0.5 squared is 0.25, which beats 1 squared, although id 1 is 100 away in
    // x.
    EXPECT_EQ(1, lists[0][0].id);
    EXPECT_EQ(0.25, lists[0][0].squaredDistance);
}

// Unlike the k-nearest search, which accepts a minor axis of 0, the range search throws.
TEST(PointSetRange, MinorAxisMustBePositive)
{
    Lists lists;
    try {
        CalculateAllRangeNeighbors({ QPointF(0, 0) }, 1.0, 0.0, 0.0, false, lists);
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        // Position 0 means the text starts this way. The match ends before the line number, so
        // edits that move the check within its source file don't break the test.
        EXPECT_EQ(0u, std::string(e.what()).find("\"minorAxis>0\"\n(source/kestrelon/pointset.cpp, line ")) << e.what();
    }
}

TEST(PointSetNearest, MoreNeighboursWantedThanPointsExist)
{
    const QVector<QPointF> points { QPointF(0, 0), QPointF(1, 0), QPointF(5, 5) };
    Lists lists;
    ASSERT_TRUE(CalculateNearestNeighbors(points, 10, false, lists));
    for (int i = 0; i < 3; ++i) {
        // With k = 10 and only two other points, each list holds both, each at full weight.
        EXPECT_EQ(2, lists[i].size());
        EXPECT_EQ(0u, IdsOf(lists[i]).count(i));
        for (const ptTreeQueryResult& r : lists[i])
            EXPECT_EQ(1.0, r.weight);
    }
}

TEST(PointSetProgress, CallsCancelAndEmptyInput)
{
    Lists lists;
    gCalls.clear();
    gStopAtCall = -1;
    // Empty input still succeeds and still reports its first and last call.
    ASSERT_TRUE(CalculateNearestNeighbors({}, 3, false, lists, Track));
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_EQ(
        (std::vector<std::pair<int, QString>> { { 0, "Creating point tree..." }, { 99, "Finishing calculations..." } }),
        gCalls);

    gCalls.clear();
    ASSERT_TRUE(CalculateAllRangeNeighbors({}, 1.0, false, lists, Track));
    EXPECT_EQ((std::vector<std::pair<int, QString>> { { 0, "Calculating point adjacencies..." },
                                                      { 99, "Finishing calculations..." } }),
              gCalls);

    const QVector<QPointF> points { QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 0) };
    // The first per-point call of the k-nearest search is call 2 (after the tree call): one list.
    gCalls.clear();
    gStopAtCall = 2;
    EXPECT_FALSE(CalculateNearestNeighbors(points, 1, false, lists, Track));
    // A cancelled search leaves one list per point, with those not yet reached empty.
    ASSERT_EQ(4, lists.size());
    EXPECT_EQ(1, lists[0].size());
    EXPECT_TRUE(lists[1].isEmpty());
    // The k-nearest search reports 49 at its first list, whereas the range search below reports 0
    // there.
    EXPECT_EQ(49, gCalls.back().first);

    // The range search calls once at the start and once per inserted point before the lists.
    gCalls.clear();
    gStopAtCall = 1 + 4 + 1;
    EXPECT_FALSE(CalculateAllRangeNeighbors(points, 1.0, false, lists, Track));
    ASSERT_EQ(4, lists.size());
    EXPECT_EQ((std::set<int> { 1 }), IdsOf(lists[0]));
    EXPECT_TRUE(lists[1].isEmpty());
    EXPECT_EQ(0, gCalls.back().first);

    gCalls.clear();
    // Without this reset the run would stop at call 6 again.
    gStopAtCall = -1;
    ASSERT_TRUE(CalculateAllRangeNeighbors(points, 1.0, false, lists, Track));
    // 1 + 4 insertions + 4 lists at (99*l)/4 = 0, 24, 49, 74 + the last call.
    ASSERT_EQ(10u, gCalls.size());
    // Index 0 is the start, 1 to 4 are the insertions and 5 to 8 the lists, so this is l = 3: 297
    // / 4 gives 74 in integer division.
    EXPECT_EQ(74, gCalls[8].first);
    EXPECT_EQ(std::make_pair(99, QString("Finishing calculations...")), gCalls[9]);
}

TEST(PointSetRange, PointsOutsideThePlaneHaveNoNeighbours)
{
    const QVector<QPointF> points { QPointF(0, 0), QPointF(std::nan(""), 0), QPointF(1, 0), QPointF(HUGE_VAL, 0) };
    Lists lists;
    ASSERT_TRUE(CalculateAllRangeNeighbors(points, 2.0, true, lists));
    // Ids remain input indices: the point after the NaN one is still 2.
    EXPECT_EQ((std::set<int> { 0, 2 }), IdsOf(lists[0]));
    // Self is included in this search, yet a NaN or infinite point does not even list itself.
    EXPECT_TRUE(lists[1].isEmpty());
    EXPECT_TRUE(lists[3].isEmpty());
}
