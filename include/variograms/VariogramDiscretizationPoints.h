#pragma once
// The points that stand for every polygon or pixel of a geography at each time interval, as the
// regularization reads them: the points or pixel centres of a weight geography that fall inside the
// object, weighted by a dataset of it and thinned to a largest count, or, without a weight
// geography or where none falls inside, random points in a polygon and a regular grid in a pixel.
// Also the polygons' area centroids per interval, where the variogram dialog places the objects.
// No widgets: the caller shows the progress and the invalid-polygon warning.

#include "DataId.h"
#include "GeoProps.h"
#include "TimeStamp.h"
#include "VariogramRegularization.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <functional>

struct DiscretizationRequest
{
    // The polygon or raster geography whose objects are discretized.
    int geographyId = -1;
    // Weighted: the points, polygon centroids or pixel centres of this geography inside an object
    // are its points.
    bool weighted = false;
    int weightGeographyId = -1;
    // The weights; the empty id weighs every point 1.
    DataId weightDatasetId;
    // Random points per polygon, or the grid's target count per pixel.
    int pointCount = 0;
    // The most weighted points an object keeps (0: all), and the number of random or grid points
    // an object without weighted points gets (20 when 0).
    int maxPointCount = 0;
    // Each interval is read at its representative time.
    QList<TimeStamp> timeStamps;
};

struct DiscretizationPoints
{
    enum Outcome {
        Complete,
        Canceled,
        // Random points asked for without a positive count.
        NoPointCount,
        // Not a polygon or raster geography, or a weight geography of lines or mixed objects.
        WrongGeography,
        // More objects, intervals and points than memory is allowed to hold.
        TooLarge
    };
    Outcome outcome = Complete;
    // Per interval, per object in object order: its points. An object absent at the interval, or a
    // polygon no random point could be placed in, has none.
    QVector<QVector<QVector<DiscretizationPoint>>> pointsPerTime;
    // Per interval, per object: a vector object's bounding box; empty for pixels and absent objects.
    QVector<QVector<QRectF>> extentsPerTime;
    // A raster without weighting: the grid inside pixel (0, 0), which every pixel repeats.
    QVector<QPointF> pixelPattern;
    // Some polygon took no random point (it intersects itself).
    bool invalidPolygons = false;

    // The discretization of interval t as the regularization reads it.
    VariogramCalcSettings Settings(int t) const;
};

namespace VariogramFunctions {

extern const char* const discretizingProgressText;
extern const char* const invalidPolygonsTitle;
extern const char* const invalidPolygonsText;
extern const char* const polygonCentroidsProgressText;

// The largest number of object lists and points a discretization may hold at once.
constexpr qint64 maxDiscretizationEntries = qint64(1) << 27;

// The pixel grid of a raster geography; no grid (0 columns) for any other.
RegularizationGrid GridOfGeography(const GeoProps& geography);

// Progress goes to the callback after each object, (i + N t) 100 / (intervals N); false cancels.
// Random points come from the library's uniform generator, so a seed repeats them.
DiscretizationPoints CalculateDiscretizationPoints(const DiscretizationRequest& request,
                                                   const RegularizationProgress& progress = {});

// The area centroid of every polygon at each interval's representative time, (+inf, +inf) for a
// polygon absent then, the lower-left corner of its box when it has no centroid. False when the
// geography is not one of polygons, or when the callback cancelled: the intervals done stay.
bool CalculatePolygonCentroids(int geographyId, const QList<TimeStamp>& timeStamps,
                               QMap<TimeStamp, QVector<QPointF>>& centroidsByTime,
                               const RegularizationProgress& progress = {});

extern const char* const customCentroidsProgressText;

enum class CustomCentroidsOutcome { Complete, Canceled, WrongGeography };

// Every polygon or pixel at the weighted mean of the points, polygon centroids or pixel centres of
// the weight dataset's geography inside it (pixels of a raster by their centres), read at each
// interval's representative time. An object without weight inside, or whose weights add up to 0,
// stands at its own centroid (a pixel at its centre); one without geometry at the time nowhere
// (NaN). WrongGeography for a geography that is neither polygons nor raster or weights of lines;
// on a cancel the intervals done stay.
CustomCentroidsOutcome CalculateCustomCentroids(int geographyId, const DataId& weightDatasetId,
                                                const QList<TimeStamp>& timeStamps,
                                                QMap<TimeStamp, QVector<QPointF>>& centroidsByTime,
                                                const RegularizationProgress& progress = {});

} // namespace VariogramFunctions
