#pragma once
// Finds the items of a layer that meet a rectangle of the scene at a time without visiting the
// others: items that rebuild their geometry from a geography's spatial tree are looked up by the
// tree's records, so a scroll, zoom or time step costs the records in view, not the layer's size.
// Items that rebuild for the view from elsewhere are few and are tested one by one.

#include "timeRange.h"

#include <QHash>
#include <QPair>
#include <QRectF>
#include <QVector>
#include <QtGlobal>

class HilbertTree;
class MGraphicsBase;

class LayerItemIndex
{
public:
    // Which items of the groups an index holds: those that rebuild their geometry for the view, or
    // every item (to draw them).
    enum Choice { RebuildingItems, AllItems };

    // Indexes the chosen items of the groups (group index = object index).
    void Build(const QVector<QVector<MGraphicsBase*>>& groups, Choice choice = RebuildingItems);
    void Clear();

    // The indexed items whose box meets the rectangle (borders included) and, for items from the
    // tree, whose observation exists at the time; in group order, then in order within the group.
    QVector<MGraphicsBase*> ItemsMeeting(const QRectF& rect, qint64 time) const;
    // Candidates for a test of each item against the rectangle: the items from the tree whose box
    // meets it at any time, and every item not from the tree; in group order.
    QVector<MGraphicsBase*> Candidates(const QRectF& rect) const;

    // Closed boxes: a point or a segment on the border of the other meets it.
    static bool Meet(const QRectF& a, const QRectF& b);

private:
    // An item with its place in group order, so that found items sort by one number.
    struct Entry
    {
        MGraphicsBase* item = nullptr;
        int rank = -1;
    };

    const Entry* FindRecord(int record) const;
    // The items of the tree whose box meets the rectangle in the time range.
    void AppendTreeItems(const QRectF& rect, const timeRange& time, QVector<Entry>& found) const;
    QVector<MGraphicsBase*> InGroupOrder(QVector<Entry>& found) const;

    const HilbertTree* mTree = nullptr;
    // By the tree's record id: a table when the ids number the records from 0 without large
    // gaps, as a tree numbers them, else a hash.
    QVector<Entry> mByRecord;
    QHash<int, Entry> mByRecordHash;
    QVector<Entry> mUntreed;
    // The indexed items by rank: found items that are many go back into group order through them.
    QVector<MGraphicsBase*> mRanked;
};
