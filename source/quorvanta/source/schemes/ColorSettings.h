#pragma once
// The editable form of a colour binding (fill, line or raster colours). A hue-saturation binding,
// which no settings can describe, is carried whole as the kept binding (type 9), so a layer
// coloured that way opens in the dialogs and is given back unchanged.

#include "DataId.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/UniColorSettings.h"

#include <QList>

struct ColorSettings
{
    ColorSettings() = default;
    // The defaults for a dataset: continuous for numeric (and every raster) data, categorical for
    // texts of a vector geography, a transparent single colour when it holds no usable data; at
    // most ten classes, fewer when it has fewer distinct values.
    explicit ColorSettings(const DataId& dataset);

    int type = 1;
    QList<DataId> ids;
    bool interpolate = false;
    UniColorSettings uniSettings;
    DataId further[5];
    // The whole binding of a type-9 (hue-saturation) colouring.
    MLayerColorScheme kept;
};
