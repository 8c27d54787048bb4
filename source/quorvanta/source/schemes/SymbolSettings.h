#pragma once
// The editable form of a symbol binding, as the property dialogs change it.

#include "DataId.h"
#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"

#include <QList>

struct SymbolSettings
{
    SymbolSettings() = default;
    // The defaults for a dataset, chosen as for sizes, with symbol 0.
    explicit SymbolSettings(const DataId& dataset);

    int type = 1;
    DataId id;
    bool interpolate = false;
    int singleSymbol = 0;
    int classType = 3;
    int classCount = 4;
    QList<AttributeClass> classes;
    QList<AttributeCategory> categories;
};
