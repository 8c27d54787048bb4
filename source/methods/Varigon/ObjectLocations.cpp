/*
 * Builds a map from time interval to one location per object index. CalculateObjectLocations
 * handles plain positions itself and hands weighted polygons and rasters to
 * CalculateWeightedCentroids, which has WeightPoints sum the weights inside one object after
 * another. Each interval is read at a single representative time. Both functions clear the map
 * first and fill it as they go, so after a false return it may hold some of the intervals and
 * should not be used.
 */
#include "ObjectLocations.h"

#include "KrigingGeometry.h"
#include "PT_RotationMatrix.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
// NaN compares unequal even to itself, so an absent object has to be detected with an isnan test,
// not by comparing with this point.
const QPointF Nowhere(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());

bool Cancelled(qint64 done, qint64 count, int interval, int intervals)
{
    // Each interval gets an equal share of the bar: object 50 of 200 in the second of four
    // intervals gives (25 + 100) / 4 = 31 percent. The lower bounds of 1 prevent a division by
    // zero.
    const qint64 percent = (100 * done / std::max<qint64>(1, count) + 100 * qint64(interval)) / std::max(1, intervals);
    return !VELT_Progress::UpdateProgress(int(percent), nullptr);
}

// Adding the data times lets a location change when the weights change, even where the geometry
// stays the same.
QVector<Interval> WithDataTimes(const QVector<Interval>& times, int datasetId)
{
    QVector<Interval> data;
    VELT_GetAllDatasetTimes(datasetId, 0, data);
    return VELT_MergeIntervals(times, data);
}

QPointF PolygonCentroid(int geographyId, int object, qint64 t)
{
    QPointF centroid = Nowhere;
    VELT_Object shape = VELT_GetObject(geographyId, unsigned(object), t);
    if (shape.isEmpty())
        return Nowhere;
    // Discards whatever a failed call may have left in the point.
    if (!VELT_GetPolygonCentroid(shape, centroid))
        centroid = Nowhere;
    // A shape that was obtained is handed back whether or not its centroid could be computed; the
    // early return above has none to hand back.
    VELT_ReturnObject(shape);
    return centroid;
}

bool HasLocations(const GeoProps& geography)
{
    return geography.geoType == GeoProps::Points || geography.geoType == GeoProps::Polygons
           || geography.geoType == GeoProps::Raster;
}

// The weight points inside one object: hits of the weight tree in its cell or polygon, or the
// weight raster's pixels; points whose weight cannot be read are left out.
struct WeightPoints
{
    GeoProps weights;
    int datasetId = -1;
    int tree = -1;

    // Running sums for the object at hand; the weighted mean is sumX / sumW and sumY / sumW.
    double sumW = 0, sumX = 0, sumY = 0;
    int count = 0;

    void Add(const QPointF& at, double w)
    {
        sumW += w;
        sumX += w * at.x();
        sumY += w * at.y();
        ++count;
    }

    void Gather(const GeoProps& geography, int object, const QRectF& cell, qint64 t)
    {
        // One instance serves all objects, so the sums of the previous one must go first.
        sumW = sumX = sumY = 0;
        count = 0;
        const bool raster = geography.geoType == GeoProps::Raster;
        if (weights.geoType == GeoProps::Raster) {
            PixelList pixels;
            if (raster)
                VELT_QueryRasterWithRect(weights.id, cell, pixels, nullptr);
            else
                VELT_GetPixelCentersInPolygon(weights.id, geography.id, unsigned(object), t, pixels);
            for (const auto& pixel : pixels) {
                double w = 0;
                // The pair is column, then row, both for reading the value and for finding the
                // pixel's centre.
                if (PixelWeight(datasetId, pixel.first, pixel.second, t, w))
                    Add(RasterCellCentre(weights, RasterCellIndex(weights, int(pixel.first), int(pixel.second))), w);
            }
            return;
        }
        // Needs a tree built for the same time t, which the caller sets before gathering.
        for (const ptTreeQueryResult& hit : TreePointsInObject(tree, geography, object, cell, t)) {
            double w = 0;
            if (ObjectWeight(datasetId, hit.id, t, w))
                Add(hit.point, w);
        }
    }
};
} // namespace

qint64 RepresentativeTime(const TimeStamp& interval) { return interval.timeInInterval(); }

QVector<Interval> ObjectTimes(const GeoProps& geography)
{
    QVector<Interval> times;
    // A raster's cells share one time span, so a single interval describes them all.
    if (geography.geoType == GeoProps::Raster)
        times.append(geography.timeBounds.toInterval());
    else
        VELT_GetAllObjectTimes(geography.id, times);
    return times;
}

bool ObjectWeight(int datasetId, int object, qint64 t, double& weight)
{
    // The type of the last argument picks the overload: the decimal read is tried first, then the
    // integer one.
    if (VELT_GetDataValue(datasetId, 0, unsigned(object), t, weight))
        return true;
    int whole = 0;
    if (!VELT_GetDataValue(datasetId, 0, unsigned(object), t, whole))
        return false;
    weight = whole;
    return true;
}

bool PixelWeight(int datasetId, unsigned column, unsigned row, qint64 t, double& weight)
{
    // As for objects, but the integer fallback reads 64 bits.
    if (VELT_GetRasterValue(datasetId, 0, column, row, t, weight))
        return true;
    qint64 whole = 0;
    if (!VELT_GetRasterValue(datasetId, 0, column, row, t, whole))
        return false;
    weight = double(whole);
    return true;
}

QVector<ptTreeQueryResult> TreePointsInObject(int tree, const GeoProps& geography, int object, const QRectF& cell,
                                              qint64 t)
{
    QVector<ptTreeQueryResult> hits;
    if (geography.geoType == GeoProps::Raster)
        VELT_QueryPointTreeWithRect(tree, cell, hits);
    else
        VELT_QueryPointTreeWithPolygon(tree, geography.id, object, t, hits);
    return hits;
}

bool CalculateObjectLocations(int geographyId, bool useWeightedCentroids, int weightDatasetId, LocationMap& locations)
{
    locations.clear();
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    if (!VELT_Progress::UpdateProgress(0, nullptr))
        return false;
    if (!HasLocations(geography))
        throw std::logic_error("Invalid geography");
    QVector<Interval> times = ObjectTimes(geography);
    // Applies to point geographies as well: their positions ignore the weights, yet their
    // intervals are still split at the weights' times.
    if (useWeightedCentroids)
        times = WithDataTimes(times, weightDatasetId);
    // A point has no inside to gather weights from, so it keeps its own position.
    if (useWeightedCentroids && geography.geoType != GeoProps::Points)
        return CalculateWeightedCentroids(geographyId, weightDatasetId, locations);

    const int count = int(geography.objectCount);
    if (geography.geoType == GeoProps::Raster) {
        // Cell centres do not depend on time, so one entry under the raster's time bounds is
        // enough. It is inserted after the loop, and a cancelled run leaves the map empty.
        QVector<QPointF> centres(count);
        for (int k = 0; k < count; ++k) {
            centres[k] = RasterCellCentre(geography, k);
            if (Cancelled(k, count, 0, 1))
                return false;
        }
        locations.insert(geography.timeBounds, centres);
        return true;
    }
    for (int i = 0; i < times.size(); ++i) {
        const TimeStamp interval(times[i]);
        const qint64 t = RepresentativeTime(interval);
        // Objects that cannot be read at t keep this value, so indices still line up with the
        // geography's objects.
        QVector<QPointF> at(count, Nowhere);
        for (int k = 0; k < count; ++k) {
            if (geography.geoType == GeoProps::Points) {
                QPointF p;
                if (VELT_GetPointVertex(geographyId, unsigned(k), t, p))
                    at[k] = p;
            } else {
                at[k] = PolygonCentroid(geographyId, k, t);
            }
            if (Cancelled(k, count, i, times.size()))
                return false;
        }
        locations.insert(interval, at);
    }
    return true;
}

bool CalculateWeightedCentroids(int geographyId, int weightDatasetId, LocationMap& locations)
{
    locations.clear();
    if (!VELT_Progress::UpdateProgress(0, nullptr))
        return false;
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    const QVector<Interval> times = WithDataTimes(ObjectTimes(geography), weightDatasetId);
    WeightPoints gather;
    gather.weights = VELT_GetGeographyProperties(DataId(weightDatasetId).GeoId());
    gather.datasetId = weightDatasetId;
    if (!HasLocations(gather.weights))
        throw std::logic_error("Invalid geography");
    const bool raster = geography.geoType == GeoProps::Raster;
    const int count = int(geography.objectCount);
    for (int q = 0; q < times.size(); ++q) {
        const TimeStamp interval(times[q]);
        const qint64 t = RepresentativeTime(interval);
        // An interval already in the map is reused instead of being reset.
        auto entry = locations.find(interval);
        if (entry == locations.end())
            entry = locations.insert(interval, QVector<QPointF>(count, Nowhere));
        gather.tree = -1;
        // The tree holds the weights' positions at t and is therefore rebuilt for each interval.
        // Raster weights are queried directly and leave the id at -1.
        if (gather.weights.geoType != GeoProps::Raster) {
            const PT_RotationMatrix identity;
            gather.tree = gather.weights.geoType == GeoProps::Points
                              ? VELT_CreatePointTreeFromGeography(gather.weights.id, t, identity)
                              : VELT_CreatePointTreeFromCentroids(gather.weights.id, t, identity);
            // Trees of earlier intervals are already deleted here, so there is nothing to release.
            if (gather.tree < 0)
                return false;
        }
        // Refers into the map; nothing is inserted while the objects are processed, so it stays
        // valid.
        QVector<QPointF>& at = *entry;
        for (int i = 0; i < count; ++i) {
            QRectF cell;
            if (raster)
                cell = RasterCellRect(geography, i);
            // A polygon without bounds at t is skipped and stays at (NaN, NaN).
            if (raster || VELT_GetObjectBounds(geographyId, unsigned(i), t, cell)) {
                gather.Gather(geography, i, cell, t);
                // Weights 1 and 3 at x = 0 and x = 8 give 24 / 4 = 6. A zero sum, from zero
                // weights or from ones that cancel out, would divide by zero and takes the
                // fallback.
                if (gather.count > 0 && gather.sumW != 0)
                    at[i] = QPointF(gather.sumX / gather.sumW, gather.sumY / gather.sumW);
                else
                    at[i] = raster ? cell.center() : PolygonCentroid(geographyId, i, t);
            }
            if (Cancelled(i, count, q, times.size())) {
                // The tree belongs to this loop, so leaving early has to delete it just as the
                // normal end of the interval does.
                if (gather.tree >= 0)
                    VELT_DeletePointTree(gather.tree);
                return false;
            }
        }
        if (gather.tree >= 0)
            VELT_DeletePointTree(gather.tree);
    }
    return true;
}
