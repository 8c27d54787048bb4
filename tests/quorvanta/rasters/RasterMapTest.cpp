// A 4 x 3 raster of three categories on a map window's canvas: each cell's colour at its pixel
// centre with grid row 0 on top; a click with the select tool half-fades the cell and, with a rook
// weight set chosen for the neighbours, quarter-fades its neighbours; a shift-click on it gives
// every cell its full colour back; a new scheme recolours the cells. Values under a point come from the cell's row and column.

#include "../mapcanvas/MapFixture.h"
#include "RasterFixtures.h"

#include "AdjacencySet.h"
#include "MDataSource.h"
#include "schemes/MSingleColorScheme.h"

#include <QtTest>

#include "QtWaitsFailTests.h"

namespace {

const QColor kWhite(Qt::white);

class RasterMap : public RasterGeographyTest
{
protected:
    void SetUp() override
    {
        RasterGeographyTest::SetUp();
        // Cells of 10 x 10 units over (0, 0)-(40, 30).
        grid = AddGrid(4, 3, QRectF(0, 0, 40, 30));
        classes = AddClasses(grid, 12);
        layer = new MMapLayer(grid);
        ASSERT_TRUE(layer->CreateGraphicsItems());
        window.canvas->AddGeoLayer(layer, 0);
        layer->SetRasterColorScheme(CategoricalScheme(classes));
        window.canvas->UpdateTime(window.time, DateOnly);
        window.resize(402, 302);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.canvas->viewport()->isVisible() && !window.canvas->IsResizePending(); }));
    }

    void TearDown() override
    {
        window.canvas->ShutDownLayers();
        RasterGeographyTest::TearDown();
    }

    // The centre of a cell in world coordinates; row 0 is the northern row.
    static QPointF Centre(int column, int row) { return QPointF(10 * column + 5, 30 - 10 * row - 5); }
    QPoint PixelOf(int column, int row) const { return window.canvas->mapFromScene(Centre(column, row)); }
    QColor AtCell(const QImage& image, int column, int row) const { return image.pixelColor(PixelOf(column, row)); }
    QColor ClassColour(int column, int row) const { return kCategoryColours[(column + 4 * row) % 3]; }
    QImage Grab() { return window.canvas->viewport()->grab().toImage(); }
    void Click(int column, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(window.canvas->viewport(), Qt::LeftButton, modifiers, PixelOf(column, row));
    }

    ::testing::AssertionResult AllCellsInFullColour()
    {
        const QImage image = Grab();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                ::testing::AssertionResult near = Near(AtCell(image, column, row), ClassColour(column, row));
                if (!near)
                    return near << " at cell " << column << ", " << row;
            }
        return ::testing::AssertionSuccess();
    }

    StandInMapWindow window { QStringLiteral("Grid map") };
    MGeoRasterData* grid = nullptr;
    int classes = -1;
    MMapLayer* layer = nullptr;
};

TEST_F(RasterMap, EachCellShowsItsCategoryColourWithRowZeroOnTop)
{
    EXPECT_EQ(window.canvas->GetWorldRect(), QRectF(0, 0, 40, 30));
    EXPECT_TRUE(AllCellsInFullColour());
    // Row 0 is on top: the top-left cell is cell 0, the bottom-left one cell 8.
    EXPECT_LT(PixelOf(0, 0).y(), PixelOf(0, 2).y());
    const QImage image = Grab();
    EXPECT_TRUE(Near(AtCell(image, 0, 0), kCategoryColours[0]));
    EXPECT_TRUE(Near(AtCell(image, 0, 2), kCategoryColours[8 % 3]));
    // Beyond the grid the background shows.
    const QPoint outside = window.canvas->mapFromScene(QPointF(20, 31));
    if (QRect(QPoint(0, 0), image.size()).contains(outside)) {
        EXPECT_EQ(image.pixelColor(outside), kWhite);
    }
}

TEST_F(RasterMap, AClickedCellIsHalfAndItsRookNeighboursAQuarterOpaqueUntilShiftClickedAgain)
{
    AdjacencySet* rook = MGeoData::CreateDefaultAdjacencySet(grid, false);
    ASSERT_NE(rook, nullptr);
    ASSERT_TRUE(grid->AddSpatialWeightSet(rook));
    layer->SetSelectedObjectWeightSetId(rook->GetId());

    Click(1, 1);
    EXPECT_EQ(Cells(grid)->GetIdsByState(1, true), QVector<unsigned> { 5 });
    QImage image = Grab();
    EXPECT_TRUE(Near(AtCell(image, 1, 1), Blend(ClassColour(1, 1), 128, kWhite)));
    for (const QPoint& n : { QPoint(0, 1), QPoint(2, 1), QPoint(1, 0), QPoint(1, 2) })
        EXPECT_TRUE(Near(AtCell(image, n.x(), n.y()), Blend(ClassColour(n.x(), n.y()), 64, kWhite)))
            << n.x() << ", " << n.y();
    EXPECT_TRUE(Near(AtCell(image, 3, 2), ClassColour(3, 2)));

    // A shift-click on the selected cell toggles it off: every cell is whole again.
    Click(1, 1, Qt::ShiftModifier);
    EXPECT_TRUE(Cells(grid)->GetIdsByState(1, true).isEmpty());
    EXPECT_TRUE(AllCellsInFullColour());
}

TEST_F(RasterMap, ANewSchemeRebuildsTheCellsColours)
{
    layer->SetRasterColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(10, 20, 30), 1, 1), DataId()));
    const QImage image = Grab();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(Near(AtCell(image, column, row), QColor(10, 20, 30))) << column << ", " << row;
}

TEST_F(RasterMap, ValuesUnderAPointComeFromItsCellAndNoneOutsideTheGrid)
{
    QList<DataId> ids;
    QList<MDatum> values;
    ASSERT_TRUE(layer->GetValuesAtPoint(Centre(3, 1), ids, values));
    ASSERT_EQ(ids, QList<DataId> { DataId(classes) });
    ASSERT_EQ(values.size(), 1);
    // Cell 3 + 1 x 4 = 7 holds the class 7 mod 3.
    EXPECT_EQ(values[0], MDatum(1));

    ids.clear();
    values.clear();
    EXPECT_FALSE(layer->GetValuesAtPoint(QPointF(45, 5), ids, values));
    EXPECT_FALSE(layer->GetValuesAtPoint(QPointF(5, -1), ids, values));
    EXPECT_TRUE(values.isEmpty());
}

} // namespace
