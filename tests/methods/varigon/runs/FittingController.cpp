/*
 * Fits a variogram model on request by finding the dataset's geography and passing it, with the
 * settings, to the variogram library.
 */
#include "FittingController.h"

// Apart from the header: the variogram library's types share names with the plug-in's engine.
#include "AdHocVariogramGeneration.h"

bool FittingController::GenerateVariogramModel(VariogramModel& model, const DataId& datasetId, const Interval& interval,
                                               VariogramModel::EstimatorTypes estimator, const DataId& secondDatasetId,
                                               int option, bool fit, double fitValue, bool discretize)
{
    // Only the first dataset's geography is looked up; an unknown id gives null.
    const MGeoData* geography = GetGeoData().value(datasetId.GeoId(), nullptr);
    // A null geography returns false before the dereference, leaving model untouched. The braced
    // values are matched by position, so their order matters.
    return geography
           && AdHocVariogramGeneration::Generate(
               model, *geography,
               { datasetId, interval, estimator, secondDatasetId, option, fit, fitValue, discretize });
}
