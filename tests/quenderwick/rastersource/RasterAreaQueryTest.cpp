#include "MRasterDataSource.h"

#include "KRPolygon.h"
#include "velt_error.h"

#include "AssertionText.h"

#include <gtest/gtest.h>

#include <QPolygonF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using Pixels = QVector<QPair<unsigned, unsigned>>;

// Three columns by two rows of 10 x 10 pixels over x 0..30, y 0..20; the centre of (c, r) is
// (10c+5, 15-10r).
MRasterDataSource SmallGrid() { return MRasterDataSource(QString(), 2, 3, QRectF(0.0, 0.0, 30.0, 20.0), 0); }

Pixels List(std::initializer_list<QPair<unsigned, unsigned>> pairs) { return Pixels(pairs); }

TEST(RasterRectQuery, RangeOfTheColumnsAndRowsARectangleOverlaps)
{
    const MRasterDataSource grid = SmallGrid();
    struct Case
    {
        QRectF rect;
        unsigned firstColumn, firstRow, lastColumn, lastRow;
    };
    const Case cases[] = {
        // x 12..22 -> columns 1.2 and 2.2; y 3..7 -> rows (20-7)/10 = 1.3 and (20-3)/10 = 1.7.
        { QRectF(12.0, 3.0, 10.0, 4.0), 1, 1, 2, 1 },
        // Exactly pixel (1, 0): its east and south edges take in the pixels beyond.
        { QRectF(10.0, 10.0, 10.0, 10.0), 1, 0, 2, 1 },
        // Beyond the grid on every side: clamped to the last column and row.
        { QRectF(-100.0, -100.0, 1000.0, 1000.0), 0, 0, 2, 1 },
        // The whole grid: east edge 30 / 10 = 3 and south edge 20 / 10 = 2, clamped.
        { QRectF(0.0, 0.0, 30.0, 20.0), 0, 0, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x"
                                        << c.rect.height());
        unsigned out[4] = { 99, 99, 99, 99 };
        ASSERT_TRUE(grid.RectQuery(c.rect, true, out[0], out[1], out[2], out[3]));
        EXPECT_EQ(out[0], c.firstColumn);
        EXPECT_EQ(out[1], c.firstRow);
        EXPECT_EQ(out[2], c.lastColumn);
        EXPECT_EQ(out[3], c.lastRow);
    }
}

TEST(RasterRectQuery, RectanglesThatOnlyTouchOrMissTheGridFindNothing)
{
    const MRasterDataSource grid = SmallGrid();
    const QRectF misses[] = {
        QRectF(30.0, 0.0, 10.0, 20.0),  // along the east edge
        QRectF(-5.0, 20.0, 50.0, 3.0),  // along the north edge
        QRectF(30.0, 20.0, 1.0, 1.0),   // at the north-east corner
        QRectF(5.0, 5.0, 0.0, 10.0),    // no width
        QRectF(50.0, 50.0, 10.0, 10.0), // far away
    };
    for (const QRectF& rect : misses) {
        SCOPED_TRACE(testing::Message() << rect.x() << "," << rect.y());
        unsigned out[4] = { 99, 99, 99, 99 };
        EXPECT_FALSE(grid.RectQuery(rect, false, out[0], out[1], out[2], out[3]));
        EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 4u * 99u);
        Pixels pixels = List({ { 7u, 7u } });
        EXPECT_FALSE(grid.RectQuery(rect, true, pixels));
        EXPECT_EQ(pixels, List({ { 7u, 7u } }));
    }
}

TEST(RasterRectQuery, PixelListRunsColumnByColumnNorthToSouth)
{
    const MRasterDataSource grid = SmallGrid();
    Pixels pixels = List({ { 7u, 7u } });
    ASSERT_TRUE(grid.RectQuery(QRectF(0.0, 0.0, 30.0, 20.0), true, pixels));
    EXPECT_EQ(pixels, List({ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }));
}

TEST(RasterRectQuery, CentresSelectPixelsWhoseCentresLieInside)
{
    const MRasterDataSource grid = SmallGrid();
    struct Case
    {
        QRectF rect;
        bool centres;
        Pixels expected;
    };
    const Case cases[] = {
        // x 5..25 holds the centres 5, 15 and 25: the one on the west edge is left out, the one
        // on the east edge taken in (shrunk to 10..20 -> columns 1..2).
        { QRectF(5.0, 0.0, 20.0, 20.0), true, List({ { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }) },
        { QRectF(5.0, 0.0, 20.0, 20.0), false, List({ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }) },
        // 2 wide (less than a pixel): every column it touches; 14 high: y 3..17 shrunk to 8..12,
        // rows 0..1, both centres 15 and 5 inside.
        { QRectF(12.0, 3.0, 2.0, 14.0), true, List({ { 1, 0 }, { 1, 1 } }) },
        // Smaller than a pixel either way: the pixel it touches, though no centre lies inside.
        { QRectF(12.0, 12.0, 2.0, 2.0), true, List({ { 1, 0 } }) },
        // x 16..24, y 6..14 across the corner of four pixels: all four, though it holds no centre.
        { QRectF(16.0, 6.0, 8.0, 8.0), true, List({ { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x"
                                        << c.rect.height() << " centres " << c.centres);
        Pixels pixels;
        ASSERT_TRUE(grid.RectQuery(c.rect, c.centres, pixels));
        EXPECT_EQ(pixels, c.expected);
    }
}

TEST(RasterCircleQuery, ClosedDiscAroundTheCentres)
{
    const MRasterDataSource grid = SmallGrid();
    // Centres (15, 15) and (15, 5) lie 5 from (15, 10); (5, *) and (25, *) about 11.2 away.
    struct Case
    {
        double radius;
        Pixels expected;
    };
    const Case cases[] = {
        { 6.0, List({ { 1, 0 }, { 1, 1 } }) },
        { 5.0, List({ { 1, 0 }, { 1, 1 } }) },
        { 4.9, Pixels() },
        // sqrt(10^2 + 5^2) = 11.18: all six.
        { 11.2, List({ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Pixels pixels;
        EXPECT_TRUE(grid.CircleQuery(QPointF(15.0, 10.0), c.radius, pixels));
        EXPECT_EQ(pixels, c.expected);
    }
}

TEST(RasterCircleQuery, AppendsToTheListAndMissesWithoutArea)
{
    const MRasterDataSource grid = SmallGrid();
    Pixels pixels;
    ASSERT_TRUE(grid.CircleQuery(QPointF(15.0, 10.0), 6.0, pixels));
    ASSERT_TRUE(grid.CircleQuery(QPointF(15.0, 10.0), 6.0, pixels));
    EXPECT_EQ(pixels, List({ { 1, 0 }, { 1, 1 }, { 1, 0 }, { 1, 1 } }));

    // Radius 0: the bounding square has no area.
    EXPECT_FALSE(grid.CircleQuery(QPointF(15.0, 10.0), 0.0, pixels));
    EXPECT_FALSE(grid.CircleQuery(QPointF(100.0, 10.0), 5.0, pixels));
    EXPECT_EQ(pixels.size(), 4);
}

// The centres of a 40 x 30 grid over x -3..17, y 2..14 (0.5 x 0.4 pixels), tested one by one.
TEST(RasterCircleQuery, AgreesWithATestOfEveryCentre)
{
    const MRasterDataSource grid(QString(), 30, 40, QRectF(-3.0, 2.0, 20.0, 12.0), 0);
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> x(-6.0, 20.0), y(-1.0, 17.0), r(0.05, 9.0);
    for (int trial = 0; trial < 200; ++trial) {
        const QPointF centre(x(random), y(random));
        const double radius = r(random);
        Pixels expected;
        for (unsigned column = 0; column < 40; ++column) {
            for (unsigned row = 0; row < 30; ++row) {
                const double dx = -3.0 + 0.5 * (column + 0.5) - centre.x();
                const double dy = 14.0 - 0.4 * (row + 0.5) - centre.y();
                if (dx * dx + dy * dy <= radius * radius)
                    expected.append(qMakePair(column, row));
            }
        }
        Pixels pixels;
        grid.CircleQuery(centre, radius, pixels);
        ASSERT_EQ(pixels, expected) << "trial " << trial;
    }
}

TEST(RasterPolygonQuery, TriangleAndHoleOnTheSmallGrid)
{
    const MRasterDataSource grid = SmallGrid();
    // Below x/30 + y/20 = 1: (5,15) 0.92, (5,5) 0.42, (15,5) 0.75 inside; (15,15) 1.25,
    // (25,15) 1.58, (25,5) 1.08 outside.
    const KRPolygon triangle(QVector<QPointF> { { 0.0, 0.0 }, { 30.0, 0.0 }, { 0.0, 20.0 } });
    Pixels pixels = List({ { 7u, 7u } });
    EXPECT_TRUE(grid.PolygonQuery(&triangle, pixels));
    EXPECT_EQ(pixels, List({ { 0, 0 }, { 0, 1 }, { 1, 1 } }));

    // The whole grid less a hole around (15, 15).
    const QList<QPolygonF> rings {
        QPolygonF(QVector<QPointF> { { 0.0, 0.0 }, { 30.0, 0.0 }, { 30.0, 20.0 }, { 0.0, 20.0 } }),
        QPolygonF(QVector<QPointF> { { 12.0, 12.0 }, { 12.0, 18.0 }, { 18.0, 18.0 }, { 18.0, 12.0 } }),
    };
    const KRPolygon framed(rings, -1);
    EXPECT_TRUE(grid.PolygonQuery(&framed, pixels));
    EXPECT_EQ(pixels, List({ { 0, 0 }, { 0, 1 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }));
}

TEST(RasterPolygonQuery, ConcaveShapeSelectsOnlyTheCentresInside)
{
    // 10 x 10 unit pixels over 0..10: centres at half units, the L's corners at whole ones.
    const MRasterDataSource grid(QString(), 10, 10, QRectF(0.0, 0.0, 10.0, 10.0), 0);
    const KRPolygon shape(QVector<QPointF> { { 1, 1 }, { 7, 1 }, { 7, 3 }, { 3, 3 }, { 3, 8 }, { 1, 8 } });
    Pixels pixels;
    ASSERT_TRUE(grid.PolygonQuery(&shape, pixels));
    // Upright arm x 1..3, y 1..8: columns 1-2, rows 2 (y 7.5) to 8 (y 1.5). Foot x 3..7, y 1..3:
    // columns 3-6, rows 7 (y 2.5) and 8 (y 1.5).
    Pixels expected;
    for (unsigned column = 1; column <= 2; ++column)
        for (unsigned row = 2; row <= 8; ++row)
            expected.append(qMakePair(column, row));
    for (unsigned column = 3; column <= 6; ++column)
        for (unsigned row = 7; row <= 8; ++row)
            expected.append(qMakePair(column, row));
    EXPECT_EQ(pixels, expected);
}

TEST(RasterPolygonQuery, APolygonOffTheGridEmptiesTheListAndSucceeds)
{
    const MRasterDataSource grid = SmallGrid();
    const KRPolygon away(QVector<QPointF> { { 100.0, 100.0 }, { 110.0, 100.0 }, { 105.0, 110.0 } });
    Pixels pixels = List({ { 7u, 7u } });
    EXPECT_TRUE(grid.PolygonQuery(&away, pixels));
    EXPECT_TRUE(pixels.isEmpty());
    // Inside one pixel but away from its centre.
    const KRPolygon small(QVector<QPointF> { { 1.0, 1.0 }, { 2.0, 1.0 }, { 1.5, 2.0 } });
    EXPECT_TRUE(grid.PolygonQuery(&small, pixels));
    EXPECT_TRUE(pixels.isEmpty());
}

TEST(RasterEllipseQuery, RotatedNeedleAlongEitherDiagonal)
{
    // 5 x 5 unit pixels over 0..5; semi-axes 2.2 along and 0.6 across, centred on (2.5, 2.5).
    // Along the diagonal the centres 1.41 away are inside ((1.41/2.2)^2 = 0.41); off it a
    // neighbour lies 0.71 across ((0.71/0.6)^2 = 1.39), outside.
    const MRasterDataSource grid(QString(), 5, 5, QRectF(0.0, 0.0, 5.0, 5.0), 0);
    const double quarter = std::atan(1.0);
    Pixels pixels;
    // Counter-clockwise from +x toward north: centres (3.5, 3.5), (2.5, 2.5), (1.5, 1.5), row by row.
    ASSERT_TRUE(grid.EllipseQuery(QPointF(2.5, 2.5), 2.2, 0.6, quarter, false, pixels));
    EXPECT_EQ(pixels, List({ { 3, 1 }, { 2, 2 }, { 1, 3 } }));
    ASSERT_TRUE(grid.EllipseQuery(QPointF(2.5, 2.5), 2.2, 0.6, -quarter, false, pixels));
    EXPECT_EQ(pixels, List({ { 1, 1 }, { 2, 2 }, { 3, 3 } }));
    // Sorted: the centre's own pixel first, the two at equal distance after it in either order.
    ASSERT_TRUE(grid.EllipseQuery(QPointF(2.5, 2.5), 2.2, 0.6, quarter, true, pixels));
    ASSERT_EQ(pixels.size(), 3);
    EXPECT_EQ(pixels[0], qMakePair(2u, 2u));
    const QSet<QPair<unsigned, unsigned>> after { pixels[1], pixels[2] };
    const QSet<QPair<unsigned, unsigned>> diagonal { { 3, 1 }, { 1, 3 } };
    EXPECT_EQ(after, diagonal);
}

TEST(RasterEllipseQuery, EqualAxesGiveTheCircleRowByRow)
{
    const MRasterDataSource grid = SmallGrid();
    Pixels pixels;
    ASSERT_TRUE(grid.EllipseQuery(QPointF(15.0, 10.0), 11.2, 11.2, 0.3, false, pixels));
    EXPECT_EQ(pixels, List({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 } }));
}

TEST(RasterEllipseQuery, RadiiThatBoundNoEllipseAndMissesAreRefused)
{
    const MRasterDataSource grid = SmallGrid();
    Pixels pixels = List({ { 7u, 7u } });
    // A search radius of 0 is refused with false rather than raised as an internal error.
    EXPECT_EQ(
        AssertionText([&] { EXPECT_FALSE(grid.EllipseQuery(QPointF(15.0, 10.0), 0.0, 5.0, 0.0, false, pixels)); }), "");
    EXPECT_TRUE(pixels.isEmpty());
    EXPECT_FALSE(grid.EllipseQuery(QPointF(15.0, 10.0), 5.0, -1.0, 0.0, false, pixels));
    EXPECT_FALSE(grid.EllipseQuery(QPointF(15.0, 10.0), qQNaN(), 5.0, 0.0, false, pixels));
    EXPECT_FALSE(grid.EllipseQuery(QPointF(15.0, 10.0), 5.0, 5.0, qInf(), false, pixels));
    // Off the grid: false and an empty list.
    pixels = List({ { 7u, 7u } });
    EXPECT_FALSE(grid.EllipseQuery(QPointF(100.0, 10.0), 5.0, 2.0, 1.0, false, pixels));
    EXPECT_TRUE(pixels.isEmpty());
}

// Against the rotated test ((dx c + dy s)/a)^2 + ((-dx s + dy c)/b)^2 <= 1 at every centre of a
// 40 x 30 grid; centres within 1e-9 of the rim count either way.
TEST(RasterEllipseQuery, AgreesWithARotatedTestOfEveryCentre)
{
    const MRasterDataSource grid(QString(), 30, 40, QRectF(-3.0, 2.0, 20.0, 12.0), 0);
    std::mt19937 random(16122026);
    std::uniform_real_distribution<double> x(-4.0, 18.0), y(1.0, 15.0), radius(0.1, 8.0), angle(-4.0, 4.0);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const QPointF centre(x(random), y(random));
        const double a = radius(random);
        const double b = radius(random);
        const double theta = angle(random);
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        Pixels inside;
        Pixels rim;
        for (unsigned row = 0; row < 30; ++row) {
            for (unsigned column = 0; column < 40; ++column) {
                const double dx = -3.0 + 0.5 * (column + 0.5) - centre.x();
                const double dy = 14.0 - 0.4 * (row + 0.5) - centre.y();
                const double along = (dx * c + dy * s) / a;
                const double across = (-dx * s + dy * c) / b;
                const double q = along * along + across * across;
                if (std::fabs(q - 1.0) < 1e-9)
                    rim.append(qMakePair(column, row));
                else if (q < 1.0)
                    inside.append(qMakePair(column, row));
            }
        }
        Pixels pixels;
        const bool found = grid.EllipseQuery(centre, a, b, theta, false, pixels);
        if (!found) {
            EXPECT_TRUE(inside.isEmpty());
            continue;
        }
        Pixels withoutRim;
        for (const auto& p : pixels) {
            if (!rim.contains(p))
                withoutRim.append(p);
        }
        EXPECT_EQ(withoutRim, inside);

        Pixels sorted;
        ASSERT_TRUE(grid.EllipseQuery(centre, a, b, theta, true, sorted));
        Pixels sameSet = sorted;
        std::sort(sameSet.begin(), sameSet.end(), [](const auto& l, const auto& r) {
            return std::make_pair(l.second, l.first) < std::make_pair(r.second, r.first);
        });
        EXPECT_EQ(sameSet, pixels);
        double last = -1.0;
        for (const auto& p : sorted) {
            const double dx = -3.0 + 0.5 * (p.first + 0.5) - centre.x();
            const double dy = 14.0 - 0.4 * (p.second + 0.5) - centre.y();
            const double d = dx * dx + dy * dy;
            EXPECT_GE(d, last - 1e-12);
            last = d;
        }
    }
}

} // namespace
