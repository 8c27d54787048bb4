#include "HilbertTreeRecordLoader.h"

#include "HilbertTree.h"

HilbertTreeRecordLoader::HilbertTreeRecordLoader(const HilbertTree* tree, int recordId)
    : mTree(tree), mRecordId(recordId), mRecord(tree->CheckOutRecord(recordId)), mObject(nullptr)
{
}

HilbertTreeRecordLoader::~HilbertTreeRecordLoader()
{
    if (mObject)
        mRecord->ReturnTreeObject(mTree);
    mTree->CheckInRecord(mRecordId);
}

const TreeObject* HilbertTreeRecordLoader::GetTreeObject()
{
    if (!mObject)
        mObject = mRecord->GetTreeObject(mTree);
    return mObject;
}
