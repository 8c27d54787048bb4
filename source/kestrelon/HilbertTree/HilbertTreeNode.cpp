#include "HilbertTreeNode.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "velt_error.h"

HilbertTreeNode::HilbertTreeNode(HilbertTree* tree, bool leaf) : mCount(0), mLeaf(leaf), mTree(tree)
{
    for (Entry& e : mEntries)
        e.record = nullptr;
}

HilbertTreeRecord* HilbertTreeNode::EntryRecord(int i) const
{
    if (mLeaf)
        return mTree->CheckOutRecord(mEntries[i].id);
    return mEntries[i].record;
}

HilbertTreeNode* HilbertTreeNode::EntryChild(int i) const
{
    return mLeaf ? nullptr : mEntries[i].record->GetChild();
}

qint32 HilbertTreeNode::EntryId(int i) const
{
    return mLeaf ? mEntries[i].id : -1;
}

quint64 HilbertTreeNode::EntryKey(int i) const
{
    if (!mLeaf)
        return mEntries[i].record->GetIndex();
    const qint32 id = mEntries[i].id;
    const quint64 key = mTree->CheckOutRecord(id)->GetIndex();
    mTree->CheckInRecord(id);
    return key;
}

RectInT HilbertTreeNode::EntryBounds(int i) const
{
    if (!mLeaf)
        return mEntries[i].record->GetObjectBounds();
    const qint32 id = mEntries[i].id;
    const RectInT box = mTree->CheckOutRecord(id)->GetObjectBounds();
    mTree->CheckInRecord(id);
    return box;
}

void HilbertTreeNode::SetRecordId(int i, qint32 id)
{
    VELT_ASSERT_MSG(mLeaf, "Illegal operation on non-leaf record");
    mEntries[i].id = id;
}

int HilbertTreeNode::KeyPosition(quint64 k) const
{
    int low = 0;
    int high = mCount;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (EntryKey(mid) < k)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

RectInT HilbertTreeNode::NodeBounds() const
{
    RectInT box;
    for (int i = 0; i < mCount; ++i)
        box.ExpandToInclude(EntryBounds(i));
    return box;
}

quint64 HilbertTreeNode::LargestKey() const
{
    return mCount > 0 ? EntryKey(mCount - 1) : 0;
}

void HilbertTreeNode::Destroy()
{
    if (!mLeaf) {
        for (int i = 0; i < mCount; ++i)
            delete mEntries[i].record;
    } else {
        for (int i = 0; i < mCount; ++i)
            mTree->DeleteRecord(mEntries[i].id);
    }
    mCount = 0;
}
