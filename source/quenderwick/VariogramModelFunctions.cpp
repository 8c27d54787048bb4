/*
 * Answers questions about stored variogram models and generates new ones, starting from plain
 * integer ids. A dataset is reached through its geography and that geography's data source, and a
 * gap on the way gives an empty answer in the queries. Generation computes a model, summarizes it,
 * and stores it only on request and only if no structure is degenerate.
 */
#include "VariogramModelFunctions.h"

#include "ControllerBase.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "VELT_Progress.h"
#include "VariogramStructureCheck.h"
#include "velt_error.h"

#include <QSet>

#include <optional>

namespace {

const MGeoData* GeographyOf(const ControllerBase& controller, int datasetId)
{
    // The geography's id is derived from the dataset id itself; an unknown one gives null.
    return controller.GetGeoData().value(DataId(datasetId).GeoId(), nullptr);
}

const MDataset* DatasetOf(const MGeoData* geography, int datasetId)
{
    // Accepts a null geography, so callers can chain the two lookups and test only the final
    // pointer.
    const MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    return source ? source->GetDataset(datasetId) : nullptr;
}

} // namespace

QList<int> VariogramModelIdsOf(const ControllerBase& controller, int datasetId)
{
    const MDataset* dataset = DatasetOf(GeographyOf(controller, datasetId), datasetId);
    return dataset ? dataset->GetVariogramModelIds() : QList<int>();
}

VariogramModelProps VariogramModelPropertiesOf(const ControllerBase& controller, int datasetId, int modelId)
{
    const MGeoData* geography = GeographyOf(controller, datasetId);
    const MDataset* dataset = DatasetOf(geography, datasetId);
    VariogramModel model;
    if (!dataset || !dataset->GetVariogramModel(modelId, model))
        return VariogramModelProps();
    // The geography supplies the diagonal at which power structures are evaluated.
    return model.GetProperties(geography);
}

VariogramModelProps NonConVariogramModelPropertiesOf(const ControllerBase& controller, int modelId)
{
    VariogramModel model;
    if (!controller.GetNonConVariogramModel(modelId, model))
        return VariogramModelProps();
    // No geography belongs to this lookup, so power structures show a sill of HUGE_VAL.
    return model.GetProperties();
}

QString UniqueVariogramModelNameOf(const ControllerBase& controller, int datasetId, const QString& base)
{
    const MDataset* dataset = DatasetOf(GeographyOf(controller, datasetId), datasetId);
    // Without a dataset there are no names to collide with, so the base is returned unchanged.
    if (!dataset)
        return base;
    const QList<QString> names = dataset->GetVariogramModelNames();
    return VariogramModel::UniqueName(base, QSet<QString>(names.begin(), names.end()));
}

VariogramModelProps GenerateVariogramModelWith(ControllerBase& controller, const QString& name, int datasetId,
                                               const Interval& interval, int estimator, int estimatorDatasetId,
                                               int populationDenominator, bool fitNugget, double fixedNugget,
                                               bool randomDiscretization, bool save)
{
    MGeoData* geography = controller.GetGeoData().value(DataId(datasetId).GeoId(), nullptr);
    // The estimator is checked here because it is cast to EstimatorTypes further down.
    if (!geography || estimator < VariogramModel::Traditional || estimator > VariogramModel::Poisson)
        return VariogramModelProps();
    VariogramModel model;
    bool generated = false;
    {
        // The computation runs inside the caller's progress display when one is open; otherwise it
        // gets its own for the duration of the call.
        std::optional<VELT_Progress> progress;
        if (!VELT_Progress::UsingProgressBar())
            progress.emplace("Variogram model", "Calculating variogram model...", "Cancel");
        // The enclosing block ends right after this call, which closes a progress display opened
        // here before the model is summarized and stored.
        generated = controller.GenerateVariogramModel(
            model, DataId(datasetId), interval, VariogramModel::EstimatorTypes(estimator), DataId(estimatorDatasetId),
            populationDenominator, fitNugget, fixedNugget, randomDiscretization);
    }
    if (!generated)
        return VariogramModelProps();
    VariogramModelProps props = model.GetProperties(geography);
    // A model with a zero structure is still returned to the caller, just not stored.
    if (save && !HasZeroStructureAtAnyTime(props)) {
        model.name = name;
        MDataSource* source = geography->GetDataSource();
        // Looked up through non-const pointers, unlike DatasetOf, because the dataset is changed
        // below.
        MDataset* dataset = source ? source->GetDataset(datasetId) : nullptr;
        VELT_ASSERT_MSG(dataset, "Invalid dataset id");
        model.datasetId = DataId(datasetId);
        if (dataset->AddVariogramModel(model, true))
            props.id = model.id;
    }
    return props;
}
