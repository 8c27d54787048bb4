#pragma once
// The block store's index from block id to the slot of the file that holds the block. Ids are given
// out one after another from 0, so most of them index a table directly: 8 bytes a block where a hash
// takes about 40. An id far beyond those held (a stream may name any) goes to a hash instead, so that
// no id can make the table larger than about twice the blocks held.

#include "common_export.h"

#include <QHash>

#include <vector>

struct DataSlot;

class COMMON_EXPORT BlockSlotIndex
{
public:
    // The slot of the id, null when the index holds none.
    DataSlot* Value(qint32 id) const;
    bool Contains(qint32 id) const { return Value(id) != nullptr; }
    // Enters the slot under the id, in place of any slot it had.
    void Insert(qint32 id, DataSlot* slot);
    // False when the index held no slot under the id.
    bool Remove(qint32 id);
    int Size() const { return mCount; }
    void Clear();
    // Makes room for count more ids above those held.
    void Reserve(int count);
    // Count ids below the bound are to come, in any order: when they lie close enough together, each
    // takes its place in the table from the first, not only once those below it have filled it.
    void ExpectIds(qint32 below, qint64 count);

    // Calls visit(id, slot) for every entry, in no particular order.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (size_t id = 0; id < mTable.size(); ++id) {
            if (mTable[id])
                visit(qint32(id), mTable[id]);
        }
        for (auto it = mFar.constBegin(); it != mFar.constEnd(); ++it)
            visit(it.key(), it.value());
    }

private:
    // Ids below this may lengthen the table.
    qint64 TableLimit() const;

    std::vector<DataSlot*> mTable;
    QHash<qint32, DataSlot*> mFar;
    int mCount = 0;
    // Ids below this were announced close together.
    qint64 mExpectedBelow = 0;
};
