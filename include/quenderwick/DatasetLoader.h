#pragma once
// Keeps one realization of a dataset checked out for the life of the scope.

#include "quenderwick_export.h"

class MDataSource;
class MDataset;

struct QUENDERWICK_EXPORT DatasetLoader
{
    // Null when the data source holds no dataset with the id.
    MDataset* dataset;
    int realization;

    DatasetLoader(MDataSource* source, int datasetId, int realization);
    ~DatasetLoader();
    // Checks in what this loader held and checks out what the other holds, so that every
    // check-out still meets exactly one check-in.
    DatasetLoader& operator=(const DatasetLoader& other);
    DatasetLoader(const DatasetLoader&) = delete;
};
