#pragma once
// The one procedure by which points, lines and polygons take their attributes from their layer:
// selection overrides first, then the schemes group by group, and the layer's missing-value look
// when a scheme has no value for the object and the layer links missing attributes.

#include "layers/MObjectAttributes.h"

#include <QList>

struct LayerLook;

class AttributeUpdate
{
public:
    // Points use every group; lines the outline and line width; polygons the label (first), fill,
    // outline and line width.
    enum class Kind { Point, Line, Polygon };

    // States are the object's attribute layers (entry 0 shown, entry 1 selected). False when
    // onlyIfShown and the object is not shown: the attributes are left as they are.
    static bool Apply(const LayerLook& look, const QList<bool>& states, int objectId, bool onlyIfShown, Kind kind,
                      MObjectAttributes& attributes);

private:
    AttributeUpdate(const LayerLook& look, int objectId, Kind kind, MObjectAttributes& attributes);

    void ApplySelectionOverrides();
    // The scheme groups in order; false when one sent the object to the missing-value look.
    bool TakeSchemes();
    bool PointHasMissingValue() const;
    // Each false when the scheme has no value and the layer links missing attributes: the caller
    // then goes straight to the missing-value look.
    bool TakeFill();
    bool TakeOutline();
    bool TakeLineWidth();
    void TakeLabel();
    bool TakeSize();
    bool TakeSymbol();
    void TakeMissingLook();

    const LayerLook& mLook;
    int mObjectId;
    Kind mKind;
    MObjectAttributes& mAttributes;
    bool mFillOverridden = false;
    bool mOutlineOverridden = false;
    bool mLineWidthOverridden = false;
    bool mSizeOverridden = false;
    bool mSymbolMissing = false;
};
