#pragma once
// What the drawable objects and graphics items of a layer read of it when they take their look:
// whether the layer is shown, its selection overrides, its missing-value look, its schemes and
// its drawing order. The layer fills one (MLayer::GetLayerLook) and hands it to its objects and
// items; the schemes stay the layer's, so a look lives no longer than the call it is made for.
// The defaults are a new layer's.

#include <QColor>
#include <QString>

class MLayerColorScheme;
class MLayerLabelScheme;
class MLayerSizeScheme;
class MLayerSymbolScheme;

struct LayerLook
{
    bool mVisible = true;

    bool mUseSelectedFillColor = false;
    QColor mSelectedFillColor { 255, 146, 0 };
    int mSelectedFillStyle = 1;
    bool mUseSelectedOutlineColor = true;
    QColor mSelectedOutlineColor { 255, 146, 0 };
    bool mUseSelectedLineWidth = true;
    int mSelectedLineWidth = 2;
    bool mUseSelectedPointSize = false;
    int mSelectedPointSize = 5;
    double mSizeFactor = 1.0;

    bool mLinkMissingAttributes = false;
    bool mHideMissingObjects = false;
    QColor mMissingFillColor { 100, 100, 100 };
    int mMissingFillStyle = 14;
    QColor mMissingLineColor { 100, 100, 100 };
    int mMissingLineStyle = 0;
    int mMissingLineWidth = 1;
    int mMissingPointSize = 5;
    int mMissingPointSymbol = 20;

    // Raster cells: the colour of cells without a scheme colour (invalid: transparent) and the
    // colour of selected cells.
    QColor mMissingRasterColor { 255, 255, 255 };
    QColor mSelectedRasterColor { 255, 146, 0 };

    // The z value of items that are neither selected nor neighbours.
    int mZValue = 0;
    // The number of layers on the layer's canvas: selected and neighbour items draw above them all.
    int mCanvasLayerCount = 0;

    // Null stands for a scheme that is not set: it yields no value.
    const MLayerColorScheme* mFillColorScheme = nullptr;
    const MLayerColorScheme* mLineColorScheme = nullptr;
    const MLayerSizeScheme* mLineWidthScheme = nullptr;
    const MLayerSizeScheme* mPointSizeScheme = nullptr;
    const MLayerSymbolScheme* mSymbolScheme = nullptr;
    const MLayerLabelScheme* mLabelScheme = nullptr;
    const MLayerColorScheme* mRasterColorScheme = nullptr;

    // The schemes' values for one object; false when the scheme is not set or has no value for it.
    bool FillColorOf(int objectId, QColor* color, int* brush, int* pen) const;
    bool LineColorOf(int objectId, QColor* color, int* brush, int* pen) const;
    bool LineWidthOf(int objectId, int* width) const;
    bool PointSizeOf(int objectId, int* size) const;
    bool SymbolOf(int objectId, int* symbol) const;
    // The object's label, empty without a label scheme.
    QString LabelOf(int objectId) const;
};
