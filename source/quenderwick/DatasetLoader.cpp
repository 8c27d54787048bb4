/*
 * Keeps one realization of a dataset checked out for as long as the object refers to it. Without a
 * source or dataset it does nothing.
 */
#include "DatasetLoader.h"

#include "MDataSource.h"
#include "MDataset.h"

DatasetLoader::DatasetLoader(MDataSource* source, int datasetId, int realization)
    : dataset(source ? source->GetDataset(datasetId) : nullptr), realization(realization)
{
    if (dataset)
        dataset->CheckOutRealization(realization, 0);
}

DatasetLoader::~DatasetLoader()
{
    if (dataset)
        dataset->CheckInRealization(realization, 0);
}

DatasetLoader& DatasetLoader::operator=(const DatasetLoader& other)
{
    if (this == &other)
        return *this;
    // The other's realization is checked out before the own one is checked in, so one that both
    // share stays checked out throughout.
    if (other.dataset)
        other.dataset->CheckOutRealization(other.realization, 0);
    if (dataset)
        dataset->CheckInRealization(realization, 0);
    dataset = other.dataset;
    realization = other.realization;
    return *this;
}
