#pragma once
// What a drawable object reads of its layer when it takes its look: whether the layer is shown, its
// selection overrides, its missing-value look and its schemes. The layer fills one and hands it to
// its objects; the schemes stay the layer's. The defaults are a new layer's.

#include <QColor>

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

    // Null stands for a scheme that is not set: it yields no value.
    const MLayerColorScheme* mFillColorScheme = nullptr;
    const MLayerColorScheme* mLineColorScheme = nullptr;
    const MLayerSizeScheme* mLineWidthScheme = nullptr;
    const MLayerSizeScheme* mPointSizeScheme = nullptr;
    const MLayerSymbolScheme* mSymbolScheme = nullptr;
    const MLayerLabelScheme* mLabelScheme = nullptr;
    const MLayerColorScheme* mRasterColorScheme = nullptr;
};
