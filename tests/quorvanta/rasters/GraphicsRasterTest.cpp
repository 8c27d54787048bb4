// The raster item of the map canvas painted offscreen: each cell's scheme colour at its pixel
// centre with grid row 0 on top, selected cells half and neighbours a quarter opaque over the
// background, full colour again after deselection, the missing-value colours, and a raster wider
// than the display size sampled every other cell.

#include "RasterFixtures.h"

#include "AssertionText.h"
#include "ShellApplication.h"
#include "layers/MGraphicsRaster.h"
#include "layers/MLayerProperties.h"
#include "layers/MRasterLayer.h"

#include <QImage>
#include <QPainter>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QColor kWhite(Qt::white);

// A 4 x 3 raster over (0, 0)-(40, 30): cells of 10 x 10 units.
class GraphicsRaster : public RasterGeographyTest
{
protected:
    void SetUp() override
    {
        RasterGeographyTest::SetUp();
        grid = AddGrid(4, 3, QRectF(0, 0, 40, 30));
        classes = AddClasses(grid, 12);
        layer = std::make_unique<MRasterLayer>(grid);
        layer->SetRasterColorScheme(CategoricalScheme(classes));
        item =
            std::make_unique<MGraphicsRaster>(timeRange(0, 100, true, true), layer.get(), QRectF(0, 0, 40, 30), 4, 3);
    }
    void TearDown() override
    {
        item.reset();
        layer.reset();
        RasterGeographyTest::TearDown();
    }

    // The item on a white 40 x 30 image as the map shows it: one pixel a unit, y upward.
    QImage Painted()
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(kWhite);
        QPainter painter(&image);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, 30));
        item->paint(&painter, nullptr, nullptr);
        return image;
    }

    static QColor AtCell(const QImage& image, int column, int row)
    {
        return image.pixelColor(10 * column + 5, 10 * row + 5);
    }
    QColor ClassColour(int column, int row) const { return kCategoryColours[(column + 4 * row) % 3]; }

    MGeoRasterData* grid = nullptr;
    int classes = -1;
    std::unique_ptr<MRasterLayer> layer;
    std::unique_ptr<MGraphicsRaster> item;
};

TEST_F(GraphicsRaster, EachCellShowsItsClassColourWithRowZeroOnTop)
{
    ASSERT_TRUE(item->UpdateAppearance(grid->GetAttributes(0)));
    EXPECT_EQ(item->pixmap().size(), QSize(4, 3));
    const QImage image = Painted();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(AtCell(image, column, row), ClassColour(column, row)) << column << ", " << row;
    }
}

TEST_F(GraphicsRaster, SelectedCellIsHalfAndItsNeighboursAQuarterOpaqueUntilDeselected)
{
    ASSERT_TRUE(item->UpdateAppearance(grid->GetAttributes(0)));
    MRasterAttributes* cells = Cells(grid);
    cells->SetAttribute(1, 1, 1, true);
    for (const QPoint& neighbour : { QPoint(0, 1), QPoint(2, 1), QPoint(1, 0), QPoint(1, 2) })
        cells->SetAttribute(2, neighbour.y(), neighbour.x(), true);
    item->ApplyMasks(cells);
    QImage image = Painted();
    EXPECT_TRUE(Near(AtCell(image, 1, 1), Blend(ClassColour(1, 1), 128, kWhite)));
    for (const QPoint& neighbour : { QPoint(0, 1), QPoint(2, 1), QPoint(1, 0), QPoint(1, 2) })
        EXPECT_TRUE(Near(AtCell(image, neighbour.x(), neighbour.y()),
                         Blend(ClassColour(neighbour.x(), neighbour.y()), 64, kWhite)));
    EXPECT_EQ(AtCell(image, 3, 2), ClassColour(3, 2));

    cells->SetAllAttribute(1, false);
    cells->SetAllAttribute(2, false);
    item->ApplyMasks(cells);
    image = Painted();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(AtCell(image, column, row), ClassColour(column, row)) << column << ", " << row;
    }
}

TEST_F(GraphicsRaster, ACellBothSelectedAndNeighbourIsHalfOpaqueWhenBuilt)
{
    MRasterAttributes* cells = Cells(grid);
    cells->SetAttribute(1, 0, 0, true);
    cells->SetAttribute(2, 0, 0, true);
    cells->SetAttribute(2, 0, 1, true);
    ASSERT_TRUE(item->UpdateAppearance(cells));
    const QImage pixels = item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Row 0 is the image's bottom row.
    EXPECT_EQ(qAlpha(pixels.pixel(0, 2)), 128);
    EXPECT_EQ(qAlpha(pixels.pixel(1, 2)), 64);
    EXPECT_EQ(qAlpha(pixels.pixel(2, 2)), 255);
}

TEST_F(GraphicsRaster, CellsWithoutAColourTakeTheMissingColourOrStayTransparent)
{
    // Only class 0 has a category: the other cells are missing.
    AttributeCategory only;
    only.color = kCategoryColours[0];
    only.values = { MDatum(0) };
    layer->SetRasterColorScheme(
        MLayerColorScheme(new MCategoricalColorScheme({ only }, QStringLiteral("one")), DataId(classes)));
    MRasterAttributes* cells = Cells(grid);
    cells->SetAttribute(1, 0, 1, true); // class 1, missing
    ASSERT_TRUE(item->UpdateAppearance(cells));
    QImage image = Painted();
    EXPECT_EQ(AtCell(image, 0, 0), kCategoryColours[0]);
    EXPECT_EQ(AtCell(image, 2, 0), kWhite);
    // The missing colour is marked like any other.
    EXPECT_EQ(qAlpha(item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 2)), 128);

    MLayerProperties properties = layer->GetProperties();
    properties.rasterMissingColor = QColor();
    layer->SetProperties(properties);
    ASSERT_TRUE(item->UpdateAppearance(cells));
    // Fully transparent (a pixmap keeps no colour under alpha 0), even when selected.
    const QImage pixels = item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(pixels.pixel(1, 2)), 0);
    EXPECT_EQ(qAlpha(pixels.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(pixels.pixel(0, 2)), 255);
    cells->SetAttribute(1, 0, 2, true);
    item->ApplyMasks(cells);
    EXPECT_EQ(qAlpha(item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(2, 2)), 0);
    EXPECT_EQ(Painted().pixelColor(25, 5), kWhite);
}

TEST_F(GraphicsRaster, ItemTakesTheLayersDrawingOrder)
{
    layer->SetZValue(7);
    ASSERT_TRUE(item->UpdateAppearance(grid->GetAttributes(0)));
    EXPECT_EQ(item->zValue(), double(layer->GetZValue()));
    EXPECT_EQ(item->boundingRect(), QRectF(0, 0, 40, 30));
}

TEST_F(GraphicsRaster, OtherAttributesThanARastersAreAnInternalError)
{
    MAttributes plain(12);
    EXPECT_EQ(AssertionCondition([&] { item->UpdateAppearance(&plain); }), "ratt");
}

using GraphicsRasterSampling = RasterGeographyTest;

TEST_F(GraphicsRasterSampling, AGridWiderThanTheDisplaySizeShowsEveryOtherCell)
{
    // The data source shows at most 2000 pixels a side: 4000 x 10 cells become 2000 x 5.
    MGeoRasterData* wide = AddGrid(4000, 10, QRectF(0, 0, 4000, 10));
    MRasterLayer rasterLayer(wide);
    MGraphicsRaster raster(timeRange(0, 100, true, true), &rasterLayer, QRectF(0, 0, 4000, 10), 4000, 10);
    MRasterAttributes* cells = Cells(wide);
    cells->SetAttribute(1, 0, 2, true); // sampled: display column 1
    cells->SetAttribute(1, 0, 5, true); // between samples
    ASSERT_TRUE(raster.UpdateAppearance(cells));
    const QImage pixels = raster.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(pixels.size(), QSize(2000, 5));
    EXPECT_EQ(qAlpha(pixels.pixel(1, 4)), 128);
    EXPECT_EQ(qAlpha(pixels.pixel(2, 4)), 255);
    EXPECT_EQ(qAlpha(pixels.pixel(0, 4)), 255);
    EXPECT_EQ(QColor(pixels.pixel(3, 3)), kWhite); // no scheme: the missing colour
}

} // namespace
