#pragma once
// A geometry record, and its object once asked for, kept checked out of its tree for the life of
// the guard, so that an exception while it is in use still gives it back.

#include "quenderwick_export.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"

class QUENDERWICK_EXPORT RecordCheckOut
{
public:
    RecordCheckOut(const HilbertTree& tree, int id) : mTree(tree), mId(id), mRecord(tree.CheckOutRecord(id, true)) {}
    ~RecordCheckOut()
    {
        if (mLoaded)
            mRecord->ReturnTreeObject(&mTree);
        mTree.CheckInRecord(mId);
    }
    RecordCheckOut(const RecordCheckOut&) = delete;
    RecordCheckOut& operator=(const RecordCheckOut&) = delete;

    const HilbertTreeRecord& Record() const { return *mRecord; }
    const TreeObject* Object()
    {
        mLoaded = true;
        return mRecord->GetTreeObject(&mTree);
    }

private:
    const HilbertTree& mTree;
    int mId;
    const HilbertTreeRecord* mRecord;
    bool mLoaded = false;
};
