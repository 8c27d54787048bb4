#include "MRasterDataSource.h"
#include "PixelNeighborRows.h"

#include "AssertionText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Neighbour orders are worked by hand from the rule (ego, west, east, north, south, then the north
// and south diagonals); the neighbour sets agree with spdep's cell2nb(nrow, ncol, type = "rook" /
// "queen"), which numbers cells the same way (column + row * columns, row 0 first). Distances and
// directions are worked by hand from the pixel centres of the grid.

namespace {
std::vector<int> Ids(const QVector<neighborDatum>& row)
{
    std::vector<int> ids;
    for (const neighborDatum& d : row)
        ids.push_back(d.id);
    return ids;
}

QPointF Centre(const MRasterDataSource& source, unsigned column, unsigned row)
{
    QPointF centre;
    EXPECT_TRUE(source.GetPixelCenter(column, row, centre));
    return centre;
}

std::vector<int> Neighbours(const MRasterDataSource& source, neighborMethodType rule, bool ego, unsigned column,
                            unsigned row, double range = 0.0)
{
    const PixelNeighborRows rows(source, rule, ConstantWeights, range, ego);
    return Ids(rows.Row(Centre(source, column, row), column, row));
}
} // namespace

TEST(PixelNeighborRows, RookAndQueenNeighboursInTheirFixedOrder)
{
    // 3 x 3 grid of 10-unit cells; pixel index = column + 3 * row, row 0 north.
    const MRasterDataSource grid(QString(), 3, 3, QRectF(0, 0, 30, 30), 0);
    struct Case
    {
        neighborMethodType rule;
        bool ego;
        unsigned column, row;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        { RookPixels, false, 0, 0, { 1, 3 } },
        { RookPixels, true, 0, 0, { 0, 1, 3 } },
        { RookPixels, true, 1, 1, { 4, 3, 5, 1, 7 } },
        { RookPixels, false, 2, 2, { 7, 5 } },
        { QueenPixels, true, 1, 1, { 4, 3, 5, 1, 7, 0, 2, 6, 8 } },
        { QueenPixels, false, 0, 0, { 1, 3, 4 } },
        { QueenPixels, false, 2, 2, { 7, 5, 4 } },
        { QueenPixels, false, 2, 0, { 1, 5, 4 } },
        { QueenPixels, false, 1, 2, { 6, 8, 4, 3, 5 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Neighbours(grid, c.rule, c.ego, c.column, c.row), c.expected)
            << "rule " << c.rule << " ego " << c.ego << " pixel (" << c.column << ", " << c.row << ")";

    // A grid wider than tall: 4 columns, 2 rows, so columns and rows cannot be confused.
    const MRasterDataSource wide(QString(), 2, 4, QRectF(0, 0, 40, 20), 0);
    EXPECT_EQ(Neighbours(wide, RookPixels, false, 3, 1), (std::vector<int> { 6, 3 }));
    EXPECT_EQ(Neighbours(wide, QueenPixels, false, 0, 0), (std::vector<int> { 1, 4, 5 }));
    EXPECT_EQ(Neighbours(wide, QueenPixels, false, 1, 1), (std::vector<int> { 4, 6, 1, 0, 2 }));

    // A single pixel has no neighbour but itself.
    const MRasterDataSource single(QString(), 1, 1, QRectF(0, 0, 1, 1), 0);
    EXPECT_TRUE(Neighbours(single, QueenPixels, false, 0, 0).empty());
    EXPECT_EQ(Neighbours(single, QueenPixels, true, 0, 0), (std::vector<int> { 0 }));
    EXPECT_EQ(Neighbours(single, RookPixels, true, 0, 0), (std::vector<int> { 0 }));
}

TEST(PixelNeighborRows, RangeNeighboursAreThePixelsWhoseCentresLieWithinTheDistance)
{
    // 3 x 3 grid of 10-unit cells, centres at 5, 15, 25. From the centre pixel the rook neighbours
    // lie 10 away and the diagonals 14.14 away. The circle query lists pixels column by column,
    // each column north to south.
    const MRasterDataSource grid(QString(), 3, 3, QRectF(0, 0, 30, 30), 0);
    EXPECT_EQ(Neighbours(grid, RangeNeighbors, true, 1, 1, 12.0), (std::vector<int> { 3, 1, 4, 7, 5 }));
    EXPECT_EQ(Neighbours(grid, RangeNeighbors, false, 1, 1, 12.0), (std::vector<int> { 3, 1, 7, 5 }));
    EXPECT_EQ(Neighbours(grid, RangeNeighbors, false, 1, 1, 15.0), (std::vector<int> { 0, 3, 6, 1, 7, 2, 5, 8 }));
    // A range of exactly one cell reaches all four rook neighbours, west and north ones included.
    EXPECT_EQ(Neighbours(grid, RangeNeighbors, false, 1, 1, 10.0), (std::vector<int> { 3, 1, 7, 5 }));
    // From a corner only the pixels on the grid count.
    EXPECT_EQ(Neighbours(grid, RangeNeighbors, false, 0, 0, 12.0), (std::vector<int> { 3, 1 }));
    // A radius below the cell size finds the ego alone.
    EXPECT_EQ(Neighbours(grid, RangeNeighbors, true, 2, 1, 4.0), (std::vector<int> { 5 }));
    EXPECT_TRUE(Neighbours(grid, RangeNeighbors, false, 2, 1, 4.0).empty());
}

TEST(PixelNeighborRows, DistancesAndDirectionsBetweenPixelCentres)
{
    // Cells 10 wide and 5 tall: east and west neighbours lie 10 away, north and south ones 5,
    // diagonals sqrt(125). Directions: east 0, west pi, north (row - 1, larger y) pi / 2, south -pi / 2.
    const MRasterDataSource grid(QString(), 3, 3, QRectF(0, 0, 30, 15), 0);
    const double diagonal = std::sqrt(125.0);
    const double pi = std::acos(-1.0);
    struct Expected
    {
        int id;
        double distance, angle;
    };
    const std::vector<Expected> expected = {
        { 4, 0.0, 0.0 },
        { 3, 10.0, pi },
        { 5, 10.0, 0.0 },
        { 1, 5.0, pi / 2 },
        { 7, 5.0, -pi / 2 },
        { 0, diagonal, std::atan2(5.0, -10.0) },
        { 2, diagonal, std::atan2(5.0, 10.0) },
        { 6, diagonal, std::atan2(-5.0, -10.0) },
        { 8, diagonal, std::atan2(-5.0, 10.0) },
    };
    for (spatialWeightType type : { InverseDistanceRankWeights, InverseDistanceWeights }) {
        const PixelNeighborRows rows(grid, QueenPixels, type, 0.0, true);
        const QVector<neighborDatum> row = rows.Row(Centre(grid, 1, 1), 1, 1);
        ASSERT_EQ(row.size(), 9);
        for (int i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i].id, expected[i].id);
            EXPECT_FLOAT_EQ(row[i].distance, static_cast<float>(expected[i].distance)) << i;
            EXPECT_FLOAT_EQ(row[i].angle, static_cast<float>(expected[i].angle)) << i;
            EXPECT_EQ(row[i].weight, 0.0f);
        }
    }
    // Square cells of side s: rook neighbours s away, queen diagonals s * sqrt(2).
    const MRasterDataSource square(QString(), 3, 3, QRectF(0, 0, 6, 6), 0);
    const PixelNeighborRows rows(square, QueenPixels, InverseDistanceWeights, 0.0, false);
    const QVector<neighborDatum> row = rows.Row(Centre(square, 1, 1), 1, 1);
    ASSERT_EQ(row.size(), 8);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(row[i].distance, 2.0f);
    for (int i = 4; i < 8; ++i)
        EXPECT_FLOAT_EQ(row[i].distance, static_cast<float>(2.0 * std::sqrt(2.0)));

    // Constant and standardized weights need no distance: all 0.
    for (spatialWeightType type : { ConstantWeights, StandardizedWeights })
        for (const neighborDatum& d :
             PixelNeighborRows(grid, RookPixels, type, 0.0, false).Row(Centre(grid, 1, 1), 1, 1))
            EXPECT_EQ(d.distance, 0.0f);
}

TEST(PixelNeighborRows, RulesThatAreNoPixelRulesAreRefused)
{
    const MRasterDataSource grid(QString(), 3, 3, QRectF(0, 0, 30, 30), 0);
    for (neighborMethodType rule : { PolygonContiguity, NearestNeighbors, CustomNeighbors })
        EXPECT_EQ(AssertionCondition(
                      [&] { PixelNeighborRows(grid, rule, ConstantWeights, 10.0, false).Row(QPointF(15, 15), 1, 1); }),
                  "Invalid weight set type");
}
