#pragma once
// A closed box in the plane: a point on the border is inside.

#include "kestrelon_export.h"

#include <cmath>

struct KESTRELON_EXPORT Rect2D
{
    double xmin;
    double xmax;
    double ymin;
    double ymax;

    bool OverlapsCircle(double x, double y, double r) const
    {
        // Clamped by hand: std::clamp is undefined for the empty box, whose minima exceed its maxima.
        const double cx = x < xmin ? xmin : (x > xmax ? xmax : x);
        const double cy = y < ymin ? ymin : (y > ymax ? ymax : y);
        const double dx = cx - x;
        const double dy = cy - y;
        return dx * dx + dy * dy <= r * r;
    }

    bool ContainedByCircle(double x, double y, double r) const
    {
        // The farther bound on each axis; the minimum on a tie.
        const double fx = std::fabs(xmax - x) > std::fabs(xmin - x) ? xmax : xmin;
        const double fy = std::fabs(ymax - y) > std::fabs(ymin - y) ? ymax : ymin;
        const double dx = fx - x;
        const double dy = fy - y;
        return dx * dx + dy * dy <= r * r;
    }

    bool Overlaps(const Rect2D& b) const
    {
        return xmin <= b.xmax && b.xmin <= xmax && ymin <= b.ymax && b.ymin <= ymax;
    }

    bool Contains(const Rect2D& b) const
    {
        return xmin <= b.xmin && b.xmax <= xmax && ymin <= b.ymin && b.ymax <= ymax;
    }
};
