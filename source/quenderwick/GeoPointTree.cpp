#include "GeoPointTree.h"

#include "VELT_Progress.h"

GeoPointTree::GeoPointTree() = default;

GeoPointTree::~GeoPointTree() = default;

bool GeoPointTree::SetPoints(const QVector<QPair<QPointF, int>>& points, const PT_RotationMatrix& matrix)
{
    if (points.isEmpty())
        return true;
    QVector<QPointF> stored;
    QVector<int> ids;
    stored.reserve(points.size());
    ids.reserve(points.size());
    const bool askCancel = VELT_Progress::UsingProgressBar();
    for (const QPair<QPointF, int>& entry : points) {
        stored.append(matrix.Apply(entry.first));
        ids.append(entry.second);
        if (askCancel && VELT_Progress::ProgressBarCanceled())
            return false;
    }
    KR_PointTree::SetPoints(stored, ids, &VELT_Progress::CheckForCancel, 0, 100);
    return true;
}
