/*
 * Reports which values of a dataset are missing, how many distinct values it has, and what a
 * simulated realization looks like in the units of a reference. Calls start from a dataset id and
 * go through the installed controller to the geography, its data source and the dataset. A step
 * that finds nothing yields null, which the public functions turn into false, zero or, for a
 * single vector value, missing. Vector and raster data part ways at the geography's type.
 */
#include "MissingValuesAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetAccessAPI.h"
#include "MDataSource.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "RasterAPI.h"
#include "TimeStamp.h"
#include "VELT_ConstDataContainer.h"
#include "velt_error.h"

#include <QPair>
#include <QVector>

#include <algorithm>

namespace {
// This metadata entry remembers the answer of the normal-score test between calls.
const char* const kNormalScoresTag = "Normal scores";
const int kFrequencyLimit = 5000;

MGeoData* FindGeography(int datasetId)
{
    ControllerBase* controller = InstalledController();
    return controller ? controller->GetGeoData().value(VELT_GetGeographyId(datasetId), nullptr) : nullptr;
}

MDataset* FindDataset(int datasetId)
{
    MGeoData* geography = FindGeography(datasetId);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    return source ? source->GetDataset(datasetId) : nullptr;
}

MVectorData* FindVectorGeography(int datasetId)
{
    // A non-null result also promises a vector data source, so callers use that source without
    // testing it again.
    auto* geography = dynamic_cast<MVectorData*>(FindGeography(datasetId));
    return geography && geography->GetVectorDataSource() ? geography : nullptr;
}

bool AllMissingVectorLocations(MVectorData& geography, int datasetId, qint64 time, VELT_MissingData& missing)
{
    const MDataset* dataset = geography.GetVectorDataSource()->GetDataset(datasetId);
    if (!dataset)
        return false;
    // A location counts as missing if it is missing in at least one realization: the sets {2} and
    // {2, 7} give {2, 7}.
    QSet<int> ids;
    for (int r = 0; r < dataset->GetRealizationCount(); ++r) {
        QSet<int> realizationIds;
        VELT_ASSERT_MSG(geography.GetMissingValues(datasetId, r, time, realizationIds), "Invalid dataset id");
        ids.unite(realizationIds);
    }
    missing = VELT_MissingData(ids);
    return true;
}

bool AllMissingRasterLocations(MRasterData& geography, int datasetId, qint64 time, VELT_MissingData& missing)
{
    MRasterDataSource* source = geography.GetRasterDataSource();
    const MRasterDataset* dataset = source ? source->GetRasterDataset(datasetId) : nullptr;
    if (!dataset)
        return false;
    unsigned columns = 0, rows = 0;
    source->GetRasterDims(columns, rows);
    missing = VELT_MissingData(MissingData::Raster, static_cast<int>(static_cast<qint64>(columns) * rows));
    // The output has already been replaced by this point, so an unsupported data type returns
    // false with the caller's previous marks gone.
    const int kind = dataset->GetDataType();
    if (kind != 256 && kind != 512 && kind != 1024)
        return false;
    for (int r = 0; r < dataset->GetRealizationCount(); ++r) {
        // A realization without an image at the time adds no marks.
        QSet<int> pixels;
        VELT_GetMissingPixels(datasetId, r, time, pixels);
        for (int pixel : pixels)
            missing.setMissing(pixel);
    }
    return true;
}

bool HoldsNormalScores(MDataset& dataset, int datasetId, qint64 time)
{
    // Once the entry exists it settles the question, and the time argument is no longer looked at.
    if (dataset.GetMetaData().tagExists(kNormalScoresTag))
        return dataset.GetMetaData(kNormalScoresTag).toInt() != 0;
    const bool scores = VELT_IsNormalScoreDataset(datasetId, time);
    // A plain metadata change: no announcement.
    dataset.SetMetaData(kNormalScoresTag, QVariant(scores));
    return scores;
}
} // namespace

bool VELT_RecalculateDataFrequencies(int datasetId)
{
    MDataset* dataset = FindDataset(datasetId);
    return dataset && dataset->RecalculateFrequencies();
}

int VELT_GetUniqueDataCount(int datasetId, bool& atLimit)
{
    const MDataset* dataset = FindDataset(datasetId);
    // For an unknown dataset atLimit is not written, so the caller has to initialize it.
    if (!dataset)
        return 0;
    // A table may stop one entry past the limit; both mean "at least the limit".
    const int count = dataset->GetDataFrequencies().size();
    // A table of 5001 entries is reported as 5000 with atLimit true, and one of 4999 as it is with
    // atLimit false.
    atLimit = count >= kFrequencyLimit;
    return std::min(count, kFrequencyLimit);
}

bool VELT_GetUniqueDataValues(int datasetId, QList<datum>& values)
{
    const MDataset* dataset = FindDataset(datasetId);
    if (!dataset)
        return false;
    const QMap<MDatum, int> table = dataset->GetDataFrequencies();
    if (table.isEmpty())
        return false;
    // The first key's type decides the conversion for the whole table, so a table must hold a
    // single type. Values are appended in key order after whatever the list already contains.
    const MDatum::DataTypes kind = table.firstKey().type();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (kind == MDatum::Integer)
            values.append(datum(static_cast<qint64>(static_cast<quint64>(it.key()))));
        else if (kind == MDatum::Text)
            values.append(datum(QString::fromUtf8(it.key().byteArray())));
        else
            values.append(datum(static_cast<double>(it.key())));
    }
    return true;
}

bool VELT_IsVectorDataMissing(int datasetId, int realization, unsigned objectId, qint64 time)
{
    const MVectorData* geography = FindVectorGeography(datasetId);
    // An unknown dataset, or one that is not vector data, also counts as missing; a caller cannot
    // tell these cases apart.
    return !geography || geography->GetVectorDataSource()->IsMissing(datasetId, realization, objectId, time);
}

bool VELT_GetMissingVectorIds(int datasetId, int realization, qint64 time, QSet<int>& missing)
{
    MVectorData* geography = FindVectorGeography(datasetId);
    if (!geography)
        return false;
    // The data model fills a set of its own; the caller's set keeps what it held.
    QSet<int> found;
    const bool ok = geography->GetMissingValues(datasetId, realization, time, found);
    missing.unite(found);
    return ok;
}

bool VELT_SetMissingVectorId(int datasetId, int realization, unsigned objectId, const Interval& interval)
{
    MVectorData* geography = FindVectorGeography(datasetId);
    return geography && geography->SetMissingValue(datasetId, realization, objectId, TimeStamp(interval));
}

bool VELT_GetAllMissingRealizationLocations(int datasetId, qint64 time, VELT_MissingData& missing)
{
    MGeoData* geography = FindGeography(datasetId);
    // A cast of a null geography gives null, so an unknown dataset falls through both branches to
    // the final false.
    if (auto* vector = dynamic_cast<MVectorData*>(geography))
        return vector->GetVectorDataSource() && AllMissingVectorLocations(*vector, datasetId, time, missing);
    if (auto* raster = dynamic_cast<MRasterData*>(geography))
        return AllMissingRasterLocations(*raster, datasetId, time, missing);
    return false;
}

bool VELT_IsNormalScoreDataset(int datasetId, qint64 time)
{
    const MDataset* dataset = FindDataset(datasetId);
    return dataset && dataset->IsNormalScoreDataset(time, 0);
}

// Turns normal scores back into data values by rank: the smallest score receives the smallest
// reference value, and so on upwards. Datasets without normal scores come back with their values
// as stored.
bool VELT_GetRealizationValues(int datasetId, int realization, qint64 time, const VELT_DataContainer& reference,
                               VELT_DataContainer& values)
{
    // The geography needs no null test of its own, because FindDataset goes through the same
    // lookup and would have failed too.
    MGeoData* geography = FindGeography(datasetId);
    MDataset* dataset = FindDataset(datasetId);
    if (!dataset)
        return false;
    values = VELT_DataContainer(VELT_ConstDataContainer(datasetId, time, realization, false));
    if (!HoldsNormalScores(*dataset, datasetId, time))
        return true;

    const int n = static_cast<int>(geography->GetObjectCount());
    VELT_MissingData united = values.getMissingData() + reference.getMissingData();
    // An object that either container does not reach has no value to rank.
    for (int id = std::min(values.count(), reference.count()); id < n; ++id)
        united.setMissing(id);

    QVector<double> referenceValues;
    QVector<QPair<double, int>> scores;
    // Both lists take an entry for the same objects, so they have equal length and one rank can
    // index both. Objects missing on either side are left out of the ranking altogether.
    for (int id = 0; id < n; ++id) {
        if (united.isMissing(id))
            continue;
        referenceValues.append(reference.value(id));
        scores.append(qMakePair(values.value(id), id));
    }
    std::sort(referenceValues.begin(), referenceValues.end());
    // Pairs sort by score and then by id, so among equal scores the lower id gets the lower
    // reference value.
    std::sort(scores.begin(), scores.end());

    // Scores 0.5, -1.2, 0.1 with references 10, 30, 20 rank the ids as 1, 2, 0, and the result is
    // 30, 10, 20. Objects left out of the ranking keep 0.0 and stay marked as missing in the new
    // container.
    QVector<double> transformed(n, 0.0);
    for (int k = 0; k < scores.size(); ++k)
        transformed[scores[k].second] = referenceValues[k];
    values = VELT_DataContainer(values.type(), transformed, united);
    return true;
}
