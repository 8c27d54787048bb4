/*
 * Works out raster cells, distances, directions, rotations and point grids for the rest of the
 * engine, without keeping any state. Pixel indices run row by row from the top while y grows
 * upwards, and RasterCellRect is where the two are reconciled.
 */
#include "KrigingGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
void RequireRaster(const GeoProps& geography)
{
    if (geography.geoType != GeoProps::Raster)
        throw std::logic_error("Expecting raster geography");
}

double CellWidth(const GeoProps& raster)
{
    // A raster without a stated pixel width gets it from its bounds: 100 units over 40 columns
    // make 2.5.
    return raster.pixelWidth > 0 ? raster.pixelWidth : raster.bounds.width() / std::max(1, int(raster.columns));
}

double CellHeight(const GeoProps& raster)
{
    return raster.pixelHeight > 0 ? raster.pixelHeight : raster.bounds.height() / std::max(1, int(raster.rows));
}

// Distance between two intervals of one axis, 0 when they meet.
double Gap(double aLow, double aHigh, double bLow, double bHigh)
{
    // At most one of the differences is positive: [0, 2] and [5, 6] give 3 and -6, hence 3. A
    // point is passed as an interval of length 0.
    return std::max({ 0.0, bLow - aHigh, aLow - bHigh });
}
} // namespace

int RasterCellRow(const GeoProps& raster, int pixel)
{
    RequireRaster(raster);
    return pixel / raster.columns;
}

int RasterCellColumn(const GeoProps& raster, int pixel)
{
    RequireRaster(raster);
    return pixel % raster.columns;
}

int RasterCellIndex(const GeoProps& raster, int column, int row)
{
    RequireRaster(raster);
    // The inverse of the row and column functions: with 10 columns, column 3 of row 2 is pixel 23.
    return raster.columns * row + column;
}

QRectF RasterCellRect(const GeoProps& raster, int pixel)
{
    const int columns = std::max(1, int(raster.columns));
    const int row = pixel / columns;
    const int column = pixel % columns;
    const double w = CellWidth(raster);
    const double h = CellHeight(raster);
    // In a raster of 4 rows and 5 columns with h = 10, pixel 7 is column 2 of row 1 and starts 20
    // above the origin. top() of the result is thus the lower edge on the map, the smaller y that
    // Gap needs as its low end.
    return QRectF(raster.bounds.x() + column * w, raster.bounds.y() + (raster.rows - row - 1) * h, w, h);
}

QPointF RasterCellCentre(const GeoProps& raster, int pixel) { return RasterCellRect(raster, pixel).center(); }

// Coordinates stay far from overflow, so the plain root serves, at a fraction of hypot's cost in
// the covariances of every kriging system.
double PointDistance(const QPointF& p, const QPointF& q)
{
    const double dx = q.x() - p.x();
    const double dy = q.y() - p.y();
    return std::sqrt(dx * dx + dy * dy);
}

double PointAngle(const QPointF& p, const QPointF& q) { return std::atan2(q.y() - p.y(), q.x() - p.x()); }

double PointToRectDistance(const QPointF& p, const QRectF& rect)
{
    return std::hypot(Gap(p.x(), p.x(), rect.left(), rect.right()), Gap(p.y(), p.y(), rect.top(), rect.bottom()));
}

double RectToRectDistance(const QRectF& a, const QRectF& b)
{
    return std::hypot(Gap(a.left(), a.right(), b.left(), b.right()), Gap(a.top(), a.bottom(), b.top(), b.bottom()));
}

bool IsMissingPoint(const QPointF& p) { return std::isnan(p.x()) && std::isnan(p.y()); }

Discretization BuildCellGrid(const QRectF& rect, int n)
{
    Discretization points;
    const double w = rect.width();
    const double h = rect.height();
    // Written as negated comparisons so that NaN sizes are turned away along with empty
    // rectangles.
    if (n <= 0 || !(w > 0) || !(h > 0))
        return points;
    // For n = 20 a square gets 4 by 4 points. A narrow cell can get none: n = 4 in a 1 by 8 cell
    // gives nx = 0.
    const int nx = int(std::floor(std::sqrt(n * w / h) + 1e-15));
    const int ny = int(std::floor(std::sqrt(n * h / w) + 1e-15));
    points.reserve(nx * ny);
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j)
            points.append({ rect.x() + i * w / (nx + 1), rect.y() + j * h / (ny + 1), 1.0 });
    return points;
}

Discretization BuildRasterCellGrid(const GeoProps& raster, int n)
{
    return BuildCellGrid(RasterCellRect(raster, 0), n);
}

PT_RotationMatrix RotationMatrix(double a)
{
    PT_RotationMatrix r;
    r.m11 = std::cos(a);
    r.m12 = -std::sin(a);
    r.m21 = std::sin(a);
    r.m22 = std::cos(a);
    return r;
}

PT_RotationMatrix MultiplyRotation(const PT_RotationMatrix& left, const PT_RotationMatrix& right)
{
    PT_RotationMatrix p;
    p.m11 = left.m11 * right.m11 + left.m12 * right.m21;
    p.m12 = left.m11 * right.m12 + left.m12 * right.m22;
    p.m21 = left.m21 * right.m11 + left.m22 * right.m21;
    p.m22 = left.m21 * right.m12 + left.m22 * right.m22;
    return p;
}

bool TimeStampContains(const TimeStamp& stamp, qint64 t)
{
    // A stamp whose start and end are the same instant matches that instant if either end is
    // included.
    return (stamp.startTime < t && t < stamp.endTime) || (t == stamp.startTime && stamp.inclusiveStart)
           || (t == stamp.endTime && stamp.inclusiveEnd);
}
