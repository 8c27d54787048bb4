/*
 * Turns the objects of a geography into clouds of weighted points per time interval, and sorts
 * destinations under the source objects that contain them. DiscretizeGeography takes one of two
 * routes: points from a second geography, thinned to a limit, or points scattered in the object
 * itself. Both fill the caller's maps as they go, so a false return can leave partly filled maps
 * behind. GroupDestinationsBySource works on its own from locations found beforehand. Point trees
 * live for one interval and are deleted before the next one is built.
 */
#include "KrigingDiscretization.h"

#include "KrigingGeometry.h"
#include "PT_RotationMatrix.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Points per object when the discretization geography leaves one empty and no limit is set.
constexpr int FallbackPointCount = 20;

// Folds both loops into one percentage, with interval counted from 0: object 50 of 200 in interval
// 1 of 4 gives (25 + 100) / 4 = 31. The 64-bit product keeps 100 * done from overflowing. True
// means that the user asked to stop.
bool Cancelled(int done, int count, int interval, int intervals)
{
    const qint64 percent = (100 * qint64(done) / std::max(1, count) + 100 * qint64(interval)) / std::max(1, intervals);
    return !VELT_Progress::UpdateProgress(int(percent), nullptr);
}

QVector<Interval> Times(const QVector<Interval>& working, const QVector<Interval>& by)
{
    return VELT_IntervalIntersection(working, by, true);
}

// The intervals the discretization geography and its weights narrow the list to.
QVector<Interval> DiscretizationIntervals(const QVector<Interval>& intervals, const GeoProps& disc, int weightDatasetId)
{
    // A raster without weights leaves the list as it is. Points and polygons cut it to the times
    // at which they have objects, and a weight dataset cuts it further to the times of its data.
    QVector<Interval> working = intervals;
    if (disc.geoType != GeoProps::Raster) {
        QVector<Interval> objects;
        VELT_GetAllObjectTimes(disc.id, objects);
        working = Times(working, objects);
        if (weightDatasetId >= 0) {
            QVector<Interval> data;
            VELT_GetAllDatasetTimes(weightDatasetId, 0, data);
            working = Times(working, data);
        }
    } else if (weightDatasetId >= 0) {
        QVector<Interval> images;
        VELT_GetRasterIntervals(weightDatasetId, 0, images);
        working = Times(working, images);
    }
    return working;
}

QVector<QPointF> RandomPointsIn(int geographyId, int object, qint64 t, int count)
{
    QVector<QPointF> points;
    VELT_Object shape = VELT_GetObject(geographyId, unsigned(object), t);
    if (shape.isEmpty())
        return points;
    // A failed draw gives the same empty list as an object without a shape, and the shape is
    // handed back whether or not the draw worked.
    if (!VELT_GetRandomPointsInPolygon(shape, count, points))
        points.clear();
    VELT_ReturnObject(shape);
    return points;
}

// The interval's entry, one empty value per object.
template <class T>
QVector<T>& EmptyEntry(QMap<TimeStamp, QVector<T>>& map, const TimeStamp& interval, int count)
{
    // Overwrites what was stored under the same interval and sizes the list up front, so callers
    // can write by object index and objects without points keep an empty value.
    QVector<T>& entry = map[interval];
    entry = QVector<T>(count);
    return entry;
}

Discretization Weighted(const QVector<QPointF>& points)
{
    Discretization out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.append({ p.x(), p.y(), 1.0 });
    return out;
}

// The points of the discretization geography inside one source object.
struct DiscretizationSource
{
    GeoProps disc;
    int weightDatasetId = -1;
    int tree = -1;

    // Needs the tree of the current interval, unless the discretization geography is a raster,
    // which is asked for its pixel centres directly. A point whose weight cannot be read is
    // dropped; weight 1 is for runs without a weight dataset.
    Discretization Inside(const GeoProps& source, int object, const QRectF& cell, qint64 t) const
    {
        const bool rasterSource = source.geoType == GeoProps::Raster;
        Discretization points;
        if (disc.geoType == GeoProps::Raster) {
            PixelList pixels;
            if (rasterSource)
                VELT_GetPixelCentersInRect(disc.id, cell, pixels);
            else
                VELT_GetPixelCentersInPolygon(disc.id, source.id, unsigned(object), t, pixels);
            for (const auto& pixel : pixels) {
                double w = 1.0;
                if (weightDatasetId >= 0 && !PixelWeight(weightDatasetId, pixel.first, pixel.second, t, w))
                    continue;
                // The pixel comes as column and row, which are folded into the single index that
                // RasterCellCentre expects.
                const QPointF at = RasterCellCentre(disc, RasterCellIndex(disc, int(pixel.first), int(pixel.second)));
                points.append({ at.x(), at.y(), w });
            }
            return points;
        }
        for (const ptTreeQueryResult& hit : TreePointsInObject(tree, source, object, cell, t)) {
            double w = 1.0;
            if (weightDatasetId >= 0 && !ObjectWeight(weightDatasetId, hit.id, t, w))
                continue;
            points.append({ hit.point.x(), hit.point.y(), w });
        }
        return points;
    }
};

// Each interval goes through the same steps: build the tree, collect the points inside each
// object, fill the objects left empty, thin, and delete the tree.
bool DiscretizeByGeography(const GeoProps& source, int discGeographyId, int weightDatasetId,
                           const QVector<Interval>& intervals, int pointLimit, DiscretizationMap& discretization,
                           BoundsMap& bounds)
{
    DiscretizationSource from;
    from.disc = VELT_GetGeographyProperties(discGeographyId);
    from.weightDatasetId = weightDatasetId;
    const int type = from.disc.geoType;
    if (type != GeoProps::Points && type != GeoProps::Polygons && type != GeoProps::Raster)
        throw std::logic_error("Invalid discretization geography");
    const QVector<Interval> times = DiscretizationIntervals(intervals, from.disc, weightDatasetId);
    const bool rasterSource = source.geoType == GeoProps::Raster;
    const int count = int(source.objectCount);
    // A limit of 0 keeps all points found, but an empty object still needs a count to be filled
    // with: limit 0 gives 20, limit 8 gives 8.
    const int fallback = pointLimit > 0 ? pointLimit : FallbackPointCount;
    for (int k = 0; k < times.size(); ++k) {
        const TimeStamp interval(times[k]);
        const qint64 t = RepresentativeTime(interval);
        QVector<Discretization>& points = EmptyEntry(discretization, interval, count);
        QVector<QRectF>& rects = EmptyEntry(bounds, interval, count);
        if (type != GeoProps::Raster) {
            const PT_RotationMatrix identity;
            from.tree = type == GeoProps::Points ? VELT_CreatePointTreeFromGeography(from.disc.id, t, identity)
                                                 : VELT_CreatePointTreeFromCentroids(from.disc.id, t, identity);
            if (from.tree < 0)
                return false;
        }
        bool cancelled = false;
        for (int g = 0; g < count && !cancelled; ++g) {
            QRectF cell;
            // A raster cell's rectangle serves the search and the fallback grid but is not stored.
            // A polygon whose bounds cannot be read keeps an empty rectangle.
            if (rasterSource)
                cell = RasterCellRect(source, g);
            else if (VELT_GetObjectBounds(source.id, unsigned(g), t, cell))
                rects[g] = cell;
            Discretization inside = from.Inside(source, g, cell, t);
            // Reached when no point lies in the object and also when none of those inside has a
            // weight. The replacements all carry weight 1.
            if (inside.isEmpty())
                inside =
                    rasterSource ? BuildCellGrid(cell, fallback) : Weighted(RandomPointsIn(source.id, g, t, fallback));
            ThinDiscretization(inside, pointLimit, VELT_GetUniformDeviate);
            points[g] = inside;
            // Sets a flag rather than returning, so that the tree of this interval is deleted
            // before the function leaves.
            cancelled = Cancelled(g, count, k, times.size());
        }
        if (from.tree >= 0)
            VELT_DeletePointTree(from.tree);
        if (cancelled)
            return false;
    }
    return true;
}

bool DiscretizeByRandomPoints(const GeoProps& source, const QVector<Interval>& intervals, int randomPoints,
                              DiscretizationMap& discretization, BoundsMap& bounds)
{
    if (randomPoints <= 0)
        throw std::logic_error("nRandomPts > 0");
    const bool rasterSource = source.geoType == GeoProps::Raster;
    const int count = int(source.objectCount);
    for (int k = 0; k < intervals.size(); ++k) {
        const TimeStamp interval(intervals[k]);
        const qint64 t = RepresentativeTime(interval);
        QVector<Discretization>& points = EmptyEntry(discretization, interval, count);
        QVector<QRectF>& rects = EmptyEntry(bounds, interval, count);
        for (int g = 0; g < count; ++g) {
            // A pixel has no polygon to scatter points in: it gets the regular grid of its cell.
            if (rasterSource) {
                points[g] = BuildCellGrid(RasterCellRect(source, g), randomPoints);
            } else {
                VELT_GetObjectBounds(source.id, unsigned(g), t, rects[g]);
                points[g] = Weighted(RandomPointsIn(source.id, g, t, randomPoints));
            }
            if (Cancelled(g, count, k, intervals.size()))
                return false;
        }
    }
    return true;
}

// A Fenwick tree over which points are left, to find the k-th one left in log n.
class Survivors
{
public:
    // Builds the tree in linear time: each node adds its finished sum to its parent, the index
    // plus its lowest set bit. For n = 5, nodes 1 to 5 hold 1, 2, 1, 4, 1.
    explicit Survivors(int n) : mTree(n + 1, 0), mCount(n)
    {
        for (int i = 1; i <= n; ++i) {
            mTree[i] += 1;
            const int parent = i + (i & -i);
            if (parent <= n)
                mTree[parent] += mTree[i];
        }
    }
    int Count() const { return mCount; }
    // The index of the k-th point left (0-based), which is taken out.
    int Remove(int k)
    {
        // Needs 0 <= k < Count(). The walk starts at the largest power of two that is a valid
        // node.
        int position = 0;
        int step = 1;
        while (step * 2 < int(mTree.size()))
            step *= 2;
        // Skips a block when it holds no more than k points. With 5 points and k = 2, block 4 (4
        // points) is too large, block 2 (2 points) is skipped and leaves k = 0, and node 3 stays,
        // so index 2 is returned. A second call with k = 2 then returns index 3.
        for (; step > 0; step /= 2)
            if (position + step < int(mTree.size()) && mTree[position + step] <= k) {
                position += step;
                k -= mTree[position];
            }
        // The nodes are 1-based, so the point at index position is node position + 1. Each block
        // that covers it loses one.
        for (int i = position + 1; i < int(mTree.size()); i += i & -i)
            mTree[i] -= 1;
        --mCount;
        return position;
    }

private:
    std::vector<int> mTree;
    int mCount;
};
} // namespace

void ThinDiscretization(Discretization& points, int limit, const std::function<double()>& uniform)
{
    // Returning before the first draw means that a list within the limit uses up no random
    // numbers.
    if (limit <= 0 || points.size() <= limit)
        return;
    Survivors left(points.size());
    std::vector<bool> removed(size_t(points.size()), false);
    while (left.Count() > limit) {
        // With 10 points left, a deviate of 0.37 takes out the fourth (k = 3). The clamp keeps a
        // deviate of exactly 1 from pointing past the end.
        const int k = std::clamp(int(uniform() * left.Count()), 0, left.Count() - 1);
        removed[size_t(left.Remove(k))] = true;
    }
    Discretization kept;
    kept.reserve(limit);
    // Remove returns indices into the original list, so the marks can be applied in one pass that
    // keeps the points in their first order.
    for (int i = 0; i < points.size(); ++i)
        if (!removed[size_t(i)])
            kept.append(points[i]);
    points = kept;
}

// The discretization geography, its weights and pointLimit are read only when byGeography is true,
// randomPoints only when it is false.
bool DiscretizeGeography(int geographyId, int discGeographyId, int weightDatasetId, bool byGeography,
                         const QVector<Interval>& intervals, int pointLimit, int randomPoints,
                         DiscretizationMap& discretization, BoundsMap& bounds)
{
    const GeoProps source = VELT_GetGeographyProperties(geographyId);
    if (byGeography)
        return DiscretizeByGeography(source, discGeographyId, weightDatasetId, intervals, pointLimit, discretization,
                                     bounds);
    return DiscretizeByRandomPoints(source, intervals, randomPoints, discretization, bounds);
}

namespace {
// The interval must be a key of the map. The pointer returned refers into the map and holds only
// while the map is not changed.
const QVector<QPointF>* LocationsAt(const LocationMap& map, const TimeStamp& interval, const char* missing)
{
    const auto it = map.find(interval);
    if (it == map.end())
        throw std::logic_error(missing);
    return &*it;
}

// locations may be null for a raster, whose centres are computed. An object past the end of the
// list counts as having no location.
QPointF LocationOf(const GeoProps& geography, const QVector<QPointF>* locations, int object)
{
    if (geography.geoType == GeoProps::Raster)
        return RasterCellCentre(geography, object);
    return object < locations->size() ? (*locations)[object] : QPointF(qQNaN(), qQNaN());
}
} // namespace

// With destinations 0 to 4, a source 0 that holds 1 and 3, an empty source 1 and a source 2
// without a location, the records are {1, 3}, {}, {0}, {2}, {4}.
bool GroupDestinationsBySource(const GeoProps& source, const GeoProps& destination, const QVector<Interval>& intervals,
                               const LocationMap& srcCentroids, const LocationMap& destCentroids, AreaRecordMap& areas)
{
    const bool rasterSource = source.geoType == GeoProps::Raster;
    const bool rasterDestination = destination.geoType == GeoProps::Raster;
    if (!rasterDestination && destination.geoType != GeoProps::Points && destination.geoType != GeoProps::Polygons)
        return false;
    const int sources = int(source.objectCount);
    const int destinations = int(destination.objectCount);
    for (int k = 0; k < intervals.size(); ++k) {
        const TimeStamp interval(intervals[k]);
        const qint64 t = RepresentativeTime(interval);
        const QVector<QPointF>* srcAt =
            rasterSource ? nullptr : LocationsAt(srcCentroids, interval, "srcCentroidIt != srcCentroids.end()");
        const QVector<QPointF>* destAt =
            rasterDestination ? nullptr : LocationsAt(destCentroids, interval, "destCentroidIt != destCentroids.end()");
        // Raster destinations are found by their pixel centres and need no tree.
        int tree = -1;
        if (!rasterDestination) {
            const PT_RotationMatrix identity;
            tree = destination.geoType == GeoProps::Polygons
                       ? VELT_CreatePointTreeFromCentroids(destination.id, t, identity)
                       : VELT_CreatePointTreeFromGeography(destination.id, t, identity);
            if (tree < 0)
                return false;
        }
        QVector<AreaRecord>& records = areas[interval];
        records.clear();
        // Marks the destinations that some source holds. One that lies in several sources is
        // listed in the record of each and gets no record of its own.
        std::vector<bool> contained(size_t(std::max(0, destinations)), false);
        bool cancelled = false;
        for (int e = 0; e < sources && !cancelled; ++e) {
            const QPointF at = LocationOf(source, srcAt, e);
            cancelled = Cancelled(e, sources, k, intervals.size());
            // A source without a location gets no record. Its destinations stay unmarked and are
            // picked up singly below, unless another source holds them.
            if (IsMissingPoint(at))
                continue;
            const QRectF cell = rasterSource ? RasterCellRect(source, e) : QRectF();
            AreaRecord record;
            record.location = at;
            record.source = e;
            if (rasterDestination) {
                PixelList pixels;
                if (rasterSource)
                    VELT_GetPixelCentersInRect(destination.id, cell, pixels);
                else
                    VELT_GetPixelCentersInPolygon(destination.id, source.id, unsigned(e), t, pixels);
                for (const auto& pixel : pixels)
                    record.ids.append(RasterCellIndex(destination, int(pixel.first), int(pixel.second)));
            } else {
                for (const ptTreeQueryResult& hit : TreePointsInObject(tree, source, e, cell, t))
                    record.ids.append(hit.id);
            }
            // The range test guards the marks alone; the record keeps its ids as they were found.
            for (int id : record.ids)
                if (id >= 0 && id < destinations)
                    contained[size_t(id)] = true;
            records.append(record);
        }
        if (tree >= 0)
            VELT_DeletePointTree(tree);
        if (cancelled)
            return false;
        for (int d = 0; d < destinations; ++d) {
            if (contained[size_t(d)])
                continue;
            const QPointF at = LocationOf(destination, destAt, d);
            // A record made here has the one destination as its content and that destination's own
            // location, and names no source.
            if (!IsMissingPoint(at))
                records.append({ { d }, at });
        }
    }
    return true;
}
