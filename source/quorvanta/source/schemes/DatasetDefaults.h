#pragma once
// What the default settings of a dataset depend on: whether it holds usable data, whether its
// values are texts, whether its geography is a raster and how many distinct values it has.

#include "DataId.h"

class DatasetDefaults
{
public:
    explicit DatasetDefaults(const DataId& dataset);

    bool usable = false;
    bool text = false;
    bool raster = false;
    int uniqueValues = 0;

    // The scheme type a dataset takes by default: numeric or raster, text, or no usable data.
    int Type(int numericType, int textType, int emptyType) const;
};
