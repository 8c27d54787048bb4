/*
 * Keeps a geography whose objects may change over time: a Hilbert tree holds the object records,
 * and chains, keyed by id, list which record stands for an object in which time range.
 * BuildFromFile or Open fills both, and Save writes them in the order in which OpenRecord reads
 * them. Queries take record ids for an instant from the tree and borrow each record through a
 * HilbertTreeRecordLoader while they test it; the polygon neighbour lists build on these queries.
 * The projection part turns the stored description into a PROJ string and converts points with it.
 * Several failures leave a message in a text kept per thread, which KRError returns.
 */
#include "Kestrels.h"
#include "FiniteVertices.h"
#include "GeographyNeighbors.h"
#include "GeometryFailure.h"
#include "HilbertTreeRecordLoader.h"

#include "HilbertTree.h"
#include "KRLine.h"
#include "KRNumberText.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "PolygonContiguity.h"
#include "VELTBuilder.h"
#include "coreHilbertRecord.h"
#include "ProjBridge.h"
#include "RawRecord.h"
#include "velt_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <QHash>
#include <QPair>
#include <QtEndian>

namespace {
// Each thread reads what its own last failure wrote: map-layer workers and parallel methods fail
// geometry calls side by side.
thread_local char krErrorText[1000] = "";
} // namespace

void Kestrels::sSetKRError(const char* text)
{
    // A null text means no error, the same state as after sClearKRError.
    if (!text) {
        krErrorText[0] = '\0';
        return;
    }
    // strncpy writes no terminator when the text fills the room it is given, so the last byte is
    // set by hand: of a text of 1200 characters the first 999 are kept.
    std::strncpy(krErrorText, text, sizeof krErrorText - 1);
    krErrorText[sizeof krErrorText - 1] = '\0';
}

void Kestrels::sClearKRError() { krErrorText[0] = '\0'; }

// The pointer leads into the calling thread's own buffer: the next error set or cleared on that
// thread changes what it shows, and another thread's failure never appears in it.
const char* Kestrels::KRError() { return krErrorText; }

// ---- The geography store ----

namespace {
// A time range and the id of the tree record that holds the object for that range.
typedef QPair<timeRange, int> Observation;

// Written at the head of a saved record. OpenRecord refuses a text of ten characters or more, and
// the text must parse to at least 104000, because Save writes the layout without the extra bytes
// that OpenChain skips for older versions.
constexpr char kGeographyVersion[] = "1.4.4";

// A time as a whole second, cut toward zero; infinite ends stay at the ends of the range.
qint64 WholeSeconds(double t)
{
    // NaN fails both comparisons below and cannot be converted to an integer, so it is settled
    // first.
    if (std::isnan(t))
        return 0;
    // The limit sits a little under 2^63, about 9.223e18, because converting a double outside the
    // integer's range is undefined.
    if (t >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (t <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(t);
}

// Whole seconds of the oldest bounds layout.
qint64 GetRaw64(QDataStream& in)
{
    // Zeroed, so that a short read still gives a defined value.
    char bytes[8] = {};
    in.readRawData(bytes, 8);
    return qFromLittleEndian<qint64>(bytes);
}

// QDataStream keeps its first failure, so one look after several reads covers them all.
bool Good(const QDataStream& stream) { return stream.status() == QDataStream::Ok; }

// How many chains are read between two looks for a cancel.
constexpr qint32 kChainsPerProgress = 256;

// Bytes still to come on a device with positions; unlimited on a sequential one.
qint64 BytesLeft(const QDataStream& stream)
{
    // Lengths and counts read from a file are held against this before memory is taken for them.
    const QIODevice* device = stream.device();
    return device->isSequential() ? std::numeric_limits<qint64>::max() : device->bytesAvailable();
}

bool IsInstant(const timeRange& r) { return r.tmin == r.tmax; }
} // namespace

Kestrels::Kestrels() : mType(GeoNone), mTree(nullptr), mEmbeddedPos(0), mNextChainId(1000)
{
    // The high four bits say that the start is included, the low four bits that the end is. 0xFF
    // includes both.
    mTimeBounds.closedEnds = 0xFF;
    // Registered here, before a stream can be read, since stored objects are rebuilt through
    // TreeObject::sCreate.
    TreeObject::RegisterObjectType(KRPoint::kTag, &KRPoint::sCreate);
    TreeObject::RegisterObjectType(KRLine::kTag, &KRLine::sCreate);
    TreeObject::RegisterObjectType(KRPolygon::kTag, &KRPolygon::sCreate);
    sClearKRError();
}

Kestrels::~Kestrels()
{
    // The chains and the tree belong to this object; pointers handed out by GetChainById or
    // AddChain end with it.
    qDeleteAll(mChains);
    mChains.clear();
    delete mTree;
}

KRObjectChain* Kestrels::GetChainById(int id)
{
    // value() is used rather than operator[], which would add an empty entry for an unknown id.
    KRObjectChain* chain = mChains.value(id, nullptr);
    VELT_ASSERT_MSG(chain, "Invalid chain id");
    return chain;
}

const KRObjectChain* Kestrels::GetChainById(int id) const
{
    const KRObjectChain* chain = mChains.value(id, nullptr);
    VELT_ASSERT_MSG(chain, "Invalid chain id");
    return chain;
}

timeRange Kestrels::UpdateTimeBounds(const timeRange& r)
{
    // Read before the bounds move, since the flags below need to know what was included until now.
    const bool startBefore = mTimeBounds.StartIncluded();
    const bool endBefore = mTimeBounds.EndIncluded();
    mTimeBounds.tmin = std::min(mTimeBounds.tmin, r.tmin);
    mTimeBounds.tmax = std::max(mTimeBounds.tmax, r.tmax);
    // Only an end that the new range reaches is decided again. Joining [0, 10] with (0, 5] keeps 0
    // included, because the bounds included it already, and leaves the flag of the end at 10
    // alone.
    unsigned char flags = mTimeBounds.closedEnds;
    if (mTimeBounds.tmin == r.tmin)
        flags = (flags & 0x0F) | ((startBefore || r.StartIncluded()) ? 0xF0 : 0);
    if (mTimeBounds.tmax == r.tmax)
        flags = (flags & 0xF0) | ((endBefore || r.EndIncluded()) ? 0x0F : 0);
    mTimeBounds.closedEnds = flags;
    return mTimeBounds;
}

RectInT Kestrels::GetBoundingRect() const { return mTree ? mTree->GetBounds() : RectInT(); }

int Kestrels::Size() const { return mTree ? mTree->Size() : 0; }

// Makes a chain from observations of records that the tree holds and widens the time bounds by
// each of them. A negative id asks for the next free one; an id given by the caller leaves
// mNextChainId as it is. The returned pointer stays owned by the map.
KRObjectChain* Kestrels::AddChain(const QVector<Observation>& observations, int id, GeoTypes kind)
{
    if (id < 0)
        id = mNextChainId++;
    std::unique_ptr<KRObjectChain> chain(new KRObjectChain(observations, id));
    for (const Observation& o : observations)
        UpdateTimeBounds(o.first);
    // The slot is null for a new id. A chain already stored under the id is deleted and replaced,
    // so older pointers to it end here.
    KRObjectChain*& slot = mChains[id];
    delete slot;
    slot = chain.release();
    // A chain without observations has no objects and must not change the kind of the geography.
    if (!observations.isEmpty())
        mType = MergeGeoTypes(mType, kind);
    return slot;
}

// Removes the chain together with its records in the tree and deletes it, so the caller's pointer
// is dead afterwards. The time bounds and mType are not narrowed.
void Kestrels::RemoveChain(KRObjectChain* chain)
{
    if (!chain)
        return;
    for (const Observation& o : chain->GetObservations())
        mTree->Remove(o.second);
    const auto it = mChains.find(chain->GetId());
    // Erased only when the map holds this very chain, since another one may be stored under the
    // same id.
    if (it != mChains.end() && it.value() == chain)
        mChains.erase(it);
    delete chain;
}

bool Kestrels::BuildFromFile(const RectInT& bounds, std::vector<std::unique_ptr<KRObjectChain>>& chains, int count,
                             GeoTypes kind, const QString& fileName, ProgressCallback progress)
{
    // The chains are consumed whatever happens.
    std::vector<std::unique_ptr<KRObjectChain>> owned;
    owned.swap(chains);
    mType = kind;
    delete mTree;
    mTree = new HilbertTree;
    if (!mTree->BuildFromFile(bounds, count, fileName, progress))
        return false;
    // EPSG 4326 is WGS 84 in latitude and longitude.
    mProjection.SetGeographicCS(KRProjectionInfo::EPSGGeographicCS(4326));
    // Starts from the bounds of the build; the observations below can only widen them.
    mTimeBounds = timeRange(bounds.tmin, bounds.tmax, bounds.StartIncluded(), bounds.EndIncluded());

    // The builder's chains are sorted and checked already: they are taken over as they are, each
    // placed at the end of the map.
    for (std::unique_ptr<KRObjectChain>& chain : owned) {
        const int id = chain->GetId();
        // The insert below gives the end of the map as its place, which fits only ids in strictly
        // rising order. A repeated id would replace a chain without deleting it.
        VELT_ASSERT_MSG(mChains.isEmpty() || mChains.lastKey() < id, "Chains out of order");
        const QVector<Observation> observations = chain->GetObservations();
        for (const Observation& o : observations)
            UpdateTimeBounds(o.first);
        if (!observations.isEmpty())
            mType = MergeGeoTypes(mType, kind);
        mChains.insert(mChains.constEnd(), id, chain.release());
        // Keeps the next id beyond every chain taken over: id 1500 moves it to 1501, while id 3
        // leaves a counter of 1000 alone.
        if (id >= mNextChainId)
            mNextChainId = id + 1;
    }
    return true;
}

// Narrows range to the stretch around t that all chains have in common, and tells whether at least
// one chain has an observation at t. If two chains answer [0, 10] and [5, 20] for t = 7, range
// becomes [5, 10]. Without chains the range stays unbounded and the answer is false.
bool Kestrels::GetCommonStaticTimeStamp(qint64 t, timeRange& range) const
{
    range = timeRange::Unbounded();
    bool observed = false;
    for (const KRObjectChain* chain : mChains) {
        range = timeRange::Intersection(range, chain->GetContainingTimeRange(t));
        const timeRange found = chain->GetObservation(t).first;
        // A range whose end lies before its start stands for no observation at t.
        if (found.tmax >= found.tmin)
            observed = true;
    }
    return observed;
}

QList<qint64> Kestrels::GetAllObjectTimes() const
{
    std::vector<qint64> times;
    for (const KRObjectChain* chain : mChains)
        for (const Observation& o : chain->GetObservations()) {
            // Cut to seconds before the duplicates are dropped, so 1.2 and 1.9 end up as one
            // entry, 1.
            times.push_back(WholeSeconds(o.first.tmin));
            times.push_back(WholeSeconds(o.first.tmax));
        }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return QList<qint64>(times.begin(), times.end());
}

// Copies the chosen chains, with their objects and times, into a new geography file. A tree must
// be present. Every id must name a chain, and an unknown one fails the assertion before the
// builder is made.
bool Kestrels::CreateSubsetFromIds(const char* fileName, const QVector<int>& ids, ProgressCallback progress)
{
    // The builder takes its bounds when it is constructed, so the regions of all chains are joined
    // in a pass of their own.
    RectInT bounds;
    for (int id : ids)
        bounds.ExpandToInclude(GetChainById(id)->GetBoundingRegion(*mTree));
    VELTBuilder builder(bounds, nullptr, &mProjection);
    for (int k = 0; k < ids.size(); ++k) {
        const KRObjectChain* chain = GetChainById(ids[k]);
        std::vector<std::unique_ptr<TreeObject>> copies;
        QVector<timeRange> times;
        for (const Observation& o : chain->GetObservations()) {
            TreeObject* copy;
            {
                // The inner block gives the borrowed record back as soon as its object is copied.
                HilbertTreeRecordLoader loan(mTree, o.second);
                copy = loan.Record()->GetTreeObjectCopy(mTree);
            }
            // Owned before the check below, which would otherwise lose the copy when it raises. A
            // null copy fails that check too.
            copies.emplace_back(copy);
            VELT_ASSERT_MSG(dynamic_cast<KRObject*>(copy), "Invalid tree object");
            times.append(o.first);
        }
        // The builder owns the copies from the call on, also when it raises.
        QVector<TreeObject*> objects;
        for (auto& copy : copies)
            objects.append(copy.release());
        builder.CreateChain(objects, times, -1);
        // Widened to 64 bits before the multiplication, so a long list cannot overflow it. The
        // first of four chains reports 0 and the last 75.
        if (progress)
            progress(int(qint64(k) * 100 / ids.size()), "Creating subset geography...");
    }
    return builder.Finish(fileName, nullptr);
}

// ---- The geography record ----

bool Kestrels::Save(QDataStream& stream, ProgressCallback progress)
{
    // The order of the writes is the file format: version, type, projection, name, tree, time
    // bounds, next chain id, chain count, chains. A change here needs its counterpart in
    // OpenRecord and OpenChain.
    RawRecord::WriteInt32(stream, qint32(sizeof kGeographyVersion - 1));
    stream.writeRawData(kGeographyVersion, int(sizeof kGeographyVersion - 1));
    RawRecord::WriteInt32(stream, qint32(mType));
    mProjection.Save(stream);
    const QByteArray name = mName.toUtf8();
    // The length counts UTF-8 bytes, not characters: a name of the single letter é is written with
    // length 2.
    RawRecord::WriteInt32(stream, name.size());
    stream.writeRawData(name.constData(), name.size());

    // A geography that was never built saves as one with an empty tree.
    std::unique_ptr<HilbertTree> empty(mTree ? nullptr : new HilbertTree);
    const HilbertTree* tree = mTree ? mTree : empty.get();
    if (!tree->Save(stream, progress)) {
        sSetKRError("Unable to save data");
        return false;
    }
    RawRecord::WriteDouble(stream, mTimeBounds.tmin);
    RawRecord::WriteDouble(stream, mTimeBounds.tmax);
    const char flags = char(mTimeBounds.closedEnds);
    stream.writeRawData(&flags, 1);
    RawRecord::WriteInt32(stream, mNextChainId);
    RawRecord::WriteInt32(stream, mChains.size());
    // QMap runs through its keys in rising order, so chains are stored by id.
    for (auto it = mChains.constBegin(); it != mChains.constEnd(); ++it) {
        const QVector<Observation> observations = it.value()->GetObservations();
        RawRecord::WriteInt32(stream, it.key());
        RawRecord::WriteInt32(stream, observations.size());
        // Only the record ids are written. The time ranges come back from the records in the tree,
        // which is why a change to a chain's range must also reach its record, as ExcludeStoredEnd
        // sees to.
        for (const Observation& o : observations)
            RawRecord::WriteInt32(stream, o.second);
    }
    // A full disk must not pass for a saved geography.
    if (!Good(stream)) {
        sSetKRError("Unable to save data");
        return false;
    }
    return true;
}

namespace {
// Every stored object must be one the geometry classes can build: a record that cannot be read as
// an object, or one with a vertex the kernel cannot take, would fail the first question asked of it.
// Every stored object can be built and has finite vertices; times takes the time range of each
// record, indexed by record id, from the same pass over the blocks.
bool StoredObjectsBuildable(const HilbertTree& tree, std::vector<timeRange>& times)
{
    // Cut off at zero, because a negative index turned into size_t would ask for a huge vector.
    // Ids without a record keep a default range.
    times.assign(size_t(std::max(tree.GetNextRecordIndex(), 0)), timeRange());
    return tree.VisitRecordBlocks([&](int id, const QByteArray& block) {
        coreHilbertRecord core;
        QByteArray objectBytes;
        if (!coreHilbertRecord::SplitBlock(block, core, objectBytes))
            return false;
        QDataStream in(objectBytes);
        const std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, HilbertTree::kObjectStreamVersion));
        if (!object || !HasFiniteVertices(*object))
            return false;
        // Every record the program stores has its centre, and its object's with the record's time,
        // within the tree's bounds: a geography rebuilt from the records keys them by those bounds.
        if (!HilbertTree::Holds(tree.GetBounds(), core.mBounds.GetCentre())
            || !HilbertTree::Holds(tree.GetBounds(),
                                   RectInT(object->GetObjectBounds(), core.mBounds.Time()).GetCentre()))
            return false;
        if (size_t(id) < times.size())
            times[size_t(id)] = core.mBounds.Time();
        return true;
    });
}
} // namespace

// Runs the checks that OpenRecord makes on a stored tree against the tree now in memory. Without a
// tree the answer is false, and the collected times are dropped.
bool Kestrels::HoldsOnlyBuildableObjects() const
{
    bool buildable = false;
    std::vector<timeRange> times;
    // As in Open, a geometry failure while an object is built is an object that cannot be built.
    if (const std::optional<std::string> failure =
            GeometryFailureOf([&] { buildable = mTree && StoredObjectsBuildable(*mTree, times); })) {
        sSetKRError(failure->c_str());
        return false;
    }
    if (!buildable)
        sSetKRError("The geography holds an object that cannot be built");
    return buildable;
}

// Reads a saved geography through OpenRecord and turns a raised geometry failure into false with a
// message. False can also come without one, since OpenRecord clears the text first and many of its
// checks only return. What was read before a failure stays in place, the tree included, so another
// attempt needs a fresh Kestrels.
bool Kestrels::Open(QDataStream& stream, ProgressCallback progress)
{
    bool opened = false;
    // A geometry failure of the object classes or the kernel is a damaged file here.
    if (const std::optional<std::string> failure = GeometryFailureOf([&] { opened = OpenRecord(stream, progress); })) {
        sSetKRError(failure->c_str());
        return false;
    }
    return opened;
}

bool Kestrels::OpenRecord(QDataStream& stream, ProgressCallback progress)
{
    sClearKRError();
    VELT_ASSERT_MSG(!mTree, "Tree already exists");
    const qint32 length = RawRecord::ReadInt32(stream);
    if (!Good(stream))
        return false;
    // Below ten, so that the text fits the buffer with its terminating zero.
    VELT_ASSERT_MSG(length >= 0 && length < 10, "Incorrect string length");
    char text[10] = {};
    if (stream.readRawData(text, length) != length)
        return false;
    const int version = VersionFromText(QString::fromLatin1(text, length));

    const qint32 type = RawRecord::ReadInt32(stream);
    // Checked as a plain number before it becomes an enum value.
    if (!Good(stream) || type < GeoNone || type > GeoMixed)
        return false;
    mType = GeoTypes(type);
    if (!mProjection.Restore(stream, version) || !Good(stream))
        return false;
    const qint32 nameLength = RawRecord::ReadInt32(stream);
    // The length is judged before the array is allocated. On a sequential device BytesLeft sets no
    // limit, and there only the cap of 1 << 24, or 16777216 bytes, holds.
    if (!Good(stream) || nameLength < 0 || nameLength > BytesLeft(stream) || nameLength > (1 << 24))
        return false;
    QByteArray name(nameLength, Qt::Uninitialized);
    if (stream.readRawData(name.data(), nameLength) != nameLength)
        return false;
    // The name ends at its first zero byte if the stored bytes contain one.
    mName = QString::fromUtf8(name.constData(), int(qstrnlen(name.constData(), uint(name.size()))));

    mTree = new HilbertTree;
    if (!mTree->Open(stream, version, progress))
        return false;
    // Filled by the check below and handed to OpenChain, so the times of the records are read in
    // the same pass and not a second time.
    std::vector<timeRange> times;
    if (!StoredObjectsBuildable(*mTree, times)) {
        sSetKRError("The geography holds an object that cannot be built");
        return false;
    }

    // From 103000 on the bounds are two doubles and one byte of flags. Before that they are a
    // short text, skipped here, then two whole 64-bit seconds and one byte for each included end.
    if (version >= 103000) {
        mTimeBounds.tmin = RawRecord::ReadDouble(stream);
        mTimeBounds.tmax = RawRecord::ReadDouble(stream);
        char flags = 0;
        stream.readRawData(&flags, 1);
        mTimeBounds.closedEnds = static_cast<unsigned char>(flags);
    } else {
        const qint32 textLength = RawRecord::ReadInt32(stream);
        if (!Good(stream))
            return false;
        VELT_ASSERT_MSG(textLength >= 0 && textLength < 10, "Incorrect string length");
        stream.skipRawData(textLength);
        const qint64 start = GetRaw64(stream);
        const qint64 end = GetRaw64(stream);
        char included[2] = {};
        stream.readRawData(included, 2);
        mTimeBounds = timeRange(double(start), double(end), included[0] != 0, included[1] != 0);
    }
    mNextChainId = RawRecord::ReadInt32(stream);
    const qint32 count = RawRecord::ReadInt32(stream);
    if (!Good(stream))
        return false;
    // A geography without chains is complete at this point.
    if (count < 1)
        return true;
    // Every chain entry takes at least its id and its count.
    if (qint64(count) * 8 > BytesLeft(stream))
        return false;

    // One flag for each possible record id, so that OpenChain can tell at once whether a record
    // exists.
    std::vector<bool> live(size_t(mTree->GetNextRecordIndex()), false);
    for (int id : mTree->GetAllRecordIds())
        live[size_t(id)] = true;
    // The device's end once: asking for what is left asks the file system for the size each time.
    const QIODevice* device = stream.device();
    const qint64 end = device->isSequential() ? std::numeric_limits<qint64>::max() : device->size();
    for (qint32 c = 0; c < count; ++c) {
        // Measured before the chain's own header is read; OpenChain subtracts those bytes itself.
        const qint64 left = device->isSequential() ? end : end - device->pos();
        if (!OpenChain(stream, version, live, times, left))
            return false;
        // The user's cancel is looked for every few hundred chains, not at each of a million.
        if (c % kChainsPerProgress == 0 && progress && !progress(-1, nullptr))
            return false;
    }
    return Good(stream);
}

// Reads one chain, checks that its records exist and stand in time order, and adds it. Versions
// before 104000 carry four more bytes after the id, and those before 103000 carry 18 more bytes
// with each entry; both are skipped.
bool Kestrels::OpenChain(QDataStream& stream, int version, const std::vector<bool>& live,
                         const std::vector<timeRange>& times, qint64 bytesLeft)
{
    const qint32 id = RawRecord::ReadInt32(stream);
    if (version < 104000)
        stream.skipRawData(4);
    const qint32 n = RawRecord::ReadInt32(stream);
    const int entryBytes = version < 103000 ? 4 + 18 : 4;
    const qint64 headerBytes = version < 104000 ? 12 : 8;
    // Tests the count before the loop trusts it. Three entries need 3 * 4 = 12 bytes behind the
    // header of 8 in the present layout, and 3 * 22 = 66 behind a header of 12 in the oldest. The
    // product is made in 64 bits so that a large count cannot wrap.
    if (!Good(stream) || n < 0 || qint64(n) * entryBytes > bytesLeft - headerBytes)
        return false;
    QVector<Observation> observations;
    for (qint32 i = 0; i < n; ++i) {
        const qint32 recordId = RawRecord::ReadInt32(stream);
        if (version < 103000)
            stream.skipRawData(18);
        // A chain may name only records the tree holds.
        if (!Good(stream) || recordId < 0 || recordId >= int(live.size()) || !live[size_t(recordId)])
            return false;
        // The time comes from the record in the tree, whatever the skipped bytes of an older entry
        // held.
        observations.append(Observation(times[size_t(recordId)], recordId));
    }
    // Must come before the order check, which neighbours sharing an instant would fail.
    RepairTouchingInstants(observations);
    for (int i = 0; i + 1 < observations.size(); ++i)
        VELT_ASSERT_MSG(observations[i].first < observations[i + 1].first, "chainMap[c].first < chainMap[c+1].first");
    // The kind passed is the type already read, so the merge brings no other kind in.
    AddChain(observations, id, mType);
    return true;
}

// Settles neighbours that both claim one instant by taking it from the longer range. [0, 5]
// followed by [5, 5] becomes [0, 5) and [5, 5]; [5, 9] followed by [5, 5] is swapped and becomes
// [5, 5] and (5, 9]. Both the observations and the stored records are changed.
void Kestrels::RepairTouchingInstants(QVector<Observation>& observations)
{
    for (int i = 0; i + 1 < observations.size(); ++i) {
        if (observations[i].first < observations[i + 1].first)
            continue;
        const timeRange a = observations[i].first;
        const timeRange b = observations[i + 1].first;
        // Puts the pair in time order first: an instant at the start of a range goes before it,
        // and one at the end goes after it.
        if ((!IsInstant(a) && IsInstant(b) && b.tmin == a.tmin) || (IsInstant(a) && !IsInstant(b) && b.tmax == a.tmin))
            observations.swapItemsAt(i, i + 1);
        // Taken after the swap, so that the names fit the new order.
        Observation& current = observations[i];
        Observation& next = observations[i + 1];
        VELT_ASSERT_MSG(next.first.tmin == current.first.tmax, "tr1.tmax == tr2.tmin");
        if (IsInstant(current.first) && next.first.tmin < next.first.tmax) {
            // Clears the start flag and keeps the end flag.
            next.first.closedEnds &= 0x0F;
            ExcludeStoredEnd(next.second, true);
        } else if (current.first.tmin < current.first.tmax && IsInstant(next.first)) {
            // Clears the end flag and keeps the start flag.
            current.first.closedEnds &= 0xF0;
            ExcludeStoredEnd(current.second, false);
        } else {
            // With two instants or two longer ranges there is no telling which should give up the
            // shared moment.
            VELT_FAIL("Overlapping time stamps encountered");
        }
    }
}

// Opens the start or the end of a record's own time range and writes it back under the same id
// with its object bytes unchanged. Without this a query at the shared instant would still find the
// record, and saving would lose the repair, since chains are saved without times.
void Kestrels::ExcludeStoredEnd(int recordId, bool start)
{
    const QByteArray block = mTree->GetRecordData(recordId);
    coreHilbertRecord core;
    QByteArray objectBytes;
    VELT_ASSERT_MSG(!block.isEmpty() && coreHilbertRecord::SplitBlock(block, core, objectBytes), "Null record");
    // The start sits in the high four bits: 0xFF & 0x0F leaves 0x0F, a range with only its end
    // included.
    core.mBounds.closedEnds &= start ? 0x0F : 0xF0;
    mTree->WriteRecord(recordId, coreHilbertRecord::MakeBlock(core, objectBytes));
}

// ---- Queries at a time ----

namespace {
// The box of the plane part with the instant [t, t].
RectInT AtTime(const Rect2D& space, qint64 t) { return RectInT(space, timeRange(double(t), double(t), true, true)); }
} // namespace

// Gives record ids, not chain ids, by asking the tree for its whole plane extent at the one
// instant. The list is empty without a tree.
QVector<int> Kestrels::GetObservationsAtTime(qint64 t) const
{
    QVector<int> ids;
    if (mTree)
        mTree->Overlaps(AtTime(mTree->GetBounds().Space(), t), ids);
    return ids;
}

QVector<QPair<int, QPointF>> Kestrels::GetPointsAtTime(qint64 t) const
{
    QVector<QPair<int, QPointF>> points;
    for (int id : GetObservationsAtTime(t)) {
        const HilbertTreeRecordLoader loan(mTree, id);
        const RectInT box = loan.Record()->GetObjectBounds();
        // A point's box has no extent, so its lower corner is the point itself. An object of any
        // other size fails here.
        VELT_ASSERT_MSG(box.xmin == box.xmax && box.ymin == box.ymax, "Invalid point bounds");
        // Paired with the chain id, which stays the same for an object while its records change
        // over time.
        points.append(qMakePair(loan.Record()->GetChainId(), QPointF(box.xmin, box.ymin)));
    }
    return points;
}

// Compares bounding boxes only, so ids may name objects whose shape misses rect. Callers that need
// more, such as ObjectQuery, test the objects themselves afterwards.
void Kestrels::OverlapsMBRs(const Rect2D& rect, qint64 t, QVector<int>& ids) const
{
    ids.clear();
    if (mTree)
        mTree->OverlapsMBRs(AtTime(rect, t), ids);
}

void Kestrels::RectQuery(const Rect2D& rect, qint64 t, QVector<int>& ids) const
{
    ids.clear();
    if (mTree)
        mTree->Overlaps(AtTime(rect, t), ids);
}

void Kestrels::CircleQuery(double x, double y, double radius, qint64 t, QVector<int>& ids) const
{
    // Cleared before the tree is looked at, so a geography without a tree gives an empty list and
    // not the caller's old one.
    ids.clear();
    if (mTree)
        mTree->Overlaps(PtAtT { x, y, double(t) }, radius, ids);
}

// Takes candidates by bounding box and keeps those whose shape overlaps the object. Without a tree
// there are no candidates, so the loop never borrows from a null tree.
void Kestrels::ObjectQuery(const KRObject& object, qint64 t, QVector<int>& ids) const
{
    QVector<int> candidates;
    OverlapsMBRs(object.GetObjectBounds(), t, candidates);
    ids.clear();
    for (int id : candidates) {
        HilbertTreeRecordLoader loan(mTree, id);
        // Null for a tree object that is not a KRObject; such a record is left out.
        const KRObject* other = dynamic_cast<const KRObject*>(loan.GetTreeObject());
        const bool overlaps = other && object.Overlaps(*other);
        if (overlaps)
            ids.append(id);
    }
}

Rect2D Kestrels::GetBoundingRectAtTime(qint64 t) const
{
    RectInT box;
    if (mTree) {
        QVector<int> ids;
        // The plane part is unlimited, so the time alone selects the records.
        mTree->OverlapsMBRs(AtTime(Rect2D { -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL }, t), ids);
        for (int id : ids)
            box.ExpandToInclude(HilbertTreeRecordLoader(mTree, id).Record()->GetObjectBounds());
    }
    // When nothing is present at t, this is the plane part of a default box.
    return box.Space();
}

// ---- Point projection through PROJ ----

namespace {
// Length parameters are in the description's linear unit; PROJ takes metres.
bool IsLengthParameter(int code)
{
    // The codes are those written as x_0 and y_0, the height of the perspective view, and 8836.
    // ProjValue treats a code found neither here nor among the scales as an angle, so a new length
    // parameter has to be added here.
    switch (code) {
    case 8806:
    case 8807:
    case 8816:
    case 8817:
    case 8826:
    case 8827:
    case 8836:
    case 8840: return true;
    default: return false;
    }
}

bool IsScaleParameter(int code) { return code == 8805 || code == 8815 || code == 8819; }

// The value as PROJ wants it: angles in degrees, lengths in metres, scales as they are.
double ProjValue(const KRProjectionInfo& projection, int code, double value)
{
    // Scales have no unit and must not pass through either conversion.
    if (IsScaleParameter(code))
        return value;
    if (IsLengthParameter(code)) {
        const double factor = projection.GetLinUnitConversion();
        // With a unit of 0.3048 m a false easting of 1000 becomes 304.8. A factor that is not a
        // positive finite number leaves the value as it is.
        return (std::isfinite(factor) && factor > 0.0) ? value * factor : value;
    }
    // Starts as the value itself, so a conversion that writes nothing leaves it unchanged.
    double degrees = value;
    projection.ParameterAngleToDegrees(value, degrees);
    return degrees;
}

void AppendField(QString& s, const char* name, double value)
{
    // Each field brings its own leading space, so fields can be appended one after another in any
    // number.
    s += QStringLiteral(" +%1=%2").arg(QLatin1String(name), KRNumberText::FormatQ(value));
}

bool HasParameter(const KRProjectionInfo& p, int code)
{
    double unused = 0.0;
    return p.GetParameterValue(code, unused);
}

// The first of the codes present, or 0.
int FirstPresent(const KRProjectionInfo& p, std::initializer_list<int> codes)
{
    // The order of the list is the order of preference: a code further back counts only when all
    // before it are missing.
    for (int code : codes)
        if (HasParameter(p, code))
            return code;
    return 0;
}

// The square of the spheroid's eccentricity (0 for a sphere).
double EccentricitySquared(const KRProjectionInfo& p)
{
    // An inverse flattening of 0 stands for a sphere and must not be divided by. For 298.257, f is
    // about 0.0033528 and the result about 0.0066944.
    const double rf = p.GetInverseFlattening();
    const double f = rf == 0.0 ? 0.0 : 1.0 / rf;
    return 2.0 * f - f * f;
}

// Polar stereographic variant C counts its false easting and northing from where the standard
// parallel phiF (radians) crosses the meridian of origin, PROJ from the pole, which lies
// a cos phiF / sqrt(1 - e^2 sin^2 phiF) metres from that crossing along the meridian.
bool AppendPolarFalseOrigin(QString& s, const KRProjectionInfo& p, double phiF)
{
    const int easting = FirstPresent(p, { 8806, 8816, 8826 });
    const int northing = FirstPresent(p, { 8807, 8817, 8827 });
    // Both values are needed before anything is appended, so s is unchanged when this gives false.
    if (!easting || !northing)
        return false;
    double e = 0.0, n = 0.0;
    p.GetParameterValue(easting, e);
    p.GetParameterValue(northing, n);
    const double sinPhi = std::sin(phiF);
    // The distance shrinks toward the pole and is nearly 0 for a parallel close to 90 degrees. It
    // is in metres, as are the values from ProjValue that it is added to.
    const double rho =
        p.GetSemiMajorAxis() * std::cos(phiF) / std::sqrt(1.0 - EccentricitySquared(p) * sinPhi * sinPhi);
    AppendField(s, "x_0", ProjValue(p, easting, e));
    // The pole lies north of a northern parallel and south of a southern one, which gives the
    // sign.
    AppendField(s, "y_0", ProjValue(p, northing, n) + (phiF > 0 ? rho : -rho));
    return true;
}
} // namespace

// Appends one field that the projection cannot do without. When the parameter is missing, s is
// unchanged and the error text names the code.
bool Kestrels::AddRequiredProjField(QString& s, const KRProjectionInfo& p, KRProjectionInfo::EPSGParameter code,
                                    const char* name)
{
    double value = 0.0;
    if (!p.GetParameterValue(code, value)) {
        char text[80];
        std::snprintf(text, sizeof text, "Projection error: parameter code %d not specified", code);
        sSetKRError(text);
        return false;
    }
    AppendField(s, name, ProjValue(p, code, value));
    return true;
}

// Looks for the false origin under each of its three pairs of codes. A missing value gives false
// without an error text, and x_0 may already stand in s, so a caller has to drop s when this
// fails.
bool Kestrels::AddEastingAndNorthingFields(QString& s, const KRProjectionInfo& p)
{
    const int easting = FirstPresent(p, { 8806, 8816, 8826 });
    if (!easting)
        return false;
    double value = 0.0;
    p.GetParameterValue(easting, value);
    AppendField(s, "x_0", ProjValue(p, easting, value));
    const int northing = FirstPresent(p, { 8807, 8817, 8827 });
    if (!northing)
        return false;
    p.GetParameterValue(northing, value);
    AppendField(s, "y_0", ProjValue(p, northing, value));
    return true;
}

// Builds the PROJ text in a fixed order: the projection and its parameters by method code, then
// the prime meridian, then the axes. It appends to s, which should come in empty, and on false s
// may hold a part that is of no use. A method not listed gives false.
bool Kestrels::GetProjFields(const KRProjectionInfo& p, QString& s)
{
    struct Field
    {
        const char* name;
        int code;
    };
    // Writes the fields in the order listed and stops at the first one missing, so the error text
    // names that one.
    auto required = [&](std::initializer_list<Field> fields) {
        for (const Field& f : fields)
            if (!AddRequiredProjField(s, p, f.code, f.name))
                return false;
        return true;
    };
    // Serves the projections that need no more than a central meridian and a false origin.
    auto plain = [&](const char* proj) {
        s += QStringLiteral("+proj=") + QLatin1String(proj);
        return required({ { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
    };
    auto start = [&](const char* proj) { s += QStringLiteral("+proj=") + QLatin1String(proj); };
    // Methods 30 to 33 treat a missing parameter as a broken description.
    auto requiredOrThrow = [&](int code, const char* field, const char* message) {
        // A missing parameter raises an assertion here, where the other methods just give false.
        if (!AddRequiredProjField(s, p, code, field))
            ThrowAssertion(message, "Kestrels", __LINE__);
    };
    // An optional field: written when the description holds one of the codes.
    auto optional = [&](const char* field, std::initializer_list<int> codes) {
        const int code = FirstPresent(p, codes);
        if (code) {
            double v = 0.0;
            p.GetParameterValue(code, v);
            AppendField(s, field, ProjValue(p, code, v));
        }
        return code != 0;
    };
    // A required field that may come under either of two codes (EPSG tables and WKT differ).
    auto eitherOf = [&](const char* field, int first, int second) {
        if (optional(field, { first, second }))
            return true;
        // Reached only when both codes are missing, so this call serves to set the error text,
        // naming the first code.
        return AddRequiredProjField(s, p, first, field);
    };

    bool ok = false;
    const int method = p.GetCoordTransformation();
    switch (method) {
    case 1: ok = plain("aitoff"); break;
    // This projection and bipc have their parameters built into PROJ, so nothing is read from the
    // description.
    case 2:
        start("alsk");
        ok = true;
        break;
    case 4: ok = plain("cea"); break;
    case 5:
        start("bipc");
        ok = true;
        break;
    case 6: ok = plain("parab"); break;
    case 7: ok = plain("eck1"); break;
    case 8: ok = plain("eck2"); break;
    case 9: ok = plain("eck3"); break;
    case 10: ok = plain("eck4"); break;
    case 11: ok = plain("eck5"); break;
    case 12: ok = plain("eck6"); break;
    case 13:
    case 9822:
        start(method == 13 ? "eqdc" : "aea");
        ok = required({ { "lat_0", 8821 }, { "lat_1", 8823 } });
        // Without a second standard parallel the first is used for both: 8823 = 40 alone gives
        // lat_1 and lat_2 of 40.
        if (ok && !AddRequiredProjField(s, p, 8824, "lat_2"))
            ok = AddRequiredProjField(s, p, 8823, "lat_2");
        ok = ok && required({ { "lon_0", 8822 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 14: ok = plain("mbtfpq"); break;
    case 15: ok = plain("gall"); break;
    case 16:
    case 9807:
        start("tmerc");
        ok = required({ { "lat_0", 8801 }, { "k", 8805 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 17:
        start("gnom");
        ok = required({ { "lat_0", 8811 }, { "lon_0", 8812 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 18: ok = plain("goode"); break;
    case 19: ok = plain("hammer"); break;
    case 20:
        start("loxim");
        ok = required({ { "lat_1", 8832 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 21: ok = plain("mill"); break;
    case 22: ok = plain("moll"); break;
    case 23: ok = plain("quau"); break;
    case 24:
        start("omerc");
        ok = required({ { "lat_0", 8811 }, { "lonc", 8812 }, { "k", 8815 }, { "alpha", 8813 } });
        if (ok) {
            s += QStringLiteral(" +rot_conv");
            ok = AddEastingAndNorthingFields(s, p);
        }
        break;
    case 25: ok = plain("robin"); break;
    case 26: ok = plain("sinu"); break;
    case 28:
        start("tpeqd");
        ok = required({ { "lon_1", 1001 }, { "lat_1", 1000 }, { "lon_2", 1003 }, { "lat_2", 1002 } })
             && AddEastingAndNorthingFields(s, p);
        break;
    case 29: ok = plain("vandg"); break;
    case 30:
        start("nsper");
        requiredOrThrow(8835, "lon_0", "Longitude_Of_Center not specified");
        requiredOrThrow(8834, "lat_0", "Latitude_Of_Center not specified");
        requiredOrThrow(8840, "h", "Height not specified");
        ok = AddEastingAndNorthingFields(s, p);
        break;
    case 31:
    case 32:
    case 33:
        start(method == 31 ? "wink1" : method == 32 ? "wink2" : "wintri");
        // The same parameter goes by different names in PROJ: lat_ts for wink1, lat_1 for the
        // other two.
        requiredOrThrow(8801, method == 31 ? "lat_ts" : "lat_1", "Standard_Parallel_1 not specified");
        requiredOrThrow(8802, "lon_0", "Central_Meridian not specified");
        ok = AddEastingAndNorthingFields(s, p);
        break;
    case 1026:
    case 9804: {
        start("merc");
        double latTs = 0.0;
        if (!p.GetParameterValue(8801, latTs)) {
            // The parameter is known to be missing, so this sets the error text and gives false.
            ok = required({ { "lat_ts", 8801 } });
            break;
        }
        // PROJ lets a true-scale latitude override the scale factor, so a zero one is not written.
        if (latTs != 0.0)
            AppendField(s, "lat_ts", ProjValue(p, 8801, latTs));
        ok = required({ { "lon_0", 8802 }, { "k", 8805 } }) && AddEastingAndNorthingFields(s, p);
        break;
    }
    case 1027:
    case 9820:
        start("laea");
        ok = required({ { "lat_0", 8801 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9801: {
        start("lcc");
        // With one standard parallel the cone touches at the latitude of origin.
        double lat0 = 0.0;
        // 8801 is written twice: a value of 46.5 gives both lat_1 and lat_0. If it is missing, the
        // required list below reports it.
        if (p.GetParameterValue(8801, lat0))
            AppendField(s, "lat_1", ProjValue(p, 8801, lat0));
        ok = required({ { "lat_0", 8801 }, { "lon_0", 8802 }, { "k", 8805 } }) && AddEastingAndNorthingFields(s, p);
        break;
    }
    case 9802:
        start("lcc");
        ok = required({ { "lat_0", 8821 }, { "lat_1", 8823 }, { "lat_2", 8824 }, { "lon_0", 8822 } })
             && AddEastingAndNorthingFields(s, p);
        break;
    case 9805: {
        double lat1 = 0.0;
        // Leaves before anything is appended, and without an error text.
        if (!p.GetParameterValue(8823, lat1))
            return false;
        start("merc");
        double degrees = lat1;
        p.ParameterAngleToDegrees(lat1, degrees);
        const double phi = degrees * 3.141592653589793 / 180.0;
        // This variant is given by its standard parallel, and PROJ gets the matching scale at the
        // equator instead. On a sphere a parallel of 60 degrees gives cos 60 = 0.5. The angle is
        // brought to degrees and then to radians first.
        const double k0 = std::cos(phi) / std::sqrt(1.0 - EccentricitySquared(p) * std::sin(phi) * std::sin(phi));
        AppendField(s, "k_0", k0);
        ok = required({ { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    }
    case 9806:
        start("cass");
        // The EPSG definition of this method has no scale factor; one from WKT text is kept.
        optional("k", { 8805 });
        ok = required({ { "lat_0", 8801 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9809:
    case 9810:
        // The two methods take the same parameters and differ only in the PROJ projection that
        // computes them.
        start(method == 9809 ? "sterea" : "stere");
        ok = required({ { "k", 8805 }, { "lat_0", 8801 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9811:
        start("nzmg");
        ok = required({ { "lon_0", 8802 }, { "lat_0", 8801 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9812:
    case 9815:
        start("omerc");
        // Variant A measures from the natural origin; variant B from the projection centre, as
        // Esri's "Azimuth_Center" texts do although their name maps to this method's code.
        if (method == 9812 && p.GetProjectionName() != QLatin1String("Hotine_Oblique_Mercator_Azimuth_Center"))
            s += QStringLiteral(" +no_uoff");
        // The scale may stand under the projection centre's code or under the natural origin's;
        // the first is preferred.
        ok = eitherOf("k", 8815, 8805) && required({ { "lat_0", 8811 }, { "lonc", 8812 }, { "alpha", 8813 } });
        if (ok) {
            if (method == 9815 && HasParameter(p, 8814))
                s += QStringLiteral(" +rot_conv");
            // Without a rotation (none, or the 0 stored when WKT text gives none) PROJ takes the
            // skew grid's own rotation, as Esri's natural-origin texts intend.
            double gamma = 0.0;
            if (p.GetParameterValue(8814, gamma) && gamma != 0.0)
                AppendField(s, "gamma", ProjValue(p, 8814, gamma));
            ok = AddEastingAndNorthingFields(s, p);
        }
        break;
    case 9813:
        // Madagascar's one grid, with its centre counted from Greenwich: 49 grads east of Paris is
        // 46d26'14.025 (the figure usually quoted, 46d26'13.95, is 2 m short of it).
        start("labrd");
        s += QStringLiteral(
            " +ellps=intl +lon_0=46d26'14.025 +lat_0=18d54S +azi=18d54 +k_0=.9995 +x_0=400000 +y_0=800000");
        ok = true;
        break;
    case 9814:
        start("somerc");
        ok = required({ { "lat_0", 8811 }, { "lon_0", 8812 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9818:
        start("poly");
        ok = required({ { "lat_0", 8801 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9819:
        start("krovak");
        // The scale and the longitude are each accepted under two codes, while lat_0 has only one.
        ok = eitherOf("k", 8815, 8819) && required({ { "lat_0", 8811 } }) && eitherOf("lon_0", 8812, 8833);
        if (ok) {
            // The two optional fields are written when present, and their absence is no failure.
            optional("alpha", { 8813 });
            optional("lat_ts", { 8818 });
            ok = AddEastingAndNorthingFields(s, p);
        }
        break;
    case 9823:
    case 9842:
        start("eqc");
        // Older EPSG releases give these two rows' standard parallel and central meridian as the
        // natural origin's latitude and the false origin's longitude.
        ok = eitherOf("lat_ts", 8823, 8801) && eitherOf("lon_0", 8802, 8822) && AddEastingAndNorthingFields(s, p);
        break;
    case 9827:
        start("bonne");
        ok = required({ { "lat_1", 8801 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9829: {
        start("stere");
        // Only the standard parallel is given, so the pole has to be found from it below; without
        // it there is nothing to go on.
        ok = required({ { "lat_ts", 8832 } });
        if (!ok)
            break;
        double latTs = 0.0;
        p.GetParameterValue(8832, latTs);
        // Only the sign matters here, so the stored value serves in whatever angle unit it has: a
        // parallel of -71 puts the origin at the south pole.
        s += latTs > 0 ? QStringLiteral(" +lat_0=90") : QStringLiteral(" +lat_0=-90");
        ok = required({ { "lon_0", 8833 } }) && AddEastingAndNorthingFields(s, p);
        break;
    }
    case 9830: {
        start("stere");
        ok = required({ { "lat_ts", 8832 } });
        if (!ok)
            break;
        double latTs = 0.0;
        p.GetParameterValue(8832, latTs);
        // Here the size of the angle enters the distance to the pole as well as its sign, so it is
        // converted to degrees and on to radians.
        const double phiF = ProjValue(p, 8832, latTs) * 3.141592653589793 / 180.0;
        s += phiF > 0 ? QStringLiteral(" +lat_0=90") : QStringLiteral(" +lat_0=-90");
        ok = required({ { "lon_0", 8833 } }) && AppendPolarFalseOrigin(s, p, phiF);
        break;
    }
    case 9821:
        // The older spherical Lambert azimuthal code of the EPSG tables.
        start("laea");
        ok = required({ { "lat_0", 8828 }, { "lon_0", 8829 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9841:
        // Spherical Mercator on the ellipsoid's axis (the datum's sphere).
        start("merc");
        ok = required({ { "lon_0", 8802 }, { "k", 8805 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9832:
        start("aeqd");
        ok = required({ { "lat_0", 8801 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9834:
    case 9835:
        start("cea");
        ok = required({ { "lat_ts", 8823 }, { "lon_0", 8802 } }) && AddEastingAndNorthingFields(s, p);
        break;
    case 9840:
        start("ortho");
        ok = required({ { "lon_0", 8802 }, { "lat_0", 8801 } }) && AddEastingAndNorthingFields(s, p);
        break;
    default: return false;
    }
    if (!ok)
        return false;

    // The geographic coordinates are counted from the description's prime meridian. The fixed
    // Laborde string already counts its centre from Greenwich, so it takes the longitudes that
    // ProjectPoint has brought to Greenwich as they are.
    const double pm = p.GetPrimeMeridianLongitude();
    if (method != 9813 && p.GetPrimeMeridian() != 8901 && std::isfinite(pm) && pm != 0.0)
        AppendField(s, "pm", pm);
    s += QStringLiteral(" +no_defs");
    const QString a = KRNumberText::FormatQ(p.GetSemiMajorAxis());
    s += QStringLiteral(" +a=") + a + QLatin1Char(' ');
    // PROJ refuses an inverse flattening of 0; a sphere is given by its two equal axes.
    if (p.GetInverseFlattening() == 0.0)
        s += QStringLiteral(" +b=") + a + QLatin1Char(' ');
    else
        s += QStringLiteral(" +rf=") + KRNumberText::FormatQ(p.GetInverseFlattening()) + QLatin1Char(' ');
    return true;
}

// Converts one point with a ready ProjBridge. Forward takes angles in the description's unit to
// radians, counts them from Greenwich, projects, and divides the metres by the linear unit; the
// inverse goes the same way back. Forward changes x and y only when it succeeds.
bool Kestrels::ProjectPoint(void* projHandle, const KRProjectionInfo& p, bool forward, double& x, double& y)
{
    constexpr double kPi = 3.141592653589793;
    auto* bridge = static_cast<ProjBridge*>(projHandle);
    if (!bridge)
        return false;
    // Degrees to radians, since the longitudes it is added to are in radians.
    const double pm = p.GetPrimeMeridianLongitude() * 0.017453292519943295;
    // Brings a longitude back into -180 to 180 degrees after the meridian shift: 170 + 20 = 190
    // becomes -170. One turn is added or taken at most, which is enough for angles less than three
    // half turns from zero.
    auto wrap = [&](double lambda) {
        if (lambda < -kPi)
            lambda += 2.0 * kPi;
        if (lambda > kPi)
            lambda -= 2.0 * kPi;
        return lambda;
    };
    const double unit = p.GetLinUnitConversion();
    // Without a linear unit the planar side has no scale: refuse rather than divide by zero.
    if (!std::isfinite(unit) || unit <= 0.0)
        return false;
    if (forward) {
        double lambda = 0.0, phi = 0.0;
        if (!p.ConvertAngleToRadians(x, lambda) || !p.ConvertAngleToRadians(y, phi))
            return false;
        // GetProjFields gives PROJ the same prime meridian as pm, so the longitude must reach the
        // bridge counted from Greenwich.
        lambda = wrap(lambda + pm);
        double X = lambda, Y = phi;
        if (!bridge->Forward(X, Y))
            return false;
        // PROJ answers in metres: with a unit of 0.3048 m, 304.8 becomes 1000.
        x = X / unit;
        y = Y / unit;
        return true;
    }
    double lambda = x * unit, phi = y * unit;
    if (!bridge->Inverse(lambda, phi))
        return false;
    // Undoes the shift of the forward way, after which the longitude counts from the description's
    // meridian again.
    lambda = wrap(lambda - pm);
    double outX = 0.0, outY = 0.0;
    if (!p.ConvertAngleFromRadians(lambda, outX))
        return false;
    x = outX;
    if (!p.ConvertAngleFromRadians(phi, outY))
        return false;
    y = outY;
    return true;
}

// Projects one point with this geography's own projection. The text and the bridge are made anew
// on each call, so for many points it is cheaper to keep one bridge and use the other overload.
bool Kestrels::ProjectPoint(double& x, double& y)
{
    QString init;
    if (!GetProjFields(mProjection, init) || init.isEmpty())
        return false;
    ProjBridge bridge(init);
    if (!bridge.IsValid())
        return false;
    return ProjectPoint(&bridge, mProjection, true, x, y);
}

// ---- Neighbour lists ----

namespace {
const char* const kCalculatingWeights = "Calculating spatial weights...";

// The polygon of a borrowed record, or null when its object is something else.
const KRPolygon* PolygonOf(HilbertTreeRecordLoader& loan)
{
    return dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
}
} // namespace

// Lists, for the polygons present at t, their neighbours up to the given order, keyed by record
// id. All polygons are collected first and the borders found in one go. False means that a
// callback asked to stop or that FirstOrder gave up, and neighbors is then not a finished answer.
bool Kestrels::CalculatePolygonAdjacencies(bool queen, qint64 t, int rings, bool includeSelf,
                                           QMap<int, QVector<int>>& neighbors, ProgressCallback progress)
{
    neighbors.clear();
    if (progress && !progress(0, kCalculatingWeights))
        return false;
    const QVector<int> present = GetObservationsAtTime(t);
    const int n = present.size();
    PolygonContiguity contiguity;
    for (int l = 0; l < n; ++l) {
        const int id = present[l];
        HilbertTreeRecordLoader loan(mTree, id);
        const KRPolygon* polygon = PolygonOf(loan);
        // Records of other kinds get no entry, not even for themselves.
        if (!polygon)
            continue;
        // Set before the neighbours are appended, so a polygon's own id stands first in its list.
        if (includeSelf)
            neighbors[id] = QVector<int> { id };
        // A polygon the exact kernel cannot take is refused here, as by every other question.
        polygon->GetObjectBounds();
        contiguity.Add(id, l, polygon->GetVertices());
    }
    ContiguityRows firstOrder;
    // Turns a position in the list into a percentage, 50 of 200 giving 25, and answers false when
    // the user cancels.
    const auto report = [&](int l) { return !progress || progress(int((qint64(l) * 100) / n), kCalculatingWeights); };
    if (!contiguity.FirstOrder(queen, report, firstOrder))
        return false;
    if (progress && !progress(100, kCalculatingWeights))
        return false;
    const std::vector<ContiguityRows> higher = firstOrder.HigherOrders(rings);
    if (progress && !progress(100, kCalculatingWeights))
        return false;
    // Nearest order first. The pointers lead into firstOrder and higher, which must both live
    // until AppendTo is done.
    std::vector<const ContiguityRows*> orders { &firstOrder };
    for (const ContiguityRows& order : higher)
        orders.push_back(&order);
    ContiguityRows::AppendTo(contiguity.SortedIds(), orders, neighbors);
    return true;
}

// Searches outward from one polygon, ring by ring. Entry 0 holds the direct neighbours and entry i
// those first reached at order i + 1: in a row A, B, C, D, three rings from A are {B}, {C}, {D}.
// The first ring is given even for rings below 1, and a record that is no polygon gives an empty
// list. Rings beyond the last polygon are empty sets.
QVector<QSet<int>> Kestrels::CalculatePolygonNeighborRings(int recordId, qint64 t, bool queen, int rings)
{
    // Border tests made so far, by pair (lower id first): the test answers alike from either side,
    // so the members of a ring, which are each other's candidates, test each pair once.
    QHash<QPair<int, int>, bool> tested;
    // Every record met stays checked out until the end, so that each polygon is loaded and prepared
    // for the exact tests once.
    std::map<int, std::unique_ptr<HilbertTreeRecordLoader>> loans;
    auto polygonOf = [&](int id) {
        std::unique_ptr<HilbertTreeRecordLoader>& loan = loans[id];
        if (!loan)
            loan = std::make_unique<HilbertTreeRecordLoader>(mTree, id);
        return PolygonOf(*loan);
    };
    // The direct neighbours of a record; false when its object is not a polygon.
    auto directNeighbours = [&](int id, QSet<int>& found) {
        // Stays valid while further records are borrowed below, because the loans are kept in the
        // map until the search ends.
        const KRPolygon* polygon = polygonOf(id);
        if (!polygon)
            return false;
        QVector<int> candidates;
        OverlapsMBRs(polygon->GetObjectBounds(), t, candidates);
        // The candidates share only a bounding box with the polygon; the border test decides.
        for (int candidate : candidates) {
            if (candidate == id)
                continue;
            // Ordered by id so that both directions find the same entry: 7 and 3 are looked up as
            // (3, 7) either way.
            const QPair<int, int> pair(std::min(id, candidate), std::max(id, candidate));
            const auto known = tested.constFind(pair);
            bool borders = false;
            if (known != tested.constEnd()) {
                borders = known.value();
            } else {
                const KRPolygon* neighbour = polygonOf(candidate);
                // A candidate that is no polygon is recorded as not bordering, so it is not looked
                // at again.
                borders = neighbour && polygon->BordersPolygon(*neighbour, queen);
                tested.insert(pair, borders);
            }
            if (borders)
                found.insert(candidate);
        }
        return true;
    };

    QVector<QSet<int>> result;
    QSet<int> first;
    if (!directNeighbours(recordId, first))
        return result;
    result.append(first);
    QSet<int> reached = first;
    // The start counts as reached, or it would turn up in the second ring as a neighbour of its
    // neighbours.
    reached.insert(recordId);
    for (int order = 2; order <= rings; ++order) {
        QSet<int> next;
        for (int member : result.last()) {
            QSet<int> around;
            directNeighbours(member, around);
            for (int id : around)
                if (!reached.contains(id))
                    next.insert(id);
        }
        // Joined only after the whole ring is found. The next ring then leaves out everything met
        // so far, and a polygon stays in the nearest ring that reaches it.
        reached.unite(next);
        result.append(next);
    }
    return result;
}

// Flattens the rings into one list, the polygon itself first and then outward. Excluded ids are
// left out of the list but not out of the search: with B excluded in a row A, B, C, two rings from
// A still give A and C.
QVector<int> Kestrels::CalculatePolygonAdjacencies(int recordId, qint64 t, bool queen, int rings,
                                                   const QSet<int>& excluded)
{
    QVector<int> list;
    if (!excluded.contains(recordId))
        list.append(recordId);
    for (const QSet<int>& ring : CalculatePolygonNeighborRings(recordId, t, queen, rings)) {
        QList<int> members = ring.values();
        // QSet has no fixed order, so sorting keeps the result the same from run to run.
        std::sort(members.begin(), members.end());
        for (int id : members) {
            if (!excluded.contains(id))
                list.append(id);
        }
    }
    return list;
}

bool Kestrels::CalculatePointAdjacenciesByRange(double distance, qint64 t, bool includeSelf,
                                                QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                ProgressCallback progress)
{
    // Only a geography made up purely of points is taken; a mixed one is refused before the tree
    // is asked.
    if (mType != GeoPoints)
        return false;
    return GeographyNeighbors::PointAdjacenciesByRange(mTree, GetObservationsAtTime(t), distance, includeSelf,
                                                       neighbors, progress);
}

bool Kestrels::CalculatePointAdjacenciesByNearestNeighbor(int k, qint64 t, bool includeSelf,
                                                          QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                          ProgressCallback progress)
{
    // The same rule as for the range version: anything but pure points gives false and leaves
    // neighbors untouched.
    if (mType != GeoPoints)
        return false;
    return GeographyNeighbors::PointAdjacenciesByNearestNeighbor(mTree, GetObservationsAtTime(t), k, includeSelf,
                                                                 neighbors, progress);
}

// Hands this tree and the other one on. Unlike the two point methods above, neither this nor the
// range version below tests mType, so which kinds of object are accepted is up to
// GeographyNeighbors.
bool Kestrels::CalculateNearestNeighborsToObjects(HilbertTree* other, const QVector<int>& ids, qint64 t, int k,
                                                  QMap<int, QVector<int>>& neighbors, ProgressCallback progress)
{
    return GeographyNeighbors::NearestNeighborsToObjects(mTree, other, ids, t, k, neighbors, progress);
}

bool Kestrels::CalculateRangeNeighborsToObjects(HilbertTree* other, const QVector<int>& ids, qint64 t, double distance,
                                                QMap<int, QVector<int>>& neighbors, ProgressCallback progress)
{
    return GeographyNeighbors::RangeNeighborsToObjects(mTree, other, ids, t, distance, neighbors, progress);
}

bool Kestrels::CalculateNearestNeighborsToPoint(const QPointF& p, qint64 t, int k, QVector<int>& ids)
{
    // The result and the handling of ids come straight from GeographyNeighbors; mType is not
    // tested here either.
    return GeographyNeighbors::NearestNeighborsToPoint(mTree, p, t, k, ids);
}
