#include "LayerItemIndex.h"

#include "HilbertTree.h"
#include "MGraphicsBase.h"
#include "TreeGeometry.h"

#include <algorithm>
#include <cmath>

void LayerItemIndex::Build(const QVector<QVector<MGraphicsBase*>>& groups, Choice choice)
{
    Clear();
    QVector<QPair<int, Entry>> treed;
    int rank = 0;
    int largest = -1;
    for (const QVector<MGraphicsBase*>& group : groups)
        for (MGraphicsBase* item : group) {
            if (choice == RebuildingItems && !item->RebuildsForView())
                continue;
            const Entry entry { item, rank++ };
            const TreeGeometry* geometry = item->GetTreeGeometry();
            if (geometry && geometry->GetTree() && !mTree)
                mTree = geometry->GetTree();
            if (geometry && mTree && geometry->GetTree() == mTree && geometry->GetRecordId() >= 0) {
                treed.append({ geometry->GetRecordId(), entry });
                largest = std::max(largest, geometry->GetRecordId());
            } else {
                mUntreed.append(entry);
            }
        }
    const bool dense = largest < 4 * qint64(treed.size()) + 1024;
    if (dense)
        mByRecord.resize(largest + 1);
    for (const QPair<int, Entry>& record : qAsConst(treed)) {
        // A record shown by two items: the second is tested one by one.
        if (FindRecord(record.first))
            mUntreed.append(record.second);
        else if (dense)
            mByRecord[record.first] = record.second;
        else
            mByRecordHash.insert(record.first, record.second);
    }
}

void LayerItemIndex::Clear()
{
    mTree = nullptr;
    mByRecord.clear();
    mByRecordHash.clear();
    mUntreed.clear();
}

const LayerItemIndex::Entry* LayerItemIndex::FindRecord(int record) const
{
    if (record >= 0 && record < mByRecord.size())
        return mByRecord[record].item ? &mByRecord[record] : nullptr;
    const auto found = mByRecordHash.constFind(record);
    return found != mByRecordHash.constEnd() ? &*found : nullptr;
}

bool LayerItemIndex::Meet(const QRectF& a, const QRectF& b)
{
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    return p.left() <= q.right() && q.left() <= p.right() && p.top() <= q.bottom() && q.top() <= p.bottom();
}

QVector<MGraphicsBase*> LayerItemIndex::ItemsMeeting(const QRectF& rect, qint64 time) const
{
    const double t = double(time);
    return ItemsMeeting(rect, timeRange(t, t, true, true));
}

QVector<MGraphicsBase*> LayerItemIndex::ItemsMeetingAtAnyTime(const QRectF& rect) const
{
    return ItemsMeeting(rect, timeRange(-HUGE_VAL, HUGE_VAL, true, true));
}

QVector<MGraphicsBase*> LayerItemIndex::ItemsMeeting(const QRectF& rect, const timeRange& times) const
{
    QVector<Entry> found;
    if (mTree && (!mByRecord.isEmpty() || !mByRecordHash.isEmpty())) {
        const QRectF box = rect.normalized();
        QVector<int> records;
        mTree->OverlapsMBRs(RectInT(Rect2D { box.left(), box.right(), box.top(), box.bottom() }, times), records);
        found.reserve(records.size());
        for (int record : qAsConst(records))
            if (const Entry* entry = FindRecord(record))
                found.append(*entry);
    }
    for (const Entry& entry : mUntreed)
        if (Meet(entry.item->GetSceneBoundingRect(), rect))
            found.append(entry);
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    QVector<MGraphicsBase*> items;
    items.reserve(found.size());
    for (const Entry& entry : found)
        items.append(entry.item);
    return items;
}
