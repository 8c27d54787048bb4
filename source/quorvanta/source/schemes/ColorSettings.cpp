/*
 * Derives a dataset's default colour settings from DatasetDefaults.
 */
#include "schemes/ColorSettings.h"

#include "schemes/DatasetDefaults.h"

ColorSettings::ColorSettings(const DataId& dataset) : ids { dataset }
{
    const DatasetDefaults defaults(dataset);
    type = defaults.Type(2, 4, 1);
    uniSettings.transparent = !defaults.usable;
    // With 37 distinct values this gives 10 classes, with 4 it gives 4.
    uniSettings.classCount = qMin(10, defaults.uniqueValues);
}
