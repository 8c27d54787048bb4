// The raster layer of the layer stack: its cells painted in their class colours with row 0 on top,
// selection by point with the neighbours of the chosen weight set, rubber bands and legend rows,
// the cell-rectangle queries, the values of every dataset type at a point at the time last shown,
// the selection bounds and the pixel margins.

#include "RasterFixtures.h"

#include "AdjacencySet.h"
#include "AssertionText.h"
#include "geography/MGeoVectorData.h"
#include "layers/MRaster.h"
#include "layers/MRasterLayer.h"
#include "map/MLayerView.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

const QColor kWhite(Qt::white);

// (c / 2 + 128) in each channel, as the layer stack fades selected cells.
QColor Faded(const QColor& c) { return QColor((c.red() >> 1) + 128, (c.green() >> 1) + 128, (c.blue() >> 1) + 128); }
// (c / 4 + 128) in red and green, full blue, for the neighbours of a selection.
QColor Tinted(const QColor& c) { return QColor((c.red() >> 2) + 128, (c.green() >> 2) + 128, 255); }

class RasterLayerTest : public RasterGeographyTest
{
protected:
    // A layer of the grid in a view that shows the grid's rectangle at one pixel a unit.
    std::unique_ptr<MRasterLayer> ShownLayer(MGeoRasterData* grid, const QRectF& bounds)
    {
        view.resize(int(bounds.width()), int(bounds.height()));
        auto layer = std::make_unique<MRasterLayer>(grid);
        // Adding a layer fits the world to it; the tests look at the given rectangle.
        view.AddLayer(layer.get(), 0);
        view.SetWorldRect(Rect2D { bounds.left(), bounds.right(), bounds.top(), bounds.bottom() });
        layer->TransformObjects(QRectF());
        return layer;
    }

    QImage Painted(MRasterLayer& layer)
    {
        QImage image(view.width(), view.height(), QImage::Format_ARGB32);
        image.fill(kWhite);
        QPainter painter(&image);
        layer.DrawObjects(&painter, {});
        return image;
    }

    MLayerView view;
};

class ClassLayer : public RasterLayerTest
{
protected:
    void SetUp() override
    {
        RasterLayerTest::SetUp();
        grid = AddGrid(4, 3, QRectF(0, 0, 40, 30));
        classes = AddClasses(grid, 12);
        layer = ShownLayer(grid, QRectF(0, 0, 40, 30));
        layer->SetRasterColorScheme(CategoricalScheme(classes));
    }
    void TearDown() override
    {
        layer.reset();
        RasterLayerTest::TearDown();
    }

    static QColor AtCell(const QImage& image, int column, int row)
    {
        return image.pixelColor(10 * column + 5, 10 * row + 5);
    }
    QColor ClassColour(int column, int row) const { return kCategoryColours[(column + 4 * row) % 3]; }
    // The world centre of a cell: row 0 lies north.
    static QPointF Centre(int column, int row) { return QPointF(10 * column + 5, 30 - 10 * row - 5); }

    MGeoRasterData* grid = nullptr;
    int classes = -1;
    std::unique_ptr<MRasterLayer> layer;
};

TEST_F(ClassLayer, ANewLayerShowsEveryCellInTheMissingColour)
{
    MRasterLayer fresh(grid);
    view.AddLayer(&fresh, 1);
    fresh.TransformObjects(QRectF());
    ASSERT_TRUE(fresh.UpdateRaster(0, true));
    const QImage image = Painted(fresh);
    EXPECT_EQ(AtCell(image, 0, 0), kWhite);
    EXPECT_EQ(AtCell(image, 3, 2), kWhite);
}

TEST_F(ClassLayer, CellsShowTheirClassColoursWithRowZeroOnTop)
{
    const QImage image = Painted(*layer);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(AtCell(image, column, row), ClassColour(column, row)) << column << ", " << row;
    }
}

TEST_F(ClassLayer, AClickedCellFadesItsRookNeighboursTurnBlueAndASecondClickRestoresThem)
{
    AdjacencySet* rook = MGeoData::CreateDefaultAdjacencySet(grid, false);
    ASSERT_NE(rook, nullptr);
    ASSERT_TRUE(grid->AddSpatialWeightSet(rook));
    layer->SetSelectedObjectWeightSetId(rook->GetId());

    ASSERT_TRUE(layer->SelectAtPoint(Centre(1, 1), true));
    QImage image = Painted(*layer);
    EXPECT_EQ(AtCell(image, 1, 1), Faded(ClassColour(1, 1)));
    for (const QPoint& n : { QPoint(0, 1), QPoint(2, 1), QPoint(1, 0), QPoint(1, 2) })
        EXPECT_EQ(AtCell(image, n.x(), n.y()), Tinted(ClassColour(n.x(), n.y()))) << n.x() << ", " << n.y();
    EXPECT_EQ(AtCell(image, 3, 2), ClassColour(3, 2));
    EXPECT_TRUE(layer->HasSelection());

    ASSERT_TRUE(layer->SelectAtPoint(Centre(1, 1), true));
    image = Painted(*layer);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(AtCell(image, column, row), ClassColour(column, row)) << column << ", " << row;
    }
    EXPECT_FALSE(layer->HasSelection());
}

TEST_F(ClassLayer, APointOutsideTheGridSelectsNothing)
{
    Cells(grid)->SetAttribute(1, 2, 3, true);
    EXPECT_FALSE(layer->SelectAtPoint(QPointF(-15, 15), false));
    EXPECT_EQ(Cells(grid)->GetIdsByState(1, true), QVector<unsigned> { 11 });
}

TEST_F(ClassLayer, ARubberBandSelectsTheCellsItCoversAndLeavesThoseOfItsLastPosition)
{
    // Pixels (0, 0)-(14, 8): columns 0 and 1 of row 0.
    ASSERT_TRUE(layer->SelectInPixelRects(QRect(QPoint(0, 0), QPoint(14, 8)), QRect(), false));
    EXPECT_EQ(Cells(grid)->GetIdsByState(1, true), (QVector<unsigned> { 0, 1 }));
    // Moved down one row.
    ASSERT_TRUE(
        layer->SelectInPixelRects(QRect(QPoint(0, 12), QPoint(14, 18)), QRect(QPoint(0, 0), QPoint(14, 8)), false));
    EXPECT_EQ(Cells(grid)->GetIdsByState(1, true), (QVector<unsigned> { 4, 5 }));
}

TEST_F(ClassLayer, ALegendRowSelectsTheCellsOfItsCategory)
{
    layer->SelectLegendEntry(DataId(classes), 1);
    EXPECT_EQ(Cells(grid)->GetIdsByState(1, true), (QVector<unsigned> { 1, 4, 7, 10 }));
    // The row of missing values: no cell lacks a value, so nothing stays selected.
    layer->SelectLegendEntry(DataId(classes), -1);
    EXPECT_TRUE(Cells(grid)->GetIdsByState(1, true).isEmpty());
    // A row past the last category only clears the selection.
    Cells(grid)->SetAttribute(1, 0, 0, true);
    layer->SelectLegendEntry(DataId(classes), 5);
    EXPECT_TRUE(Cells(grid)->GetIdsByState(1, true).isEmpty());
}

TEST_F(ClassLayer, DrawGroupsAreOneCellRectangle)
{
    QMap<int, SelectionRecord> groups = layer->GetDrawGroups(QRectF());
    ASSERT_EQ(groups.keys(), QList<int> { 0 });
    EXPECT_EQ(groups[0].cells, QRect(0, 0, 4, 3));
    EXPECT_TRUE(groups[0].ids.isEmpty());

    // Pixels (12, 3)-(27, 14): columns 1 and 2 of rows 0 and 1.
    groups = layer->GetDrawGroups(QRectF(12, 3, 15, 11));
    EXPECT_EQ(groups[0].cells, QRect(QPoint(1, 0), QPoint(2, 1)));

    groups = layer->GetDrawGroups(QRectF(100, 100, 10, 10));
    EXPECT_TRUE(groups[0].cells.isNull());
}

TEST_F(ClassLayer, CountsAndRemovalsAreInCells)
{
    EXPECT_EQ(layer->GetObjectCount(), 12);
    EXPECT_EQ(AssertionCondition([&] { layer->RemoveObjects({ 1 }); }), "Can't remove objects");
    EXPECT_EQ(layer->GetSelectedCount(), 0);
    EXPECT_EQ(layer->GetSerialId(), MSerial::Tag("rslr"));
}

using RasterLayerCases = RasterLayerTest;

TEST_F(RasterLayerCases, HasSelectionFindsTheLastCell)
{
    MGeoRasterData* grid = AddGrid(3, 5, QRectF(0, 0, 3, 5));
    MRasterLayer layer(grid);
    EXPECT_EQ(layer.GetObjectCount(), 15);
    EXPECT_FALSE(layer.HasSelection());
    Cells(grid)->SetAttribute(1, 4, 2, true);
    EXPECT_TRUE(layer.HasSelection());
}

TEST_F(RasterLayerCases, SelectionBoundsSpanTheCentresOfSelectedCells)
{
    MGeoRasterData* grid = AddGrid(4, 2, QRectF(0, 0, 4, 2));
    MRasterLayer layer(grid);
    const QRectF none = layer.GetSelectionBounds();
    EXPECT_EQ(none.x(), HUGE_VAL);
    EXPECT_EQ(none.y(), HUGE_VAL);
    EXPECT_EQ(none.width(), -HUGE_VAL);
    EXPECT_EQ(none.height(), -HUGE_VAL);
    Cells(grid)->SetAttribute(1, 0, 0, true);
    Cells(grid)->SetAttribute(1, 1, 3, true);
    EXPECT_EQ(layer.GetSelectionBounds(), QRectF(0.5, 0.5, 3, 1));
}

TEST_F(RasterLayerCases, PixelMarginFollowsTheCellWidth)
{
    MGeoRasterData* grid = AddGrid(4, 3, QRectF(0, 0, 4, 3));
    auto layer = ShownLayer(grid, QRectF(0, 0, 4, 3));
    const struct
    {
        double width;
        int margin;
    } cases[] = { { 2.0, 2 }, { 12.8, 5 }, { 4.0, 3 } };
    for (const auto& c : cases) {
        layer->TransformObjects(QRectF(0, 0, c.width, 3));
        EXPECT_EQ(layer->GetPixelMargin(), c.margin) << c.width;
    }
}

TEST_F(RasterLayerCases, PixelMarginOfACellNoDrawingReachesIsBounded)
{
    // Four columns over an extent of the given width drawn into a target of four times a unit's
    // width: a cell is a quarter of the extent in pixels. A cell is taken at most 2^24 pixels
    // wide, the farthest a raster's drawing reaches, and one whose width is not a number (drawn
    // into an infinitely wide target) as one of none: trunc(0 + 1.0) + 1.
    const int reach = 1 << 24;
    const struct
    {
        double extent;
        double target;
        int margin;
    } cases[] = { { 4e7, 4, 10000002 },   // a cell of 10^7 pixels, within the reach
                  { 1e10, 4, reach + 2 }, // 2.5e9 pixels: past INT_MAX
                  { 1e300, 4, reach + 2 },
                  { 4, HUGE_VAL, 2 } };
    for (const auto& c : cases) {
        MGeoRasterData* grid = AddGrid(4, 3, QRectF(0, 0, c.extent, 3));
        auto layer = ShownLayer(grid, QRectF(0, 0, 4, 3));
        layer->TransformObjects(QRectF(0, 0, c.target, 3));
        EXPECT_EQ(layer->GetPixelMargin(), c.margin) << c.extent << " " << c.target;
    }
}

TEST_F(RasterLayerCases, ValuesAtAPointComeInTheKindOfEachDatasetsType)
{
    // Three cells in a row over (0, 0)-(30, 10); the point lies in the middle cell.
    MGeoRasterData* grid = AddGrid(3, 1, QRectF(0, 0, 30, 10));
    AddDataset<double>(grid, DataTypeCode::RasterDecimal, 64, { 1.5, -2.25, 3.0 });
    AddDataset<qint32>(grid, DataTypeCode::RasterSigned, 32, { -7, -300000, 9 });
    AddDataset<quint16>(grid, DataTypeCode::RasterUnsigned, 16, { 1, 65535, 2 });
    AddDataset<quint8>(grid, DataTypeCode::RasterBoolean, 1, { 0x05 }); // cells 0 and 2 set
    AddDataset<quint8>(grid, DataTypeCode::RasterImage, 8, { 0, 2, 1 }, TimeStamp(0, 100, true, true), 1,
                       { 0xFF000000u, 0xFFFFFFFFu, 0xFF808080u });
    MRasterLayer layer(grid);

    QList<DataId> ids;
    QList<MDatum> values;
    ASSERT_TRUE(layer.GetValuesAtPoint(QPointF(15, 5), ids, values));
    EXPECT_EQ(ids, grid->GetDataSource()->GetDatasetIds());
    ASSERT_EQ(values.size(), 5);
    const struct
    {
        MDatum::DataTypes kind;
        double value;
    } expected[] = { { MDatum::DataTypes(1), -2.25 },
                     { MDatum::DataTypes(0), -300000 },
                     { MDatum::DataTypes(0), 65535 },
                     { MDatum::DataTypes(0), 0 },
                     { MDatum::DataTypes(0), 2 } };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i].type(), expected[i].kind) << i;
        EXPECT_EQ(values[i].toDouble(), expected[i].value) << i;
    }

    // Outside the grid's rectangle nothing is appended.
    ids.clear();
    values.clear();
    EXPECT_FALSE(layer.GetValuesAtPoint(QPointF(31, 5), ids, values));
    EXPECT_TRUE(ids.isEmpty() && values.isEmpty());

    // A realization the datasets do not have reads as missing.
    layer.SetRealization(1);
    ASSERT_TRUE(layer.GetValuesAtPoint(QPointF(15, 5), ids, values));
    ASSERT_EQ(values.size(), 5);
    for (const MDatum& value : values)
        EXPECT_TRUE(value.IsMissing());
}

TEST_F(RasterLayerCases, ADatasetOfAnotherTypeIsAnError)
{
    MGeoRasterData* grid = AddGrid(3, 1, QRectF(0, 0, 30, 10));
    AddDataset<double>(grid, DataTypeCode::RasterDecimal, 64, { 1, 2, 3 });
    const int odd =
        grid->GetRasterDataSource()->NewRasterDataset(QStringLiteral("odd"), DataTypeCode::Decimal, 64, 1, QString());
    ASSERT_GE(odd, 0);
    MRasterLayer layer(grid);
    QList<DataId> ids;
    QList<MDatum> values;
    EXPECT_EQ(AssertionCondition([&] { layer.GetValuesAtPoint(QPointF(15, 5), ids, values); }), "Invalid data type");
    EXPECT_EQ(ids.size(), 2);
    EXPECT_EQ(values.size(), 1);
}

TEST_F(RasterLayerCases, QueriesLookAtTheTimeLastShown)
{
    MGeoRasterData* grid = AddGrid(3, 1, QRectF(0, 0, 30, 10));
    const int id =
        AddDataset<double>(grid, DataTypeCode::RasterDecimal, 64, { 1, 2, 3 }, TimeStamp(0, 50, true, false));
    AddImage<double>(grid, id, DataTypeCode::RasterDecimal, 64, { 10, 20, 30 }, TimeStamp(50, 100, true, true));
    MRasterLayer layer(grid);
    const auto valueAt = [&](qint64 time) {
        layer.UpdateTime(time);
        QList<DataId> ids;
        QList<MDatum> values;
        EXPECT_TRUE(layer.GetValuesAtPoint(QPointF(15, 5), ids, values));
        return values.value(0).IsMissing() ? -1.0 : values.value(0).toDouble();
    };
    EXPECT_EQ(valueAt(70), 20.0);
    EXPECT_EQ(valueAt(10), 2.0);
}

TEST_F(RasterLayerCases, ATimeOutsideTheRasterShowsWhite)
{
    MGeoRasterData* grid = AddGrid(3, 1, QRectF(0, 0, 30, 10));
    const int id = AddDataset<qint32>(grid, DataTypeCode::RasterSigned, 32, { 0, 1, 2 }, TimeStamp(0, 50, true, false));
    auto layer = ShownLayer(grid, QRectF(0, 0, 30, 10));
    layer->SetRasterColorScheme(CategoricalScheme(id));
    EXPECT_EQ(Painted(*layer).pixelColor(5, 5), kCategoryColours[0]);
    // The scheme's stamp is [0, 50): at 50 the raster has no image.
    ASSERT_TRUE(layer->UpdateRaster(50, true));
    EXPECT_EQ(layer->GetRaster()->GetImage().size(), QSize(3, 1));
    EXPECT_EQ(Painted(*layer).pixelColor(5, 5), kWhite);
}

TEST_F(RasterLayerCases, OnlyARasterGeographyMakesARasterLayer)
{
    MGeoVectorData points(QStringLiteral("points"), DateOnly, QString());
    EXPECT_EQ(AssertionCondition([&] { MRasterLayer layer(&points); }), "rData");
}

} // namespace
