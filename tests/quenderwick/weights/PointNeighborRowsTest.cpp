#include "PointNeighborRows.h"
#include "WeightingRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// Neighbour sets are checked against a brute-force search written here (all pairwise squared
// distances, sorted), which is what spdep's knearneigh and dnearneigh (with an inclusive upper
// bound) give on tie-free points; weights and tie shares are worked by hand.

namespace {
std::set<int> Ids(const QVector<neighborDatum>& row)
{
    std::set<int> ids;
    for (const neighborDatum& d : row)
        ids.insert(d.id);
    return ids;
}

QMap<int, QPointF> Lattice()
{
    // Object index = column + 3 * row on a unit 3 x 3 grid.
    QMap<int, QPointF> points;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            points.insert(c + 3 * r, QPointF(c, r));
    return points;
}
} // namespace

TEST(PointNeighborRows, NearestAndRangeAgreeWithBruteForce)
{
    // Tie-free scattered points (no two pairwise distances equal).
    const QMap<int, QPointF> points = {
        { 0, QPointF(0, 0) },      { 1, QPointF(1.1, 0.2) },   { 2, QPointF(0.3, 2.05) }, { 3, QPointF(3.2, 1.1) },
        { 4, QPointF(4.1, 4.35) }, { 5, QPointF(-2.2, 1.45) }, { 7, QPointF(2.05, 3.3) },
    };
    const PointNeighborRows rows(points);
    for (int k : { 1, 2, 4 }) {
        for (auto ego = points.constBegin(); ego != points.constEnd(); ++ego) {
            std::vector<std::pair<double, int>> byDistance;
            for (auto other = points.constBegin(); other != points.constEnd(); ++other) {
                if (other.key() == ego.key())
                    continue;
                const double dx = other.value().x() - ego.value().x(), dy = other.value().y() - ego.value().y();
                byDistance.push_back({ dx * dx + dy * dy, other.key() });
            }
            std::sort(byDistance.begin(), byDistance.end());
            const QVector<neighborDatum> row =
                rows.Row(ego.key(), Rule(NearestNeighbors, StandardizedWeights, k), 0, false);
            ASSERT_EQ(k, row.size()) << "ego " << ego.key();
            for (int i = 0; i < k; ++i) {
                EXPECT_EQ(byDistance[static_cast<size_t>(i)].second, row[i].id) << "nearest first";
                EXPECT_FLOAT_EQ(static_cast<float>(byDistance[static_cast<size_t>(i)].first), row[i].distance);
                EXPECT_FLOAT_EQ(1.0f / k, row[i].weight) << "row-standardized, spdep style W";
            }
            const double range = 2.5;
            std::set<int> within;
            for (const auto& entry : byDistance)
                if (entry.first <= range * range)
                    within.insert(entry.second);
            EXPECT_EQ(within, Ids(rows.Row(ego.key(), Rule(RangeNeighbors, ConstantWeights), range, false)))
                << "ego " << ego.key();
        }
    }
    // Point 0 to point 1: squared distance 1.21 + 0.04 = 1.25, angle atan2(0.2, 1.1).
    const QVector<neighborDatum> row = rows.Row(0, Rule(NearestNeighbors, ConstantWeights, 1), 0, false);
    ASSERT_EQ(1, row.size());
    EXPECT_EQ(1, row[0].id);
    EXPECT_FLOAT_EQ(1.25f, row[0].distance);
    EXPECT_FLOAT_EQ(static_cast<float>(std::atan2(0.2, 1.1)), row[0].angle);
    EXPECT_TRUE(rows.Row(6, Rule(NearestNeighbors, ConstantWeights, 1), 0, false).isEmpty()) << "no point for object 6";
}

TEST(PointNeighborRows, TiesAtTheKthDistanceShareTheRemainingPlaces)
{
    const PointNeighborRows rows(Lattice());
    // Centre (object 4), k = 2: four neighbours at distance 1 share 2 places: 1/2 each; standardized
    // 1/4 each.
    QVector<neighborDatum> centre = rows.Row(4, Rule(NearestNeighbors, ConstantWeights, 2), 0, false);
    EXPECT_EQ((std::set<int> { 1, 3, 5, 7 }), Ids(centre));
    for (const neighborDatum& d : centre)
        EXPECT_FLOAT_EQ(0.5f, d.weight);
    for (const neighborDatum& d : rows.Row(4, Rule(NearestNeighbors, StandardizedWeights, 2), 0, false))
        EXPECT_FLOAT_EQ(0.25f, d.weight);
    // Edge middle (object 1), k = 2: three at distance 1, each 1 - 1/3.
    const QVector<neighborDatum> edge = rows.Row(1, Rule(NearestNeighbors, ConstantWeights, 2), 0, false);
    EXPECT_EQ((std::set<int> { 0, 2, 4 }), Ids(edge));
    for (const neighborDatum& d : edge)
        EXPECT_FLOAT_EQ(2.0f / 3.0f, d.weight);
    // Corner (object 0), k = 3: two at 1 and the diagonal at sqrt 2: no tie, 1 each.
    const QVector<neighborDatum> corner = rows.Row(0, Rule(NearestNeighbors, ConstantWeights, 3), 0, false);
    EXPECT_EQ((std::set<int> { 1, 3, 4 }), Ids(corner));
    for (const neighborDatum& d : corner)
        EXPECT_FLOAT_EQ(1.0f, d.weight);
}

TEST(PointNeighborRows, EgoRangeBoundaryAndAngles)
{
    const PointNeighborRows rows(Lattice());
    // With the ego: it comes first at distance 0 and ranks 1.
    const QVector<neighborDatum> withEgo = rows.Row(4, Rule(NearestNeighbors, InverseDistanceRankWeights, 1), 0, true);
    ASSERT_EQ(1, withEgo.size());
    EXPECT_EQ(4, withEgo[0].id);
    EXPECT_EQ(0.0f, withEgo[0].distance);
    EXPECT_FLOAT_EQ(1.0f, withEgo[0].weight);

    // Range 1 from the centre includes the four at exactly 1, not the diagonals at sqrt 2.
    const QVector<neighborDatum> range = rows.Row(4, Rule(RangeNeighbors, ConstantWeights), 1.0, false);
    EXPECT_EQ((std::set<int> { 1, 3, 5, 7 }), Ids(range));
    std::map<int, float> angles;
    for (const neighborDatum& d : range)
        angles[d.id] = d.angle;
    // Directions from (1, 1): east 0, north pi/2, west pi, south -pi/2.
    EXPECT_FLOAT_EQ(0.0f, angles[5]);
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), angles[7]);
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI), angles[3]);
    EXPECT_FLOAT_EQ(static_cast<float>(-M_PI / 2), angles[1]);
    EXPECT_EQ(9u, Ids(rows.Row(4, Rule(RangeNeighbors, ConstantWeights), 1.5, true)).size());
}
