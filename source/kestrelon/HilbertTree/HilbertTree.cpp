/*
 * Keeps objects with a plane box and a time range in a tree ordered by a Hilbert key of the box
 * centre, stores their bytes as blocks in mStore and answers rectangle, circle and nearest
 * queries. A record id indexes two parallel tables: mRecordTable holds null for a record at rest,
 * a pointer while it is checked out and a marker once deleted, and mBlockTable holds its block id
 * or -1. Leaves carry copies of key, box and kind, so a rewritten block must be copied into its
 * leaf too. Bulk loading and opening sort by key, make keys unique and pack the nodes bottom-up,
 * while single insertions and removals rebalance between neighbouring nodes. Queries decide by
 * boxes where they can and load an object only when its box leaves the answer open.
 */
#include "HilbertTree.h"

#include "HilbertTreeRecordLoader.h"
#include "HilbertTreeSearch.h"
#include "HilbertTree/RecordFileReader.h"

#include "KRPoint.h"
#include "TreeObject.h"
#include "velt_error.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace {
// Per thread, like the geography's error text.
thread_local char treeErrorText[200] = "";

// A block is the stored part, then the 32-bit length that QDataStream puts before a byte array,
// then the object's bytes. The object therefore starts at this offset.
constexpr int kBlockHeaderSize = coreHilbertRecord::kStoredSize + 4;
constexpr double kBoundsTolerance = 1e-13;
// This is 2^21 - 1: each of the three axes gets 21 bits, which matches the bit loops in GetIndex
// and makes a 63-bit key.
constexpr double kScaleMax = 2097151.0;

// Step 1 of the key: x and y just outside the bounds, relative to their own magnitude, count as on them.
double WithinTolerance(double v, double low, double high)
{
    // With low = 100, a value of 99.999999999999 is off by 1e-12, or 1e-14 of itself, and becomes
    // 100. A value of 99.9 comes back unchanged and so fails the range test in Holds.
    if (v < low && std::fabs(low - v) / std::fabs(v) < kBoundsTolerance)
        return low;
    if (v > high && std::fabs(v - high) / std::fabs(v) < kBoundsTolerance)
        return high;
    return v;
}

qint64 Scaled(double v, double low, double high)
{
    // The low bound maps to 0, the high bound to 2097151, and the middle, 1048575.5, is cut to
    // 1048575. An axis without extent divides zero by zero; the result is not a number, and all
    // its points get 0.
    const double q = (v - low) / (high - low) * kScaleMax;
    if (std::isnan(q))
        return 0;
    // Only a coordinate accepted by the tolerance beyond a tiny extent can land outside the cube.
    return qint64(std::clamp(q, 0.0, kScaleMax));
}

// Rotates the lowest three bits right by r, which must be 0, 1 or 2. Rotr3(1, 1) gives 4, and r =
// 0 leaves the value as it is.
quint64 Rotr3(quint64 v, int r) { return ((v >> r) | (v << (3 - r))) & 7; }

// A point object whose box is a single location answers distances from its box alone.
qint32 KindOfObject(const char* objectBytes, qint64 length, const RectInT& box)
{
    // Fewer than four bytes cannot hold the tag. The box must be one plane location because the
    // leaf tests use its lower corner as the point itself.
    if (length < 4 || box.xmin != box.xmax || box.ymin != box.ymax)
        return HilbertTreeNode::OtherObject;
    return qFromLittleEndian<qint32>(objectBytes) == KRPoint::kTag ? HilbertTreeNode::PointObject
                                                                   : HilbertTreeNode::OtherObject;
}

// The kind of the object in a record block.
qint32 KindOfBlock(const QByteArray& block, const RectInT& box)
{
    return KindOfObject(block.constData() + kBlockHeaderSize, block.size() - kBlockHeaderSize, box);
}

// These copies let descents and box queries run without reading a block. They go stale when the
// stored part changes, so WriteRecord sets them again.
HilbertTreeNode::LeafEntry LeafEntryOf(const coreHilbertRecord& core, qint32 kind)
{
    HilbertTreeNode::LeafEntry entry;
    entry.box = core.mBounds;
    entry.key = core.mIndex;
    entry.id = core.mRecordId;
    entry.kind = kind;
    return entry;
}

// What sorting and key correction need of a record, with its place in the record file.
struct KeyedRecord
{
    quint64 mIndex;
    qint32 mRecordId;
    // Index of the record in the array read from the file. It survives the sort, so the larger
    // records can stay where they are and be reached through it.
    qint32 mPlace;
};

// Sorts by key as std::sort would. Distinct keys have one order, which a radix sort finds faster;
// records of equal keys take the order that std::sort gives them, which depends on the comparisons
// alone, so that sorting the whole records or only their keys gives them the same places.
void SortByKey(std::vector<KeyedRecord>& keys)
{
    // Four passes of 16 bits, lowest digit first, cover the 64-bit key. The sorting is done on a
    // copy, so keys still has its first order if the fallback below is needed.
    constexpr int kDigitBits = 16;
    constexpr size_t kBuckets = size_t(1) << kDigitBits;
    std::vector<KeyedRecord> sorted(keys);
    std::vector<KeyedRecord> spare(keys.size());
    std::vector<size_t> starts(kBuckets);
    for (int shift = 0; shift < 64; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const KeyedRecord& k : sorted)
            ++starts[size_t(k.mIndex >> shift) & (kBuckets - 1)];
        // A digit that every key shares moves nothing.
        if (!sorted.empty() && starts[size_t(sorted.front().mIndex >> shift) & (kBuckets - 1)] == sorted.size())
            continue;
        // Turns the counts into first positions: counts 2, 0, 3 become 0, 2, 2. std::exchange
        // returns the old count, which is added after the position has been stored.
        size_t at = 0;
        for (size_t& start : starts)
            at += std::exchange(start, at);
        // Going forward keeps records with equal digits in the order of the previous passes. The
        // digit-by-digit sort depends on that.
        for (const KeyedRecord& k : sorted)
            spare[starts[size_t(k.mIndex >> shift) & (kBuckets - 1)]++] = k;
        sorted.swap(spare);
    }
    const bool distinct =
        std::adjacent_find(sorted.begin(), sorted.end(),
                           [](const KeyedRecord& a, const KeyedRecord& b) { return a.mIndex == b.mIndex; })
        == sorted.end();
    if (distinct) {
        keys.swap(sorted);
        return;
    }
    // Only reached with equal keys. The input must be the untouched order, since the place
    // std::sort gives to equal keys depends on where they started.
    std::sort(keys.begin(), keys.end(), [](const KeyedRecord& a, const KeyedRecord& b) { return a.mIndex < b.mIndex; });
}

// The stream is opened for appending so that the length and the object's bytes land behind the
// stored part instead of over it. An object of 40 bytes gives a block of kStoredSize + 44 bytes.
QByteArray BlockFromParts(const char* core, const QByteArray& objectBytes)
{
    QByteArray block(core, coreHilbertRecord::kStoredSize);
    QDataStream out(&block, QIODevice::WriteOnly | QIODevice::Append);
    out << objectBytes;
    return block;
}
} // namespace

// --- keys ---

bool HilbertTree::Holds(const RectInT& b, const PtAtT& p)
{
    // Only x and y get the tolerance; the time must lie within the bounds exactly. A coordinate
    // that is not a number fails the comparisons, so the point is not held.
    const double x = WithinTolerance(p.x, b.xmin, b.xmax);
    const double y = WithinTolerance(p.y, b.ymin, b.ymax);
    return b.xmin <= x && x <= b.xmax && b.ymin <= y && y <= b.ymax && b.tmin <= p.t && p.t <= b.tmax;
}

quint64 HilbertTree::GetIndex(const RectInT& b, const PtAtT& p)
{
    // Everything below relies on the point being within the bounds. Callers that compute a key
    // from a box pass its centre, so the centre must lie in the tree's bounds, not necessarily the
    // whole box.
    VELT_ASSERT_MSG(Holds(b, p), "Object not contained by tree bounds");

    const quint64 sx = quint64(Scaled(p.x, b.xmin, b.xmax));
    const quint64 sy = quint64(Scaled(p.y, b.ymin, b.ymax));
    const quint64 st = quint64(Scaled(p.t, b.tmin, b.tmax));
    const quint64 axes[3] = { sx, sy, st };

    // Interleave: bit b of axis d goes to bit 3b + d.
    quint64 c = 0;
    // For sx = 1, sy = 0 and st = 1 the lowest triple becomes binary 101: x is bit 0, y bit 1 and
    // t bit 2. The highest triple ends at bit 62.
    for (int bit = 0; bit < 21; ++bit)
        for (int d = 0; d < 3; ++d)
            c |= ((axes[d] >> bit) & 1) << (3 * bit + d);
    // Combines each axis bit with the next higher bit of the same axis, which stands three places
    // up, so that each triple holds Gray-coded bits.
    c ^= c >> 3;

    quint64 index = 0;
    int rotation = 0;
    quint64 flip = 0;
    // Goes from the coarsest cell to the finest, one triple at a time. flip and rotation carry the
    // orientation of the curve within the cell just chosen, so the order of the loop cannot be
    // changed.
    for (int bit = 20; bit >= 0; --bit) {
        quint64 g = (c >> (3 * bit)) & 7;
        g = Rotr3(g ^ flip, rotation);
        index = (index << 3) | g;
        // flip must be taken from the rotation this triple was read with, before that rotation is
        // advanced below.
        flip = quint64(1) << rotation;
        // The lowest set bit among the first two decides. From rotation 0, g = 1 gives (0 + 1 + 1)
        // % 3 = 2, g = 6 gives (0 + 1 + 2) % 3 = 0 and g = 4 gives 1.
        const int k = (g & 1) ? 1 : (g & 2) ? 2 : 0;
        rotation = (rotation + 1 + k) % 3;
    }
    // Sets bits 2, 5, 8 up to 59, the top bit of each triple except the highest one.
    quint64 m = 0;
    for (int bit = 2; bit <= 59; bit += 3)
        m |= quint64(1) << bit;
    index ^= m;
    // Turns Gray code into a plain number: each bit becomes the XOR of itself and all bits above
    // it. Doubling the shift from 1 to 32 covers 64 bits in six steps; 110, for example, becomes
    // 101 and then 100.
    for (int shift = 1; shift <= 32; shift *= 2)
        index ^= index >> shift;
    return index;
}

// --- construction and tables ---

HilbertTree::HilbertTree()
    : mSerializedVersion(104000), mRoot(nullptr), mSize(0), mNextRecordIndex(0), mGeneration(0),
      mSearch(std::make_unique<HilbertTreeSearch>(this))
{
    // The folder must exist before the store opens its temporary file in it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    mStore.SetTemporaryFolder(folder);
    // The budget is 5 MiB, as 5 * 1024 * 1024 is 5242880.
    mStore.SetCacheBudget(5242880);
    mStore.OpenTemporaryFile();
    sClearTreeError();
}

HilbertTree::~HilbertTree()
{
    // The destructor frees the blocks, the nodes and the records still in memory. A record pointer
    // obtained from a check-out is dangling afterwards.
    mStore.Clear();
    std::fill(mBlockTable.begin(), mBlockTable.end(), -1);
    del(mRoot);
    mRoot = nullptr;
    for (HilbertTreeRecord*& record : mRecordTable) {
        // The marker is not the address of an object, so it must never reach delete.
        if (record && record != DeletedMarker())
            delete record;
        record = nullptr;
    }
}

// An address with all bits set cannot be confused with null, which stands for a live record that
// has to be loaded from its block.
HilbertTreeRecord* HilbertTree::DeletedMarker() { return reinterpret_cast<HilbertTreeRecord*>(~quintptr(0)); }

void HilbertTree::AllocateTables(int n)
{
    try {
        // Each id starts out as deleted and without a block. The loaders set a slot to null only
        // once the record's data has been accepted. If either allocation throws, both tables are
        // released, so their lengths do not come apart.
        mRecordTable.assign(size_t(n), DeletedMarker());
        mBlockTable.assign(size_t(n), -1);
    } catch (...) {
        FreeTables();
        throw;
    }
}

void HilbertTree::FreeTables()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<HilbertTreeRecord*>().swap(mRecordTable);
    std::vector<qint32>().swap(mBlockTable);
}

// Lists ids in ascending order. A null slot counts as live, since it only means that the record is
// not in memory now.
QVector<int> HilbertTree::GetAllRecordIds() const
{
    QVector<int> ids;
    for (int id = 0; id < mNextRecordIndex && id < int(mRecordTable.size()); ++id)
        if (mRecordTable[size_t(id)] != DeletedMarker())
            ids.append(id);
    ids.squeeze();
    return ids;
}

void HilbertTree::Clear()
{
    // Called before the nodes are freed, as in the other methods that change nodes. Clear takes
    // away the nodes and the count only; the tables, the blocks and the next record index stay.
    NodesChanged();
    del(mRoot);
    mRoot = nullptr;
    mSize = 0;
}

// The text belongs to the calling thread and changes with the next error set or cleared there, so
// a caller that wants to keep it must copy it.
const char* HilbertTree::TreeError() { return treeErrorText; }

void HilbertTree::sSetTreeError(const char* text)
{
    if (!text) {
        treeErrorText[0] = '\0';
        return;
    }
    // strncpy writes no terminator when the text fills the buffer, so the last byte is set by
    // hand. Longer texts are cut to 199 characters, and null clears the text.
    std::strncpy(treeErrorText, text, sizeof treeErrorText - 1);
    treeErrorText[sizeof treeErrorText - 1] = '\0';
}

void HilbertTree::sClearTreeError() { treeErrorText[0] = '\0'; }

bool HilbertTree::HilbertTreeRecordLess(int a, int b) const
{
    // Both records are checked out for the comparison and go back when the loaders end, so with
    // records at rest each call reads two blocks.
    const HilbertTreeRecordLoader first(this, a);
    const HilbertTreeRecordLoader second(this, b);
    return first.Record()->GetIndex() < second.Record()->GetIndex();
}

int HilbertTree::recordcompare(const void* a, const void* b)
{
    // Has the signature qsort asks for, with elements that are pointers to records. The keys are
    // compared rather than subtracted, because a difference of 64-bit keys does not fit an int.
    const quint64 ka = (*static_cast<HilbertTreeRecord* const*>(a))->GetIndex();
    const quint64 kb = (*static_cast<HilbertTreeRecord* const*>(b))->GetIndex();
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// --- record check-out, loading and check-in ---

HilbertTreeRecord* HilbertTree::CheckOutRecord(int id, bool)
{
    return const_cast<HilbertTreeRecord*>(static_cast<const HilbertTree*>(this)->CheckOutRecord(id));
}

const HilbertTreeRecord* HilbertTree::CheckOutRecord(int id, bool) const
{
    // The lock covers both the look at the slot and the loading, so two threads asking for the
    // same record at rest get one object instead of two.
    QMutexLocker lock(&mTreeMutex);
    VELT_ASSERT_MSG(id >= 0 && id < int(mRecordTable.size()), "Invalid record id");
    HilbertTreeRecord*& slot = mRecordTable[size_t(id)];
    VELT_ASSERT_MSG(slot != DeletedMarker(), "Can't retrieve deleted record");
    if (slot) {
        slot->CheckOut();
        return slot;
    }
    coreHilbertRecord core;
    int objectLength = 0;
    const bool read = GetCoreRecord(id, core, &objectLength);
    VELT_ASSERT_MSG(read, "result");
    VELT_ASSERT_MSG(core.mRecordId == id, "Record id mismatch");
    // The new record is returned without a CheckOut call, unlike one already in memory: this
    // relies on a record counting its first check-out from the start. Each check-out needs one
    // CheckInRecord.
    HilbertTreeRecord* record = new HilbertTreeRecord(core);
    // Counts the stored part and the object's bytes but not the four bytes of length between them.
    record->mStoredSize = coreHilbertRecord::kStoredSize + objectLength;
    slot = record;
    return record;
}

void HilbertTree::CheckInRecord(int id) const
{
    QMutexLocker lock(&mTreeMutex);
    VELT_ASSERT_MSG(id >= 0 && id < int(mRecordTable.size()), "Invalid record id");
    HilbertTreeRecord*& slot = mRecordTable[size_t(id)];
    VELT_ASSERT_MSG(slot != DeletedMarker(), "Can't retrieve deleted record");
    VELT_ASSERT_MSG(slot, "Null tree record");
    // Others still hold the record while CheckIn answers true. The last check-in frees it, so
    // pointers to the record or its object must not be used after that.
    if (slot->CheckIn())
        return;
    HilbertTreeRecord* record = slot;
    // A changed object is written back while the record is still in its slot, because
    // SaveRecordObject finds the record through the table.
    if (record->mObject && record->mObject->IsDirty())
        SaveRecordObject(id);
    slot = nullptr;
    delete record;
}

void HilbertTree::SaveRecordObject(int id) const
{
    // Takes no lock itself; CheckInRecord calls it with mTreeMutex held. The record must be in
    // memory, so a null slot is an error here.
    VELT_ASSERT_MSG(id >= 0 && id < int(mRecordTable.size()), "Invalid record id");
    HilbertTreeRecord* record = mRecordTable[size_t(id)];
    VELT_ASSERT_MSG(record != DeletedMarker(), "Can't retrieve deleted record");
    VELT_ASSERT_MSG(record, "Null tree record");
    TreeObject* object = record->GetTreeObject(this);
    if (!object->IsDirty()) {
        record->ReturnTreeObject(this);
        return;
    }
    QByteArray objectBytes;
    bool written;
    {
        QDataStream out(&objectBytes, QIODevice::WriteOnly);
        written = object->SaveToStream(out) && out.status() == QDataStream::Ok;
    }
    record->ReturnTreeObject(this);
    VELT_ASSERT_MSG(written, "result");
    // The dirty flag was cleared by the write; the caller drops the object next anyway.
    object->SetDirty(true);
    // The stored part is read back from the block instead of being taken from the record, so only
    // the object's bytes change and the key and box in the block stay as they were.
    coreHilbertRecord core;
    const bool read = GetCoreRecord(id, core, nullptr);
    VELT_ASSERT_MSG(read, "result");
    char coreBytes[coreHilbertRecord::kStoredSize];
    core.ToBytes(coreBytes);
    mStore.UpdateBlock(mBlockTable[size_t(id)], BlockFromParts(coreBytes, objectBytes));
    // A changed point may have left its box: from now on its object answers for it.
    HilbertTreeNode* holder = nullptr;
    // The stored key leads to the leaf. A leaf still marked as a point would let queries measure
    // from the old box corner and miss the changed object.
    HilbertTreeNode::LeafEntry* leaf = FindLeafEntry(core.mIndex, id, &holder);
    if (leaf && leaf->kind == HilbertTreeNode::PointObject) {
        leaf->kind = HilbertTreeNode::OtherObject;
        holder->Regroup();
    }
}

bool HilbertTree::ReadRecordObjects(const QVector<int>& ids,
                                    const std::function<void(int, const TreeObject*)>& take) const
{
    // Positions in ids of the records read from their blocks, and of those checked out now.
    QVector<int> fromBlocks;
    QVector<int> blockIds;
    QVector<int> checkedOut;
    QVector<QByteArray> blocks;
    {
        // Held while the blocks are read, so that no check-in writes one back meanwhile.
        QMutexLocker lock(&mTreeMutex);
        fromBlocks.reserve(ids.size());
        blockIds.reserve(ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            const int id = ids[i];
            // A single unknown or deleted id fails the whole request before any object is handed
            // out.
            if (id < 0 || id >= int(mBlockTable.size()) || mBlockTable[size_t(id)] == -1)
                return false;
            const HilbertTreeRecord* slot = mRecordTable[size_t(id)];
            if (slot == DeletedMarker())
                return false;
            // A checked-out object may have been changed since its block was written, so it is
            // taken from memory further down.
            if (slot) {
                checkedOut.append(i);
                continue;
            }
            fromBlocks.append(i);
            blockIds.append(mBlockTable[size_t(id)]);
        }
        if (!blockIds.isEmpty() && !mStore.ReadBlocks(blockIds, blocks))
            return false;
    }
    // Decoded before any call, so that a damaged block fails the whole read and take sees nothing.
    std::vector<std::unique_ptr<TreeObject>> objects(size_t(fromBlocks.size()));
    for (int k = 0; k < fromBlocks.size(); ++k) {
        const QByteArray& block = blocks[k];
        if (block.size() < kBlockHeaderSize)
            return false;
        // QDataStream writes the length in big-endian order, unlike the fields of the stored part
        // and the tree stream. It is checked against the bytes really there before it is used.
        const quint32 length = qFromBigEndian<quint32>(block.constData() + coreHilbertRecord::kStoredSize);
        if (length > quint32(block.size() - kBlockHeaderSize))
            return false;
        // fromRawData does not copy, so blocks must stay alive and unchanged while the object is
        // decoded.
        QDataStream stream(QByteArray::fromRawData(block.constData() + kBlockHeaderSize, int(length)));
        objects[size_t(k)].reset(TreeObject::sCreate(stream, kObjectStreamVersion));
        if (!objects[size_t(k)])
            return false;
    }
    // take gets the position in ids, not the record id, and positions may come out of order: with
    // ids {7, 8, 9} and record 8 checked out, it sees 0, 2 and then 1. The objects read here are
    // freed on return, so take must not keep the pointers.
    for (int k = 0; k < fromBlocks.size(); ++k)
        take(fromBlocks[k], objects[size_t(k)].get());
    // The lock has been released by now; the loader's check-out takes mTreeMutex itself.
    for (int i : checkedOut) {
        HilbertTreeRecordLoader loan(this, ids[i]);
        take(i, loan.GetTreeObject());
    }
    return true;
}

bool HilbertTree::VisitRecordBlocks(const std::function<bool(int id, const QByteArray& block)>& visit) const
{
    // Blocks are read in runs that end at 8192 records or once 4 MiB are reached, whichever comes
    // first. This bounds the memory in use, though the last block of a run may go past the limit.
    constexpr int kRunBlocks = 8192;
    constexpr qint64 kRunBytes = 4 << 20;
    const int end = std::min(mNextRecordIndex, int(mRecordTable.size()));
    QVector<int> ids;
    QVector<int> blockIds;
    QVector<QByteArray> blocks;
    for (int id = 0; id < end;) {
        ids.resize(0);
        blockIds.resize(0);
        qint64 bytes = 0;
        for (; id < end && ids.size() < kRunBlocks && bytes < kRunBytes; ++id) {
            if (mRecordTable[size_t(id)] == DeletedMarker())
                continue;
            ids.append(id);
            const qint32 blockId = mBlockTable[size_t(id)];
            qint64 length = 0;
            // A record without a readable block length is still visited, with an empty byte array.
            // The -1 keeps blockIds in step with ids.
            if (blockId != -1 && mStore.BlockLength(blockId, length)) {
                blockIds.append(blockId);
                bytes += length;
            } else {
                blockIds.append(-1);
            }
        }
        QVector<int> stored;
        for (int blockId : blockIds)
            if (blockId != -1)
                stored.append(blockId);
        const bool result = mStore.ReadBlocks(stored, blocks);
        VELT_ASSERT(result);
        // next advances only for records that have a block. For block ids 5, -1, 9 the visitor
        // gets blocks[0], an empty array and blocks[1]. The bytes come from the store, so unsaved
        // changes to a checked-out object do not show.
        for (int k = 0, next = 0; k < ids.size(); ++k)
            if (!visit(ids[k], blockIds[k] == -1 ? QByteArray() : blocks[next++]))
                return false;
    }
    return true;
}

// An id outside the table or without a block gives an empty array. Callers can therefore test the
// size instead of checking the id first.
QByteArray HilbertTree::GetRecordData(int id) const
{
    if (id < 0 || id >= int(mBlockTable.size()) || mBlockTable[size_t(id)] == -1)
        return QByteArray();
    QByteArray block;
    const bool result = mStore.ReadBlock(mBlockTable[size_t(id)], block);
    VELT_ASSERT(result);
    return block;
}

bool HilbertTree::WriteRecord(int id, const QByteArray& bytes)
{
    if (id < 0 || id >= int(mBlockTable.size()) || mBlockTable[size_t(id)] == -1)
        return false;
    // The old key is read before the block is overwritten, since the leaf can only be found
    // quickly by the key it was filed under.
    coreHilbertRecord old;
    const bool hadCore = GetCoreRecord(id, old, nullptr);
    const bool written = mStore.UpdateBlock(mBlockTable[size_t(id)], bytes);
    // The leaves answer from the stored part, so they take the new one.
    HilbertTreeNode* holder = nullptr;
    HilbertTreeNode::LeafEntry* leaf = hadCore ? FindLeafEntry(old.mIndex, id, &holder) : nullptr;
    // Bytes too short for a stored part leave the leaf as it was. The entry also keeps its place
    // in the node when its key changes, so the nodes may then be out of key order; FindLeafEntry
    // allows for this.
    if (leaf && bytes.size() >= coreHilbertRecord::kStoredSize) {
        const coreHilbertRecord core = coreHilbertRecord::FromBytes(bytes.constData());
        leaf->box = core.mBounds;
        leaf->key = core.mIndex;
        leaf->kind =
            bytes.size() > kBlockHeaderSize ? KindOfBlock(bytes, core.mBounds) : qint32(HilbertTreeNode::OtherObject);
        holder->Regroup();
    }
    return written;
}

HilbertTreeNode::LeafEntry* HilbertTree::FindLeafEntry(quint64 key, int id, HilbertTreeNode** holder) const
{
    HilbertTreeNode* node = mRoot;
    // Follows the first child whose largest key is not below the wanted one. A key above all of
    // them ends the descent without a leaf.
    while (node && !node->mLeaf) {
        const int p = node->KeyPosition(key);
        node = p < node->mCount ? node->EntryChild(p) : nullptr;
    }
    // Several entries may share the key, so the id decides among them. holder receives the node of
    // the entry, which the caller needs for regrouping after a change.
    for (int p = node ? node->KeyPosition(key) : 0; node && p < node->mCount && node->EntryKey(p) == key; ++p) {
        if (node->mEntries[p].leaf.id == id) {
            if (holder)
                *holder = node;
            return &node->mEntries[p].leaf;
        }
    }
    // Keys rewritten in place may have left the record off its key's path.
    return ScanForLeafEntry(mRoot, id, holder);
}

// Looks at the whole tree, so its cost grows with the number of records. It returns the first
// entry with the id, whatever its key.
HilbertTreeNode::LeafEntry* HilbertTree::ScanForLeafEntry(HilbertTreeNode* node, int id, HilbertTreeNode** holder)
{
    if (!node)
        return nullptr;
    for (int i = 0; i < node->mCount; ++i) {
        if (!node->mLeaf) {
            if (HilbertTreeNode::LeafEntry* found = ScanForLeafEntry(node->EntryChild(i), id, holder))
                return found;
        } else if (node->mEntries[i].leaf.id == id) {
            if (holder)
                *holder = node;
            return &node->mEntries[i].leaf;
        }
    }
    return nullptr;
}

bool HilbertTree::GetCoreRecord(int id, coreHilbertRecord& core, int* objectLength) const
{
    const bool known = id >= 0 && id < int(mBlockTable.size()) && mBlockTable[size_t(id)] != -1;
    VELT_ASSERT_MSG(known, "Invalid lead record id");
    QByteArray block;
    // Without objectLength the stored part alone is enough, so a block that lacks the length field
    // is still accepted.
    const int wanted = objectLength ? kBlockHeaderSize : coreHilbertRecord::kStoredSize;
    if (!mStore.ReadBlock(mBlockTable[size_t(id)], block) || block.size() < wanted)
        return false;
    core = coreHilbertRecord::FromBytes(block.constData());
    if (objectLength) {
        const quint32 length = qFromBigEndian<quint32>(block.constData() + coreHilbertRecord::kStoredSize);
        if (length > quint32(block.size() - kBlockHeaderSize))
            return false;
        *objectLength = int(length);
    }
    return true;
}

void HilbertTree::DeleteRecord(int id)
{
    // Acts only on a record that is in memory: a null slot returns at once and keeps its block.
    // The id itself stays in the table as deleted.
    VELT_ASSERT_MSG(id >= 0 && id < int(mRecordTable.size()), "Invalid record id");
    HilbertTreeRecord*& slot = mRecordTable[size_t(id)];
    VELT_ASSERT_MSG(slot != DeletedMarker(), "Can't retrieve deleted record");
    if (!slot)
        return;
    delete slot;
    slot = DeletedMarker();
    if (mBlockTable[size_t(id)] != -1) {
        mStore.DeleteBlock(mBlockTable[size_t(id)]);
        mBlockTable[size_t(id)] = -1;
    }
}

// --- bulk loading ---

bool HilbertTree::BuildFromFile(const RectInT& bounds, int n, const QString& fileName, ProgressCallback progress)
{
    // Reads the file twice. The first pass checks the records and collects keys; after sorting and
    // correcting these, the second copies the blocks into the store with their final keys. The
    // nodes are packed last, from the records kept in memory.
    mBounds = bounds;
    mSize = n;
    mNextRecordIndex = n;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Every record takes its id, the block length and at least the stored part.
    constexpr qint64 kLeastRecord = 8 + kBlockHeaderSize;
    // Refuses a count the file cannot hold before the tables are allocated for it. The product is
    // taken in 64 bits, so a large n does not overflow.
    if (n < 0 || qint64(n) * kLeastRecord > file.size())
        return false;

    AllocateTables(n);
    // The records are made in place as the first pass reads them and stay in file order; the keys are
    // sorted with the records' places.
    std::vector<coreHilbertRecord> cores;
    std::vector<KeyedRecord> keys;
    try {
        cores.reserve(size_t(n));
        keys.reserve(size_t(n));
    } catch (...) {
        FreeTables();
        throw;
    }
    auto fail = [&]() {
        FreeTables();
        return false;
    };

    RecordFileReader in(file);
    // Together with the range check this makes the n records carry each id from 0 to n - 1 exactly
    // once, so no slot of the tables stays unfilled.
    std::vector<bool> seen(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        qint32 id = -1;
        const char* block = nullptr;
        int size = 0;
        if (!in.Next(id, block, size) || id < 0 || id >= n || seen[size_t(id)] || size < kBlockHeaderSize)
            return fail();
        seen[size_t(id)] = true;
        const coreHilbertRecord& core = cores.emplace_back(coreHilbertRecord::FromBytes(block));
        // The id before the block and the id inside it must agree, since the first chooses the
        // table slot and the second goes into the leaf.
        if (core.mRecordId != id)
            return fail();
        keys.push_back(KeyedRecord { core.mIndex, id, i });
        // The first pass reports 0 to 49 and the second 49 to 98. With n = 200, record 100 reports
        // 25 in the first pass and 74 in the second.
        if (progress && !progress(int(qint64(i) * 50 / n), nullptr))
            return fail();
    }

    // The correction needs ascending keys. It changes them in place and also notes each changed
    // key under its record id, which the second pass looks up.
    SortByKey(keys);
    QMap<int, quint64> corrected;
    if (!CorrectKeys(keys.data(), corrected, progress))
        return fail();

    // The block table is the only list of the blocks stored so far, so they are deleted from the
    // store before fail() drops the tables.
    auto freeStored = [&]() {
        for (qint32& blockId : mBlockTable) {
            if (blockId != -1)
                mStore.DeleteBlock(blockId);
            blockId = -1;
        }
        return fail();
    };
    if (!in.Rewind())
        return fail();
    mStore.ReserveBlocks(n);
    // Blocks reach the store's file in runs of about 4 MiB, each written at once; the last run stays in
    // the store's cache, as the newest blocks would. A run never holds more than the file.
    constexpr int kRunBytes = 4 << 20;
    QByteArray run;
    // The extra 64 KiB leave room for the block that takes a run past its limit, so the buffer
    // seldom has to grow.
    run.reserve(int(std::min<qint64>(kRunBytes + 65536, file.size())));
    QVector<int> runSizes;
    std::vector<int> runIds;
    auto storeRun = [&](bool last) {
        if (last) {
            int offset = 0;
            for (int k = 0; k < runSizes.size(); ++k) {
                mBlockTable[size_t(runIds[size_t(k)])] = mStore.AddBlock(run.mid(offset, runSizes[k]));
                offset += runSizes[k];
            }
        } else if (!runSizes.isEmpty()) {
            // AppendBlocks returns the id of the first block, and the others follow on: first = 10
            // with three sizes gives the blocks 10, 11 and 12.
            const int first = mStore.AppendBlocks(run, runSizes);
            VELT_ASSERT_MSG(first >= 0, "result");
            for (int k = 0; k < runSizes.size(); ++k)
                mBlockTable[size_t(runIds[size_t(k)])] = first + k;
        }
        // The bytes, sizes and ids describe the same run and must be emptied together, or later
        // blocks would be filed under the wrong records.
        run.resize(0);
        runSizes.resize(0);
        runIds.clear();
    };
    std::vector<quint8> kinds(size_t(n), quint8 { HilbertTreeNode::OtherObject });
    std::vector<bool> placed(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        qint32 id = -1;
        const char* block = nullptr;
        int size = 0;
        // The file was checked in the first pass; it must still say the same.
        if (!in.Next(id, block, size) || id < 0 || id >= n || placed[size_t(id)] || size < kBlockHeaderSize)
            return freeStored();
        placed[size_t(id)] = true;
        coreHilbertRecord& core = cores[size_t(i)];
        // cores lies in file order, so the second pass has to meet the same id at the same place
        // as the first did.
        if (core.mRecordId != id)
            return freeStored();
        const auto key = corrected.constFind(id);
        // A corrected key replaces the eight key bytes while the block is being copied; what
        // stands before and after them is taken over unchanged. The core in memory gets the same
        // key, so leaf and block agree.
        if (key != corrected.constEnd()) {
            core.mIndex = key.value();
            constexpr int keyEnd = coreHilbertRecord::kKeyOffset + 8;
            char keyBytes[8];
            qToLittleEndian(key.value(), keyBytes);
            run.append(block, coreHilbertRecord::kKeyOffset);
            run.append(keyBytes, 8);
            run.append(block + keyEnd, size - keyEnd);
        } else {
            run.append(block, size);
        }
        // Kinds are kept by record id and not by place, because packing visits the records in key
        // order.
        kinds[size_t(id)] = quint8(KindOfObject(block + kBlockHeaderSize, size - kBlockHeaderSize, core.mBounds));
        runSizes.append(size);
        runIds.push_back(id);
        if (run.size() >= kRunBytes)
            storeRun(false);
        // From here on the record is live and at rest; the first check-out will load it from its
        // block.
        mRecordTable[size_t(id)] = nullptr;
        if (progress && !progress(int(qint64(i) * 50 / n) + 49, nullptr))
            return freeStored();
    }
    storeRun(true);

    StoreCorrectedKeys(corrected);
    // order[j] is the place in cores of the record with the j-th smallest key. Once it is filled,
    // the keys are no longer needed and their memory is released before the nodes are made.
    std::vector<int> order(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        order[size_t(j)] = keys[size_t(j)].mPlace;
    std::vector<KeyedRecord>().swap(keys);
    PackTree(cores.data(), order.data(), n, &kinds);
    return true;
}

void HilbertTree::StoreCorrectedKeys(const QMap<int, quint64>& corrected)
{
    // Only the stored part at the front of each block is replaced; the length and the object's
    // bytes stay. The blocks must already be in the store.
    for (auto it = corrected.constBegin(); it != corrected.constEnd(); ++it) {
        QByteArray block;
        const bool result =
            mStore.ReadBlock(mBlockTable[size_t(it.key())], block) && block.size() >= coreHilbertRecord::kStoredSize;
        VELT_ASSERT(result);
        coreHilbertRecord coreRec = coreHilbertRecord::FromBytes(block.constData());
        VELT_ASSERT(it.key() == coreRec.mRecordId);
        coreRec.mIndex = it.value();
        char coreBytes[coreHilbertRecord::kStoredSize];
        coreRec.ToBytes(coreBytes);
        block.replace(0, coreHilbertRecord::kStoredSize, coreBytes, coreHilbertRecord::kStoredSize);
        mStore.UpdateBlock(mBlockTable[size_t(it.key())], block);
    }
}

bool HilbertTree::CorrectDuplicateIndices(coreHilbertRecord* records, int, QMap<int, quint64>& corrected,
                                          ProgressCallback progress)
{
    // The count passed in is not used: CorrectKeys goes by mSize, which must therefore be set to
    // the number of records before this call.
    return CorrectKeys(records, corrected, progress);
}

// Records are anything with a key mIndex and an id mRecordId, sorted by key. Going up, each key
// becomes the larger of its own and the one before plus one; a run that reaches the largest key is
// then pushed down from the top, each key the smaller of its own and the one after less one. Keys
// ascend, so one pass each way gives what moving every run of equal keys up or down by one at a
// time would, in linear time.
template <typename Record>
bool HilbertTree::CorrectKeys(Record* records, QMap<int, quint64>& corrected, ProgressCallback progress)
{
    // Keys 5, 5, 5, 7 become 5, 6, 7, 8: the last one moves as well, because its neighbour has
    // reached 7. Distinct keys are what insertion and removal rely on to find one record.
    const int n = mSize;
    // corrected keeps one entry per record, so a record moved up and later pushed down is listed
    // with its final key.
    const auto set = [&](Record& record, quint64 key) {
        record.mIndex = key;
        corrected[record.mRecordId] = key;
    };
    // top remains n as long as no key has to go beyond the largest value; then the upward pass
    // alone is enough.
    int top = n;
    for (int i = 1; i < n; ++i) {
        const quint64 previous = records[i - 1].mIndex;
        if (records[i].mIndex <= previous) {
            if (previous == ~quint64(0)) {
                top = i;
                break;
            }
            set(records[i], previous + 1);
        }
        // The percentage stays at 99; the call is there so that a long correction can be
        // cancelled. The keys may be partly changed at that point.
        if (progress && !progress(99, nullptr))
            return false;
    }
    if (top == n)
        return true;
    // The records from the first that met the largest key all stand at it.
    for (int i = top; i < n; ++i)
        if (records[i].mIndex != ~quint64(0))
            set(records[i], ~quint64(0));
    // With M the largest key, M-1, M, M leaves the first pass at top = 2. Going down, the middle
    // key becomes M-1 and the first M-2, which gives M-2, M-1, M.
    for (int j = n - 2; j >= 0; --j) {
        const quint64 next = records[j + 1].mIndex;
        if (records[j].mIndex >= next) {
            // Nothing lies below zero, so the push down must meet a gap before it gets there.
            VELT_ASSERT_MSG(next != 0, "Null Hilbert index");
            set(records[j], next - 1);
        }
        if (progress && !progress(99, nullptr))
            return false;
    }
    return true;
}

void HilbertTree::PackTree(const coreHilbertRecord* records, int n, const std::vector<quint8>* kinds)
{
    PackTree(records, nullptr, n, kinds);
}

void HilbertTree::PackTree(const coreHilbertRecord* records, const int* order, int n, const std::vector<quint8>* kinds)
{
    constexpr int kPackAhead = 16;
    // Without records there would be no leaf to become the root, so callers keep an empty set away
    // from here.
    VELT_ASSERT_MSG(n > 0, "Empty record array");
    NodesChanged();
    const int per = HilbertTreeNode::kMaxEntries;
    // Rounds up, so the last leaf takes the rest: if per were 10, 25 records would make leaves of
    // 10, 10 and 5. That last leaf may hold fewer than kMinEntries.
    const int leaves = (n + per - 1) / per;
    std::vector<HilbertTreeRecord*> level(size_t(leaves), nullptr);
    for (int j = 0; j < leaves; ++j) {
        HilbertTreeNode* node = new HilbertTreeNode(this, true);
        const int first = j * per;
        const int count = std::min(per, n - first);
        RectInT box;
        for (int k = 0; k < count; ++k) {
            // Records taken through an order lie anywhere; the next ones are fetched ahead.
            if (order && first + k + kPackAhead < n)
                __builtin_prefetch(&records[order[first + k + kPackAhead]]);
            const coreHilbertRecord& core = records[order ? order[first + k] : first + k];
            // kinds is indexed by record id. Where it has no answer, KindOfRecord finds the kind,
            // which can cost a block read for a single-location box.
            const bool known = kinds && core.mRecordId >= 0 && size_t(core.mRecordId) < kinds->size();
            node->SetLeafEntry(k, LeafEntryOf(core, known ? (*kinds)[size_t(core.mRecordId)] : KindOfRecord(core)));
            box.ExpandToInclude(core.mBounds);
        }
        node->mCount = count;
        node->Regroup();
        // The records arrive in key order, so the last entry has the largest key, and that key is
        // what the parent files the leaf under.
        level[size_t(j)] = node->Describe(box, node->EntryKey(count - 1));
    }
    int count = leaves;
    // Each round makes one level of parents from the descriptions of the level below, until a
    // single description is left. Its child is the root; with one leaf the loop does not run and
    // that leaf is the root.
    while (count > 1) {
        std::vector<HilbertTreeRecord*> next(size_t((count + per - 1) / per), nullptr);
        int made = 0;
        packLevel(level.data(), count, next.data(), made);
        level.swap(next);
        count = made;
    }
    mRoot = level[0]->GetChild();
}

qint32 HilbertTree::KindOfRecord(const coreHilbertRecord& core) const
{
    // The box test comes first because it is free, while the block has to be read from the store.
    // Only a single location can be a point object.
    if (core.mBounds.xmin != core.mBounds.xmax || core.mBounds.ymin != core.mBounds.ymax)
        return HilbertTreeNode::OtherObject;
    const QByteArray block = GetRecordData(core.mRecordId);
    return block.size() > kBlockHeaderSize ? KindOfBlock(block, core.mBounds) : qint32(HilbertTreeNode::OtherObject);
}

void HilbertTree::packLevel(HilbertTreeRecord** records, int count, HilbertTreeRecord** out, int& made)
{
    const int per = HilbertTreeNode::kMaxEntries;
    made = 0;
    for (int first = 0; first < count; first += per) {
        // Each node takes up to per neighbouring descriptions. The last node gets what remains,
        // possibly a single entry, which is why removal has a branch for a node with one child.
        HilbertTreeNode* node = new HilbertTreeNode(this, records[first]->GetChild() == nullptr);
        const int taken = std::min(per, count - first);
        for (int k = 0; k < taken; ++k)
            node->mEntries[k].inner.Take(records[first + k]);
        node->mCount = taken;
        node->Regroup();
        out[made++] = node->Describe();
    }
}

// --- insertion and removal ---

int HilbertTree::AddRecord(const RectInT& box, int chainId, TreeObject* object)
{
    // The key comes from the centre of the box. The id -1 is a placeholder that the other overload
    // replaces.
    return AddRecord(coreHilbertRecord(-1, chainId, box, GetIndex(mBounds, box.GetCentre())), object);
}

int HilbertTree::AddRecord(const coreHilbertRecord& stored, TreeObject* object)
{
    // New ids are taken from the end, so deleted ids are not used again by insertions, and an
    // insertion that fails uses up its id as well. Both tables must be exactly mNextRecordIndex
    // long, or the entries appended below would not land at this id.
    const int id = mNextRecordIndex;
    coreHilbertRecord core = stored;
    core.mRecordId = id;
    QByteArray objectBytes;
    {
        QDataStream out(&objectBytes, QIODevice::WriteOnly);
        const bool written = object->SaveToStream(out) && out.status() == QDataStream::Ok;
        VELT_ASSERT_MSG(written, "result");
    }
    char coreBytes[coreHilbertRecord::kStoredSize];
    core.ToBytes(coreBytes);
    mRecordTable.push_back(nullptr);
    mBlockTable.push_back(mStore.AddBlock(BlockFromParts(coreBytes, objectBytes)));
    ++mNextRecordIndex;

    // A record that does not get into the tree is deleted with its block, its check-out with it.
    HilbertTreeRecordLoader loan(this, id);
    const auto forget = [&] {
        // The loader has to let go first, so that it does not try to check in a record that
        // DeleteRecord has freed.
        loan.Release();
        DeleteRecord(id);
    };
    try {
        // Fails when the tree already holds the same key. Two boxes whose centres fall into the
        // same cell of the key grid have equal keys, so the caller must be ready for -1.
        if (insert(loan.MutableRecord()))
            return id;
    } catch (...) {
        forget();
        throw;
    }
    forget();
    return -1;
}

bool HilbertTree::insert(HilbertTreeRecord* record)
{
    NodesChanged();
    const HilbertTreeNode::LeafEntry leaf = LeafEntryOf(record->GetCoreRecord(), KindOfRecord(record->GetCoreRecord()));
    HilbertTreeRecord* handedBack = nullptr;
    bool shifted = false;
    // The result is 2 when the key exists, 1 when the record found a place, and 0 when the tree
    // needs a new root: either there was none, or the old one was split and handedBack describes
    // its upper half.
    const int result = ins(leaf, mRoot, nullptr, nullptr, handedBack, shifted);
    if (result == 2)
        return false;
    if (result == 0) {
        // An empty tree gets a leaf root; a split root gets an inner root above the two halves.
        HilbertTreeNode* root = new HilbertTreeNode(this, mRoot == nullptr);
        // The two entries must stand in key order: the old root keeps the lower keys and the
        // split-off node has the higher ones. The old root is described anew because the split
        // made it smaller.
        if (mRoot) {
            root->mEntries[0].inner.Take(mRoot->Describe());
            root->mEntries[1].inner.Take(handedBack);
            root->mCount = 2;
            root->Regroup();
        } else {
            root->mEntries[0].leaf = leaf;
            root->mCount = 1;
            root->Regroup();
        }
        mRoot = root;
    }
    ++mSize;
    return true;
}

int HilbertTree::ins(const HilbertTreeNode::LeafEntry& leaf, HilbertTreeNode* node, HilbertTreeNode::InnerEntry* left,
                     HilbertTreeNode::InnerEntry* right, HilbertTreeRecord*& handedBack, bool& shifted)
{
    shifted = false;
    if (!node)
        return 0;
    const quint64 key = leaf.key;
    const int p = node->KeyPosition(key);
    // An inner entry's key is the largest key below it, so a match there proves the record exists
    // without going further down.
    if (p < node->mCount && node->EntryKey(p) == key)
        return 2;
    HilbertTreeNode::Entry entry;
    quint64 entryKey = key;
    int position = p; // where the record itself goes; an entry from a split below is placed anew
    if (!node->mLeaf) {
        // A key above all entries goes to the last child, whose largest key then grows with it.
        const int c = p == node->mCount ? node->mCount - 1 : p;
        // Only neighbours under the same parent may take entries, because this node can refresh
        // their boxes and keys but not those of a node under another parent.
        HilbertTreeNode::InnerEntry* childLeft = c > 0 ? &node->mEntries[c - 1].inner : nullptr;
        HilbertTreeNode::InnerEntry* childRight = c < node->mCount - 1 ? &node->mEntries[c + 1].inner : nullptr;
        HilbertTreeRecord* below = nullptr;
        bool childShifted = false;
        const int result = ins(leaf, node->EntryChild(c), childLeft, childRight, below, childShifted);
        // A child that only gained the record widens by its box; one that gave or lost entries is
        // measured again (its neighbour was measured where the entry moved).
        if (result == 1 && !childShifted)
            node->mEntries[c].inner.Widen(leaf.box, leaf.key);
        else if (result != 2)
            node->mEntries[c].inner.Refresh();
        // The child's box, and those of its neighbours when entries moved between them.
        if (result != 2)
            node->RegroupSpan(c - 1, c + 1);
        if (result != 0)
            return result;
        // The child has been refreshed and now ends at a lower key, so the place has to be found
        // again. If a child that ended at 90 now ends at 50, the split-off half with key 90
        // belongs right behind it.
        entry.inner.Take(below);
        entryKey = below->GetIndex();
        position = node->KeyPosition(entryKey);
    } else {
        entry.leaf = leaf;
    }
    return AddEntry(node, entry, position, left, right, handedBack, shifted);
}

int HilbertTree::AddEntry(HilbertTreeNode* node, HilbertTreeNode::Entry entry, int q, HilbertTreeNode::InnerEntry* left,
                          HilbertTreeNode::InnerEntry* right, HilbertTreeRecord*& handedBack, bool& shifted)
{
    constexpr int kMax = HilbertTreeNode::kMaxEntries;
    HilbertTreeNode::Entry* e = node->mEntries;
    // Order of the attempts: use free room in the node, hand an entry to the right neighbour, hand
    // one to the left, split. Splitting comes last, so nodes stay well filled.
    if (node->mCount < kMax) {
        std::copy_backward(e + q, e + node->mCount, e + node->mCount + 1);
        e[q] = entry;
        ++node->mCount;
        node->Regroup(q);
        return 1;
    }
    // Full: the largest entry overflows, or the entry itself when it goes last.
    auto takeOverflow = [&]() {
        // q equals kMax only when the new entry is larger than all the others. Otherwise, if kMax
        // were 4, putting 25 into 10 20 30 40 at q = 2 would leave 10 20 25 30 and hand out 40.
        if (q == kMax)
            return entry;
        const HilbertTreeNode::Entry overflow = e[kMax - 1];
        std::copy_backward(e + q, e + kMax - 1, e + kMax);
        e[q] = entry;
        return overflow;
    };
    if (right && right->child->mCount < kMax) {
        HilbertTreeNode* r = right->child;
        const HilbertTreeNode::Entry overflow = takeOverflow();
        std::copy_backward(r->mEntries, r->mEntries + r->mCount, r->mEntries + r->mCount + 1);
        // The overflow is the largest entry here and smaller than all in the right neighbour, so
        // it goes to the front there and both nodes stay sorted.
        r->mEntries[0] = overflow;
        ++r->mCount;
        node->Regroup(std::min(q, kMax - 1));
        r->Regroup();
        right->Refresh();
        // Tells the caller that this node lost an entry as well as gaining one, so its box must be
        // measured again instead of only being widened.
        shifted = true;
        return 1;
    }
    if (left && left->child->mCount < kMax) {
        HilbertTreeNode* l = left->child;
        // The smallest entry moves to the end of the left neighbour. If kMax were 4, adding 25 to
        // 10 20 30 40 would send 10 away and leave 20 25 30 40. For q = 0 the new entry itself is
        // the smallest and goes left.
        HilbertTreeNode::Entry leaving = entry;
        if (q > 0) {
            leaving = e[0];
            std::copy(e + 1, e + q, e);
            e[q - 1] = entry;
        }
        l->mEntries[l->mCount++] = leaving;
        node->Regroup();
        l->Regroup(l->mCount - 1);
        // The neighbour's largest key has grown, so its entry in the parent needs a new key as
        // well as a new box.
        left->Refresh();
        shifted = true;
        return 1;
    }
    const HilbertTreeNode::Entry overflow = takeOverflow();
    HilbertTreeNode* split = new HilbertTreeNode(this, node->mLeaf);
    // There are kMax + 1 entries to share out. If kMax were 10, six would stay and five would go
    // to the new node, the overflow last because it is the largest.
    constexpr int kKept = kMax / 2 + 1;
    std::copy(e + kKept, e + kMax, split->mEntries);
    split->mEntries[kMax - kKept] = overflow;
    split->mCount = kMax - kKept + 1;
    node->mCount = kKept;
    node->Regroup(std::min(q, kKept - 1));
    split->Regroup();
    // The caller must put this description into the parent, or into a new root; until then nothing
    // in the tree points at the split-off node.
    handedBack = split->Describe();
    return 0;
}

bool HilbertTree::Remove(int id)
{
    // The check-out makes sure that the record is in memory and in its slot, as the removal takes
    // the victim from there. If nothing was removed, the loader checks the record in as usual.
    HilbertTreeRecordLoader loan(this, id);
    if (!Remove(loan.MutableRecord()))
        return false;
    // The removal deleted the record, its check-out with it.
    loan.Release();
    return true;
}

bool HilbertTree::Remove(HilbertTreeRecord* record)
{
    NodesChanged();
    HilbertTreeRecord* victim = nullptr;
    bool changed = false;
    const int result = rem(record, mRoot, nullptr, victim, changed);
    if (result == 0) {
        HilbertTreeNode* old = mRoot;
        // An inner root left with one child hands the root over to it, which makes the tree one
        // level lower. A leaf root gets here only when it is empty, and the tree then has no root.
        // The child has to be read before the old node is freed.
        mRoot = !old->mLeaf && old->mCount > 0 ? old->EntryChild(0) : nullptr;
        old->Destroy();
        delete old;
    }
    if (!victim)
        return false;
    // The id is read while the victim still exists, because the table entries are cleared by it.
    const int id = victim->GetId();
    mRecordTable[size_t(id)] = DeletedMarker();
    if (mBlockTable[size_t(id)] != -1) {
        mStore.DeleteBlock(mBlockTable[size_t(id)]);
        mBlockTable[size_t(id)] = -1;
    }
    delete victim;
    return true;
}

int HilbertTree::rem(HilbertTreeRecord* record, HilbertTreeNode* node, const RectInT* nodeBox,
                     HilbertTreeRecord*& victim, bool& changed)
{
    // Returns 2 when the key is not found, 1 when the node is still large enough and 0 when it has
    // too few entries and the caller must fill or dissolve it. changed is false only when the
    // caller need not measure this node again.
    changed = true;
    constexpr int kMin = HilbertTreeNode::kMinEntries;
    if (!node)
        return 2;
    const quint64 key = record->GetIndex();
    const int p = node->KeyPosition(key);
    if (p == node->mCount)
        return 2;
    HilbertTreeNode::Entry* e = node->mEntries;
    if (node->mLeaf) {
        const qint32 id = e[p].leaf.id;
        if (e[p].leaf.key != key)
            return 2;
        // Keys are unique in the tree, so an equal key must belong to the record asked for.
        VELT_ASSERT_MSG(id == record->GetId(), "victim->GetId() == a->GetId()");
        // The caller's check-out is the record the table holds.
        victim = record;
        std::copy(e + p + 1, e + node->mCount, e + p);
        --node->mCount;
        node->RegroupAfterRemoval(p);
        --mSize;
        // A root leaf may shrink to a single entry; any other leaf needs kMinEntries.
        return node->mCount >= (node == mRoot ? 1 : kMin) ? 1 : 0;
    }

    HilbertTreeNode* child = node->EntryChild(p);
    bool childChanged = false;
    // A copy, because the entry's box is measured anew below and the old one is needed for the
    // comparison.
    const RectInT childBox = e[p].inner.box;
    const int result = rem(record, child, &childBox, victim, childChanged);
    if (result == 2)
        return 2;
    if (result == 1) {
        // A record strictly inside its leaf's box and below its largest key leaves box and key as they were.
        HilbertTreeNode::InnerEntry& inner = e[p].inner;
        // Such a record touched no side of the box and was not the largest key, so taking it out
        // cannot change either of them and the levels above can be left alone.
        const bool kept =
            !childChanged
            || (child->mLeaf && victim->GetIndex() < inner.key && StrictlyInside(victim->GetObjectBounds(), inner.box));
        if (kept) {
            changed = false;
            return 1;
        }
        const quint64 oldKey = inner.key;
        inner.Refresh();
        const RectInT& newBox = inner.box;
        // This node's box and largest key stay when the child's box shrank only where other entries
        // hold this node's box anyway, and the child is not the last or kept its key; the parent
        // then need not measure this node again.
        const bool keyKept = p + 1 < node->mCount || oldKey == inner.key;
        const bool boxKept = SameBox(childBox, newBox) || (nodeBox && ShrinkKeepsBox(childBox, newBox, *nodeBox));
        changed = !(keyKept && boxKept);
        // The box of the run this entry belongs to is worked out again only when something about
        // the entry changed.
        if (!SameBox(childBox, newBox) || oldKey != inner.key)
            node->RegroupSpan(p, p);
        return 1;
    }
    auto removeEntry = [&](int at) {
        std::copy(e + at + 1, e + node->mCount, e + at);
        --node->mCount;
    };
    // The node's inner record goes with it.
    auto freeNode = [&](HilbertTreeNode* gone, int at) {
        // The entries have moved to another node or there were none. Setting the count to zero
        // first means the node no longer claims them when it is deleted.
        gone->mCount = 0;
        delete gone;
        removeEntry(at);
    };
    // An inner root must keep two children; with one left, the result 0 lets Remove put the child
    // in its place.
    const int least = node == mRoot ? 2 : kMin;

    if (node->mCount == 1) {
        // A single child has no neighbour to borrow from; it stays unless it emptied.
        if (child->mCount > 0) {
            e[p].inner.Refresh();
            node->RegroupSpan(p, p);
            return 1;
        }
        freeNode(child, p);
        node->Regroup(p);
        return node->mCount >= least ? 1 : 0;
    }

    HilbertTreeNode::InnerEntry* right = p + 1 < node->mCount ? &e[p + 1].inner : nullptr;
    HilbertTreeNode::InnerEntry* left = p > 0 ? &e[p - 1].inner : nullptr;
    // The right neighbour gives its smallest entry, which is larger than all in the child and so
    // goes to its end. It may give only while it has more than kMinEntries, or it would become too
    // small itself.
    if (right && right->child->mCount > kMin) {
        HilbertTreeNode* r = right->child;
        child->mEntries[child->mCount++] = r->mEntries[0];
        std::copy(r->mEntries + 1, r->mEntries + r->mCount, r->mEntries);
        --r->mCount;
        child->Regroup(child->mCount - 1);
        r->Regroup();
        e[p].inner.Refresh();
        right->Refresh();
        node->RegroupSpan(p, p + 1);
        return 1;
    }
    if (left) {
        HilbertTreeNode* l = left->child;
        if (l->mCount > kMin) {
            // The left neighbour gives its largest entry, which goes to the front of the child.
            // Both neighbours' keys and boxes are then refreshed in this node.
            std::copy_backward(child->mEntries, child->mEntries + child->mCount, child->mEntries + child->mCount + 1);
            child->mEntries[0] = l->mEntries[--l->mCount];
            ++child->mCount;
            child->Regroup();
            l->Regroup(l->mCount - 1);
            e[p].inner.Refresh();
            left->Refresh();
            node->RegroupSpan(p - 1, p);
            return 1;
        }
        // Neither neighbour has an entry to spare, so the child is poured into the left one and
        // disappears. The joined entries must fit one node, which needs 2 * kMinEntries - 1 to be
        // no more than kMaxEntries.
        const int joined = l->mCount;
        std::copy(child->mEntries, child->mEntries + child->mCount, l->mEntries + l->mCount);
        l->mCount += child->mCount;
        l->Regroup(joined);
        left->Refresh();
        freeNode(child, p);
        node->Regroup(p - 1);
    } else {
        // There is no left neighbour and the node has more than one child, so a right one exists.
        // The child takes its entries over, and the right node is the one that goes.
        HilbertTreeNode* r = right->child;
        const int joined = child->mCount;
        std::copy(r->mEntries, r->mEntries + r->mCount, child->mEntries + child->mCount);
        child->mCount += r->mCount;
        child->Regroup(joined);
        e[p].inner.Refresh();
        freeNode(r, p + 1);
        node->Regroup(p);
    }
    return node->mCount >= least ? 1 : 0;
}

void HilbertTree::del(HilbertTreeNode* node)
{
    if (!node)
        return;
    // The children go first, while the node still knows them. The records and blocks are not
    // touched.
    if (!node->mLeaf)
        for (int i = 0; i < node->mCount; ++i)
            del(node->EntryChild(i));
    node->Destroy();
    delete node;
}

// --- the tree stream ---

namespace {
// Seven characters, written without the terminator. VersionFromText reads them as 1 * 100000 + 4 *
// 1000 + 0 = 104000, the limit from which Open expects the current layout.
constexpr char kTreeStreamVersion[] = "1.4.000";
// Layouts without a block-id table carry no proof of their next record index; record ids deleted
// before saving may leave it above the count, but not by more than this.
constexpr qint64 kMostUnusedRecordIds = 4 * 1024 * 1024;

// Writes raw bytes in little-endian order, whatever byte order the stream is set to. RawIn reads
// them back the same way.
void PutRaw32(QDataStream& out, qint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.writeRawData(bytes, 4);
}

void PutRawDouble(QDataStream& out, double v)
{
    // Copies the bits of the value, so that each double, including infinities, returns exactly as
    // it was.
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.writeRawData(bytes, 8);
}

// Little-endian fields read straight from the stream; any short read leaves the stream failed.
class RawIn
{
public:
    explicit RawIn(QDataStream& stream) : mStream(stream) {}

    // Callers read several fields and then ask once. The values must not be trusted before that,
    // as a short read leaves zeros or incomplete fields behind.
    bool Good() const { return mStream.status() == QDataStream::Ok; }
    qint32 Int()
    {
        char bytes[4] = {};
        mStream.readRawData(bytes, 4);
        return qFromLittleEndian<qint32>(bytes);
    }
    qint64 Int64()
    {
        char bytes[8] = {};
        mStream.readRawData(bytes, 8);
        return qFromLittleEndian<qint64>(bytes);
    }
    double Double()
    {
        const quint64 bits = quint64(Int64());
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    quint8 Byte()
    {
        char b = 0;
        mStream.readRawData(&b, 1);
        return quint8(b);
    }
    bool Bytes(char* out, int n) { return mStream.readRawData(out, n) == n; }
    // Grows the array with what arrives, so a false length cannot force a large allocation.
    bool Bytes(QByteArray& out, int n)
    {
        constexpr int kChunk = 1 << 20;
        out.clear();
        for (int read = 0; read < n;) {
            const int take = std::min(kChunk, n - read);
            out.resize(read + take);
            if (!Bytes(out.data() + read, take))
                return false;
            read += take;
        }
        return true;
    }
    bool Skip(qint64 n)
    {
        // A length taken from the stream can be negative or too large for skipRawData. Marking the
        // stream as corrupt makes the next Good() fail, so callers need not check each length
        // themselves.
        if (n < 0 || n > INT_MAX || mStream.skipRawData(int(n)) != int(n)) {
            mStream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        return true;
    }
    // Record count, next record index, bounds and their flags.
    void Header(qint32& count, qint32& n, RectInT& bounds)
    {
        count = Int();
        n = Int();
        Box(bounds);
        bounds.closedEnds = Byte();
    }
    // x min, x max, y min, y max, t min, t max.
    void Box(RectInT& box)
    {
        box.xmin = Double();
        box.xmax = Double();
        box.ymin = Double();
        box.ymax = Double();
        box.tmin = Double();
        box.tmax = Double();
    }

private:
    QDataStream& mStream;
};

// Bytes still to come on a device with positions; unlimited on a sequential one.
qint64 BytesLeft(const QDataStream& stream)
{
    // The result bounds counts read from the stream. On a sequential device it bounds nothing, so
    // there the reading in chunks has to keep allocations in check.
    const QIODevice* device = stream.device();
    return device->isSequential() ? std::numeric_limits<qint64>::max() : device->bytesAvailable();
}

bool Report(ProgressCallback progress, int percent) { return !progress || progress(percent, nullptr); }
} // namespace

bool HilbertTree::Save(QDataStream& stream, ProgressCallback progress) const
{
    // The order of the fields is fixed: version text, record count, next record index, six bounds
    // and their flags, the block id of each record id, then the store's data. OpenCurrentLayout
    // reads them in this order.
    PutRaw32(stream, qint32(sizeof kTreeStreamVersion - 1));
    stream.writeRawData(kTreeStreamVersion, int(sizeof kTreeStreamVersion - 1));
    PutRaw32(stream, mSize);
    PutRaw32(stream, mNextRecordIndex);
    for (double v : { mBounds.xmin, mBounds.xmax, mBounds.ymin, mBounds.ymax, mBounds.tmin, mBounds.tmax })
        PutRawDouble(stream, v);
    const char flags = char(mBounds.closedEnds);
    stream.writeRawData(&flags, 1);
    // Deleted ids are written too, as -1, so each record gets its old id back on opening.
    for (int id = 0; id < mNextRecordIndex; ++id)
        PutRaw32(stream, mBlockTable[size_t(id)]);

    // The leaves know the keys of their records; others are read from their blocks.
    std::vector<quint64> leafKeys(size_t(std::max(mNextRecordIndex, 0)), 0);
    std::vector<bool> inLeaves(leafKeys.size(), false);
    // The walk opens each node, since its first test always answers true, and collects the keys
    // without reading a block.
    Walk<false>(
        mRoot, [](const RectInT&) { return true; },
        [&](const HilbertTreeNode::LeafEntry& leaf) {
        if (leaf.id >= 0 && size_t(leaf.id) < leafKeys.size()) {
            leafKeys[size_t(leaf.id)] = leaf.key;
            inLeaves[size_t(leaf.id)] = true;
        }
        });
    std::vector<std::pair<quint64, int>> keys;
    keys.reserve(size_t(mSize));
    for (int id = 0; id < mNextRecordIndex; ++id) {
        if (mRecordTable[size_t(id)] == DeletedMarker())
            continue;
        if (inLeaves[size_t(id)]) {
            keys.emplace_back(leafKeys[size_t(id)], id);
            continue;
        }
        keys.emplace_back(HilbertTreeRecordLoader(this, id).Record()->GetIndex(), id);
    }
    // The tables and the tree's own count must agree, because opening refuses a stream whose count
    // differs from the number of block ids.
    VELT_ASSERT_MSG(int(keys.size()) == mSize, "Record count mismatch");
    std::stable_sort(keys.begin(), keys.end(), [](const std::pair<quint64, int>& a, const std::pair<quint64, int>& b) {
        return a.first < b.first;
    });
    QVector<int> order;
    order.reserve(int(keys.size()));
    // The blocks go out in key order, which keeps records that are close in space and time close
    // in the stream.
    for (const auto& key : keys)
        order.append(mBlockTable[size_t(key.second)]);
    return mStore.SaveData(progress, stream, order) && stream.status() == QDataStream::Ok;
}

void HilbertTree::AllocateTablesOrFail(int n)
{
    try {
        AllocateTables(n);
    } catch (const std::bad_alloc&) {
        VELT_FAIL("Couldn't allocate tree record array");
    }
}

bool HilbertTree::Open(QDataStream& stream, int objectVersion, ProgressCallback progress)
{
    VELT_ASSERT_MSG(stream.device() && stream.device()->isOpen(), "File stream not open");
    RawIn in(stream);
    const qint32 length = in.Int();
    if (!in.Good())
        return false;
    // The text buffer has ten bytes, so the length must stay below ten; it is checked before
    // anything is read into the buffer.
    VELT_ASSERT_MSG(length >= 0 && length < 10, "Invalid string length");
    char text[10] = {};
    if (!in.Bytes(text, length))
        return false;
    mSerializedVersion = VersionFromText(QString::fromLatin1(text, length));

    bool opened;
    // A text of 1.4 or later takes the current layout, 1.3 the one before, anything lower the
    // oldest. objectVersion matters only for the last, whose objects are decoded and written
    // again.
    if (mSerializedVersion >= 104000)
        opened = OpenCurrentLayout(stream, progress);
    else if (mSerializedVersion >= 103000)
        opened = OpenIntermediateLayout(stream, progress);
    else
        opened = OpenOldestLayout(stream, objectVersion, progress);
    return opened && stream.status() == QDataStream::Ok;
}

bool HilbertTree::OpenCurrentLayout(QDataStream& stream, ProgressCallback progress)
{
    RawIn in(stream);
    qint32 count = 0;
    qint32 n = 0;
    RectInT bounds;
    in.Header(count, n, bounds);
    // The counts are checked before memory is taken for them: there cannot be more live records
    // than ids, and the table alone needs four bytes for each id.
    if (!in.Good() || n < 0 || count < 0 || count > n || qint64(n) * 4 > BytesLeft(stream))
        return false;
    mBounds = bounds;

    // The table grows with what the stream delivers, so a false count cannot force a large allocation.
    std::vector<qint32> blockIds;
    try {
        constexpr int kChunk = 65536;
        std::vector<char> bytes;
        for (qint32 read = 0; read < n;) {
            const int take = std::min(kChunk, n - read);
            bytes.resize(size_t(take) * 4);
            if (!in.Bytes(bytes.data(), take * 4))
                return false;
            for (int k = 0; k < take; ++k)
                blockIds.push_back(qFromLittleEndian<qint32>(bytes.data() + 4 * k));
            read += take;
        }
    } catch (const std::bad_alloc&) {
        VELT_FAIL("Couldn't allocate leaf record array");
    }
    // The record of each block id: a table indexed by block id when the ids are no larger than the
    // stream can justify, else pairs sorted by block id. Either way a block named twice is refused.
    int named = 0;
    qint32 largest = -1;
    for (qint32 blockId : blockIds) {
        if (blockId == -1)
            continue;
        if (blockId < 0)
            return false;
        // The largest id decides which lookup is built, and the number of ids other than -1 is
        // compared with the record count. Any other negative id is refused.
        largest = std::max(largest, blockId);
        ++named;
    }
    // Every live record has a block of its own, and only they do.
    if (named != count)
        return false;
    // For n = 1000 the direct table is used while the largest block id is below 5024. A few huge
    // ids then cannot make the table out of proportion to the stream.
    const bool byTable = qint64(largest) < 4 * qint64(n) + 1024;
    std::vector<qint32> recordTable;
    std::vector<std::pair<qint32, qint32>> recordPairs;
    if (byTable) {
        recordTable.assign(size_t(largest + 1), -1);
        for (int j = 0; j < n; ++j) {
            const qint32 blockId = blockIds[size_t(j)];
            if (blockId == -1)
                continue;
            if (recordTable[size_t(blockId)] != -1)
                return false;
            recordTable[size_t(blockId)] = j;
        }
    } else {
        recordPairs.reserve(size_t(count));
        for (int j = 0; j < n; ++j)
            if (blockIds[size_t(j)] != -1)
                recordPairs.emplace_back(blockIds[size_t(j)], j);
        std::sort(recordPairs.begin(), recordPairs.end());
        for (size_t k = 1; k < recordPairs.size(); ++k)
            if (recordPairs[k].first == recordPairs[k - 1].first)
                return false;
    }
    auto recordOfBlock = [&](qint32 blockId) -> qint32 {
        if (byTable)
            return blockId >= 0 && blockId <= largest ? recordTable[size_t(blockId)] : -1;
        // Record numbers are never negative, so a pair with -1 sorts before the real pair of that
        // block and the search lands on it.
        const auto found =
            std::lower_bound(recordPairs.begin(), recordPairs.end(), std::make_pair(blockId, qint32(-1)));
        return found != recordPairs.end() && found->first == blockId ? found->second : -1;
    };
    AllocateTablesOrFail(n);
    mBlockTable.swap(blockIds);
    mNextRecordIndex = n;

    // Each record's fixed part and object kind are taken from its block as the block streams in,
    // instead of reading every block back from the store.
    enum : quint8 { NotMet, TooShort, Met };
    std::vector<quint8> met(size_t(n), NotMet);
    std::vector<coreHilbertRecord> cores(static_cast<size_t>(n));
    std::vector<quint8> kinds(size_t(n), quint8 { HilbertTreeNode::OtherObject });
    const DataManager::BlockVisitor visit = [&](qint32 blockId, const QByteArray& block) {
        const qint32 record = recordOfBlock(blockId);
        if (record < 0)
            return;
        const size_t j = size_t(record);
        // The visitor has no result to fail with, so it only marks the record; the loop after the
        // restore turns the mark into a failure.
        if (block.size() < coreHilbertRecord::kStoredSize) {
            met[j] = TooShort;
            return;
        }
        met[j] = Met;
        cores[j] = coreHilbertRecord::FromBytes(block.constData());
        if (block.size() > kBlockHeaderSize)
            kinds[j] = quint8(KindOfBlock(block, cores[j].mBounds));
    };
    if (!mStore.RestoreData(stream, progress, visit))
        return false;

    // The cores of the live records, in record order, gathered at the front.
    size_t live = 0;
    for (int j = 0; j < n; ++j) {
        if (mBlockTable[size_t(j)] == -1)
            continue;
        if (met[size_t(j)] == TooShort)
            return false;
        if (met[size_t(j)] == NotMet) {
            // A block the store held before this stream.
            QByteArray block;
            if (!mStore.ReadBlock(mBlockTable[size_t(j)], block) || block.size() < coreHilbertRecord::kStoredSize)
                return false;
            cores[size_t(j)] = coreHilbertRecord::FromBytes(block.constData());
            if (block.size() > kBlockHeaderSize)
                kinds[size_t(j)] = quint8(KindOfBlock(block, cores[size_t(j)].mBounds));
        }
        // The id in the stored part must be the one whose table entry led to the block, as leaves
        // and kinds go by the stored id.
        VELT_ASSERT_MSG(cores[size_t(j)].mRecordId == j, "recStats[ind].mRecordId == i");
        // live never gets ahead of j, so the copying overwrites only places that have been read
        // already.
        cores[live++] = cores[size_t(j)];
        mRecordTable[size_t(j)] = nullptr;
    }
    cores.resize(live);
    // Set before the packing step, because the correction of equal keys takes its count from
    // mSize.
    mSize = count;
    return SortRekeyAndPack(cores, kinds, progress);
}

bool HilbertTree::OpenIntermediateLayout(QDataStream& stream, ProgressCallback progress)
{
    RawIn in(stream);
    qint32 count = 0;
    qint32 n = 0;
    RectInT bounds;
    in.Header(count, n, bounds);
    if (!in.Good() || n < 0 || count < 0 || count > n || n - qint64(count) > kMostUnusedRecordIds
        || qint64(count) * coreHilbertRecord::kStoredSize > BytesLeft(stream))
        return false;
    mBounds = bounds;
    AllocateTablesOrFail(n);
    mNextRecordIndex = n;

    std::vector<coreHilbertRecord> cores;
    cores.reserve(size_t(count));
    std::vector<quint8> kinds(size_t(n), quint8 { HilbertTreeNode::OtherObject });
    // Spaces the progress calls so that there are at most about a hundred: for 250 records the
    // step is 3, and records 0, 3, 6 and so on report.
    const int step = count / 100 + 1;
    for (int i = 0; i < count; ++i) {
        char coreBytes[coreHilbertRecord::kStoredSize];
        if (!in.Bytes(coreBytes, int(sizeof coreBytes)))
            return false;
        coreHilbertRecord core = coreHilbertRecord::FromBytes(coreBytes);
        // In this layout the field mReserved carries the length of the object that follows. It is
        // set back to -1 before the stored part goes into a block, where the length has a field of
        // its own.
        const qint32 objectLength = core.mReserved;
        if (objectLength < 0 || objectLength > BytesLeft(stream))
            return false;
        core.mReserved = -1;
        core.ToBytes(coreBytes);
        QByteArray objectBytes;
        if (!in.Bytes(objectBytes, objectLength))
            VELT_FAIL("Reserialization error");
        // Besides the range this checks that the id has no block yet, so a record id appearing
        // twice is refused.
        const bool known = core.mRecordId >= 0 && core.mRecordId < n && mBlockTable[size_t(core.mRecordId)] == -1;
        VELT_ASSERT_MSG(known, "Unexpected record id");
        mBlockTable[size_t(core.mRecordId)] = mStore.AddBlock(BlockFromParts(coreBytes, objectBytes));
        mRecordTable[size_t(core.mRecordId)] = nullptr;
        kinds[size_t(core.mRecordId)] = quint8(KindOfObject(objectBytes.constData(), objectBytes.size(), core.mBounds));
        cores.push_back(core);
        if (i % step == 0 && !Report(progress, int(qint64(i) * 100 / count)))
            return false;
    }
    mSize = count;
    return SortRekeyAndPack(cores, kinds, progress);
}

bool HilbertTree::OpenOldestLayout(QDataStream& stream, int objectVersion, ProgressCallback progress)
{
    QIODevice* device = stream.device();
    // This layout points at absolute places in the file.
    if (device->isSequential())
        return false;
    RawIn in(stream);
    in.Skip(8);
    // A fixed start leads to a 64-bit position, and the table of records begins there. The
    // position is checked against the device size before the seek.
    const qint64 position = in.Int64();
    in.Skip(4);
    if (!in.Good() || position < 0 || position > device->size() || !device->seek(position))
        return false;
    const quint8 flagTable = mSerializedVersion < 101000 ? in.Byte() : 0;
    const qint32 n = in.Int();
    const qint32 dimensions = in.Int();
    if (!in.Good())
        return false;
    VELT_ASSERT_MSG(dimensions == 3, "Unexpected number of dimensions");
    RectInT bounds;
    in.Box(bounds);
    bounds.closedEnds = 0xFF;
    // The record table is also checked against the bytes left, each record counted with its
    // smallest size, before any memory is taken for it.
    const qint32 count = in.Int();
    // A record takes at least its tag, box and fixed fields.
    constexpr qint64 kLeastRecord = 4 + 1 + 48 + 4 + 4 + 16 + 18;
    if (!in.Good() || n < 0 || count < 0 || count > n || n - qint64(count) > kMostUnusedRecordIds
        || qint64(count) * kLeastRecord > BytesLeft(stream))
        return false;
    mBounds = bounds;
    AllocateTablesOrFail(n);
    mNextRecordIndex = n;

    std::vector<coreHilbertRecord> cores(static_cast<size_t>(count));
    std::vector<quint8> kinds(size_t(n), quint8 { HilbertTreeNode::OtherObject });
    const int step = count / 100 + 1;
    for (int i = 0; i < count; ++i) {
        char tag[4] = {};
        if (!in.Bytes(tag, 4))
            return false;
        VELT_ASSERT_MSG(std::memcmp(tag, "flts", 4) == 0, "Unexpected leaf type");
        in.Skip(mSerializedVersion < 102000 ? 4 : 1);
        coreHilbertRecord& core = cores[size_t(i)];
        in.Box(core.mBounds);
        core.mBounds.closedEnds = core.mBounds.tmin == core.mBounds.tmax ? 0xFF : 0xF0;
        // A part with its own length is passed over. Skip refuses a negative length, and the
        // Good() test below catches that.
        in.Skip(in.Int());
        in.Skip(4);
        const qint32 objectPosition = in.Int();
        const qint32 objectLength = in.Int();
        core.mRecordId = in.Int();
        core.mChainId = in.Int();
        in.Skip(18);
        if (!in.Good() || objectPosition < 0 || objectLength < 0
            || qint64(objectPosition) + objectLength > device->size())
            return false;
        // The key is computed from the box centre with the bounds just read, so mBounds has to be
        // set before the loop.
        core.mIndex = GetIndex(mBounds, core.mBounds.GetCentre());
        core.mReserved = -1;

        // The object's bytes lie elsewhere in the file. The place in the record table is
        // remembered and restored, since the next fields are read from there.
        const qint64 back = device->pos();
        if (!device->seek(objectPosition))
            return false;
        QByteArray oldBytes(objectLength, Qt::Uninitialized);
        if (!in.Bytes(oldBytes.data(), objectLength) || !device->seek(back))
            return false;
        QByteArray objectBytes;
        {
            // The object is decoded in its old form and saved in the present one, so later reads
            // from the block need not know the version of this file.
            QDataStream oldStream(oldBytes);
            std::unique_ptr<TreeObject> object(TreeObject::sCreate(oldStream, objectVersion));
            VELT_ASSERT_MSG(object, "obj");
            QDataStream out(&objectBytes, QIODevice::WriteOnly);
            const bool rewritten = object->SaveToStream(out);
            VELT_ASSERT_MSG(rewritten, "Reserialization error");
        }
        const bool known = core.mRecordId >= 0 && core.mRecordId < n && mBlockTable[size_t(core.mRecordId)] == -1;
        VELT_ASSERT_MSG(known, "Unexpected record id");
        char coreBytes[coreHilbertRecord::kStoredSize];
        core.ToBytes(coreBytes);
        mBlockTable[size_t(core.mRecordId)] = mStore.AddBlock(BlockFromParts(coreBytes, objectBytes));
        mRecordTable[size_t(core.mRecordId)] = nullptr;
        kinds[size_t(core.mRecordId)] = quint8(KindOfObject(objectBytes.constData(), objectBytes.size(), core.mBounds));
        if (i % step == 0 && !Report(progress, int(qint64(i) * 100 / count)))
            return false;
    }
    // The entries behind the records, each a number, a count k and k values of four bytes, are
    // only passed over. The loop ends early once the stream has failed.
    if (flagTable != 0) {
        for (int i = 0; i < count && in.Good(); ++i) {
            in.Int();
            const qint32 k = in.Int();
            in.Skip(qint64(k) * 4);
        }
    }
    if (!in.Good())
        return false;
    mSize = count;
    return SortRekeyAndPack(cores, kinds, progress);
}

bool HilbertTree::SortRekeyAndPack(std::vector<coreHilbertRecord>& cores, const std::vector<quint8>& kinds,
                                   ProgressCallback progress)
{
    // Older layouts were written in key order; sorting keeps them so and mends a stream that is not.
    // A stream in key order, as every save writes it, needs no sort: a stable sort leaves it as it is.
    const auto byKey = [](const coreHilbertRecord& a, const coreHilbertRecord& b) { return a.mIndex < b.mIndex; };
    // Sorting moves cores only; kinds is indexed by record id and stays valid.
    if (!std::is_sorted(cores.begin(), cores.end(), byKey))
        std::stable_sort(cores.begin(), cores.end(), byKey);
    const int n = int(cores.size());
    // Looking at neighbours is enough once the keys are sorted, and it spares the correction when
    // all keys are distinct.
    bool duplicates = false;
    for (int i = 1; i < n && !duplicates; ++i)
        duplicates = cores[size_t(i)].mIndex == cores[size_t(i - 1)].mIndex;
    if (duplicates) {
        QMap<int, quint64> corrected;
        if (!CorrectDuplicateIndices(cores.data(), n, corrected, progress))
            return false;
        // The blocks must carry the new keys as well, since later lookups start from the key in
        // the block.
        StoreCorrectedKeys(corrected);
    }
    // An empty stream is valid: no nodes are made and the result is still true.
    if (n > 0)
        PackTree(cores.data(), n, &kinds);
    return true;
}

// --- queries ---

// Depth first in key order: inner entries that pass descend are opened; leaf entries that pass accept
// are listed.
template <bool byRuns, typename Descend, typename Accept>
void HilbertTree::Walk(const HilbertTreeNode* node, const Descend& descend, const Accept& accept) const
{
    if (!node)
        return;
    // Each run of kGroupSize entries has a common box in mGroups, and one failed test passes over
    // the whole run. If the size were 8, a node of 20 entries would have runs starting at 0, 8 and
    // 16, the last with four.
    constexpr int run = HilbertTreeNode::kGroupSize;
    if (!node->IsLeaf()) {
        // An inner entry is opened only when its box passes descend, so its run's box passes too.
        for (int first = 0; first < node->mCount; first += run) {
            if (!descend(node->mGroups[first / run]))
                continue;
            const int last = std::min(node->mCount, first + run);
            for (int i = first; i < last; ++i) {
                const HilbertTreeNode::InnerEntry& inner = node->mEntries[i].inner;
                if (descend(inner.box))
                    Walk<byRuns>(inner.child, descend, accept);
            }
        }
        return;
    }
    for (int first = 0; first < node->mCount; first += run) {
        // Without byRuns, accept sees each entry of an opened leaf. Either way the entries' own
        // boxes are not tested here, so accept has to do that itself.
        if (byRuns && !descend(node->mGroups[first / run]))
            continue;
        const int last = std::min(node->mCount, first + run);
        for (int i = first; i < last; ++i)
            accept(node->mEntries[i].leaf);
    }
}

namespace {
// The plane box lies inside the plane rectangle.
bool InsidePlane(const RectInT& box, const Rect2D& plane)
{
    // Touching sides count as inside. Only the plane is compared; callers treat time separately.
    return box.xmax <= plane.xmax && box.xmin >= plane.xmin && box.ymax <= plane.ymax && box.ymin >= plane.ymin;
}

// The plane box meets the closed disc and the time range holds the centre's time.
bool MeetsDisc(const RectInT& box, const PtAtT& centre, double radius)
{
    return box.Space().OverlapsCircle(centre.x, centre.y, radius) && box.Time().Contains(centre.t);
}

bool InsideDisc(const RectInT& box, const PtAtT& centre, double radius)
{
    return box.Space().ContainedByCircle(centre.x, centre.y, radius) && box.Time().Contains(centre.t);
}
} // namespace

void HilbertTree::RectOverlapsMBR(const HilbertTreeNode* node, const RectInT& q, QVector<int>& result) const
{
    Walk<true>(
        node, [&](const RectInT& box) { return box.Overlaps(q); },
        [&](const HilbertTreeNode::LeafEntry& leaf) {
        if (leaf.box.Overlaps(q))
            result.append(leaf.id);
        });
}

void HilbertTree::CircleOverlapsMBR(const HilbertTreeNode* node, const PtAtT& centre, double radius,
                                    QVector<int>& result) const
{
    auto meets = [&](const RectInT& box) { return MeetsDisc(box, centre, radius); };
    Walk<true>(node, meets, [&](const HilbertTreeNode::LeafEntry& leaf) {
        if (meets(leaf.box))
            result.append(leaf.id);
    });
}

void HilbertTree::RectContains(const HilbertTreeNode* node, const RectInT& q, QVector<int>& result) const
{
    // Nodes are opened when they overlap the query, not only when they lie within it: a box that
    // reaches outside can still hold records that are fully inside.
    Walk<false>(
        node, [&](const RectInT& box) { return box.Overlaps(q); },
        [&](const HilbertTreeNode::LeafEntry& leaf) {
        if (q.Contains(leaf.box))
            result.append(leaf.id);
        });
}

void HilbertTree::CircleContains(const HilbertTreeNode* node, const PtAtT& centre, double radius,
                                 QVector<int>& result) const
{
    // The radius also sets the time window: time 100 with radius 5 gives 95 to 105, both ends
    // included.
    const timeRange window(centre.t - radius, centre.t + radius, true, true);
    auto accept = [&](const HilbertTreeNode::LeafEntry& leaf) {
        const RectInT& box = leaf.box;
        // Accepted without a look at the object; the box must lie within the disc and its time
        // range must hold the centre's time.
        if (InsideDisc(box, centre, radius)) {
            result.append(leaf.id);
            return;
        }
        // An object lies inside its plane box: a box apart from the disc cannot hold a contained object.
        if (!box.Time().ContainedBy(window) || !box.Space().OverlapsCircle(centre.x, centre.y, radius))
            return;
        if (leaf.kind == HilbertTreeNode::PointObject) {
            // The point's own test.
            const double dx = centre.x - box.xmin;
            const double dy = centre.y - box.ymin;
            // Squares avoid the root, and a point on the circle counts: with radius 5 and offsets
            // 3 and 4, 25 >= 25 holds.
            if (radius * radius >= dx * dx + dy * dy)
                result.append(leaf.id);
            return;
        }
        HilbertTreeRecordLoader loan(this, leaf.id);
        if (loan.GetTreeObject()->ContainedByCircle(centre.x, centre.y, radius))
            result.append(leaf.id);
    };
    Walk<false>(
        node, [&](const RectInT& box) { return MeetsDisc(box, centre, radius); }, accept);
}

void HilbertTree::OverlapsMBRs(const RectInT& q, QVector<int>& result) const
{
    // The OverlapsMBRs and Contains methods replace the contents of result. OverlapsMBRs goes by
    // boxes alone, so it can list objects whose own shape misses the query.
    result.clear();
    RectOverlapsMBR(mRoot, q, result);
}

void HilbertTree::OverlapsMBRs(const PtAtT& centre, double radius, QVector<int>& result) const
{
    result.clear();
    CircleOverlapsMBR(mRoot, centre, radius, result);
}

void HilbertTree::Contains(const RectInT& q, QVector<int>& result) const
{
    result.clear();
    RectContains(mRoot, q, result);
}

void HilbertTree::Contains(const PtAtT& centre, double radius, QVector<int>& result) const
{
    result.clear();
    CircleContains(mRoot, centre, radius, result);
}

// Records accepted by their boxes are listed first, then, in tree order, those whose object answers.
void HilbertTree::Overlaps(const RectInT& q, QVector<int>& result) const
{
    result.clear();
    const Rect2D plane = q.Space();
    RectOverlapsWalk walk { q, plane, q.Time(), {}, 0, {} };
    if (mRoot)
        WalkRectOverlaps(mRoot, false, walk);
    // The accepted array is kept larger than needed, and only its first acceptedCount values are
    // ids.
    result.resize(int(walk.acceptedCount));
    std::copy_n(walk.accepted.data(), walk.acceptedCount, result.data());
    // These pointers lead into the leaves, so no record may be inserted or removed between the
    // walk and the end of this loop. For them the box overlapped but reached outside the
    // rectangle, so the object decides.
    for (const HilbertTreeNode::LeafEntry* leaf : walk.undecided) {
        HilbertTreeRecordLoader loan(this, leaf->id);
        if (loan.GetTreeObject()->OverlapsRect(plane))
            result.append(leaf->id);
    }
}

namespace {
// timeRange::Overlaps without branches, for a run of entries whose outcome is a coin toss.
inline bool TimesOverlap(const RectInT& box, const timeRange& time)
{
    // The single & and | evaluate both sides, which avoids jumps. Comparisons are negated rather
    // than reversed, so a time that is not a number counts as apart.
    const bool apart = !(box.tmin <= time.tmax) | !(box.tmax >= time.tmin);
    const bool startTouch = (box.tmin == time.tmax) & !(box.StartIncluded() & time.EndIncluded());
    // Ranges that only touch overlap when both touching ends are included: 0 to 10 and 10 to 20
    // meet only if the first includes its end and the second its start.
    const bool endTouch = (box.tmax == time.tmin) & !(box.EndIncluded() & time.StartIncluded());
    return !(apart | startTouch | endTouch);
}
} // namespace

void HilbertTree::WalkRectOverlaps(const HilbertTreeNode* node, bool insidePlane, RectOverlapsWalk& walk) const
{
    const RectInT& q = walk.query;
    const Rect2D& plane = walk.plane;
    const timeRange& time = walk.time;
    // Inside the plane rectangle a box meets the query when its time does: boxes hold the boxes
    // below them, so the walk opens all that a whole test opens, and the leaves decide as there.
    const auto meets = [&](const RectInT& box, bool inside) {
        // insidePlane is passed down once a box lies within the rectangle, and the plane
        // comparisons are then left out for all below it.
        return inside ? box.Time().Overlaps(time) : box.Overlaps(q);
    };
    constexpr int run = HilbertTreeNode::kGroupSize;
    // The runs whose boxes meet the query, found first so that the next run's entries are asked
    // for while this one's are tested: the runs taken lie apart in memory.
    int passing[HilbertTreeNode::kGroups];
    bool passingInside[HilbertTreeNode::kGroups];
    int passed = 0;
    for (int g = 0; g * run < node->mCount; ++g) {
        const RectInT& group = node->mGroups[g];
        // passing and passingInside are filled side by side, so the second loop knows for each run
        // whether the plane still has to be tested.
        if (!meets(group, insidePlane))
            continue;
        passing[passed] = g;
        passingInside[passed++] = insidePlane || InsidePlane(group, plane);
    }
    const auto askFor = [&](int g) {
        // Asks for the run's entries 64 bytes at a time. This is a hint to the processor and does
        // not change the result.
        const char* from = reinterpret_cast<const char*>(&node->mEntries[g * run]);
        const char* to = reinterpret_cast<const char*>(&node->mEntries[std::min(node->mCount, (g + 1) * run)]);
        for (const char* line = from; line < to; line += 64)
            __builtin_prefetch(line);
    };
    if (passed > 0)
        askFor(passing[0]);
    for (int p = 0; p < passed; ++p) {
        if (p + 1 < passed)
            askFor(passing[p + 1]);
        const int first = passing[p] * run;
        const bool groupInside = passingInside[p];
        const int last = std::min(node->mCount, first + run);
        if (!node->IsLeaf()) {
            for (int i = first; i < last; ++i) {
                const HilbertTreeNode::InnerEntry& inner = node->mEntries[i].inner;
                if (meets(inner.box, groupInside))
                    WalkRectOverlaps(inner.child, groupInside || InsidePlane(inner.box, plane), walk);
            }
            continue;
        }
        // Makes room for a full run before the loop, because ids are written before it is known
        // whether they count. The array does not grow while out points into it. If the run size
        // were 8, the first growth would be to 16.
        if (walk.accepted.size() < walk.acceptedCount + run)
            walk.accepted.resize(2 * (walk.acceptedCount + run));
        int* out = walk.accepted.data();
        size_t count = walk.acceptedCount;
        for (int i = first; i < last; ++i) {
            const HilbertTreeNode::LeafEntry& leaf = node->mEntries[i].leaf;
            const RectInT& box = leaf.box;
            // A well-formed box inside the plane rectangle overlaps it, so its time decides; the
            // id is written either way and kept by the count.
            if (groupInside && box.xmin <= box.xmax && box.ymin <= box.ymax) {
                out[count] = leaf.id;
                // Adds 1 or 0, so an id that does not overlap is overwritten by the next one
                // written.
                count += TimesOverlap(box, time);
                continue;
            }
            if (!box.Overlaps(q))
                continue;
            // The box overlaps the query and lies within the plane rectangle, so the object inside
            // it needs no test. Other boxes are left for Overlaps to settle.
            if (InsidePlane(box, plane))
                out[count++] = leaf.id;
            else if (box.Time().Overlaps(time))
                walk.undecided.push_back(&leaf);
        }
        // The local count is written back after each run, since the next one starts from it and
        // checks its room against it.
        walk.acceptedCount = count;
    }
}

void HilbertTree::Overlaps(const PtAtT& centre, double radius, QVector<int>& result) const
{
    result.clear();
    const timeRange window(centre.t - radius, centre.t + radius, true, true);
    std::vector<const HilbertTreeNode::LeafEntry*> undecided;
    auto meets = [&](const RectInT& box) { return MeetsDisc(box, centre, radius); };
    Walk<true>(mRoot, meets, [&](const HilbertTreeNode::LeafEntry& leaf) {
        if (!meets(leaf.box))
            return;
        // A box wholly within the disc settles the matter; one that only meets it leaves the
        // decision to the object. Objects are loaded after the walk, so the accepted records come
        // first in the result.
        if (InsideDisc(leaf.box, centre, radius))
            result.append(leaf.id);
        else if (leaf.box.Time().Overlaps(window))
            undecided.push_back(&leaf);
    });
    for (const HilbertTreeNode::LeafEntry* leaf : undecided) {
        HilbertTreeRecordLoader loan(this, leaf->id);
        if (loan.GetTreeObject()->OverlapsCircle(centre.x, centre.y, radius))
            result.append(leaf->id);
    }
}

// --- nearest search ---

int HilbertTree::FindFirstNearest(const PtAtT& p) { return mSearch->FindFirstNearest(p); }

// The tree has a single HilbertTreeSearch, so FindNext goes on with the state of the latest
// search. Two nearest searches on one tree cannot be interleaved.
int HilbertTree::FindNext() { return mSearch->FindNext(); }

int HilbertTree::FindFirstNearestToObject(const TreeObject* object, const timeRange& range)
{
    return mSearch->FindFirstNearestToObject(object, range);
}

int HilbertTree::FindNextToObject() { return mSearch->FindNextToObject(); }

bool HilbertTree::SameBox(const RectInT& a, const RectInT& b)
{
    // Compares exactly, the closed ends included. A side that is not a number makes the box differ
    // even from itself, so removal then measures it again.
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax && a.tmin == b.tmin
           && a.tmax == b.tmax && a.closedEnds == b.closedEnds;
}

bool HilbertTree::ShrinkKeepsBox(const RectInT& before, const RectInT& after, const RectInT& box)
{
    // The time range and its ends decide the union's closed ends in entry order, so they must stay;
    // a plane side may move only where the box's side lies elsewhere. Not-a-number sides never pass.
    auto sideKept = [](double was, double now, double side) {
        // With the node's side at 0, a child side moving from 2 to 3 changes nothing. Moving from
        // 0 to 3 may change the node's side, so the answer is false and the node is measured
        // again.
        return !std::isnan(was) && !std::isnan(now) && !std::isnan(side) && (was != side || now == was);
    };
    return after.tmin == before.tmin && after.tmax == before.tmax && after.closedEnds == before.closedEnds
           && sideKept(before.xmin, after.xmin, box.xmin) && sideKept(before.xmax, after.xmax, box.xmax)
           && sideKept(before.ymin, after.ymin, box.ymin) && sideKept(before.ymax, after.ymax, box.ymax);
}

bool HilbertTree::StrictlyInside(const RectInT& a, const RectInT& b)
{
    // All six sides must be apart. A record touching even one of them may be what holds that side
    // in place.
    return a.xmin > b.xmin && a.xmax < b.xmax && a.ymin > b.ymin && a.ymax < b.ymax && a.tmin > b.tmin
           && a.tmax < b.tmax;
}

// --- version texts ---

int VersionFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // The parts weigh 100000, 1000 and 1, so 1.2.3 gives 102003. A missing part counts as 0, and
    // the text 2 alone gives 200000.
    const int weights[3] = { 100000, 1000, 1 };
    qint64 number = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = i < parts.size() ? (i < 2 ? parts[i] : parts.mid(2).join(QLatin1Char('.'))) : QString();
        qint64 value = 0;
        // At most eleven digits are read, so the value stays below 10^11 and its product with
        // 100000 fits 64 bits.
        for (int k = 0; k < part.size() && k < 11 && part[k].unicode() >= '0' && part[k].unicode() <= '9'; ++k)
            value = value * 10 + (part[k].unicode() - '0');
        number += value * weights[i];
    }
    // Large numbers are held at the limit instead of wrapping: 99999 as the first part would give
    // 9999900000 and becomes INT_MAX.
    return int(std::clamp<qint64>(number, INT_MIN, INT_MAX));
}
