#pragma once
// The exported point index: points with integer ids answering range, rectangle, polygon, k-nearest
// and nearest-first queries. Queries may run on several threads at once; changes may not overlap
// any other call. A nearest-first walk is stepped and ended on the thread that began it.

#include "kestrelon_export.h"

#include "ProgressCallback.h"
#include "ptTreeQueryResult.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QVector>

class KDTree;
class KRPolygon;

class KESTRELON_EXPORT KR_PointTree
{
public:
    KR_PointTree();
    virtual ~KR_PointTree();
    KR_PointTree(const KR_PointTree&) = delete;
    KR_PointTree& operator=(const KR_PointTree&) = delete;

    // Replaces the content; false (and an empty tree) when the vectors differ in length. The
    // callback, when given, hears percent and "Creating point tree..." first; its answer is ignored.
    bool SetPoints(const QVector<QPointF>& points, const QVector<int>& ids, ProgressCallback progress = nullptr,
                   int percent = 0, int unused = 0);
    void GetPoints(QVector<QPointF>& points, QVector<int>& ids) const;
    bool AddPointToSet(const QPointF& p, int id);
    bool RemovePointFromSet(const QPointF& p, int id);
    bool Contains(const QPointF& p, int id) const;

    // The queries below append to results. Without the squared-distance flag the records carry -1.
    bool GetRangeNeighbors(const QPointF& p, double distance, const QSet<int>& excluded,
                           QVector<ptTreeQueryResult>& results, bool wantSquaredDistance) const;
    // Replaces ids with those of the points within the distance, one hit of excludedId left out.
    bool GetRangeNeighbors(const QPointF& p, double distance, int excludedId, QVector<int>& ids) const;
    // Replaces ids with those of the points within the distance that come after (p, id) in the order
    // of x, then y, then id. Asked from every point of the tree it finds each pair within the distance
    // once, from the pair's first member, and walks only the half of the circle ahead of p.
    bool GetRangeNeighborsAfter(const QPointF& p, double distance, int id, QVector<int>& ids) const;
    bool GetPointsInRect(const QRectF& rect, const QSet<int>& excluded, QVector<ptTreeQueryResult>& results) const;
    // Points of the polygon's box that the exact polygon contains, its boundary included, in box-query
    // order. Throws the C string "Bad polygon" when the polygon has no exact form.
    bool GetPointsInPolygon(const KRPolygon* polygon, const QSet<int>& excluded,
                            QVector<ptTreeQueryResult>& results) const;
    // The k nearest with their ties at the k-th distance, which share the places left within k.
    bool GetNearestNeighbors(const QPointF& p, int k, const QSet<int>& excluded, QVector<ptTreeQueryResult>& results,
                             bool wantSquaredDistance) const;

    // False when the tree is empty (handle untouched) or no point is acceptable (handle set).
    bool GetFirstNearestNeighbor(const QPointF& p, const QSet<int>& excluded, ptTreeQueryResult& result,
                                 void*& handle) const;
    // False when the walk is exhausted; result untouched.
    bool GetNextNearestNeighbor(ptTreeQueryResult& result, void*& handle) const;
    void DoneWithNeighborSearch(void*& handle) const;

private:
    KDTree* mTree;
};
