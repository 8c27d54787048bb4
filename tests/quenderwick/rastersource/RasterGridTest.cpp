/*
 * Pins down the pixel geometry of MRasterDataSource without putting a dataset into it:
 * construction, pixel centres and bounds, index arithmetic, point queries, the reduced display
 * grid, the colour hash and the bounding box. Rows are counted from the north edge downwards while
 * y grows northwards, so a row comes from the top of the bounds minus y. Several queries write
 * their outputs even when they return false, so the case tables check the written values and the
 * returned flag separately. Outputs are often preset to 9 or 99 so that an unwritten one shows up.
 */
#include "MRasterDataSource.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QHash>

#include <tuple>

namespace {

// Three columns by two rows of 10 x 10 pixels over x 0..30, y 0..20. Pixel (c, r) spans
// x 10c..10c+10 and y 10-10r..20-10r, so its centre is (10c+5, 15-10r).
MRasterDataSource SmallGrid() { return MRasterDataSource(QString(), 2, 3, QRectF(0.0, 0.0, 30.0, 20.0), 5 << 16); }

// The constructor takes rows before columns, whereas GetRasterDims hands back columns first. With
// 2 rows and 3 columns a swap on either side fails here.
TEST(RasterGrid, LongConstructorTakesRowsFirstAndSetsARasterSource)
{
    MRasterDataSource grid = SmallGrid();
    unsigned columns = 0;
    unsigned rows = 0;
    grid.GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(grid.GetObjectCount(), 6u);
    EXPECT_EQ(grid.GetType(), MDataSource::RasterSource);
    // No dataset has been made yet, so the next id is still the base given to the constructor.
    EXPECT_EQ(grid.GetNextDatasetId(), 5 << 16);
    EXPECT_EQ(grid.GetMaxDisplaySize(), 2000);
    EXPECT_EQ(grid.GetDisplayStep(), 1.0);
    EXPECT_EQ(grid.GetBounds(), QRectF(0.0, 0.0, 30.0, 20.0));
}

// A grid of 0 by 0 must get through the same queries as a filled one, although a column count or
// pixel width of zero cannot serve as a divisor.
TEST(RasterGrid, ShortConstructorLeavesAnEmptyGridThatAnswersSafely)
{
    MRasterDataSource grid(QString(), 7 << 16);
    unsigned columns = 9;
    unsigned rows = 9;
    grid.GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 0u);
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(grid.GetObjectCount(), 0u);
    EXPECT_EQ(grid.GetType(), MDataSource::RasterSource);
    EXPECT_EQ(grid.GetMaxDisplaySize(), 2000);
    EXPECT_EQ(grid.GetBounds(), QRectF(0.0, 0.0, 0.0, 0.0));

    unsigned column = 0;
    unsigned row = 0;
    EXPECT_FALSE(grid.ColRowFromIndex(0, column, row));
    unsigned index = 0;
    EXPECT_FALSE(grid.PointQuery(0.0, 0.0, index));
    EXPECT_FALSE(grid.PointQuery(0.0, 0.0, column, row, true));
    EXPECT_EQ(column, 0u);
    EXPECT_EQ(row, 0u);
    QVector<QPair<unsigned, unsigned>> pixels;
    // The rectangle covers the origin, where the empty bounds lie, and still finds no pixel.
    EXPECT_FALSE(grid.RectQuery(QRectF(-1.0, -1.0, 2.0, 2.0), true, pixels));
    // The three entries are index, row and column, in the order IncDisplayIndex takes them.
    double walk[3] = { 0.0, 0.0, 0.0 };
    grid.IncDisplayIndex(walk[0], walk[1], walk[2]);
    EXPECT_EQ(walk[0], 0.0);
}

// GetPixelCenter extrapolates outside the grid: column 3 gives 10 * 3 + 5 = 35 along with false.
// GetPixelBounds leaves its output alone in that case, which the preset rectangle shows.
TEST(RasterGrid, PixelCentresAndBounds)
{
    const MRasterDataSource grid = SmallGrid();
    struct Case
    {
        unsigned column, row;
        QPointF centre;
        QRectF bounds;
        bool inside;
    };
    // Centres (10c+5, 15-10r); bounds as (left, bottom, width, height).
    const Case cases[] = {
        { 0, 0, QPointF(5.0, 15.0), QRectF(0.0, 10.0, 10.0, 10.0), true },
        { 2, 0, QPointF(25.0, 15.0), QRectF(20.0, 10.0, 10.0, 10.0), true },
        { 1, 1, QPointF(15.0, 5.0), QRectF(10.0, 0.0, 10.0, 10.0), true },
        { 3, 0, QPointF(35.0, 15.0), QRectF(), false },
        { 0, 2, QPointF(5.0, -5.0), QRectF(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        QPointF centre;
        EXPECT_EQ(grid.GetPixelCenter(c.column, c.row, centre), c.inside);
        EXPECT_EQ(centre, c.centre);
        const QRectF untouched(-1.0, -2.0, 3.0, 4.0);
        QRectF bounds = untouched;
        EXPECT_EQ(grid.GetPixelBounds(c.column, c.row, bounds), c.inside);
        EXPECT_EQ(bounds, c.inside ? c.bounds : untouched);
    }
}

TEST(RasterGrid, PixelsOfAnOffsetGridWithOblongPixels)
{
    // x from -4 to 2 in 4 columns (1.5 wide), y from 10 to 13 in 3 rows (1 high).
    const MRasterDataSource grid(QString(), 3, 4, QRectF(-4.0, 10.0, 6.0, 3.0), 0);
    QPointF centre;
    ASSERT_TRUE(grid.GetPixelCenter(3, 2, centre));
    // -4 + 1.5 * 3.5 = 1.25; 13 - 1 * 2.5 = 10.5
    EXPECT_DOUBLE_EQ(centre.x(), 1.25);
    EXPECT_DOUBLE_EQ(centre.y(), 10.5);
    QRectF bounds;
    // Column 1 starts at -4 + 1.5 = -2.5 and ends at -1; row 0 spans y from 13 - 1 = 12 to 13.
    ASSERT_TRUE(grid.GetPixelBounds(1, 0, bounds));
    EXPECT_DOUBLE_EQ(bounds.left(), -2.5);
    EXPECT_DOUBLE_EQ(bounds.right(), -1.0);
    // QRectF calls its smaller y top, so top() is the southern edge here and bottom() the northern
    // one.
    EXPECT_DOUBLE_EQ(bounds.top(), 12.0);
    EXPECT_DOUBLE_EQ(bounds.bottom(), 13.0);
    unsigned index = 0;
    EXPECT_TRUE(grid.PointQuery(1.25, 10.5, index));
    // Column 3 of row 2 in a grid 4 wide: 3 + 4 * 2 = 11, the last of the 12 pixels.
    EXPECT_EQ(index, 11u);
}

// An index is column + 3 * row, so 5 comes from column 2 of row 1. The way back divides by the
// column count: 6 gives row 2 and column 0, both written although row 2 lies past the last row and
// the answer is false.
TEST(RasterGrid, IndexArithmetic)
{
    const MRasterDataSource grid = SmallGrid();
    EXPECT_EQ(grid.IndexFromColRow(0, 0), 0);
    EXPECT_EQ(grid.IndexFromColRow(2, 1), 5);
    // No range check: column 3 of row 0 is the first pixel of row 1.
    EXPECT_EQ(grid.IndexFromColRow(3, 0), 3);

    struct Case
    {
        int index;
        unsigned column, row;
        bool inside;
    };
    const Case cases[] = {
        { 0, 0, 0, true },
        { 4, 1, 1, true },
        { 5, 2, 1, true },
        { 6, 0, 2, false },
        // -1 taken as 4294967295 = 3 * 1431655765.
        { -1, 0, 1431655765, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        unsigned column = 99;
        unsigned row = 99;
        EXPECT_EQ(grid.ColRowFromIndex(c.index, column, row), c.inside);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

// Column and row are cut to whole numbers first and the range is tested afterwards. A strip of
// less than one pixel beyond the west and north edges therefore still counts as inside, while the
// east and south edges themselves fall outside. The index alone cannot tell: x = 30 yields 3, a
// valid index of row 1, so callers need the returned flag.
TEST(RasterGrid, PointToIndexTruncatesTowardZero)
{
    const MRasterDataSource grid = SmallGrid();
    struct Case
    {
        double x, y;
        unsigned index;
        bool inside;
    };
    const Case cases[] = {
        { 5.0, 15.0, 0, true },
        { 25.0, 5.0, 5, true },
        // Less than one pixel west: -0.3 truncates to column 0.
        { -3.0, 15.0, 0, true },
        // On the east edge: column 3, which is row 1's first index.
        { 30.0, 15.0, 3, false },
        // On the north edge row 0, on the south edge row 2.
        { 10.0, 20.0, 1, true },
        { 10.0, 0.0, 7, false },
        // (15 - 0) / 10 = 1.5 -> column 1; (20 - 25) / 10 = -0.5 -> row 0.
        { 15.0, 25.0, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        unsigned index = 99;
        EXPECT_EQ(grid.PointQuery(c.x, c.y, index), c.inside);
        EXPECT_EQ(index, c.index);
    }
}

// This overload answers from the bounds, edges included, and not from the column and row it
// writes. So x = -3 is outside here although the index overload accepts it, and x = 30 is inside
// even when the unclamped column is 3. The clamp changes what is written, not the answer: (100,
// -100) gives column 10 and row 12, cut to 2 and 1.
TEST(RasterGrid, PointToColumnAndRowAnswersWhetherTheBoundsHoldThePoint)
{
    const MRasterDataSource grid = SmallGrid();
    struct Case
    {
        double x, y;
        bool clamp;
        unsigned column, row;
        bool inside;
    };
    const Case cases[] = {
        { 5.0, 15.0, true, 0, 0, true },
        { -3.0, 15.0, true, 0, 0, false },
        { 30.0, 15.0, true, 2, 0, true },
        { 30.0, 15.0, false, 3, 0, true },
        // South-west corner: row 20 / 10 = 2, clamped to 1.
        { 0.0, 0.0, true, 0, 1, true },
        { 0.0, 0.0, false, 0, 2, true },
        // -15 / 10 = -1.5 -> -1, written as its bit pattern without the clamp.
        { -15.0, 15.0, false, 0xFFFFFFFFu, 0, false },
        { -15.0, 15.0, true, 0, 0, false },
        { 100.0, -100.0, true, 2, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " clamp " << c.clamp);
        unsigned column = 99;
        unsigned row = 99;
        EXPECT_EQ(grid.PointQuery(c.x, c.y, column, row, c.clamp), c.inside);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

// Converting a double beyond the integer range, or NaN, to an integer is undefined in C++, so such
// points have to be sorted out before the truncation.
TEST(RasterGrid, PointsFarOffTheGridLandOutside)
{
    const MRasterDataSource grid = SmallGrid();
    unsigned index = 0;
    EXPECT_FALSE(grid.PointQuery(1e300, 5.0, index));
    EXPECT_FALSE(grid.PointQuery(5.0, -1e300, index));
    EXPECT_FALSE(grid.PointQuery(qQNaN(), 5.0, index));
    unsigned column = 0;
    unsigned row = 0;
    // With the clamp, a point far to the south-east ends in the last column and the last row.
    EXPECT_FALSE(grid.PointQuery(1e300, -1e300, column, row, true));
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(row, 1u);
}

// A grid with a side above 2000 is shrunk until its longer side is 2000, and the shorter side is
// scaled and truncated. The step is source columns per display column, so truncation shows in it:
// 1000 / 666 is slightly more than the 1.5 of the untruncated ratio.
TEST(RasterGrid, DisplayGridKeepsTheLongerSideAt2000)
{
    struct Case
    {
        unsigned columns, rows, width, height;
        double step;
    };
    const Case cases[] = {
        // 2000 * 1000 / 3000 = 666 (truncated); step 3000 / 2000.
        { 3000, 1000, 2000, 666, 1.5 },
        // 2000 * 1000 / 4000 = 500; step 1000 / 500.
        { 1000, 4000, 500, 2000, 2.0 },
        // 1000 * 2000 / 3000 = 666 display columns; step 1000 / 666.
        { 1000, 3000, 666, 2000, 1000.0 / 666.0 },
        { 2000, 2000, 2000, 2000, 1.0 },
        { 3, 2, 3, 2, 1.0 },
        // 2000 * 3000000 / 4000000 = 1500: no 32-bit wrap in between.
        { 4000000, 3000000, 2000, 1500, 2000.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        const MRasterDataSource grid(QString(), c.rows, c.columns, QRectF(0.0, 0.0, 1.0, 1.0), 0);
        unsigned width = 0;
        unsigned height = 0;
        grid.GetDisplayDims(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_DOUBLE_EQ(grid.GetDisplayStep(), c.step);
    }
}

TEST(RasterGrid, AGridTooNarrowForOneDisplayColumnIsWalkedPixelByPixel)
{
    // 1 * 2000 / 4000 = 0 display columns: the step stays finite.
    const MRasterDataSource grid(QString(), 4000, 1, QRectF(0.0, 0.0, 1.0, 1.0), 0);
    // Dividing one column by zero display columns would make the step infinite; 1.0 stands in for
    // it.
    EXPECT_EQ(grid.GetDisplayStep(), 1.0);
    double index = 0.0, row = 0.0, column = 0.0;
    grid.IncDisplayIndex(index, row, column);
    // Column 0 is also the last column, so the first step already moves on to row 1.
    EXPECT_EQ(std::make_tuple(index, row, column), std::make_tuple(1.0, 1.0, 0.0));
}

// After column 2 the next column would be 3, the column count, so the walk goes to column 0 of the
// next row.
TEST(RasterGrid, DisplayWalkWithUnitStepVisitsEveryPixel)
{
    const MRasterDataSource grid = SmallGrid();
    double index = 0.0, row = 0.0, column = 0.0;
    const std::tuple<double, double, double> expected[] = {
        { 1.0, 0.0, 1.0 },
        { 2.0, 0.0, 2.0 },
        { 3.0, 1.0, 0.0 },
        { 4.0, 1.0, 1.0 },
    };
    for (const auto& e : expected) {
        grid.IncDisplayIndex(index, row, column);
        EXPECT_EQ(std::make_tuple(index, row, column), e);
    }
}

TEST(RasterGrid, DisplayWalkWithAStepSamplesEveryStepInBothDirections)
{
    // 3000 x 1000: step 1.5.
    const MRasterDataSource grid(QString(), 1000, 3000, QRectF(0.0, 0.0, 3000.0, 1000.0), 0);
    double index = 0.0, row = 0.0, column = 0.0;
    grid.IncDisplayIndex(index, row, column);
    EXPECT_EQ(std::make_tuple(index, row, column), std::make_tuple(1.0, 0.0, 1.5));
    grid.IncDisplayIndex(index, row, column);
    EXPECT_EQ(std::make_tuple(index, row, column), std::make_tuple(3.0, 0.0, 3.0));

    // The last sample of a row is column 2998.5; the next row starts at row 1.5 (source row 1).
    column = 2998.5;
    // 2998.5 + 1.5 reaches the column count and wraps. The index passed in is still 3, so the 3000
    // coming out is worked out from the new row and column rather than added to the old index.
    grid.IncDisplayIndex(index, row, column);
    EXPECT_EQ(std::make_tuple(index, row, column), std::make_tuple(3000.0, 1.5, 0.0));
    grid.IncDisplayIndex(index, row, column);
    EXPECT_EQ(std::make_tuple(index, row, column), std::make_tuple(3001.0, 1.5, 1.5));

    // One row of the walk has as many samples as the display is wide: columns 0, 1.5 ... 2998.5.
    index = row = column = 0.0;
    // Starts at 1 for the sample at column 0; the step that leaves the row is not counted.
    int samples = 1;
    while (row == 0.0) {
        grid.IncDisplayIndex(index, row, column);
        if (row == 0.0)
            ++samples;
    }
    EXPECT_EQ(samples, 2000);
}

TEST(RasterGrid, ColourHashIsTheArgbValue)
{
    // Qt's rgb() has the alpha byte set: 0xFF, then 0x12 0x34 0x56.
    EXPECT_EQ(qHash(QColor(0x12, 0x34, 0x56)), 0xFF123456u);
    QHash<QColor, int> colours;
    colours.insert(QColor(Qt::red), 1);
    colours.insert(QColor(255, 0, 0), 2);
    // Both colours are the same opaque red, so the second insert finds the first key and replaces
    // its value.
    EXPECT_EQ(colours.size(), 1);
    EXPECT_EQ(colours.value(QColor(Qt::red)), 2);
}

TEST(RasterGrid, BoundingBoxOfASourceWithoutDatasetsHasTheEmptyTime)
{
    const MRasterDataSource grid(QString(), 3, 4, QRectF(-4.0, 10.0, 6.0, 3.0), 0);
    const RectInT box = grid.GetBoundingRect();
    EXPECT_EQ(box.xmin, -4.0);
    EXPECT_EQ(box.xmax, 2.0);
    EXPECT_EQ(box.ymin, 10.0);
    EXPECT_EQ(box.ymax, 13.0);
    // The empty stamp: the largest start and the smallest end, both closed.
    EXPECT_EQ(box.tmin, 9223372036854775807.0);
    // The start lies after the end, which marks the span as empty. As doubles the limits are 2^63
    // and -2^63, since the largest 64-bit integer rounds up.
    EXPECT_EQ(box.tmax, -9223372036854775808.0);
    EXPECT_EQ(box.closedEnds, 0xFF);
}

} // namespace
