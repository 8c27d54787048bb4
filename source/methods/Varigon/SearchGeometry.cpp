/*
 * Works out, from an ellipse's radii and angle, the geometry that a neighbourhood search needs.
 * The ellipse is measured with y pointing up while pixel rows count downward, so the row's sign is
 * flipped wherever the two meet. A pixel template is built in cells first, and its offsets are
 * then given distances and directions in the same order.
 */
#include "SearchGeometry.h"

#include <algorithm>
#include <cmath>

PT_RotationMatrix SearchEllipseMatrix(double majorRadius, double minorRadius, double azimuth)
{
    // Unless both radii are positive the factor is 1 and the matrix only rotates. Radii 10 and 5
    // at azimuth 0 give 2, which takes the ellipse's tip (0, 5) to (0, 10), on the circle of
    // radius 10.
    const double stretch = minorRadius > 0 && majorRadius > 0 ? majorRadius / minorRadius : 1.0;
    const double c = std::cos(azimuth);
    const double s = std::sin(azimuth);
    PT_RotationMatrix m;
    m.m11 = c;
    m.m12 = s;
    m.m21 = -s * stretch;
    m.m22 = c * stretch;
    return m;
}

// The quadrant's area is R * D / 2 times the squared major radius, D being its angle once the
// ellipse is stretched to a circle; setting that area to n gives the result. For n = 16, A = 0, R
// = 1, D is pi/2 and the radius about 4.51.
double RasterSearchRadiusInCells(int n, double A, double R)
{
    const auto T = [R](double u) { return std::abs(u - M_PI / 2) < 1e-10 ? M_PI / 2 : std::atan(std::tan(u) / R); };
    double D = 0.0;
    if (A < M_PI / 2) {
        D = T(-A) - T(-A - M_PI / 2);
    } else {
        const double u1 = A > 0 ? -A + M_PI : -A;
        const double u2 = M_PI / 2 - A < 0 ? M_PI / 2 - A + M_PI : M_PI / 2 - A;
        D = T(u2) - T(u1);
    }
    // atan folds directions into half a turn, so D can come out pi too small: A = pi/4 with R = 1
    // gives -pi/2, corrected here to pi/2.
    if (D < 0)
        D += M_PI;
    return std::sqrt(2.0 * n / (R * D));
}

QVector<QPoint> BuildPixelOffsetTemplate(double a, double b, double theta, int columns, int rows)
{
    const double C = std::cos(theta);
    const double S = std::sin(theta);
    // The ellipse is m x^2 + o x y + g y^2 = 1. Both radii are divisors, so neither may be zero.
    const double m = C * C / (a * a) + S * S / (b * b);
    const double g = S * S / (a * a) + C * C / (b * b);
    const double o = std::sin(2 * theta) * (1 / (a * a) - 1 / (b * b));
    const double t = o * o - 4 * g * m;
    // Half the width and height of the upright box around the turned ellipse; at theta 0 they are
    // a and b.
    const double X = std::sqrt(-4 * g / t);
    const double Y = std::sqrt(-4 * m / t);
    const int I = std::min(columns, int(std::floor(X + 1)));
    const int J = std::min(rows, int(std::floor(Y + 1)));
    struct Keyed
    {
        double key;
        QPoint offset;
    };
    std::vector<Keyed> kept;
    for (int i = -I; i <= I; ++i)
        for (int j = -J; j <= J; ++j) {
            const double x = i;
            const double y = -j;
            if (m * x * x + o * x * y + g * y * y - 1 > 0)
                continue;
            // The component along theta scaled by b / a: the ellipse's boundary gets key b^2.
            const double along = (x * C + y * S) * b / a;
            // With a = 3, b = 2, theta = 0, offset (1, 0) gets key 4/9 and (0, 1) key 1, so the
            // major axis goes first.
            const double across = -x * S + y * C;
            kept.push_back({ along * along + across * across, QPoint(i, j) });
        }
    // Equal keys in a fixed order (column, then row), so that every run offers the same pixels.
    std::sort(kept.begin(), kept.end(), [](const Keyed& l, const Keyed& r) {
        if (l.key != r.key)
            return l.key < r.key;
        return l.offset.x() != r.offset.x() ? l.offset.x() < r.offset.x() : l.offset.y() < r.offset.y();
    });
    QVector<QPoint> offsets;
    offsets.reserve(int(kept.size()));
    for (const Keyed& k : kept)
        offsets.append(k.offset);
    return offsets;
}

QVector<PixelOffset> PixelOffsets(const QVector<QPoint>& offsets, double cellWidth, double cellHeight)
{
    QVector<PixelOffset> entries;
    entries.reserve(offsets.size());
    for (const QPoint& offset : offsets) {
        PixelOffset entry;
        entry.columnOffset = offset.x();
        entry.rowOffset = offset.y();
        const double dx = offset.x() * cellWidth;
        // Rows run downward: a negative row offset lies above.
        const double dy = -offset.y() * cellHeight;
        // Scaled by the cell size, so unlike the template's key it need not rise from entry to
        // entry.
        entry.squaredDistance = dx * dx + dy * dy;
        entry.direction = offset.isNull() ? 0.0 : std::atan2(dy, dx);
        entries.append(entry);
    }
    return entries;
}
