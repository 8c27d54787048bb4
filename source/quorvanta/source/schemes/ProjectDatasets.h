#pragma once
// Finds a dataset of the installed project by its DataId (geography id in the high 16 bits), for
// the scheme bindings and the layer-properties model.

#include "DataId.h"

class MDataSource;
class VELT_ConstDataContainer;
class MDataset;
class MGeoData;

class ProjectDatasets
{
public:
    // Null when no controller is installed or the project has no such geography.
    static MGeoData* Geography(const DataId& id);
    static MDataSource* DataSource(const DataId& id);
    static const MDataset* Dataset(const DataId& id);
    // The dataset's realization count; 0 when the id is -1 or the dataset is not found.
    static int RealizationCount(const DataId& id);
    // The requested realization, or the last one when it lies beyond the count; 0 without a count.
    static int ClampRealization(int realization, int count);
    // Loads the dataset's values at the time and (clamped) realization; replaces the container and
    // returns true only when the values differ from those it holds. An id of no dataset of the
    // project leaves the container empty.
    static bool Reload(VELT_ConstDataContainer& data, const DataId& id, qint64 time, int realization,
                       int realizationCount, bool interpolate);
};
