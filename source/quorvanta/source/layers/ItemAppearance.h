#pragma once
// The drawing attributes of one graphics item, resolved from its layer's look for the object's
// selection state: selection values where the layer's switches ask for them, scheme values
// otherwise, and the missing-value look where a scheme has no value for the object.

#include "layers/LayerLook.h"

#include <QColor>

class ItemAppearance
{
public:
    enum Kind { Line, Polygon, Point };

    // selected and neighbour are the object's attribute states 1 and 2; lines ignore neighbour.
    static ItemAppearance Resolve(Kind kind, const LayerLook& look, int objectId, bool selected, bool neighbour);

    QColor fillColor;
    int fillStyle = 0;
    QColor lineColor;
    int lineStyle = 0;
    int lineWidth = 1;
    int pointSize = 0;
    int symbol = 0;
    double zValue = 0;

private:
    enum Attribute { Fill, Outline, Width, Size, Symbol };

    ItemAppearance(Kind kind, const LayerLook& look, int objectId, bool selected);

    bool CoveredBySelection(Attribute attribute) const;
    void TakeSelectionValue(Attribute attribute);
    // False when the scheme has no value for the object.
    bool TakeSchemeValue(Attribute attribute);
    void TakeMissingValue(Attribute attribute);
    // Every attribute the selection does not cover takes the missing look at once.
    void TakeLinkedMissingLook();
    // A point selected under linked missing values: its symbol is the missing symbol as soon as one
    // of its fill, outline or size schemes has no value.
    bool SelectedPointMissesValue() const;
    void ResolveAttributes();
    void PaintNeighbourBlue();

    Kind mKind;
    const LayerLook* mLook;
    int mObjectId;
    bool mSelected;
    bool mSymbolFixed = false;
};
