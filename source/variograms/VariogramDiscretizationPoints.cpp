/*
 * Places discretization points in the polygons or pixels of a geography for each requested time,
 * and derives object centroids from the same kind of weighted points.
 * CalculateDiscretizationPoints and CalculateCustomCentroids set up an IntervalContext once, renew
 * its time, tree and weights per interval, and then go through the objects. AddWeightedPoints
 * reads that context to collect the points of one object. The context does not own the tree or the
 * weights, so it must not be used after the interval's PointTreeUse and IntervalWeights are gone.
 */
#include "VariogramDiscretizationPoints.h"

#include "GeoProps.h"
#include "MersenneTwister.h"
#include "PT_RotationMatrix.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "pluginapi/GeographyAccessAPI.h"
#include "pluginapi/ObjectGeometryAPI.h"
#include "pluginapi/PointTreeAPI.h"
#include "pluginapi/RasterAPI.h"
#include "VariogramDiscretization.h"

#include <QSet>

#include <cmath>
#include <limits>

const char* const VariogramFunctions::discretizingProgressText = "Calculating discretization points:";
const char* const VariogramFunctions::invalidPolygonsTitle = "Invalid polygons encountered";
const char* const VariogramFunctions::invalidPolygonsText =
    "Some polygons are invalid (self-intersections)\nand discretization points can't be calculated for them.\n"
    "They will be excluded from the deconvolution procedure.";
const char* const VariogramFunctions::polygonCentroidsProgressText = "Calculating polygon centroids";
const char* const VariogramFunctions::customCentroidsProgressText = "Calculating object centroids:";

namespace {

// Stands in for the maximum when the request sets none, both for placing fallback points and for
// estimating the size of the result.
constexpr int defaultFallbackCount = 20;

// A handle of the point tree that is given back however the interval ends.
class PointTreeUse
{
public:
    explicit PointTreeUse(int handle) : mHandle(handle) {}
    ~PointTreeUse()
    {
        // A negative handle means that there is no tree to delete, as with raster weights or no
        // weighting.
        if (mHandle >= 0)
            VELT_DeletePointTree(mHandle);
    }
    // A copy would delete the same tree a second time.
    PointTreeUse(const PointTreeUse&) = delete;
    PointTreeUse& operator=(const PointTreeUse&) = delete;
    int Handle() const { return mHandle; }

private:
    int mHandle;
};

// An object's geometry at a time, given back when the object is done.
class ObjectUse
{
public:
    // The constructor takes the object and the destructor returns it, also when the geometry turns
    // out to be empty, so the early returns in the callers need no cleanup.
    ObjectUse(int geographyId, int object, qint64 time) : mObject(VELT_GetObject(geographyId, unsigned(object), time))
    {
    }
    ~ObjectUse() { VELT_ReturnObject(mObject); }
    ObjectUse(const ObjectUse&) = delete;
    ObjectUse& operator=(const ObjectUse&) = delete;
    const VELT_Object& Get() const { return mObject; }

private:
    VELT_Object mObject;
};

// The weights of one interval, read once for all objects: by object index for a vector weight
// geography, by pixel index for a raster one.
class IntervalWeights
{
public:
    // A dataset id that is not valid selects unit weights, and no values are read. If reading
    // fails, the values are left empty, so Weight refuses each index and the callers use their
    // fallback instead of partly read data.
    IntervalWeights(const DataId& dataset, bool raster, qint64 time) : mUnit(!dataset.isValid())
    {
        if (mUnit)
            return;
        if (raster) {
            MissingFlag flag;
            if (!VELT_GetRasterDataAsDecimal(int(dataset), 0, time, mValues, flag))
                mValues.clear();
        } else if (!VELT_GetNumericValues(int(dataset), 0, time, mValues, mMissing)) {
            mValues.clear();
        }
    }

    // False when the point has no weight at the time.
    bool Weight(int index, double& weight) const
    {
        if (mUnit) {
            weight = 1.0;
            return true;
        }
        // The index comes from a spatial query and may lie beyond the values read, for instance
        // when reading them failed.
        if (index < 0 || index >= mValues.size() || mMissing.contains(index))
            return false;
        weight = mValues.at(index);
        // A NaN or infinite value counts as no weight, since a single one would spoil a weighted
        // sum.
        return std::isfinite(weight);
    }

private:
    bool mUnit;
    QVector<double> mValues;
    QSet<int> mMissing;
};

// What all objects of one interval share.
struct IntervalContext
{
    const DiscretizationRequest* request = nullptr;
    GeoProps geography;
    GeoProps weightGeography;
    RegularizationGrid grid;
    RegularizationGrid weightGrid;
    qint64 time = 0;
    int tree = -1;
    const IntervalWeights* weights = nullptr;
};

// Appends the weighted points that fall in one object: pixel centres for a raster weight
// geography, otherwise hits from the point tree. Raster objects are searched by the rectangle in
// region, polygons by their own outline, for which region is not used. Points without a weight are
// left out, so the list may stay empty, and the caller has to choose the fallback.
void AddWeightedPoints(const IntervalContext& context, int object, const QRectF& region,
                       QVector<DiscretizationPoint>& points)
{
    const bool rasterObject = context.grid.IsRaster();
    if (context.weightGrid.IsRaster()) {
        PixelList pixels;
        const bool found = rasterObject
                               ? VELT_GetPixelCentersInRect(context.weightGeography.id, region, pixels)
                               : VELT_GetPixelCentersInPolygon(context.weightGeography.id, context.geography.id,
                                                               unsigned(object), context.time, pixels);
        if (!found)
            return;
        for (const auto& pixel : pixels) {
            // Raster weights are indexed row by row: column 3 of row 2 in a raster with 10 columns
            // is index 23. The same index gives the pixel's bounds below.
            const int index = int(pixel.second) * context.weightGrid.columns + int(pixel.first);
            double weight = 0.0;
            if (!context.weights->Weight(index, weight))
                continue;
            const QPointF centre = context.weightGrid.PixelBounds(index).center();
            points.append({ centre.x(), centre.y(), weight });
        }
        return;
    }
    // Without a tree there is nothing to query, and the object is treated like one that contains
    // no points.
    if (context.tree < 0)
        return;
    QVector<ptTreeQueryResult> hits;
    const bool found =
        rasterObject ? VELT_QueryPointTreeWithRect(context.tree, region, hits)
                     : VELT_QueryPointTreeWithPolygon(context.tree, context.geography.id, object, context.time, hits);
    if (!found)
        return;
    for (const ptTreeQueryResult& hit : hits) {
        double weight = 0.0;
        // The hit's id serves as the index of its weight, so it has to be the object index in the
        // weight geography.
        if (hit.id < 0 || !context.weights->Weight(hit.id, weight))
            continue;
        points.append({ hit.point.x(), hit.point.y(), weight });
    }
}

// Random points in the polygon, weight 1; false when none could be placed.
bool AddRandomPoints(const VELT_Object& polygon, int count, QVector<DiscretizationPoint>& points)
{
    QVector<QPointF> placed;
    if (!VELT_GetRandomPointsInPolygon(polygon, count, placed))
        return false;
    for (const QPointF& point : placed)
        points.append({ point.x(), point.y(), 1.0 });
    return true;
}

// May add more or fewer points than count, because the grid is rounded to whole rows and columns.
void AddGridPoints(const QRectF& pixel, int count, QVector<DiscretizationPoint>& points)
{
    for (const QPointF& point : VariogramFunctions::PixelGridPoints(pixel, count))
        points.append({ point.x(), point.y(), 1.0 });
}

// The points and box of one object; false when it is a polygon no point could be placed in.
bool DiscretizeObject(const IntervalContext& context, int object, QVector<DiscretizationPoint>& points, QRectF& extent)
{
    const DiscretizationRequest& request = *context.request;
    const int fallbackCount = request.maxPointCount > 0 ? request.maxPointCount : defaultFallbackCount;
    if (context.grid.IsRaster()) {
        // Weighted only: without weighting a raster shares one pattern.
        const QRectF pixel = context.grid.PixelBounds(object);
        AddWeightedPoints(context, object, pixel, points);
        if (points.isEmpty())
            AddGridPoints(pixel, fallbackCount, points);
        // The fallback grid is thinned too, because a long narrow pixel can exceed the maximum: 20
        // points in a pixel 1 wide and 100 high become 1 column of 44.
        VariogramFunctions::ThinPoints(points, request.maxPointCount, MersenneTwisterNext);
        return true;
    }
    const ObjectUse polygon(context.geography.id, object, context.time);
    // A polygon that is empty at this time is not an invalid one. It keeps an empty list and an
    // untouched extent, and returning true avoids the warning flag.
    if (polygon.Get().isEmpty())
        return true;
    VELT_GetObjectBounds(context.geography.id, unsigned(object), context.time, extent);
    // Without weighting the request's own point count applies; the maximum and the thinning
    // concern weighted points.
    if (!request.weighted)
        return AddRandomPoints(polygon.Get(), request.pointCount, points);
    AddWeightedPoints(context, object, extent, points);
    // No weighted point in the polygon, or none with a usable weight, leads to random points of
    // weight 1, so that the object still takes part.
    if (points.isEmpty())
        return AddRandomPoints(polygon.Get(), fallbackCount, points);
    // Thinning picks points at random regardless of their weight, and those that remain keep the
    // weight they had.
    VariogramFunctions::ThinPoints(points, request.maxPointCount, MersenneTwisterNext);
    return true;
}

// The geography types that can supply weighted points: rasters through their pixel centres, the
// others through a point tree.
bool IsPointSource(const GeoProps& geography)
{
    return geography.geoType == GeoProps::Points || geography.geoType == GeoProps::Polygons
           || geography.geoType == GeoProps::Raster;
}

} // namespace

// An interval with lists of its own gets those; another index gets the shared pattern. The lists
// stay empty for an unweighted raster, so there each t leads to the pattern.
VariogramCalcSettings DiscretizationPoints::Settings(int t) const
{
    VariogramCalcSettings settings;
    if (t >= 0 && t < pointsPerTime.size()) {
        settings.mode = VariogramCalcSettings::OwnPoints;
        settings.objectPoints = pointsPerTime.at(t);
        settings.objectExtents = extentsPerTime.value(t);
    } else {
        settings.mode = VariogramCalcSettings::SharedPixelPattern;
    }
    settings.pixelPattern = pixelPattern;
    return settings;
}

namespace VariogramFunctions {

// For a geography that is not a raster the grid keeps its defaults, and callers ask IsRaster() on
// it to tell the two cases apart.
RegularizationGrid GridOfGeography(const GeoProps& geography)
{
    RegularizationGrid grid;
    if (geography.geoType == GeoProps::Raster) {
        grid.columns = geography.columns;
        grid.rows = geography.rows;
        grid.bounds = geography.bounds;
    }
    return grid;
}

// There are two kinds of result. An unweighted raster gets one pixelPattern and empty lists per
// time; other input gets points and extents indexed by interval and then by object. The outcome
// has to be looked at first, because a canceled run returns with the remaining lists still empty.
DiscretizationPoints CalculateDiscretizationPoints(const DiscretizationRequest& request,
                                                   const RegularizationProgress& progress)
{
    DiscretizationPoints result;
    IntervalContext context;
    context.request = &request;
    context.geography = VELT_GetGeographyProperties(request.geographyId);
    context.grid = VariogramFunctions::GridOfGeography(context.geography);
    const bool raster = context.grid.IsRaster();
    if (!raster && context.geography.geoType != GeoProps::Polygons) {
        result.outcome = DiscretizationPoints::WrongGeography;
        return result;
    }
    if (raster && !request.weighted) {
        // One grid inside the first pixel, which every pixel repeats.
        if (request.pointCount > maxDiscretizationEntries) {
            result.outcome = DiscretizationPoints::TooLarge;
            return result;
        }
        const QRectF first = context.grid.PixelBounds(0);
        const double w = first.width();
        const double h = first.height();
        // A pixel without width or height leaves the pattern empty.
        if (w > 0 && h > 0) {
            const int nx = std::max(1, int(std::floor(std::sqrt(request.pointCount * w / h) + 1e-15)));
            const int ny = std::max(1, int(std::floor(std::sqrt(request.pointCount * h / w) + 1e-15)));
            // The product can exceed the requested count when the pixel is long and narrow, since
            // the shorter side still gets one point: 20 points at a ratio of 1 to 100 give 1 by
            // 44. It is taken in 64 bits to avoid overflow.
            if (qint64(nx) * ny > maxDiscretizationEntries) {
                result.outcome = DiscretizationPoints::TooLarge;
                return result;
            }
            for (int j = 1; j <= ny; ++j)
                for (int i = 1; i <= nx; ++i)
                    result.pixelPattern.append(QPointF(first.x() + i * w / (nx + 1), first.y() + j * h / (ny + 1)));
        }
        return result;
    }
    // Weighted requests do not use pointCount, so it may be 0 there.
    if (!request.weighted && request.pointCount <= 0) {
        result.outcome = DiscretizationPoints::NoPointCount;
        return result;
    }
    if (request.weighted) {
        context.weightGeography = VELT_GetGeographyProperties(request.weightGeographyId);
        context.weightGrid = VariogramFunctions::GridOfGeography(context.weightGeography);
        if (!IsPointSource(context.weightGeography)) {
            result.outcome = DiscretizationPoints::WrongGeography;
            return result;
        }
    }

    const int objects = int(context.geography.objectCount);
    const int intervals = request.timeStamps.size();
    // A hostile request must not size lists it cannot hold: every interval holds a list per object,
    // and random points are placed as asked.
    const int fallbackCount = request.maxPointCount > 0 ? request.maxPointCount : defaultFallbackCount;
    // The 1 stands for the list that an object has even without points. For 1000 unweighted
    // polygons, 12 intervals and 50 points, the estimate is 1000 * 12 * 51 = 612000 entries.
    // Starting from a qint64 keeps the product from being computed in int.
    const qint64 perObject = 1 + std::max(0, request.weighted ? fallbackCount : request.pointCount);
    if (qint64(objects) * std::max(1, intervals) * perObject > maxDiscretizationEntries) {
        result.outcome = DiscretizationPoints::TooLarge;
        return result;
    }
    // Sized up front, so that the index of a list equals the interval and object index, including
    // objects that end up without points.
    result.pointsPerTime.resize(intervals);
    result.extentsPerTime.resize(intervals);
    for (int t = 0; t < intervals; ++t) {
        context.time = request.timeStamps.at(t).timeInInterval();
        result.pointsPerTime[t].resize(objects);
        result.extentsPerTime[t].resize(objects);
        const bool vectorWeights = request.weighted && !context.weightGrid.IsRaster();
        // Built anew per interval, because the tree is made for one time. It is declared inside
        // the loop so that it is deleted before the next one is created, also on cancellation.
        const PointTreeUse tree(vectorWeights ? VELT_CreatePointTreeFromGeography(context.weightGeography.id,
                                                                                  context.time, PT_RotationMatrix())
                                              : -1);
        context.tree = tree.Handle();
        const IntervalWeights weights(request.weighted ? request.weightDatasetId : DataId(),
                                      context.weightGrid.IsRaster(), context.time);
        // Points at a local of this loop pass, so it has to be set again for each interval.
        context.weights = &weights;
        for (int i = 0; i < objects; ++i) {
            if (!DiscretizeObject(context, i, result.pointsPerTime[t][i], result.extentsPerTime[t][i])) {
                // One bad polygon does not end the run: it is left without points, the flag is
                // raised for the caller, and the other objects go on.
                result.invalidPolygons = true;
                result.pointsPerTime[t][i].clear();
            }
            // Objects done over all intervals, in 64 bits: with 200 objects and 4 intervals,
            // object 100 of interval 1 gives 30000 / 800 = 37. The value stays below 100 even for
            // the last object.
            const int percent = int((qint64(i) * 100 + qint64(objects) * t * 100) / (qint64(intervals) * objects));
            if (progress && !progress(percent)) {
                result.outcome = DiscretizationPoints::Canceled;
                return result;
            }
        }
    }
    return result;
}

// Returns false both for a geography that holds no polygons and for a cancellation. After a
// cancellation the map still contains the intervals finished before it.
bool CalculatePolygonCentroids(int geographyId, const QList<TimeStamp>& timeStamps,
                               QMap<TimeStamp, QVector<QPointF>>& centroidsByTime,
                               const RegularizationProgress& progress)
{
    centroidsByTime.clear();
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    if (geography.geoType != GeoProps::Polygons)
        return false;
    if (progress && !progress(0))
        return false;
    const int objects = int(geography.objectCount);
    const int intervals = timeStamps.size();
    // Infinity marks a polygon that is empty at the time, unlike CalculateCustomCentroids, which
    // marks missing places with NaN.
    const double nowhere = std::numeric_limits<double>::infinity();
    for (int i = 0; i < intervals; ++i) {
        const qint64 time = timeStamps.at(i).timeInInterval();
        QVector<QPointF> centroids(objects, QPointF(nowhere, nowhere));
        for (int j = 0; j < objects; ++j) {
            {
                // The inner block ends the polygon's use before progress is called.
                const ObjectUse polygon(geographyId, j, time);
                // When no centroid can be computed, the left and top of the bounding box take its
                // place.
                if (!polygon.Get().isEmpty() && !VELT_GetPolygonCentroid(polygon.Get(), centroids[j])) {
                    QRectF bounds;
                    if (VELT_GetObjectBounds(geographyId, unsigned(j), time, bounds))
                        centroids[j] = QPointF(bounds.left(), bounds.top());
                }
            }
            // Objects count as fractions of an interval: object 50 of 100 in interval 1 of 4 gives
            // (0.5 + 1) * 100 / 4, cut to 37.
            const int percent = int((double(j) / objects + i) * 100.0 / intervals);
            if (progress && !progress(percent))
                return false;
        }
        // Inserted once all objects are done, so an interval cut short by a cancellation does not
        // appear in the map.
        centroidsByTime.insert(timeStamps.at(i), centroids);
    }
    return true;
}

// Uses AddWeightedPoints directly instead of DiscretizeObject, so the points are neither thinned
// nor replaced by random or grid ones; a centroid from such substitutes would not reflect the
// weights.
CustomCentroidsOutcome CalculateCustomCentroids(int geographyId, const DataId& weightDatasetId,
                                                const QList<TimeStamp>& timeStamps,
                                                QMap<TimeStamp, QVector<QPointF>>& centroidsByTime,
                                                const RegularizationProgress& progress)
{
    centroidsByTime.clear();
    DiscretizationRequest request;
    request.geographyId = geographyId;
    request.weighted = true;
    request.weightGeographyId = weightDatasetId.GeoId();
    request.weightDatasetId = weightDatasetId;
    IntervalContext context;
    context.request = &request;
    context.geography = VELT_GetGeographyProperties(geographyId);
    context.grid = GridOfGeography(context.geography);
    context.weightGeography = VELT_GetGeographyProperties(request.weightGeographyId);
    context.weightGrid = GridOfGeography(context.weightGeography);
    const bool raster = context.grid.IsRaster();
    // The dataset must be valid here, because IntervalWeights would otherwise give each point
    // weight 1 and return unweighted centroids.
    if ((!raster && context.geography.geoType != GeoProps::Polygons) || !weightDatasetId.isValid()
        || !IsPointSource(context.weightGeography))
        return CustomCentroidsOutcome::WrongGeography;
    if (progress && !progress(0))
        return CustomCentroidsOutcome::Canceled;
    const int objects = int(context.geography.objectCount);
    const int intervals = timeStamps.size();
    const bool vectorWeights = !context.weightGrid.IsRaster();
    for (int t = 0; t < intervals; ++t) {
        context.time = timeStamps.at(t).timeInInterval();
        // The interval enters the map first and is filled through the reference, so after a
        // cancellation its remaining objects still read as NaN. The reference holds because
        // nothing else is inserted during the interval.
        QVector<QPointF>& places = *centroidsByTime.insert(timeStamps.at(t), QVector<QPointF>(objects, NoLocation()));
        const PointTreeUse tree(vectorWeights ? VELT_CreatePointTreeFromGeography(context.weightGeography.id,
                                                                                  context.time, PT_RotationMatrix())
                                              : -1);
        context.tree = tree.Handle();
        const IntervalWeights weights(weightDatasetId, context.weightGrid.IsRaster(), context.time);
        context.weights = &weights;
        for (int i = 0; i < objects; ++i) {
            QVector<DiscretizationPoint> points;
            if (raster) {
                const QRectF pixel = context.grid.PixelBounds(i);
                AddWeightedPoints(context, i, pixel, points);
                // A pixel has no polygon centroid to offer, so without usable weights its centre
                // is taken.
                places[i] = WeightedCentroid(points, std::nullopt, pixel);
            } else {
                const ObjectUse polygon(geographyId, i, context.time);
                QRectF box;
                // An empty polygon, or one without bounds, keeps the NaN location set at the
                // start.
                if (!polygon.Get().isEmpty() && VELT_GetObjectBounds(geographyId, unsigned(i), context.time, box)) {
                    AddWeightedPoints(context, i, box, points);
                    QPointF own;
                    const bool hasOwn = VELT_GetPolygonCentroid(polygon.Get(), own);
                    // The order of preference is the weighted centroid, then the polygon's own,
                    // then the centre of its box.
                    places[i] = WeightedCentroid(points, hasOwn ? std::optional<QPointF>(own) : std::nullopt, box);
                }
            }
            const int percent = int((double(i) / objects + t) * 100.0 / intervals);
            if (progress && !progress(percent))
                return CustomCentroidsOutcome::Canceled;
        }
    }
    return CustomCentroidsOutcome::Complete;
}

} // namespace VariogramFunctions
