#pragma once
// What the graphics items of a layer read of it when they take their look: the schemes, the look of
// selected objects and of objects whose value is missing, and the drawing order. Taken once from
// the layer on the GUI thread, so the items never hold on to the layer's own members.

#include "MLayerColorScheme.h"
#include "MLayerSizeScheme.h"
#include "MLayerSymbolScheme.h"

#include <QColor>

class MLayer;

struct ItemLook
{
    // The layer's current look.
    static ItemLook FromLayer(const MLayer& layer);


    MLayerColorScheme fillColors;
    MLayerColorScheme lineColors;
    MLayerSizeScheme lineWidths;
    MLayerSizeScheme pointSizes;
    MLayerSymbolScheme symbols;

    bool useSelectedFillColor = false;
    bool useSelectedOutlineColor = true;
    bool useSelectedLineWidth = true;
    bool useSelectedPointSize = false;
    QColor selectedFillColor { 255, 146, 0 };
    QColor selectedOutlineColor { 255, 146, 0 };
    int selectedFillStyle = 1;
    int selectedLineWidth = 2;
    int selectedPointSize = 5;

    bool linkMissingAttributes = false;
    bool hideMissingObjects = false;
    QColor missingFillColor { 100, 100, 100 };
    QColor missingLineColor { 100, 100, 100 };
    int missingFillStyle = 14;
    int missingLineStyle = 0;
    int missingLineWidth = 1;
    int missingPointSize = 5;
    int missingPointSymbol = 20;

    // The z value of items that are neither selected nor neighbours.
    int zValue = 0;
    // The number of layers on the layer's canvas; selected and neighbour items draw above them all.
    int canvasLayerCount = 0;
};
