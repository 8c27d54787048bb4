/*
 * Copies a layer's look, getter by getter, into a plain struct that can be read without the layer.
 * A field left out here would silently keep its default from the header, so a new field needs its
 * own line. Later changes to the layer's switches, colours and sizes do not reach a look already
 * taken; FromLayer has to run again.
 */
#include "ItemLook.h"

#include "MLayer.h"

ItemLook ItemLook::FromLayer(const MLayer& layer)
{
    ItemLook look;
    // The schemes become members of the struct itself, not pointers into the layer.
    look.fillColors = layer.GetFillColorScheme();
    look.lineColors = layer.GetLineColorScheme();
    look.lineWidths = layer.GetLineWidthScheme();
    look.pointSizes = layer.GetPointSizeScheme();
    look.symbols = layer.GetSymbolScheme();
    look.useSelectedFillColor = layer.GetUseSelectedFillColor();
    look.useSelectedOutlineColor = layer.GetUseSelectedOutlineColor();
    look.useSelectedLineWidth = layer.GetUseSelectedLineWidth();
    look.useSelectedPointSize = layer.GetUseSelectedPointSize();
    look.selectedFillColor = layer.GetSelectedFillColor();
    look.selectedOutlineColor = layer.GetSelectedOutlineColor();
    look.selectedFillStyle = layer.GetSelectedFillStyle();
    look.selectedLineWidth = layer.GetSelectedLineWidth();
    look.selectedPointSize = layer.GetSelectedPointSize();
    look.linkMissingAttributes = layer.GetLinkMissingAttributes();
    look.hideMissingObjects = layer.GetHideMissingObjects();
    look.missingFillColor = layer.GetMissingFillColor();
    look.missingLineColor = layer.GetMissingLineColor();
    look.missingFillStyle = layer.GetMissingFillStyle();
    look.missingLineStyle = layer.GetMissingLineStyle();
    look.missingLineWidth = layer.GetMissingLineWidth();
    look.missingPointSize = layer.GetMissingPointSize();
    look.missingPointSymbol = layer.GetMissingPointSymbol();
    look.zValue = layer.GetZValue();
    // The canvas keeps no list of its layers yet; until it does, selected and neighbour items are
    // raised above the layers of order 0 and 1 only.
    look.canvasLayerCount = 0;
    return look;
}
