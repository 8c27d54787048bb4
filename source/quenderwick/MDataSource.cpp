/*
 * Owns a set of datasets keyed by id and passes requests on to them. Most methods look a dataset
 * up and, when the id is unknown, return false or a neutral value and leave output arguments
 * alone. The source hands out new ids within one geography, tells listeners when datasets are
 * added, changed, renamed or about to go, and removes variogram models that refer to a removed
 * dataset. It also saves and restores the whole set, choosing between two stored layouts by
 * loadingVersionNumber, which must therefore be set before RestoreFromStream is called.
 */
#include "MDataSource.h"

#include "MDataset.h"
#include "MDatumStream.h"
#include "VELT_DataContainer.h"
#include "MRasterDataset.h"
#include "MVectorDataset.h"
#include "VELT_Progress.h"
#include "VariogramModel.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>

#include <memory>

namespace {

// Reports dataset done of count in an open progress dialog; true when the user cancelled.
bool CancelledAfter(qint64 done, qint64 count)
{
    // Without an open dialog there is nothing to cancel, so the work goes on.
    if (!VELT_Progress::UsingProgressBar())
        return false;
    // The product is formed in 64 bits before the narrowing. Callers report after finishing a
    // dataset, so count is at least 1 here.
    return !VELT_Progress::UpdateProgress(static_cast<int>(100 * done / count), nullptr);
}

// A stored value that names one of the source types.
bool IsSourceType(qint32 type) { return type >= MDataSource::RasterSource && type <= MDataSource::NoSource; }

// Marks the stream and returns false, so that a reader can fail with a single return statement.
bool Corrupt(QDataStream& stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// The tags of records older than 180000: numbers and texts kept, missing values dropped.
void SetOldTags(MDataset* dataset, const QMap<QString, MDatum>& tags)
{
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        const MDatum& value = it.value();
        switch (value.type()) {
        case MDatum::Integer: dataset->SetMetaData(it.key(), int(qint64(quint64(value)))); break;
        case MDatum::Double: dataset->SetMetaData(it.key(), double(value)); break;
        case MDatum::Text: dataset->SetMetaData(it.key(), value.toString()); break;
        case MDatum::Missing: break;
        }
    }
}

} // namespace

// The source starts as NoSource, which lets RestoreCurrentLayout accept either kind. The geography
// comes from the first id and limits what GetNewDatasetId may hand out.
MDataSource::MDataSource(const QString&, int firstDatasetId)
    : mNextDatasetId(firstDatasetId), mType(NoSource), mLegacyObjectCount(0), mGeography(DataId(firstDatasetId).GeoId())
{
    // Registration lets the pointer type travel as an argument of queued signals.
    qRegisterMetaType<MDataSource*>("MDataSource*");
}

// The datasets are deleted without DatasetsDyingSignal; listeners hear of dying datasets only
// through RemoveDataset and RemoveDatasets.
MDataSource::~MDataSource()
{
    for (MDataset* dataset : mDatasets)
        delete dataset;
    mDatasets.clear();
}

// value() is used because operator[] would insert a null entry for an unknown id, and the loops
// over mDatasets do not test for null.
MDataset* MDataSource::GetDataset(int datasetId) { return mDatasets.value(datasetId, nullptr); }

const MDataset* MDataSource::GetDataset(int datasetId) const { return mDatasets.value(datasetId, nullptr); }

// The ids come out in ascending order, since the map is sorted by key.
QList<DataId> MDataSource::GetDatasetIds() const
{
    QList<DataId> ids;
    for (int id : mDatasets.keys())
        ids.append(DataId(id));
    return ids;
}

bool MDataSource::GetDataType(int datasetId, int& dataType) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataType = dataset->GetDataType();
    return true;
}

// Returns the next id and advances, or -1 once the geography is used up. The counter does not move
// on failure, so later calls fail too until it is reset.
int MDataSource::GetNewDatasetId()
{
    // Past dataset number 65535 the id would name the next geography.
    if (DataId(mNextDatasetId).GeoId() != mGeography)
        return -1;
    return mNextDatasetId++;
}

// Moves the counter back, never forward, and only to an id above every stored dataset. With the
// counter at 12 and 9 as the highest stored id, 10 is accepted, while 9 and 13 are refused.
bool MDataSource::RestoreNextDatasetId(int id)
{
    if (id > mNextDatasetId || DataId(id).GeoId() != mGeography)
        return false;
    if (!mDatasets.isEmpty() && mDatasets.lastKey() >= id)
        return false;
    mNextDatasetId = id;
    return true;
}

// Takes ownership of the dataset and files it under the id it has now, so the id must be set
// beforehand. A different dataset with the same id is deleted; storing the same one again must not
// delete it, hence the comparison. For a new id the slot starts as null, which delete accepts.
void MDataSource::StoreDataset(MDataset* dataset)
{
    MDataset*& slot = mDatasets[dataset->GetId()];
    if (slot != dataset)
        delete slot;
    slot = dataset;
}

// A negative realization stands for all realizations, here and in CheckInDataset. The source keeps
// no count of its own; the dataset does the work.
bool MDataSource::CheckOutDataset(int datasetId, int mode, int realization) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    return realization < 0 ? dataset->CheckOutAllRealizations(mode) : dataset->CheckOutRealization(realization, mode);
}

bool MDataSource::CheckInDataset(int datasetId, int mode, int realization) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    return realization < 0 ? dataset->CheckInAllRealizations(mode) : dataset->CheckInRealization(realization, mode);
}

// This class has no objects of its own, so with this count AddTimeSliceValues accepts only an
// empty container.
unsigned MDataSource::GetObjectCount() const { return 0; }

bool MDataSource::IsDatasetIdValid(int datasetId) const { return GetDataset(datasetId) != nullptr; }

void MDataSource::IncDisplayIndex(double&, double&, double&) const {}

int MDataSource::GetDataCount(int datasetId, int realization, qint64 time)
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetDataCount(realization, time) : 0;
}

bool MDataSource::HasDataAtTime(int datasetId, int realization, qint64 time) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->HasDataAtTime(realization, time);
}

bool MDataSource::ObjectValueChanged(int datasetId, int realization, unsigned objectId, qint64 time1, qint64 time2)
{
    MDataset* dataset = GetDataset(datasetId);
    // An index past int cannot name an object; the dataset then sees a negative id and refuses it.
    return dataset && dataset->ObjectValueChanged(realization, int(objectId), time1, time2);
}

QList<TimeStamp> MDataSource::GetCommonTimeStamps(int datasetId, int realization) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetCommonTimeStamps(realization) : QList<TimeStamp>();
}

bool MDataSource::AddTimeSliceValues(int datasetId, int realization, const TimeStamp& stamp, VELT_DataContainer& values,
                                     bool replace, bool update)
{
    // The sign is tested before the cast, as a count of -1 would otherwise turn into a huge
    // unsigned number. The container must hold exactly one value per object.
    if (values.count() < 0 || unsigned(values.count()) != GetObjectCount())
        return false;
    MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->AddTimeSliceValues(realization, stamp, values, replace, update);
}

// Fails for every input and leaves the stamp untouched.
bool MDataSource::GetCommonTimeStamp(int, int, qint64, TimeStamp&) const { return false; }

QList<double> MDataSource::GetIntervalBreaks(int datasetId, int realization, int breakCount,
                                             MDataset::ClassificationType method, bool showProgress) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetIntervalBreaks(realization, breakCount, method, showProgress) : QList<double>();
}

QMap<MDatum, int> MDataSource::GetDataFrequencies(int datasetId) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetDataFrequencies() : QMap<MDatum, int>();
}

// Returns -1 for an unknown dataset, which keeps that case apart from a dataset with no values.
int MDataSource::GetUniqueValueCount(int datasetId) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->UniqueValueCount(nullptr) : -1;
}

bool MDataSource::SetHierarchyPath(int datasetId, const QString& path)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->SetHierarchyPath(path);
    return true;
}

bool MDataSource::SetHierarchyPath(int datasetId, const QList<MDataset::pathLevel>& path)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->SetHierarchyPath(path);
    return true;
}

// The path is overwritten only when the dataset exists.
bool MDataSource::GetHierarchyPath(int datasetId, QList<MDataset::pathLevel>& path) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    path = dataset->GetHierarchyPath();
    return true;
}

bool MDataSource::GetHierarchyPathAsString(int datasetId, QString& path) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    path = dataset->GetHierarchyPathAsString();
    return true;
}

bool MDataSource::GetTimeBounds(int datasetId, TimeStamp& bounds) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->GetTimeBounds(bounds);
}

// Combines the bounds of all datasets that are not static. With none of them the result stays
// TimeStamp::Invalid.
TimeStamp MDataSource::GetTimeBounds() const
{
    TimeStamp bounds = TimeStamp::Invalid;
    for (auto it = mDatasets.constBegin(); it != mDatasets.constEnd(); ++it) {
        if (it.value()->IsStatic())
            continue;
        // Starts afresh for each dataset, so that a failed lookup cannot add the bounds of the one
        // before it again.
        TimeStamp one = TimeStamp::Invalid;
        GetTimeBounds(it.key(), one);
        bounds += one;
    }
    return bounds;
}

namespace {

// Accepts a null dataset, so callers can pass the result of GetDataset without testing it.
// GlobalStats does the same.
bool StatsAt(const MDataset* dataset, int realization, qint64 time, DataSetStats& stats)
{
    return dataset && dataset->GetDataSetStats(realization, time, stats);
}

bool GlobalStats(const MDataset* dataset, int realization, DataSetStats& stats)
{
    return dataset && dataset->GetGlobalDataSetStats(realization, stats);
}

} // namespace

// The mean is written only on success; the same holds for GetMax and GetMin with their values.
bool MDataSource::GetMean(int datasetId, int realization, qint64 time, double& mean)
{
    DataSetStats stats;
    if (!StatsAt(GetDataset(datasetId), realization, time, stats))
        return false;
    mean = stats.mean;
    return true;
}

// Asks the dataset for the deviation directly instead of going through StatsAt like its
// neighbours.
bool MDataSource::GetStddev(int datasetId, int realization, qint64 time, double& deviation)
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->GetStdDev(realization, time, deviation);
}

bool MDataSource::GetMax(int datasetId, int realization, qint64 time, MDatum& maximum)
{
    DataSetStats stats;
    if (!StatsAt(GetDataset(datasetId), realization, time, stats))
        return false;
    maximum = stats.maximum;
    return true;
}

bool MDataSource::GetMin(int datasetId, int realization, qint64 time, MDatum& minimum)
{
    DataSetStats stats;
    if (!StatsAt(GetDataset(datasetId), realization, time, stats))
        return false;
    minimum = stats.minimum;
    return true;
}

// Also fails when the minimum is a missing value. By then the output has been written, so a caller
// must go by the result and not by the argument.
bool MDataSource::GetGlobalMin(int datasetId, int realization, MDatum& minimum)
{
    DataSetStats stats;
    if (!GlobalStats(GetDataset(datasetId), realization, stats))
        return false;
    minimum = stats.minimum;
    return !minimum.IsMissing();
}

bool MDataSource::GetGlobalMax(int datasetId, int realization, MDatum& maximum)
{
    DataSetStats stats;
    if (!GlobalStats(GetDataset(datasetId), realization, stats))
        return false;
    maximum = stats.maximum;
    return true;
}

bool MDataSource::IsNumeric(int datasetId) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->IsNumeric();
}

// The listener must declare all six slots with exactly these signatures. They are matched as text
// at run time, so a missing slot shows up in the assertion and not when compiling. Adding a
// listener twice makes it hear each signal twice.
bool MDataSource::AddListener(QObject* listener)
{
    struct Link
    {
        const char* signal;
        const char* slot;
    };
    const Link links[] = {
        { SIGNAL(DatasetsDyingSignal(const QList<DataId>&)), SLOT(DatasetsDyingSlot(const QList<DataId>&)) },
        { SIGNAL(DatasetsAddedSignal(const QList<DataId>&, bool)),
          SLOT(DatasetsAddedSlot(const QList<DataId>&, bool)) },
        { SIGNAL(DatasetsChangedSignal(const QList<DataId>&)), SLOT(DatasetsChangedSlot(const QList<DataId>&)) },
        { SIGNAL(DatasetNameChangedSignal(const DataId&, const QString&)),
          SLOT(DatasetNameChangedSlot(const DataId&, const QString&)) },
        { SIGNAL(SuspendDataUsageSignal(MDataSource*)), SLOT(SuspendDataUsageSlot(MDataSource*)) },
        { SIGNAL(ResumeDataUsageSignal(MDataSource*)), SLOT(ResumeDataUsageSlot(MDataSource*)) },
    };
    for (const Link& link : links) {
        const bool connected = connect(this, link.signal, listener, link.slot);
        VELT_ASSERT_MSG(connected, "Can't connect signals");
    }
    return true;
}

// Undoes the connections made in AddListener one by one; a signal added there needs its
// counterpart here.
void MDataSource::RemoveListener(QObject* listener)
{
    disconnect(this, SIGNAL(DatasetsDyingSignal(const QList<DataId>&)), listener,
               SLOT(DatasetsDyingSlot(const QList<DataId>&)));
    disconnect(this, SIGNAL(DatasetsAddedSignal(const QList<DataId>&, bool)), listener,
               SLOT(DatasetsAddedSlot(const QList<DataId>&, bool)));
    disconnect(this, SIGNAL(DatasetsChangedSignal(const QList<DataId>&)), listener,
               SLOT(DatasetsChangedSlot(const QList<DataId>&)));
    disconnect(this, SIGNAL(DatasetNameChangedSignal(const DataId&, const QString&)), listener,
               SLOT(DatasetNameChangedSlot(const DataId&, const QString&)));
}

// Datasets that are present but not valid do not count, so a source can be empty while
// GetDatasetIds still lists ids.
bool MDataSource::IsEmpty()
{
    for (const MDataset* dataset : mDatasets) {
        if (dataset->IsValid())
            return false;
    }
    return true;
}

// An unknown id gives true here: only a dataset that exists and is not valid gives false. Use
// IsDatasetIdValid to ask whether the id exists.
bool MDataSource::IsValid(int datasetId)
{
    const MDataset* dataset = GetDataset(datasetId);
    return !dataset || dataset->IsValid();
}

// Only tells the listeners; the source keeps no suspended state and does not pair the call with
// ResumeDataUsage.
void MDataSource::SuspendDataUsage() { emit SuspendDataUsageSignal(this); }

void MDataSource::ResumeDataUsage() { emit ResumeDataUsageSignal(this); }

void MDataSource::AnnounceNewDataset(const DataId& id, bool makeVisible)
{
    emit DatasetsAddedSignal(QList<DataId> { id }, makeVisible);
}

// An empty list sends no signal, so listeners connected to this source are not woken for nothing.
void MDataSource::AnnounceNewDatasets(const QList<DataId>& ids, bool makeVisible)
{
    if (!ids.isEmpty())
        emit DatasetsAddedSignal(ids, makeVisible);
}

void MDataSource::AnnounceChangedDataset(const DataId& id) { emit DatasetsChangedSignal(QList<DataId> { id }); }

void MDataSource::AnnounceChangedDatasets(const QList<DataId>& ids)
{
    if (!ids.isEmpty())
        emit DatasetsChangedSignal(ids);
}

namespace {

// Removes every model of the datasets that was made from one of the ids, as its own dataset or as
// the second dataset it records.
void RemoveModelsMadeFrom(const QMap<int, MDataset*>& datasets, const QSet<int>& ids)
{
    // Every dataset has to be searched, not just those being removed, because a model kept in one
    // dataset can name another as its estimator dataset.
    for (MDataset* dataset : datasets) {
        for (int modelId : dataset->GetVariogramModelIds()) {
            VariogramModel model;
            if (!dataset->GetVariogramModel(modelId, model))
                continue;
            const VariogramModelProps props = model.GetProperties();
            if (ids.contains(props.datasetId) || ids.contains(props.estimatorDatasetId))
                dataset->RemoveVariogramModel(modelId);
        }
    }
}

} // namespace

// The order matters: listeners are told while the datasets still exist, then the models made from
// them go, and only then are the datasets deleted. Unknown ids are harmless and the result is
// always true.
bool MDataSource::RemoveDatasets(const QList<DataId>& ids)
{
    // Sent with the list as given, so it may name ids that are not stored here.
    emit DatasetsDyingSignal(ids);
    // One pass over the models for all the ids, so that removing many datasets stays linear.
    QSet<int> removed;
    for (const DataId& id : ids)
        if (mDatasets.contains(id))
            removed.insert(id);
    if (removed.isEmpty())
        return true;
    RemoveModelsMadeFrom(mDatasets, removed);
    // An id listed twice is fine: the second take() finds nothing and returns null, which delete
    // accepts.
    for (const DataId& id : ids)
        delete mDatasets.take(id);
    return true;
}

// Follows the same order as RemoveDatasets, but an unknown id sends no signal at all. It also
// returns true, since the dataset is absent either way.
bool MDataSource::RemoveDataset(const DataId& id)
{
    if (!mDatasets.contains(id))
        return true;
    emit DatasetsDyingSignal(QList<DataId> { id });
    RemoveAssociatedVariogramModels(id);
    delete mDatasets.take(id);
    return true;
}

bool MDataSource::GetVariogramModel(const DataId& datasetId, int modelId, VariogramModel& model) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->GetVariogramModel(modelId, model);
}

bool MDataSource::AddVariogramModel(const DataId& datasetId, VariogramModel& model)
{
    MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->AddVariogramModel(model, true);
}

bool MDataSource::RemoveVariogramModel(const DataId& datasetId, int modelId)
{
    MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->RemoveVariogramModel(modelId);
}

// The source passes itself along, which the other model methods do not do.
bool MDataSource::ReplaceVariogramModel(const DataId& datasetId, VariogramModel& model)
{
    MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->ReplaceVariogramModel(this, model);
}

bool MDataSource::RemoveAllVariogramModels(const DataId& datasetId)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->RemoveAllVariogramModels();
    return true;
}

bool MDataSource::DuplicateVariogramModel(const DataId& datasetId, int modelId)
{
    MDataset* dataset = GetDataset(datasetId);
    return dataset && dataset->DuplicateVariogramModel(modelId);
}

bool MDataSource::GetVariogramModelNames(const DataId& datasetId, QList<QString>& names) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    names = dataset->GetVariogramModelNames();
    return true;
}

bool MDataSource::GetVariogramModelIds(const DataId& datasetId, QList<int>& ids) const
{
    const MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    ids = dataset->GetVariogramModelIds();
    return true;
}

// Clears the models of every dataset in the source, whereas the overload with an id clears those
// of one dataset.
void MDataSource::RemoveAllVariogramModels()
{
    for (MDataset* dataset : mDatasets)
        dataset->RemoveAllVariogramModels();
}

namespace {

// A model belongs to a dataset in either of two roles. RemoveModelsMadeFrom applies the same test
// to a set of ids, so the two must be changed together.
bool Associated(const VariogramModel& model, const DataId& datasetId)
{
    const VariogramModelProps props = model.GetProperties();
    return props.datasetId == datasetId || props.estimatorDatasetId == datasetId;
}

} // namespace

// Searches the models of all datasets and stops at the first match.
bool MDataSource::HasAssociatedVariogramModels(const DataId& datasetId) const
{
    for (const MDataset* dataset : mDatasets) {
        for (int modelId : dataset->GetVariogramModelIds()) {
            VariogramModel model;
            if (dataset->GetVariogramModel(modelId, model) && Associated(model, datasetId))
                return true;
        }
    }
    return false;
}

void MDataSource::RemoveAssociatedVariogramModels(const DataId& datasetId)
{
    RemoveModelsMadeFrom(mDatasets, { int(datasetId) });
}

QString MDataSource::GetDisplayName(int datasetId) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetDisplayName() : QString();
}

// The name is read as UTF-8. DatasetNameChangedSignal is sent only if the text differs from the
// old name, and after the new name is in place, so a listener that asks for the name gets the new
// one.
bool MDataSource::SetDisplayName(int datasetId, const char* name)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    const QString text = QString::fromUtf8(name);
    const bool changed = dataset->GetDisplayName() != text;
    dataset->SetDisplayName(text);
    if (changed)
        emit DatasetNameChangedSignal(DataId(datasetId), text);
    return true;
}

// An unknown dataset gives an invalid QVariant.
QVariant MDataSource::GetMetaData(int datasetId, const QString& tag) const
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetMetaData(tag) : QVariant();
}

bool MDataSource::SetMetaData(int datasetId, const QString& tag, const QVariant& value)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->SetMetaData(tag, value);
    return true;
}

QString MDataSource::GetShortDescription(int datasetId)
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetShortDescription() : QString();
}

bool MDataSource::SetShortDescription(int datasetId, const QString& text)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->SetShortDescription(text);
    return true;
}

QString MDataSource::GetLongDescription(int datasetId)
{
    const MDataset* dataset = GetDataset(datasetId);
    return dataset ? dataset->GetLongDescription() : QString();
}

bool MDataSource::SetLongDescription(int datasetId, const QString& text)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->SetLongDescription(text);
    return true;
}

bool MDataSource::AddToLongDescription(int datasetId, const QString& text)
{
    MDataset* dataset = GetDataset(datasetId);
    if (!dataset)
        return false;
    dataset->AddToLongDescription(text);
    return true;
}

// Writes the type, the next id and the count, then the datasets in ascending id order.
// RestoreCurrentLayout expects a type number ahead of each dataset; none is written here, so the
// dataset's own SaveToStream has to begin with it. A cancelled or failed save returns false and
// leaves what was already written in the stream.
bool MDataSource::SaveToStream(QDataStream& stream)
{
    stream << qint32(mType) << qint32(mNextDatasetId) << qint32(mDatasets.size());
    qint64 done = 0;
    for (MDataset* dataset : mDatasets) {
        if (!dataset->SaveToStream(stream))
            return false;
        if (CancelledAfter(++done, mDatasets.size()))
            return false;
    }
    return stream.status() == QDataStream::Ok;
}

// Versions from 130000 on use the current layout. The geography is set even when reading failed,
// because datasets read before the failure stay stored.
bool MDataSource::RestoreFromStream(QDataStream& stream)
{
    const bool read = loadingVersionNumber >= 130000 ? RestoreCurrentLayout(stream) : RestoreOldLayout(stream);
    // The ids handed out from now on belong to the geography of the datasets read.
    mGeography = mDatasets.isEmpty() ? DataId(mNextDatasetId).GeoId() : DataId(mDatasets.firstKey()).GeoId();
    return read && stream.status() == QDataStream::Ok;
}

// Reads what SaveToStream writes. The header is checked in full before any member changes; after
// that, a failure or a cancel returns false and keeps the datasets stored so far.
bool MDataSource::RestoreCurrentLayout(QDataStream& stream)
{
    qint32 type = 0;
    qint32 nextId = 0;
    qint32 count = 0;
    stream >> type >> nextId >> count;
    if (stream.status() != QDataStream::Ok || count < 0 || !IsSourceType(type))
        return Corrupt(stream);
    // A source of one kind takes only the datasets of its kind.
    if (mType != NoSource && type != mType)
        return Corrupt(stream);
    mType = DataSourceType(type);
    mNextDatasetId = nextId;
    for (qint32 i = 0; i < count; ++i) {
        qint32 datasetType = 0;
        stream >> datasetType;
        if (stream.status() != QDataStream::Ok)
            return false;
        // Owned here until stored, also when the reading raises.
        std::unique_ptr<MDataset> dataset;
        // The type number must agree with the type of the source: 1 for vector and 2 for raster. A
        // stream marked NoSource can therefore be read only if its count is 0. The number has been
        // consumed here, so the dataset's RestoreFromStream starts after it.
        if (datasetType == 1 && mType == VectorSource)
            dataset.reset(new MVectorDataset(this, QString()));
        else if (datasetType == 2 && mType == RasterSource)
            dataset.reset(new MRasterDataset(this, QString()));
        else
            return false;
        if (!dataset->RestoreFromStream(stream))
            return false;
        // Ownership passes to the map, under the id the dataset has just read.
        StoreDataset(dataset.release());
        if (CancelledAfter(i + 1, count))
            return false;
    }
    return true;
}

// In this layout the tags, names and descriptions of all datasets come first, in maps keyed by
// dataset id, and the datasets follow. Each is read as a vector dataset and then given its entries
// from those maps.
bool MDataSource::RestoreOldLayout(QDataStream& stream)
{
    qint32 type = 0;
    qint32 nextId = 0;
    stream >> type >> nextId;
    // The value read is checked before it becomes a source type.
    if (stream.status() != QDataStream::Ok || !IsSourceType(type))
        return Corrupt(stream);
    mType = DataSourceType(type);
    mNextDatasetId = nextId;
    QMap<int, QMap<QString, MDatum>> oldTags;
    QMap<int, QString> names;
    QMap<int, QString> shortDescriptions;
    QMap<int, QString> longDescriptions;
    stream >> oldTags >> names >> shortDescriptions >> longDescriptions;
    // Versions 102001 to 120001 hold one more map here. It is read and dropped, because the object
    // count that follows would otherwise be taken from the wrong place.
    if (loadingVersionNumber >= 102001 && loadingVersionNumber <= 120001) {
        QMap<int, int> unused;
        stream >> unused;
    }
    qint32 objectCount = 0;
    qint32 count = 0;
    stream >> objectCount >> count;
    if (stream.status() != QDataStream::Ok || count < 0)
        return Corrupt(stream);
    mLegacyObjectCount = objectCount;
    for (qint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        stream >> id;
        if (stream.status() != QDataStream::Ok)
            return false;
        std::unique_ptr<MDataset> dataset(new MVectorDataset(this, QString()));
        // The id stands ahead of the dataset in the stream. It is needed to look up the maps and
        // as the key in StoreDataset.
        dataset->SetId(id);
        if (!dataset->RestoreFromStream(stream))
            return false;
        VELT_ASSERT_MSG(names.contains(id), "Can't find dataset name");
        dataset->SetDisplayName(names.value(id));
        SetOldTags(dataset.get(), oldTags.value(id));
        // A description is set only if the maps hold one, so a missing entry does not replace the
        // dataset's own text with an empty one.
        if (shortDescriptions.contains(id))
            dataset->SetShortDescription(shortDescriptions.value(id));
        if (longDescriptions.contains(id))
            dataset->SetLongDescription(longDescriptions.value(id));
        StoreDataset(dataset.release());
        if (CancelledAfter(i + 1, count))
            return false;
    }
    return true;
}
