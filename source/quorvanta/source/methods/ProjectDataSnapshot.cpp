/*
 * Copies the properties of a controller's geographies and datasets, and its variogram models, into
 * one value in which a dataset is found by geography id first and dataset id second.
 */
#include "methods/ProjectDataSnapshot.h"

#include "ControllerBase.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"

ProjectDataSnapshot ProjectDataSnapshot::Take(ControllerBase* controller)
{
    ProjectDataSnapshot snapshot;
    if (!controller)
        return snapshot;
    for (MGeoData* geography : controller->GetGeoData()) {
        snapshot.geographies.append(geography->GetProperties());
        // The lookup creates the entry, so a geography without datasets still gets an empty map.
        QMap<int, DatasetProps>& byId = snapshot.datasets[snapshot.geographies.last().id];
        for (const DataId& id : geography->GetDataSource()->GetDatasetIds())
            if (const MDataset* dataset = geography->GetDataSource()->GetDataset(id))
                byId.insert(id, dataset->GetProperties(geography));
    }
    snapshot.variogramModels = controller->GetNonConVariogramModelProps();
    return snapshot;
}
