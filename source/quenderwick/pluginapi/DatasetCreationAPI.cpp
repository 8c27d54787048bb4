/*
 * Creates, copies, removes, announces and annotates datasets, and reads their metadata and summary
 * statistics. A call turns the dataset id into a geography id, finds that geography's data source
 * and leaves the work to it; if there is no source, the result is a failure value or a neutral
 * one. Announcing is a step of its own: a caller that makes a dataset and fills it follows up with
 * VELT_NewDatasetCreated, and after later edits with VELT_DatasetChanged. Batch calls group their
 * ids by geography, so that a source receives its ids in one list.
 */
#include "DatasetCreationAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetAccessAPI.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "MVectorDataSource.h"
#include "velt_error.h"
#include "OwnedText.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <type_traits>

namespace {
MDataSource* FindSourceOfGeography(int geographyId)
{
    MGeoData* geography = InstalledGeography(geographyId);
    return geography ? geography->GetDataSource() : nullptr;
}

MDataSource* FindSource(int datasetId) { return FindSourceOfGeography(VELT_GetGeographyId(datasetId)); }

// Ids by geography, in ascending geography id and in list order within one geography.
QMap<int, QList<DataId>> GroupByGeography(const QVector<int>& datasetIds)
{
    QMap<int, QList<DataId>> groups;
    for (int id : datasetIds)
        groups[VELT_GetGeographyId(id)].append(DataId(id));
    return groups;
}

// Calls announce once per geography: ids 65537, 131073 and 65538 give one call with two ids for
// geography 1, then one with a single id for geography 2. An empty list gives false. An unknown
// geography ends the run with false, and the groups before it have been announced by then.
template <typename Announce>
bool AnnounceGrouped(const QVector<int>& datasetIds, Announce announce)
{
    if (datasetIds.isEmpty())
        return false;
    const QMap<int, QList<DataId>> groups = GroupByGeography(datasetIds);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        MDataSource* source = FindSourceOfGeography(group.key());
        if (!source)
            return false;
        announce(source, group.value());
    }
    return true;
}

// The value type selects the copy call at compile time. The branches not taken are discarded, so a
// map of integer blocks is never compiled against the decimal or string call. Key is a TimeStamp
// for slices and an object id for series.
template <typename T, typename Key, typename Block>
bool CopyData(const MVectorDataset& dataset, int realization, QMap<Key, Block*>& copy)
{
    if constexpr (std::is_same_v<T, int>)
        return dataset.CopyIntegerData(realization, copy);
    else if constexpr (std::is_same_v<T, double>)
        return dataset.CopyDecimalData(realization, copy);
    else
        return dataset.CopyStringData(realization, copy);
}

// Deep copies of the realization's slices or series, handed to the target.
template <typename T>
bool CopyRealization(const MVectorDataset& from, MVectorDataset& to, int realization)
{
    if (from.GetStorageType() == MVectorDataset::TimeSlice) {
        QMap<TimeStamp, TimeSliceData<T>*> slices;
        if (!CopyData<T>(from, realization, slices))
            return false;
        // An empty realization counts as copied: there is nothing to hand over, and the target's
        // realization stays as it was created.
        if (slices.isEmpty())
            return true;
        // Ownership of the blocks passes to the target only if it accepts them. After a refusal
        // they still belong to this function, which must delete them or they would leak.
        if (to.SetTimeSliceData(realization, slices, true))
            return true;
        qDeleteAll(slices);
        return false;
    }
    QMap<int, TimeSeriesData<T>*> series;
    if (!CopyData<T>(from, realization, series))
        return false;
    if (series.isEmpty())
        return true;
    // The same ownership rule holds as for slices: accepted series belong to the target, refused
    // ones are deleted here.
    if (to.SetTimeSeriesData(realization, series, true))
        return true;
    qDeleteAll(series);
    return false;
}

bool CopyRealization(const MVectorDataset& from, MVectorDataset& to, int realization)
{
    // The explicit template argument leads to the template above and not back into this overload.
    // A dataset that is neither integer nor decimal is copied as text.
    if (from.IsInteger())
        return CopyRealization<int>(from, to, realization);
    if (from.IsDecimal())
        return CopyRealization<double>(from, to, realization);
    return CopyRealization<QString>(from, to, realization);
}

// Finds the source, lets read fetch one datum from it and converts that to a number. The caller's
// value is written only on success, so it keeps its content when the result is false.
template <typename Read>
bool ReadDatum(int datasetId, Read read, double& value)
{
    MDataSource* source = FindSource(datasetId);
    MDatum datum;
    // A missing value has no number to give.
    if (!source || !read(source, datum) || datum.IsMissing())
        return false;
    value = datum.toDouble();
    return true;
}
} // namespace

int VELT_NewVectorDataset(int geographyId, const QString& name, MVectorDataset::StorageType storage, DataType type,
                          int realizationCount, const QString& hierarchyPath)
{
    // A dynamic_cast of a null pointer is null again, so the single test below covers both an
    // unknown geography and one whose source is not a vector source.
    auto* source = dynamic_cast<MVectorDataSource*>(FindSourceOfGeography(geographyId));
    return source ? source->NewVectorDataset(OwnedText(name), type, storage, realizationCount, hierarchyPath) : -1;
}

namespace {
// Every image of every realization, taken at its stamp's midpoint and added under the same stamp.
int MigrateRaster(MRasterDataSource* from, MRasterDataSource* to, int datasetId)
{
    const MRasterDataset* dataset = from->GetRasterDataset(datasetId);
    if (!dataset)
        return -1;
    const int id = to->NewRasterDataset(dataset->GetDisplayName(), dataset->GetDataType(), dataset->GetRasterBitDepth(),
                                        dataset->GetRealizationCount(), dataset->GetHierarchyPathAsString());
    // A negative id means that the dataset could not be created, so the lookup is skipped.
    MRasterDataset* copy = id >= 0 ? to->GetRasterDataset(id) : nullptr;
    if (!copy)
        return -1;
    // Without the flag the copy would read the source's missing pixels as values.
    copy->SetMissingFlag(dataset->GetMissingFlag());
    for (int r = 0; r < dataset->GetRealizationCount(); ++r) {
        for (const TimeStamp& stamp : from->GetRasterIntervals(datasetId, r)) {
            // The midpoint keeps clear of the boundary that a stamp may share with its neighbour:
            // a stamp from 100 to 200 is read at 150.
            const qint64 middle = (stamp.startTime + stamp.endTime) / 2;
            const MRasterObservation* image = from->GetRasterInfo(datasetId, r, middle);
            bool added = false;
            if (image) {
                // The image stays checked out until AddRasterValues has returned, because the band
                // passed to it is built on that image. The scope ends before the next image is
                // fetched, so this loop holds one at a time.
                const MRasterObservation::CheckOutScope held(*image);
                added = to->AddRasterValues(id, r, stamp, MRasterBand(*image), true, true);
            }
            // A stamp without an image fails just like a refused one. The partial copy is removed,
            // so the caller gets either a complete dataset or -1.
            if (!added) {
                to->RemoveDataset(DataId(id));
                return -1;
            }
        }
    }
    return id;
}

int MigrateVector(MVectorDataSource* from, MVectorDataSource* to, int datasetId)
{
    const MVectorDataset* dataset = from ? from->GetVectorDataset(datasetId) : nullptr;
    if (!dataset)
        return -1;
    // The copy gets the same data type, storage type and realization count as the original.
    // CopyRealization relies on this, as it hands over blocks in the form in which the original
    // stores them.
    const int id = to->NewVectorDataset(dataset->GetDisplayName(), dataset->GetDataType(), dataset->GetStorageType(),
                                        dataset->GetRealizationCount(), dataset->GetHierarchyPath());
    MVectorDataset* copy = id >= 0 ? to->GetVectorDataset(id) : nullptr;
    if (!copy)
        return -1;
    for (int r = 0; r < dataset->GetRealizationCount(); ++r) {
        if (!CopyRealization(*dataset, *copy, r)) {
            // Nobody has heard of the half-made copy yet.
            to->RemoveDataset(DataId(id));
            return -1;
        }
    }
    return id;
}
} // namespace

int VELT_MigrateDataset(int datasetId, int targetGeographyId, bool announce)
{
    MDataSource* from = FindSource(datasetId);
    MDataSource* to = FindSourceOfGeography(targetGeographyId);
    // Values keep their object index when they are copied, so both geographies need the same
    // number of objects. The count is all that is compared; that object 5 of one geography
    // corresponds to object 5 of the other is up to the caller.
    if (!from || !to || from->GetObjectCount() != to->GetObjectCount())
        return -1;
    int id = -1;
    auto* vectorFrom = dynamic_cast<MVectorDataSource*>(from);
    auto* vectorTo = dynamic_cast<MVectorDataSource*>(to);
    auto* rasterFrom = dynamic_cast<MRasterDataSource*>(from);
    auto* rasterTo = dynamic_cast<MRasterDataSource*>(to);
    // Vector data goes only to a vector source and raster data only to a raster source; a mixed
    // pair leaves the id at -1.
    if (vectorFrom && vectorTo)
        id = MigrateVector(vectorFrom, vectorTo, datasetId);
    else if (rasterFrom && rasterTo)
        id = MigrateRaster(rasterFrom, rasterTo, datasetId);
    // The announcement waits until all data has been copied, so whoever reacts to it finds the
    // dataset complete.
    if (id >= 0 && announce)
        to->AnnounceNewDataset(DataId(id), false);
    return id;
}

QString VELT_SuggestUniqueDatasetName(int geographyId, const QString& base)
{
    const MDataSource* source = FindSourceOfGeography(geographyId);
    if (!source)
        return base;
    // The names are collected once, so that each candidate below costs a set lookup and not
    // another pass over the datasets.
    QSet<QString> names;
    for (const DataId& id : source->GetDatasetIds())
        names.insert(source->GetDisplayName(id));
    QString name = base;
    // Numbering starts at 2 and takes the first gap: with "Rate" and "Rate 2" present, "Rate"
    // becomes "Rate 3". The comparison is case-sensitive, so "rate" would be returned unchanged.
    // An unused base is returned as it is.
    for (int number = 2; names.contains(name); ++number)
        name = QStringLiteral("%1 %2").arg(base).arg(number);
    return name;
}

bool VELT_DatasetChanged(int datasetId)
{
    MDataSource* source = FindSource(datasetId);
    if (!source)
        return false;
    source->AnnounceChangedDataset(DataId(datasetId));
    return true;
}

// Returns false for an empty list; otherwise the result is that of AnnounceGrouped, with one
// change announcement per geography.
bool VELT_DatasetsChanged(const QVector<int>& datasetIds)
{
    return AnnounceGrouped(datasetIds,
                           [](MDataSource* source, const QList<DataId>& ids) { source->AnnounceChangedDatasets(ids); });
}

bool VELT_NewDatasetCreated(int datasetId)
{
    MDataSource* source = FindSource(datasetId);
    if (!source)
        return false;
    source->AnnounceNewDataset(DataId(datasetId), true);
    return true;
}

bool VELT_NewDatasetsCreated(const QVector<int>& datasetIds)
{
    return AnnounceGrouped(
        datasetIds, [](MDataSource* source, const QList<DataId>& ids) { source->AnnounceNewDatasets(ids, true); });
}

bool VELT_RemoveDataset(int datasetId)
{
    MDataSource* source = FindSource(datasetId);
    if (!source)
        return false;
    source->RemoveDataset(DataId(datasetId));
    return true;
}

bool VELT_RemoveDatasets(const QVector<int>& datasetIds)
{
    if (datasetIds.isEmpty())
        return false;
    QMap<int, QList<DataId>> groups = GroupByGeography(datasetIds);
    // Groups of unknown geographies are dropped first, so their ids do not stop the others from
    // being removed. Since erase returns the following iterator, the loop head does not advance by
    // itself. A list that was not empty gives true even if no group is left.
    for (auto group = groups.begin(); group != groups.end();)
        group = FindSourceOfGeography(group.key()) ? std::next(group) : groups.erase(group);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // The source is looked up afresh for each group and not kept from the loop above, because
        // the removals in between could have changed the geographies.
        MDataSource* source = FindSourceOfGeography(group.key());
        VELT_ASSERT_MSG(source, "A geography vanished while its datasets were being removed");
        if (source)
            source->RemoveDatasets(group.value());
    }
    return true;
}

bool VELT_GetDatasetAttribute(int datasetId, const QString& tag, QVariant& value)
{
    MDataSource* source = FindSource(datasetId);
    if (!source)
        return false;
    const MDataset* dataset = source->GetDataset(datasetId);
    // True says that the geography was found, not that the attribute exists: an unknown dataset
    // gives an invalid QVariant together with true.
    value = dataset ? dataset->GetMetaData(tag) : QVariant();
    return true;
}

bool VELT_SetDatasetAttribute(int datasetId, const QString& tag, QVariant& value)
{
    MDataSource* source = FindSource(datasetId);
    MDataset* dataset = source ? source->GetDataset(datasetId) : nullptr;
    if (!dataset)
        return false;
    dataset->SetMetaData(OwnedText(tag), OwnedValue(value));
    return true;
}

bool VELT_SetDatasetMetaData(int datasetId, const QString& tag, const QString& text)
{
    MDataSource* source = FindSource(datasetId);
    // The id is validated before the dataset is fetched; an id that fails the test is treated like
    // a dataset that does not exist.
    MDataset* dataset = source && source->IsDatasetIdValid(datasetId) ? source->GetDataset(datasetId) : nullptr;
    if (!dataset)
        return false;
    dataset->SetMetaData(OwnedText(tag), OwnedText(text));
    return true;
}

QString VELT_GetDatasetMetaData(int datasetId, const QString& tag)
{
    MDataSource* source = FindSource(datasetId);
    const MDataset* dataset = source ? source->GetDataset(datasetId) : nullptr;
    const QVariant value = dataset ? dataset->GetMetaData(tag) : QVariant();
    // An unknown dataset and an invalid value both come back as a null string, so callers cannot
    // tell them apart by the result.
    return value.isValid() ? value.toString() : QString();
}

bool VELT_SetShortDescription(int datasetId, const QString& text)
{
    MDataSource* source = FindSource(datasetId);
    // The chain stops at the first failing test, so the setter is reached only with a valid id,
    // and its own result is what the caller gets.
    return source && source->IsDatasetIdValid(datasetId) && source->SetShortDescription(datasetId, OwnedText(text));
}

bool VELT_SetLongDescription(int datasetId, const QString& text)
{
    MDataSource* source = FindSource(datasetId);
    return source && source->IsDatasetIdValid(datasetId) && source->SetLongDescription(datasetId, OwnedText(text));
}

bool VELT_AppendToLongDescription(int datasetId, const QString& text)
{
    MDataSource* source = FindSource(datasetId);
    return source && source->IsDatasetIdValid(datasetId) && source->AddToLongDescription(datasetId, OwnedText(text));
}

bool VELT_GetLongDescription(int datasetId, QString& text)
{
    MDataSource* source = FindSource(datasetId);
    // On failure the caller's text is left unchanged.
    if (!source || !source->IsDatasetIdValid(datasetId))
        return false;
    text = source->GetLongDescription(datasetId);
    return true;
}

bool VELT_GetMean(int datasetId, int realization, qint64 time, double& mean)
{
    MDataSource* source = FindSource(datasetId);
    return source && source->GetMean(datasetId, realization, time, mean);
}

bool VELT_GetStddev(int datasetId, int realization, qint64 time, double& stddev)
{
    MDataSource* source = FindSource(datasetId);
    return source && source->GetStddev(datasetId, realization, time, stddev);
}

// The lambda captures by reference, which holds because ReadDatum runs it before returning. Beyond
// what the source reports, a missing maximum also gives false.
bool VELT_GetMax(int datasetId, int realization, qint64 time, double& value)
{
    return ReadDatum(
        datasetId,
        [&](MDataSource* source, MDatum& datum) { return source->GetMax(datasetId, realization, time, datum); }, value);
}

bool VELT_GetMin(int datasetId, int realization, qint64 time, double& value)
{
    return ReadDatum(
        datasetId,
        [&](MDataSource* source, MDatum& datum) { return source->GetMin(datasetId, realization, time, datum); }, value);
}

// Without a time argument, the source is asked for the global maximum of the realization and not
// for the one at a given moment.
bool VELT_GetMax(int datasetId, int realization, double& value)
{
    return ReadDatum(
        datasetId,
        [&](MDataSource* source, MDatum& datum) { return source->GetGlobalMax(datasetId, realization, datum); }, value);
}

bool VELT_GetMin(int datasetId, int realization, double& value)
{
    return ReadDatum(
        datasetId,
        [&](MDataSource* source, MDatum& datum) { return source->GetGlobalMin(datasetId, realization, datum); }, value);
}
