#pragma once
// The regularized (block-averaged) semivariance of a point-support model in every cell of an areal
// empirical variogram: for each pair of blocks the empirical variogram counts, the mean model value
// between the two blocks' discretization points minus the mean of their within-block values,
// averaged per cell. No widgets: the caller passes a progress callback that may stop the run and
// shows the outcome's message. Block pairs are shared out by rows of the pair triangle among the
// worker threads; each row keeps its own sums and the rows are added in row order, so the result is
// the same for any number of threads.

#include "EmpiricalVariogram.h"

#include "VariogramModelAtT.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <functional>

struct DiscretizationPoint
{
    double x = 0.0;
    double y = 0.0;
    double weight = 1.0;
};

struct PointPair
{
    double distance = 0.0;
    double angle = 0.0;
    double weight = 0.0;
};

// The discretization of one time interval.
struct VariogramCalcSettings
{
    enum Mode : int { OwnPoints = 1, SharedPixelPattern = 2 };
    int mode = OwnPoints;
    // OwnPoints: the points of every object, by object index.
    QVector<QVector<DiscretizationPoint>> objectPoints;
    // SharedPixelPattern: the points inside pixel (0, 0), repeated in every pixel.
    QVector<QPointF> pixelPattern;
    // Bounding box of every vector object; pixels take their bounds from the grid.
    QVector<QRectF> objectExtents;
};

// Where the separation of two blocks comes from.
struct VariogramCalcExtras
{
    // Take separations from locations (centroids, weighted or not) rather than from pixel offsets.
    bool useLocations = false;
    QVector<QPointF> locations;
};

// The raster a block geography is made of; columns == 0 for a vector geography.
struct RegularizationGrid
{
    int columns = 0;
    int rows = 0;
    QRectF bounds;

    bool IsRaster() const { return columns > 0 && rows > 0; }
    double CellWidth() const { return bounds.width() / columns; }
    double CellHeight() const { return bounds.height() / rows; }
    QRectF PixelBounds(int index) const;
};

struct RegularizationResult
{
    enum Outcome { Complete, Canceled, OutOfMemory };
    Outcome outcome = Complete;
    // One (mean lag distance, regularized value) per cell of the empirical variogram.
    QVector<QPair<double, double>> binValues;
    // Mean of the within-block values over all objects.
    double meanWithin = 0.0;
};

namespace VariogramFunctions {

extern const char* const insufficientMemoryTitle;
extern const char* const insufficientMemoryText;
extern const char* const regularizationCanceledText;

// Receives a percentage on the calling thread; false stops the run.
using RegularizationProgress = std::function<bool(int percent)>;

// The caller's progress, with a part of the work's 0..100 filling from..to of it; empty when the
// caller gave none.
RegularizationProgress ProgressPart(const RegularizationProgress& progress, int from, int to);

// Square root of the squared separation by one Newton step of the inverse square root from a bit
// trick: within 0.2 % of the exact distance.
double FastDistance(double x1, double y1, double x2, double y2);
double FastSquareRoot(double squared);
// Arctangent of dy / dx in (-pi/2, pi/2], within 0.005 rad; pi/2 for dx = 0 and dy != 0, 0 for both 0.
double FastArcTan(double dy, double dx);

// Every i <= j of the points once: (0, 0, w_i^2 / 2) on the diagonal, so that the weighted mean
// equals the mean over ordered pairs. False for no points or a table that cannot be sized.
bool WeightedWithinPairs(QVector<PointPair>& pairs, int count, const DiscretizationPoint* points);
// Every point of a with every point of b; returns the pair count. Both lists must hold points.
int WeightedCrossPairs(const QVector<DiscretizationPoint>& a, const QVector<DiscretizationPoint>& b,
                       QVector<PointPair>& pairs, double& maximumDistance, double& minimumDistance);
// Offset (0, 0): the within-pattern pairs with unit weights and exact distances. Otherwise every
// pattern point with every pattern point shifted by shift.
void PatternPointPairs(const QVector<QPointF>& pattern, int rowOffset, int columnOffset, const QPointF& shift,
                       QVector<PointPair>& pairs, double& minimumDistance, double& maximumDistance);

// The weighted mean model value of the pairs, a pair at or beyond epsilonRange counting as the
// sill; the sill itself when every pair lies that far; 0 for no weight.
double AverageModelValue(const QVector<PointPair>& pairs, const VariogramModelAtT& model, double epsilonRange,
                         double minimumDistance);

// The cells (class x bins + bin) of a pair at distance and angle, looked up in both directions.
QVector<int> FindPairBins(const VariogramBounds& lagBins, const EmpiricalVariogram& empirical, double distance,
                          double angle);

// Distance between two rectangles: 0 when they meet, the gap along one axis when their spans
// overlap on the other, else between the nearest corners.
double RectangleDistance(const QRectF& a, const QRectF& b);

// The regularized value of pointModel in every cell of empirical. threads <= 0 takes the pool's size.
RegularizationResult CalculateRegularizedBinValues(const VariogramModelAtT& pointModel, const RegularizationGrid& grid,
                                                   int objectCount, const EmpiricalVariogram& empirical,
                                                   const VariogramCalcSettings& settings,
                                                   const VariogramCalcExtras& extras,
                                                   const RegularizationProgress& progress = {}, int threads = 0);

} // namespace VariogramFunctions
