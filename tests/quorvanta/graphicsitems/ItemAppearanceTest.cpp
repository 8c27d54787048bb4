// The look items take from their layer: z order of selected and neighbour objects, selection
// values under the layer's switches, and the missing-value rules, linked and unlinked.

#include "ItemFixtures.h"
#include "layers/ItemAppearance.h"

#include <gtest/gtest.h>

namespace {

const QColor kFill(10, 200, 30);
const QColor kLine(200, 10, 30);
const QColor kBlue(0, 0, 255, 255);

// The single look of a layer at z value z on a canvas of the given number of layers.
class LookOnCanvas : public SingleLook
{
public:
    LookOnCanvas(int layers, int z) : SingleLook(kFill, kLine)
    {
        mCanvasLayerCount = layers;
        mZValue = z;
    }
};

TEST(ItemAppearance, ZValuesPutSelectionAndNeighboursAboveEveryLayer)
{
    // Four layers on the canvas, this one at z 2. Polygons: neighbour n + 1 even when also selected,
    // selected n + 2; lines read the selection only; points put neighbours above selected points.
    const LookOnCanvas look(4, 2);
    struct Case
    {
        ItemAppearance::Kind kind;
        bool selected;
        bool neighbour;
        double z;
    } cases[] = {
        { ItemAppearance::Polygon, false, false, 2 }, { ItemAppearance::Polygon, true, false, 6 },
        { ItemAppearance::Polygon, false, true, 5 },  { ItemAppearance::Polygon, true, true, 5 },
        { ItemAppearance::Line, false, false, 2 },    { ItemAppearance::Line, true, false, 5 },
        { ItemAppearance::Line, false, true, 2 },     { ItemAppearance::Point, true, false, 5 },
        { ItemAppearance::Point, false, true, 6 },    { ItemAppearance::Point, true, true, 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemAppearance::Resolve(c.kind, look, 0, c.selected, c.neighbour).zValue, c.z)
            << c.kind << " selected " << c.selected << " neighbour " << c.neighbour;
}

TEST(ItemAppearance, SelectionValuesFollowTheSwitches)
{
    LookOnCanvas look(1, 0);
    // Defaults: outline and width switches on, fill and point-size switches off.
    ItemAppearance selected = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 0, true, false);
    EXPECT_EQ(selected.fillColor, kFill);
    EXPECT_EQ(selected.lineColor, QColor(255, 146, 0));
    EXPECT_EQ(selected.lineStyle, 1);
    EXPECT_EQ(selected.lineWidth, 2);

    look.mUseSelectedFillColor = true;
    look.mSelectedFillStyle = 9;
    look.mUseSelectedOutlineColor = false;
    look.mUseSelectedLineWidth = false;
    selected = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 0, true, false);
    EXPECT_EQ(selected.fillColor, QColor(255, 146, 0));
    EXPECT_EQ(selected.fillStyle, 9);
    EXPECT_EQ(selected.lineColor, kLine);
    EXPECT_EQ(selected.lineWidth, 1);

    look.mUseSelectedPointSize = true;
    look.mSelectedPointSize = 11;
    EXPECT_EQ(ItemAppearance::Resolve(ItemAppearance::Point, look, 0, true, false).pointSize, 11);
    EXPECT_EQ(ItemAppearance::Resolve(ItemAppearance::Point, look, 0, false, false).pointSize, 6);
}

TEST(ItemAppearance, NeighboursTurnPureBlueUnderTheSwitches)
{
    LookOnCanvas look(1, 0);
    look.mUseSelectedFillColor = false;
    look.mUseSelectedOutlineColor = true;
    look.mSelectedLineWidth = 3;
    ItemAppearance neighbour = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 0, false, true);
    EXPECT_EQ(neighbour.fillColor, kFill);
    EXPECT_EQ(neighbour.lineColor, kBlue);
    EXPECT_EQ(neighbour.lineWidth, 3);

    look.mUseSelectedFillColor = true;
    look.mUseSelectedOutlineColor = false;
    look.mSelectedFillStyle = 1;
    neighbour = ItemAppearance::Resolve(ItemAppearance::Point, look, 0, false, true);
    EXPECT_EQ(neighbour.fillColor, kBlue);
    EXPECT_EQ(neighbour.lineColor, kLine);
}

TEST(ItemAppearance, UnlinkedMissingValueChangesOnlyItsAttribute)
{
    // Object 1 has no fill value: its fill is the missing fill, its outline stays the scheme's.
    LookOnCanvas look(1, 0);
    look.fillColors = MLayerColorScheme(new GappedColorScheme(kFill, { 1 }), DataId(-1));
    const ItemAppearance missing = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 1, false, false);
    EXPECT_EQ(missing.fillColor, QColor(100, 100, 100));
    EXPECT_EQ(missing.fillStyle, 14);
    EXPECT_EQ(missing.lineColor, kLine);
    EXPECT_EQ(missing.lineStyle, 1);
    const ItemAppearance present = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 0, false, false);
    EXPECT_EQ(present.fillColor, kFill);
}

TEST(ItemAppearance, LinkedMissingValueGivesTheWholeMissingLook)
{
    // The line width is missing for object 1; with linking, the fill and outline already taken from
    // their schemes give way to the missing look too.
    LookOnCanvas look(1, 0);
    look.lineWidths = MLayerSizeScheme(new GappedSizeScheme(4, { 1 }), DataId(-1), false);
    look.mLinkMissingAttributes = true;
    look.mMissingLineWidth = 7;
    look.mMissingLineStyle = 3;
    ItemAppearance missing = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 1, false, false);
    EXPECT_EQ(missing.fillColor, QColor(100, 100, 100));
    EXPECT_EQ(missing.fillStyle, 14);
    EXPECT_EQ(missing.lineColor, QColor(100, 100, 100));
    EXPECT_EQ(missing.lineStyle, 3);
    EXPECT_EQ(missing.lineWidth, 7);

    // Hidden: no fill, no line, the missing width kept.
    look.mHideMissingObjects = true;
    missing = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 1, false, false);
    EXPECT_FALSE(missing.fillColor.isValid());
    EXPECT_EQ(missing.fillStyle, 0);
    EXPECT_FALSE(missing.lineColor.isValid());
    EXPECT_EQ(missing.lineStyle, 0);
    EXPECT_EQ(missing.lineWidth, 7);

    // A selected object keeps the selection values it is given (outline and width by default).
    const ItemAppearance selected = ItemAppearance::Resolve(ItemAppearance::Polygon, look, 1, true, false);
    EXPECT_EQ(selected.lineColor, QColor(255, 146, 0));
    EXPECT_EQ(selected.lineWidth, 2);
    EXPECT_EQ(selected.fillColor, kFill);
}

TEST(ItemAppearance, PointsTakeTheMissingSymbolAndHideAtSizeZero)
{
    LookOnCanvas look(1, 0);
    look.pointSizes = MLayerSizeScheme(new GappedSizeScheme(9, { 2 }), DataId(-1), false);
    look.mMissingPointSymbol = 13;
    look.mMissingPointSize = 4;
    ItemAppearance point = ItemAppearance::Resolve(ItemAppearance::Point, look, 2, false, false);
    EXPECT_EQ(point.pointSize, 4);
    EXPECT_EQ(point.symbol, 0);
    EXPECT_EQ(point.fillColor, kFill);

    look.mLinkMissingAttributes = true;
    look.mHideMissingObjects = true;
    point = ItemAppearance::Resolve(ItemAppearance::Point, look, 2, false, false);
    EXPECT_EQ(point.pointSize, 0);
    EXPECT_EQ(point.symbol, 13);
    EXPECT_FALSE(point.fillColor.isValid());

    // Selected with linking: the size scheme's gap alone makes the symbol the missing one, while
    // the selection's own outline stays.
    look.mHideMissingObjects = false;
    look.mUseSelectedPointSize = true;
    point = ItemAppearance::Resolve(ItemAppearance::Point, look, 2, true, false);
    EXPECT_EQ(point.symbol, 13);
    EXPECT_EQ(point.pointSize, 5);
    EXPECT_EQ(point.lineColor, QColor(255, 146, 0));
}

TEST(ItemAppearance, InvalidLineColourComesWithPenStyleZero)
{
    SingleLook look(kFill, QColor());
    const ItemAppearance line = ItemAppearance::Resolve(ItemAppearance::Line, look, 0, false, false);
    EXPECT_FALSE(line.lineColor.isValid());
    EXPECT_EQ(line.lineStyle, 0);
}

} // namespace
