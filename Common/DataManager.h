#pragma once
// Block store: variable-length byte blocks addressed by integer ids, kept in a temporary file behind a
// cost-limited memory cache. The data library keeps one for the whole project; every spatial tree and
// every geography builder keeps its own.

#include "common_export.h"

#include "BlockSlotIndex.h"
#include "ProgressCallback.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QVector>

#include <functional>
#include <list>
#include <memory>
#include <vector>

// One contiguous range of the temporary file; the slots tile the file from offset 0 without gaps.
struct COMMON_EXPORT DataSlot
{
    qint32 blockId = -1; // -1 for a free slot
    // Beside the id, so that a slot takes 40 bytes, not 48.
    bool inUse = false;
    qint64 size = 0;
    qint64 offset = 0;
    DataSlot* lower = nullptr; // the slot that ends where this one begins
    DataSlot* upper = nullptr; // the slot that begins where this one ends
};

// Makes and takes back the slots of one store. Slots come from chunks that live as long as the pool,
// so that a million blocks cost a few allocations, not a million.
class COMMON_EXPORT DataSlotPool
{
public:
    DataSlotPool() = default;
    DataSlotPool(const DataSlotPool&) = delete;
    DataSlotPool& operator=(const DataSlotPool&) = delete;

    // A slot with every field as a new DataSlot has it.
    DataSlot* Make();
    void Release(DataSlot* slot);
    // Takes every slot back at once; none may be used after.
    void Clear();

private:
    static constexpr size_t kChunkSlots = 4096;
    std::vector<std::unique_ptr<DataSlot[]>> mChunks;
    size_t mUsedInLast = kChunkSlots;
    std::vector<DataSlot*> mReleased;
};

// One stretch of the bytes of a run of blocks; they stay the caller's and are not copied together.
struct COMMON_EXPORT BlockRunPiece
{
    const char* data = nullptr;
    qint64 size = 0;
};

// One cache entry; dirty while its bytes are newer than the file.
struct COMMON_EXPORT CachedBlock
{
    qint32 blockId = -1;
    QByteArray bytes;
    bool dirty = false;
};

class COMMON_EXPORT DataManager
{
public:
    DataManager();
    virtual ~DataManager();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // The folder of the temporary file; the system's temporary folder while empty.
    void SetTemporaryFolder(const QString& folder);
    QString TemporaryFolder() const;
    // The most the cache may hold, counting each block as its size plus 16; evicts at once what exceeds it.
    void SetCacheBudget(qint64 bytes);
    qint64 CacheBudget() const;

    // Discards everything and starts a new empty temporary file; ids start again at 0.
    void OpenTemporaryFile();
    // Drops the cache unwritten, forgets every slot, closes and deletes the temporary file.
    void Clear();

    int AddBlock(const QByteArray& bytes);
    // Makes room in the block index for count more blocks, for a caller about to store many.
    void ReserveBlocks(int count);
    // Stores new blocks, laid end to end in bytes with the given sizes, straight into the file with one
    // write, and caches none: ids first, first + 1, ... in order. -1, with nothing stored, when the
    // write fails.
    int AppendBlocks(const QByteArray& bytes, const QVector<int>& sizes);
    // Stores new blocks laid end to end over the pieces, in order, with the given sizes, by one
    // gathering write: into the smallest free range of the file that holds the whole run, when there
    // is one, so that the space of deleted blocks is used again, else at the end of the file. Caches
    // none; ids first, first + 1, ... in order. -1, with nothing stored, when the write fails.
    int AddBlockRun(const std::vector<BlockRunPiece>& pieces, const QVector<int>& sizes);
    bool UpdateBlock(int id, const QByteArray& bytes);
    // False, leaving out untouched, when no block has the id or the file cannot be read.
    bool ReadBlock(int id, QByteArray& out);
    // Reads many blocks at once for one pass over them: blocks lying near each other in the file
    // come in one read, and what the cache lacks is not added to it, so the pass does not push out
    // the blocks in use. False, leaving out untouched, when an id has no block or a read fails.
    bool ReadBlocks(const QVector<int>& ids, QVector<QByteArray>& out);
    // Copies the first min(maxBytes, size) bytes of the block.
    bool ReadBlockPrefix(int id, char* dest, int maxBytes);
    // The size ReadBlock would give, without reading the file; false when no block has the id.
    bool BlockLength(int id, qint64& length) const;
    bool DeleteBlock(int id);

    // Writes every block in the given order, uncompressed. False when the order does not list every
    // stored block exactly once, when cancelled, or when the stream fails.
    bool SaveData(ProgressCallback progress, QDataStream& stream, const QVector<int>& order);
    // Appends the blocks of a stream written by SaveData. False on a cancel or a damaged stream.
    bool RestoreData(QDataStream& stream, ProgressCallback progress);
    // The same, handing each block (id, bytes) to visit as it is read, so the caller need not read
    // the blocks back. visit must not call the store.
    typedef std::function<void(qint32 id, const QByteArray& bytes)> BlockVisitor;
    bool RestoreData(QDataStream& stream, ProgressCallback progress, const BlockVisitor& visit);

    // The project-stream form: blocks in ascending id order, optionally compressed block by block.
    bool SaveProjectData(QDataStream& stream, bool compress, ProgressCallback progress = nullptr);
    bool RestoreProjectData(QDataStream& stream, bool compressed, ProgressCallback progress = nullptr);

    int NextBlockId() const;
    int BlockCount() const;

protected:
    // Puts a dirty block's bytes into the file; false when the file write fails.
    bool WriteBlockToFile(int id, const QByteArray& bytes);
    // Places a block that has no slot yet: best-fit among free slots, else at the end of the file.
    bool WriteBlockData(int id, const QByteArray& bytes, bool keepCached);
    bool WriteNewBlock(int id, const QByteArray& bytes);
    // Places the block at the start of a free slot that is off the free list, which shrinks by its size.
    void TakeFreeStart(DataSlot* free, int id, qint64 size);
    // Gives the next ids to blocks of the sizes just written end to end at the start of the free
    // slot, or at the end of the file without one; the first id.
    int PlaceRun(const QVector<int>& sizes, DataSlot* free);
    // Releases a block's slot, merging it with free neighbours.
    bool FreeBlockSpace(int id);
    void AddFreeSlot(DataSlot* slot);
    void FindEmptyBlock(DataSlot* slot);
    void UnlinkSlot(DataSlot* slot);

private:
    friend class DataManagerInspector;
    friend class ReservedBlockRun;

    // Where a run's blocks are written while ReservedBlockRun holds them.
    struct RunPlace
    {
        int first = -1;
        qint64 offset = 0;
        int fd = -1;
        // Whether the run was placed at the end of the file, and where the file ended before it.
        bool atEnd = false;
        qint64 endBefore = 0;
    };

    // Gives the blocks of a run the file range AddBlockRun would write it to, before any byte is
    // written. The blocks are in use from here on, so nothing else is placed there. First -1, with
    // nothing placed, when the file cannot be lengthened to hold them.
    RunPlace ReserveRun(const QVector<int>& sizes);
    // Frees the run's blocks; when all after the old end of the file is free again, the file ends
    // where it did before, and when no id was taken after the run, its ids are given out again.
    void GiveBackRun(const RunPlace& place, int count);
    // Gathers the pieces into the file at the offset; one call may write less than it is given.
    static bool WritePiecesAt(int fd, qint64 offset, const std::vector<BlockRunPiece>& pieces);

    typedef std::list<CachedBlock> CacheList;

    bool SaveBlocks(QDataStream& stream, const QVector<int>& order, bool compress, ProgressCallback progress);
    bool RestoreBlocks(QDataStream& stream, bool compressed, ProgressCallback progress, const BlockVisitor* visit);

    qint64 FileEnd() const;
    bool WriteAt(qint64 offset, const QByteArray& bytes);
    bool WriteAt(qint64 offset, const std::vector<BlockRunPiece>& pieces);
    bool ReadSlot(const DataSlot* slot, QByteArray& out);
    bool ReadAt(qint64 offset, char* dest, qint64 size);
    bool AppendBlock(int id, const QByteArray& bytes);
    std::vector<DataSlot*>::iterator FreeLowerBound(qint64 size);

    CachedBlock* FindCached(int id);
    void InsertCached(int id, const QByteArray& bytes, bool dirty);
    void TakeCached(CacheList::iterator entry);
    void DropCached(int id);
    void Evict(CacheList::iterator entry);
    void TrimCache(qint64 limit);
    void FlushCache();

    qint32 mNextBlockId;
    QFile mFile;
    QString mTempFolder;
    DataSlot* mLastSlot;
    DataSlotPool mSlots;
    BlockSlotIndex mBlockIndex;
    std::vector<DataSlot*> mFreeSlots; // ascending size; a newly freed slot goes before equal sizes
    CacheList mCache;                  // most recently used first
    QHash<qint32, CacheList::iterator> mCacheIndex;
    qint64 mCacheCost;
    qint64 mCacheBudget;
    mutable QRecursiveMutex mMutex;
};
