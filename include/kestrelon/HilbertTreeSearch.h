#pragma once
// Incremental nearest searches over a spatial tree: records listed by distance from a point or from
// an object, opening nodes lazily, nearest first. Each search object keeps its own state, so searches
// on one tree do not disturb each other; a change to the tree's nodes ends a search under way.

#include "kestrelon_export.h"

#include "HilbertTreeNode.h"
#include "PtAtT.h"
#include "queryNode.h"
#include "timeRange.h"

#include <QtGlobal>

#include <vector>

class HilbertTree;
class HilbertTreeNode;
class TreeObject;

class KESTRELON_EXPORT HilbertTreeSearch
{
public:
    explicit HilbertTreeSearch(const HilbertTree* tree);

    // Records whose time range holds p's time, nearest first; -1 when none is left.
    int FindFirstNearest(const PtAtT& p);
    int FindNext();
    // Records whose time range overlaps the range, nearest to the object first. The object is not
    // owned and must outlive the search.
    int FindFirstNearestToObject(const TreeObject* object, const timeRange& range);
    int FindNextToObject();

private:
    // The entry at a position of a node, with its distance; order breaks the last ties.
    struct QueueElement
    {
        queryNode item;
        const HilbertTreeNode* node;
        int position;
        quint64 order;
    };

    struct Queue
    {
        std::vector<QueueElement> heap;
        quint64 counter = 0;
        quint64 generation = 0;
    };

    void Start(Queue& queue);
    void Push(Queue& queue, const queryNode& item, const HilbertTreeNode* node, int position);
    // The next record of the queue, opening inner entries with open; -1 when none is left.
    template <typename Open> int Next(Queue& queue, const Open& open);
    void QueuePointEntries(const HilbertTreeNode* node);
    void QueueObjectEntries(const HilbertTreeNode* node);
    // Squared distances of a leaf entry's record from the targets; a point answers from its box.
    double PointDistance(const HilbertTreeNode::LeafEntry& leaf) const;
    double ObjectDistance(const HilbertTreeNode::LeafEntry& leaf) const;

    const HilbertTree* mTree;
    Queue mPointQueue;
    PtAtT mPointTarget;
    Queue mObjectQueue;
    const TreeObject* mObjectTarget;
    timeRange mObjectRange;
};
