/*
 * Fills a dataset's starting size settings; five distinct values still give four classes.
 */
#include "schemes/SizeSettings.h"

#include "schemes/DatasetDefaults.h"

SizeSettings::SizeSettings(const DataId& dataset) : id(dataset)
{
    const DatasetDefaults defaults(dataset);
    type = defaults.Type(3, 4, 1);
    classCount = qMin(4, defaults.uniqueValues);
}
