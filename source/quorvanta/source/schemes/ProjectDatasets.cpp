/*
 * Resolves a DataId in steps, geography, then data source, then dataset, where each lookup passes
 * on the null of the one before it, so callers need only test the last result. Nothing is cached
 * here: each call starts again from the installed controller. Reload uses the same chain to
 * refresh a binding's container and tell whether its values changed.
 */
#include "schemes/ProjectDatasets.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "VELT_ConstDataContainer.h"

MGeoData* ProjectDatasets::Geography(const DataId& id)
{
    const ControllerBase* controller = InstalledController();
    if (!controller || !id.isValid())
        return nullptr;
    return controller->GetGeoData().value(id.GeoId(), nullptr);
}

MDataSource* ProjectDatasets::DataSource(const DataId& id)
{
    MGeoData* geography = Geography(id);
    return geography ? geography->GetDataSource() : nullptr;
}

const MDataset* ProjectDatasets::Dataset(const DataId& id)
{
    const MDataSource* source = DataSource(id);
    return source ? source->GetDataset(id) : nullptr;
}

int ProjectDatasets::RealizationCount(const DataId& id)
{
    const MDataset* dataset = Dataset(id);
    return dataset ? dataset->GetRealizationCount() : 0;
}

int ProjectDatasets::ClampRealization(int realization, int count)
{
    if (count <= 0)
        return 0;
    // With a count of 5, a request for 7 gives 4 and one for -2 gives 0. The early return keeps
    // the upper bound from being -1.
    return qBound(0, realization, count - 1);
}

bool ProjectDatasets::Reload(VELT_ConstDataContainer& data, const DataId& id, qint64 time, int realization,
                             int realizationCount, bool interpolate)
{
    // A dataset removed from under a binding that kept it (or never there) loads nothing.
    if (!Dataset(id)) {
        if (!data.isValid())
            return false;
        data = VELT_ConstDataContainer();
        return true;
    }
    const VELT_ConstDataContainer loaded(int(id), time, ClampRealization(realization, realizationCount), interpolate);
    if (loaded.compareData(data))
        return false;
    data = loaded;
    return true;
}
