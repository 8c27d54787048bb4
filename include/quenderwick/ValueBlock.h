#pragma once
// The check-out protocol of the vector value containers: the contents live in one block of the
// project's block store and are in memory only while checked out. Check-outs nest; the first loads
// the block, the last check-in writes changed contents back and releases them.

#include "quenderwick_export.h"

#include <QByteArray>

class QUENDERWICK_EXPORT ValueBlock
{
public:
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;

    void CheckOut() const;
    // A check-in without a check-out changes nothing.
    void CheckIn() const;

    int GetBlockId() const { return mBlockId; }
    int GetCheckOutCount() const { return mCheckOutCount; }
    bool IsDirty() const { return mDirty; }

    // Writes the contents (a new block the first time) and releases them.
    void Save() const;
    void Load() const;

protected:
    ValueBlock();
    // Takes over a block that the store already holds (a restored project); nothing is in memory.
    explicit ValueBlock(int blockId);
    // Deletes the block.
    virtual ~ValueBlock();

    // The block record of the contents in memory.
    virtual QByteArray Record() const = 0;
    // Replaces the contents from a block record; found is false when the store has no such block.
    virtual void ReadRecord(const QByteArray& bytes, bool found) const = 0;
    virtual void ReleaseContents() const = 0;

    mutable bool mDirty;

private:
    mutable int mBlockId;
    mutable int mCheckOutCount;
};
