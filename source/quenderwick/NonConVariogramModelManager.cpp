/*
 * Stores variogram models in a map by id and tells listeners about single additions, replacements
 * and removals through signals. Ids come from a rising counter, which is saved and restored along
 * with the models so that later additions do not land on an existing id. Clearing all models and
 * restoring from a stream emit no signal, so a caller has to refresh dependent views itself.
 */
#include "NonConVariogramModelManager.h"

#include "velt_error.h"

#include <QDataStream>

NonConVariogramModelManager::NonConVariogramModelManager() = default;

NonConVariogramModelManager::~NonConVariogramModelManager() = default;

// Only the stored copy receives the new id; the caller's model keeps its own. The map and the
// counter are both updated before the signal, so a slot can already look up this model or add
// another.
int NonConVariogramModelManager::AddNonConVariogramModel(const VariogramModel& model)
{
    const int id = nextId;
    VariogramModel stored(model);
    stored.id = id;
    models.insert(id, stored);
    ++nextId;
    emit NonConVariogramModelAddedSignal(id);
    return id;
}

bool NonConVariogramModelManager::GetNonConVariogramModel(int id, VariogramModel& model) const
{
    const auto it = models.constFind(id);
    if (it == models.constEnd())
        return false;
    model = it.value();
    return true;
}

bool NonConVariogramModelManager::ReplaceNonConVariogramModel(const VariogramModel& model)
{
    // The id inside the model picks the entry to overwrite. An unknown id returns false and adds
    // nothing.
    const auto it = models.find(model.id);
    if (it == models.end())
        return false;
    it.value() = model;
    emit NonConVariogramModelChangedSignal(model.id);
    return true;
}

bool NonConVariogramModelManager::RemoveNonConVariogramModel(int id)
{
    if (models.remove(id) == 0)
        return false;
    // Emitted after the entry has gone, so a slot that looks up this id gets false.
    emit NonConVariogramModelRemovedSignal(id);
    return true;
}

bool NonConVariogramModelManager::DuplicateNonConVariogramModel(int id)
{
    VariogramModel copy;
    if (!GetNonConVariogramModel(id, copy))
        return false;
    // The copy still carries the source's id here; the addition replaces it with a fresh one.
    // Callers get only true, and the new id reaches them through the added signal.
    copy.name += QStringLiteral(" copy");
    AddNonConVariogramModel(copy);
    return true;
}

// The counter is left alone, so ids handed out before the clearing are not given to later
// additions.
void NonConVariogramModelManager::RemoveAllNonConVariogramModels() { models.clear(); }

QList<int> NonConVariogramModelManager::GetNonConVariogramModelIds() const { return models.keys(); }

QList<QString> NonConVariogramModelManager::GetNonConVariogramModelNames() const
{
    // QMap iterates in ascending key order, so these names line up with the ids from
    // GetNonConVariogramModelIds.
    QList<QString> names;
    for (const VariogramModel& model : models)
        names.append(model.name);
    return names;
}

QMap<int, VariogramModelProps> NonConVariogramModelManager::GetNonConVariogramModelProps() const
{
    QMap<int, VariogramModelProps> props;
    for (auto it = models.constBegin(); it != models.constEnd(); ++it)
        props.insert(it.key(), it.value().GetProperties());
    return props;
}

bool NonConVariogramModelManager::AddNonConVariogramModelListener(QObject* listener)
{
    // These string-based connections are resolved at run time, so the listener must declare all
    // three slots with exactly these names and a qint32 argument. Adding the same listener twice
    // makes its slots run twice per signal.
    const bool connected = connect(this, SIGNAL(NonConVariogramModelAddedSignal(qint32)), listener,
                                   SLOT(NonConVariogramModelAddedSlot(qint32)))
                           && connect(this, SIGNAL(NonConVariogramModelRemovedSignal(qint32)), listener,
                                      SLOT(NonConVariogramModelRemovedSlot(qint32)))
                           && connect(this, SIGNAL(NonConVariogramModelChangedSignal(qint32)), listener,
                                      SLOT(NonConVariogramModelChangedSlot(qint32)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

void NonConVariogramModelManager::SaveNonconditionalVariogramModelsToStream(QDataStream& stream) const
{
    stream << static_cast<qint32>(models.size());
    // Entries go out from the highest id to the lowest; the reader inserts by key, so their order
    // does not affect the restored map.
    auto it = models.constEnd();
    while (it != models.constBegin()) {
        --it;
        stream << static_cast<qint32>(it.key()) << it.value();
    }
    stream << static_cast<qint32>(nextId);
}

bool NonConVariogramModelManager::RestoreNonconditionalVariogramModelsFromStream(QDataStream& stream)
{
    models.clear();
    qint32 count = 0;
    stream >> count;
    // Without this a negative count would pass for an empty list, and the following number would
    // be taken as the next id.
    if (stream.status() == QDataStream::Ok && count < 0)
        stream.setStatus(QDataStream::ReadCorruptData);
    // Entries are gathered aside so that a failure halfway leaves the manager empty, not partly
    // filled. If an id occurs twice, the later entry wins.
    QMap<int, VariogramModel> read;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        VariogramModel model;
        stream >> id >> model;
        if (stream.status() == QDataStream::Ok)
            read.insert(id, model);
    }
    const bool listRead = stream.status() == QDataStream::Ok;
    if (listRead)
        models = read;
    qint32 storedNextId = 0;
    stream >> storedNextId;
    if (stream.status() == QDataStream::Ok)
        nextId = storedNextId;
    // A next id at or below a stored id would make the next addition overwrite that model.
    if (!models.isEmpty() && nextId <= models.lastKey())
        nextId = models.lastKey() + 1;
    // False does not always mean empty: if only the trailing next id is unreadable, the restored
    // models stay and the counter is kept above their highest id.
    return listRead && stream.status() == QDataStream::Ok;
}
