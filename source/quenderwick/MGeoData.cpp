/*
 * Keeps one geography: its name, id, time format, metadata, attributes, data source and spatial
 * weight sets, and the streaming of all but the attributes and data source. Ids come from one
 * process-wide counter checked against a registry of living geographies, which the constructor and
 * destructor keep current. Weight sets are owned through a map keyed by set id; changes made
 * through the public methods are reported by signals, while a restore swaps the whole map
 * silently. SaveToStream writes the current layout, and RestoreFromStream walks the same fields in
 * the same order, branching on loadingVersionNumber for older files. Listeners are attached by
 * signal and slot name, partly to this object and partly to the data source.
 */
#include "MGeoData.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MLinker.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MVectorDataset.h"
#include "VELT_MissingData.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>
#include <QSet>

#include <memory>

// One counter serves every geography. SaveToStream writes it and RestoreFromStream overwrites it,
// so its value alone does not prove that an id is free.
int MGeoData::mNextId = 0;

namespace {
// Dataset ids carry the geography id in their high 16 bits as a signed number.
constexpr int kLargestGeographyId = 32767;

// Every geography that exists in this process. A project read sets the id counter back to the
// value of its file, so a new geography skips the ids that living geographies hold: two with one
// id would share dataset ids, and the controller's map would keep only one of them.
QSet<const MGeoData*>& LivingGeographies()
{
    // A function-local static is built on first use, so it is ready even for a geography
    // constructed during static initialisation.
    static QSet<const MGeoData*> geographies;
    return geographies;
}

// Asks each geography for its present id instead of storing ids, because RestoreFromStream changes
// mId after the constructor has registered the object.
bool IdInUse(int id)
{
    for (const MGeoData* geography : LivingGeographies()) {
        if (geography->GetId() == id)
            return true;
    }
    return false;
}

// Returns the first unused id at or above the counter and leaves the counter one past it. With the
// counter at 3 and living ids 3 and 4, the result is 5 and the counter becomes 6. Handing out
// 32767 leaves 32768, which the next call refuses.
int TakeGeographyId(int& nextId)
{
    while (nextId >= 0 && nextId <= kLargestGeographyId && IdInUse(nextId))
        ++nextId;
    // Refuse rather than wrap: a wrapped id would name another geography's datasets.
    if (nextId < 0 || nextId > kLargestGeographyId)
        throw velt_error("No geography id is left: a project holds at most 32768 geographies", GetCallStackText());
    return nextId++;
}

// False, with the stream marked corrupt, when count entries of at least entryBytes each cannot
// fit in what is left: such a count is damage, not something to read or allocate for.
bool CountFits(QDataStream& stream, quint32 count, qint64 entryBytes)
{
    // A sequential device cannot tell how much is still to come, so there the count passes
    // unchecked and the read loops must stop on the stream status. The product is formed in 64
    // bits: a weight set takes at least 4 + 24 + 16 = 44 bytes, so a count of 100 is refused when
    // fewer than 4400 bytes are left.
    QIODevice* device = stream.device();
    if (device && !device->isSequential() && qint64(count) * entryBytes > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

// The least a stored weight set takes: its key (an id, or a name of at least its length field)
// and, in the set's record, the six codes and counts and the range and power.
constexpr qint64 kSmallestWeightSetEntry = 4 + 6 * 4 + 2 * 8;

// Reads a count and that many pairs of key and set record. Stops at the first bad read; a key
// given twice is damage. On failure every set read is deleted and the result is false.
template <typename Key>
bool ReadWeightSetEntries(QDataStream& stream, QMap<Key, AdjacencySet*>& sets)
{
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || !CountFits(stream, count, kSmallestWeightSetEntry))
        return false;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Key key {};
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            break;
        // The unique_ptr frees the current set on every break below; ownership passes to the map
        // only with release().
        auto set = std::make_unique<AdjacencySet>();
        if (!set->RestoreFromStream(stream)) {
            // A set may refuse its record without the stream having failed. The status is forced
            // to corrupt because the test after the loop looks at nothing else.
            if (stream.status() == QDataStream::Ok)
                stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        // Checked before the insert, since QMap::insert would overwrite the earlier pointer and
        // leak its set.
        if (sets.contains(key)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        sets.insert(key, set.release());
    }
    if (stream.status() == QDataStream::Ok)
        return true;
    // The map owns what was read so far, so a partial result is deleted here and the caller gets
    // an empty map.
    qDeleteAll(sets);
    sets.clear();
    return false;
}
} // namespace

// The id is taken before the object enters the registry, so when no id is left the exception
// leaves no dangling entry behind.
MGeoData::MGeoData(const QString& name, TimeFormat format, const QString& dataPath)
    : mName(name), mParentId(-1), mTimeFormat(format), mId(TakeGeographyId(mNextId)), mStatic(false),
      mDataPath(dataPath), mDataSource(nullptr)
{
    qRegisterMetaType<MGeoData*>("MGeoData*");
    LivingGeographies().insert(this);
}

MGeoData::~MGeoData()
{
    // Leaving the registry frees the id for geographies created from now on.
    LivingGeographies().remove(this);
    qDeleteAll(mSpatialWeightSets);
    mSpatialWeightSets.clear();
    delete mDataSource;
    mDataSource = nullptr;
    qDeleteAll(mAttributes);
    mAttributes.clear();
    for (MLinker* view : mObjectManagers) {
        view->AttributesDying();
        disconnect(view, &MLinker::ObjectManagerDying, this, &MGeoData::ObjectManagerDyingSlot);
    }
}

// Only population 0 is accepted. The result is null until an attributes object has been stored, so
// callers have to test it.
MAttributes* MGeoData::GetAttributes(int population)
{
    VELT_ASSERT_MSG(population == 0, "Invalid attribute population id");
    return mAttributes.isEmpty() ? nullptr : mAttributes.first();
}

void MGeoData::AddObjectManager(MLinker* view)
{
    // A second connect for the same view would make the dying slot run twice, so a known view is
    // left alone.
    if (mObjectManagers.contains(view))
        return;
    mObjectManagers.insert(view);
    connect(view, &MLinker::ObjectManagerDying, this, &MGeoData::ObjectManagerDyingSlot);
}

// With several views registered this gives whichever the set's iteration yields first, so callers
// must not count on a particular one. Null when there is none.
MLinker* MGeoData::GetObjectManager() const
{
    return mObjectManagers.isEmpty() ? nullptr : *mObjectManagers.constBegin();
}

void MGeoData::ObjectManagerDyingSlot(MLinker* view)
{
    mObjectManagers.remove(view);
    // The layers are shared by the views, so they are reset only when the last view has gone:
    // layer 0 all set, layers 1 and 2 all clear.
    if (!mObjectManagers.isEmpty() || mAttributes.isEmpty())
        return;
    MAttributes* layers = mAttributes.first();
    layers->SetAllAttribute(0, true);
    layers->SetAllAttribute(1, false);
    layers->SetAllAttribute(2, false);
}

QString MGeoData::GetName() const { return mName; }

void MGeoData::SetName(const QString& name)
{
    mName = name;
    // The named byte array keeps the characters alive while the slots run. The pointer is dead
    // once this method returns, so a receiver that needs the name later has to copy it.
    const QByteArray local = name.toLocal8Bit();
    emit GeographyNameChangedSignal(this, local.constData());
}

// Works in two passes over the datasets: the first only asks whether each can change, the second
// changes them. Without a data source just the flag is set.
bool MGeoData::SetStatic(bool isStatic)
{
    if (!mDataSource) {
        mStatic = isStatic;
        return true;
    }
    const QList<DataId> ids = mDataSource->GetDatasetIds();
    // All or nothing: when a dataset holds several times it cannot become static without losing
    // values, and then neither the geography nor any of its datasets changes.
    for (const DataId& id : ids) {
        const MDataset* dataset = mDataSource->GetDataset(id);
        if (dataset && !dataset->CanSetStatic(isStatic))
            return false;
    }
    // Static values become values over the geography's time span.
    TimeStamp span = isStatic ? TimeStamp() : GetTimeBounds();
    // An invalid span stands for "no bounds known", which is also how the change to static arrives
    // here. Both cases fall back to the whole of time.
    if (!span.isValid())
        span = MDataset::WholeTime();
    mStatic = isStatic;
    bool all = true;
    for (const DataId& id : ids) {
        // SetStatic stands on the left of && so that it still runs for the remaining datasets
        // after one has returned false.
        if (MDataset* dataset = mDataSource->GetDataset(id))
            all = dataset->SetStatic(isStatic, span) && all;
    }
    return all;
}

bool MGeoData::IsDatasetIdValid(int datasetId) const { return mDataSource && mDataSource->IsDatasetIdValid(datasetId); }

bool MGeoData::IsNumeric(int datasetId) const { return mDataSource && mDataSource->IsNumeric(datasetId); }

// Needs a data source, since the listener is attached there first and to this object's name signal
// second. The slots are looked up by their text at run time, so a listener must declare
// GeographyNameChangedSlot with exactly this signature.
bool MGeoData::AddListener(QObject* listener)
{
    const bool connected = mDataSource && mDataSource->AddListener(listener)
                           && connect(this, SIGNAL(GeographyNameChangedSignal(MGeoData*, const char*)), listener,
                                      SLOT(GeographyNameChangedSlot(MGeoData*, const char*)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

void MGeoData::RemoveListener(QObject* listener)
{
    if (mDataSource)
        mDataSource->RemoveListener(listener);
    disconnect(this, SIGNAL(GeographyNameChangedSignal(MGeoData*, const char*)), listener,
               SLOT(GeographyNameChangedSlot(MGeoData*, const char*)));
}

// The four connections are made in turn and the chain stops at the first that fails. A listener
// therefore needs all four slots, with these exact argument types, and not just the ones it cares
// about.
bool MGeoData::AddSpatialWeightSetListener(QObject* listener)
{
    const bool connected = connect(this, SIGNAL(WeightSetAddedSignal(MGeoData*, qint32)), listener,
                                   SLOT(WeightSetAddedSlot(MGeoData*, qint32)))
                           && connect(this, SIGNAL(WeightSetRemovedSignal(MGeoData*, qint32)), listener,
                                      SLOT(WeightSetRemovedSlot(MGeoData*, qint32)))
                           && connect(this, SIGNAL(WeightSetChangedSignal(MGeoData*, qint32)), listener,
                                      SLOT(WeightSetChangedSlot(MGeoData*, qint32)))
                           && connect(this, SIGNAL(WeightSetRenamedSignal(MGeoData*, qint32, const char*)), listener,
                                      SLOT(WeightSetRenamedSlot(MGeoData*, qint32, const char*)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

void MGeoData::RemoveSpatialWeightSetListener(QObject* listener)
{
    disconnect(this, SIGNAL(WeightSetAddedSignal(MGeoData*, qint32)), listener,
               SLOT(WeightSetAddedSlot(MGeoData*, qint32)));
    disconnect(this, SIGNAL(WeightSetRemovedSignal(MGeoData*, qint32)), listener,
               SLOT(WeightSetRemovedSlot(MGeoData*, qint32)));
    disconnect(this, SIGNAL(WeightSetChangedSignal(MGeoData*, qint32)), listener,
               SLOT(WeightSetChangedSlot(MGeoData*, qint32)));
    disconnect(this, SIGNAL(WeightSetRenamedSignal(MGeoData*, qint32, const char*)), listener,
               SLOT(WeightSetRenamedSlot(MGeoData*, qint32, const char*)));
}

// Takes ownership of the set and files it under the id it has now; that id must not change while
// the set is in the map. A null set is refused. Replacing a set with the same id emits only the
// added signal, with no removed signal for the old one.
bool MGeoData::AddSpatialWeightSet(AdjacencySet* set)
{
    if (!set)
        return false;
    const int id = set->GetId();
    AdjacencySet* replaced = mSpatialWeightSets.value(id, nullptr);
    mSpatialWeightSets.insert(id, set);
    // The geography owns its sets: one pushed out of the map would otherwise be lost with its blocks.
    if (replaced != set)
        delete replaced;
    emit WeightSetAddedSignal(this, id);
    return true;
}

// The set is out of the map and deleted before the signal goes out, so a slot that looks the id up
// finds nothing. An unknown id gives false and no signal.
bool MGeoData::RemoveSpatialWeightSet(int id)
{
    AdjacencySet* set = mSpatialWeightSets.take(id);
    if (!set)
        return false;
    delete set;
    emit WeightSetRemovedSignal(this, id);
    return true;
}

void MGeoData::RemoveAllSpatialWeightSets()
{
    // The first key is read afresh each round because slots run between deletions and may change
    // the map, which would break an iterator held across the emit.
    while (!mSpatialWeightSets.isEmpty()) {
        const int id = mSpatialWeightSets.firstKey();
        delete mSpatialWeightSets.take(id);
        emit WeightSetRemovedSignal(this, id);
    }
}

// Calls ClearSpatialWeights on each set but keeps the sets, their ids and their names. No signal
// is emitted.
void MGeoData::ClearSpatialWeightSets()
{
    for (AdjacencySet* set : qAsConst(mSpatialWeightSets))
        set->ClearSpatialWeights();
}

// The name is taken in the local 8-bit encoding, and the same pointer is handed to the slots, so
// it has to stay valid until this returns.
bool MGeoData::RenameSpatialWeightSet(int id, const char* name)
{
    AdjacencySet* set = mSpatialWeightSets.value(id, nullptr);
    if (!set)
        return false;
    set->SetName(QString::fromLocal8Bit(name), true);
    emit WeightSetRenamedSignal(this, id, name);
    return true;
}

// For callers that have altered a set in place: it tells the listeners and marks the project
// dirty. The set must not be null, but a missing controller is allowed for.
void MGeoData::SpatialWeightSetChanged(AdjacencySet* set)
{
    emit WeightSetChangedSignal(this, set->GetId());
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

bool MGeoData::DuplicateSpatialWeightSet(int id)
{
    const AdjacencySet* source = mSpatialWeightSets.value(id, nullptr);
    if (!source)
        return false;
    // This relies on the copy having an id of its own. Under the source's id, AddSpatialWeightSet
    // would treat the copy as a replacement and delete the source.
    auto* copy = new AdjacencySet(*source);
    copy->SetName(source->GetName() + QStringLiteral(" copy"), true);
    return AddSpatialWeightSet(copy);
}

AdjacencySet* MGeoData::GetSpatialWeightSet(int id) { return mSpatialWeightSets.value(id, nullptr); }

const AdjacencySet* MGeoData::GetSpatialWeightSet(int id) const { return mSpatialWeightSets.value(id, nullptr); }

QList<int> MGeoData::GetSpatialWeightsIds() const { return mSpatialWeightSets.keys(); }

// Names come in ascending order of set id, the order of GetSpatialWeightsIds, so entry i of both
// lists belongs to the same set. Names may repeat, as nothing here forces them to differ.
QList<QString> MGeoData::GetSpatialWeightsNames() const
{
    QList<QString> names;
    for (const AdjacencySet* set : mSpatialWeightSets)
        names.append(set->GetName());
    return names;
}

// False both for an unknown id and for a set that has no precalculated weights at that time.
bool MGeoData::HasSpatialWeightSetAtTime(int id, double time) const
{
    const AdjacencySet* set = mSpatialWeightSets.value(id, nullptr);
    return set && set->HasPrecalculatedSpatialWeights(TimeStamp::TimeFromDouble(time));
}

// An unknown id gives an empty list, which a caller cannot tell from an object without neighbors.
QVector<neighborDatum> MGeoData::GetSpatialWeightsForObject(int id, double time, unsigned objectIndex)
{
    QVector<neighborDatum> neighbors;
    if (AdjacencySet* set = mSpatialWeightSets.value(id, nullptr))
        set->GetSpatialWeights(objectIndex, TimeStamp::TimeFromDouble(time), neighbors, VELT_MissingData(), true);
    return neighbors;
}

// Picks the kind of set from the kind of geography. The new set is returned and not added to the
// geography, so the caller must pass it to AddSpatialWeightSet or delete it. Line geographies have
// no default and give null.
AdjacencySet* MGeoData::CreateDefaultAdjacencySet(MGeoData* geography, bool includeEgo)
{
    const QList<QString> names = geography->GetSpatialWeightsNames();
    // Tries the plain name, then the numbered pattern from 2 upwards. With "Queen neighbors" and
    // "Queen neighbors 2" taken, the result is "Queen neighbors 3".
    const auto firstFreeName = [&names](const QString& base, const QString& pattern) {
        QString candidate = base;
        for (int counter = 2; names.contains(candidate); ++counter)
            candidate = pattern.arg(counter);
        return candidate;
    };
    if (auto* vector = dynamic_cast<MVectorData*>(geography)) {
        const Kestrels* store = vector->GetKestrels();
        // A vector geography without a store counts as GeoNone and so ends in the failure branch,
        // not in a null result.
        switch (store ? store->GetGeographyType() : GeoNone) {
        case GeoPoints:
            return new AdjacencySet(
                firstFreeName(QStringLiteral("Nearest 5 neighbors"), QStringLiteral("Nearest 5 neighbors %1")), vector,
                5, StandardizedWeights, includeEgo, 1.0, 1.0);
        case GeoPolygons:
            return new AdjacencySet(
                firstFreeName(QStringLiteral("Queen neighbors"), QStringLiteral("Queen neighbors %1")), vector, 1, true,
                StandardizedWeights, includeEgo);
        case GeoLines: return nullptr;
        default: VELT_FAIL("Invalid geography");
        }
    }
    auto* raster = dynamic_cast<MRasterData*>(geography);
    VELT_ASSERT_MSG(raster, "rd");
    return new AdjacencySet(
        firstFreeName(QStringLiteral("Rook neighbors (E-W-N-S)"), QStringLiteral("Rook neighbors (E-W-N-S) %1")),
        raster, RookPixels, StandardizedWeights, includeEgo, 1.0, 1.0);
}

// Connects the listener straight to the data source, so this object relays nothing and the data
// source has to exist already.
bool MGeoData::AddVariogramModelListener(QObject* listener)
{
    const bool connected = mDataSource
                           && connect(mDataSource, SIGNAL(VariogramModelAddedSignal(const DataId&, qint32)), listener,
                                      SLOT(VariogramModelAddedSlot(const DataId&, qint32)))
                           && connect(mDataSource, SIGNAL(VariogramModelRemovedSignal(const DataId&, qint32)), listener,
                                      SLOT(VariogramModelRemovedSlot(const DataId&, qint32)))
                           && connect(mDataSource, SIGNAL(VariogramModelChangedSignal(const DataId&, qint32)), listener,
                                      SLOT(VariogramModelChangedSlot(const DataId&, qint32)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

void MGeoData::RemoveVariogramModelListener(QObject* listener)
{
    // The connections belong to the data source; without one there is nothing to undo.
    if (!mDataSource)
        return;
    disconnect(mDataSource, SIGNAL(VariogramModelAddedSignal(const DataId&, qint32)), listener,
               SLOT(VariogramModelAddedSlot(const DataId&, qint32)));
    disconnect(mDataSource, SIGNAL(VariogramModelRemovedSignal(const DataId&, qint32)), listener,
               SLOT(VariogramModelRemovedSlot(const DataId&, qint32)));
    disconnect(mDataSource, SIGNAL(VariogramModelChangedSignal(const DataId&, qint32)), listener,
               SLOT(VariogramModelChangedSlot(const DataId&, qint32)));
}

// False when the tag is missing, and then unit keeps the value the caller gave it.
bool MGeoData::GetDistanceUnit(QString& unit) const
{
    const QString tag = QStringLiteral("Distance unit");
    if (!mMetaData.tagExists(tag))
        return false;
    unit = mMetaData[tag].toString();
    return true;
}

QString MGeoData::TimeToString(qint64 time, const char* dateFormat, const char* timeFormat)
{
    return TimeAPI::TimeToString(time, mTimeFormat, dateFormat, timeFormat);
}

QString MGeoData::TimeStepToString(const TimeStep& step) { return TimeAPI::TimeStepToString(step, mTimeFormat); }

// The field order and the fixed-width casts are the file format. Any change here needs a matching
// version branch in RestoreFromStream, or the fields after it are read from the wrong place.
bool MGeoData::SaveToStream(QDataStream& stream)
{
    stream << mName << qint32(mId) << qint32(mNextId) << qint8(mStatic ? 1 : 0) << mMetaData << qint32(mTimeFormat)
           << qint32(mParentId);
    stream << quint32(mParentObjectIds.size());
    for (int index : mParentObjectIds)
        stream << qint32(index);
    if (!mSpatialWeightSets.isEmpty() && VELT_Progress::UsingProgressBar()) {
        const QString text = QStringLiteral("Saving ") + GetName() + QStringLiteral(" spatial weight sets...");
        VELT_Progress::SetProgressText(text.toUtf8().constData());
    }
    stream << quint32(mSpatialWeightSets.size());
    // Writes the sets from the highest id down to the lowest. The reader files them in a map, so
    // it does not depend on this order.
    for (auto it = mSpatialWeightSets.constEnd(); it != mSpatialWeightSets.constBegin();) {
        --it;
        stream << qint32(it.key());
        it.value()->SaveToStream(stream);
    }
    return true;
}

// Reads what the file's version holds and gives false when the stream failed. For version 107000
// there is no name, static flag or metadata; the time format is a number, the weight sets are
// keyed by name, and the incompatible ones are dropped at the end. Fields read before a failure
// keep their new values.
bool MGeoData::RestoreFromStream(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    if (v >= 130000)
        stream >> mName;
    qint32 id = 0;
    qint32 nextId = 0;
    stream >> id >> nextId;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Next id may be one more than the largest id: that is the counter's value after 32767 has
    // been given out.
    if (id < 0 || id > kLargestGeographyId || nextId < 0 || nextId > kLargestGeographyId + 1) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // Replaces the id taken in the constructor and sets the shared counter, but only once both
    // numbers have passed the range check.
    mId = id;
    mNextId = nextId;
    if (v >= 170006) {
        qint8 flag = 0;
        stream >> flag;
        mStatic = flag != 0;
    } else {
        mStatic = false;
    }
    if (v >= 170004)
        stream >> mMetaData;
    // Files before 103000 hold nothing further for a geography, so the time format, parents and
    // weight sets stay as they were.
    if (v < 103000)
        return stream.status() == QDataStream::Ok;

    if (v >= 107000) {
        qint32 format = 0;
        stream >> format;
        if (stream.status() == QDataStream::Ok) {
            // The number is checked before the cast, so that mTimeFormat holds only values from
            // DateOnly to PlainNumber.
            if (format < DateOnly || format > PlainNumber) {
                stream.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
            mTimeFormat = TimeFormat(format);
        }
    } else {
        qint8 hasDate = 0;
        qint8 hasTime = 0;
        stream >> hasDate >> hasTime;
        // Two flags stood for the format: no date gives TimeOfDay whatever the second flag says,
        // both give DateAndTime, and a date alone gives DateOnly.
        mTimeFormat = hasDate == 0 ? TimeOfDay : (hasTime != 0 ? DateAndTime : DateOnly);
    }

    qint32 parentId = -1;
    quint32 count = 0;
    stream >> parentId >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    mParentId = parentId;
    if (!CountFits(stream, count, 4))
        return false;
    // Collected in a local list, so a read that breaks off leaves mParentObjectIds untouched.
    QVector<int> parents;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 index = 0;
        stream >> index;
        parents.append(index);
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    mParentObjectIds = parents;

    const bool setsRead = v >= 120000 ? RestoreWeightSetsById(stream) : RestoreNamedWeightSets(stream);
    // Runs only after a complete read; after a failed one the map is empty and there is nothing to
    // drop.
    if (setsRead && v < 400002)
        DropIncompatibleWeightSets();
    return stream.status() == QDataStream::Ok;
}

bool MGeoData::RestoreWeightSetsById(QDataStream& stream)
{
    // Deletes the present sets before reading, so a failed read leaves the geography with none
    // instead of with sets from before.
    AdoptWeightSets({});
    QMap<qint32, AdjacencySet*> sets;
    if (!ReadWeightSetEntries(stream, sets))
        return false;
    AdoptWeightSets(sets);
    return true;
}

// Reads sets keyed by name and files them again by id. The pointers in byName pass to the second
// map, so only that one may be used to delete them.
bool MGeoData::RestoreNamedWeightSets(QDataStream& stream)
{
    AdoptWeightSets({});
    QMap<QString, AdjacencySet*> byName;
    if (!ReadWeightSetEntries(stream, byName))
        return false;
    QMap<int, AdjacencySet*> sets;
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it) {
        AdjacencySet* set = it.value();
        set->SetName(it.key(), true);
        set->SetGeoData(this);
        // These records carry no set ids; each set takes a new one from the class counter.
        if (set->GetId() < 0)
            set->CreateId();
        // operator[] creates a null slot for a new id, and deleting null does nothing. When two
        // sets report the same id, the later name in sort order replaces the earlier set, which is
        // deleted.
        AdjacencySet*& slot = sets[set->GetId()];
        delete slot;
        slot = set;
    }
    AdoptWeightSets(sets);
    return true;
}

// Takes ownership of the given sets after deleting the present ones, so the argument must not
// contain a set that is already held here. Passing an empty map just clears.
void MGeoData::AdoptWeightSets(const QMap<int, AdjacencySet*>& sets)
{
    qDeleteAll(mSpatialWeightSets);
    mSpatialWeightSets = sets;
    for (AdjacencySet* set : sets)
        set->SetGeoData(this);
}

void MGeoData::DropIncompatibleWeightSets()
{
    // Every set loses its stored weights, including those that are kept.
    ClearSpatialWeightSets();
    ControllerBase* controller = InstalledController();
    // Loops over a copied list of ids because RemoveSpatialWeightSet takes entries out of the map
    // on the way.
    for (int id : GetSpatialWeightsIds()) {
        const AdjacencySet* set = mSpatialWeightSets.value(id);
        // Cluster sets carry the custom codes too, so they are recognised first.
        QString note;
        if (set->IsClusterSet())
            note = QStringLiteral("Note: the cluster set, %1, was deleted because of incompatibility with Quorvanta "
                                  "4.  You'll need to recreate it.");
        else if (set->IsCustom())
            note = QStringLiteral("Note: the custom spatial-weight set, %1, was deleted because of incompatibility "
                                  "with Quorvanta 4.  You'll need to re-import it.");
        else
            continue;
        // The note needs the set's name, so it is written before the set is deleted. Without a
        // controller the set is removed all the same, just without a note.
        if (controller)
            controller->AddToLog(note.arg(set->GetName()), false);
        RemoveSpatialWeightSet(id);
    }
}
