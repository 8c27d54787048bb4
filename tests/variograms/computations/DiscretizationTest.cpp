// The geography-free pieces of a discretization: pixel grids of the stated shapes, thinning that
// leaves the very points erasing one at a time leaves, and weighted centroids with their fallbacks.

#include "VariogramDiscretization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace VariogramFunctions;

// The count is a target that sets the grid's shape, not an exact number of points. A 2 x 1 pixel
// with count 8 gives sqrt(8 * 2) = 4 columns and sqrt(8 / 2) = 2 rows. The 100 x 1 pixel with
// count 4 gets 20 columns and would get 0.2 rows; raised to one row, it holds 20 points.
TEST(Discretization, PixelGrids)
{
    const struct
    {
        QRectF pixel;
        int count;
        int nx, ny;
    } cases[] = {
        { QRectF(0, 0, 1, 1), 1, 1, 1 },                                        // one point at the centre
        { QRectF(0, 0, 2, 1), 8, 4, 2 },                                        // twice as wide as high
        { QRectF(10, 20, 1, 1), 16, 4, 4 }, { QRectF(0, 0, 100, 1), 4, 20, 1 }, // flat: one row at least
        { QRectF(0, 0, 1, 1), 0, 0, 0 },    { QRectF(0, 0, 0, 1), 4, 0, 0 },
    };
    for (const auto& c : cases) {
        const QVector<QPointF> points = PixelGridPoints(c.pixel, c.count);
        ASSERT_EQ(points.size(), c.nx * c.ny) << c.count;
        for (int j = 0; j < c.ny; ++j)
            for (int i = 0; i < c.nx; ++i) {
                // Dividing by n + 1 keeps the points off the pixel's edges. Points run row by row,
                // so for the pixel at (10, 20) with 4 x 4 points, index 0 is (10.2, 20.2) and
                // index 1 is (10.4, 20.2).
                const QPointF expected(c.pixel.x() + (i + 1) * c.pixel.width() / (c.nx + 1),
                                       c.pixel.y() + (j + 1) * c.pixel.height() / (c.ny + 1));
                EXPECT_EQ(points.at(j * c.nx + i), expected) << c.count << " " << i << " " << j;
            }
    }
    EXPECT_EQ(PixelGridPoints(QRectF(0, 0, 1, 1), 1).value(0), QPointF(0.5, 0.5));
}

TEST(Discretization, ThinningLeavesWhatErasingOneByOneLeaves)
{
    // 0 stands for no limit and 80 equals the size, so both must leave the list untouched.
    for (const int maxCount : { 50, 0, 80, 1 }) {
        QVector<DiscretizationPoint> points;
        for (int i = 0; i < 80; ++i)
            points.append({ double(i), -double(i), 1.0 + i });
        std::mt19937 draws(maxCount + 3);
        // The copy is taken before the first draw, so both ways of thinning see the same random
        // sequence.
        std::mt19937 same = draws;
        QVector<DiscretizationPoint> naive = points;
        // A 32-bit draw over 2^32 stays below 1, so the index stays below the current size: a draw
        // of 2^31 with 80 points left erases index 40.
        if (maxCount > 0)
            while (naive.size() > maxCount)
                naive.remove(int(std::floor(double(same()) / 4294967296.0 * naive.size())));
        ThinPoints(points, maxCount, [&] { return quint32(draws()); });
        ASSERT_EQ(points.size(), naive.size()) << maxCount;
        EXPECT_EQ(points.size(), maxCount > 0 ? std::min(maxCount, 80) : 80);
        // Each x is unique, so equal x values in order prove that the same points survive in their
        // original order.
        for (int i = 0; i < points.size(); ++i)
            EXPECT_EQ(points.at(i).x, naive.at(i).x) << maxCount << " " << i;
    }
}

TEST(Discretization, WeightedCentroidsAndTheirFallbacks)
{
    const QRectF box(0, 0, 4, 2);
    const QPointF polygon(1, 1);
    // The first case is (0 * 1 + 3 * 2) / 3 = 2. The negative weight gives 6 / 1 = 6, outside the
    // box, and is kept. When the weights sum to 0 the polygon's centroid is used, and without one
    // the box centre (2, 1).
    const struct
    {
        const char* name;
        QVector<DiscretizationPoint> points;
        std::optional<QPointF> polygonCentroid;
        QPointF expected;
    } cases[] = {
        { "weighted", { { 0, 0, 1 }, { 3, 0, 2 } }, polygon, { 2, 0 } },
        { "negative weights still weigh", { { 0, 0, -1 }, { 3, 0, 2 } }, polygon, { 6, 0 } },
        { "weights adding up to 0", { { 0, 0, 1 }, { 3, 0, -1 } }, polygon, polygon },
        { "zero weights without a polygon", { { 0, 0, 0 } }, std::nullopt, { 2, 1 } },
        { "no points", {}, polygon, polygon },
        { "no points, no polygon", {}, std::nullopt, { 2, 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeightedCentroid(c.points, c.polygonCentroid, box), c.expected) << c.name;
    // NaN differs even from itself, so comparing with an expected point could not pass.
    EXPECT_TRUE(std::isnan(NoLocation().x()) && std::isnan(NoLocation().y()));
}
