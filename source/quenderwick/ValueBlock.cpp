/*
 * Loads a block of values at the first CheckOut() and counts the nested ones. The last CheckIn()
 * saves the block if it is dirty and then releases the contents.
 */
#include "ValueBlock.h"

#include "ProjectDataStore.h"
#include "velt_error.h"

// Id -1 marks a block not yet stored; starting dirty makes the last CheckIn() save it and obtain
// an id.
ValueBlock::ValueBlock() : mDirty(true), mBlockId(-1), mCheckOutCount(0) {}

ValueBlock::ValueBlock(int blockId) : mDirty(false), mBlockId(blockId), mCheckOutCount(0) {}

ValueBlock::~ValueBlock()
{
    if (mBlockId >= 0)
        DeleteDataBlock(mBlockId);
}

void ValueBlock::CheckOut() const
{
    if (mCheckOutCount == 0)
        Load();
    ++mCheckOutCount;
}

void ValueBlock::CheckIn() const
{
    if (mCheckOutCount == 0)
        return;
    if (--mCheckOutCount > 0)
        return;
    if (mDirty)
        Save();
    // Without an id there is no stored copy to load again.
    if (mBlockId >= 0)
        ReleaseContents();
}

void ValueBlock::Save() const
{
    const QByteArray bytes = Record();
    if (mBlockId < 0) {
        mBlockId = SaveDataBlock(bytes);
    } else {
        // The contents stay in memory when they cannot be written.
        const bool written = ProjectDataManager().UpdateBlock(mBlockId, bytes);
        VELT_ASSERT_MSG(written, "Can't write value block");
    }
    ReleaseContents();
    mDirty = false;
}

void ValueBlock::Load() const
{
    QByteArray bytes;
    const bool found = ReadDataBlock(mBlockId, bytes);
    ReadRecord(bytes, found);
    mDirty = false;
}
