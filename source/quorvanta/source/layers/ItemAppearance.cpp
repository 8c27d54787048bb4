/*
 * Works out one graphics item's look in a single call: Resolve sets the stacking height, walks the
 * kind's attributes in order, then lays the neighbour colours on top. For each attribute the
 * selection value wins, then the scheme's, then the missing one. With linked missing values the
 * first gap ends the walk, and TakeLinkedMissingLook goes over the whole list again, replacing
 * scheme values already taken. The result keeps a pointer to the look but reads it only while
 * Resolve runs.
 */
#include "layers/ItemAppearance.h"

#include "layers/LayerLook.h"

#include <vector>

namespace {

// The numbers are values of the private Attribute enum, which this function cannot name, so a
// change to the enum's order must be made here too. Points have no 2 (Width) and keep the default
// lineWidth of 1.
const std::vector<int>& AttributesOf(ItemAppearance::Kind kind)
{
    // The order in which the attributes are resolved: a linked missing value stops the walk.
    static const std::vector<int> line { 1, 2 };
    static const std::vector<int> polygon { 0, 1, 2 };
    static const std::vector<int> point { 0, 1, 3, 4 };
    switch (kind) {
    case ItemAppearance::Line: return line;
    case ItemAppearance::Polygon: return polygon;
    case ItemAppearance::Point: break;
    }
    return point;
}

const QColor kNeighbourBlue(0, 0, 255, 255);

} // namespace

ItemAppearance::ItemAppearance(Kind kind, const LayerLook& look, int objectId, bool selected)
    : mKind(kind), mLook(&look), mObjectId(objectId), mSelected(selected)
{
}

ItemAppearance ItemAppearance::Resolve(Kind kind, const LayerLook& look, int objectId, bool selected, bool neighbour)
{
    if (kind == Line)
        neighbour = false;
    ItemAppearance appearance(kind, look, objectId, selected);
    const double above = look.mCanvasLayerCount;
    // With three canvas layers, a selected line gets 4; a polygon gets 4 as a neighbour and 5 when
    // selected; a point gets 5 as a neighbour and 4 when selected. Neighbour is tested first, so
    // an object that is both takes the neighbour height.
    switch (kind) {
    case Line: appearance.zValue = selected ? above + 1 : look.mZValue; break;
    case Polygon: appearance.zValue = neighbour ? above + 1 : selected ? above + 2 : look.mZValue; break;
    case Point: appearance.zValue = neighbour ? above + 2 : selected ? above + 1 : look.mZValue; break;
    }
    appearance.ResolveAttributes();
    if (neighbour)
        appearance.PaintNeighbourBlue();
    return appearance;
}

void ItemAppearance::ResolveAttributes()
{
    // Settled before the walk, because a selection switch can cover the very attribute whose
    // scheme has no value, and the walk would then never meet the gap.
    if (mKind == Point && SelectedPointMissesValue()) {
        symbol = mLook->mMissingPointSymbol;
        mSymbolFixed = true;
    }
    for (int value : AttributesOf(mKind)) {
        const auto attribute = Attribute(value);
        if (CoveredBySelection(attribute)) {
            TakeSelectionValue(attribute);
            continue;
        }
        if (TakeSchemeValue(attribute))
            continue;
        if (mLook->mLinkMissingAttributes) {
            // The linked look settles the whole list at once, so the walk must end here; going on
            // would let later schemes write over it.
            TakeLinkedMissingLook();
            return;
        }
        TakeMissingValue(attribute);
    }
}

bool ItemAppearance::SelectedPointMissesValue() const
{
    if (!mSelected || !mLook->mLinkMissingAttributes)
        return false;
    QColor color;
    int brush = 0;
    int pen = 0;
    int size = 0;
    return !mLook->FillColorOf(mObjectId, &color, &brush, &pen) || !mLook->LineColorOf(mObjectId, &color, &brush, &pen)
           || !mLook->PointSizeOf(mObjectId, &size);
}

bool ItemAppearance::CoveredBySelection(Attribute attribute) const
{
    if (!mSelected)
        return attribute == Symbol && mSymbolFixed;
    switch (attribute) {
    case Fill: return mLook->mUseSelectedFillColor;
    case Outline: return mLook->mUseSelectedOutlineColor;
    case Width: return mLook->mUseSelectedLineWidth;
    case Size: return mLook->mUseSelectedPointSize;
    case Symbol: break;
    }
    return mSymbolFixed;
}

void ItemAppearance::TakeSelectionValue(Attribute attribute)
{
    switch (attribute) {
    case Fill:
        fillColor = mLook->mSelectedFillColor;
        fillStyle = mLook->mSelectedFillStyle;
        break;
    case Outline:
        lineColor = mLook->mSelectedOutlineColor;
        lineStyle = 1;
        break;
    case Width: lineWidth = mLook->mSelectedLineWidth; break;
    case Size: pointSize = mLook->mSelectedPointSize; break;
    case Symbol:
        // Already the missing symbol.
        break;
    }
}

bool ItemAppearance::TakeSchemeValue(Attribute attribute)
{
    QColor color;
    int brush = 0;
    int pen = 0;
    switch (attribute) {
    case Fill:
        if (!mLook->FillColorOf(mObjectId, &color, &brush, &pen))
            return false;
        fillColor = color;
        fillStyle = color.isValid() ? brush : 0;
        return true;
    case Outline:
        if (!mLook->LineColorOf(mObjectId, &color, &brush, &pen))
            return false;
        lineColor = color;
        lineStyle = color.isValid() ? pen : 0;
        return true;
    case Width: return mLook->LineWidthOf(mObjectId, &lineWidth);
    case Size: return mLook->PointSizeOf(mObjectId, &pointSize);
    case Symbol: break;
    }
    return mLook->SymbolOf(mObjectId, &symbol);
}

void ItemAppearance::TakeMissingValue(Attribute attribute)
{
    switch (attribute) {
    case Fill:
        fillColor = mLook->mMissingFillColor;
        fillStyle = mLook->mMissingFillStyle;
        break;
    case Outline:
        lineColor = mLook->mMissingLineColor;
        lineStyle = mLook->mMissingLineStyle;
        break;
    case Width: lineWidth = mLook->mMissingLineWidth; break;
    case Size: pointSize = mLook->mMissingPointSize; break;
    case Symbol: symbol = mLook->mMissingPointSymbol; break;
    }
}

void ItemAppearance::TakeLinkedMissingLook()
{
    for (int value : AttributesOf(mKind)) {
        const auto attribute = Attribute(value);
        if (CoveredBySelection(attribute))
            continue;
        // Width and symbol keep their missing values even for hidden objects, since line style 0
        // and point size 0 already do the hiding.
        if (!mLook->mHideMissingObjects || attribute == Width || attribute == Symbol) {
            TakeMissingValue(attribute);
            continue;
        }
        // Hidden: nothing to fill, no line, no marker.
        if (attribute == Fill) {
            fillColor = QColor();
            fillStyle = 0;
        } else if (attribute == Outline) {
            lineColor = QColor();
            lineStyle = 0;
        } else {
            pointSize = 0;
        }
    }
    if (mKind == Point)
        symbol = mLook->mMissingPointSymbol;
}

void ItemAppearance::PaintNeighbourBlue()
{
    // Has to follow ResolveAttributes, which would otherwise write its own colours over the blue.
    // The layer's selection switches decide which parts turn blue, even when the object itself is
    // not selected.
    if (mLook->mUseSelectedFillColor) {
        fillColor = kNeighbourBlue;
        fillStyle = mLook->mSelectedFillStyle;
    }
    if (mLook->mUseSelectedOutlineColor) {
        lineColor = kNeighbourBlue;
        // A polygon takes the selected line width here without asking mUseSelectedLineWidth; a
        // point keeps the line style it resolved to, so style 0 stays 0.
        if (mKind == Polygon) {
            lineWidth = mLook->mSelectedLineWidth;
            lineStyle = 1;
        }
    }
}
