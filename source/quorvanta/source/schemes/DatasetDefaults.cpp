/*
 * Inspects a dataset once on construction and then answers which scheme type suits it.
 */
#include "schemes/DatasetDefaults.h"

#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "schemes/ProjectDatasets.h"

DatasetDefaults::DatasetDefaults(const DataId& dataset)
{
    MDataSource* source = ProjectDatasets::DataSource(dataset);
    const MDataset* data = source ? source->GetDataset(dataset) : nullptr;
    // Without a source or dataset the members keep their initial values, so Type returns
    // emptyType.
    if (!data)
        return;
    usable = data->IsValid();
    int dataType = 0;
    text = source->GetDataType(dataset, dataType) && dataType == DataTypeCode::Text;
    raster = dynamic_cast<MRasterData*>(ProjectDatasets::Geography(dataset)) != nullptr;
    uniqueValues = source->GetUniqueValueCount(dataset);
}

int DatasetDefaults::Type(int numericType, int textType, int emptyType) const
{
    if (!usable)
        return emptyType;
    // The raster test outranks the text test: text data on a raster still takes the numeric type.
    return text && !raster ? textType : numericType;
}
