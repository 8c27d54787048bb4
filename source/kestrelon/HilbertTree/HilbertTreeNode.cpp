/*
 * Holds the entries of one tree node together with data derived from them: sort keys, leaf ids,
 * point places and a bounding box for each group of entries. The entries are the source, so code
 * that changes them has to call one of the Regroup methods afterwards, or KeyPosition will search
 * stale keys. Inner entries also mirror the box and key held in their child's own record, and
 * Refresh and Widen keep the two in step.
 */
#include "HilbertTreeNode.h"

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "velt_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

static_assert(sizeof(HilbertTreeNode::LeafEntry) == 72, "a leaf entry is the 72-byte fixed part");
static_assert(sizeof(HilbertTreeNode::InnerEntry) == sizeof(HilbertTreeNode::LeafEntry),
              "an inner entry takes no more room than a leaf entry");

namespace {
constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();

// The place of an entry that is no point: no time says so.
constexpr HilbertTreeNode::PointPlace kNotAPoint { 0.0, 0.0, kNoTime, kNoTime };

// Turns the time range into a closed one, so that plain >= and <= give the right answer: an open
// start at 5 becomes the next double above 5, while an included end at 7 stays 7. Only a NaN in
// from marks an entry as no point; to may still hold a number.
HilbertTreeNode::PointPlace PlaceOf(const HilbertTreeNode::LeafEntry& leaf)
{
    const timeRange time = leaf.box.Time();
    // An open end moves in by one step, except at the infinity beyond it (an open start at +inf, an
    // open end at -inf), which would stay and let itself in: such an entry takes the full test.
    double from = time.StartIncluded() ? time.tmin : std::nextafter(time.tmin, HUGE_VAL);
    double to = time.EndIncluded() ? time.tmax : std::nextafter(time.tmax, -HUGE_VAL);
    if (leaf.kind != HilbertTreeNode::PointObject || (!time.StartIncluded() && time.tmin == HUGE_VAL)
        || (!time.EndIncluded() && time.tmax == -HUGE_VAL))
        from = kNoTime;
    return HilbertTreeNode::PointPlace { leaf.box.xmin, leaf.box.ymin, from, to };
}
} // namespace

HilbertTreeNode::HilbertTreeNode(HilbertTree* tree, bool leaf)
    : mCount(0), mLeaf(leaf), mTree(tree), mRecord(this, RectInT(), 0)
{
}

HilbertTreeRecord* HilbertTreeNode::NoInnerRecord()
{
    VELT_FAIL("Illegal operation on leaf record");
    return nullptr;
}

void HilbertTreeNode::InnerEntry::Take(HilbertTreeRecord* inner)
{
    child = inner->GetChild();
    box = inner->GetObjectBounds();
    key = inner->GetIndex();
}

void HilbertTreeNode::InnerEntry::Refresh()
{
    HilbertTreeRecord& record = child->mRecord;
    record.UpdateMBRAndIndex();
    box = record.GetObjectBounds();
    key = record.GetIndex();
}

// Grows the entry without a pass over the child's entries. It can't shrink anything: with key 40,
// a leaf key of 55 raises it to 55 and 30 leaves it alone.
void HilbertTreeNode::InnerEntry::Widen(const RectInT& leafBox, quint64 leafKey)
{
    box.ExpandToInclude(leafBox);
    if (leafKey > key)
        key = leafKey;
    child->mRecord.SetObjectBounds(box);
    child->mRecord.SetIndex(key);
}

// The result points into this node, so the next call overwrites it and it must not outlive the
// node.
HilbertTreeRecord* HilbertTreeNode::Describe(const RectInT& box, quint64 key)
{
    mRecord.SetObjectBounds(box);
    mRecord.SetIndex(key);
    return &mRecord;
}

HilbertTreeRecord* HilbertTreeNode::Describe() { return Describe(NodeBounds(), LargestKey()); }

void HilbertTreeNode::SetRecordId(int i, qint32 id)
{
    VELT_ASSERT_MSG(mLeaf, "Illegal operation on non-leaf record");
    mEntries[i].leaf.id = id;
    mIds[i] = id;
}

void HilbertTreeNode::SetLeafEntry(int i, const LeafEntry& entry)
{
    VELT_ASSERT_MSG(mLeaf, "Illegal operation on non-leaf record");
    mEntries[i].leaf = entry;
}

// Finds the first position whose key is not below k, which needs mKeys in ascending order. Keys
// 10, 20, 20, 30 give 1 for k = 20, the first of the equals, and 4, that is mCount, for k = 31.
int HilbertTreeNode::KeyPosition(quint64 k) const
{
    int low = 0;
    int high = mCount;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (mKeys[mid] < k)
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

void HilbertTreeNode::Regroup(int from) { RegroupSpan(from, mCount - 1); }

void HilbertTreeNode::RegroupSpan(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < mCount; ++i)
        mKeys[i] = EntryKey(i);
    for (int i = std::max(first, 0); mLeaf && i <= last && i < mCount; ++i) {
        const PointPlace place = PlaceOf(mEntries[i].leaf);
        if (!mPlaces && !std::isnan(place.from)) {
            // The first point: every entry so far is other than a point.
            mPlaces.reset(new PointPlace[kMaxEntries]);
            std::fill(mPlaces.get(), mPlaces.get() + kMaxEntries, kNotAPoint);
        }
        if (mPlaces)
            mPlaces[i] = place;
        mIds[i] = mEntries[i].leaf.id;
    }
    // A group touched only in part is still rebuilt whole, since its box must cover its other
    // entries too.
    for (int g = std::max(first, 0) / kGroupSize; g * kGroupSize < mCount && g * kGroupSize <= last; ++g) {
        RectInT box;
        const int end = std::min(mCount, (g + 1) * kGroupSize);
        for (int i = g * kGroupSize; i < end; ++i)
            box.ExpandToInclude(EntryBounds(i));
        mGroups[g] = box;
    }
}

// Expects the entries already closed up and mCount already lowered, so mCount + 1 is the old
// count.
void HilbertTreeNode::RegroupAfterRemoval(int position)
{
    std::copy(mKeys + position + 1, mKeys + mCount + 1, mKeys + position);
    if (mLeaf) {
        if (mPlaces)
            std::copy(mPlaces.get() + position + 1, mPlaces.get() + mCount + 1, mPlaces.get() + position);
        std::copy(mIds + position + 1, mIds + mCount + 1, mIds + position);
    }
    // Each full group gains one entry from its right neighbour, in its last slot. Boxes only grow
    // here, so they may be wider than needed but still cover their entries. With groups of 4 and 9
    // entries left after removing position 2, groups 0 and 1 take in entries 3 and 7; group 2
    // already covers what remains in it.
    for (int g = position / kGroupSize; (g + 1) * kGroupSize <= mCount; ++g)
        mGroups[g].ExpandToInclude(EntryBounds((g + 1) * kGroupSize - 1));
}

// Relies on the last entry having the largest key; an empty node gives 0.
quint64 HilbertTreeNode::LargestKey() const { return mCount > 0 ? EntryKey(mCount - 1) : 0; }

void HilbertTreeNode::Destroy()
{
    if (mLeaf)
        for (int i = 0; i < mCount; ++i)
            mTree->DeleteRecord(mEntries[i].leaf.id);
    mCount = 0;
}
