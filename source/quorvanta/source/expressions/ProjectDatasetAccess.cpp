/*
 * Finds the geography a dataset id belongs to through the installed controller, then reads from
 * that geography's data source or from a container opened on the dataset. Values and Statistics
 * first map the requested realization to the one that serves it, so both read the same data for
 * the same request.
 */
#include "expressions/ProjectDatasetAccess.h"

#include "expressions/RealizationCheckOut.h"

#include <ControllerBase.h>
#include <ControllerInterface.h>
#include <DataId.h>
#include <MDataSource.h>
#include <MGeoData.h>
#include <MVectorData.h>
#include <VELT_ConstDataContainer.h>

namespace {
MGeoData* GeographyOf(int datasetId)
{
    // Null when no controller is installed or it has no geography under that id; callers must test
    // for it.
    ControllerBase* controller = InstalledController();
    return controller ? controller->GetGeoData().value(DataId(datasetId).GeoId(), nullptr) : nullptr;
}

// A dataset with one realization serves every realization from it.
int Served(int datasetId, int realization)
{
    MGeoData* geography = GeographyOf(datasetId);
    const MDataset* dataset =
        geography && geography->GetDataSource() ? geography->GetDataSource()->GetDataset(datasetId) : nullptr;
    // When the dataset cannot be found, the requested realization passes through unchanged.
    return dataset ? RealizationCheckOut::ServingRealization(dataset->GetRealizationCount(), realization) : realization;
}

MDatum ValueAt(const VELT_ConstDataContainer& values, int index)
{
    // Missing is tested before the type, so that a placeholder number is not taken for a value.
    if (values.isMissing(index))
        return MDatum();
    if (values.isDecimalData())
        return MDatum(values.value(index));
    // Signed and unsigned integers are wrapped as different C++ types, which lets
    // MParseNode::AsInt64 tell a large unsigned value from a negative one.
    if (values.isSignedIntegerData())
        return MDatum(static_cast<long long>(values.intvalue(index)));
    if (values.isUnsignedIntegerData())
        return MDatum(static_cast<unsigned long long>(values.uintvalue(index)));
    if (values.isStringData())
        return MDatum(values.strvalue(index));
    return MDatum();
}
} // namespace

bool ProjectDatasetAccess::Kind(int datasetId, DatasetKind* kind) const
{
    MGeoData* geography = GeographyOf(datasetId);
    if (!geography || !geography->GetDataSource())
        return false;
    // Nothing is written to *kind until the type lookup has succeeded, so on a false answer the
    // caller's structure is unchanged.
    int dataType = 0;
    if (!geography->GetDataSource()->GetDataType(datasetId, dataType))
        return false;
    kind->dataType = dataType;
    kind->vectorGeography = dynamic_cast<MVectorData*>(geography) != nullptr;
    // The type bits are not used for signedness; a container opened at time 0 and realization 0 is
    // asked instead.
    kind->unsignedValues = VELT_ConstDataContainer(datasetId, 0, 0, false).isUnsignedIntegerData();
    return true;
}

QVector<MDatum> ProjectDatasetAccess::Values(int datasetId, qint64 time, int realization)
{
    const VELT_ConstDataContainer values(datasetId, time, Served(datasetId, realization), false);
    // One entry per object in container order, so the position is the object index DatasetNode
    // looks up.
    QVector<MDatum> result(values.count());
    for (int i = 0; i < values.count(); ++i)
        result[i] = ValueAt(values, i);
    return result;
}

bool ProjectDatasetAccess::Statistics(int datasetId, Statistic statistic, int realization, qint64 time, MDatum* value)
{
    MGeoData* geography = GeographyOf(datasetId);
    // Statistics are given for vector geographies only; a raster dataset is refused here.
    if (!geography || !dynamic_cast<MVectorData*>(geography) || !geography->GetDataSource())
        return false;
    MDataSource* source = geography->GetDataSource();
    realization = Served(datasetId, realization);
    double number = 0.0;
    switch (statistic) {
    // Minimum and maximum arrive as an MDatum straight from the source, whereas mean and deviation
    // arrive as a double and are wrapped after the switch.
    case Minimum: return source->GetMin(datasetId, realization, time, *value);
    case Maximum: return source->GetMax(datasetId, realization, time, *value);
    case Mean:
        if (!source->GetMean(datasetId, realization, time, number))
            return false;
        break;
    case StandardDeviation:
        if (!source->GetStddev(datasetId, realization, time, number))
            return false;
        break;
    }
    *value = MDatum(number);
    return true;
}
