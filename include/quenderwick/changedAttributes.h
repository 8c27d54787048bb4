#pragma once
// One change of a selection layer, as the layers announce it to the views that share them.

#include "quenderwick_export.h"

#include <QSet>

struct QUENDERWICK_EXPORT changedAttributes
{
    int attribute = -1;
    // Object or pixel indexes that changed; empty for whole-layer and rectangle changes of a grid.
    QSet<uint> ids;
    bool state = false;
    // Grids: the layer's bit array, so that a listener can read it again; null for object layers.
    uchar* layerData = nullptr;
};
