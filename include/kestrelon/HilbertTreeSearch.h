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
    // One entry of an opened node with its distance, or (position -1 - g) a run g of the node's entries
    // at the distance of its box; order, from the node's opening and the position, breaks the last ties.
    struct RunEntry
    {
        double distance;
        int position;
        quint64 order;
    };

    // The entries one opening queued, kept in order of their own: the queue holds only the nearest
    // of them, which yields the same order as queueing every entry.
    struct Run
    {
        const HilbertTreeNode* node;
        queryNode::queryItemTag tag;
        size_t begin;
        size_t end;
        // Nearest entry first and the rest in insertion order rather than a heap (small runs).
        bool scanned;
    };

    // A run's head in the queue: its distance, then its tag (a record's sets the top bit) over its
    // insertion order, so that one comparison of tie settles what queryNode's order and the
    // insertion order settle.
    struct QueueElement
    {
        double distance;
        quint64 tie;
        int run;
    };

    struct Queue
    {
        std::vector<QueueElement> heap;
        std::vector<Run> runs;
        std::vector<RunEntry> entries;
        quint64 counter = 0;
        quint64 generation = 0;
        // The distance of the last record the queue gave, kept from one search to the next.
        double lastDistance = 0;
    };

    void Start(Queue& queue);
    // Queues the entries added to queue.entries since begin as one run of the node.
    void PushRun(Queue& queue, const HilbertTreeNode* node, size_t begin);
    // Takes the run's nearest entry out.
    static RunEntry TakeNearest(Queue& queue, Run& run);
    static QueueElement HeadOf(const Queue& queue, int run);
    void PushHead(Queue& queue, int run);
    // Puts the element at the queue's top in place of the nearest one.
    static void ReplaceTop(Queue& queue, const QueueElement& element);
    // The next record of the queue, opening inner entries with open and runs of leaf entries with
    // expand; -1 when none is left.
    template <typename Open, typename Expand>
    int Next(Queue& queue, const Open& open, const Expand& expand);
    void QueuePointEntries(const HilbertTreeNode* node);
    // Queues the entries of run g of the node, opened as the opening-th node.
    void QueuePointRun(const HilbertTreeNode* node, int group, quint64 opening);
    // take(entry, position) for the leaf's entries that are present(entry), in position order; runs
    // of entries whose box is not present are passed over.
    template <typename Present, typename Take>
    static void ForLeafEntries(const HilbertTreeNode* node, const Present& present, const Take& take);
    void QueueObjectEntries(const HilbertTreeNode* node);
    // Squared distances of a leaf entry's record from the targets; a point answers from its box.
    double PointDistance(const HilbertTreeNode::LeafEntry& leaf) const;
    double ObjectDistance(const HilbertTreeNode::LeafEntry& leaf) const;

    const HilbertTree* mTree;
    Queue mPointQueue;
    PtAtT mPointTarget;
    // How far the last point search went: entries nearer than that are likely read, so their
    // lines are asked for ahead.
    double mPointReach = 0;
    Queue mObjectQueue;
    const TreeObject* mObjectTarget;
    timeRange mObjectRange;
};
