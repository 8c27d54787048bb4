/*
 * Reads a DataManager's members through a held reference, so each answer reflects the store at the
 * moment of the call and nothing here changes it. The slot chain is the backbone: it is reached
 * from its last slot and followed downwards through the lower links. Check collects that chain
 * first, then measures the free list, the block index and the cache against it, and returns at the
 * first rule that fails.
 */
#pragma once
// Looks inside a DataManager for tests: its slot chain, free list, index and cache, and a check of the
// invariants that tie them together.

#include "DataManager.h"

#include <QFileInfo>

#include <set>
#include <string>
#include <vector>

struct SlotView
{
    qint32 blockId;
    qint64 offset;
    qint64 size;
    bool inUse;
};

class DataManagerInspector
{
public:
    // Keeps a reference only, so the store must outlive the inspector.
    explicit DataManagerInspector(DataManager& store) : mStore(store) {}

    // Slots from offset 0 upwards.
    std::vector<SlotView> Slots() const
    {
        std::vector<SlotView> out;
        // The walk runs from the highest offset down, so inserting at the front yields ascending
        // order.
        for (const DataSlot* s = mStore.mLastSlot; s; s = s->lower)
            out.insert(out.begin(), SlotView { s->blockId, s->offset, s->size, s->inUse });
        return out;
    }

    std::vector<qint64> FreeSizes() const
    {
        std::vector<qint64> out;
        for (const DataSlot* s : mStore.mFreeSlots)
            out.push_back(s->size);
        return out;
    }

    bool IsCached(int id) const { return mStore.mCacheIndex.contains(id); }
    // The IsCached test comes first because a missing id has no cache entry to dereference.
    bool IsDirty(int id) const { return IsCached(id) && mStore.mCacheIndex.value(id)->dirty; }
    bool HasSlot(int id) const { return mStore.mBlockIndex.Contains(id); }
    // The looked-up slot is dereferenced directly, here and in SlotSize, so ask only for an id
    // that HasSlot confirms.
    qint64 SlotOffset(int id) const { return mStore.mBlockIndex.Value(id)->offset; }
    qint64 SlotSize(int id) const { return mStore.mBlockIndex.Value(id)->size; }
    qint64 CacheCost() const { return mStore.mCacheCost; }
    int CacheCount() const { return int(mStore.mCache.size()); }
    qint64 FileEnd() const { return mStore.FileEnd(); }
    QString FileName() const { return mStore.mFile.fileName(); }
    bool FileOpen() const { return mStore.mFile.isOpen(); }

    // Empty when every invariant holds; otherwise what is broken.
    std::string Check() const
    {
        std::set<const DataSlot*> chain;
        qint64 expectedOffset = -1;
        std::vector<const DataSlot*> upward;
        for (const DataSlot* s = mStore.mLastSlot; s; s = s->lower) {
            // A slot met twice ends the walk, which would otherwise never reach a null lower link.
            if (!chain.insert(s).second)
                return "slot chain has a cycle";
            upward.insert(upward.begin(), s);
        }
        if (mStore.mLastSlot && mStore.mLastSlot->upper)
            return "last slot has an upper neighbour";
        expectedOffset = 0;
        for (size_t i = 0; i < upward.size(); ++i) {
            const DataSlot* s = upward[i];
            // Each slot must start where the one below ends: sizes 40, 0 and 24 need offsets 0, 40
            // and 40, and the slots then end at 64.
            if (s->offset != expectedOffset)
                return "slots do not tile the file at offset " + std::to_string(expectedOffset);
            if (s->size < 0)
                return "negative slot size";
            if (i + 1 < upward.size() && s->upper != upward[i + 1])
                return "upper link broken";
            if (s->inUse != (s->blockId >= 0))
                return "in-use flag disagrees with block id";
            // This goes from chain to index; the ForEach below goes from index to chain, which
            // catches entries left behind for slots no longer there.
            if (s->inUse && mStore.mBlockIndex.Value(s->blockId) != s)
                return "slot in use is not indexed under its id";
            expectedOffset += s->size;
        }
        if (mStore.mFile.isOpen() && mStore.mFile.size() < expectedOffset)
            return "file shorter than its slots";
        std::string misnamed;
        int indexed = 0;
        mStore.mBlockIndex.ForEach([&](qint32 id, const DataSlot* slot) {
            ++indexed;
            // Membership in the chain is tested before the slot is dereferenced, since a stale
            // entry may point to a deleted one. The message is stored because a return here would
            // leave only the lambda.
            if (misnamed.empty() && (!chain.count(slot) || slot->blockId != id || !slot->inUse))
                misnamed = "index entry " + std::to_string(id) + " does not name its slot";
        });
        if (!misnamed.empty())
            return misnamed;
        if (indexed != mStore.mBlockIndex.Size())
            return "index count differs from its entries";
        size_t freeInChain = 0;
        for (const DataSlot* s : upward)
            freeInChain += s->inUse ? 0 : 1;
        if (freeInChain != mStore.mFreeSlots.size())
            return "free list and free slots differ in number";
        for (size_t i = 0; i < mStore.mFreeSlots.size(); ++i) {
            const DataSlot* s = mStore.mFreeSlots[i];
            if (!chain.count(s) || s->inUse)
                return "free list holds a slot that is not free";
            // Sizes must not decrease, but equal ones may follow each other: 8, 8, 32 passes and
            // 32, 8 fails.
            if (i > 0 && mStore.mFreeSlots[i - 1]->size > s->size)
                return "free list out of order";
        }
        qint64 cost = 0;
        for (const CachedBlock& b : mStore.mCache) {
            // A block is charged its bytes plus 16, so 100 bytes cost 116 and an empty block still
            // costs 16.
            cost += b.bytes.size() + 16;
            if (mStore.mCacheIndex.value(b.blockId) == mStore.mCache.end()
                || &*mStore.mCacheIndex.value(b.blockId) != &b)
                return "cache index disagrees";
            // Only a dirty block may be cached without a slot in the file.
            if (!b.dirty && !mStore.mBlockIndex.Contains(b.blockId))
                return "clean cached block without a slot";
        }
        if (int(mStore.mCache.size()) != mStore.mCacheIndex.size())
            return "cache index size differs";
        if (cost != mStore.mCacheCost)
            return "cache cost differs";
        if (cost > mStore.mCacheBudget)
            return "cache over budget";
        return std::string();
    }

private:
    DataManager& mStore;
};
