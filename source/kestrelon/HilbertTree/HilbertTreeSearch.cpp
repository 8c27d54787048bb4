#include "HilbertTreeSearch.h"

#include "HilbertTree.h"
#include "HilbertTreeNode.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRPoint.h"
#include "TreeObject.h"

#include <algorithm>

namespace
{
// The queue's order: distance, then inner entries before records, then insertion order.
struct LaterInQueue
{
    template <typename Element> bool operator()(const Element& a, const Element& b) const
    {
        if (a.item < b.item)
            return false;
        if (b.item < a.item)
            return true;
        return a.order > b.order;
    }
};

double AxisGap(double v, double low, double high)
{
    return v < low ? low - v : (v > high ? v - high : 0.0);
}

// The gap between two time ranges; 0 when they overlap.
double TimeGap(const timeRange& a, const timeRange& range)
{
    if (a.Overlaps(range))
        return 0.0;
    return a.tmax <= range.tmin ? range.tmin - a.tmax : a.tmin - range.tmax;
}
} // namespace

HilbertTreeSearch::HilbertTreeSearch(const HilbertTree* tree)
    : mTree(tree), mPointTarget { 0, 0, 0 }, mObjectTarget(nullptr)
{
}

void HilbertTreeSearch::Start(Queue& queue)
{
    queue.heap.clear();
    queue.counter = 0;
    queue.generation = mTree->mGeneration;
}

void HilbertTreeSearch::Push(Queue& queue, const queryNode& item, const HilbertTreeNode* node, int position)
{
    queue.heap.push_back(QueueElement { item, node, position, queue.counter++ });
    std::push_heap(queue.heap.begin(), queue.heap.end(), LaterInQueue());
}

template <typename Open> int HilbertTreeSearch::Next(Queue& queue, const Open& open)
{
    if (queue.generation != mTree->mGeneration)
        queue.heap.clear();
    while (!queue.heap.empty()) {
        std::pop_heap(queue.heap.begin(), queue.heap.end(), LaterInQueue());
        const QueueElement first = queue.heap.back();
        queue.heap.pop_back();
        if (first.item.mTag == queryNode::LeafRecord)
            return first.node->EntryId(first.position);
        open(first.node->EntryChild(first.position));
    }
    return -1;
}

void HilbertTreeSearch::QueuePointEntries(const HilbertTreeNode* node)
{
    const PtAtT& p = mPointTarget;
    for (int i = 0; i < node->Count(); ++i) {
        if (!node->IsLeaf()) {
            const RectInT box = node->EntryRecord(i)->GetObjectBounds();
            if (!box.Time().Contains(p.t))
                continue;
            const double dx = AxisGap(p.x, box.xmin, box.xmax);
            const double dy = AxisGap(p.y, box.ymin, box.ymax);
            const double dt = AxisGap(p.t, box.tmin, box.tmax);
            Push(mPointQueue, queryNode(dx * dx + dy * dy + dt * dt, queryNode::InnerEntry), node, i);
            continue;
        }
        const HilbertTreeNode::LeafEntry& leaf = node->Leaf(i);
        if (!leaf.box.Time().Contains(p.t))
            continue;
        Push(mPointQueue, queryNode(PointDistance(leaf), queryNode::LeafRecord), node, i);
    }
}

void HilbertTreeSearch::QueueObjectEntries(const HilbertTreeNode* node)
{
    for (int i = 0; i < node->Count(); ++i) {
        if (!node->IsLeaf()) {
            const RectInT box = node->EntryRecord(i)->GetObjectBounds();
            if (!box.Time().Overlaps(mObjectRange))
                continue;
            const double dt = TimeGap(box.Time(), mObjectRange);
            const double d = dt * dt + mObjectTarget->SqrDistance(box.Space());
            Push(mObjectQueue, queryNode(d, queryNode::InnerEntry), node, i);
            continue;
        }
        const HilbertTreeNode::LeafEntry& leaf = node->Leaf(i);
        if (!leaf.box.Time().Overlaps(mObjectRange))
            continue;
        Push(mObjectQueue, queryNode(ObjectDistance(leaf), queryNode::LeafRecord), node, i);
    }
}

double HilbertTreeSearch::PointDistance(const HilbertTreeNode::LeafEntry& leaf) const
{
    const PtAtT& p = mPointTarget;
    if (leaf.kind != HilbertTreeNode::PointObject) {
        HilbertTreeRecordLoader loan(mTree, leaf.id);
        return loan.Record()->SqrDistance(mTree, p);
    }
    // The point's own distance, computed as the point computes it.
    const timeRange time = leaf.box.Time();
    double dt = 0;
    if (!time.Contains(p.t))
        dt = time.tmin >= p.t ? time.tmin - p.t : p.t - time.tmax;
    const double dx = p.x - leaf.box.xmin;
    const double dy = p.y - leaf.box.ymin;
    const double d = dx * dx + dy * dy;
    return dt * dt + d;
}

double HilbertTreeSearch::ObjectDistance(const HilbertTreeNode::LeafEntry& leaf) const
{
    const auto* target = dynamic_cast<const KRObject*>(mObjectTarget);
    if (leaf.kind != HilbertTreeNode::PointObject || !target) {
        HilbertTreeRecordLoader loan(mTree, leaf.id);
        return loan.Record()->SqrDistance(mTree, mObjectTarget, mObjectRange);
    }
    // A point hands the question to the other object, as the stored point would.
    const double dt = TimeGap(leaf.box.Time(), mObjectRange);
    const double d = target->SqrPointDistance(KRPoint(leaf.box.xmin, leaf.box.ymin));
    return dt * dt + d;
}

int HilbertTreeSearch::FindFirstNearest(const PtAtT& p)
{
    Start(mPointQueue);
    if (mTree->Size() == 0 || !mTree->mRoot)
        return -1;
    mPointTarget = p;
    QueuePointEntries(mTree->mRoot);
    return FindNext();
}

int HilbertTreeSearch::FindNext()
{
    return Next(mPointQueue, [this](const HilbertTreeNode* node) { QueuePointEntries(node); });
}

int HilbertTreeSearch::FindFirstNearestToObject(const TreeObject* object, const timeRange& range)
{
    Start(mObjectQueue);
    if (mTree->Size() == 0 || !mTree->mRoot)
        return -1;
    mObjectTarget = object;
    mObjectRange = range;
    QueueObjectEntries(mTree->mRoot);
    return FindNextToObject();
}

int HilbertTreeSearch::FindNextToObject()
{
    return Next(mObjectQueue, [this](const HilbertTreeNode* node) { QueueObjectEntries(node); });
}
