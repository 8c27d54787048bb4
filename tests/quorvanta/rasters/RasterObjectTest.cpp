// The raster object of the layer stack: its image sampled at the display size with row progress,
// a blank image at the display size for a time outside its range, transparent cells without any
// colour, drawing without marked cells and at a zoom whose cells outgrow any view, and the
// distance tests of its box.

#include "layers/LayerLook.h"
#include "layers/MRaster.h"
#include "MRasterAttributes.h"
#include "schemes/MLayerColorScheme.h"
#include "layers/WorldToPixelMapping.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Selection layers of a grid as a raster geography has them: all shown, none selected.
std::unique_ptr<MRasterAttributes> Layers(int columns, int rows)
{
    auto layers = std::make_unique<MRasterAttributes>(columns, rows);
    for (int k = 0; k < 3; ++k)
        layers->AddAttribute();
    layers->SetAllAttribute(0, true);
    return layers;
}

// Two by two cells over the box, every cell in the missing colour (10, 20, 30).
std::unique_ptr<MRaster> PlainRaster(const Rect2D& box, MRasterAttributes* layers)
{
    auto raster = std::make_unique<MRaster>(box, 2, 2, 2, 2, layers, TimeStamp(0, 10, true, true));
    LayerLook look;
    look.mMissingRasterColor = QColor(10, 20, 30);
    EXPECT_TRUE(raster->UpdateAttributes(look, layers, 0, 0, 0, false));
    return raster;
}

void DrawOn(QImage& image, MRaster& raster)
{
    QPainter painter(&image);
    raster.Draw(&painter);
}

TEST(RasterObject, RendersEveryFourthCellOfEveryFourthRowAndReportsEachRow)
{
    const auto layers = Layers(1000, 500);
    MRaster raster(Rect2D { 0, 1000, 0, 500 }, 1000, 500, 250, 125, layers.get(), TimeStamp(0, 10, true, true));
    QList<long> started, rows;
    int done = 0;
    QObject::connect(&raster, &MRaster::InitializeDrawingWidget, [&](long count) { started.append(count); });
    QObject::connect(&raster, &MRaster::UpdateDrawingWidget, [&](long row) { rows.append(row); });
    QObject::connect(&raster, &MRaster::DoneWithDrawingWidget, [&] { ++done; });

    ASSERT_TRUE(raster.UpdateAttributes(LayerLook(), layers.get(), 0, 0, 5, false));

    QList<long> expected;
    for (long row = 0; row < 500; row += 4)
        expected.append(row);
    expected.append(500);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(started, QList<long> { 500 });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(raster.GetImage().size(), QSize(250, 125));
    EXPECT_EQ(raster.GetFadedImage().size(), QSize(250, 125));
    // No scheme: every cell in the missing colour, white; faded white stays white, tinted is
    // (255 / 4 + 128, 255 / 4 + 128, 255).
    const QImage tinted = raster.GetTintedImage().toImage();
    EXPECT_EQ(tinted.pixelColor(10, 10), QColor(191, 191, 255));
    EXPECT_EQ(raster.GetImage().toImage().pixelColor(10, 10), QColor(Qt::white));
}

TEST(RasterObject, ATimeOutsideTheRangeGivesAWhiteImageOfTheDisplaySize)
{
    const auto layers = Layers(1000, 500);
    // The end of the range is open: time 10 lies outside it.
    MRaster raster(Rect2D { 0, 1000, 0, 500 }, 1000, 500, 250, 125, layers.get(), TimeStamp(0, 10, true, false));
    int rows = 0;
    QObject::connect(&raster, &MRaster::UpdateDrawingWidget, [&](long) { ++rows; });
    ASSERT_TRUE(raster.UpdateAttributes(LayerLook(), layers.get(), 0, 0, 10, false));
    EXPECT_EQ(rows, 0);
    const QImage image = raster.GetImage().toImage();
    EXPECT_EQ(image.size(), QSize(250, 125));
    EXPECT_EQ(image.pixelColor(249, 124), QColor(Qt::white));
}

TEST(RasterObject, ACellWithoutAnyColourIsTransparent)
{
    const auto layers = Layers(2, 2);
    MRaster raster(Rect2D { 0, 2, 0, 2 }, 2, 2, 2, 2, layers.get(), TimeStamp(0, 10, true, true));
    LayerLook look;
    look.mMissingRasterColor = QColor();
    ASSERT_TRUE(raster.UpdateAttributes(look, layers.get(), 0, 0, 0, false));
    EXPECT_EQ(qAlpha(raster.GetImage().toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 1)), 0);
}

TEST(RasterObject, AHiddenRasterIsNotRenderedWhenOnlyShownOnesAre)
{
    const auto layers = Layers(2, 2);
    MRaster raster(Rect2D { 0, 2, 0, 2 }, 2, 2, 2, 2, layers.get(), TimeStamp(0, 10, true, true));
    LayerLook hidden;
    hidden.mVisible = false;
    EXPECT_TRUE(raster.UpdateAttributes(hidden, layers.get(), 0, 0, 0, true));
    EXPECT_TRUE(raster.GetImage().isNull());
}

TEST(RasterObject, WithoutMarkedCellsOnlyTheImageIsDrawn)
{
    const auto layers = Layers(2, 2);
    const auto raster = PlainRaster(Rect2D { 0, 20, 0, 20 }, layers.get());
    raster->TransformToView(WorldToPixelMapping(Rect2D { 0, 20, 0, 20 }, QRectF(0, 0, 20, 20)));
    EXPECT_EQ(raster->GetRect(), QRectF(0, 0, 20, 20));
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    DrawOn(image, *raster);
    for (const QPoint& p : { QPoint(5, 5), QPoint(15, 5), QPoint(5, 15), QPoint(15, 15) })
        EXPECT_EQ(image.pixelColor(p), QColor(10, 20, 30));

    // The selected cell (column 1, row 0) through the faded image: (c / 2 + 128).
    layers->SetAttribute(1, 0, 1, true);
    DrawOn(image, *raster);
    EXPECT_EQ(image.pixelColor(15, 5), QColor(133, 138, 143));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 20, 30));
}

TEST(RasterObject, CellsLargerThanAnyViewAreFilledWhereTheyShow)
{
    const auto layers = Layers(2, 2);
    const auto raster = PlainRaster(Rect2D { 0, 16, 0, 16 }, layers.get());
    layers->SetAttribute(1, 0, 1, true);
    // A window 2^-27 wide on the corner (8, 8) of the four cells, drawn 20 pixels wide: the raster
    // spans 16 x 20 x 2^27 pixels, from 10 - 8 x 20 x 2^27, and the corner lies at pixel (10, 10).
    const double half = std::ldexp(1.0, -28);
    const Rect2D window { 8 - half, 8 + half, 8 - half, 8 + half };
    raster->TransformToView(WorldToPixelMapping(window, QRectF(0, 0, 20, 20)));
    EXPECT_DOUBLE_EQ(raster->GetRect().width(), 320 * std::ldexp(1.0, 27));
    EXPECT_DOUBLE_EQ(raster->GetRect().left(), 10 - 160 * std::ldexp(1.0, 27));
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    DrawOn(image, *raster);
    // The selected cell (column 1, row 0) top right, faded: (c / 2 + 128).
    const struct
    {
        QPoint pixel;
        QColor color;
    } cases[] = { { { 0, 0 }, QColor(10, 20, 30) },     { { 9, 9 }, QColor(10, 20, 30) },
                  { { 10, 9 }, QColor(133, 138, 143) }, { { 19, 0 }, QColor(133, 138, 143) },
                  { { 9, 10 }, QColor(10, 20, 30) },    { { 19, 19 }, QColor(10, 20, 30) } };
    for (const auto& c : cases)
        EXPECT_EQ(image.pixelColor(c.pixel), c.color) << c.pixel.x() << "," << c.pixel.y();

    // Far off the image it draws nothing.
    raster->TransformToView(WorldToPixelMapping(Rect2D { 1e3, 1e3 + 1e-8, 0, 16 }, QRectF(0, 0, 20, 20)));
    image.fill(Qt::white);
    DrawOn(image, *raster);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

TEST(RasterObject, SpatialTestsUseTheBox)
{
    const auto layers = Layers(2, 2);
    MRaster raster(Rect2D { -1, 1, -1, 1 }, 2, 2, 2, 2, layers.get(), TimeStamp(0, 10, true, true));
    EXPECT_TRUE(raster.ContainedByCircle(0, 0, std::sqrt(2.0)));
    EXPECT_FALSE(raster.ContainedByCircle(0, 0, 1.4));
    EXPECT_TRUE(raster.OverlapsRect(Rect2D { 1, 3, 1, 3 })); // touching
    EXPECT_FALSE(raster.OverlapsRect(Rect2D { 1.5, 3, -1, 1 }));
    EXPECT_DOUBLE_EQ(raster.SqrDistance(4.0, 5.0), 9.0 + 16.0);
    EXPECT_DOUBLE_EQ(raster.SqrDistance(0.5, -0.5), 0.0);
    EXPECT_TRUE(raster.OverlapsCircle(4, 1, 3));
    EXPECT_FALSE(raster.OverlapsCircle(4, 1, 2.9));
    EXPECT_DOUBLE_EQ(raster.SqrDistance(Rect2D { 3, 4, -1, 1 }), 4.0);
}

} // namespace
