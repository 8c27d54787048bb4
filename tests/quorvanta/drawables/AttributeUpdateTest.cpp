// How points, lines and polygons take their attributes from their layer's look and their
// geography's attribute layers (0 shown, 1 selected).

#include "MAttributes.h"
#include "ShellApplication.h"
#include "layers/LayerLook.h"
#include "layers/MLine.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"

#include <gtest/gtest.h>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QColor kSchemeFill(10, 200, 10);
const QColor kSchemeLine(200, 10, 10);

// Object 0 shown, object 1 shown and selected.
class LookUpdate : public ::testing::Test
{
protected:
    LookUpdate() : attributes(2)
    {
        for (int layer = 0; layer < 3; ++layer)
            attributes.AddAttribute();
        attributes.SetAllAttribute(0, true);
        attributes.SetAttribute(1, 1, true);
        look.mFillColorScheme = &fill;
        look.mLineColorScheme = &line;
        look.mLineWidthScheme = &width;
        look.mPointSizeScheme = &size;
    }

    MAttributes attributes;
    MLayerColorScheme fill { new MSingleColorScheme(kSchemeFill, Qt::Dense4Pattern, Qt::SolidLine), DataId(-1) };
    MLayerColorScheme line { new MSingleColorScheme(kSchemeLine, Qt::SolidPattern, Qt::DashLine), DataId(-1) };
    MLayerSizeScheme width { new MSingleSizeScheme(4), DataId(-1), false };
    MLayerSizeScheme size { new MSingleSizeScheme(7), DataId(-1), false };
    LayerLook look;
};

TEST_F(LookUpdate, HiddenLayerWithOnlyIfShownChangesNothing)
{
    MPoint point(TimeStamp(0), 0, 0);
    look.mVisible = false;
    point.SetDirty(false);
    EXPECT_TRUE(point.UpdateAttributes(look, &attributes, 0, 0, 0, true));
    EXPECT_EQ(point.GetAttributes(), MObjectAttributes());
    EXPECT_FALSE(point.IsDirty());
    // Without onlyIfShown it takes the schemes all the same.
    EXPECT_TRUE(point.UpdateAttributes(look, &attributes, 0, 0, 0, false));
    EXPECT_EQ(point.GetAttributes().mFillColor, kSchemeFill);
    EXPECT_TRUE(point.IsDirty());
}

// Symbol size = trunc(size factor x value): 1.5 x 7 = 10.5 gives 10; the symbol scheme is not set,
// so the layer's missing symbol (20) applies.
TEST_F(LookUpdate, PointTakesEveryGroupFromTheSchemes)
{
    MPoint point(TimeStamp(0), 0, 0);
    look.mSizeFactor = 1.5;
    point.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    const MObjectAttributes& a = point.GetAttributes();
    EXPECT_EQ(a.mFillColor, kSchemeFill);
    EXPECT_EQ(a.mFillStyle, int(Qt::Dense4Pattern));
    EXPECT_EQ(a.mLineColor, kSchemeLine);
    EXPECT_EQ(a.mLineStyle, int(Qt::DashLine));
    EXPECT_EQ(a.mLineWidth, 4);
    EXPECT_EQ(a.mSymbolSize, 10);
    EXPECT_EQ(a.mSymbol, 20);
}

TEST_F(LookUpdate, SelectedWithoutOverridesLooksUnselected)
{
    look.mUseSelectedOutlineColor = false;
    look.mUseSelectedLineWidth = false;
    MPoint plain(TimeStamp(0), 0, 0);
    MPoint selected(TimeStamp(0), 0, 0);
    plain.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    selected.UpdateAttributes(look, &attributes, 0, 1, 0, false);
    EXPECT_EQ(selected.GetAttributes(), plain.GetAttributes());
}

TEST_F(LookUpdate, SelectionOverridesSkipTheirGroups)
{
    look.mUseSelectedFillColor = true;
    look.mUseSelectedPointSize = true;
    look.mSelectedPointSize = 9;
    look.mSizeFactor = 0.5;
    MPoint point(TimeStamp(0), 0, 0);
    point.UpdateAttributes(look, &attributes, 0, 1, 0, false);
    const MObjectAttributes& a = point.GetAttributes();
    EXPECT_EQ(a.mFillColor, look.mSelectedFillColor);
    EXPECT_EQ(a.mFillStyle, look.mSelectedFillStyle);
    EXPECT_EQ(a.mLineColor, look.mSelectedOutlineColor);
    EXPECT_EQ(a.mLineStyle, 1);
    EXPECT_EQ(a.mLineWidth, look.mSelectedLineWidth);
    EXPECT_EQ(a.mSymbolSize, 4);

    // A line has no fill group: the fill override does not touch it.
    MLine line({ { { 0, 0 }, { 1, 1 } } }, TimeStamp(0));
    line.UpdateAttributes(look, &attributes, 0, 1, 0, false);
    EXPECT_FALSE(line.GetAttributes().mFillColor.isValid());
    EXPECT_EQ(line.GetAttributes().mLineColor, look.mSelectedOutlineColor);
}

// Linking on and no line-width scheme: fill and outline come from the schemes first, then the missing
// look replaces every group (the width too); hiding makes fill and outline invisible.
TEST_F(LookUpdate, LinkedMissingValueGoesToTheMissingLook)
{
    look.mLineWidthScheme = nullptr;
    look.mLinkMissingAttributes = true;
    look.mMissingLineWidth = 6;
    MPolygon polygon({ QPolygonF({ { 0, 0 }, { 1, 0 }, { 0, 1 } }) }, TimeStamp(0));
    polygon.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    EXPECT_EQ(polygon.GetAttributes().mFillColor, look.mMissingFillColor);
    EXPECT_EQ(polygon.GetAttributes().mFillStyle, look.mMissingFillStyle);
    EXPECT_EQ(polygon.GetAttributes().mLineColor, look.mMissingLineColor);
    EXPECT_EQ(polygon.GetAttributes().mLineWidth, 6);

    look.mHideMissingObjects = true;
    polygon.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    EXPECT_FALSE(polygon.GetAttributes().mFillColor.isValid());
    EXPECT_EQ(polygon.GetAttributes().mFillStyle, 0);
    EXPECT_FALSE(polygon.GetAttributes().mLineColor.isValid());
    EXPECT_EQ(polygon.GetAttributes().mLineStyle, 0);

    // Without linking each group falls back on its own: the width alone takes the missing value.
    look.mLinkMissingAttributes = false;
    polygon.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    EXPECT_EQ(polygon.GetAttributes().mFillColor, kSchemeFill);
    EXPECT_EQ(polygon.GetAttributes().mLineWidth, 6);
}

// A selected point with linking on counts as missing when any of its four schemes has no value (here
// the point size): it takes the missing symbol over its symbol scheme's 3, while its selected size
// keeps it from the missing look. The unselected point reaches the size group and the missing look.
TEST_F(LookUpdate, SelectedPointWithAMissingSchemeTakesTheMissingSymbol)
{
    MLayerSymbolScheme symbols(DataId(-1), new MSingleSymbolScheme(3), false);
    look.mSymbolScheme = &symbols;
    look.mPointSizeScheme = nullptr;
    look.mLinkMissingAttributes = true;
    look.mMissingPointSymbol = 13;
    look.mUseSelectedOutlineColor = false;
    look.mUseSelectedLineWidth = false;
    look.mUseSelectedPointSize = true;
    MPoint selected(TimeStamp(0), 0, 0);
    selected.UpdateAttributes(look, &attributes, 0, 1, 0, false);
    EXPECT_EQ(selected.GetAttributes().mSymbol, 13);
    EXPECT_EQ(selected.GetAttributes().mLineWidth, 4);
    EXPECT_EQ(selected.GetAttributes().mFillColor, kSchemeFill);

    MPoint plain(TimeStamp(0), 0, 0);
    plain.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    EXPECT_EQ(plain.GetAttributes().mSymbol, 13);
    EXPECT_EQ(plain.GetAttributes().mLineWidth, look.mMissingLineWidth);
    EXPECT_EQ(plain.GetAttributes().mFillColor, look.mMissingFillColor);

    // With a size scheme nothing is missing: the symbol scheme's own symbol.
    look.mPointSizeScheme = &size;
    plain.UpdateAttributes(look, &attributes, 0, 0, 0, false);
    EXPECT_EQ(plain.GetAttributes().mSymbol, 3);
}
} // namespace
