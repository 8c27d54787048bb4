/*
 * Copies a tree's points into one flat array and halves it recursively, giving cells in
 * depth-first order and leaf slots in parallel arrays. Make gathers the points and gives up on a
 * non-finite one; Split then reorders them in place and fills the index. The tree's own splits
 * play no part, but the layout keeps pointers to its nodes and must not be used after they are
 * deleted.
 */
#include "KDBucketIndex.h"

#include "KDTree.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Starts at 1 because KDNearbyPoints uses 0 for no layout.
std::atomic<std::uint64_t> sNextLayoutSerial { 1 };
} // namespace

std::unique_ptr<const KDBucketIndex> KDBucketIndex::Make(const KDTreeNode* root)
{
    if (!root)
        return nullptr;
    std::vector<Point> points;
    // An explicit stack, since coincident points build a chain of right children as deep as their
    // number.
    std::vector<const KDTreeNode*> pending { root };
    while (!pending.empty()) {
        const KDTreeNode* node = pending.back();
        pending.pop_back();
        if (!std::isfinite(node->x) || !std::isfinite(node->y))
            return nullptr;
        points.push_back(Point { node->x, node->y, node->id, std::uint8_t(node->HasChildren() ? 0 : 1), node });
        if (node->left)
            pending.push_back(node->left);
        if (node->right)
            pending.push_back(node->right);
    }
    std::unique_ptr<KDBucketIndex> index(new KDBucketIndex);
    index->mSerial = sNextLayoutSerial.fetch_add(1, std::memory_order_relaxed);
    const size_t leaves = points.size() / size_t(kLeafPoints) + 1;
    index->mCells.reserve(2 * leaves);
    index->Split(points, 0, int(points.size()));
    return index;
}

// Cell of points [a, b), made with its subtree; halves at the median of the wider side, so that the
// depth stays within log2 of the count.
int KDBucketIndex::Split(std::vector<Point>& points, int a, int b)
{
    const int at = int(mCells.size());
    mCells.push_back(Cell { points[size_t(a)].x, points[size_t(a)].y, points[size_t(a)].x, points[size_t(a)].y, 0, 0 });
    // Worked on as a copy and stored by index at the end, because the recursive calls grow mCells
    // and may move it.
    Cell box = mCells.back();
    for (int i = a + 1; i < b; ++i) {
        box.xMin = std::min(box.xMin, points[size_t(i)].x);
        box.xMax = std::max(box.xMax, points[size_t(i)].x);
        box.yMin = std::min(box.yMin, points[size_t(i)].y);
        box.yMax = std::max(box.yMax, points[size_t(i)].y);
    }
    if (b - a <= kLeafPoints) {
        const size_t first = mXs.size();
        box.first = int(first / size_t(kLeafPoints));
        box.count = b - a;
        // A short leaf still gets all eight slots: descents compute keys for the whole run before
        // looking at count.
        mXs.resize(first + size_t(kLeafPoints), 0.0);
        mYs.resize(first + size_t(kLeafPoints), 0.0);
        mIds.resize(first + size_t(kLeafPoints), 0);
        mLeafFlags.resize(first + size_t(kLeafPoints), 0);
        mNodes.resize(first + size_t(kLeafPoints), nullptr);
        for (int i = a; i < b; ++i) {
            const size_t slot = first + size_t(i - a);
            mXs[slot] = points[size_t(i)].x;
            mYs[slot] = points[size_t(i)].y;
            mIds[slot] = points[size_t(i)].id;
            mLeafFlags[slot] = points[size_t(i)].leaf;
            mNodes[slot] = points[size_t(i)].node;
        }
        mCells[size_t(at)] = box;
        return at;
    }
    // The difference of two finite numbers may be infinite, which still compares.
    const bool onX = box.xMax - box.xMin >= box.yMax - box.yMin;
    const auto begin = points.begin();
    const int middle = a + (b - a) / 2;
    std::nth_element(begin + a, begin + middle, begin + b,
                     [onX](const Point& p, const Point& q) { return onX ? p.x < q.x : p.y < q.y; });
    // This half must go first, so that its cell lands at at + 1, which is not stored. With 20
    // points, cell 0 has halves 1 and 4, and each of the four leaves holds 5.
    Split(points, a, middle);
    box.first = Split(points, middle, b);
    box.count = 0;
    mCells[size_t(at)] = box;
    return at;
}
