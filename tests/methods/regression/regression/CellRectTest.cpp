// The rectangle of one raster cell, counted by rows from the top row, worked by hand on a raster
// of 10 rows and 4 columns of 2 by 3 units whose lower-left corner is (100, 50).

#include "GeoProps.h"

#include <gtest/gtest.h>

TEST(CellRect, CellsCountFromTheTopRowLeftToRight)
{
    GeoProps raster;
    raster.geoType = GeoProps::Raster;
    raster.rows = 10;
    raster.columns = 4;
    raster.pixelWidth = 2;
    raster.pixelHeight = 3;
    raster.bounds = QRectF(100, 50, 8, 30);
    const struct
    {
        unsigned index;
        QRectF cell;
    } cases[] = {
        { 0, QRectF(100, 77, 2, 3) },  // top left: y = 50 + 9 * 3
        { 3, QRectF(106, 77, 2, 3) },  // top right
        { 4, QRectF(100, 74, 2, 3) },  // second row
        { 39, QRectF(106, 50, 2, 3) }, // bottom right
    };
    for (const auto& c : cases)
        EXPECT_EQ(raster.GetCellRect(c.index), c.cell) << c.index;
    raster.columns = 0;
    EXPECT_TRUE(raster.GetCellRect(0).isEmpty());
}
