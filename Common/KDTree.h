#pragma once
// An in-memory two-dimensional k-d tree of points with integer ids: range, rectangle, k-nearest
// (with shared weights for ties at the k-th distance) and nearest-first walks that several threads
// may run on one tree at once, each thread drawing its queue entries from a pool of its own.

#include "common_export.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

struct KDPoolRegistry;
struct KDNeighborSearch;
struct KDDescentScratch;
struct KDBucketSlot;

// One stored point. Points in the left subtree are strictly below the node on its axis, points in
// the right subtree equal or above. The cell holds every point of the subtree (closed).
struct COMMON_EXPORT KDTreeNode
{
    double x = 0.0;
    double y = 0.0;
    int id = 0;
    double cellXMin = 0.0;
    double cellYMin = 0.0;
    double cellXMax = 0.0;
    double cellYMax = 0.0;
    KDTreeNode* left = nullptr;
    KDTreeNode* right = nullptr;
    int axis = 0;

    double Coordinate(int onAxis) const { return onAxis == 0 ? x : y; }
    bool HasChildren() const { return left || right; }
};

class COMMON_EXPORT KDTree
{
public:
    KDTree();
    virtual ~KDTree();
    KDTree(const KDTree&) = delete;
    KDTree& operator=(const KDTree&) = delete;

    // Replaces the content with a tree balanced by medians; false (and an empty tree) when the
    // two vectors differ in length.
    bool Build(const QVector<QPointF>& points, const QVector<int>& ids);
    bool Insert(const QPointF& p, int id);
    // Removes one node within 1e-12 of p per coordinate that carries id; false when none is found.
    bool Remove(const QPointF& p, int id);
    bool Contains(const QPointF& p, int id) const;
    // Every point in pre-order (node, left subtree, right subtree).
    void GetAllPoints(QVector<QPointF>& points, QVector<int>& ids) const;
    int Count() const { return mCount; }
    const KDTreeNode* Root() const { return mRoot; }

    // Points within the distance, the boundary included. Each excluded id drops at most one hit,
    // the first met.
    void FindInRange(const QPointF& p, double distance, const QSet<int>& excluded, QVector<QPointF>& points,
                     QVector<int>& ids) const;
    // Points inside the rectangle by QRectF::contains (edges included, an empty rectangle holds none).
    void FindInRect(const QRectF& rect, const QSet<int>& excluded, QVector<QPointF>& points, QVector<int>& ids) const;
    // The k nearest points in non-decreasing distance, extended by every point tied with the k-th;
    // the tied run shares the places left within k, so the weights add up to k.
    void FindNearest(const QPointF& p, int k, const QSet<int>& excluded, QVector<QPointF>& points, QVector<int>& ids,
                     QVector<double>& weights) const;
    // The same answer as the tree's nodes, in a list of the calling thread that holds them until its
    // next k-nearest query or walk: the nodes from tiedFrom on weigh tiedWeight, the others 1.
    struct NearestNodes
    {
        const KDTreeNode* const* nodes;
        int count;
        int tiedFrom;
        double tiedWeight;
    };
    NearestNodes FindNearestNodes(const QPointF& p, int k, const QSet<int>& excluded) const;

    // A nearest-first walk. Begin is false on an empty tree (no handle) or when no acceptable point
    // exists (handle set). Every handle is ended once, on the thread that began it.
    bool BeginNearestSearch(const QPointF& p, const QSet<int>& excluded, KDNeighborSearch*& handle, QPointF& point,
                            int& id, double* squaredDistance = nullptr) const;
    bool NextNearest(KDNeighborSearch* handle, QPointF& point, int& id, double* squaredDistance = nullptr) const;
    // The same walk taken entry by entry off its queue throughout. BeginNearestSearch finds the
    // walk's first points by a bounded descent instead, in the same order, and turns to the queue
    // only where exact ties leave the order to it.
    bool BeginQueuedNearestSearch(const QPointF& p, const QSet<int>& excluded, KDNeighborSearch*& handle,
                                  QPointF& point, int& id, double* squaredDistance = nullptr) const;
    void EndNearestSearch(KDNeighborSearch*& handle) const;

    // The same services under the names the case-control statistics use. Outputs are ids first.
    bool AddPointToSet(const QPointF& p, int id) { return Insert(p, id); }
    bool RemovePointFromSet(const QPointF& p, int id) { return Remove(p, id); }
    void GetPoints(QVector<QPointF>& points, QVector<int>& ids) const { GetAllPoints(points, ids); }
    void GetRangeNeighbors(const QPointF& p, double distance, const QSet<int>& excluded, QVector<int>& ids,
                           QVector<QPointF>& points) const
    {
        FindInRange(p, distance, excluded, points, ids);
    }
    void GetNearestNeighbors(const QPointF& p, int k, const QSet<int>& excluded, QVector<int>& ids,
                             QVector<QPointF>& points, QVector<double>& weights) const
    {
        FindNearest(p, k, excluded, points, ids, weights);
    }
    // Null when the walk is exhausted; the handle is set whenever the tree is not empty.
    const KDTreeNode* GetFirstNearestNeighbor(KDNeighborSearch*& handle, const QPointF& p) const;
    const KDTreeNode* GetNextNearestNeighbor(KDNeighborSearch* handle) const;
    void DoneWithNeighborSearch(KDNeighborSearch*& handle) const { EndNearestSearch(handle); }

private:
    struct Record
    {
        double x;
        double y;
        int id;
        // Position in the input of a rebuild.
        int order;
    };

    static void DeleteSubtree(KDTreeNode* node);
    static void CollectPreOrder(const KDTreeNode* node, std::vector<Record>& records);
    static KDTreeNode* BuildSubtree(std::vector<Record>& records, int axis);
    static void RecomputeCell(KDTreeNode* node);
    // The walk of the range and rectangle queries with the exclusion filter.
    template <typename Accept, typename GoLeft, typename GoRight>
    void CollectHits(const QSet<int>& excluded, QVector<QPointF>& points, QVector<int>& ids, Accept accept,
                     GoLeft goLeft, GoRight goRight) const;
    static void DropExcluded(const QSet<int>& excluded, const QVector<QPointF>& foundPoints,
                             const QVector<int>& foundIds, QVector<QPointF>& points, QVector<int>& ids);

    // A search listed among the open ones of this thread's pool; queued: off the queue throughout.
    KDNeighborSearch* StartSearch(const QPointF& p, const QSet<int>& excluded, bool queued) const;
    // A search of this thread's pool that is not listed among the open searches; ReleaseSearch ends it.
    KDNeighborSearch* PrepareSearch(const QPointF& p, const QSet<int>& excluded, bool queued) const;
    // The walk's first count points (and those tied with the last) by descent; false when ties
    // leave their order to the queue.
    bool FillPrefix(KDNeighborSearch* search, int count) const;
    // The next point of a walk served from its prefix, which grows, or gives way to the queue.
    const KDTreeNode* FromPrefix(KDNeighborSearch* search, double& squaredDistance) const;
    void ReleaseSearch(KDNeighborSearch* search) const;
    // The next point of the walk, excluded ids included; null when the queue runs dry.
    const KDTreeNode* Step(KDNeighborSearch* search, double& squaredDistance) const;
    const KDTreeNode* NextAccepted(KDNeighborSearch* search, double& squaredDistance) const;
    // The points FindNearest answers, in its order. The descent goes depth first with a bound and
    // refuses (false) when exact ties leave the order to the walk.
    bool CollectNearestByDescent(const QPointF& p, int k, const QSet<int>& excluded,
                                 std::vector<const KDTreeNode*>& nodes, KDDescentScratch& scratch) const;
    void CollectNearestByWalk(const QPointF& p, int k, const QSet<int>& excluded,
                              std::vector<const KDTreeNode*>& nodes) const;

    KDTreeNode* mRoot = nullptr;
    int mCount = 0;
    // The points as built laid out for descents, made when first wanted; none once the tree changed.
    std::unique_ptr<KDBucketSlot> mBuckets;
    // The per-thread entry pools of this tree, with the searches begun and not yet ended on each
    // thread (deleted with the tree), and the number by which threads find theirs.
    std::shared_ptr<KDPoolRegistry> mPools;
    std::uint64_t mSerial;
};
