#include "AllDatasetsEmpty.h"

#include "AnalysisIntervals.h"
#include "NewDatasetList.h"

namespace {
// The data library keeps no "no valid value" flag with a dataset, so the stored slices are looked at.
bool HoldsValidValue(int datasetId)
{
    QVector<Interval> times;
    if (!VELT_GetAllDatasetTimes(datasetId, 0, times))
        return false;
    for (const Interval& interval : times) {
        if (VELT_ConstDataContainer(datasetId, DisplayTime(interval), 0, false).validCount() > 0)
            return true;
    }
    return false;
}
} // namespace

bool AllDatasetsEmpty(const NewDatasetList& list)
{
    for (int id : list.ids)
        if (id >= 0 && HoldsValidValue(id))
            return false;
    return true;
}
