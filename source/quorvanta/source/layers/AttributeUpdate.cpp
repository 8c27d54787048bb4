/*
 * Fills an object's attributes from its layer's look in a fixed order. Apply first writes the
 * selection values and marks those groups as overridden, then TakeSchemes asks the schemes for the
 * other groups. When that walk breaks off, TakeMissingLook writes the missing look over the groups
 * not overridden, including those a scheme had already filled. The flags live in an object made
 * for one call, so they carry nothing over to the next.
 */
#include "layers/AttributeUpdate.h"

#include "layers/LayerLook.h"

namespace {
// Symbol sizes are scaled and truncated toward zero.
int Scaled(double factor, int size) { return int(factor * size); }
} // namespace

AttributeUpdate::AttributeUpdate(const LayerLook& look, int objectId, Kind kind, MObjectAttributes& attributes)
    : mLook(look), mObjectId(objectId), mKind(kind), mAttributes(attributes)
{
}

bool AttributeUpdate::Apply(const LayerLook& look, const QList<bool>& states, int objectId, bool onlyIfShown, Kind kind,
                            MObjectAttributes& attributes)
{
    // An object without attribute states counts as neither shown nor selected, since value() falls
    // back to false for an absent entry.
    const bool shown = look.mVisible && states.value(0, false);
    if (onlyIfShown && !shown)
        return false;
    AttributeUpdate update(look, objectId, kind, attributes);
    if (kind == Kind::Polygon)
        update.TakeLabel();
    if (states.value(1, false)) {
        update.ApplySelectionOverrides();
        if (kind == Kind::Point && look.mLinkMissingAttributes && update.PointHasMissingValue()) {
            attributes.mSymbol = look.mMissingPointSymbol;
            update.mSymbolMissing = true;
        }
    }
    if (!update.TakeSchemes())
        update.TakeMissingLook();
    return true;
}

void AttributeUpdate::ApplySelectionOverrides()
{
    if (mKind != Kind::Line && mLook.mUseSelectedFillColor) {
        mAttributes.mFillColor = mLook.mSelectedFillColor;
        mAttributes.mFillStyle = mLook.mSelectedFillStyle;
        mFillOverridden = true;
    }
    if (mLook.mUseSelectedOutlineColor) {
        mAttributes.mLineColor = mLook.mSelectedOutlineColor;
        mAttributes.mLineStyle = 1;
        mOutlineOverridden = true;
    }
    if (mLook.mUseSelectedLineWidth) {
        mAttributes.mLineWidth = mLook.mSelectedLineWidth;
        mLineWidthOverridden = true;
    }
    if (mKind == Kind::Point && mLook.mUseSelectedPointSize) {
        // With a factor of 1.5, a selected size of 5 becomes int(7.5) = 7.
        mAttributes.mSymbolSize = Scaled(mLook.mSizeFactor, mLook.mSelectedPointSize);
        mSizeOverridden = true;
    }
}

// An override can hide a missing value: with the selected fill colour on, TakeFill succeeds even
// where the fill scheme has nothing. The schemes are therefore asked directly here, whatever was
// overridden, so that the symbol still shows the gap.
bool AttributeUpdate::PointHasMissingValue() const
{
    QColor color;
    int brush = 0;
    int pen = 0;
    int value = 0;
    return !mLook.FillColorOf(mObjectId, &color, &brush, &pen) || !mLook.LineColorOf(mObjectId, &color, &brush, &pen)
           || !mLook.LineWidthOf(mObjectId, &value) || !mLook.PointSizeOf(mObjectId, &value);
}

bool AttributeUpdate::TakeSchemes()
{
    if (mKind != Kind::Line && !TakeFill())
        return false;
    if (!TakeOutline() || !TakeLineWidth())
        return false;
    if (mKind != Kind::Point)
        return true;
    // Reached only once fill, outline and line width are settled; a point that one of them sends
    // to the missing look keeps the label it had.
    TakeLabel();
    return TakeSize() && TakeSymbol();
}

bool AttributeUpdate::TakeFill()
{
    if (mFillOverridden)
        return true;
    QColor color;
    int brush = 0;
    int pen = 0;
    if (mLook.FillColorOf(mObjectId, &color, &brush, &pen)) {
        mAttributes.mFillColor = color;
        // The scheme can know the object and still give an invalid colour. That is not a missing
        // value: the fill gets style 0 and the walk goes on.
        mAttributes.mFillStyle = color.isValid() ? brush : 0;
        return true;
    }
    // When linked, one missing value decides the whole look, so nothing is written here and false
    // ends the walk. Otherwise only the fill falls back, and the other groups still ask their
    // schemes.
    if (mLook.mLinkMissingAttributes)
        return false;
    mAttributes.mFillColor = mLook.mMissingFillColor;
    mAttributes.mFillStyle = mLook.mMissingFillStyle;
    return true;
}

bool AttributeUpdate::TakeOutline()
{
    if (mOutlineOverridden)
        return true;
    QColor color;
    int brush = 0;
    int pen = 0;
    if (mLook.LineColorOf(mObjectId, &color, &brush, &pen)) {
        mAttributes.mLineColor = color;
        // Polygons keep the scheme's pen style even for an invalid colour; their drawing checks it.
        mAttributes.mLineStyle = (mKind == Kind::Polygon || color.isValid()) ? pen : 0;
        return true;
    }
    if (mLook.mLinkMissingAttributes)
        return false;
    mAttributes.mLineColor = mLook.mMissingLineColor;
    mAttributes.mLineStyle = mLook.mMissingLineStyle;
    return true;
}

bool AttributeUpdate::TakeLineWidth()
{
    if (mLineWidthOverridden)
        return true;
    int width = 0;
    if (mLook.LineWidthOf(mObjectId, &width)) {
        mAttributes.mLineWidth = width;
        return true;
    }
    if (mLook.mLinkMissingAttributes)
        return false;
    mAttributes.mLineWidth = mLook.mMissingLineWidth;
    return true;
}

void AttributeUpdate::TakeLabel() { mAttributes.mLabel = mLook.LabelOf(mObjectId); }

bool AttributeUpdate::TakeSize()
{
    if (!mSizeOverridden) {
        int size = 0;
        if (mLook.PointSizeOf(mObjectId, &size))
            mAttributes.mSymbolSize = Scaled(mLook.mSizeFactor, size);
        else if (mLook.mLinkMissingAttributes)
            return false;
        else
            mAttributes.mSymbolSize = Scaled(mLook.mSizeFactor, mLook.mMissingPointSize);
    }
    return true;
}

bool AttributeUpdate::TakeSymbol()
{
    // Apply has already set the missing symbol; asking the scheme here could put the ordinary one
    // back over it.
    if (mSymbolMissing)
        return true;
    int symbol = 0;
    if (mLook.SymbolOf(mObjectId, &symbol)) {
        mAttributes.mSymbol = symbol;
        return true;
    }
    if (mLook.mLinkMissingAttributes)
        return false;
    mAttributes.mSymbol = mLook.mMissingPointSymbol;
    return true;
}

void AttributeUpdate::TakeMissingLook()
{
    if (mKind != Kind::Line && !mFillOverridden) {
        mAttributes.mFillColor = mLook.mHideMissingObjects ? QColor() : mLook.mMissingFillColor;
        mAttributes.mFillStyle = mLook.mHideMissingObjects ? 0 : mLook.mMissingFillStyle;
    }
    if (!mOutlineOverridden) {
        mAttributes.mLineColor = mLook.mHideMissingObjects ? QColor() : mLook.mMissingLineColor;
        mAttributes.mLineStyle = mLook.mHideMissingObjects ? 0 : mLook.mMissingLineStyle;
    }
    // Hiding works through invalid colours and style 0 alone; width, size and symbol take their
    // missing values either way, unless the selection set them.
    if (!mLineWidthOverridden)
        mAttributes.mLineWidth = mLook.mMissingLineWidth;
    if (mKind == Kind::Point) {
        if (!mSizeOverridden)
            mAttributes.mSymbolSize = Scaled(mLook.mSizeFactor, mLook.mMissingPointSize);
        mAttributes.mSymbol = mLook.mMissingPointSymbol;
    }
}
