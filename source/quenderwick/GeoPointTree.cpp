/*
 * Fills a point tree with coordinates and ids, taken from a given list or from a geography: the
 * cell centres of a raster, the points located at a time, or one point for each polygon record.
 * Each path applies the rotation matrix, gathers two parallel vectors and hands them to Build. A
 * cancel while gathering returns false before Build, so the tree is not touched by then.
 */
#include "GeoPointTree.h"

#include "ControllerInterface.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <cmath>
#include <string>

namespace {
// Sets the label "Building point tree (n%)..."; false on a cancel. Silent without a dialog.
bool ReportBuilding(long long done, long long total)
{
    if (!VELT_Progress::UsingProgressBar())
        return true;
    // The total must not be zero; callers report from inside a loop over that many items. Item 50
    // of 200 reads 25%.
    const std::string text = "Building point tree (" + std::to_string(done * 100 / total) + "%)...";
    return VELT_Progress::SetProgressText(text.c_str());
}

// Stands in for a missing centroid, which is accepted only where the bounds have shrunk to one
// point.
QPointF SinglePoint(const RectInT& box)
{
    VELT_ASSERT_MSG(box.xmin == box.xmax && box.ymin == box.ymax, "Invalid point bounds");
    return QPointF(box.xmin, box.ymin);
}

} // namespace

GeoPointTree::GeoPointTree() = default;

GeoPointTree::~GeoPointTree() = default;

bool GeoPointTree::SetPoints(const QVector<QPair<QPointF, int>>& points, const PT_RotationMatrix& matrix)
{
    // An empty list leaves the tree as it is, whereas SetGeography passes empty vectors on to
    // Build.
    if (points.isEmpty())
        return true;
    QVector<QPointF> stored;
    QVector<int> ids;
    stored.reserve(points.size());
    ids.reserve(points.size());
    // Asked once, so that a run without a dialog skips the cancel check for each point.
    const bool askCancel = VELT_Progress::UsingProgressBar();
    for (const QPair<QPointF, int>& entry : points) {
        stored.append(matrix.Apply(entry.first));
        ids.append(entry.second);
        if (askCancel && VELT_Progress::ProgressBarCanceled())
            return false;
    }
    return Build(stored, ids);
}

bool GeoPointTree::SetGeography(int geographyId, qint64 time, const PT_RotationMatrix& matrix)
{
    MGeoData* geography = InstalledGeography(geographyId);
    if (!geography)
        return false;
    const GeoProps props = geography->GetProperties();
    if (props.geoType == GeoProps::Lines)
        return false;
    QVector<QPointF> points;
    QVector<int> ids;
    if (props.geoType == GeoProps::Raster) {
        const long long total = static_cast<long long>(props.rows) * props.columns;
        if (total <= 0)
            return Build(points, ids);
        points.reserve(static_cast<int>(total));
        ids.reserve(static_cast<int>(total));
        // For these bounds top() is the smallest y, so the upper edge is top plus height. Rows
        // count down from it: with top 0, height 30 and cells 10 high, row 0 has its centre at 25.
        const double top = props.bounds.top() + props.bounds.height();
        for (int r = 0; r < props.rows; ++r)
            for (int c = 0; c < props.columns; ++c) {
                const QPointF centre(props.bounds.left() + (c + 0.5) * props.pixelWidth,
                                     top - (r + 0.5) * props.pixelHeight);
                // Ids follow the cells row by row from 0: with 4 columns, row 2 and column 1 give
                // 9.
                const long long index = static_cast<long long>(r) * props.columns + c;
                points.append(matrix.Apply(centre));
                ids.append(static_cast<int>(index));
                if (!ReportBuilding(index, total))
                    return false;
            }
        return Build(points, ids);
    }
    // The cast gives null for a geography that is not vector data, which ends here with false.
    const auto* vector = dynamic_cast<const MVectorData*>(geography);
    if (!vector || !vector->GetKestrels())
        return false;
    const Kestrels& store = *vector->GetKestrels();
    if (store.GetGeographyType() == GeoPoints) {
        const QVector<QPair<int, QPointF>> located = store.GetPointsAtTime(time);
        for (int i = 0; i < located.size(); ++i) {
            points.append(matrix.Apply(located[i].second));
            // The first of the pair is the store's own index, which has to be translated to the
            // object id.
            ids.append(static_cast<int>(vector->GetObjectId(located[i].first)));
            if (!ReportBuilding(i, located.size()))
                return false;
        }
        return Build(points, ids);
    }
    const HilbertTree& tree = *store.GetRTree();
    const QVector<int> records = store.GetObservationsAtTime(time);
    for (int i = 0; i < records.size(); ++i) {
        // The loader lives for one pass of the loop, so the polygon must not be kept beyond it;
        // the point and the id are taken out as values.
        HilbertTreeRecordLoader checkOut(&tree, records[i]);
        const auto* polygon = dynamic_cast<const KRPolygon*>(checkOut.GetTreeObject());
        VELT_ASSERT_MSG(polygon, "Invalid object type");
        double x = 0.0;
        double y = 0.0;
        // A polygon without area gives a centroid that is not finite: no centroid either.
        const bool centroid = polygon->GetCentroid(x, y) && std::isfinite(x) && std::isfinite(y);
        // SinglePoint runs only when there is no usable centroid, so its assertion does not
        // concern other polygons.
        points.append(matrix.Apply(centroid ? QPointF(x, y) : SinglePoint(checkOut.Record()->GetObjectBounds())));
        ids.append(static_cast<int>(vector->GetObjectId(checkOut.Record()->GetChainId())));
        if (!ReportBuilding(i, records.size()))
            return false;
    }
    return Build(points, ids);
}

// The vectors must match entry for entry, since ids[i] names points[i].
bool GeoPointTree::Build(const QVector<QPointF>& points, const QVector<int>& ids)
{
    KR_PointTree::SetPoints(points, ids, &VELT_Progress::CheckForCancel, 0, 100);
    return true;
}
