/*
 * Answers which items of a layer meet a scene rectangle, in group order. Build ranks the chosen
 * items and splits them: those of one spatial tree are kept by record id, the others in a plain
 * list. A query turns the records the tree finds into items, adds from the plain list, and lets
 * InGroupOrder restore the order by rank. The item pointers are not owned, so after an indexed
 * item is deleted, Build or Clear must run before the next query.
 */
#include "layers/LayerItemIndex.h"

#include "HilbertTree.h"
#include "layers/MGraphicsBase.h"
#include "layers/TreeGeometry.h"

#include <QtAlgorithms>

#include <algorithm>
#include <vector>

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
            // The rank counts only the items kept, so it is also the item's position in mRanked,
            // which InGroupOrder relies on.
            const Entry entry { item, rank++ };
            mRanked.append(item);
            const TreeGeometry* geometry = item->GetTreeGeometry();
            // The first tree met becomes the only one searched; items of another tree, or with a
            // negative record id, are listed as untreed.
            if (geometry && geometry->GetTree() && !mTree)
                mTree = geometry->GetTree();
            if (geometry && mTree && geometry->GetTree() == mTree && geometry->GetRecordId() >= 0) {
                treed.append({ geometry->GetRecordId(), entry });
                largest = std::max(largest, geometry->GetRecordId());
            } else {
                mUntreed.append(entry);
            }
        }
    // With 1000 records from the tree, ids up to 5023 get a table and a larger one switches to the
    // hash. With none, largest stays -1 and the table is empty.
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
    mRanked.clear();
}

const LayerItemIndex::Entry* LayerItemIndex::FindRecord(int record) const
{
    // A slot without an item is a gap in the ids. When the hash is in use the table is empty, so
    // every lookup falls through to it.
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

void LayerItemIndex::AppendTreeItems(const QRectF& rect, const timeRange& time, QVector<Entry>& found) const
{
    if (!mTree || (mByRecord.isEmpty() && mByRecordHash.isEmpty()))
        return;
    const QRectF box = rect.normalized();
    QVector<int> records;
    mTree->OverlapsMBRs(RectInT(Rect2D { box.left(), box.right(), box.top(), box.bottom() }, time), records);
    found.reserve(found.size() + records.size());
    // The tree may find records whose items were not chosen for this index; these are skipped.
    for (int record : qAsConst(records))
        if (const Entry* entry = FindRecord(record))
            found.append(*entry);
}

QVector<MGraphicsBase*> LayerItemIndex::ItemsMeeting(const QRectF& rect, qint64 time) const
{
    QVector<Entry> found;
    const double t = double(time);
    AppendTreeItems(rect, timeRange(t, t, true, true), found);
    // The time is not tested for these items, only their box.
    for (const Entry& entry : mUntreed)
        if (Meet(entry.item->GetSceneBoundingRect(), rect))
            found.append(entry);
    return InGroupOrder(found);
}

QVector<MGraphicsBase*> LayerItemIndex::Candidates(const QRectF& rect) const
{
    QVector<Entry> found;
    AppendTreeItems(rect, timeRange(-HUGE_VAL, HUGE_VAL, true, true), found);
    found += mUntreed;
    return InGroupOrder(found);
}

QVector<MGraphicsBase*> LayerItemIndex::InGroupOrder(QVector<Entry>& found) const
{
    QVector<MGraphicsBase*> items;
    items.reserve(found.size());
    // Back into group order: a whole view finds about every item, and marking their ranks and
    // reading them in order costs less than sorting a million of them.
    constexpr int kRankMapShare = 16;
    // With 1,000,000 items indexed, 62,500 found are marked and 62,499 are sorted.
    if (qint64(found.size()) * kRankMapShare >= mRanked.size()) {
        std::vector<quint64> ranks((size_t(mRanked.size()) + 63) / 64);
        for (const Entry& entry : qAsConst(found))
            ranks[size_t(entry.rank) / 64] |= quint64(1) << (entry.rank % 64);
        for (size_t word = 0; word < ranks.size(); ++word)
            for (quint64 bits = ranks[word]; bits != 0; bits &= bits - 1)
                items.append(mRanked[int(word * 64 + qCountTrailingZeroBits(bits))]);
        return items;
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    for (const Entry& entry : qAsConst(found))
        items.append(entry.item);
    return items;
}
