#include "KR_PointTree.h"

#include "ExactKernel.h"
#include "KDTree.h"
#include "KRPolygon.h"

#include <algorithm>

namespace
{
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

KR_PointTree::KR_PointTree()
    : mTree(new KDTree)
{
}

KR_PointTree::~KR_PointTree()
{
    delete mTree;
}

bool KR_PointTree::SetPoints(const QVector<QPointF>& points, const QVector<int>& ids, ProgressCallback progress,
                             int percent, int)
{
    if (progress)
        progress(percent, "Creating point tree...");
    return mTree->Build(points, ids);
}

void KR_PointTree::GetPoints(QVector<QPointF>& points, QVector<int>& ids) const
{
    mTree->GetAllPoints(points, ids);
}

bool KR_PointTree::AddPointToSet(const QPointF& p, int id)
{
    return mTree->Insert(p, id);
}

bool KR_PointTree::RemovePointFromSet(const QPointF& p, int id)
{
    return mTree->Remove(p, id);
}

bool KR_PointTree::Contains(const QPointF& p, int id) const
{
    return mTree->Contains(p, id);
}

bool KR_PointTree::GetRangeNeighbors(const QPointF& p, double distance, const QSet<int>& excluded,
                                     QVector<ptTreeQueryResult>& results, bool wantSquaredDistance) const
{
    QVector<QPointF> points;
    QVector<int> ids;
    mTree->FindInRange(p, distance, excluded, points, ids);
    results.reserve(results.size() + ids.size());
    for (int i = 0; i < ids.size(); ++i)
        results.append(MakeResult(points[i], ids[i], 1.0, wantSquaredDistance ? SquaredDistance(p, points[i]) : -1.0));
    return true;
}

bool KR_PointTree::GetRangeNeighbors(const QPointF& p, double distance, int excludedId, QVector<int>& ids) const
{
    QVector<QPointF> points;
    mTree->FindInRange(p, distance, QSet<int>{excludedId}, points, ids);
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
    results.reserve(results.size() + std::max(0, std::min(k, mTree->Count())));
    // Scratch lists of the calling thread: one search after another reuses their memory.
    struct Scratch
    {
        QVector<QPointF> points;
        QVector<int> ids;
        QVector<double> weights;
    };
    thread_local Scratch scratch;
    QVector<QPointF>& points = scratch.points;
    QVector<int>& ids = scratch.ids;
    QVector<double>& weights = scratch.weights;
    mTree->FindNearest(p, k, excluded, points, ids, weights);
    for (int i = 0; i < ids.size(); ++i)
        results.append(
            MakeResult(points[i], ids[i], weights[i], wantSquaredDistance ? SquaredDistance(p, points[i]) : -1.0));
    return true;
}

bool KR_PointTree::GetFirstNearestNeighbor(const QPointF& p, const QSet<int>& excluded, ptTreeQueryResult& result,
                                           void*& handle) const
{
    if (mTree->Count() == 0)
        return false;
    KDNeighborSearch* search = nullptr;
    QPointF point;
    int id = 0;
    double squaredDistance = 0.0;
    const bool found = mTree->BeginNearestSearch(p, excluded, search, point, id, &squaredDistance);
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
    auto search = static_cast<KDNeighborSearch*>(handle);
    mTree->EndNearestSearch(search);
    handle = search;
}
