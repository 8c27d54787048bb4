/*
 * Keeps a record checked out of the tree for as long as the loader lives. The object is fetched on
 * the first request and handed back before the record is checked in, so the tree must outlive the
 * loader.
 */
#include "HilbertTreeRecordLoader.h"

#include "HilbertTree.h"
#include "velt_error.h"

// The tree keeps its records mutable; the const check-out only promises the caller reads.
HilbertTreeRecordLoader::HilbertTreeRecordLoader(const HilbertTree* tree, int recordId)
    : mTree(tree), mRecordId(recordId), mRecord(const_cast<HilbertTreeRecord*>(tree->CheckOutRecord(recordId))),
      mMutable(false), mObject(nullptr)
{
}

HilbertTreeRecordLoader::HilbertTreeRecordLoader(HilbertTree* tree, int recordId)
    : mTree(tree), mRecordId(recordId), mRecord(tree->CheckOutRecord(recordId)), mMutable(true), mObject(nullptr)
{
}

HilbertTreeRecordLoader::~HilbertTreeRecordLoader()
{
    if (!mRecord)
        return;
    if (mObject)
        mRecord->ReturnTreeObject(mTree);
    mTree->CheckInRecord(mRecordId);
}

HilbertTreeRecord* HilbertTreeRecordLoader::MutableRecord() const
{
    // Loans made through the const constructor stop here, although the stored pointer itself is
    // not const.
    VELT_ASSERT_MSG(mMutable, "Read-only record loan");
    return mRecord;
}

const TreeObject* HilbertTreeRecordLoader::GetTreeObject()
{
    if (!mObject)
        mObject = static_cast<const HilbertTreeRecord*>(mRecord)->GetTreeObject(mTree);
    return mObject;
}

HilbertTreeRecord* HilbertTreeRecordLoader::Release()
{
    HilbertTreeRecord* record = mRecord;
    // With mRecord null the destructor does nothing, so the check-in passes to the caller.
    mRecord = nullptr;
    mObject = nullptr;
    return record;
}
