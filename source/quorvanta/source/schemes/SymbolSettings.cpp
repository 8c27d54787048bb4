/*
 * Fills a dataset's starting symbol settings; three distinct values give three classes.
 */
#include "schemes/SymbolSettings.h"

#include "schemes/DatasetDefaults.h"

SymbolSettings::SymbolSettings(const DataId& dataset) : id(dataset)
{
    const DatasetDefaults defaults(dataset);
    type = defaults.Type(3, 4, 1);
    classCount = qMin(4, defaults.uniqueValues);
}
