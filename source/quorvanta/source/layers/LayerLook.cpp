/*
 * Answers what a layer's schemes say about one object by passing the caller's output pointers on
 * to the scheme concerned. An unset scheme ends the call with false before anything is written, so
 * the caller must hold its own default for that case.
 */
#include "layers/LayerLook.h"

#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerLabelScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "schemes/MSymbolScheme.h"

bool LayerLook::FillColorOf(int objectId, QColor* color, int* brush, int* pen) const
{
    return mFillColorScheme && mFillColorScheme->GetColor(objectId, color, brush, pen);
}

bool LayerLook::LineColorOf(int objectId, QColor* color, int* brush, int* pen) const
{
    return mLineColorScheme && mLineColorScheme->GetColor(objectId, color, brush, pen);
}

bool LayerLook::LineWidthOf(int objectId, int* width) const
{
    return mLineWidthScheme && mLineWidthScheme->GetValue(objectId, width);
}

bool LayerLook::PointSizeOf(int objectId, int* size) const
{
    return mPointSizeScheme && mPointSizeScheme->GetValue(objectId, size);
}

bool LayerLook::SymbolOf(int objectId, int* symbol) const
{
    // The symbol scheme wraps an inner scheme that may be null too; the value is looked up in the
    // wrapper's data.
    return mSymbolScheme && mSymbolScheme->GetScheme()
           && mSymbolScheme->GetScheme()->GetValue(mSymbolScheme->GetData(), objectId, symbol);
}

QString LayerLook::LabelOf(int objectId) const
{
    QString label;
    if (mLabelScheme)
        mLabelScheme->GetLabel(objectId, &label);
    return label;
}
