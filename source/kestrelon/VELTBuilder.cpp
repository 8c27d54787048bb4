/*
 * Collects timed geographic objects into chains and turns them into a Kestrels geography, returned
 * in memory or saved to a file. Objects are serialised into blocks in mBlocks, and a chain holds
 * only time ranges with block numbers; bulk points wait as plain values in mPoints instead. A
 * build writes both kinds into one temporary record file, in ascending chain id order, and hands
 * it to BuildFromFile. Observations of one chain must not overlap in time: object batches are
 * trimmed to fit, point batches are refused. A build uses up the collected chains, even when it
 * fails.
 */
#include "VELTBuilder.h"

#include "FreeMemoryRelease.h"
#include "HilbertTree.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "RecordBlockArena.h"
#include "coreHilbertRecord.h"
#include "velt_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// The number is a block number in mBlocks while the builder holds the chain, and a record number
// in the target's chains and in those handed to BuildFromFile.
typedef QPair<timeRange, int> Observation;

constexpr qint64 kBlocksHeldInMemory = qint64(256) << 20;

QString CacheFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    return folder;
}

GeoTypes KindOf(const TreeObject* object)
{
    if (dynamic_cast<const KRPoint*>(object))
        return GeoPoints;
    if (dynamic_cast<const KRPolygon*>(object))
        return GeoPolygons;
    if (dynamic_cast<const KRLine*>(object))
        return GeoLines;
    return GeoNone;
}

// A point's object stream as KRPoint writes it: its tag and its two coordinates, little-endian.
constexpr int kPointObjectBytes = 4 + 8 + 8;
// A point's record in the record file as WriteRecord writes a stored KRPoint's block: the record
// number and the block's length, big-endian, then the block: the stored part, the object stream's
// length, big-endian, and the object stream.
constexpr int kPointRecordBytes = 8 + coreHilbertRecord::kStoredSize + 4 + kPointObjectBytes;
// The record file's point records are written a run of about this many bytes at a time.
constexpr size_t kPendingBytes = size_t(1) << 20;

void PutLittleEndianDouble(char* out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
}

// The rectangle has no width or height. FillPointKeys and PutPointRecord both use it, which keeps
// a record's key and its stored box in agreement.
RectInT PointBox(const QPointF& point, const timeRange& range)
{
    return RectInT(Rect2D { point.x(), point.x(), point.y(), point.y() }, range);
}

// Fills exactly kPointRecordBytes at out, for which the caller makes room. The layout must stay
// the same as WriteRecord's, because both kinds of record go into one file with nothing to tell
// them apart.
void PutPointRecord(char* out, int number, int chainId, const QPointF& point, const timeRange& range, quint64 key)
{
    qToBigEndian(qint32(number), out);
    // The length leaves out the 8 bytes of number and length: with a 20-byte object stream it is
    // kStoredSize + 4 + 20.
    qToBigEndian(quint32(kPointRecordBytes - 8), out + 4);
    coreHilbertRecord(number, chainId, PointBox(point, range), key).ToBytes(out + 8);
    char* object = out + 8 + coreHilbertRecord::kStoredSize;
    qToBigEndian(quint32(kPointObjectBytes), object);
    qToLittleEndian(qint32(KRPoint::kTag), object + 4);
    PutLittleEndianDouble(object + 8, point.x());
    PutLittleEndianDouble(object + 16, point.y());
}

// Takes a batch over: each object is deleted unless released.
std::vector<std::unique_ptr<TreeObject>> Own(const QVector<TreeObject*>& objects)
{
    std::vector<std::unique_ptr<TreeObject>> owned;
    owned.reserve(size_t(objects.size()));
    for (TreeObject* object : objects)
        owned.emplace_back(object);
    return owned;
}
} // namespace

// Returns what is left of a once b is cut out: nothing, one piece or two, the earlier first. A cut
// end takes the opposite inclusion of b's end, so no instant is lost or held twice. With all ends
// included, [0, 10] minus [3, 5] gives [0, 3) and (5, 10], and [0, 5] minus [3, 8] gives [0, 3).
QVector<timeRange> SubtractTimeRange(const timeRange& a, const timeRange& b)
{
    if (!a.Overlaps(b))
        return { a };
    if (a.ContainedBy(b))
        return {};

    const bool aStart = a.StartIncluded();
    const bool aEnd = a.EndIncluded();
    const bool bStart = b.StartIncluded();
    const bool bEnd = b.EndIncluded();
    const timeRange leading(a.tmin, b.tmin, aStart, !bStart);
    const timeRange trailing(b.tmax, a.tmax, !bEnd, aEnd);

    if (b.ContainedBy(a)) {
        // Times count in whole steps, so a piece between neighbouring ends needs one of them
        // included: [2, 3) holds 2, but (2, 3) holds nothing and is dropped. Where the ends
        // coincide, the piece is one instant that a includes and b leaves out.
        const bool keepLeading = b.tmin > a.tmin + 1 || (b.tmin == a.tmin + 1 && (aStart || !bStart))
                                 || (b.tmin == a.tmin && aStart && !bStart);
        const bool keepTrailing =
            b.tmax + 1 < a.tmax || (b.tmax + 1 == a.tmax && (!bEnd || aEnd)) || (b.tmax == a.tmax && aEnd && !bEnd);
        QVector<timeRange> pieces;
        if (keepLeading)
            pieces.append(leading);
        if (keepTrailing)
            pieces.append(trailing);
        return pieces;
    }

    // Here b covers exactly one end of a, so one piece is left. Equal starts count as b starting
    // later when only a includes that instant.
    const bool bStartsLater = b.tmin > a.tmin || (b.tmin == a.tmin && aStart && !bStart);
    const timeRange piece = bStartsLater ? leading : trailing;
    if (piece.tmax == piece.tmin + 1 && !piece.StartIncluded() && !piece.EndIncluded())
        return {};
    return { piece };
}

// With a target, its records are copied in so that its chains can be extended. They move as bytes,
// without rebuilding the objects.
VELTBuilder::VELTBuilder(const RectInT& bounds, Kestrels* target, const KRProjectionInfo* projection)
    : mTarget(target), mBounds(bounds), mNextChainId(0), mGeographyType(GeoNone),
      // Every block is read once more, when the record file is written: up to this much they wait in
      // memory instead of going to a file and coming back.
      mBlocks(std::make_unique<RecordBlockArena>(CacheFolder(), kBlocksHeldInMemory))
{
    if (projection)
        mProjection = *projection;
    if (!target)
        return;

    // The bounds must be settled before the first key is computed, since keys depend on them and
    // the target's objects have to lie inside as well.
    RectInT widened;
    widened.ExpandToInclude(bounds);
    widened.ExpandToInclude(target->GetBoundingRect());
    mBounds = widened;
    mName = target->GetName();
    const HilbertTree* tree = target->GetRTree();
    for (auto it = target->GetObjectChains().constBegin(); it != target->GetObjectChains().constEnd(); ++it) {
        const int id = it.key();
        QVector<Observation> copied;
        for (const Observation& o : it.value()->GetObservations()) {
            const QByteArray block = tree ? tree->GetRecordData(o.second) : QByteArray();
            coreHilbertRecord core;
            QByteArray objectBytes;
            VELT_ASSERT_MSG(!block.isEmpty() && coreHilbertRecord::SplitBlock(block, core, objectBytes), "Null record");
            // The old record number means nothing here; WriteRecord sets the new one. The key is
            // computed again because the bounds may have grown.
            core.mRecordId = -1;
            core.mChainId = id;
            core.mIndex = HilbertTree::GetIndex(mBounds, core.mBounds.GetCentre());
            copied.append(Observation(o.first, mBlocks->Add(coreHilbertRecord::MakeBlock(core, objectBytes))));
            mHoldsStoredObjects = true;
        }
        mChains.insert(id, new KRObjectChain(copied, id));
        if (id >= mNextChainId)
            mNextChainId = id + 1;
    }
}

VELTBuilder::~VELTBuilder() { qDeleteAll(mChains); }

// Only reads the object, which stays with the caller. Returns the number of the new block in
// mBlocks, not a record number; the block itself carries -1 until it is written out.
int VELTBuilder::StoreObject(TreeObject* object, const timeRange& range, int chainId)
{
    const RectInT box(object->GetObjectBounds(), range);
    QByteArray objectBytes;
    {
        QDataStream out(&objectBytes, QIODevice::WriteOnly);
        object->SaveToStream(out);
    }
    const coreHilbertRecord core(-1, chainId, box, HilbertTree::GetIndex(mBounds, box.GetCentre()));
    const int block = mBlocks->Add(coreHilbertRecord::MakeBlock(core, objectBytes));
    mHoldsStoredObjects = true;
    return block;
}

// The binary search relies on mPoints being in ascending id order, which AddPointChains enforces.
bool VELTBuilder::IsPointChain(int id) const
{
    const auto found = std::lower_bound(mPoints.begin(), mPoints.end(), id,
                                        [](const PointRecord& r, int key) { return r.observation.chainId < key; });
    return found != mPoints.end() && found->observation.chainId == id;
}

void VELTBuilder::FillPointKeys(std::vector<PointRecord>& records) const
{
    // The key of the box KRPoint gives, as StoreObject computes it; it raises outside the bounds.
    const auto fill = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            records[i].key = HilbertTree::GetIndex(
                mBounds, PointBox(records[i].observation.point, records[i].observation.range).GetCentre());
    };
    // Keys do not depend on each other: a large batch is keyed on several threads, each share's
    // failure kept to be raised here, the earliest share's first.
    constexpr size_t kLeastShare = size_t(1) << 16;
    // hardware_concurrency may give 0, hence the floor of one. For 200,000 records the last bound
    // is 200000 / 65536 = 3, so at most three threads run; with three, the shares start at 0,
    // 66666 and 133333.
    const size_t threads = std::min<size_t>(
        { 8, std::max(1u, std::thread::hardware_concurrency()), std::max<size_t>(1, records.size() / kLeastShare) });
    if (threads == 1) {
        fill(0, records.size());
        return;
    }
    std::vector<std::exception_ptr> failures(threads);
    const auto share = [&](size_t t) {
        // An exception leaving a thread's function would end the process, so each share keeps its
        // own in its slot.
        try {
            fill(records.size() * t / threads, records.size() * (t + 1) / threads);
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    size_t started = 1;
    for (; started < threads; ++started) {
        try {
            workers.emplace_back(share, started);
        } catch (const std::system_error&) {
            // A thread the system cannot start leaves its shares to this one.
            break;
        }
    }
    share(0);
    for (size_t t = started; t < threads; ++t)
        share(t);
    // The workers must finish before a rethrow, since they write into records and failures.
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// Takes rows sorted by chain id, then by time. They are checked and keyed in a local vector first,
// so a refused batch or a key that raises leaves the builder as it was. Ids go on rising from call
// to call, so a point chain cannot be continued later: after id 7, a batch starting with 7 is
// refused, and one starting with 8 passes this test if no object chain has that id.
bool VELTBuilder::AddPointChains(const std::vector<PointObservation>& observations)
{
    const qint32 above = mPoints.empty() ? -1 : mPoints.back().observation.chainId;
    std::vector<PointRecord> records;
    records.reserve(observations.size());
    for (size_t i = 0; i < observations.size(); ++i) {
        const PointObservation& o = observations[i];
        if (i > 0 && observations[i - 1].chainId == o.chainId) {
            // WritePointChain inserts without an overlap check of its own and depends on this
            // strict order.
            if (!(observations[i - 1].range < o.range)) {
                Kestrels::sSetKRError("A point's observations overlap or are out of time order");
                return false;
            }
        } else {
            const qint32 previous = i > 0 ? observations[i - 1].chainId : above;
            if (o.chainId < 0 || o.chainId <= previous || (!mChains.isEmpty() && mChains.contains(o.chainId))) {
                Kestrels::sSetKRError("Point chain ids must be new and ascending");
                return false;
            }
        }
        if (!std::isfinite(o.point.x()) || !std::isfinite(o.point.y())) {
            Kestrels::sSetKRError("A point has a coordinate that is not finite");
            return false;
        }
        records.push_back(PointRecord { o, 0 });
    }
    if (records.empty())
        return true;
    FillPointKeys(records);
    if (mPoints.empty())
        mPoints.swap(records);
    else
        mPoints.insert(mPoints.end(), records.begin(), records.end());
    mNextChainId = std::max(mNextChainId, mPoints.back().observation.chainId + 1);
    mGeographyType = MergeGeoTypes(mGeographyType, GeoPoints);
    return true;
}

// Runs before the objects are taken over: on false they still belong to the caller. The null check
// comes ahead of the type merge, so a refused batch leaves mGeographyType unchanged.
bool VELTBuilder::AcceptBatch(const QVector<TreeObject*>& objects, const QVector<timeRange>& times)
{
    VELT_ASSERT_MSG(objects.size() == times.size(), "Object count doesn't match times count");
    if (objects.contains(nullptr)) {
        Kestrels::sSetKRError("Objects must be derived from TreeObject");
        return false;
    }
    for (const TreeObject* object : objects)
        mGeographyType = MergeGeoTypes(mGeographyType, KindOf(object));
    return true;
}

// Uses the next free id when id is negative. A null return means nothing was taken and the caller
// still owns the objects; once Own has run they are deleted in any event, even when storing one
// raises. The returned chain belongs to the builder and does not survive a build.
KRObjectChain* VELTBuilder::CreateChain(const QVector<TreeObject*>& objects, const QVector<timeRange>& times, int id)
{
    if (mChains.contains(id) || IsPointChain(id))
        return nullptr;
    if (!AcceptBatch(objects, times))
        return nullptr;
    std::vector<std::unique_ptr<TreeObject>> owned = Own(objects);
    if (id < 0)
        id = mNextChainId++;
    else if (id >= mNextChainId)
        mNextChainId = id + 1;

    QVector<TreeObject*> batch = objects;
    QVector<timeRange> batchTimes = times;
    TakeCorrectedBatch(owned, batch, batchTimes);
    auto chain = std::make_unique<KRObjectChain>(id);
    for (int i = 0; i < batch.size(); ++i) {
        // Holds because the chain started empty and TakeCorrectedBatch made the batch's ranges
        // disjoint.
        VELT_ASSERT(!chain->OverlapsTimeRange(batchTimes[i]));
        chain->Insert(batchTimes[i], StoreObject(batch[i], batchTimes[i], id));
        owned[size_t(i)].reset();
    }
    KRObjectChain* made = chain.release();
    mChains.insert(id, made);
    return made;
}

// Where times meet, newWins trims the observations already there; otherwise the new object is
// trimmed. The chain must be in mChains, so a point chain's id gives null. As in CreateChain, a
// null return leaves the objects with the caller.
KRObjectChain* VELTBuilder::AddObjectsToChain(int id, const QVector<TreeObject*>& objects,
                                              const QVector<timeRange>& times, bool newWins)
{
    if (objects.isEmpty())
        return nullptr;
    VELT_ASSERT_MSG(objects.size() == times.size(), "Object count doesn't match times count");
    KRObjectChain* chain = mChains.value(id, nullptr);
    if (!chain || !AcceptBatch(objects, times))
        return nullptr;
    std::vector<std::unique_ptr<TreeObject>> owned = Own(objects);

    QVector<TreeObject*> batch = objects;
    QVector<timeRange> batchTimes = times;
    TakeCorrectedBatch(owned, batch, batchTimes);
    for (int i = 0; i < batch.size(); ++i)
        IntegrateRecordIntoChain(chain, owned[size_t(i)].release(), batchTimes[i], newWins);
    return chain;
}

void VELTBuilder::TakeCorrectedBatch(std::vector<std::unique_ptr<TreeObject>>& owned, QVector<TreeObject*>& objects,
                                     QVector<timeRange>& times)
{
    // The correction deletes the entries it drops itself and leaves the batch as it was when it raises.
    CorrectSelfOverlap(objects, times);
    // Released, not deleted: the correction has already deleted the dropped objects, and the rest
    // are in objects together with the new copies.
    for (auto& object : owned)
        object.release();
    owned = Own(objects);
}

// A chain without observations would otherwise be written out as an empty one. Pointers to it
// returned earlier stop being valid.
void VELTBuilder::DeleteEmptyChains()
{
    for (auto it = mChains.begin(); it != mChains.end();) {
        if (it.value()->GetObservations().isEmpty()) {
            delete it.value();
            it = mChains.erase(it);
        } else {
            ++it;
        }
    }
}

// Makes the batch's ranges disjoint, a later entry winning over earlier ones, and returns whether
// any overlapped. With [0, 10] followed by [3, 5], the first object keeps [0, 3), a copy of it
// takes (5, 10] and the second object has [3, 5]. Objects and times stay paired by index but are
// not sorted by time.
bool VELTBuilder::CorrectSelfOverlap(QVector<TreeObject*>& objects, QVector<timeRange>& times)
{
    VELT_ASSERT(objects.size() == times.size());
    QVector<TreeObject*> kept;
    QVector<timeRange> keptTimes;
    // Copies stay owned here and dropped entries are deleted only once the batch is complete, so that
    // a failure part way leaves the caller's batch whole.
    std::vector<std::unique_ptr<TreeObject>> copies;
    QVector<TreeObject*> dropped;
    bool overlapped = false;
    for (int i = 0; i < objects.size(); ++i) {
        for (int j = 0; j < keptTimes.size();) {
            if (!keptTimes[j].Overlaps(times[i])) {
                ++j;
                continue;
            }
            overlapped = true;
            const QVector<timeRange> pieces = SubtractTimeRange(keptTimes[j], times[i]);
            if (pieces.isEmpty()) {
                dropped.append(kept[j]);
                kept.remove(j);
                keptTimes.remove(j);
                continue;
            }
            keptTimes[j] = pieces[0];
            if (pieces.size() == 1) {
                ++j;
                continue;
            }
            // Disjoint ranges cannot meet one that lies inside another of them.
            keptTimes.append(pieces[1]);
            copies.emplace_back(kept[j]->Copy());
            kept.append(copies.back().get());
            break;
        }
        keptTimes.append(times[i]);
        kept.append(objects[i]);
    }
    objects.swap(kept);
    times.swap(keptTimes);
    // A copy that a later entry covered is in dropped as well; releasing it here leaves a single
    // delete.
    for (auto& copy : copies)
        copy.release();
    qDeleteAll(dropped);
    return overlapped;
}

// Takes the object over and keeps the chain's observations disjoint. Trimming an observation
// changes its range but not its block: WriteRecord later puts the observation's own time into the
// record.
void VELTBuilder::IntegrateRecordIntoChain(KRObjectChain* chain, TreeObject* object, const timeRange& range,
                                           bool newWins)
{
    std::unique_ptr<TreeObject> owned(object);
    if (chain->GetObservation(range).second == -1) {
        chain->Insert(range, StoreObject(object, range, chain->GetId()));
        return;
    }

    if (newWins) {
        auto& list = chain->mObservations;
        for (int i = 0; i < list.size();) {
            if (!list[i].first.Overlaps(range)) {
                ++i;
                continue;
            }
            const QVector<timeRange> pieces = SubtractTimeRange(list[i].first, range);
            if (pieces.isEmpty()) {
                // Its block stays with the others until the build ends; no record names it.
                list.remove(i);
                continue;
            }
            list[i].first = pieces[0];
            if (pieces.size() == 1) {
                ++i;
                continue;
            }
            // The new range cuts this observation in two, and the second half gets its own block
            // with the same bytes. The chain's observations are disjoint, so none of the others
            // can meet a range lying inside this one, and the loop ends.
            QByteArray block;
            mBlocks->Read(list[i].second, block);
            chain->Insert(pieces[1], mBlocks->Add(block));
            break;
        }
        chain->Insert(range, StoreObject(object, range, chain->GetId()));
        return;
    }

    // Existing observations win here, and the new range is cut down to the gaps between them. With
    // [2, 4] present, a new [0, 10] becomes [0, 2) and (4, 10], each inserted as an observation
    // with its own block. If no gap is left, the object is deleted and the chain stays unchanged.
    QVector<timeRange> pieces { range };
    for (const Observation& o : chain->GetObservations()) {
        if (pieces.isEmpty())
            break;
        for (int p = 0; p < pieces.size();) {
            if (!pieces[p].Overlaps(o.first)) {
                ++p;
                continue;
            }
            const QVector<timeRange> sub = SubtractTimeRange(pieces[p], o.first);
            if (sub.isEmpty()) {
                pieces.remove(p);
                continue;
            }
            pieces[p] = sub[0];
            if (sub.size() == 1) {
                ++p;
                continue;
            }
            pieces.append(sub[1]);
            break;
        }
    }
    if (pieces.isEmpty())
        return;
    const int first = StoreObject(object, pieces[0], chain->GetId());
    chain->Insert(pieces[0], first);
    QByteArray block;
    mBlocks->Read(first, block);
    for (int p = 1; p < pieces.size(); ++p)
        chain->Insert(pieces[p], mBlocks->Add(block));
}

// One record of the record file: its number, then its block with the observation's time and the
// record number in the core record, written as a stream byte array without making the block anew.
bool VELTBuilder::WriteRecord(QDataStream& out, int number, const timeRange& time, const QByteArray& block)
{
    constexpr int kHeader = coreHilbertRecord::kStoredSize + 4;
    // A block too short for its header, or claiming more object bytes than it has, is refused
    // before anything is written.
    if (block.size() < kHeader)
        return false;
    const quint32 length = qFromBigEndian<quint32>(block.constData() + coreHilbertRecord::kStoredSize);
    // QDataStream marks a null byte array with length 0xFFFFFFFF and no bytes after it. The mark
    // is kept in the header, while the record's length counts zero object bytes.
    const bool null = length == 0xFFFFFFFFu;
    if (!null && length > quint32(block.size() - kHeader))
        return false;
    const int objectLength = null ? 0 : int(length);
    coreHilbertRecord core = coreHilbertRecord::FromBytes(block.constData());
    core.mBounds.SetTime(time);
    core.mRecordId = number;
    char head[kHeader];
    core.ToBytes(head);
    qToBigEndian(length, head + coreHilbertRecord::kStoredSize);
    out << qint32(number) << quint32(kHeader + objectLength);
    out.writeRawData(head, kHeader);
    out.writeRawData(block.constData() + kHeader, objectLength);
    return true;
}

// Appends the records of the chain that begins at first and returns the index where the next chain
// begins. number runs on across chains, as it is the record's place in the file.
size_t VELTBuilder::WritePointChain(std::vector<char>& pending, size_t first, int& number,
                                    std::vector<std::unique_ptr<KRObjectChain>>& written) const
{
    const qint32 id = mPoints[first].observation.chainId;
    auto chain = std::make_unique<KRObjectChain>(id);
    size_t p = first;
    for (; p < mPoints.size() && mPoints[p].observation.chainId == id; ++p) {
        const PointRecord& record = mPoints[p];
        const size_t at = pending.size();
        pending.resize(at + kPointRecordBytes);
        PutPointRecord(pending.data() + at, number, id, record.observation.point, record.observation.range, record.key);
        // The observations come in time order, so each one goes to the chain's end.
        chain->Insert(record.observation.range, number);
        ++number;
    }
    written.push_back(std::move(chain));
    return p;
}

// Numbers the records from 0 in the order written, so the final n is also their count. With object
// chains 3 and 9 and point chains 1, 5 and 12, the file order is 1, 3, 5, 9, 12. Object chains
// leave mChains as they are written.
int VELTBuilder::WriteRecordFile(QDataStream& out, std::vector<std::unique_ptr<KRObjectChain>>& written)
{
    QList<int> ids = mChains.keys();
    std::sort(ids.begin(), ids.end());
    int n = 0;
    size_t point = 0;
    std::vector<char> pending;
    pending.reserve(kPendingBytes + kPointRecordBytes);
    const auto flush = [&] {
        if (!pending.empty())
            out.writeRawData(pending.data(), int(pending.size()));
        pending.clear();
    };
    // The point chains below the limit, merged into the id order of the other chains.
    const auto writePointChainsBelow = [&](qint64 limit) {
        while (point < mPoints.size() && mPoints[point].observation.chainId < limit) {
            point = WritePointChain(pending, point, n, written);
            if (pending.size() >= kPendingBytes)
                flush();
        }
        // Object records go straight to out, so waiting point records must be written first, or
        // the file order would no longer match the numbers.
        flush();
    };
    for (int id : ids) {
        writePointChainsBelow(id);
        std::unique_ptr<KRObjectChain> chain(mChains.take(id));
        QVector<Observation> renumbered;
        for (const Observation& o : chain->GetObservations()) {
            QByteArray block;
            const bool read = mBlocks->View(o.second, block) && WriteRecord(out, n, o.first, block);
            VELT_ASSERT_MSG(read, "Null record");
            renumbered.append(Observation(o.first, n));
            ++n;
        }
        written.push_back(std::make_unique<KRObjectChain>(renumbered, id));
    }
    // The limit is wider than int, so even a chain with the highest int id lies below it.
    writePointChainsBelow(std::numeric_limits<qint64>::max());
    return n;
}

std::unique_ptr<Kestrels> VELTBuilder::BuildGeography(ProgressCallback progress)
{
    // The builder's chains are used up on every way out.
    struct Consumed
    {
        VELTBuilder& builder;
        ~Consumed()
        {
            qDeleteAll(builder.mChains);
            builder.mChains.clear();
            // Swapping with an empty vector gives the memory back, while clear would keep the
            // capacity.
            std::vector<PointRecord>().swap(builder.mPoints);
            builder.mHoldsStoredObjects = false;
        }
    } consumed { *this };
    if (mChains.isEmpty() && mPoints.empty()) {
        Kestrels::sSetKRError("The geography contains no valid objects");
        return nullptr;
    }

    // The record file goes away with this object on every way out.
    QTemporaryFile recordFile(QDir(CacheFolder()).filePath(QStringLiteral("TMPXXXXXX")));
    if (!recordFile.open()) {
        Kestrels::sSetKRError("Couldn't create the record file");
        return nullptr;
    }
    std::vector<std::unique_ptr<KRObjectChain>> written;
    int count = 0;
    {
        QDataStream out(&recordFile);
        count = WriteRecordFile(out, written);
        // BuildFromFile gets the file by name, so buffered bytes have to be written out first.
        if (out.status() != QDataStream::Ok || !recordFile.flush()) {
            Kestrels::sSetKRError("Couldn't write the record file");
            return nullptr;
        }
    }
    if (count == 0)
        return nullptr;
    // Every block is in the record file now; the memory they held serves the tree's build.
    mBlocks->Clear();
    std::vector<PointRecord>().swap(mPoints);
    // What the build left free, here and in the pool threads' arenas where its objects were made,
    // goes back before the tree's build touches pages of its own.
    FreeMemoryRelease::Now();

    std::unique_ptr<Kestrels> geography(new Kestrels);
    // recordFile must outlive this call, as its destructor removes the file.
    if (!geography->BuildFromFile(mBounds, written, count, mGeographyType, recordFile.fileName(), progress))
        return nullptr;
    geography->mName = mName;
    geography->mProjection = mProjection;
    return geography;
}

// The geography is built before the old output is touched, so a failed build leaves an existing
// file as it was.
bool VELTBuilder::Finish(const char* fileName, ProgressCallback progress)
{
    const std::unique_ptr<Kestrels> geography = BuildGeography(progress);
    if (!geography)
        return false;

    const QString outputName = QString::fromUtf8(fileName);
    if (QFile::exists(outputName))
        QFile::remove(outputName);
    QFile output(outputName);
    VELT_ASSERT_MSG(output.open(QIODevice::WriteOnly), "Couldn't open file");
    bool saved;
    {
        QDataStream out(&output);
        saved = geography->Save(out, nullptr) && out.status() == QDataStream::Ok;
    }
    // flush stands first so that it runs even after a failed save.
    saved = output.flush() && saved;
    output.close();
    if (!saved) {
        // A cut geography file must not pass for a whole one.
        QFile::remove(outputName);
        Kestrels::sSetKRError("Unable to save data");
        return false;
    }
    return true;
}

std::unique_ptr<Kestrels> VELTBuilder::FinishGeography(ProgressCallback progress)
{
    // Only objects that were stored as blocks of their own can fail the reading's check: the point
    // chains' records are points with finite coordinates.
    const bool check = mHoldsStoredObjects;
    // The flag is read before this call because BuildGeography clears it on its way out.
    std::unique_ptr<Kestrels> geography = BuildGeography(progress);
    if (!geography || (check && !geography->HoldsOnlyBuildableObjects()))
        return nullptr;
    return geography;
}
