/*
 * Implements a tree record that either points to a child node or stands for a stored object, which
 * is decoded from the tree's record block on first use and then kept. The box tests read only the
 * bounds, while the distance and copy methods also need the object and get it through
 * LoadTreeObject, which fills mObject under mRecordMutex. They pair GetTreeObject with
 * ReturnTreeObject, but the return frees nothing: an owned object lives until the destructor.
 */
#include "HilbertTreeRecord.h"

#include "HilbertTree.h"
#include "HilbertTreeNode.h"
#include "velt_error.h"

#include <QtEndian>

// An inner entry: both ids are -1 and it owns no object. UpdateMBRAndIndex refreshes its box and
// key when the child changes.
HilbertTreeRecord::HilbertTreeRecord(HilbertTreeNode* child, const RectInT& box, quint64 key)
    : coreHilbertRecord(-1, -1, box, key), mChild(child), mOwnsObject(false), mObject(nullptr), mCheckOutCount(1),
      mStoredSize(0)
{
}

HilbertTreeRecord::HilbertTreeRecord(const coreHilbertRecord& core)
    : coreHilbertRecord(core), mChild(nullptr), mOwnsObject(true), mObject(nullptr), mCheckOutCount(1),
      mStoredSize(kStoredSize)
{
}

HilbertTreeRecord::~HilbertTreeRecord()
{
    if (mOwnsObject)
        delete mObject;
}

bool HilbertTreeRecord::Overlaps(const Rect2D& r) const
{
    // Closed comparisons, so boxes sharing just an edge overlap. The rectangle has no time, and
    // the record's time range is ignored.
    return mBounds.xmin <= r.xmax && mBounds.xmax >= r.xmin && mBounds.ymin <= r.ymax && mBounds.ymax >= r.ymin;
}

bool HilbertTreeRecord::ContainedBy(const Rect2D& r) const
{
    return mBounds.xmax <= r.xmax && mBounds.xmin >= r.xmin && mBounds.ymax <= r.ymax && mBounds.ymin >= r.ymin;
}

bool HilbertTreeRecord::Overlaps(const RectInT& r) const { return mBounds.Overlaps(r); }

bool HilbertTreeRecord::ContainedBy(const RectInT& r) const { return r.Contains(mBounds); }

bool HilbertTreeRecord::Overlaps(const PtAtT& centre, double radius) const
{
    // The radius reaches through space only; the centre's time must lie in the record's own time
    // range.
    return mBounds.Space().OverlapsCircle(centre.x, centre.y, radius) && mBounds.Time().Contains(centre.t);
}

bool HilbertTreeRecord::ContainedBy(const PtAtT& centre, double radius) const
{
    return mBounds.Space().ContainedByCircle(centre.x, centre.y, radius) && mBounds.Time().Contains(centre.t);
}

TreeObject* HilbertTreeRecord::LoadTreeObject(const HilbertTree* tree) const
{
    // Held across both the test and the decoding, so that two threads asking at once cannot each
    // create an object.
    QMutexLocker lock(&mRecordMutex);
    if (mObject)
        return mObject;
    VELT_ASSERT_MSG(tree, "Null tree pointer");
    const QByteArray block = tree->GetRecordData(mRecordId);
    VELT_ASSERT_MSG(!block.isEmpty(), "Null record");
    // The object stream follows the stored part and its length; it must lie inside the block.
    const int headerSize = kStoredSize + 4;
    const quint32 length = block.size() >= headerSize ? qFromBigEndian<quint32>(block.constData() + kStoredSize) : 0;
    // The size test comes first, which keeps the subtraction from going negative before its cast.
    // With 10 bytes after the header, a length of 10 passes and 11 fails.
    const bool framed = block.size() >= headerSize && length <= quint32(block.size() - headerSize);
    VELT_ASSERT_MSG(framed, "Couldn't create tree object");
    // fromRawData does not copy, so block must stay alive until the object has been read.
    const QByteArray objectBytes = QByteArray::fromRawData(block.constData() + headerSize, int(length));
    QDataStream stream(objectBytes);
    mObject = TreeObject::sCreate(stream, HilbertTree::kObjectStreamVersion);
    VELT_ASSERT_MSG(mObject, "Couldn't create tree object");
    return mObject;
}

TreeObject* HilbertTreeRecord::GetTreeObject(const HilbertTree* tree) { return LoadTreeObject(tree); }

const TreeObject* HilbertTreeRecord::GetTreeObject(const HilbertTree* tree) const { return LoadTreeObject(tree); }

TreeObject* HilbertTreeRecord::GetTreeObjectCopy(const HilbertTree* tree) const
{
    const TreeObject* object = GetTreeObject(tree);
    TreeObject* copy = object->Copy();
    VELT_ASSERT_MSG(copy, "Couldn't copy tree object");
    ReturnTreeObject(tree);
    return copy;
}

void HilbertTreeRecord::ReturnTreeObject(const HilbertTree*) const
{
    QMutexLocker lock(&mRecordMutex);
    VELT_ASSERT_MSG(mObject, "Null tree object");
}

double HilbertTreeRecord::SqrDistance(const HilbertTree* tree, const PtAtT& p) const
{
    const timeRange time = mBounds.Time();
    double dt = 0;
    // For a time range of 10 to 20, a time of 7 gives dt = 3 and 25 gives 5. The spatial part is
    // already squared, so only dt is squared in the sum.
    if (!time.Contains(p.t))
        dt = time.tmin >= p.t ? time.tmin - p.t : p.t - time.tmax;
    const TreeObject* object = GetTreeObject(tree);
    const double d = object->SqrDistance(p.x, p.y);
    ReturnTreeObject(tree);
    return dt * dt + d;
}

double HilbertTreeRecord::SqrDistance(const HilbertTree* tree, const TreeObject* other, const timeRange& range) const
{
    const timeRange time = mBounds.Time();
    double dt = 0;
    // A record time of 10 to 20 against a range of 30 to 40 gives dt = 10; against 0 to 4 it gives
    // 6.
    if (!time.Overlaps(range))
        dt = time.tmax <= range.tmin ? range.tmin - time.tmax : time.tmin - range.tmax;
    const TreeObject* object = GetTreeObject(tree);
    const double d = object->SqrDistance(other);
    ReturnTreeObject(tree);
    return dt * dt + d;
}

void HilbertTreeRecord::UpdateMBRAndIndex()
{
    // A record without a child keeps the bounds and key it was built with.
    if (!mChild)
        return;
    mBounds = mChild->NodeBounds();
    mIndex = mChild->LargestKey();
}

void HilbertTreeRecord::SaveRecord(QDataStream& stream) const
{
    // Only the fixed part is written, raw and without a length before it; the object's bytes are
    // not included.
    char bytes[kStoredSize];
    ToBytes(bytes);
    stream.writeRawData(bytes, kStoredSize);
}
