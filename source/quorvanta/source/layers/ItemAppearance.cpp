#include "ItemAppearance.h"

#include "MSymbolScheme.h"

#include <vector>

namespace {

const std::vector<int>& AttributesOf(ItemAppearance::Kind kind)
{
    // The order in which the attributes are resolved: a linked missing value stops the walk.
    static const std::vector<int> line { 1, 2 };
    static const std::vector<int> polygon { 0, 1, 2 };
    static const std::vector<int> point { 0, 1, 3, 4 };
    switch (kind) {
    case ItemAppearance::Line:
        return line;
    case ItemAppearance::Polygon:
        return polygon;
    case ItemAppearance::Point:
        break;
    }
    return point;
}

const QColor kNeighbourBlue(0, 0, 255, 255);

} // namespace

ItemAppearance::ItemAppearance(Kind kind, const ItemLook& look, int objectId, bool selected)
    : mKind(kind), mLook(&look), mObjectId(objectId), mSelected(selected)
{
}

ItemAppearance ItemAppearance::Resolve(Kind kind, const ItemLook& look, int objectId, bool selected, bool neighbour)
{
    if (kind == Line)
        neighbour = false;
    ItemAppearance appearance(kind, look, objectId, selected);
    const double above = look.canvasLayerCount;
    switch (kind) {
    case Line:
        appearance.zValue = selected ? above + 1 : look.zValue;
        break;
    case Polygon:
        appearance.zValue = neighbour ? above + 1 : selected ? above + 2 : look.zValue;
        break;
    case Point:
        appearance.zValue = neighbour ? above + 2 : selected ? above + 1 : look.zValue;
        break;
    }
    appearance.ResolveAttributes();
    if (neighbour)
        appearance.PaintNeighbourBlue();
    return appearance;
}

void ItemAppearance::ResolveAttributes()
{
    if (mKind == Point && SelectedPointMissesValue()) {
        symbol = mLook->missingPointSymbol;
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
        if (mLook->linkMissingAttributes) {
            TakeLinkedMissingLook();
            return;
        }
        TakeMissingValue(attribute);
    }
}

bool ItemAppearance::SelectedPointMissesValue() const
{
    if (!mSelected || !mLook->linkMissingAttributes)
        return false;
    QColor color;
    int brush = 0;
    int pen = 0;
    int size = 0;
    return !mLook->fillColors.GetColor(mObjectId, &color, &brush, &pen)
        || !mLook->lineColors.GetColor(mObjectId, &color, &brush, &pen) || !mLook->pointSizes.GetValue(mObjectId, &size);
}

bool ItemAppearance::CoveredBySelection(Attribute attribute) const
{
    if (!mSelected)
        return attribute == Symbol && mSymbolFixed;
    switch (attribute) {
    case Fill:
        return mLook->useSelectedFillColor;
    case Outline:
        return mLook->useSelectedOutlineColor;
    case Width:
        return mLook->useSelectedLineWidth;
    case Size:
        return mLook->useSelectedPointSize;
    case Symbol:
        break;
    }
    return mSymbolFixed;
}

void ItemAppearance::TakeSelectionValue(Attribute attribute)
{
    switch (attribute) {
    case Fill:
        fillColor = mLook->selectedFillColor;
        fillStyle = mLook->selectedFillStyle;
        break;
    case Outline:
        lineColor = mLook->selectedOutlineColor;
        lineStyle = 1;
        break;
    case Width:
        lineWidth = mLook->selectedLineWidth;
        break;
    case Size:
        pointSize = mLook->selectedPointSize;
        break;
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
        if (!mLook->fillColors.GetColor(mObjectId, &color, &brush, &pen))
            return false;
        fillColor = color;
        fillStyle = color.isValid() ? brush : 0;
        return true;
    case Outline:
        if (!mLook->lineColors.GetColor(mObjectId, &color, &brush, &pen))
            return false;
        lineColor = color;
        lineStyle = color.isValid() ? pen : 0;
        return true;
    case Width:
        return mLook->lineWidths.GetValue(mObjectId, &lineWidth);
    case Size:
        return mLook->pointSizes.GetValue(mObjectId, &pointSize);
    case Symbol:
        break;
    }
    const MSymbolScheme* scheme = mLook->symbols.GetScheme();
    return scheme && scheme->GetValue(mLook->symbols.GetData(), mObjectId, &symbol);
}

void ItemAppearance::TakeMissingValue(Attribute attribute)
{
    switch (attribute) {
    case Fill:
        fillColor = mLook->missingFillColor;
        fillStyle = mLook->missingFillStyle;
        break;
    case Outline:
        lineColor = mLook->missingLineColor;
        lineStyle = mLook->missingLineStyle;
        break;
    case Width:
        lineWidth = mLook->missingLineWidth;
        break;
    case Size:
        pointSize = mLook->missingPointSize;
        break;
    case Symbol:
        symbol = mLook->missingPointSymbol;
        break;
    }
}

void ItemAppearance::TakeLinkedMissingLook()
{
    for (int value : AttributesOf(mKind)) {
        const auto attribute = Attribute(value);
        if (CoveredBySelection(attribute))
            continue;
        if (!mLook->hideMissingObjects || attribute == Width || attribute == Symbol) {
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
        symbol = mLook->missingPointSymbol;
}

void ItemAppearance::PaintNeighbourBlue()
{
    if (mLook->useSelectedFillColor) {
        fillColor = kNeighbourBlue;
        fillStyle = mLook->selectedFillStyle;
    }
    if (mLook->useSelectedOutlineColor) {
        lineColor = kNeighbourBlue;
        if (mKind == Polygon) {
            lineWidth = mLook->selectedLineWidth;
            lineStyle = 1;
        }
    }
}
