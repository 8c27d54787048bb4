#pragma once
// The pairs shown on the Cloud page of the variogram model dialog, from values already read: every
// pair of placed objects with values no farther apart than the maximum distance whose axis lies in
// the direction window, or, for a raster read pixel by pixel, every pair of pixels that the search
// extents reach, with distances and angles taken from the offset tables. Each pair is handed over
// once, its ego being the member visited first (the lower object; for pixels the one in the lower
// column, or in the same column the lower row), with the plain squared difference of its values.

#include <QPointF>
#include <QVector>

#include <cmath>
#include <functional>

class VariogramProgress;

struct VariogramCloudScanInput
{
    QVector<double> values;
    QVector<bool> present;
    // Pairs by places, one per object (per pixel for a raster placed by centroids); a coordinate
    // that is not finite means the object has no place at the time.
    QVector<QPointF> positions;
    // A raster's grid. With pixelOffsets the pairs come from the offset tables within the search
    // extents; without, a raster's placed pixels pair in column order.
    bool raster = false;
    bool pixelOffsets = false;
    int columns = 0;
    int rows = 0;
    // Entry r x columns + c for the offset of c columns and r rows (VariogramRasterWindow).
    QVector<float> offsetAngles;
    QVector<float> offsetDistances;
    QVector<int> searchExtents;
    double maximumDistance = 0.0;
    // Centre and half-width of the direction window, radians.
    double direction = 0.0;
    double tolerance = M_PI / 2;
    // About one raster ego in skip is used.
    int skip = 1;
};

class VariogramCloudScan
{
public:
    using PairSink = std::function<void(int ego, int neighbour, double distance, double squaredDifference)>;

    // False when the progress asked to stop; the pairs handed over until then stay handed over.
    static bool Run(const VariogramCloudScanInput& input, VariogramProgress* progress, const PairSink& sink);

    // Whether a pair at the angle (radians, either way along its axis) lies in the window: for
    // objects the window is closed below and open above, for pixels open below and closed above.
    static bool InWindow(double angle, double direction, double tolerance, bool pixelForm);

    // The window of the page's fields: the angle in degrees, brought into (-pi, pi], and the
    // tolerance in degrees, both in radians.
    static double DirectionFromDegrees(double degrees);
    static double ToleranceFromDegrees(double degrees);
};
