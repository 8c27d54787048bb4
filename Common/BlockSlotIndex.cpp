/*
 * Keeps slot pointers in a table indexed by id and puts negative ids, and those at or beyond
 * TableLimit, in a hash. An id lives in one of the two, never both. mCount covers both and feeds
 * the limit, so the table may reach further as blocks arrive.
 */
#include "BlockSlotIndex.h"

#include <algorithm>

namespace {
// A small store may hold ids up to this far apart in its table whatever its size.
constexpr qint64 kLeastTableLimit = 4096;
} // namespace

qint64 BlockSlotIndex::TableLimit() const
{
    // With 5000 blocks held the table may grow to 10002 entries, more if ExpectIds announced a
    // higher bound.
    return std::max<qint64>({ kLeastTableLimit, 2 * (qint64(mCount) + 1), mExpectedBelow });
}

void BlockSlotIndex::ExpectIds(qint32 below, qint64 count)
{
    if (count > 0 && qint64(below) <= std::max<qint64>(kLeastTableLimit, 2 * (qint64(mCount) + count + 1)))
        mExpectedBelow = std::max<qint64>(mExpectedBelow, below);
}

DataSlot* BlockSlotIndex::Value(qint32 id) const
{
    if (id >= 0 && size_t(id) < mTable.size() && mTable[size_t(id)])
        return mTable[size_t(id)];
    return mFar.isEmpty() ? nullptr : mFar.value(id, nullptr);
}

void BlockSlotIndex::Insert(qint32 id, DataSlot* slot)
{
    if (!slot) {
        Remove(id);
        return;
    }
    // An id hashed while it lay beyond the limit stays in the hash after the limit has passed it;
    // entering it in the table too would count it twice.
    if (!mFar.isEmpty()) {
        const auto far = mFar.find(id);
        if (far != mFar.end()) {
            far.value() = slot;
            return;
        }
    }
    if (id < 0 || qint64(id) >= qint64(mTable.size())) {
        if (id < 0 || qint64(id) >= TableLimit()) {
            mFar.insert(id, slot);
            ++mCount;
            return;
        }
        mTable.resize(size_t(id) + 1, nullptr);
    }
    DataSlot*& entry = mTable[size_t(id)];
    if (!entry)
        ++mCount;
    entry = slot;
}

bool BlockSlotIndex::Remove(qint32 id)
{
    if (id >= 0 && size_t(id) < mTable.size() && mTable[size_t(id)]) {
        mTable[size_t(id)] = nullptr;
        --mCount;
        return true;
    }
    if (!mFar.isEmpty() && mFar.remove(id) > 0) {
        --mCount;
        return true;
    }
    return false;
}

void BlockSlotIndex::Clear()
{
    std::vector<DataSlot*>().swap(mTable);
    mFar.clear();
    mCount = 0;
    mExpectedBelow = 0;
}

void BlockSlotIndex::Reserve(int count)
{
    if (count > 0)
        mTable.reserve(size_t(std::min<qint64>(qint64(mTable.size()) + count, TableLimit() + count)));
}
