#include "HilbertTreeSearch.h"

#include "HilbertTree.h"
#include "HilbertTreeNode.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRPoint.h"
#include "TreeObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <emmintrin.h>

namespace {
// The queue's order: distance, then inner entries before records, then insertion order; the last
// two are one key (see QueueElement).
struct LaterInQueue
{
    template <typename Element>
    bool operator()(const Element& a, const Element& b) const
    {
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return a.tie > b.tie;
    }
};

// The same order within one run, whose entries share their tag.
struct LaterInRun
{
    template <typename Entry>
    bool operator()(const Entry& a, const Entry& b) const
    {
        if (a.distance < b.distance)
            return false;
        if (b.distance < a.distance)
            return true;
        return a.order > b.order;
    }
};

double AxisGap(double v, double low, double high) { return v < low ? low - v : (v > high ? v - high : 0.0); }

// The squared distance from p to a box whose time range holds p's time: the time gap adds nothing.
double PresentBoxDistance(const PtAtT& p, const RectInT& box)
{
    const double dx = AxisGap(p.x, box.xmin, box.xmax);
    const double dy = AxisGap(p.y, box.ymin, box.ymax);
    return dx * dx + dy * dy;
}

// Queue orders: the opening of a node (its sequence number), then the entry's position in it; a run
// of leaf entries queued as one lower-bound entry comes just before the entries it stands for. Only
// comparisons of orders matter, and they come out as numbering every queued entry in turn would.
quint64 Order(quint64 opening, int position, bool entry)
{
    return (opening << 9) | (quint64(position) << 1) | (entry ? 1 : 0);
}

quint64 OpeningOf(quint64 order) { return order >> 9; }

// Asks for the cache lines of bytes at from ahead of their reading: the nodes a search opens lie
// apart in memory, and their misses cost more than the search's own work.
void Prefetch(const void* from, size_t bytes)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(from) & ~uintptr_t(63);
    const uintptr_t end = reinterpret_cast<uintptr_t>(from) + bytes;
    for (uintptr_t line = first; line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The lines a node's opening reads: its count and kind, then its run boxes.
void PrefetchOpening(const HilbertTreeNode* node)
{
    const char* end = reinterpret_cast<const char*>(&node->GroupBounds(HilbertTreeNode::kGroups - 1) + 1);
    Prefetch(node, size_t(end - reinterpret_cast<const char*>(node)));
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
    queue.runs.clear();
    queue.entries.clear();
    queue.counter = 0;
    queue.generation = mTree->mGeneration;
}

namespace {
// Runs of no more entries than a node's run box covers keep their nearest entry first and the rest
// in insertion order (a taken entry leaves from the front): a scan of so few costs less than
// building and keeping a heap, and most of them give up only one or two entries before the search
// ends.
constexpr size_t kScannedRun = HilbertTreeNode::kGroupSize;

// LaterInRun's order over a run kept in insertion order: the first entry of the least distance,
// moved to the front with the others left in order behind it. Two lanes (even and odd places) keep
// their own nearest, so that neither waits on the other's comparisons; strict comparisons keep the
// earliest of equal distances, and a NaN distance never comes first unless it leads.
template <typename Entries>
void BringNearestFirst(Entries& entries, size_t begin, size_t end)
{
    // Masks from SSE2 comparisons rather than conditions: the compiler branches on those, and where
    // the nearest lies is new to every scan.
    size_t nearest0 = begin, nearest1 = begin;
    __m128d distance0 = _mm_load_sd(&entries[begin].distance), distance1 = distance0;
    const auto nearer = [&](size_t at, __m128d& distance, size_t& nearest) {
        const __m128d d = _mm_load_sd(&entries[at].distance);
        const size_t mask = size_t(_mm_cvtsi128_si64(_mm_castpd_si128(_mm_cmplt_sd(d, distance))));
        nearest += (at - nearest) & mask;
        distance = _mm_min_sd(d, distance);
    };
    size_t i = begin + 1;
    for (; i + 2 <= end; i += 2) {
        nearer(i, distance0, nearest0);
        nearer(i + 1, distance1, nearest1);
    }
    if (i < end)
        nearer(i, distance0, nearest0);
    const double d0 = _mm_cvtsd_f64(distance0), d1 = _mm_cvtsd_f64(distance1);
    const bool second = (d1 < d0) | ((d1 == d0) & (nearest1 < nearest0));
    const size_t nearest = nearest0 + ((nearest1 - nearest0) & (size_t(0) - size_t(second)));
    if (nearest != begin)
        std::rotate(entries.begin() + std::ptrdiff_t(begin), entries.begin() + std::ptrdiff_t(nearest),
                    entries.begin() + std::ptrdiff_t(nearest + 1));
}
} // namespace

void HilbertTreeSearch::PushRun(Queue& queue, const HilbertTreeNode* node, size_t begin)
{
    const size_t end = queue.entries.size();
    if (begin == end)
        return;
    if (end - begin <= kScannedRun)
        BringNearestFirst(queue.entries, begin, end);
    else
        std::make_heap(queue.entries.begin() + std::ptrdiff_t(begin), queue.entries.end(), LaterInRun());
    const queryNode::queryItemTag tag = node->IsLeaf() ? queryNode::LeafRecord : queryNode::InnerEntry;
    queue.runs.push_back(Run { node, tag, begin, end, end - begin <= kScannedRun });
    PushHead(queue, int(queue.runs.size()) - 1);
}

HilbertTreeSearch::RunEntry HilbertTreeSearch::TakeNearest(Queue& queue, Run& run)
{
    std::vector<RunEntry>& entries = queue.entries;
    const RunEntry taken = entries[run.begin];
    if (run.scanned) {
        ++run.begin;
        if (run.begin < run.end)
            BringNearestFirst(entries, run.begin, run.end);
    } else {
        std::pop_heap(entries.begin() + std::ptrdiff_t(run.begin), entries.begin() + std::ptrdiff_t(run.end),
                      LaterInRun());
        --run.end;
    }
    return taken;
}

HilbertTreeSearch::QueueElement HilbertTreeSearch::HeadOf(const Queue& queue, int run)
{
    const Run& r = queue.runs[size_t(run)];
    const RunEntry& head = queue.entries[r.begin];
    // Records come after inner entries at equal distance: the tag leads the insertion order.
    const quint64 tag = r.tag == queryNode::LeafRecord ? quint64(1) << 63 : 0;
    return QueueElement { head.distance, tag | head.order, run };
}

void HilbertTreeSearch::PushHead(Queue& queue, int run)
{
    queue.heap.push_back(HeadOf(queue, run));
    std::push_heap(queue.heap.begin(), queue.heap.end(), LaterInQueue());
}

void HilbertTreeSearch::ReplaceTop(Queue& queue, const QueueElement& element)
{
    // One sift down from the top instead of a pop and a push; the order is total (every insertion
    // order differs), so the queue yields what it yielded before.
    std::vector<QueueElement>& heap = queue.heap;
    const LaterInQueue later;
    const size_t n = heap.size();
    size_t hole = 0;
    for (size_t child = 1; child < n; child = 2 * hole + 1) {
        if (child + 1 < n && later(heap[child], heap[child + 1]))
            ++child;
        if (!later(element, heap[child]))
            break;
        heap[hole] = heap[child];
        hole = child;
    }
    heap[hole] = element;
}

template <typename Open, typename Expand>
int HilbertTreeSearch::Next(Queue& queue, const Open& open, const Expand& expand)
{
    if (queue.generation != mTree->mGeneration)
        Start(queue);
    while (!queue.heap.empty()) {
        const int runIndex = queue.heap.front().run;
        Run& run = queue.runs[size_t(runIndex)];
        const RunEntry taken = TakeNearest(queue, run);
        const HilbertTreeNode* node = run.node;
        const queryNode::queryItemTag tag = run.tag;
        if (run.end > run.begin) {
            ReplaceTop(queue, HeadOf(queue, runIndex));
        } else {
            std::pop_heap(queue.heap.begin(), queue.heap.end(), LaterInQueue());
            queue.heap.pop_back();
        }
        if (taken.position < 0)
            expand(node, -1 - taken.position, OpeningOf(taken.order));
        else if (tag == queryNode::LeafRecord) {
            queue.lastDistance = taken.distance;
            return node->EntryId(taken.position);
        } else
            open(node->EntryChild(taken.position));
    }
    return -1;
}

template <typename Present, typename Take>
void HilbertTreeSearch::ForLeafEntries(const HilbertTreeNode* node, const Present& present, const Take& take)
{
    constexpr int run = HilbertTreeNode::kGroupSize;
    for (int first = 0; first < node->Count(); first += run) {
        // A run whose box is not present holds no entry that is.
        if (!present(HilbertTreeNode::LeafEntry { node->GroupBounds(first / run), 0, 0, 0 }))
            continue;
        const int last = std::min(node->Count(), first + run);
        for (int i = first; i < last; ++i)
            if (present(node->Leaf(i)))
                take(node->Leaf(i), i);
    }
}

void HilbertTreeSearch::QueuePointEntries(const HilbertTreeNode* node)
{
    const PtAtT& p = mPointTarget;
    std::vector<RunEntry>& entries = mPointQueue.entries;
    const size_t begin = entries.size();
    const quint64 opening = mPointQueue.counter++;
    // Each run of the node is queued at the distance of its box, no more than that of any of its
    // entries; its entries are queued when it comes out.
    constexpr int run = HilbertTreeNode::kGroupSize;
    for (int first = 0; first < node->Count(); first += run) {
        const RectInT& box = node->GroupBounds(first / run);
        if (box.Time().Contains(p.t))
            entries.push_back(RunEntry { PresentBoxDistance(p, box), -1 - first / run, Order(opening, first, false) });
    }
    PushRun(mPointQueue, node, begin);
    // The nearest run's entries (a leaf's places) are most often the next read, and runs within the
    // last search's reach are likely read before this one ends.
    for (size_t k = begin; k < entries.size(); ++k) {
        if (k > begin && entries[k].distance > mPointReach)
            continue;
        const int first = (-1 - entries[k].position) * run;
        const int last = std::min(node->Count(), first + run);
        if (node->IsLeaf() && node->HasPlaces()) {
            Prefetch(&node->Place(first), size_t(last - first) * sizeof(HilbertTreeNode::PointPlace));
            Prefetch(node->EntryIds(first), sizeof(qint32));
        } else {
            Prefetch(&node->EntryBounds(first), size_t(last - first) * sizeof(HilbertTreeNode::Entry));
        }
    }
}

void HilbertTreeSearch::QueuePointRun(const HilbertTreeNode* node, int group, quint64 opening)
{
    const PtAtT& p = mPointTarget;
    std::vector<RunEntry>& entries = mPointQueue.entries;
    const size_t begin = entries.size();
    constexpr int run = HilbertTreeNode::kGroupSize;
    const int last = std::min(node->Count(), (group + 1) * run);
    const int first = group * run;
    if (!node->IsLeaf()) {
        for (int i = first; i < last; ++i) {
            const RectInT& box = node->EntryBounds(i);
            if (box.Time().Contains(p.t))
                entries.push_back(RunEntry { PresentBoxDistance(p, box), i, Order(opening, i, true) });
        }
    } else if (!node->HasPlaces()) {
        // A leaf without places holds no point: each entry is read whole.
        for (int i = first; i < last; ++i) {
            if (node->Leaf(i).box.Time().Contains(p.t))
                entries.push_back(RunEntry { PointDistance(node->Leaf(i)), i, Order(opening, i, true) });
        }
    } else {
        // The places answer for points; an entry they do not hold is read whole.
        for (int i = first; i < last; ++i) {
            const HilbertTreeNode::PointPlace& place = node->Place(i);
            if (p.t >= place.from && p.t <= place.to) {
                // The point's own distance; its time range holds p's time, so the time gap adds nothing.
                const double dx = p.x - place.x;
                const double dy = p.y - place.y;
                entries.push_back(RunEntry { dx * dx + dy * dy, i, Order(opening, i, true) });
            } else if (std::isnan(place.from) && node->Leaf(i).box.Time().Contains(p.t)) {
                entries.push_back(RunEntry { PointDistance(node->Leaf(i)), i, Order(opening, i, true) });
            }
        }
    }
    PushRun(mPointQueue, node, begin);
    // The run boxes of the nearest child are most often the next read, and children within the
    // last search's reach are likely opened before this one ends.
    for (size_t k = begin; !node->IsLeaf() && k < entries.size(); ++k)
        if (k == begin || entries[k].distance <= mPointReach)
            PrefetchOpening(node->EntryChild(entries[k].position));
}

void HilbertTreeSearch::QueueObjectEntries(const HilbertTreeNode* node)
{
    std::vector<RunEntry>& entries = mObjectQueue.entries;
    const size_t begin = entries.size();
    const quint64 opening = mObjectQueue.counter++;
    if (!node->IsLeaf()) {
        for (int i = 0; i < node->Count(); ++i) {
            const RectInT& box = node->EntryBounds(i);
            if (!box.Time().Overlaps(mObjectRange))
                continue;
            const double dt = TimeGap(box.Time(), mObjectRange);
            entries.push_back(
                RunEntry { dt * dt + mObjectTarget->SqrDistance(box.Space()), i, Order(opening, i, true) });
        }
    } else {
        ForLeafEntries(
            node, [&](const HilbertTreeNode::LeafEntry& leaf) { return leaf.box.Time().Overlaps(mObjectRange); },
            [&](const HilbertTreeNode::LeafEntry& leaf, int i) {
            entries.push_back(RunEntry { ObjectDistance(leaf), i, Order(opening, i, true) });
            });
    }
    PushRun(mObjectQueue, node, begin);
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
    mPointReach = mPointQueue.lastDistance;
    QueuePointEntries(mTree->mRoot);
    return FindNext();
}

int HilbertTreeSearch::FindNext()
{
    return Next(
        mPointQueue, [this](const HilbertTreeNode* node) { QueuePointEntries(node); },
        [this](const HilbertTreeNode* node, int group, quint64 opening) { QueuePointRun(node, group, opening); });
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
    // Object searches queue every leaf entry at once: no run stands for entries.
    return Next(
        mObjectQueue, [this](const HilbertTreeNode* node) { QueueObjectEntries(node); },
        [](const HilbertTreeNode*, int, quint64) {});
}
