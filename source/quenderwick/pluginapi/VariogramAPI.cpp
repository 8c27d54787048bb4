/*
 * Gives access to variogram models through the installed controller, which is looked up again on
 * every call and not kept. With no controller installed, the functions return a fallback value
 * instead of failing.
 */
#include "VariogramAPI.h"

#include "ControllerInterface.h"
#include "VariogramModelFunctions.h"
#include "OwnedText.h"

QList<int> VELT_GetVariogramModelIds(int datasetId)
{
    const ControllerBase* controller = InstalledController();
    return controller ? VariogramModelIdsOf(*controller, datasetId) : QList<int>();
}

// A default-constructed VariogramModelProps is the only sign that no controller was there.
VariogramModelProps VELT_GetVariogramModelProperties(int datasetId, int modelId)
{
    const ControllerBase* controller = InstalledController();
    return controller ? VariogramModelPropertiesOf(*controller, datasetId, modelId) : VariogramModelProps();
}

VariogramModelProps VELT_GetNonConVariogramModelProperties(int modelId)
{
    const ControllerBase* controller = InstalledController();
    return controller ? NonConVariogramModelPropertiesOf(*controller, modelId) : VariogramModelProps();
}

// Without a controller there are no names to compare with, so base comes back unchanged and
// callers cannot take it as unique.
QString VELT_SuggestUniqueVariogramModelName(int datasetId, const QString& base)
{
    const ControllerBase* controller = InstalledController();
    return controller ? UniqueVariogramModelNameOf(*controller, datasetId, base) : base;
}

// Takes the controller as non-const, unlike the queries above. With none installed, nothing is
// generated or saved, whatever the save flag says.
VariogramModelProps VELT_GenerateVariogramModel(const QString& name, int datasetId, const Interval& interval,
                                                int estimator, int estimatorDatasetId, int populationDenominator,
                                                bool fitNugget, double fixedNugget, bool randomDiscretization,
                                                bool save)
{
    ControllerBase* controller = InstalledController();
    if (!controller)
        return VariogramModelProps();
    return GenerateVariogramModelWith(*controller, OwnedText(name), datasetId, interval, estimator, estimatorDatasetId,
                                      populationDenominator, fitNugget, fixedNugget, randomDiscretization, save);
}
