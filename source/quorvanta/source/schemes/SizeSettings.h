#pragma once
// The editable form of a size binding, as the property dialogs change it.

#include "DataId.h"
#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"

#include <QList>

struct SizeSettings
{
    SizeSettings() = default;
    // The defaults for a dataset: classified (numeric) or categorical (text) when it holds usable
    // data, a single size otherwise; at most four classes, fewer when it has fewer distinct values.
    explicit SizeSettings(const DataId& dataset);

    int type = 1;
    DataId id;
    bool interpolate = false;
    int singleSize = 1;
    int classType = 3;
    int classCount = 4;
    QList<AttributeClass> classes;
    QList<AttributeCategory> categories;
};
