/*
 * Answers questions about a set of points with integer ids: which lie in range, in a rectangle, in
 * a polygon or nearest to a place. The points live in a KDTree that the object creates and deletes
 * itself; most methods ask the tree and repack its parallel arrays of points and ids as result
 * records, while GetRangeNeighborsAfter walks the nodes itself. A stepwise nearest search runs
 * over an opaque handle: GetFirstNearestNeighbor fills it, GetNextNearestNeighbor advances it and
 * DoneWithNeighborSearch ends it.
 */
#include "KR_PointTree.h"

#include "ExactKernel.h"
#include "KDTree.h"
#include "KRPolygon.h"

#include <algorithm>
#include <vector>

namespace {
ptTreeQueryResult MakeResult(const QPointF& point, int id, double weight, double squaredDistance)
{
    ptTreeQueryResult result;
    result.point = point;
    result.id = id;
    result.weight = weight;
    result.squaredDistance = squaredDistance;
    return result;
}

double SquaredDistance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}
} // namespace

KR_PointTree::KR_PointTree() : mTree(new KDTree) {}

KR_PointTree::~KR_PointTree() { delete mTree; }

bool KR_PointTree::SetPoints(const QVector<QPointF>& points, const QVector<int>& ids, ProgressCallback progress,
                             int percent, int)
{
    if (progress)
        progress(percent, "Creating point tree...");
    return mTree->Build(points, ids);
}

void KR_PointTree::GetPoints(QVector<QPointF>& points, QVector<int>& ids) const { mTree->GetAllPoints(points, ids); }

bool KR_PointTree::AddPointToSet(const QPointF& p, int id) { return mTree->Insert(p, id); }

bool KR_PointTree::RemovePointFromSet(const QPointF& p, int id) { return mTree->Remove(p, id); }

bool KR_PointTree::Contains(const QPointF& p, int id) const { return mTree->Contains(p, id); }

bool KR_PointTree::GetRangeNeighbors(const QPointF& p, double distance, const QSet<int>& excluded,
                                     QVector<ptTreeQueryResult>& results, bool wantSquaredDistance) const
{
    QVector<QPointF> points;
    QVector<int> ids;
    mTree->FindInRange(p, distance, excluded, points, ids);
    // Results go behind what the caller's list already holds. A squared distance of -1 marks one
    // that was not asked for.
    results.reserve(results.size() + ids.size());
    for (int i = 0; i < ids.size(); ++i)
        results.append(MakeResult(points[i], ids[i], 1.0, wantSquaredDistance ? SquaredDistance(p, points[i]) : -1.0));
    return true;
}

bool KR_PointTree::GetRangeNeighbors(const QPointF& p, double distance, int excludedId, QVector<int>& ids) const
{
    QVector<QPointF> points;
    mTree->FindInRange(p, distance, QSet<int> { excludedId }, points, ids);
    return true;
}

// Finds the ids within distance of p that come after (p, id) in the order x, then y, then id.
// Asking this for each point of a set meets every close pair once: with id 1 at (0, 0), id 2 at
// (1, 0) and distance 1, the question from id 1 gives 2 and the question from id 2 gives nothing.
bool KR_PointTree::GetRangeNeighborsAfter(const QPointF& p, double distance, int id, QVector<int>& ids) const
{
    ids.clear();
    const KDTreeNode* root = mTree->Root();
    // Written as a negated comparison so that a NaN distance is turned away along with a negative
    // one.
    if (!root || !(distance >= 0.0))
        return true;
    const double px = p.x();
    const double py = p.y();
    const double limit = distance * distance;
    auto after = [&](const KDTreeNode* n) {
        if (n->x != px)
            return n->x > px;
        if (n->y != py)
            return n->y > py;
        return n->id > id;
    };
    // An entry marked inside heads a subtree wholly ahead of p and within reach, taken without tests.
    struct Pending
    {
        const KDTreeNode* node;
        bool inside;
    };
    // Two entries at most join per node taken: room for them is made before, so that the pushes
    // stay plain stores.
    std::vector<Pending> pending(64);
    size_t size = 0;
    auto push = [&](const KDTreeNode* node, bool inside) { pending[size++] = { node, inside }; };
    push(root, false);
    while (size > 0) {
        // Copied out, because the resize below may move the storage and the pushes reuse this
        // slot.
        const Pending top = pending[--size];
        if (pending.size() < size + 2)
            pending.resize(2 * pending.size());
        const KDTreeNode* node = top.node;
        bool inside = top.inside;
        if (!inside) {
            // A node's cell holds its whole subtree: a cell wholly before p, or out of reach, is passed over.
            if (node->cellXMax < px)
                continue;
            // Gap from p to the cell along one axis, 0 when p lies within its extent. For a cell
            // from 3 to 5, px = 1 gives max(0, max(2, -4)) = 2 and px = 4 gives 0.
            const double nearX = std::max(0.0, std::max(node->cellXMin - px, px - node->cellXMax));
            const double nearY = std::max(0.0, std::max(node->cellYMin - py, py - node->cellYMax));
            if (nearX * nearX + nearY * nearY > limit)
                continue;
            // The farthest corner decides whether the whole cell is in reach: for a cell from 3 to
            // 5 and px = 1, farX is 4. The cell must also start strictly beyond px, since at an
            // equal x the y and the id still have to be compared.
            const double farX = std::max(node->cellXMax - px, px - node->cellXMin);
            const double farY = std::max(node->cellYMax - py, py - node->cellYMin);
            inside = node->cellXMin > px && farX * farX + farY * farY <= limit;
        }
        if (inside || (SquaredDistance(p, QPointF(node->x, node->y)) <= limit && after(node)))
            ids.append(node->id);
        // Pushed before the left child so that the left subtree is popped, and its ids listed,
        // first.
        if (node->right)
            push(node->right, inside);
        if (node->left)
            push(node->left, inside);
    }
    return true;
}

bool KR_PointTree::GetPointsInRect(const QRectF& rect, const QSet<int>& excluded,
                                   QVector<ptTreeQueryResult>& results) const
{
    QVector<QPointF> points;
    QVector<int> ids;
    mTree->FindInRect(rect, excluded, points, ids);
    results.reserve(results.size() + ids.size());
    for (int i = 0; i < ids.size(); ++i)
        results.append(MakeResult(points[i], ids[i], 1.0, -1.0));
    return true;
}

bool KR_PointTree::GetPointsInPolygon(const KRPolygon* polygon, const QSet<int>& excluded,
                                      QVector<ptTreeQueryResult>& results) const
{
    const ExactPolygon* exact = polygon->GetLEDAPolygon();
    const Rect2D box = polygon->GetObjectBounds();
    QVector<QPointF> points;
    QVector<int> ids;
    // The bounding box only narrows the candidates, and the exact test below decides. QRectF takes
    // a width and a height, hence the differences.
    mTree->FindInRect(QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin), excluded, points, ids);
    for (int i = 0; i < ids.size(); ++i) {
        if (exact->Contains(points[i]))
            results.append(MakeResult(points[i], ids[i], 1.0, -1.0));
    }
    return true;
}

bool KR_PointTree::GetNearestNeighbors(const QPointF& p, int k, const QSet<int>& excluded,
                                       QVector<ptTreeQueryResult>& results, bool wantSquaredDistance) const
{
    // Read off the tree's own list of the answer: a search of a few points is otherwise mostly
    // copying, and written in place, not appended.
    const KDTree::NearestNodes answer = mTree->FindNearestNodes(p, k, excluded);
    const int first = results.size();
    results.resize(first + answer.count);
    // Taken after the resize, which may move the list's storage.
    ptTreeQueryResult* out = results.data() + first;
    for (int i = 0; i < answer.count; ++i) {
        const KDTreeNode* node = answer.nodes[i];
        const QPointF point(node->x, node->y);
        // Entries from tiedFrom on share the tied weight: with count 4, tiedFrom 2 and tiedWeight
        // 0.5 the weights are 1, 1, 0.5, 0.5.
        const double weight = i >= answer.tiedFrom ? answer.tiedWeight : 1.0;
        out[i] = MakeResult(point, node->id, weight, wantSquaredDistance ? SquaredDistance(p, point) : -1.0);
    }
    return true;
}

bool KR_PointTree::GetFirstNearestNeighbor(const QPointF& p, const QSet<int>& excluded, ptTreeQueryResult& result,
                                           void*& handle) const
{
    // An empty tree starts no search and leaves handle as the caller set it.
    if (mTree->Count() == 0)
        return false;
    KDNeighborSearch* search = nullptr;
    QPointF point;
    int id = 0;
    double squaredDistance = 0.0;
    const bool found = mTree->BeginNearestSearch(p, excluded, search, point, id, &squaredDistance);
    // Handed out even when nothing was found, so that the caller can still end the search.
    handle = search;
    if (found)
        result = MakeResult(point, id, -1.0, squaredDistance);
    return found;
}

bool KR_PointTree::GetNextNearestNeighbor(ptTreeQueryResult& result, void*& handle) const
{
    QPointF point;
    int id = 0;
    double squaredDistance = 0.0;
    if (!mTree->NextNearest(static_cast<KDNeighborSearch*>(handle), point, id, &squaredDistance))
        return false;
    result = MakeResult(point, id, -1.0, squaredDistance);
    return true;
}

void KR_PointTree::DoneWithNeighborSearch(void*& handle) const
{
    // The typed pointer is written back, so a change EndNearestSearch makes to it reaches the
    // caller's handle.
    auto search = static_cast<KDNeighborSearch*>(handle);
    mTree->EndNearestSearch(search);
    handle = search;
}
