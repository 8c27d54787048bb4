/*
 * Ties a store of object chains to the datasets that describe its objects, and saves, restores and
 * shrinks the two together. Objects are known by a dense index from 0, while the store knows its
 * chains by id; mKestreletIdMap leads from index to id and mObjectIndexById leads back. Datasets,
 * selection layers and weight sets count by index, so a change to the chains has to renumber or
 * reset them in the same step. Initialize, ReplaceVELT or RestoreFromStream supplies the store,
 * which this object then owns; until then the simple queries give empty answers.
 */
#include "MVectorData.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MVectorDataSource.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The stamp of an observation range; the empty range gives the empty stamp.
TimeStamp StampOf(const timeRange& range)
{
    if (!(range.tmin <= range.tmax))
        return TimeStamp::Invalid;
    return TimeStamp(range);
}

QList<TimeStamp> ObservationStamps(const KRObjectChain& chain)
{
    QList<TimeStamp> stamps;
    for (const KRObjectChain::Observation& observation : chain.GetObservations())
        stamps.append(StampOf(observation.first));
    return stamps;
}

// Reads a count of 32-bit fields, refusing one beyond the bytes left.
bool ReadCount(QDataStream& stream, quint32& count, int bytesPerEntry)
{
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    QIODevice* device = stream.device();
    // With 8 bytes per entry, a count of 1000 needs 8000 bytes still to come, otherwise the stream
    // is marked corrupt. The product is made in 64 bits. A sequential device can't tell its full
    // remaining length, so there the test is skipped and a short stream shows up while the entries
    // are read.
    if (device && !device->isSequential() && qint64(count) * bytesPerEntry > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

// The record's share of the shared progress bar: a section of its own while a display is in use,
// closed again on every way out of the record.
class RecordProgress
{
public:
    // Whether a display is in use is asked once, so that all the steps of one record agree even if
    // the answer changes meanwhile.
    RecordProgress() : mShown(VELT_Progress::UsingProgressBar()) {}
    // Pops only what StartStore really pushed; a record that fails before that, or a push that was
    // refused, must not close a section belonging to someone else.
    ~RecordProgress()
    {
        if (mPushed)
            VELT_Progress::PopProgressBarSection();
    }
    // A copy would pop the same section a second time.
    RecordProgress(const RecordProgress&) = delete;
    RecordProgress& operator=(const RecordProgress&) = delete;

    void Text(const QString& text) const
    {
        if (mShown)
            VELT_Progress::SetProgressText(text.toUtf8().constData());
    }
    // The store takes the first half of the section.
    void StartStore()
    {
        if (!mShown)
            return;
        mPushed = VELT_Progress::PushProgressBarSection();
        VELT_Progress::SetProgressBarSubSection(0, 50);
    }
    void StartDatasets() const
    {
        if (mShown)
            VELT_Progress::SetNextProgressBarSubSection(100);
    }
    // A null callback tells the store to work without reporting progress.
    ProgressCallback Callback() const { return mShown ? &VELT_Progress::UpdateProgress : nullptr; }

private:
    bool mShown;
    bool mPushed = false;
};

} // namespace

MVectorData::MVectorData(const QString& name, TimeFormat format, const QString& dataPath)
    : MGeoData(name, format, dataPath), mKestrels(nullptr), mVectorDataSource(nullptr)
{
    // Qt can pass a QSet<int> through a queued connection only when the type is registered under
    // the name used in the signal's signature.
    qRegisterMetaType<QSet<int>>("QSet<int>");
}

MVectorData::~MVectorData()
{
    delete mKestrels;
    mKestrels = nullptr;
}

// Needs at least one chain as well as a data source of the vector kind, so an initialized
// geography whose objects have all been removed is not valid.
bool MVectorData::IsValid() const
{
    return mKestrels && mKestrels->GetChainCount() > 0 && mDataSource
           && mDataSource->GetType() == MDataSource::VectorSource;
}

// The store keeps a name of its own in UTF-8, and both must change together: RestoreFromStream
// takes the name from the store for older streams.
void MVectorData::SetName(const QString& name)
{
    MGeoData::SetName(name);
    if (mKestrels)
        mKestrels->SetName(name.toUtf8().constData());
}

// The count comes from the data source, not from the store. Initialize sizes the source by the
// chain count, and RestoreFromStream refuses a stream in which the two differ.
unsigned MVectorData::GetObjectCount() const { return mVectorDataSource ? mVectorDataSource->GetObjectCount() : 0; }

TimeStamp MVectorData::GetTimeBounds() const
{
    return mKestrels ? StampOf(mKestrels->GetTimeBounds()) : TimeStamp::Invalid;
}

RectInT MVectorData::GetBoundingRect() const { return mKestrels ? mKestrels->GetBoundingRect() : RectInT(); }

// Gives -1 for an index past the end, which RemoveObjects also treats as an id without a chain.
int MVectorData::GetKestreletId(unsigned objectIndex) const
{
    return objectIndex < unsigned(mKestreletIdMap.size()) ? mKestreletIdMap[int(objectIndex)] : -1;
}

unsigned MVectorData::GetObjectId(int kestreletId) const { return unsigned(mObjectIndexById.Value(kestreletId)); }

MVectorData* MVectorData::CreateFromSubset(const QString&, bool, const QSet<unsigned>&) { return nullptr; }

bool MVectorData::GetMissingValues(int datasetId, int realization, qint64 time, QSet<int>& objectIndexes)
{
    return mVectorDataSource && mVectorDataSource->GetMissingValues(datasetId, realization, time, objectIndexes);
}

bool MVectorData::SetMissingValue(int datasetId, int realization, unsigned objectIndex, const TimeStamp& stamp)
{
    return mVectorDataSource && mVectorDataSource->SetMissingValue(datasetId, realization, objectIndex, stamp);
}

// When the base refuses the listener, no removal signal is connected and false is returned.
bool MVectorData::AddListener(QObject* listener)
{
    if (!MGeoData::AddListener(listener))
        return false;
    // Signals and slots are matched by text at run time, so a listener has to declare both slots
    // with exactly these signatures; a misspelt one is noticed only by the assertion below.
    const bool connected = connect(this, SIGNAL(ObjectsWillBeRemovedSignal(int, const QSet<int>&)), listener,
                                   SLOT(ObjectsWillBeRemovedSlot(int, const QSet<int>&)))
                           && connect(this, SIGNAL(ObjectsWereRemovedSignal(int, const QSet<int>&)), listener,
                                      SLOT(ObjectsWereRemovedSlot(int, const QSet<int>&)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

bool MVectorData::ExistsAtTime(qint64 time)
{
    if (!mKestrels)
        return false;
    for (const KRObjectChain* chain : mKestrels->GetObjectChains()) {
        // A range whose end lies before its start is empty and means the chain has no observation
        // at this time. One chain with a real range is enough.
        const timeRange range = chain->GetObservation(time).first;
        if (range.tmax >= range.tmin)
            return true;
    }
    return false;
}

QList<TimeStamp> MVectorData::GetMergedObjectTimes() const
{
    QList<QList<TimeStamp>> lists;
    QList<TimeStamp> last;
    if (mKestrels) {
        for (const KRObjectChain* chain : const_cast<Kestrels*>(mKestrels)->GetObjectChains()) {
            const QList<TimeStamp> stamps = ObservationStamps(*chain);
            // Neighbouring chains often share their times, so only a change from the previous list
            // is kept: lists A, A, B, A are passed on as A, B, A. Leading chains without
            // observations equal the initial empty list and are dropped too.
            if (stamps == last)
                continue;
            lists.append(stamps);
            last = stamps;
        }
    }
    return TimeStamp::MergeTimeStamps(lists);
}

GeoProps MVectorData::GetProperties() const
{
    GeoProps props;
    props.id = mId;
    props.name = mName;
    for (const QString& tag : mMetaData.getTags())
        props.metaData.insert(tag, mMetaData[tag]);
    props.isStatic = mStatic;
    // A geography without a store is handled like one of no kind and gets type 0.
    switch (mKestrels ? mKestrels->GetGeographyType() : GeoNone) {
    case GeoPoints: props.geoType = GeoProps::Points; break;
    case GeoPolygons: props.geoType = GeoProps::Polygons; break;
    case GeoLines: props.geoType = GeoProps::Lines; break;
    // A store of several kinds, or of none yet, is an ordinary geography, not an internal error.
    case GeoMixed: props.geoType = GeoProps::Mixed; break;
    case GeoNone: props.geoType = 0; break;
    default: VELT_FAIL("Invalid data type");
    }
    props.timeFormat = mTimeFormat;
    props.timeBounds = GetTimeBounds();
    const RectInT box = GetBoundingRect();
    // An empty box has its minimum above its maximum; bounds then keeps its default instead of
    // getting a negative size. A box from 2 to 5 gets a width of 3.
    if (box.xmin <= box.xmax && box.ymin <= box.ymax)
        props.bounds = QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin);
    props.objectCount = GetObjectCount();
    if (mDataSource) {
        for (const DataId& id : mDataSource->GetDatasetIds())
            props.datasetIds.insert(id);
    }
    for (auto it = mSpatialWeightSets.constBegin(); it != mSpatialWeightSets.constEnd(); ++it)
        props.weightSets.insert(it.key(), it.value()->GetProperties());
    return props;
}

// Looks for gaps in two ways: first values flagged as missing in the dataset, then observation
// times of an object that the dataset's intervals don't match. The first is cheaper and settles
// the matter if it finds one.
bool MVectorData::HasObjectsWithMissingData(int datasetId) const
{
    const MVectorDataset* dataset = mVectorDataSource ? mVectorDataSource->GetVectorDataset(datasetId) : nullptr;
    if (!dataset || !mKestrels)
        return false;
    if (dataset->HasMissing(0))
        return true;
    const bool slices = dataset->GetStorageType() == MVectorDataset::TimeSlice;
    QList<TimeStamp> intervals;
    // Time slices are common to all objects, so they are fetched once; for other storage the loop
    // below fetches the intervals of each object.
    if (slices)
        intervals = dataset->GetTimeSliceIntervals(0);
    const int n = int(GetObjectCount());
    for (int i = 0; i < n && i < mKestreletIdMap.size(); ++i) {
        if (!slices)
            intervals = dataset->GetDataIntervals(0, i);
        const KRObjectChain* chain = mKestrels->GetObjectChains().value(mKestreletIdMap[i], nullptr);
        if (!chain)
            continue;
        if (!TimeStamp::TimeStampDifference(ObservationStamps(*chain), intervals).isEmpty())
            return true;
    }
    return false;
}

namespace {

// The value of one object of the container as a datum of its kind; texts in the local 8-bit encoding.
MDatum DatumOf(const VELT_ConstDataContainer& values, int i)
{
    // The datum must be of the same kind as those in the caller's set, or contains() finds no
    // match; texts must likewise have been made from the local 8-bit encoding.
    if (values.isDecimalData())
        return MDatum(values.value(i));
    if (values.isSignedIntegerData())
        return MDatum(static_cast<long long>(values.intvalue(i)));
    if (values.isUnsignedIntegerData())
        return MDatum(static_cast<unsigned long long>(values.uintvalue(i)));
    return MDatum(values.strvalue(i).toLocal8Bit().constData());
}

} // namespace

// An empty set of values asks for the objects with missing data; with any value in the set,
// missing objects are passed over. Matches are added to the attribute and nothing is cleared, so
// the caller resets it first if it wants a fresh selection.
void MVectorData::SelectObjectsByValue(int attribute, int datasetId, qint64 time, const QSet<MDatum>& values,
                                       int realization)
{
    MAttributes* layers = GetAttributes(0);
    MVectorDataset* dataset = mVectorDataSource ? mVectorDataSource->GetVectorDataset(datasetId) : nullptr;
    if (!layers || !dataset)
        return;
    // The container holds the dataset's data checked out until it goes out of scope.
    const VELT_ConstDataContainer data(dataset, time, realization);
    for (int i = 0; i < data.count(); ++i) {
        const bool match = data.isMissing(i) ? values.isEmpty() : values.contains(DatumOf(data, i));
        if (match)
            layers->SetAttribute(attribute, unsigned(i), true);
    }
}

// Both ends belong to the range: 2 to 5 selects 2 and 5 themselves. A low end above the high end
// selects nothing, and as in SelectObjectsByValue the existing selection is kept.
void MVectorData::SelectObjectsByRange(int attribute, int datasetId, qint64 time, double low, double high,
                                       int realization)
{
    MAttributes* layers = GetAttributes(0);
    MVectorDataset* dataset = mVectorDataSource ? mVectorDataSource->GetVectorDataset(datasetId) : nullptr;
    if (!layers || !dataset)
        return;
    const VELT_ConstDataContainer data(dataset, time, realization);
    // Texts and colours have no numeric order to compare with the limits, so the selection stays
    // as it was.
    if (data.isStringData() || data.isColorData())
        return;
    for (int i = 0; i < data.count(); ++i) {
        if (data.isMissing(i))
            continue;
        const double value = data.value(i);
        if (low <= value && value <= high)
            layers->SetAttribute(attribute, unsigned(i), true);
    }
}

// Reads the projection from the store, so mKestrels must be set before the call. It overwrites
// both tags, which keeps them in step with the store after Initialize and RestoreFromStream.
void MVectorData::RecordProjection()
{
    const KRProjectionInfo projection = mKestrels->GetProjectionSettings();
    const QString projectionTag = QStringLiteral("Projection");
    const QString unitTag = QStringLiteral("Distance unit");
    // The projected system is asked first because it decides the unit: a projected store measures
    // in its linear unit, and one with only a geographic system in its angular unit.
    if (!projection.GetProjectedCSName().isEmpty()) {
        mMetaData.setTag(projectionTag, projection.GetProjectedCSName());
        mMetaData.setTag(unitTag, projection.GetLinUnitName());
    } else if (!projection.GetGeographicCSName().isEmpty()) {
        mMetaData.setTag(projectionTag, QStringLiteral("Unprojected"));
        mMetaData.setTag(unitTag, projection.GetAngUnitName());
    } else {
        mMetaData.setTag(projectionTag, QStringLiteral("Unknown"));
        mMetaData.setTag(unitTag, QStringLiteral("Unknown"));
    }
}

// Takes ownership of the store and builds everything that depends on it: name, projection tags, a
// new data source and both index maps. Earlier datasets go with the old data source.
bool MVectorData::Initialize(Kestrels* store, bool createDefaultWeights)
{
    VELT_ASSERT(store);
    // The same store may be passed again, and deleting it then would leave the rest of the method
    // working on freed memory.
    if (store != mKestrels)
        delete mKestrels;
    mKestrels = store;
    mKestrels->SetName(mName.toUtf8().constData());
    RecordProjection();
    // mDataSource and mVectorDataSource point to one object, so it is deleted through one of them
    // and both are set anew.
    delete mDataSource;
    // The low 16 bits of the geography's id go into the upper half of the number: id 3 gives
    // 196608. Geographies whose ids differ in those bits thus hand over different numbers.
    mVectorDataSource = new MVectorDataSource(QString(), unsigned(store->GetChainCount()), (mId & 0xffff) << 16);
    mDataSource = mVectorDataSource;
    mObjectIndexById.Clear();
    // Made at its size at once, the index leaves no outgrown tables behind among the geography's pages.
    mObjectIndexById.Reserve(store->GetChainCount());
    mKestreletIdMap.resize(store->GetChainCount());
    int i = 0;
    // An object's index is its place in the store's listing. Chains listed as 4, 7, 9 get the
    // indexes 0, 1, 2, and both maps are filled in the same pass so that each stays the inverse of
    // the other.
    for (auto it = store->GetObjectChains().constBegin(); it != store->GetObjectChains().constEnd(); ++it, ++i) {
        mObjectIndexById.Insert(it.key(), i);
        mKestreletIdMap[i] = it.key();
    }
    // Only points and polygons have a default neighbour rule; lines and mixed stores get none.
    const GeoTypes kind = store->GetGeographyType();
    if (createDefaultWeights && (kind == GeoPoints || kind == GeoPolygons)) {
        // No set may come back, and then the geography simply has no default weights.
        if (AdjacencySet* set = CreateDefaultAdjacencySet(this, false))
            AddSpatialWeightSet(set);
    }
    return true;
}

// Removes objects by index and renumbers the rest. The first signal goes out while the old indexes
// still hold and the second when all the parts agree again; data usage is suspended from before
// the first until after the second.
void MVectorData::RemoveObjects(const QSet<int>& objectIndexes)
{
    QSet<int> removed;
    // Indexes outside the map are left out of the removal, but both signals carry the set just as
    // the caller gave it.
    for (int index : objectIndexes) {
        if (index >= 0 && index < mKestreletIdMap.size())
            removed.insert(index);
    }
    if (mDataSource)
        mDataSource->SuspendDataUsage();
    emit ObjectsWillBeRemovedSignal(mId, objectIndexes);
    if (mKestrels) {
        // mKestreletIdMap must stay unchanged during this loop, because the indexes in removed
        // refer to the old numbering.
        for (int index : removed) {
            const int id = mKestreletIdMap[index];
            if (id < 0)
                continue;
            if (KRObjectChain* chain = mKestrels->GetObjectChains().value(id, nullptr))
                mKestrels->RemoveChain(chain);
        }
    }
    // With ids 4, 7, 9 and index 1 removed, 4 and 9 remain and 9 moves from index 2 to 1. Later
    // objects shift down, so the reverse map is rebuilt from scratch instead of just losing
    // entries.
    QVector<int> kept;
    kept.reserve(mKestreletIdMap.size() - removed.size());
    for (int index = 0; index < mKestreletIdMap.size(); ++index) {
        if (!removed.contains(index))
            kept.append(mKestreletIdMap[index]);
    }
    mKestreletIdMap = kept;
    mObjectIndexById.Clear();
    for (int index = 0; index < mKestreletIdMap.size(); ++index)
        mObjectIndexById.Insert(mKestreletIdMap[index], index);
    // The data source and the layers get the old indexes as well and close their own gaps, so both
    // need the same filtered set, once each.
    if (mVectorDataSource)
        mVectorDataSource->RemoveObjects(removed);
    for (MAttributes* layers : mAttributes) {
        layers->RemoveObjects(removed);
        layers->SetAllAttribute(1, false);
    }
    // Rows are numbered by the old indexes; the sets compute or get them again.
    ClearSpatialWeightSets();
    emit ObjectsWereRemovedSignal(mId, objectIndexes);
    if (mDataSource)
        mDataSource->ResumeDataUsage();
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

// Swaps in another store while keeping the datasets. On success the store belongs to this object.
bool MVectorData::ReplaceVELT(Kestrels* store)
{
    VELT_ASSERT_MSG(mVectorDataSource, "Invalid data source type");
    VELT_ASSERT(store);
    // Done first because it can refuse: on false the old store, the maps and the weight sets are
    // untouched, and the new store has not been taken over.
    if (!mVectorDataSource->Resize(unsigned(store->GetChainCount())))
        return false;
    ClearSpatialWeightSets();
    mVectorDataSource->RemoveAllVariogramModels();
    if (store != mKestrels)
        delete mKestrels;
    mKestrels = store;
    mKestreletIdMap.resize(store->GetChainCount());
    int i = 0;
    // A chain id already known must keep its index, since the datasets are still ordered by it.
    // After 4, 7 a store listing 4, 7, 9 fits and 9 gets index 2; one listing 3, 4, 7 would move 4
    // to index 1 and fail the assertion.
    for (auto it = store->GetObjectChains().constBegin(); it != store->GetObjectChains().constEnd(); ++it, ++i) {
        if (!mObjectIndexById.Contains(it.key()))
            mObjectIndexById.Insert(it.key(), i);
        else
            VELT_ASSERT_MSG(mObjectIndexById.Value(it.key()) == i, "Invalid chain id");
        mKestreletIdMap[i] = it.key();
    }
    return true;
}

// Writes the base record, the store, the id-to-index pairs, the index-to-id list and then the
// datasets. RestoreFromStream relies on this order. A false return can leave a partly written
// record in the stream.
bool MVectorData::SaveToStream(QDataStream& stream)
{
    MGeoData::SaveToStream(stream);
    RecordProgress progress;
    progress.Text(QStringLiteral("Saving ") + GetName() + QStringLiteral("..."));
    progress.StartStore();
    if (!mKestrels || !mVectorDataSource || !mKestrels->Save(stream, progress.Callback()))
        return false;
    stream << quint32(mObjectIndexById.Size());
    mObjectIndexById.ForEach([&](int id, int index) { stream << qint32(id) << qint32(index); });
    stream << quint32(mKestreletIdMap.size());
    for (int id : mKestreletIdMap)
        stream << qint32(id);
    progress.StartDatasets();
    progress.Text(QStringLiteral("Saving ") + GetName() + QStringLiteral(" datasets..."));
    return mVectorDataSource->SaveToStream(stream) && stream.status() == QDataStream::Ok;
}

// Reads one of the two maps per call: the id-to-index pairs when hashFirst is true, else the list
// of ids. They are separate calls because streams up to version 102000 hold the weight sets
// between them.
bool MVectorData::ReadIndexMaps(QDataStream& stream, bool hashFirst)
{
    if (hashFirst) {
        quint32 count = 0;
        if (!ReadCount(stream, count, 8))
            return false;
        std::vector<std::pair<qint32, qint32>> pairs;
        // Reserving comes after ReadCount has compared the count with the bytes left on a
        // random-access device, so a damaged count is refused there before it turns into a large
        // allocation.
        pairs.reserve(count);
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            qint32 key = 0;
            qint32 value = 0;
            stream >> key >> value;
            pairs.emplace_back(key, value);
        }
        // Pairs of ids that are their own indexes give the same map in any order: taken in id order,
        // they keep it a count alone. Other pairs go in as they come, a later one replacing an
        // earlier one of the same id.
        if (std::all_of(pairs.begin(), pairs.end(),
                        [](const std::pair<qint32, qint32>& p) { return p.first == p.second; }))
            std::sort(pairs.begin(), pairs.end());
        ObjectIndexById byId;
        byId.Reserve(int(pairs.size()));
        for (const auto& pair : pairs)
            byId.Insert(pair.first, pair.second);
        mObjectIndexById = byId;
        return stream.status() == QDataStream::Ok;
    }
    quint32 count = 0;
    if (!ReadCount(stream, count, 4))
        return false;
    QVector<int> ids;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 id = 0;
        stream >> id;
        ids.append(id);
    }
    mKestreletIdMap = ids;
    return stream.status() == QDataStream::Ok;
}

// Rebuilds the geography in the order SaveToStream wrote it, with branches for older layouts.
// After a false return the object may be half filled, with a new store but old or partial maps,
// and should not be used as a geography.
bool MVectorData::RestoreFromStream(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    if (v > 102000)
        MGeoData::RestoreFromStream(stream);
    RecordProgress progress;
    progress.StartStore();
    // The new store is assigned before it is opened, so the destructor frees it even when Open
    // fails.
    delete mKestrels;
    mKestrels = new Kestrels();
    if (!mKestrels->Open(stream, progress.Callback()))
        return false;
    if (v < 130000)
        mName = mKestrels->GetName();
    // Streams up to 102000 have no base record in front; the geography's id and the next free id
    // follow the store instead.
    if (v <= 102000) {
        qint32 id = 0;
        qint32 nextId = 0;
        stream >> id >> nextId;
        mId = id;
        mNextId = nextId;
    }
    if (!ReadIndexMaps(stream, true))
        return false;
    if (v <= 102000 && !RestoreNamedWeightSets(stream))
        return false;
    // For streams up to 102000 this drops the sets read just above. They still had to be read,
    // because the list of ids comes right after them in the stream.
    if (v <= 105000)
        ClearSpatialWeightSets();
    if (!ReadIndexMaps(stream, false))
        return false;
    // The maps must describe this store: one index per chain, each the inverse of the other.
    bool consistent =
        mKestreletIdMap.size() == mKestrels->GetChainCount() && mObjectIndexById.Size() == mKestreletIdMap.size();
    // Equal sizes alone would let a repeated id through. For ids 4, 4 the reverse map can name
    // only one index, so one of the two entries fails; an id without a chain in the store fails as
    // well.
    for (int i = 0; consistent && i < mKestreletIdMap.size(); ++i)
        consistent = mObjectIndexById.Value(mKestreletIdMap[i]) == i
                     && mKestrels->GetObjectChains().value(mKestreletIdMap[i], nullptr);
    if (!consistent) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // Runs after the base record is restored, so the tags taken from the store replace any that
    // were saved.
    RecordProjection();
    progress.StartDatasets();
    // Created without an object count, which the datasets' own record supplies; that is why the
    // count is compared with the store afterwards.
    delete mDataSource;
    mVectorDataSource = new MVectorDataSource(QString());
    mDataSource = mVectorDataSource;
    if (!mVectorDataSource->RestoreFromStream(stream))
        return false;
    // The datasets describe the store's objects: a count of their own would size everything kept
    // per object (the selection layers first) by a number the file need not back with bytes.
    if (mVectorDataSource->GetObjectCount() != unsigned(mKestrels->GetChainCount())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}
