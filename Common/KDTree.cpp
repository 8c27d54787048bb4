#include "KDTree.h"

#include "KDBucketIndex.h"
#include "velt_error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>

// One queue entry of a nearest-first walk, a node's point or a node's cell, held in the queue itself.
// key: squared distance from the query to the point, or to the nearest point of the cell. rank holds
// the leaf flag in its top bit above the insertion order, which settle ties after the key. The node
// pointer carries the point flag in its lowest bit (nodes are aligned wider than that).
struct KDQueueSlot
{
    double key;
    std::uint64_t rank;
    std::uintptr_t node;

    bool IsPoint() const { return (node & 1) != 0; }
    const KDTreeNode* Node() const { return reinterpret_cast<const KDTreeNode*>(node & ~std::uintptr_t(1)); }
};
static_assert(alignof(KDTreeNode) > 1, "the point flag lives in the node pointer's lowest bit");

struct KDEntryPool;

struct KDNeighborSearch
{
    // A binary heap whose top is the entry the walk takes next.
    std::vector<KDQueueSlot> queue;
    double x = 0.0;
    double y = 0.0;
    QSet<int> excluded;
    KDEntryPool* pool = nullptr;
    // The thread whose pool holds the search.
    std::thread::id thread;
    std::uint64_t nextOrder = 0;
    // A k-nearest search keeps the k smallest point distances met (a max-heap) and drops every entry
    // beyond the largest of them, tie margin included: such entries come out only after its answer.
    int boundPlaces = 0;
    const QSet<int>* boundExcluded = nullptr;
    // A few excluded ids are looked up in a list instead (-1: the set is used).
    int boundExcludedCount = -1;
    int boundExcludedIds[4] = {};
    std::vector<double> nearestKeys;
    double dropAbove = HUGE_VAL;
    // A walk served from its first points as a bounded descent finds them, prefix[served] next; the
    // queue takes over only where exact ties leave the order to it.
    bool fromPrefix = false;
    std::vector<const KDTreeNode*> prefix;
    size_t served = 0;
};

// The search records of one thread for one tree: those begun and not ended, and spare ones for
// recycling (each keeps its queue's memory). Only that thread touches them, so no lock is taken.
struct KDEntryPool
{
    std::vector<KDNeighborSearch*> activeSearches;
    std::vector<std::unique_ptr<KDNeighborSearch>> spareSearches;

    KDEntryPool() = default;
    KDEntryPool(const KDEntryPool&) = delete;
    KDEntryPool& operator=(const KDEntryPool&) = delete;
    ~KDEntryPool()
    {
        for (KDNeighborSearch* search : activeSearches)
            delete search;
    }
};

// Every pool of one tree; a thread's pool goes when the thread ends or the tree goes.
struct KDPoolRegistry
{
    std::mutex mutex;
    std::vector<std::unique_ptr<KDEntryPool>> pools;

    void Remove(const KDEntryPool* pool)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = pools.begin(); it != pools.end(); ++it) {
            if (it->get() == pool) {
                pools.erase(it);
                return;
            }
        }
    }
};

// The bucket layout of a tree's points as built, made by the first descent that wants it, so that a
// tree only ranged over never pays for it, and then shared by every thread. A tree changed since it
// was built has none: remaking it after each change would cost more than the descents save.
struct KDBucketSlot
{
    std::mutex mutex;
    std::atomic<bool> made { false };
    bool wanted = true;
    std::unique_ptr<const KDBucketIndex> index;

    // Null when the tree has no layout (changed, empty, or with a point that is not finite).
    const KDBucketIndex* Get(const KDTreeNode* root)
    {
        if (!wanted)
            return nullptr;
        if (!made.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!made.load(std::memory_order_relaxed)) {
                index = KDBucketIndex::Make(root);
                made.store(true, std::memory_order_release);
            }
        }
        return index.get();
    }
    // On a build (wanted) or a change (not wanted), which overlap no query.
    void Reset(bool want)
    {
        index.reset();
        made.store(false, std::memory_order_relaxed);
        wanted = want;
    }
};

// A point a descent found, with its squared distance; leaf is 1 when its node has no children (such
// a point comes after a node's point at equal distance, as in the walk).
struct KDDescentCandidate
{
    double key;
    int leaf;
    int id;
    const KDTreeNode* node;
};

// Every point of a bucket layout within a radius of a centre, found by one descent and read instead
// of the layout by the queries near the centre that follow, as long as all they may take lies
// within that radius. Slots in runs of a leaf's size, as in the layout.
struct KDNearbyPoints
{
    // The serial of the layout the points are of; 0 while none are held.
    std::uint64_t layout = 0;
    double x = 0.0;
    double y = 0.0;
    // Every point whose squared distance from the centre is at most this is held.
    double squaredRadius = 0.0;
    size_t count = 0;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<int> leafs;
    std::vector<int> ids;
    std::vector<const KDTreeNode*> nodes;
};

// The buffers of a thread's descents and k-nearest answers, kept from one search to the next, and
// what the last descent found: searches of nearby points one after another start from its bound.
struct KDDescentScratch
{
    std::vector<std::pair<const KDTreeNode*, double>> pending;
    std::vector<KDDescentCandidate> candidates;
    std::vector<KDDescentCandidate> ordered;
    std::vector<double> best;
    // The nodes of the thread's last k-nearest answer.
    std::vector<const KDTreeNode*> nearest;
    std::uint64_t lastTree = 0;
    int lastK = 0;
    double lastX = 0.0;
    double lastY = 0.0;
    double lastKth = HUGE_VAL;
    KDNearbyPoints nearby;
};

namespace {
// Looked up once per query and handed down: each lookup in a shared library is a call.
thread_local KDDescentScratch tDescentScratch;

const char* const kPoolMissing = "Tree can't find pooled node data";
// The points a walk finds by descent at first; a walk that goes on takes twice as many each time.
constexpr int kPrefixPoints = 20;

// The pools the calling thread holds, found by the serial number of their tree without a lock.
struct ThreadPools
{
    struct Slot
    {
        std::weak_ptr<KDPoolRegistry> registry;
        KDEntryPool* pool;
    };
    std::unordered_map<std::uint64_t, Slot> slots;
    // The last pool found; serial numbers are never reused, so it cannot go stale.
    std::uint64_t lastSerial = 0;
    KDEntryPool* lastPool = nullptr;

    ~ThreadPools()
    {
        for (auto& entry : slots) {
            if (std::shared_ptr<KDPoolRegistry> registry = entry.second.registry.lock())
                registry->Remove(entry.second.pool);
        }
    }
};

thread_local ThreadPools tThreadPools;
std::atomic<std::uint64_t> sNextSerial { 1 };

KDEntryPool* FindThreadPool(std::uint64_t serial)
{
    ThreadPools& pools = tThreadPools;
    if (pools.lastSerial == serial)
        return pools.lastPool;
    auto it = pools.slots.find(serial);
    if (it == pools.slots.end())
        return nullptr;
    pools.lastSerial = serial;
    pools.lastPool = it->second.pool;
    return pools.lastPool;
}

KDEntryPool* MakeThreadPool(std::uint64_t serial, const std::shared_ptr<KDPoolRegistry>& registry)
{
    // Forget the pools of trees that are gone.
    for (auto it = tThreadPools.slots.begin(); it != tThreadPools.slots.end();) {
        if (it->second.registry.expired())
            it = tThreadPools.slots.erase(it);
        else
            ++it;
    }
    auto pool = std::make_unique<KDEntryPool>();
    KDEntryPool* raw = pool.get();
    {
        std::lock_guard<std::mutex> lock(registry->mutex);
        registry->pools.push_back(std::move(pool));
    }
    tThreadPools.slots[serial] = ThreadPools::Slot { registry, raw };
    return raw;
}

// NaN sorts above every number, so the order stays a strict weak order.
bool CoordinateLess(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

bool MatchesPoint(const KDTreeNode* node, const QPointF& p, int id)
{
    return std::fabs(node->x - p.x()) <= 1e-12 && std::fabs(node->y - p.y()) <= 1e-12 && node->id == id;
}

double PointCoordinate(const QPointF& p, int axis) { return axis == 0 ? p.x() : p.y(); }

double SquaredDistance(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

double CellSquaredDistance(const KDTreeNode* node, double x, double y)
{
    const double dx = x < node->cellXMin ? node->cellXMin - x : (x > node->cellXMax ? x - node->cellXMax : 0.0);
    const double dy = y < node->cellYMin ? node->cellYMin - y : (y > node->cellYMax ? y - node->cellYMax : 0.0);
    return dx * dx + dy * dy;
}

// True when a comes out of the walk after b: larger key; on equal keys a leaf after a node with
// children; then the later insertion.
struct EntryAfter
{
    bool operator()(const KDQueueSlot& a, const KDQueueSlot& b) const
    {
        return a.key > b.key || (a.key == b.key && a.rank > b.rank);
    }
};

// best is a max-heap of the smallest keys met, at most places of them; false when key changes nothing.
bool KeepSmallest(std::vector<double>& best, int places, double key)
{
    if (int(best.size()) < places) {
        best.push_back(key);
        std::push_heap(best.begin(), best.end());
        return true;
    }
    if (!(key < best.front()))
        return false;
    // The key takes the largest one's place at the top and sinks below every larger child: one
    // pass down instead of a pop and a push.
    const size_t size = best.size();
    double* heap = best.data();
    size_t at = 0;
    for (size_t child = 1; child < size; child = 2 * at + 1) {
        if (child + 1 < size && heap[child] < heap[child + 1])
            ++child;
        if (!(key < heap[child]))
            break;
        heap[at] = heap[child];
        at = child;
    }
    heap[at] = key;
    return true;
}

// Keeps the k smallest distances of points the search may accept; once there are k, entries farther
// than the largest (beyond the tie margin of 1e-14) can no longer be part of the answer.
void TightenBound(KDNeighborSearch* search, double key, int id)
{
    if (search->boundExcludedCount >= 0) {
        const int* ids = search->boundExcludedIds;
        if (std::find(ids, ids + search->boundExcludedCount, id) != ids + search->boundExcludedCount)
            return;
    } else if (search->boundExcluded && search->boundExcluded->contains(id)) {
        return;
    }
    std::vector<double>& best = search->nearestKeys;
    if (KeepSmallest(best, search->boundPlaces, key) && int(best.size()) == search->boundPlaces)
        search->dropAbove = best.front() * (1.0 + 1e-12);
}

// The queue entry of a node's point or cell, with the next insertion order; false (no order used)
// when the entry is beyond the bound and is not queued.
bool MakeEntry(KDNeighborSearch* search, bool isPoint, const KDTreeNode* node, KDQueueSlot& slot)
{
    double key = isPoint ? SquaredDistance(search->x, search->y, node->x, node->y)
                         : CellSquaredDistance(node, search->x, search->y);
    // A NaN key would break the heap order; such an entry comes last.
    if (std::isnan(key))
        key = HUGE_VAL;
    if (key > search->dropAbove)
        return false;
    if (isPoint && search->boundPlaces > 0)
        TightenBound(search, key, node->id);
    const std::uint64_t leaf = node->HasChildren() ? 0 : std::uint64_t(1) << 63;
    const std::uintptr_t tagged = reinterpret_cast<std::uintptr_t>(node) | (isPoint ? 1 : 0);
    slot = KDQueueSlot { key, leaf | search->nextOrder++, tagged };
    return true;
}

void Push(KDNeighborSearch* search, const KDQueueSlot& slot)
{
    search->queue.push_back(slot);
    std::push_heap(search->queue.begin(), search->queue.end(), EntryAfter());
}

void Enqueue(KDNeighborSearch* search, bool isPoint, const KDTreeNode* node)
{
    KDQueueSlot slot;
    if (MakeEntry(search, isPoint, node, slot))
        Push(search, slot);
}

// Pre-order visit of the subtrees that the two tests let through; no recursion, so a tree grown
// into a long chain by sorted inserts cannot exhaust the stack.
template <typename Report, typename GoLeft, typename GoRight>
void WalkTree(const KDTreeNode* root, Report report, GoLeft goLeft, GoRight goRight)
{
    if (!root)
        return;
    std::vector<const KDTreeNode*> pending { root };
    while (!pending.empty()) {
        const KDTreeNode* node = pending.back();
        pending.pop_back();
        report(node);
        if (!node->HasChildren())
            continue;
        if (node->right && goRight(node))
            pending.push_back(node->right);
        if (node->left && goLeft(node))
            pending.push_back(node->left);
    }
}

// A tie with the k-th squared distance by a relative test; at distance 0 only 0 ties.
bool TiedWith(double d, double kth)
{
    if (kth == 0.0 || !std::isfinite(kth))
        return d == kth;
    return !(std::fabs(d - kth) / kth > 1e-14);
}
} // namespace

KDTree::KDTree()
    : mBuckets(std::make_unique<KDBucketSlot>()), mPools(std::make_shared<KDPoolRegistry>()),
      mSerial(sNextSerial.fetch_add(1))
{
}

KDTree::~KDTree()
{
    DeleteSubtree(mRoot);
    mRoot = nullptr;
    // The pools delete the searches still open with them.
    std::lock_guard<std::mutex> lock(mPools->mutex);
    mPools->pools.clear();
}

void KDTree::DeleteSubtree(KDTreeNode* node)
{
    if (!node)
        return;
    std::vector<KDTreeNode*> pending { node };
    while (!pending.empty()) {
        KDTreeNode* current = pending.back();
        pending.pop_back();
        if (current->left)
            pending.push_back(current->left);
        if (current->right)
            pending.push_back(current->right);
        delete current;
    }
}

void KDTree::CollectPreOrder(const KDTreeNode* node, std::vector<Record>& records)
{
    WalkTree(
        node,
        [&](const KDTreeNode* n) {
        records.push_back(Record { n->x, n->y, n->id, 0 });
        },
        [](const KDTreeNode*) { return true; }, [](const KDTreeNode*) { return true; });
}

KDTreeNode* KDTree::BuildSubtree(std::vector<Record>& records, int axis)
{
    if (records.empty())
        return nullptr;
    auto root = new KDTreeNode;
    root->axis = axis;
    root->cellXMin = root->cellXMax = records[0].x;
    root->cellYMin = root->cellYMax = records[0].y;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        records[i].order = int(i);
        root->cellXMin = std::min(root->cellXMin, r.x);
        root->cellXMax = std::max(root->cellXMax, r.x);
        root->cellYMin = std::min(root->cellYMin, r.y);
        root->cellYMax = std::max(root->cellYMax, r.y);
    }

    // The shape is that of splitting at the median of a stable sort on each level, with the node
    // taking the first record of the run of equal coordinates. A stable sort by one axis of records
    // stably sorted by the other orders them by (axis, other axis, input order), so below the top
    // every order is a fixed comparison and selection plus partition give the same tree in linear
    // time per level.
    struct Task
    {
        int a;
        int b;
        int depth;
        KDTreeNode* node;
    };
    auto take = [&](KDTreeNode* node, const Record& r) {
        node->x = r.x;
        node->y = r.y;
        node->id = r.id;
    };
    auto coordinate = [](const Record& r, int onAxis) { return onAxis == 0 ? r.x : r.y; };
    // Compares on the first axis, then (when asked) the second, then the input order.
    auto compare = [&](const Record& r, const Record& s, int first, int second) {
        if (CoordinateLess(coordinate(r, first), coordinate(s, first)))
            return true;
        if (CoordinateLess(coordinate(s, first), coordinate(r, first)))
            return false;
        if (second >= 0) {
            if (CoordinateLess(coordinate(r, second), coordinate(s, second)))
                return true;
            if (CoordinateLess(coordinate(s, second), coordinate(r, second)))
                return false;
        }
        return r.order < s.order;
    };
    // The child's cell is the parent's cut at the parent's coordinate.
    auto makeChild = [](const KDTreeNode* parent, bool left) {
        auto child = new KDTreeNode;
        child->axis = 1 - parent->axis;
        child->cellXMin = parent->cellXMin;
        child->cellXMax = parent->cellXMax;
        child->cellYMin = parent->cellYMin;
        child->cellYMax = parent->cellYMax;
        const double cut = parent->Coordinate(parent->axis);
        if (parent->axis == 0)
            (left ? child->cellXMax : child->cellXMin) = cut;
        else
            (left ? child->cellYMax : child->cellYMin) = cut;
        return child;
    };

    try {
        std::vector<Task> pending { Task { 0, int(records.size()) - 1, 0, root } };
        while (!pending.empty()) {
            const Task task = pending.back();
            pending.pop_back();
            KDTreeNode* node = task.node;
            const int onAxis = node->axis;
            const int other = 1 - onAxis;
            const auto first = records.begin() + task.a;
            const auto last = records.begin() + task.b + 1;
            if (task.a == task.b) {
                take(node, *first);
                continue;
            }
            if (task.b == task.a + 1) {
                // The node takes the first of the two in the order its parent's sort left them.
                const Record& r = records[size_t(task.a)];
                const Record& s = records[size_t(task.b)];
                bool rFirst = r.order < s.order;
                if (task.depth == 1)
                    rFirst = compare(r, s, other, -1);
                else if (task.depth > 1)
                    rFirst = compare(r, s, other, onAxis);
                const Record& kept = rFirst ? r : s;
                const Record& moved = rFirst ? s : r;
                take(node, kept);
                const bool left = CoordinateLess(coordinate(moved, onAxis), node->Coordinate(onAxis));
                KDTreeNode* child = makeChild(node, left);
                (left ? node->left : node->right) = child;
                take(child, moved);
                continue;
            }
            // Coincident records always split into a chain of right children in input order.
            auto differs = [&](const Record& r) { return r.x != first->x || r.y != first->y; };
            if (std::none_of(first + 1, last, differs)) {
                std::sort(first, last, [](const Record& r, const Record& s) { return r.order < s.order; });
                take(node, *first);
                for (auto it = first + 1; it != last; ++it) {
                    node->right = makeChild(node, false);
                    node = node->right;
                    take(node, *it);
                }
                continue;
            }
            const int second = task.depth == 0 ? -1 : other;
            auto sortedLess = [&](const Record& r, const Record& s) { return compare(r, s, onAxis, second); };
            const auto median = first + (task.b - task.a) / 2;
            std::nth_element(first, median, last, sortedLess);
            // The node is the first record of the median's run of equal coordinates.
            Record chosen = *median;
            const double value = coordinate(chosen, onAxis);
            if (!std::isnan(value)) {
                for (auto it = first; it != last; ++it) {
                    if (coordinate(*it, onAxis) == value && sortedLess(*it, chosen))
                        chosen = *it;
                }
            }
            const auto middle = std::partition(first, last, [&](const Record& r) { return sortedLess(r, chosen); });
            std::iter_swap(middle,
                           std::find_if(middle, last, [&](const Record& r) { return r.order == chosen.order; }));
            take(node, chosen);
            const int m = task.a + int(middle - first);
            if (m > task.a) {
                node->left = makeChild(node, true);
                pending.push_back(Task { task.a, m - 1, task.depth + 1, node->left });
            }
            node->right = makeChild(node, false);
            pending.push_back(Task { m + 1, task.b, task.depth + 1, node->right });
        }
    } catch (...) {
        DeleteSubtree(root);
        throw;
    }
    return root;
}

void KDTree::RecomputeCell(KDTreeNode* node)
{
    node->cellXMin = node->cellXMax = node->x;
    node->cellYMin = node->cellYMax = node->y;
    for (const KDTreeNode* child : { node->left, node->right }) {
        if (!child)
            continue;
        node->cellXMin = std::min(node->cellXMin, child->cellXMin);
        node->cellXMax = std::max(node->cellXMax, child->cellXMax);
        node->cellYMin = std::min(node->cellYMin, child->cellYMin);
        node->cellYMax = std::max(node->cellYMax, child->cellYMax);
    }
}

bool KDTree::Build(const QVector<QPointF>& points, const QVector<int>& ids)
{
    mBuckets->Reset(true);
    DeleteSubtree(mRoot);
    mRoot = nullptr;
    mCount = 0;
    if (points.size() != ids.size())
        return false;
    std::vector<Record> records;
    records.reserve(size_t(points.size()));
    for (int i = 0; i < points.size(); ++i)
        records.push_back(Record { points[i].x(), points[i].y(), ids[i], 0 });
    mRoot = BuildSubtree(records, 0);
    mCount = int(records.size());
    return true;
}

bool KDTree::Insert(const QPointF& p, int id)
{
    mBuckets->Reset(false);
    auto leaf = new KDTreeNode;
    leaf->x = leaf->cellXMin = leaf->cellXMax = p.x();
    leaf->y = leaf->cellYMin = leaf->cellYMax = p.y();
    leaf->id = id;
    ++mCount;
    if (!mRoot) {
        mRoot = leaf;
        return true;
    }
    KDTreeNode* node = mRoot;
    for (;;) {
        node->cellXMin = std::min(node->cellXMin, p.x());
        node->cellXMax = std::max(node->cellXMax, p.x());
        node->cellYMin = std::min(node->cellYMin, p.y());
        node->cellYMax = std::max(node->cellYMax, p.y());
        // The build's order, in which NaN lies above every number; Contains and Remove go by it too.
        KDTreeNode*& child =
            CoordinateLess(PointCoordinate(p, node->axis), node->Coordinate(node->axis)) ? node->left : node->right;
        if (!child) {
            leaf->axis = 1 - node->axis;
            child = leaf;
            return true;
        }
        node = child;
    }
}

bool KDTree::Remove(const QPointF& p, int id)
{
    if (!mRoot)
        return false;
    std::vector<Record> records;
    if (MatchesPoint(mRoot, p, id)) {
        mBuckets->Reset(false);
        if (mRoot->HasChildren()) {
            CollectPreOrder(mRoot, records);
            records.erase(records.begin());
            DeleteSubtree(mRoot);
            mRoot = nullptr;
            mRoot = BuildSubtree(records, 0);
        } else {
            delete mRoot;
            mRoot = nullptr;
        }
        --mCount;
        return true;
    }

    std::vector<KDTreeNode*> path { mRoot };
    for (;;) {
        KDTreeNode* node = path.back();
        VELT_ASSERT(!MatchesPoint(node, p, id));
        if (!node->HasChildren())
            return false;
        KDTreeNode** matched = nullptr;
        if (node->left && MatchesPoint(node->left, p, id))
            matched = &node->left;
        else if (node->right && MatchesPoint(node->right, p, id))
            matched = &node->right;
        if (matched) {
            mBuckets->Reset(false);
            KDTreeNode* child = *matched;
            if (child->HasChildren()) {
                CollectPreOrder(child, records);
                records.erase(records.begin());
                DeleteSubtree(child);
                *matched = nullptr;
                *matched = BuildSubtree(records, 1 - node->axis);
            } else {
                delete child;
                *matched = nullptr;
            }
            break;
        }
        KDTreeNode* next =
            CoordinateLess(PointCoordinate(p, node->axis), node->Coordinate(node->axis)) ? node->left : node->right;
        if (!next)
            return false;
        path.push_back(next);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        RecomputeCell(*it);
    --mCount;
    return true;
}

bool KDTree::Contains(const QPointF& p, int id) const
{
    const KDTreeNode* node = mRoot;
    while (node) {
        if (!node->HasChildren())
            return MatchesPoint(node, p, id);
        if (MatchesPoint(node, p, id))
            return true;
        node = CoordinateLess(PointCoordinate(p, node->axis), node->Coordinate(node->axis)) ? node->left : node->right;
    }
    return false;
}

void KDTree::GetAllPoints(QVector<QPointF>& points, QVector<int>& ids) const
{
    std::vector<Record> records;
    records.reserve(size_t(mCount));
    CollectPreOrder(mRoot, records);
    points.resize(int(records.size()));
    ids.resize(int(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        points[int(i)] = QPointF(records[i].x, records[i].y);
        ids[int(i)] = records[i].id;
    }
}

void KDTree::DropExcluded(const QSet<int>& excluded, const QVector<QPointF>& foundPoints, const QVector<int>& foundIds,
                          QVector<QPointF>& points, QVector<int>& ids)
{
    QSet<int> remaining = excluded;
    for (int i = 0; i < foundIds.size(); ++i) {
        if (!remaining.isEmpty() && remaining.remove(foundIds[i]))
            continue;
        points.append(foundPoints[i]);
        ids.append(foundIds[i]);
    }
}

template <typename Accept, typename GoLeft, typename GoRight>
void KDTree::CollectHits(const QSet<int>& excluded, QVector<QPointF>& points, QVector<int>& ids, Accept accept,
                         GoLeft goLeft, GoRight goRight) const
{
    points.clear();
    ids.clear();
    QVector<QPointF> foundPoints;
    QVector<int> foundIds;
    QVector<QPointF>& outPoints = excluded.isEmpty() ? points : foundPoints;
    QVector<int>& outIds = excluded.isEmpty() ? ids : foundIds;
    WalkTree(
        mRoot,
        [&](const KDTreeNode* n) {
        const QPointF point(n->x, n->y);
        if (accept(point)) {
            outPoints.append(point);
            outIds.append(n->id);
        }
        },
        goLeft, goRight);
    if (!excluded.isEmpty())
        DropExcluded(excluded, foundPoints, foundIds, points, ids);
}

void KDTree::FindInRange(const QPointF& p, double distance, const QSet<int>& excluded, QVector<QPointF>& points,
                         QVector<int>& ids) const
{
    const double limit = distance * distance;
    CollectHits(
        excluded, points, ids, [&](const QPointF& s) { return SquaredDistance(p.x(), p.y(), s.x(), s.y()) <= limit; },
        [&](const KDTreeNode* n) { return PointCoordinate(p, n->axis) - distance < n->Coordinate(n->axis); },
        [&](const KDTreeNode* n) { return PointCoordinate(p, n->axis) + distance >= n->Coordinate(n->axis); });
}

void KDTree::FindInRect(const QRectF& rect, const QSet<int>& excluded, QVector<QPointF>& points,
                        QVector<int>& ids) const
{
    // Pruning needs the lower edges; QRectF::contains reads a negative extent the same way.
    const QRectF box = rect.normalized();
    auto lower = [&](int axis) { return axis == 0 ? box.x() : box.y(); };
    auto extent = [&](int axis) { return axis == 0 ? box.width() : box.height(); };
    CollectHits(
        excluded, points, ids, [&](const QPointF& s) { return rect.contains(s); },
        [&](const KDTreeNode* n) { return n->Coordinate(n->axis) > lower(n->axis); },
        [&](const KDTreeNode* n) { return lower(n->axis) + extent(n->axis) >= n->Coordinate(n->axis); });
}

KDNeighborSearch* KDTree::StartSearch(const QPointF& p, const QSet<int>& excluded, bool queued) const
{
    KDNeighborSearch* search = PrepareSearch(p, excluded, queued);
    search->pool->activeSearches.push_back(search);
    return search;
}

KDNeighborSearch* KDTree::PrepareSearch(const QPointF& p, const QSet<int>& excluded, bool queued) const
{
    KDEntryPool* pool = FindThreadPool(mSerial);
    if (!pool)
        pool = MakeThreadPool(mSerial, mPools);
    KDNeighborSearch* search = nullptr;
    if (pool->spareSearches.empty()) {
        search = new KDNeighborSearch;
    } else {
        search = pool->spareSearches.back().release();
        pool->spareSearches.pop_back();
        search->nextOrder = 0;
        search->boundPlaces = 0;
        search->boundExcluded = nullptr;
        search->boundExcludedCount = -1;
        search->nearestKeys.clear();
        search->dropAbove = HUGE_VAL;
        search->fromPrefix = false;
        search->prefix.clear();
        search->served = 0;
    }
    search->x = p.x();
    search->y = p.y();
    search->excluded = excluded;
    search->pool = pool;
    search->thread = std::this_thread::get_id();

    search->fromPrefix = !queued && FillPrefix(search, kPrefixPoints);
    if (!search->fromPrefix)
        Enqueue(search, false, mRoot);
    return search;
}

bool KDTree::FillPrefix(KDNeighborSearch* search, int count) const
{
    search->prefix.clear();
    if (CollectNearestByDescent(QPointF(search->x, search->y), count, QSet<int>(), search->prefix, tDescentScratch))
        return true;
    search->prefix.clear();
    return false;
}

const KDTreeNode* KDTree::FromPrefix(KDNeighborSearch* search, double& squaredDistance) const
{
    VELT_ASSERT_MSG(search->thread == std::this_thread::get_id(), kPoolMissing);
    if (search->served == search->prefix.size()) {
        // Every point given, or a longer prefix, or the queue from the start past the points given.
        if (search->prefix.size() >= size_t(mCount))
            return nullptr;
        const int longer = int(std::min<size_t>(size_t(mCount), std::max<size_t>(1, 2 * search->prefix.size())));
        if (!FillPrefix(search, longer)) {
            search->fromPrefix = false;
            Enqueue(search, false, mRoot);
            double passed = 0.0;
            for (size_t i = 0; i < search->served; ++i)
                Step(search, passed);
            return Step(search, squaredDistance);
        }
    }
    if (search->served >= search->prefix.size())
        return nullptr;
    const KDTreeNode* node = search->prefix[search->served++];
    // The walk's key for the point.
    const double key = SquaredDistance(search->x, search->y, node->x, node->y);
    squaredDistance = std::isnan(key) ? HUGE_VAL : key;
    return node;
}

void KDTree::ReleaseSearch(KDNeighborSearch* search) const
{
    KDEntryPool* pool = search->pool;
    search->queue.clear();
    search->excluded.clear();
    pool->spareSearches.emplace_back(search);
}

const KDTreeNode* KDTree::Step(KDNeighborSearch* search, double& squaredDistance) const
{
    // The pool's records are this thread's alone.
    VELT_ASSERT_MSG(search->thread == std::this_thread::get_id(), kPoolMissing);
    std::vector<KDQueueSlot>& queue = search->queue;
    KDQueueSlot slot;
    bool taken = false; // slot holds the entry the queue would give next, not queued
    for (;;) {
        if (!taken) {
            if (queue.empty())
                return nullptr;
            std::pop_heap(queue.begin(), queue.end(), EntryAfter());
            slot = queue.back();
            queue.pop_back();
        }
        const KDTreeNode* node = slot.Node();
        if (slot.IsPoint()) {
            squaredDistance = slot.key;
            return node;
        }
        // The node's point and cells, made in queueing order. Keys and insertion orders order the
        // queue totally, so the first of them goes on at once when it comes before the queue's head,
        // as queueing and taking it would give.
        KDQueueSlot made[3];
        int count = 0;
        count += MakeEntry(search, true, node, made[count]);
        if (node->left)
            count += MakeEntry(search, false, node->left, made[count]);
        if (node->right)
            count += MakeEntry(search, false, node->right, made[count]);
        int first = -1;
        for (int i = 0; i < count; ++i)
            if (first < 0 || EntryAfter()(made[first], made[i]))
                first = i;
        taken = first >= 0 && (queue.empty() || EntryAfter()(queue.front(), made[first]));
        for (int i = 0; i < count; ++i)
            if (!taken || i != first)
                Push(search, made[i]);
        if (taken)
            slot = made[first];
    }
}

const KDTreeNode* KDTree::NextAccepted(KDNeighborSearch* search, double& squaredDistance) const
{
    for (;;) {
        const KDTreeNode* node =
            search->fromPrefix ? FromPrefix(search, squaredDistance) : Step(search, squaredDistance);
        if (!node || !search->excluded.contains(node->id))
            return node;
    }
}

bool KDTree::BeginNearestSearch(const QPointF& p, const QSet<int>& excluded, KDNeighborSearch*& handle, QPointF& point,
                                int& id, double* squaredDistance) const
{
    if (!mRoot)
        return false;
    handle = StartSearch(p, excluded, false);
    return NextNearest(handle, point, id, squaredDistance);
}

bool KDTree::BeginQueuedNearestSearch(const QPointF& p, const QSet<int>& excluded, KDNeighborSearch*& handle,
                                      QPointF& point, int& id, double* squaredDistance) const
{
    if (!mRoot)
        return false;
    handle = StartSearch(p, excluded, true);
    return NextNearest(handle, point, id, squaredDistance);
}

bool KDTree::NextNearest(KDNeighborSearch* handle, QPointF& point, int& id, double* squaredDistance) const
{
    double distance = 0.0;
    const KDTreeNode* node = NextAccepted(handle, distance);
    if (!node)
        return false;
    point = QPointF(node->x, node->y);
    id = node->id;
    if (squaredDistance)
        *squaredDistance = distance;
    return true;
}

void KDTree::EndNearestSearch(KDNeighborSearch*& handle) const
{
    if (!handle)
        return;
    // Searches are listed with the pool of the thread that began them.
    KDEntryPool* pool = FindThreadPool(mSerial);
    std::vector<KDNeighborSearch*>* active = pool ? &pool->activeSearches : nullptr;
    auto it = active ? std::find(active->rbegin(), active->rend(), handle) : decltype(active->rbegin())();
    VELT_ASSERT_MSG(active && it != active->rend(), "Unknown nearest search");
    active->erase(std::next(it).base());
    ReleaseSearch(handle);
    handle = nullptr;
}

const KDTreeNode* KDTree::GetFirstNearestNeighbor(KDNeighborSearch*& handle, const QPointF& p) const
{
    handle = nullptr;
    if (!mRoot)
        return nullptr;
    handle = StartSearch(p, QSet<int>(), false);
    return GetNextNearestNeighbor(handle);
}

const KDTreeNode* KDTree::GetNextNearestNeighbor(KDNeighborSearch* handle) const
{
    double distance = 0.0;
    return NextAccepted(handle, distance);
}

namespace {
// Drops the first points met whose ids are excluded, until as many points as ids have gone.
class ExcludedFilter
{
public:
    explicit ExcludedFilter(const QSet<int>& excluded) : mExcluded(excluded), mAllMet(excluded.isEmpty()) {}
    bool Accepts(int id)
    {
        if (mAllMet || !mExcluded.contains(id))
            return true;
        if (++mMet == mExcluded.size())
            mAllMet = true;
        return false;
    }

private:
    const QSet<int>& mExcluded;
    int mMet = 0;
    bool mAllMet;
};

double KeyOf(double squaredDistance) { return std::isnan(squaredDistance) ? HUGE_VAL : squaredDistance; }

// The walk's order of candidates as one number. Keys are never negative (NaN counts as infinite), so
// their bits order them as their values do; the leaf flag below them puts a node with children first.
std::uint64_t WalkOrderOf(const KDDescentCandidate& c)
{
    std::uint64_t bits;
    std::memcpy(&bits, &c.key, sizeof bits);
    return (bits << 1) | std::uint64_t(c.leaf);
}

// Out of the descent's loop, which stays small enough to keep its offers inline.
__attribute__((noinline)) void GrowCandidates(std::vector<KDDescentCandidate>& candidates)
{
    candidates.resize(2 * candidates.size() + 64);
}

// The candidates in the walk's order, those equal in it side by side. A few are placed by counting
// the ones before each, which does not branch on the data as a sort of so few would.
const KDDescentCandidate* OrderForWalk(KDDescentCandidate* candidates, size_t count,
                                       std::vector<KDDescentCandidate>& ordered)
{
    constexpr size_t kCounted = 32;
    if (count > kCounted) {
        std::sort(candidates, candidates + count, [](const KDDescentCandidate& a, const KDDescentCandidate& b) {
            return WalkOrderOf(a) < WalkOrderOf(b);
        });
        return candidates;
    }
    std::uint64_t order[kCounted];
    for (size_t i = 0; i < count; ++i)
        order[i] = WalkOrderOf(candidates[i]);
    ordered.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const std::uint64_t own = order[i];
        size_t place = 0;
        for (size_t j = 0; j < i; ++j)
            place += order[j] <= own ? 1 : 0;
        for (size_t j = i + 1; j < count; ++j)
            place += order[j] < own ? 1 : 0;
        ordered[place] = candidates[i];
    }
    return ordered.data();
}

// The walk's key of every node's point found within dropAbove, offered as it is met. dropAbove may
// shrink with each offer; it prunes every subtree whose cell lies beyond it.
template <typename Offer>
void DescendNodes(const KDTreeNode* root, double x, double y, const double& dropAbove,
                  std::vector<std::pair<const KDTreeNode*, double>>& pending, Offer&& offer)
{
    pending.clear();
    pending.emplace_back(root, KeyOf(CellSquaredDistance(root, x, y)));
    while (!pending.empty()) {
        const KDTreeNode* node = pending.back().first;
        const double cellKey = pending.back().second;
        pending.pop_back();
        if (cellKey > dropAbove)
            continue;
        const double key = KeyOf(SquaredDistance(x, y, node->x, node->y));
        if (key <= dropAbove)
            offer(key, node->HasChildren() ? 0 : 1, node, node->id);
        // The nearer child goes on top, so that the bound tightens early.
        const double leftKey = node->left ? KeyOf(CellSquaredDistance(node->left, x, y)) : HUGE_VAL;
        const double rightKey = node->right ? KeyOf(CellSquaredDistance(node->right, x, y)) : HUGE_VAL;
        const bool leftNearer = leftKey <= rightKey;
        const KDTreeNode* nearChild = leftNearer ? node->left : node->right;
        const KDTreeNode* farChild = leftNearer ? node->right : node->left;
        const double nearKey = std::min(leftKey, rightKey);
        const double farKey = std::max(leftKey, rightKey);
        if (farChild && farKey <= dropAbove)
            pending.emplace_back(farChild, farKey);
        if (nearChild && nearKey <= dropAbove)
            pending.emplace_back(nearChild, nearKey);
    }
}

// A lower bound of the squared distance from (x, y) to every point of the cell: rounding keeps
// the order of differences, so no point's key is below it.
inline double BoxKey(const KDBucketIndex::Cell& cell, double x, double y)
{
    const double dx = std::max(std::max(cell.xMin - x, x - cell.xMax), 0.0);
    const double dy = std::max(std::max(cell.yMin - y, y - cell.yMax), 0.0);
    return dx * dx + dy * dy;
}

// DescendNodes over the bucket layout of the same points, for a finite (x, y): the same keys, met in
// another order.
template <typename Offer>
void DescendBuckets(const KDBucketIndex& index, double x, double y, const double& dropAbove, Offer&& offer)
{
    constexpr int kLeafPoints = KDBucketIndex::kLeafPoints;
    const KDBucketIndex::Cell* const cells = index.Cells();
    const double* const xs = index.Xs();
    const double* const ys = index.Ys();
    const int* const ids = index.Ids();
    const std::uint8_t* const leafFlags = index.LeafFlags();
    const KDTreeNode* const* const nodes = index.Nodes();
    struct Pending
    {
        int cell;
        double key;
    };
    Pending pending[KDBucketIndex::kMaxPending];
    int size = 0;
    pending[size++] = Pending { 0, BoxKey(cells[0], x, y) };
    while (size > 0) {
        const Pending top = pending[--size];
        if (top.key > dropAbove)
            continue;
        const KDBucketIndex::Cell& cell = cells[top.cell];
        if (cell.count > 0) {
            const size_t first = size_t(cell.first) * size_t(kLeafPoints);
            // The walk's key of each point, all slots at once.
            double keys[kLeafPoints];
            for (int i = 0; i < kLeafPoints; ++i) {
                const double dx = x - xs[first + size_t(i)];
                const double dy = y - ys[first + size_t(i)];
                keys[i] = dx * dx + dy * dy;
            }
            for (int i = 0; i < cell.count; ++i) {
                if (keys[i] <= dropAbove) {
                    const size_t slot = first + size_t(i);
                    offer(keys[i], int(leafFlags[slot]), nodes[slot], ids[slot]);
                }
            }
            continue;
        }
        const int low = top.cell + 1;
        const int high = cell.first;
        const double lowKey = BoxKey(cells[low], x, y);
        const double highKey = BoxKey(cells[high], x, y);
        const bool lowNearer = lowKey <= highKey;
        const double nearKey = lowNearer ? lowKey : highKey;
        const double farKey = lowNearer ? highKey : lowKey;
        if (farKey <= dropAbove)
            pending[size++] = Pending { lowNearer ? high : low, farKey };
        if (nearKey <= dropAbove)
            pending[size++] = Pending { lowNearer ? low : high, nearKey };
    }
}

// How far the points held for nearby queries reach, as a multiple of the distance the first of
// them needs: the queries after it may step about four tenths of that away before they are found
// again, four steps at least of the length that has them held.
constexpr double kNearbyReach = 1.4;

// True when every point of the layout within squared distance reach of (x, y) is held: that disc
// lies within the held one, with room for the rounding of either distance.
bool HoldsReach(const KDNearbyPoints& held, std::uint64_t layout, double x, double y, double reach)
{
    if (held.layout != layout)
        return false;
    const double r = (std::sqrt(reach) + std::sqrt(SquaredDistance(x, y, held.x, held.y))) * (1.0 + 1e-9);
    return r * r * (1.0 + 1e-9) <= held.squaredRadius;
}

// Holds the points of the layout around (x, y) for the queries near it that follow, reaching
// further than reach; none when that radius is not finite.
void HoldNearby(const KDBucketIndex& index, double x, double y, double reach, KDNearbyPoints& held)
{
    constexpr size_t kRun = size_t(KDBucketIndex::kLeafPoints);
    held.layout = 0;
    const double radius = kNearbyReach * std::sqrt(reach);
    const double squaredRadius = radius * radius;
    if (!std::isfinite(squaredRadius))
        return;
    held.count = 0;
    DescendBuckets(index, x, y, squaredRadius, [&](double, int leaf, const KDTreeNode* node, int id) {
        const size_t at = held.count++;
        // Grown in whole runs, so that the last run can be read whole.
        if (at == held.xs.size()) {
            const size_t size = 2 * held.xs.size() + 8 * kRun;
            held.xs.resize(size);
            held.ys.resize(size);
            held.leafs.resize(size);
            held.ids.resize(size);
            held.nodes.resize(size);
        }
        held.xs[at] = node->x;
        held.ys[at] = node->y;
        held.leafs[at] = leaf;
        held.ids[at] = id;
        held.nodes[at] = node;
    });
    held.x = x;
    held.y = y;
    held.squaredRadius = squaredRadius;
    held.layout = index.Serial();
}

// The key of every held point within reach of (x, y), offered as DescendBuckets offers the points
// of the layout it meets.
template <typename Offer>
void OfferHeld(const KDNearbyPoints& held, double x, double y, double reach, Offer&& offer)
{
    constexpr size_t kRun = size_t(KDBucketIndex::kLeafPoints);
    const double* const xs = held.xs.data();
    const double* const ys = held.ys.data();
    for (size_t first = 0; first < held.count; first += kRun) {
        double keys[kRun];
        for (size_t i = 0; i < kRun; ++i) {
            const double dx = x - xs[first + i];
            const double dy = y - ys[first + i];
            keys[i] = dx * dx + dy * dy;
        }
        // The slots within reach as bits, so that only the loop over them branches.
        unsigned within = 0;
        for (size_t i = 0; i < kRun; ++i)
            within |= unsigned(keys[i] <= reach) << i;
        const size_t end = std::min(kRun, held.count - first);
        within &= (1u << end) - 1u;
        while (within != 0) {
            const unsigned i = unsigned(__builtin_ctz(within));
            within &= within - 1u;
            const size_t slot = first + i;
            offer(keys[i], held.leafs[slot], held.nodes[slot], held.ids[slot]);
        }
    }
}
} // namespace

bool KDTree::CollectNearestByDescent(const QPointF& p, int k, const QSet<int>& excluded,
                                     std::vector<const KDTreeNode*>& nodes, KDDescentScratch& scratch) const
{
    std::vector<KDDescentCandidate>& candidates = scratch.candidates;
    std::vector<double>& best = scratch.best;
    best.clear();

    // The bound keeps the k smallest distances of points whose ids are not excluded, as the walk's
    // does, so that the same points lie within it.
    int fewIds[4];
    const int fewCount = excluded.size() <= int(std::size(fewIds)) ? int(excluded.size()) : -1;
    if (fewCount > 0)
        std::copy(excluded.begin(), excluded.end(), fewIds);
    auto countsForBound = [&](int id) {
        if (fewCount >= 0)
            return std::find(fewIds, fewIds + fewCount, id) == fewIds + fewCount;
        return !excluded.contains(id);
    };

    const double x = p.x();
    const double y = p.y();
    // The last search's k points lie within its k-th distance plus the step from its point to this
    // one. That reach only prunes; a descent that finds fewer than k points within it, or a bound
    // beyond it, is done again without it.
    double reach = HUGE_VAL;
    // A reach from a step short against the last k-th distance holds few more points than the
    // answer: the descent meets every point the answer may hold anyway, and the k-th distance is
    // read off the candidates in order. Otherwise the k smallest distances met so far bound it too.
    bool reaching = false;
    // Steps shorter still are likely to go on: the points around this query are worth holding for
    // the next ones.
    bool holdNearby = false;
    if (scratch.lastTree == mSerial && scratch.lastK == k) {
        const double step = std::sqrt(SquaredDistance(x, y, scratch.lastX, scratch.lastY));
        const double lastDistance = std::sqrt(scratch.lastKth);
        const double r = (lastDistance + step) * (1.0 + 1e-9);
        if (std::isfinite(r)) {
            reach = r * r * (1.0 + 1e-9);
            reaching = step <= 0.25 * lastDistance;
            holdNearby = step <= 0.1 * lastDistance;
        }
    }
    scratch.lastTree = 0;

    // Every point met within dropAbove is a candidate. The k-th distance with the tie margin is the
    // bound, and the candidates within it are the same whatever the order of descent.
    double bound = HUGE_VAL;
    double dropAbove = reach;
    // The first count entries are this descent's, written field by field where they stay: a
    // candidate made whole first and copied in is read back before its parts have been stored.
    size_t count = 0;
    auto offer = [&](double key, int leaf, const KDTreeNode* node, int id) __attribute__((always_inline))
    {
        if (count == candidates.size())
            GrowCandidates(candidates);
        KDDescentCandidate& candidate = candidates[count++];
        candidate.key = key;
        candidate.leaf = leaf;
        candidate.id = id;
        candidate.node = node;
        if (!reaching && countsForBound(id) && KeepSmallest(best, k, key) && int(best.size()) == k) {
            bound = best.front() * (1.0 + 1e-12);
            dropAbove = std::min(reach, bound);
        }
    };
    const KDBucketIndex* buckets = std::isfinite(x) && std::isfinite(y) ? mBuckets->Get(mRoot) : nullptr;
    if (buckets && reaching) {
        // The reach stays as it is: every point within it is met, from the points held around an
        // earlier query when they cover it.
        KDNearbyPoints& held = scratch.nearby;
        if (holdNearby && !HoldsReach(held, buckets->Serial(), x, y, reach))
            HoldNearby(*buckets, x, y, reach, held);
        if (HoldsReach(held, buckets->Serial(), x, y, reach))
            OfferHeld(held, x, y, reach, offer);
        else
            DescendBuckets(*buckets, x, y, dropAbove, offer);
    } else if (buckets) {
        DescendBuckets(*buckets, x, y, dropAbove, offer);
    } else {
        DescendNodes(mRoot, x, y, dropAbove, scratch.pending, offer);
    }

    // Every point within the final bound, in the walk's order. Points at exactly equal distance
    // whose nodes both have children, or both none, come out of the walk in the order it queued
    // them, which only the walk knows.
    KDDescentCandidate* const found = candidates.data();
    const KDDescentCandidate* ordered = nullptr;
    size_t within = 0;
    double kthKey = HUGE_VAL;
    bool full = false;
    if (reaching) {
        ordered = OrderForWalk(found, count, scratch.ordered);
        int counted = 0;
        for (size_t i = 0; i < count && !full; ++i) {
            if (countsForBound(ordered[i].id) && ++counted == k) {
                kthKey = ordered[i].key;
                full = true;
            }
        }
        bound = full ? kthKey * (1.0 + 1e-12) : HUGE_VAL;
        if (!full || bound > reach) {
            scratch.lastK = 0;
            return CollectNearestByDescent(p, k, excluded, nodes, scratch);
        }
        while (within < count && !(ordered[within].key > bound))
            ++within;
    } else {
        if (reach != HUGE_VAL && (int(best.size()) < k || bound > reach)) {
            scratch.lastK = 0;
            return CollectNearestByDescent(p, k, excluded, nodes, scratch);
        }
        full = int(best.size()) == k;
        kthKey = full ? best.front() : HUGE_VAL;
        for (size_t i = 0; i < count; ++i) {
            const KDDescentCandidate candidate = found[i];
            found[within] = candidate;
            within += candidate.key > bound ? 0 : 1;
        }
        ordered = OrderForWalk(found, within, scratch.ordered);
    }
    if (full) {
        scratch.lastTree = mSerial;
        scratch.lastK = k;
        scratch.lastX = x;
        scratch.lastY = y;
        scratch.lastKth = kthKey;
    }
    ExcludedFilter filter(excluded);
    double kth = 0.0;
    const size_t first = nodes.size();
    for (size_t i = 0; i < within; ++i) {
        if (i > 0 && WalkOrderOf(ordered[i - 1]) == WalkOrderOf(ordered[i])) {
            nodes.resize(first);
            return false;
        }
        if (!filter.Accepts(ordered[i].id))
            continue;
        const int taken = int(nodes.size() - first);
        if (taken >= k && !TiedWith(ordered[i].key, kth))
            break;
        nodes.push_back(ordered[i].node);
        if (taken + 1 == k)
            kth = ordered[i].key;
    }
    return true;
}

void KDTree::CollectNearestByWalk(const QPointF& p, int k, const QSet<int>& excluded,
                                  std::vector<const KDTreeNode*>& nodes) const
{
    // The search ends within this call on this thread, so it need not be listed among the open ones.
    KDNeighborSearch* search = PrepareSearch(p, QSet<int>(), true);
    struct EndGuard
    {
        const KDTree* tree;
        KDNeighborSearch* search;
        ~EndGuard() { tree->ReleaseSearch(search); }
    } guard { this, search };
    search->boundPlaces = std::max(k, 0);
    search->boundExcluded = excluded.isEmpty() ? nullptr : &excluded;
    if (excluded.size() <= int(std::size(search->boundExcludedIds))) {
        search->boundExcludedCount = 0;
        for (int id : excluded)
            search->boundExcludedIds[search->boundExcludedCount++] = id;
    }

    ExcludedFilter filter(excluded);
    const size_t first = nodes.size();
    double d = 0.0;
    const KDTreeNode* node = Step(search, d);
    if (node && filter.Accepts(node->id))
        nodes.push_back(node);
    while (node && int(nodes.size() - first) < k) {
        node = Step(search, d);
        if (node && filter.Accepts(node->id))
            nodes.push_back(node);
    }
    if (nodes.size() == first)
        return;

    const double kth = KeyOf(SquaredDistance(p.x(), p.y(), nodes.back()->x, nodes.back()->y));
    while ((node = Step(search, d))) {
        if (!filter.Accepts(node->id))
            continue;
        if (!TiedWith(d, kth))
            break;
        nodes.push_back(node);
    }
}

KDTree::NearestNodes KDTree::FindNearestNodes(const QPointF& p, int k, const QSet<int>& excluded) const
{
    KDDescentScratch& scratch = tDescentScratch;
    std::vector<const KDTreeNode*>& nodes = scratch.nearest;
    nodes.clear();
    NearestNodes answer { nullptr, 0, 0, 1.0 };
    if (!mRoot)
        return answer;
    if (!(k > 0 && CollectNearestByDescent(p, k, excluded, nodes, scratch)))
        CollectNearestByWalk(p, k, excluded, nodes);
    const int n = int(nodes.size());
    answer.nodes = nodes.data();
    answer.count = n;
    answer.tiedFrom = n;
    if (n == 0)
        return answer;

    // The same sum as the walk's key, so the same double.
    auto distanceOf = [&](int i) {
        return KeyOf(SquaredDistance(p.x(), p.y(), nodes[size_t(i)]->x, nodes[size_t(i)]->y));
    };
    const int kept = std::max(k, 0);
    const double kth = distanceOf(std::min(std::max(k, 1), n) - 1);
    if (n > kept) {
        int run = 0;
        while (run < n && TiedWith(distanceOf(n - 1 - run), kth))
            ++run;
        answer.tiedFrom = n - run;
        answer.tiedWeight = 1.0 - double(n - kept) / double(run);
    }
    return answer;
}

void KDTree::FindNearest(const QPointF& p, int k, const QSet<int>& excluded, QVector<QPointF>& points,
                         QVector<int>& ids, QVector<double>& weights) const
{
    points.clear();
    ids.clear();
    weights.clear();
    const NearestNodes answer = FindNearestNodes(p, k, excluded);
    if (answer.count == 0)
        return;
    points.resize(answer.count);
    ids.resize(answer.count);
    weights.resize(answer.count);
    QPointF* point = points.data();
    int* id = ids.data();
    double* weight = weights.data();
    for (int i = 0; i < answer.count; ++i) {
        const KDTreeNode* node = answer.nodes[i];
        point[i] = QPointF(node->x, node->y);
        id[i] = node->id;
        weight[i] = i >= answer.tiedFrom ? answer.tiedWeight : 1.0;
    }
}
