#include "LayerItemIndex.h"

#include "HilbertTree.h"
#include "MGraphicsBase.h"
#include "TreeGeometry.h"

#include <algorithm>

void LayerItemIndex::Build(const QVector<QVector<MGraphicsBase*>>& groups)
{
    Clear();
    for (int group = 0; group < groups.size(); ++group)
        for (int position = 0; position < groups[group].size(); ++position) {
            MGraphicsBase* item = groups[group][position];
            if (!item->RebuildsForView())
                continue;
            const Entry entry { item, group, position };
            const TreeGeometry* geometry = item->GetTreeGeometry();
            if (geometry && geometry->GetTree() && !mTree)
                mTree = geometry->GetTree();
            if (geometry && geometry->GetTree() == mTree && mTree && !mByRecord.contains(geometry->GetRecordId()))
                mByRecord.insert(geometry->GetRecordId(), entry);
            else
                mUntreed.append(entry);
        }
}

void LayerItemIndex::Clear()
{
    mTree = nullptr;
    mByRecord.clear();
    mUntreed.clear();
}

bool LayerItemIndex::Meet(const QRectF& a, const QRectF& b)
{
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    return p.left() <= q.right() && q.left() <= p.right() && p.top() <= q.bottom() && q.top() <= p.bottom();
}

QVector<MGraphicsBase*> LayerItemIndex::ItemsMeeting(const QRectF& rect, qint64 time) const
{
    QVector<Entry> found;
    if (mTree && !mByRecord.isEmpty()) {
        const QRectF box = rect.normalized();
        const double t = double(time);
        QVector<int> records;
        mTree->OverlapsMBRs(RectInT(Rect2D { box.left(), box.right(), box.top(), box.bottom() }, timeRange(t, t, true, true)),
                            records);
        for (int record : records) {
            const auto entry = mByRecord.constFind(record);
            if (entry != mByRecord.constEnd())
                found.append(*entry);
        }
    }
    for (const Entry& entry : mUntreed)
        if (Meet(entry.item->GetSceneBoundingRect(), rect))
            found.append(entry);
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.group != b.group ? a.group < b.group : a.position < b.position;
    });
    QVector<MGraphicsBase*> items;
    items.reserve(found.size());
    for (const Entry& entry : found)
        items.append(entry.item);
    return items;
}
