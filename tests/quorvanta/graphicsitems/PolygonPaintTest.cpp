// Polygon and line items painted offscreen: fill inside, holes and the outside left alone, the
// selection's outline and the pure blue of neighbours.

#include "ItemFixtures.h"
#include "KRPolygon.h"
#include "WidgetApplication.h"
#include "layers/MGraphicsLine.h"
#include "layers/MGraphicsPolygon.h"
#include "layers/MMapPolygon.h"

#include <gtest/gtest.h>

namespace {

// Applies a look to one item, renders it into a small image and compares single pixels with the
// expected colours. The polygon fixture keeps its item and scene for the whole test, so Painted
// can apply several looks in turn to the same item; the map polygon and the line are built in
// their own tests and go through RenderItems.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

const QColor kFill(10, 200, 30);
const QColor kLine(200, 10, 30);
// No test here hands this colour in; selected items are expected to show it of themselves.
const QColor kHighlight(255, 146, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(Qt::white);

// A 40 x 40 square at (10, 10) with a 10 x 10 hole at (20, 20).
const QList<QPolygonF> kRingsWithHole {
    Ring({ { 10, 10 }, { 50, 10 }, { 50, 50 }, { 10, 50 }, { 10, 10 } }),
    Ring({ { 20, 20 }, { 30, 20 }, { 30, 30 }, { 20, 30 }, { 20, 20 } }),
};

class PolygonPaint : public ::testing::Test
{
protected:
    PolygonPaint() : polygon(timeRange(0, 1, true, true), nullptr, 0, QRectF(10, 10, 40, 40), kRingsWithHole)
    {
        scene.addItem(&polygon);
    }
    // The scene is destroyed before the polygon and would delete any item still in it, so the
    // member has to be taken out first.
    ~PolygonPaint() override { scene.removeItem(&polygon); }

    QImage Painted(const LayerLook& look, const QSet<unsigned>& selected, const QSet<unsigned>& neighbours)
    {
        auto attributes = Attributes(1, selected, neighbours);
        polygon.ApplyLook(look, attributes.get());
        return Render(scene, 60, 60);
    }

    MGraphicsPolygon polygon;
    QGraphicsScene scene;
};

TEST_F(PolygonPaint, InteriorTakesTheFillWhileHoleAndOutsideKeepTheBackground)
{
    // Ring 10 to 50, hole 20 to 30 on both axes: (15, 35) is left of and below the hole, still
    // filled.
    const QImage image = Painted(SingleLook(kFill, kLine), {}, {});
    EXPECT_EQ(image.pixelColor(40, 40), kFill);
    EXPECT_EQ(image.pixelColor(15, 35), kFill);
    EXPECT_EQ(image.pixelColor(25, 25), kWhite); // the hole
    EXPECT_EQ(image.pixelColor(55, 55), kWhite);
    EXPECT_EQ(image.pixelColor(5, 30), kWhite);
    // The outline runs along x = 50 from y = 10 to 50.
    EXPECT_EQ(image.pixelColor(50, 30), kLine);
}

TEST_F(PolygonPaint, SelectedOutlineTakesTheSelectionColour)
{
    // Default switches: selected outline colour and width 2, fill from the scheme.
    const QImage image = Painted(SingleLook(kFill, kLine), { 0 }, {});
    // A pen of width 2 centred on x = 50 covers 49 to 51, so pixel 50 lies wholly inside it.
    EXPECT_EQ(image.pixelColor(50, 30), kHighlight);
    EXPECT_EQ(image.pixelColor(30, 10), kHighlight);
    EXPECT_EQ(image.pixelColor(40, 40), kFill);
    EXPECT_EQ(polygon.zValue(), 2.0); // no layers counted: n + 2
}

TEST_F(PolygonPaint, NeighbourFillOrOutlineIsPureBlueUnderTheSwitches)
{
    // One switch is on in each round, which shows that fill and outline turn blue independently.
    SingleLook look(kFill, kLine);
    look.mUseSelectedFillColor = false;
    look.mUseSelectedOutlineColor = true;
    QImage image = Painted(look, {}, { 0 });
    EXPECT_EQ(image.pixelColor(50, 30), kBlue);
    EXPECT_EQ(image.pixelColor(40, 40), kFill);

    look.mUseSelectedFillColor = true;
    look.mUseSelectedOutlineColor = false;
    image = Painted(look, {}, { 0 });
    EXPECT_EQ(image.pixelColor(40, 40), kBlue);
    EXPECT_EQ(image.pixelColor(50, 30), kLine);
    EXPECT_EQ(image.pixelColor(25, 25), kWhite);
}

TEST_F(PolygonPaint, NoFillAndNoOutlineForHiddenMissingObjects)
{
    SingleLook look(kFill, kLine);
    // The polygon is object 0, the index given as the scheme's gap.
    look.fillColors = MLayerColorScheme(new GappedColorScheme(kFill, { 0 }), DataId(-1));
    look.mLinkMissingAttributes = true;
    look.mHideMissingObjects = true;
    const QImage image = Painted(look, {}, {});
    EXPECT_EQ(image.pixelColor(40, 40), kWhite);
    EXPECT_EQ(image.pixelColor(50, 30), kWhite);
}

TEST(MapPolygonPaint, RingsFromTheTreeWithTheirHole)
{
    ItemGeography geography({ new KRPolygon(kRingsWithHole, -1) });
    MMapPolygon polygon(nullptr, QRectF(10, 10, 40, 40), 0, timeRange(0, 1, true, true), geography.RecordOf(0),
                        geography.Tree());
    // The identity transform keeps the rings' coordinates as pixels, so the pixels tested above
    // hold here too.
    polygon.Recalculate(QTransform());
    auto attributes = Attributes(1);
    polygon.ApplyLook(SingleLook(kFill, kLine), attributes.get());
    const QImage image = RenderItems({ &polygon }, 60, 60);
    EXPECT_EQ(image.pixelColor(40, 40), kFill);
    EXPECT_EQ(image.pixelColor(25, 25), kWhite);
    EXPECT_EQ(image.pixelColor(55, 55), kWhite);
}

TEST(LinePaint, SelectedLineTakesTheSelectionColourAndWidth)
{
    // A level line has bounds of height 0, which Qt counts as an empty rectangle; it must be
    // painted all the same.
    MGraphicsLine line(timeRange(0, 1, true, true), nullptr, 0, QRectF(5, 20, 40, 0), { { { 5, 20 }, { 45, 20 } } });
    auto attributes = Attributes(1, { 0 });
    line.ApplyLook(SingleLook(kFill, kLine), attributes.get());
    EXPECT_EQ(line.GetLineWidth(), 2);
    const QImage image = RenderItems({ &line }, 50, 40);
    EXPECT_EQ(image.pixelColor(25, 20), kHighlight);
    EXPECT_EQ(image.pixelColor(25, 25), kWhite);
    EXPECT_EQ(line.zValue(), 1.0);
}

} // namespace
