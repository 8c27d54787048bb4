/*
 * Stores numbered byte blocks in one temporary file behind a write-back cache. New and changed
 * blocks enter the cache as dirty and reach the file on eviction, so a block may exist only in the
 * cache or be newer there than in its slot. The file is divided without gaps into slots, chained
 * by lower and upper up to mLastSlot; free ones are also listed by size in mFreeSlots, and
 * mBlockIndex leads from id to slot. OpenTemporaryFile has to come before anything that touches
 * the file. Methods call each other while holding mMutex, so the same thread must be able to lock
 * it again.
 */
#include "DataManager.h"

#include "velt_error.h"

#include <QDir>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
constexpr qint64 kEntryOverhead = 16;

// zlib expands by at most about 1032:1; a claimed size beyond that is a damaged block.
constexpr qint64 kMaxInflation = 1100;

qint64 EntryCost(const QByteArray& bytes) { return bytes.size() + kEntryOverhead; }

// qUncompress that tells an empty block from a damaged one and never allocates from a forged size.
bool Uncompress(const QByteArray& packed, QByteArray& out)
{
    if (packed.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(packed.constData());
    if (expected == 0) {
        out.clear();
        return packed.size() == 4;
    }
    // The claimed size is checked before qUncompress may allocate it: 100 packed bytes carry 96 of
    // data and may claim at most 96 * 1100 + 64 = 105664.
    if (qint64(expected) > qint64(packed.size() - 4) * kMaxInflation + 64 || expected > 0x7FFFFFF0u)
        return false;
    out = qUncompress(packed);
    // Damaged data makes qUncompress return an empty array, which cannot match here because a size
    // of zero was dealt with above.
    return quint32(out.size()) == expected;
}
} // namespace

// Takes a released slot first, otherwise the next one of the newest chunk. Chunks are not resized,
// so a slot's address holds until Clear; the index, the free list and the chain all keep such bare
// pointers.
DataSlot* DataSlotPool::Make()
{
    DataSlot* slot = nullptr;
    if (!mReleased.empty()) {
        slot = mReleased.back();
        mReleased.pop_back();
    } else {
        if (mUsedInLast == kChunkSlots) {
            mChunks.emplace_back(new DataSlot[kChunkSlots]);
            mUsedInLast = 0;
        }
        slot = &mChunks.back()[mUsedInLast++];
    }
    *slot = DataSlot();
    return slot;
}

// Make may hand the slot out again at once, so nothing may point to it any more.
void DataSlotPool::Release(DataSlot* slot) { mReleased.push_back(slot); }

void DataSlotPool::Clear()
{
    mChunks.clear();
    mReleased.clear();
    // Counting the last chunk as full makes the next Make allocate one instead of reaching into
    // the empty mChunks.
    mUsedInLast = kChunkSlots;
}

// The starting budget keeps blocks of up to 84 bytes, since each is charged 16 more; larger ones
// go straight to the file until SetCacheBudget raises it.
DataManager::DataManager() : mNextBlockId(0), mLastSlot(nullptr), mCacheCost(0), mCacheBudget(100) {}

DataManager::~DataManager() { Clear(); }

void DataManager::SetTemporaryFolder(const QString& folder)
{
    QMutexLocker lock(&mMutex);
    mTempFolder = folder;
}

QString DataManager::TemporaryFolder() const
{
    QMutexLocker lock(&mMutex);
    return mTempFolder;
}

void DataManager::SetCacheBudget(qint64 bytes)
{
    QMutexLocker lock(&mMutex);
    mCacheBudget = std::max<qint64>(0, bytes);
    TrimCache(mCacheBudget);
}

qint64 DataManager::CacheBudget() const
{
    QMutexLocker lock(&mMutex);
    return mCacheBudget;
}

int DataManager::NextBlockId() const
{
    QMutexLocker lock(&mMutex);
    return mNextBlockId;
}

// Counts the blocks that have a slot; one still only in the cache is not among them.
int DataManager::BlockCount() const
{
    QMutexLocker lock(&mMutex);
    return mBlockIndex.Size();
}

void DataManager::OpenTemporaryFile()
{
    QMutexLocker lock(&mMutex);
    Clear();
    const QString folder = mTempFolder.isEmpty() ? QDir::tempPath() : mTempFolder;
    QString name;
    {
        // Only names and creates the file; it is reopened unbuffered so that write errors show at once.
        QTemporaryFile maker(QDir(folder).filePath(QStringLiteral("DMXXXXXX.tmp")));
        // The file has to outlive maker, which ends with this scope, because it is opened again by
        // name below.
        maker.setAutoRemove(false);
        const bool created = maker.open();
        VELT_ASSERT_MSG(created, "opened");
        name = maker.fileName();
    }
    mFile.setFileName(name);
    const bool opened = mFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!opened)
        QFile::remove(name);
    VELT_ASSERT(opened);
    mLastSlot = nullptr;
    mNextBlockId = 0;
}

// Dirty cache entries are dropped unwritten and the file is deleted. mSlots.Clear frees the memory
// of all slots, so the last slot, the index and the free list, which point into it, must be
// emptied with it. mNextBlockId stays as it is.
void DataManager::Clear()
{
    QMutexLocker lock(&mMutex);
    mCache.clear();
    mCacheIndex.clear();
    mCacheCost = 0;
    // Every slot lies on the chain below the last slot, and all of them come from the pool.
    mSlots.Clear();
    mLastSlot = nullptr;
    mBlockIndex.Clear();
    mFreeSlots.clear();
    if (mFile.isOpen()) {
        mFile.close();
        mFile.remove();
    }
}

int DataManager::AddBlock(const QByteArray& bytes)
{
    QMutexLocker lock(&mMutex);
    const int id = mNextBlockId++;
    InsertCached(id, bytes, true);
    return id;
}

void DataManager::ReserveBlocks(int count)
{
    QMutexLocker lock(&mMutex);
    if (count > 0)
        mBlockIndex.Reserve(count);
}

int DataManager::AppendBlocks(const QByteArray& bytes, const QVector<int>& sizes)
{
    QMutexLocker lock(&mMutex);
    qint64 total = 0;
    for (int size : sizes)
        total += size;
    VELT_ASSERT_MSG(total == bytes.size(), "Data block too small");
    if (!WriteAt(FileEnd(), bytes))
        return -1;
    return PlaceRun(sizes, nullptr);
}

int DataManager::AddBlockRun(const std::vector<BlockRunPiece>& pieces, const QVector<int>& sizes)
{
    QMutexLocker lock(&mMutex);
    qint64 total = 0;
    for (int size : sizes)
        total += size;
    qint64 given = 0;
    for (const BlockRunPiece& piece : pieces)
        given += piece.size;
    VELT_ASSERT_MSG(total == given, "Data block too small");
    // The run stays in one piece: it takes the smallest free slot that holds all of it, or else
    // goes to the end of the file.
    const auto fit = FreeLowerBound(total);
    DataSlot* free = total > 0 && fit != mFreeSlots.end() ? *fit : nullptr;
    if (!WriteAt(free ? free->offset : FileEnd(), pieces))
        return -1;
    return PlaceRun(sizes, free);
}

// Makes the slots for a run at the place the caller chose: the start of free, or the end of the
// file when free is null. The chain must not change between that choice and this call.
int DataManager::PlaceRun(const QVector<int>& sizes, DataSlot* free)
{
    const int first = mNextBlockId;
    if (!free) {
        for (int size : sizes) {
            DataSlot* slot = mSlots.Make();
            slot->blockId = mNextBlockId++;
            slot->size = size;
            slot->offset = FileEnd();
            slot->inUse = true;
            slot->lower = mLastSlot;
            if (mLastSlot)
                mLastSlot->upper = slot;
            mLastSlot = slot;
            mBlockIndex.Insert(slot->blockId, slot);
        }
        return first;
    }
    // The blocks take the free range's start in order; what is left of it stays free.
    FindEmptyBlock(free);
    for (int size : sizes)
        TakeFreeStart(free, mNextBlockId++, size);
    // A run of 30 and 70 bytes uses up a free slot of 100 completely. The empty rest then leaves
    // the chain, and mLastSlot has to move off it before UnlinkSlot gives it to the pool.
    if (free->size > 0) {
        AddFreeSlot(free);
    } else {
        if (mLastSlot == free)
            mLastSlot = free->lower;
        UnlinkSlot(free);
    }
    return first;
}

bool DataManager::UpdateBlock(int id, const QByteArray& bytes)
{
    QMutexLocker lock(&mMutex);
    const auto found = mCacheIndex.find(id);
    if (found != mCacheIndex.end())
        TakeCached(found.value());
    InsertCached(id, bytes, true);
    return true;
}

bool DataManager::ReadBlock(int id, QByteArray& out)
{
    QMutexLocker lock(&mMutex);
    if (const CachedBlock* cached = FindCached(id)) {
        out = cached->bytes;
        return true;
    }
    const DataSlot* slot = mBlockIndex.Value(id);
    if (!slot)
        return false;
    QByteArray bytes;
    if (!ReadSlot(slot, bytes)) {
        out.clear();
        return false;
    }
    out = bytes;
    // Reading can also write: making room for this clean copy may evict dirty blocks.
    InsertCached(id, bytes, false);
    return true;
}

// Replaces out only when every block was found and read. Cached blocks are not moved up and blocks
// read here are not added to the cache, so a long pass leaves its contents and order alone.
bool DataManager::ReadBlocks(const QVector<int>& ids, QVector<QByteArray>& out)
{
    // Nearby blocks are read together while the span stays small and holds little else.
    constexpr qint64 MaxSpan = qint64(1) << 20;
    constexpr qint64 MaxGap = 4096;
    QMutexLocker lock(&mMutex);
    QVector<QByteArray> blocks(ids.size());
    std::vector<std::pair<const DataSlot*, int>> unread; // slot, position in ids
    for (int i = 0; i < ids.size(); ++i) {
        const auto cached = mCacheIndex.constFind(ids[i]);
        if (cached != mCacheIndex.constEnd()) {
            blocks[i] = cached.value()->bytes;
            continue;
        }
        DataSlot* slot = mBlockIndex.Value(ids[i]);
        if (!slot || slot->size > 0x7FFFFFF0)
            return false;
        unread.emplace_back(slot, i);
    }
    std::sort(unread.begin(), unread.end(),
              [](const auto& a, const auto& b) { return a.first->offset < b.first->offset; });
    std::vector<char> span;
    for (std::size_t first = 0; first < unread.size();) {
        const qint64 start = unread[first].first->offset;
        qint64 end = start + unread[first].first->size;
        std::size_t last = first + 1;
        while (last < unread.size()) {
            const DataSlot* next = unread[last].first;
            // Blocks at 0 (100 bytes) and 3000 (50 bytes) share a read of 3050 bytes; one at 8000
            // starts another, as the gap of 4950 exceeds MaxGap. A first block larger than MaxSpan
            // is read by itself. The maximum keeps end from moving back when an empty block shares
            // its offset with a longer one.
            const qint64 nextEnd = std::max(end, next->offset + next->size);
            if (next->offset - end > MaxGap || nextEnd - start > MaxSpan)
                break;
            end = nextEnd;
            ++last;
        }
        span.resize(std::size_t(end - start));
        if (!ReadAt(start, span.data(), end - start))
            return false;
        for (std::size_t k = first; k < last; ++k) {
            const DataSlot* slot = unread[k].first;
            blocks[unread[k].second] = QByteArray(span.data() + (slot->offset - start), int(slot->size));
        }
        first = last;
    }
    out = blocks;
    return true;
}

bool DataManager::BlockLength(int id, qint64& length) const
{
    QMutexLocker lock(&mMutex);
    // A cached block may be newer than its slot; a slot in use holds exactly its block.
    const auto cached = mCacheIndex.constFind(id);
    if (cached != mCacheIndex.constEnd()) {
        length = cached.value()->bytes.size();
        return true;
    }
    const DataSlot* slot = mBlockIndex.Value(id);
    if (!slot)
        return false;
    length = slot->size;
    return true;
}

bool DataManager::ReadBlockPrefix(int id, char* dest, int maxBytes)
{
    QMutexLocker lock(&mMutex);
    QByteArray bytes;
    if (!ReadBlock(id, bytes))
        return false;
    const int count = std::min(std::max(maxBytes, 0), bytes.size());
    if (count > 0)
        std::copy(bytes.constData(), bytes.constData() + count, dest);
    return true;
}

// The result tells whether the block had a slot; one that was only in the cache is dropped and
// gives false.
bool DataManager::DeleteBlock(int id)
{
    QMutexLocker lock(&mMutex);
    DropCached(id);
    return FreeBlockSpace(id);
}

// --- file placement ---

qint64 DataManager::FileEnd() const { return mLastSlot ? mLastSlot->offset + mLastSlot->size : 0; }

// Positioned reads and writes: one system call each, and a short transfer is a failure.
bool DataManager::WriteAt(qint64 offset, const QByteArray& bytes)
{
    if (!mFile.isOpen())
        return false;
    const int fd = mFile.handle();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool DataManager::WriteAt(qint64 offset, const std::vector<BlockRunPiece>& pieces)
{
    return mFile.isOpen() && WritePiecesAt(mFile.handle(), offset, pieces);
}

bool DataManager::WritePiecesAt(int fd, qint64 offset, const std::vector<BlockRunPiece>& pieces)
{
    std::vector<iovec> parts;
    parts.reserve(pieces.size());
    // Empty pieces are left out because one at the end would make pwritev return 0, which counts
    // as a failure below.
    for (const BlockRunPiece& piece : pieces)
        if (piece.size > 0)
            parts.push_back(iovec { const_cast<char*>(piece.data), size_t(piece.size) });
    // A call takes a bounded number of parts, and may write less than it was given.
    constexpr std::size_t kPartsPerCall = 512;
    std::size_t next = 0;
    while (next < parts.size()) {
        const int count = int(std::min(kPartsPerCall, parts.size() - next));
        ssize_t n = ::pwritev(fd, parts.data() + next, count, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        offset += n;
        // With parts of 10 and 20 bytes and 15 written, the first is done and the second keeps its
        // last 15 bytes, where the next call goes on.
        while (n > 0) {
            iovec& part = parts[next];
            const std::size_t taken = std::min(std::size_t(n), part.iov_len);
            part.iov_base = static_cast<char*>(part.iov_base) + taken;
            part.iov_len -= taken;
            n -= ssize_t(taken);
            if (part.iov_len == 0)
                ++next;
        }
    }
    return true;
}

// Gives a run its ids and slots before its bytes exist; they are to follow at offset through fd,
// or the place goes back through GiveBackRun. A first of -1 means failure.
DataManager::RunPlace DataManager::ReserveRun(const QVector<int>& sizes)
{
    QMutexLocker lock(&mMutex);
    VELT_ASSERT_MSG(mFile.isOpen(), "No block file");
    qint64 total = 0;
    for (int size : sizes) {
        VELT_ASSERT_MSG(size >= 0, "Data block too small");
        total += size;
    }
    const auto fit = FreeLowerBound(total);
    DataSlot* free = total > 0 && fit != mFreeSlots.end() ? *fit : nullptr;
    RunPlace place;
    place.fd = mFile.handle();
    place.atEnd = free == nullptr;
    // This end and the offset are read before PlaceRun, which moves the end of the file or the
    // start of the free slot.
    place.endBefore = FileEnd();
    place.offset = free ? free->offset : FileEnd();
    place.first = PlaceRun(sizes, free);
    // The file covers every slot, also before their bytes arrive: a run at its end lengthens it,
    // leaving a hole until then.
    struct stat file;
    // Without the added length, reading a block too early would fail in ReadAt at the end of the
    // file; a hole reads as zeros.
    const bool covered = !place.atEnd
                         || (::fstat(place.fd, &file) == 0
                             && (file.st_size >= FileEnd() || ::ftruncate(place.fd, off_t(FileEnd())) == 0));
    if (!covered) {
        GiveBackRun(place, sizes.size());
        place.first = -1;
    }
    return place;
}

void DataManager::GiveBackRun(const RunPlace& place, int count)
{
    QMutexLocker lock(&mMutex);
    if (count <= 0)
        return;
    for (int k = 0; k < count; ++k)
        DeleteBlock(place.first + k);
    // When all from the old end of the file on is free again, the file ends there once more.
    DataSlot* tail = mLastSlot;
    // The deleted run may have merged with a free slot below the old end. With that end at 100, a
    // free slot from 80 to 100 and a run up to 150, the tail spans 80 to 150 and is cut back to 20
    // bytes. A block in use behind the run keeps the end where it is.
    if (place.atEnd && tail && !tail->inUse && tail->offset <= place.endBefore && FileEnd() > place.endBefore) {
        FindEmptyBlock(tail);
        if (tail->offset == place.endBefore) {
            mLastSlot = tail->lower;
            UnlinkSlot(tail);
        } else {
            tail->size = place.endBefore - tail->offset;
            AddFreeSlot(tail);
        }
    }
    // The ids are taken back only when none was given out after them; otherwise they stay unused.
    if (mNextBlockId == place.first + count)
        mNextBlockId = place.first;
}

bool DataManager::ReadSlot(const DataSlot* slot, QByteArray& out)
{
    if (!mFile.isOpen() || slot->size > 0x7FFFFFF0)
        return false;
    QByteArray bytes(int(slot->size), Qt::Uninitialized);
    if (!ReadAt(slot->offset, bytes.data(), slot->size))
        return false;
    out = bytes;
    return true;
}

bool DataManager::ReadAt(qint64 offset, char* dest, qint64 size)
{
    if (!mFile.isOpen())
        return false;
    const int fd = mFile.handle();
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, dest + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // pread returns 0 at the end of the file, so a slot reaching past it fails instead of
        // looping for ever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A new slot in use at the end of the file; when the bytes do not arrive the slot is taken back.
bool DataManager::AppendBlock(int id, const QByteArray& bytes)
{
    DataSlot* slot = mSlots.Make();
    slot->blockId = id;
    slot->size = bytes.size();
    slot->offset = FileEnd();
    slot->inUse = true;
    slot->lower = mLastSlot;
    // So far the new slot points into the chain but nothing points back, so releasing it undoes
    // everything.
    if (!WriteAt(slot->offset, bytes)) {
        mSlots.Release(slot);
        return false;
    }
    if (mLastSlot)
        mLastSlot->upper = slot;
    mLastSlot = slot;
    mBlockIndex.Insert(id, slot);
    return true;
}

// Places a block that has no slot yet in the smallest free slot that holds it, or at the end of
// the file. An id with a slot belongs in WriteBlockToFile; here the index would be repointed and
// the old slot stay in use.
bool DataManager::WriteBlockData(int id, const QByteArray& bytes, bool keepCached)
{
    QMutexLocker lock(&mMutex);
    const qint64 size = bytes.size();
    const auto fit = FreeLowerBound(size);
    if (fit == mFreeSlots.end()) {
        if (!AppendBlock(id, bytes))
            return false;
    } else {
        DataSlot* free = *fit;
        VELT_ASSERT_MSG(free->size >= size, "Data block too small");
        // The bytes go to the free slot's start; nothing changes unless they arrive.
        if (!WriteAt(free->offset, bytes))
            return false;
        if (free->size == size) {
            FindEmptyBlock(free);
            free->blockId = id;
            free->inUse = true;
            mBlockIndex.Insert(id, free);
        } else {
            // The free list is searched by size, so the slot leaves it before TakeFreeStart
            // changes that size: 30 bytes put into a free slot from 100 to 200 leave 130 to 200,
            // listed again with 70 bytes.
            FindEmptyBlock(free);
            TakeFreeStart(free, id, size);
            AddFreeSlot(free);
        }
    }
    if (keepCached)
        InsertCached(id, bytes, false);
    return true;
}

// Splits the first size bytes off free as a slot in use below it. The caller takes free off
// mFreeSlots first and settles the rest afterwards; even an empty rest stays in the chain, so
// mLastSlot remains right.
void DataManager::TakeFreeStart(DataSlot* free, int id, qint64 size)
{
    DataSlot* slot = mSlots.Make();
    slot->blockId = id;
    slot->size = size;
    slot->offset = free->offset;
    slot->inUse = true;
    slot->lower = free->lower;
    slot->upper = free;
    if (free->lower)
        free->lower->upper = slot;
    free->lower = slot;
    mBlockIndex.Insert(id, slot);
    free->offset += size;
    free->size -= size;
}

bool DataManager::WriteNewBlock(int id, const QByteArray& bytes) { return WriteBlockData(id, bytes, false); }

bool DataManager::WriteBlockToFile(int id, const QByteArray& bytes)
{
    QMutexLocker lock(&mMutex);
    DataSlot* slot = mBlockIndex.Value(id);
    if (!slot)
        return WriteBlockData(id, bytes, false);
    const qint64 size = bytes.size();
    if (slot->size == size)
        return WriteAt(slot->offset, bytes);
    if (slot->size > size) {
        if (!WriteAt(slot->offset, bytes))
            return false;
        // What the shorter block gives up becomes a free slot above it: 60 bytes written over a
        // slot from 500 to 600 leave 560 to 600 free. Otherwise the chain would have a gap, which
        // FreeBlockSpace asserts against.
        DataSlot* rest = mSlots.Make();
        rest->blockId = -1;
        rest->offset = slot->offset + size;
        rest->size = slot->size - size;
        rest->lower = slot;
        rest->upper = slot->upper;
        if (slot->upper)
            slot->upper->lower = rest;
        slot->upper = rest;
        if (mLastSlot == slot)
            mLastSlot = rest;
        slot->size = size;
        AddFreeSlot(rest);
        return true;
    }
    // A grown block moves to the end of the file.
    FreeBlockSpace(id);
    return AppendBlock(id, bytes);
}

bool DataManager::FreeBlockSpace(int id)
{
    QMutexLocker lock(&mMutex);
    DataSlot* slot = mBlockIndex.Value(id);
    if (!slot)
        return false;
    mBlockIndex.Remove(id);
    slot->blockId = -1;
    slot->inUse = false;

    DataSlot* low = slot->lower && !slot->lower->inUse ? slot->lower : nullptr;
    DataSlot* high = slot->upper && !slot->upper->inUse ? slot->upper : nullptr;
    if (low)
        VELT_ASSERT_MSG(low->offset + low->size == slot->offset, "Data blocks not contiguous");
    if (high)
        VELT_ASSERT_MSG(slot->offset + slot->size == high->offset, "Data blocks not contiguous");

    // The lowest of the joined slots survives: 50 free, 30 just freed and 20 free become one slot
    // of 100. Each size changes only while its slot is off the free list, because FindEmptyBlock
    // searches by size, and mLastSlot moves down before the slot it names is unlinked.
    if (low && high) {
        VELT_ASSERT_MSG(mLastSlot != slot, "Unexpected end of data blocks");
        FindEmptyBlock(low);
        low->size += slot->size + high->size;
        AddFreeSlot(low);
        FindEmptyBlock(high);
        if (mLastSlot == high)
            mLastSlot = low;
        UnlinkSlot(high);
        UnlinkSlot(slot);
    } else if (low) {
        FindEmptyBlock(low);
        low->size += slot->size;
        AddFreeSlot(low);
        if (mLastSlot == slot)
            mLastSlot = low;
        UnlinkSlot(slot);
    } else if (high) {
        slot->size += high->size;
        FindEmptyBlock(high);
        AddFreeSlot(slot);
        if (mLastSlot == high)
            mLastSlot = slot;
        UnlinkSlot(high);
    } else {
        AddFreeSlot(slot);
    }
    return true;
}

// mFreeSlots is kept in ascending size, so this finds the smallest slot that fits: with sizes 10,
// 40 and 90, asking for 30 gives 40 and asking for 100 gives the end.
std::vector<DataSlot*>::iterator DataManager::FreeLowerBound(qint64 size)
{
    return std::lower_bound(mFreeSlots.begin(), mFreeSlots.end(), size,
                            [](const DataSlot* slot, qint64 wanted) { return slot->size < wanted; });
}

void DataManager::AddFreeSlot(DataSlot* slot)
{
    slot->inUse = false;
    mFreeSlots.insert(FreeLowerBound(slot->size), slot);
}

// Takes one known slot off the free list, comparing pointers from the first slot of its size on. A
// slot that has grown since AddFreeSlot could be missed and fail the assertion.
void DataManager::FindEmptyBlock(DataSlot* slot)
{
    slot->inUse = false;
    auto it = FreeLowerBound(slot->size);
    while (it != mFreeSlots.end() && *it != slot)
        ++it;
    VELT_ASSERT_MSG(it != mFreeSlots.end(), "Couldn't find empty data block");
    mFreeSlots.erase(it);
}

// Leaves mLastSlot, the index and the free list alone; the caller settles them first, as the slot
// may be reused from here on.
void DataManager::UnlinkSlot(DataSlot* slot)
{
    if (slot->lower)
        slot->lower->upper = slot->upper;
    if (slot->upper)
        slot->upper->lower = slot->lower;
    mSlots.Release(slot);
}

// --- cache ---

CachedBlock* DataManager::FindCached(int id)
{
    const auto found = mCacheIndex.constFind(id);
    if (found == mCacheIndex.constEnd())
        return nullptr;
    // splice moves the list node itself, so the iterators in mCacheIndex stay valid. The front was
    // used last; TrimCache evicts from the back.
    mCache.splice(mCache.begin(), mCache, found.value());
    return &mCache.front();
}

// Removes an entry without writing it.
void DataManager::TakeCached(CacheList::iterator entry)
{
    mCacheCost -= EntryCost(entry->bytes);
    mCacheIndex.remove(entry->blockId);
    mCache.erase(entry);
}

void DataManager::DropCached(int id)
{
    const auto found = mCacheIndex.find(id);
    if (found != mCacheIndex.end())
        TakeCached(found.value());
}

// Writes a dirty entry back and removes it. When the write fails the entry stays, so no bytes are lost.
void DataManager::Evict(CacheList::iterator entry)
{
    if (entry->dirty) {
        const bool result = WriteBlockToFile(entry->blockId, entry->bytes);
        VELT_ASSERT(result);
        entry->dirty = false;
    }
    TakeCached(entry);
}

void DataManager::TrimCache(qint64 limit)
{
    while (!mCache.empty() && mCacheCost > limit)
        Evict(std::prev(mCache.end()));
}

void DataManager::InsertCached(int id, const QByteArray& bytes, bool dirty)
{
    DropCached(id);
    const qint64 cost = EntryCost(bytes);
    if (cost > mCacheBudget) {
        // Too large to keep: straight to the file.
        if (dirty) {
            const bool result = WriteBlockToFile(id, bytes);
            if (!result) {
                // The bytes are kept as a dirty entry, even over budget, so that a later eviction
                // can try again; this comes before the assertion reports the failure.
                mCache.push_front(CachedBlock { id, bytes, true });
                mCacheIndex.insert(id, mCache.begin());
                mCacheCost += cost;
            }
            VELT_ASSERT(result);
        }
        return;
    }
    // Room is made before the entry goes in, so the total stays within the budget and the entry
    // cannot evict itself.
    TrimCache(mCacheBudget - cost);
    mCache.push_front(CachedBlock { id, bytes, dirty });
    mCacheIndex.insert(id, mCache.begin());
    mCacheCost += cost;
}

// A limit below zero empties the cache, so every dirty block gets its slot. Saving needs this,
// since it goes by the index alone.
void DataManager::FlushCache() { TrimCache(-1); }

// --- streams ---

bool DataManager::SaveData(ProgressCallback progress, QDataStream& stream, const QVector<int>& order)
{
    QMutexLocker lock(&mMutex);
    return SaveBlocks(stream, order, false, progress);
}

bool DataManager::SaveProjectData(QDataStream& stream, bool compress, ProgressCallback progress)
{
    QMutexLocker lock(&mMutex);
    QVector<int> order;
    FlushCache();
    order.reserve(mBlockIndex.Size());
    mBlockIndex.ForEach([&](qint32 id, const DataSlot*) { order.append(id); });
    std::sort(order.begin(), order.end());
    return SaveBlocks(stream, order, compress, progress);
}

bool DataManager::SaveBlocks(QDataStream& stream, const QVector<int>& order, bool compress, ProgressCallback progress)
{
    FlushCache();
    // Equal counts, every id known and no id twice together prove that order names each block
    // exactly once.
    if (order.size() != mBlockIndex.Size())
        return false;
    for (int id : order) {
        bool found = mBlockIndex.Contains(id);
        VELT_ASSERT(found);
    }
    std::vector<int> sorted(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return false;
    std::vector<int>().swap(sorted);

    // Every block is in the file now. They are read a run of the order at a time, nearby blocks
    // together, and not cached: a save passes over every block once.
    constexpr qint64 kRunBytes = 4 << 20;
    constexpr int kRunBlocks = 16384;
    const int count = order.size();
    stream << qint32(mNextBlockId) << qint32(count);
    const int step = std::max(1, count / 1000);
    QVector<int> runIds;
    QVector<QByteArray> run;
    for (int first = 0; first < count;) {
        runIds.resize(0);
        qint64 runBytes = 0;
        // A run takes at least one block and ends once its bytes reach kRunBytes; kRunBlocks
        // bounds runs of tiny or empty blocks.
        for (int i = first; i < count && runIds.size() < kRunBlocks && (runIds.isEmpty() || runBytes < kRunBytes);
             ++i) {
            runIds.append(order[i]);
            runBytes += mBlockIndex.Value(order[i])->size;
        }
        const bool read = ReadBlocks(runIds, run);
        VELT_ASSERT_MSG(read, "found");
        for (int k = 0; k < runIds.size(); ++k) {
            const int i = first + k;
            stream << qint32(order[i]);
            if (compress)
                stream << qCompress(run[k], 9);
            else
                stream << run[k];
            if (stream.status() != QDataStream::Ok)
                return false;
            if (progress && i % step == 0 && !progress(int(qint64(i) * 100 / count), nullptr))
                return false;
        }
        first += runIds.size();
    }
    return stream.status() == QDataStream::Ok;
}

bool DataManager::RestoreData(QDataStream& stream, ProgressCallback progress)
{
    QMutexLocker lock(&mMutex);
    return RestoreBlocks(stream, false, progress, nullptr);
}

bool DataManager::RestoreData(QDataStream& stream, ProgressCallback progress, const BlockVisitor& visit)
{
    QMutexLocker lock(&mMutex);
    return RestoreBlocks(stream, false, progress, &visit);
}

bool DataManager::RestoreProjectData(QDataStream& stream, bool compressed, ProgressCallback progress)
{
    QMutexLocker lock(&mMutex);
    return RestoreBlocks(stream, compressed, progress, nullptr);
}

namespace {
// The block ids a restore has met: a bitmap for ids below a limit that grows with the blocks read, so
// that a forged id cannot force a large allocation, and a set for the others.
class SeenIds
{
public:
    // False when the id was met before.
    bool Insert(qint32 id, qint32 blocksRead)
    {
        // The set is asked first because the limit grows: id 100000 met as the first block goes to
        // the set, but after 1000 blocks the limit is 129536 and the bitmap alone would take the
        // id for new.
        if (!mSparse.isEmpty() && mSparse.contains(id))
            return false;
        if (qint64(id) < 64 * qint64(blocksRead) + 65536) {
            if (size_t(id) >= mDense.size())
                mDense.resize(std::max(size_t(id) + 1, mDense.size() * 2));
            if (mDense[size_t(id)])
                return false;
            mDense[size_t(id)] = true;
            return true;
        }
        mSparse.insert(id);
        return true;
    }

private:
    std::vector<bool> mDense;
    QSet<qint32> mSparse;
};

// Restored blocks gather into writes of about this many bytes.
constexpr int kRestoreBatchBytes = 4 * 1024 * 1024;
} // namespace

bool DataManager::RestoreBlocks(QDataStream& stream, bool compressed, ProgressCallback progress,
                                const BlockVisitor* visit)
{
    QIODevice* device = stream.device();
    VELT_ASSERT_MSG(device && device->isOpen(), "File stream not open");
    // An entry left in the cache would hide the restored block of the same id and overwrite it
    // when evicted.
    FlushCache();

    qint32 nextId = 0;
    qint32 count = 0;
    stream >> nextId >> count;
    if (stream.status() != QDataStream::Ok || nextId < 0 || count < 0)
        return false;
    // Each block takes at least its id and its length; ids are distinct and below the next id.
    if (count > nextId || (!device->isSequential() && qint64(count) * 8 > device->bytesAvailable()))
        return false;
    // The larger value keeps AddBlock clear of the ids already held as well as those about to be
    // restored.
    mNextBlockId = std::max(mNextBlockId, nextId);
    // The count is the stream's word; only where the bytes left bear it out may it shape the index.
    if (!device->isSequential())
        mBlockIndex.ExpectIds(nextId, count);

    // Blocks land at the end of the file in the order read, a batch per write; every way out first
    // writes what was read before it, as one write per block would have.
    QByteArray batch;
    std::vector<std::pair<qint32, int>> batched;
    auto flush = [&] {
        if (batched.empty())
            return true;
        const qint64 start = FileEnd();
        if (!WriteAt(start, batch)) {
            batch.clear();
            batched.clear();
            return false;
        }
        qint64 offset = start;
        for (const auto& block : batched) {
            DataSlot* slot = mSlots.Make();
            slot->blockId = block.first;
            slot->size = block.second;
            slot->offset = offset;
            slot->inUse = true;
            slot->lower = mLastSlot;
            if (mLastSlot)
                mLastSlot->upper = slot;
            mLastSlot = slot;
            mBlockIndex.Insert(block.first, slot);
            offset += block.second;
        }
        batch.clear();
        batched.clear();
        return true;
    };
    auto fail = [&] {
        flush();
        return false;
    };

    SeenIds seen;
    for (qint32 i = 0; i < count; ++i) {
        qint32 id = -1;
        QByteArray stored;
        stream >> id >> stored;
        // The checks run from left to right, so seen gets only ids in range. A repeated id is
        // refused: its first block may still wait in the batch, where FreeBlockSpace cannot find
        // it, and two slots would claim the id.
        if (stream.status() != QDataStream::Ok || id < 0 || id >= nextId || !seen.Insert(id, i))
            return fail();
        QByteArray bytes;
        if (compressed) {
            if (!Uncompress(stored, bytes))
                return fail();
        } else {
            bytes = stored;
        }
        // A block the store already holds under this id gives up its old place.
        FreeBlockSpace(id);
        // The visitor is called before the bytes are in the file or the id in the index, so it has
        // to work from what it is handed.
        if (visit)
            (*visit)(id, bytes);
        // A batch of 3 MiB is written before a 2 MiB block joins it. A block above the limit by
        // itself is still taken into an empty batch.
        if (batch.size() > 0 && qint64(batch.size()) + bytes.size() > kRestoreBatchBytes && !flush())
            return false;
        batch.append(bytes);
        batched.emplace_back(id, bytes.size());
        // Cancelling goes through fail, so the block just read is still written with its batch.
        if (progress && !progress(int(qint64(i) * 100 / count), nullptr))
            return fail();
    }
    return flush();
}
