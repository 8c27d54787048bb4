/*
 * Keeps four maps of models, one per model kind, each from a geography id to a list of owned
 * pointers, and runs them through one set of templates. The manager's methods mostly choose a map
 * and the signal to emit; adding and removing single models tells listeners, while discarding
 * whole maps does not. Saving writes the four maps as untagged blocks in a fixed order, and
 * restoring must read them in that order, with the version deciding which blocks are present.
 * After each block is read, models whose datasets or geographies no longer exist are removed, so
 * restoring can emit removal signals.
 */
#include "RegressionModelManager.h"

#include <functional>

RegressionModelManager* RegressionModelManager::instance = nullptr;

namespace {

// The map owns its models through plain pointers. Copying a map or a list copies the pointers
// only, so a copy such as value() returns must not outlive or delete the models.
template <class Model>
using Shelf = QMap<int, QList<Model*>>;

// The first model of the geography with the id; -1 when none.
template <class Model>
int IndexOf(const Shelf<Model>& shelf, int geoId, int modelId)
{
    // constFind neither inserts an entry nor copies a list, so asking about an unknown geography
    // leaves the map as it was.
    const auto entry = shelf.constFind(geoId);
    if (entry == shelf.constEnd())
        return -1;
    for (int i = 0; i < entry->size(); ++i)
        if (entry->at(i)->GetId() == modelId)
            return i;
    return -1;
}

template <class Model>
Model* Find(const Shelf<Model>& shelf, int geoId, int modelId)
{
    const int index = IndexOf(shelf, geoId, modelId);
    // On a const map, operator[] returns a copy of the list and inserts nothing. The index was
    // found in that same list, so at() stays in range.
    return index < 0 ? nullptr : shelf[geoId].at(index);
}

template <class Model>
QStringList Names(const Shelf<Model>& shelf, int geoId)
{
    // An unknown geography gives an empty list. Names and Ids both walk the stored order, so
    // position i in one result belongs to the same model as position i in the other.
    QStringList names;
    for (const Model* model : shelf.value(geoId))
        names.append(model->GetName());
    return names;
}

template <class Model>
QList<int> Ids(const Shelf<Model>& shelf, int geoId)
{
    QList<int> ids;
    for (const Model* model : shelf.value(geoId))
        ids.append(model->GetId());
    return ids;
}

using Removed = std::function<void(int geoId, int modelId)>;

// Takes the model at the index out of the geography's list, deletes it and tells.
template <class Model>
void RemoveAt(Shelf<Model>& shelf, int geoId, int index, const Removed& removed)
{
    // The index must be valid for this geography. The entry itself stays, even when its list
    // becomes empty.
    Model* model = shelf[geoId].takeAt(index);
    // The id is read before the delete because the notification still needs it.
    const int modelId = model->GetId();
    delete model;
    // Told last, when the model is out of the list and deleted: a listener gets ids only, and
    // looking up this one no longer finds the model.
    removed(geoId, modelId);
}

template <class Model>
void Remove(Shelf<Model>& shelf, int geoId, int modelId, const Removed& removed)
{
    const int index = IndexOf(shelf, geoId, modelId);
    // An unknown id does nothing and emits nothing. If two models share the id, only the first
    // goes.
    if (index >= 0)
        RemoveAt(shelf, geoId, index, removed);
}

// The geography is the upper 16 bits of a dataset id, read as a signed number: 196613 is 3 * 65536
// + 5 and gives 3, while -65531 gives -1. The unsigned cast keeps the shift free of sign handling.
int GeographyOfDataset(int datasetId) { return qint16(quint32(datasetId) >> 16); }

// Whether a model of an id's geography uses that id (or, with anyListed, any listed id).
template <class Model>
bool UseDatasets(const Shelf<Model>& shelf, const QList<int>& datasetIds, bool anyListed)
{
    // Take the ids 196609 (geography 3) and 262146 (geography 4), and a model stored under 3 that
    // uses only 262146. Without anyListed the answer is false, since 262146 is tested only against
    // models under 4. With anyListed it is true, since 196609 leads to geography 3 and its models
    // are tested against both ids.
    for (int datasetId : datasetIds) {
        const auto entry = shelf.constFind(GeographyOfDataset(datasetId));
        if (entry == shelf.constEnd())
            continue;
        for (const Model* model : *entry) {
            if (!anyListed && model->UsesDataset(datasetId))
                return true;
            if (anyListed)
                for (int id : datasetIds)
                    if (model->UsesDataset(id))
                        return true;
        }
    }
    return false;
}

// Walks each list from its start; a model that fails is removed and the walk tests the model that
// takes its place.
template <class Model>
void RemoveFailing(Shelf<Model>& shelf, const std::function<bool(const Model&)>& passes, const Removed& removed)
{
    // keys() returns a separate list, so the loop does not hold an iterator into the map while
    // models are removed.
    for (const int geoId : shelf.keys()) {
        int i = 0;
        while (i < shelf[geoId].size()) {
            if (passes(*shelf[geoId].at(i)))
                ++i;
            else
                RemoveAt(shelf, geoId, i, removed);
        }
    }
}

template <class Model>
void RemoveUsing(Shelf<Model>& shelf, int geoId, const QList<int>& datasetIds, const Removed& removed)
{
    // Without this check, operator[] below would create an empty entry for an unknown geography.
    if (!shelf.contains(geoId))
        return;
    // One full walk per dataset. A model using several of the ids is removed in the first matching
    // walk, so it is deleted and reported once.
    for (int datasetId : datasetIds) {
        int i = 0;
        while (i < shelf[geoId].size()) {
            if (shelf[geoId].at(i)->UsesDataset(datasetId))
                RemoveAt(shelf, geoId, i, removed);
            else
                ++i;
        }
    }
}

template <class Model>
void RemoveEntry(Shelf<Model>& shelf, int geoId, const Removed& removed)
{
    if (!shelf.contains(geoId))
        return;
    // Takes the front model each time, so removals are reported in list order, and drops the entry
    // only once the list is empty.
    while (!shelf[geoId].isEmpty())
        RemoveAt(shelf, geoId, 0, removed);
    shelf.remove(geoId);
}

template <class Model>
void Discard(Shelf<Model>& shelf)
{
    // Deletes without emitting anything; callers use it where the whole map is replaced or ends.
    for (const QList<Model*>& models : qAsConst(shelf))
        qDeleteAll(models);
    shelf.clear();
}

template <class Model>
void WriteBlock(QDataStream& stream, const Shelf<Model>& shelf)
{
    // Layout: the number of entries, then for each entry its key, its model count and the models.
    // ReadBlock relies on these exact widths.
    stream << quint32(shelf.size());
    // Entries go out from the highest key to the lowest, so geographies 2 and 5 are written as 5,
    // then 2.
    auto it = shelf.constEnd();
    while (it != shelf.constBegin()) {
        --it;
        stream << qint32(it.key()) << quint32(it->size());
        for (const Model* model : *it)
            model->Write(stream);
    }
}

// Qt's reading of a map of lists, without trusting its counts: an entry read twice keeps the first
// list, and a stream error leaves the map empty.
template <class Model>
void ReadBlock(QDataStream& stream, Shelf<Model>& shelf, int& idCounter)
{
    // An earlier error is set aside so that the status checks below see only this block's errors;
    // it is put back at the end.
    const QDataStream::Status before = stream.status();
    stream.resetStatus();
    Discard(shelf);
    quint32 entries = 0;
    stream >> entries;
    for (quint32 e = 0; e < entries && stream.status() == QDataStream::Ok; ++e) {
        qint32 geoId = 0;
        quint32 count = 0;
        stream >> geoId >> count;
        QList<Model*> models;
        // The count only limits the loop and reserves no memory, so a huge damaged count ends at
        // the first stream error or at the end of the data.
        for (quint32 m = 0; m < count && stream.status() == QDataStream::Ok; ++m) {
            auto* model = new Model;
            model->Read(stream);
            models.append(model);
            // Reaching the end is not an error in itself: if the count says 10 and the data ends
            // exactly after 3 models, those 3 are kept. A further entry would then fail to read
            // and empty the map.
            if (stream.atEnd())
                break;
        }
        if (shelf.contains(geoId))
            qDeleteAll(models);
        else
            shelf.insert(geoId, models);
    }
    if (stream.status() != QDataStream::Ok)
        Discard(shelf);
    // setStatus does not replace an error already set, so a failure in this block takes precedence
    // over the earlier one.
    if (before != QDataStream::Ok)
        stream.setStatus(before);
    // Runs after the discard, so only models that were kept move the counter.
    for (const QList<Model*>& models : qAsConst(shelf))
        for (const Model* model : models)
            ModelIdCounters::MovePast(idCounter, model->GetId());
}

bool AllExist(const QList<int>& datasetIds)
{
    // An empty list passes, so a model that lists no variables is not removed by this test.
    for (int id : datasetIds)
        if (!ModelDataAccess::Current().datasetExists(id))
            return false;
    return true;
}

bool DatasetExists(int id) { return ModelDataAccess::Current().datasetExists(id); }

} // namespace

RegressionModelManager::~RegressionModelManager()
{
    Discard(mRegressionModels);
    Discard(mMixedRegressionModels);
    Discard(mPCAModels);
    Discard(mDiscrimModels);
}

// The pointer stays owned by the manager and is valid only until the model is removed, discarded
// or replaced by a restore; null when the geography or id is unknown.
RegressionModel* RegressionModelManager::GetRegressionModel(int geoId, int modelId) const
{
    return Find(mRegressionModels, geoId, modelId);
}
MixedRegressionModel* RegressionModelManager::GetMixedRegressionModel(int geoId, int modelId) const
{
    return Find(mMixedRegressionModels, geoId, modelId);
}
PCAModel* RegressionModelManager::GetPCAModel(int geoId, int modelId) const { return Find(mPCAModels, geoId, modelId); }
DiscrimModel* RegressionModelManager::GetDiscrimModel(int geoId, int modelId) const
{
    return Find(mDiscrimModels, geoId, modelId);
}

QStringList RegressionModelManager::GetRegressionModelNames(int geoId) const { return Names(mRegressionModels, geoId); }
QStringList RegressionModelManager::GetMixedRegressionModelNames(int geoId) const
{
    return Names(mMixedRegressionModels, geoId);
}
QStringList RegressionModelManager::GetPCAModelNames(int geoId) const { return Names(mPCAModels, geoId); }
QStringList RegressionModelManager::GetDiscrimModelNames(int geoId) const { return Names(mDiscrimModels, geoId); }
QList<int> RegressionModelManager::GetRegressionModelIds(int geoId) const { return Ids(mRegressionModels, geoId); }
QList<int> RegressionModelManager::GetMixedRegressionModelIds(int geoId) const
{
    return Ids(mMixedRegressionModels, geoId);
}
QList<int> RegressionModelManager::GetPCAModelIds(int geoId) const { return Ids(mPCAModels, geoId); }
QList<int> RegressionModelManager::GetDiscrimModelIds(int geoId) const { return Ids(mDiscrimModels, geoId); }

// Takes ownership, so the model must be non-null and allocated with new. The entry is created if
// needed, ids are not checked for duplicates, and the signal follows the append so that a listener
// can already look the model up.
void RegressionModelManager::AddRegressionModel(int geoId, RegressionModel* model)
{
    mRegressionModels[geoId].append(model);
    emit ModelAdded(geoId, model->GetName(), model->GetId());
}
void RegressionModelManager::AddMixedRegressionModel(int geoId, MixedRegressionModel* model)
{
    mMixedRegressionModels[geoId].append(model);
    emit MixedModelAdded(geoId, model->GetName(), model->GetId());
}
void RegressionModelManager::AddPCAModel(int geoId, PCAModel* model)
{
    mPCAModels[geoId].append(model);
    emit PCAModelAdded(geoId, model->GetName(), model->GetId());
}
void RegressionModelManager::AddDiscrimModel(int geoId, DiscrimModel* model)
{
    mDiscrimModels[geoId].append(model);
    emit DiscrimModelAdded(geoId, model->GetName(), model->GetId());
}

void RegressionModelManager::RemoveRegressionModel(int geoId, int modelId)
{
    Remove(mRegressionModels, geoId, modelId, [this](int g, int m) { emit ModelRemoved(g, m); });
}
void RegressionModelManager::RemoveMixedRegressionModel(int geoId, int modelId)
{
    Remove(mMixedRegressionModels, geoId, modelId, [this](int g, int m) { emit MixedModelRemoved(g, m); });
}
void RegressionModelManager::RemovePCAModel(int geoId, int modelId)
{
    Remove(mPCAModels, geoId, modelId, [this](int g, int m) { emit PCAModelRemoved(g, m); });
}
void RegressionModelManager::RemoveDiscrimModel(int geoId, int modelId)
{
    Remove(mDiscrimModels, geoId, modelId, [this](int g, int m) { emit DiscrimModelRemoved(g, m); });
}

// Only this kind tests each dataset solely against models of the dataset's own geography; the
// other three pass true and test the whole list.
bool RegressionModelManager::RegressionModelsUseDatasets(const QList<int>& datasetIds) const
{
    return UseDatasets(mRegressionModels, datasetIds, false);
}
bool RegressionModelManager::MixedRegressionModelsUseDatasets(const QList<int>& datasetIds) const
{
    return UseDatasets(mMixedRegressionModels, datasetIds, true);
}
bool RegressionModelManager::PCAModelsUseDatasets(const QList<int>& datasetIds) const
{
    return UseDatasets(mPCAModels, datasetIds, true);
}
bool RegressionModelManager::DiscrimModelsUseDatasets(const QList<int>& datasetIds) const
{
    return UseDatasets(mDiscrimModels, datasetIds, true);
}

void RegressionModelManager::RemoveRegressionModelsUsingDatasets(int geoId, const QList<int>& datasetIds)
{
    RemoveUsing(mRegressionModels, geoId, datasetIds, [this](int g, int m) { emit ModelRemoved(g, m); });
}
void RegressionModelManager::RemoveMixedRegressionModelsUsingDatasets(int geoId, const QList<int>& datasetIds)
{
    RemoveUsing(mMixedRegressionModels, geoId, datasetIds, [this](int g, int m) { emit MixedModelRemoved(g, m); });
}
void RegressionModelManager::RemovePCAModelsUsingDatasets(int geoId, const QList<int>& datasetIds)
{
    RemoveUsing(mPCAModels, geoId, datasetIds, [this](int g, int m) { emit PCAModelRemoved(g, m); });
}
void RegressionModelManager::RemoveDiscrimModelsUsingDatasets(int geoId, const QList<int>& datasetIds)
{
    RemoveUsing(mDiscrimModels, geoId, datasetIds, [this](int g, int m) { emit DiscrimModelRemoved(g, m); });
}

void RegressionModelManager::AddGeography(int geoId)
{
    // A list held before under the id is dropped; discriminant entries come with their first model.
    qDeleteAll(mRegressionModels.value(geoId));
    // operator[] also creates the entry, so a new geography starts with an empty list. The models
    // dropped here are not reported.
    mRegressionModels[geoId].clear();
    qDeleteAll(mMixedRegressionModels.value(geoId));
    mMixedRegressionModels[geoId].clear();
    qDeleteAll(mPCAModels.value(geoId));
    mPCAModels[geoId].clear();
}

void RegressionModelManager::RemoveGeography(int geoId)
{
    const Removed mixedRemoved = [this](int g, int m) { emit MixedModelRemoved(g, m); };
    RemoveEntry(mRegressionModels, geoId, [this](int g, int m) { emit ModelRemoved(g, m); });
    RemoveEntry(mMixedRegressionModels, geoId, mixedRemoved);
    // A mixed model stored under another geography can still depend on this one as its upper
    // geography. When geography 3 goes, a model under 5 with upper geography 3 is removed and
    // reported as (5, id), unless it uses a subject field, in which case its upper geography is
    // not looked at.
    RemoveFailing<MixedRegressionModel>(
        mMixedRegressionModels,
        [geoId](const MixedRegressionModel& model) {
        return model.GetUseSubjectField() || model.GetUpperGeographyId() != geoId;
        },
        mixedRemoved);
    RemoveEntry(mPCAModels, geoId, [this](int g, int m) { emit PCAModelRemoved(g, m); });
    RemoveEntry(mDiscrimModels, geoId, [this](int g, int m) { emit DiscrimModelRemoved(g, m); });
}

// All four blocks are always written, empty maps included. The order is part of the format,
// because nothing in a block tells which kind it holds.
void RegressionModelManager::SaveToStream(QDataStream& stream) const
{
    WriteBlock(stream, mRegressionModels);
    WriteBlock(stream, mMixedRegressionModels);
    WriteBlock(stream, mPCAModels);
    WriteBlock(stream, mDiscrimModels);
}

void RegressionModelManager::RestoreFromStream(QDataStream& stream, int version)
{
    // Set before the first block, so the version is in place while the models' Read runs.
    RestoreVersion::value = version;
    // The bounds differ by kind: 170100 has mixed models but no PCA block, 180045 has neither,
    // 180046 has mixed models only, and 180098 has both. A wrong bound would make the next block
    // be read from the wrong bytes.
    const bool hasMixed = (version >= 170100 && version < 180000) || version > 180045;
    const bool hasPCA = (version > 170100 && version < 180000) || version > 180097;
    const bool hasDiscrim = version > 202000;
    // After a damaged block nothing further is read: what follows it cannot be trusted to be a
    // block, and the later maps the version holds are left empty.
    bool intact = true;
    // Returns whether the version holds the block, not whether reading worked. A block the version
    // lacks leaves its map untouched and unvalidated; a map emptied after damage is still
    // validated, which then does nothing.
    const auto readBlock = [&](auto& shelf, int& counter, bool held) {
        if (!held)
            return false;
        if (intact) {
            ReadBlock(stream, shelf, counter);
            intact = stream.status() == QDataStream::Ok;
        } else {
            Discard(shelf);
        }
        return true;
    };
    if (readBlock(mRegressionModels, ModelIdCounters::regression, true))
        ValidateRegressionModels();
    // Mixed models share the regression counter, so it is moved past the ids of both kinds.
    if (readBlock(mMixedRegressionModels, ModelIdCounters::regression, hasMixed))
        ValidateMixedRegressionModels();
    if (readBlock(mPCAModels, ModelIdCounters::pca, hasPCA))
        ValidatePCAModels();
    if (readBlock(mDiscrimModels, ModelIdCounters::discriminant, hasDiscrim))
        ValidateDiscrimModels();
}

void RegressionModelManager::ValidateRegressionModels()
{
    const Removed removed = [this](int g, int m) { emit ModelRemoved(g, m); };
    // The model type is named because a lambda passed as a std::function parameter would otherwise
    // make template deduction fail. Models without their dependent dataset are removed and
    // reported first, so the second pass sees only the rest.
    RemoveFailing<RegressionModel>(
        mRegressionModels, [](const RegressionModel& model) { return DatasetExists(model.GetDependentId()); }, removed);
    RemoveFailing<RegressionModel>(
        mRegressionModels, [](const RegressionModel& model) { return AllExist(model.GetIndependentIds()); }, removed);
}

void RegressionModelManager::ValidateMixedRegressionModels()
{
    const Removed removed = [this](int g, int m) { emit MixedModelRemoved(g, m); };
    RemoveFailing<MixedRegressionModel>(
        mMixedRegressionModels, [](const MixedRegressionModel& model) { return DatasetExists(model.GetDependentId()); },
        removed);
    RemoveFailing<MixedRegressionModel>(
        mMixedRegressionModels, [](const MixedRegressionModel& model) { return AllExist(model.GetIndependentIds()); },
        removed);
    RemoveFailing<MixedRegressionModel>(
        mMixedRegressionModels,
        [](const MixedRegressionModel& model) {
        // Only the grouping in use is checked: the subject dataset when the model uses a subject
        // field, otherwise the upper geography.
        return model.GetUseSubjectField() ? DatasetExists(model.GetSubjectFieldId())
                                          : ModelDataAccess::Current().geographyExists(model.GetUpperGeographyId());
        },
        removed);
}

void RegressionModelManager::ValidatePCAModels()
{
    RemoveFailing<PCAModel>(
        mPCAModels, [](const PCAModel& model) { return AllExist(model.GetVariableIds()); },
        [this](int g, int m) { emit PCAModelRemoved(g, m); });
}

// A discriminant model is checked like the others: a stale group variable would otherwise reach
// the method, which cannot classify by a dataset that is gone.
void RegressionModelManager::ValidateDiscrimModels()
{
    RemoveFailing<DiscrimModel>(
        mDiscrimModels,
        [](const DiscrimModel& model) {
        // Both parts must hold: a model whose variables all exist still goes when its group
        // dataset does not.
        return DatasetExists(model.GetGroupVariableId()) && AllExist(model.GetVariableIds());
        },
        [this](int g, int m) { emit DiscrimModelRemoved(g, m); });
}
