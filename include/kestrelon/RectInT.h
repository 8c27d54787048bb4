/*
 * Pairs a closed rectangle with a time range whose two ends are separately open or closed.
 * Questions about space and time go to Rect2D and timeRange through copies built on demand, and
 * containment or overlap needs both halves to agree. A box is grown by merging into the empty box,
 * whose inverted infinities give way to the first finite bounds.
 */
#pragma once
// A box in x, y and time. Its first four fields form a Rect2D, its last three a timeRange.

#include "kestrelon_export.h"

#include "PtAtT.h"
#include "Rect2D.h"
#include "timeRange.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

struct KESTRELON_EXPORT RectInT
{
    double xmin;
    double xmax;
    double ymin;
    double ymax;
    double tmin;
    double tmax;
    unsigned char closedEnds;

    // The empty box.
    RectInT()
        : xmin(HUGE_VAL), xmax(-HUGE_VAL), ymin(HUGE_VAL), ymax(-HUGE_VAL), tmin(HUGE_VAL), tmax(-HUGE_VAL),
          closedEnds(0)
    {
    }

    RectInT(const Rect2D& space, const timeRange& time)
        : xmin(space.xmin), xmax(space.xmax), ymin(space.ymin), ymax(space.ymax), tmin(time.tmin), tmax(time.tmax),
          closedEnds(time.closedEnds)
    {
    }

    Rect2D Space() const { return Rect2D { xmin, xmax, ymin, ymax }; }

    timeRange Time() const
    {
        timeRange r;
        r.tmin = tmin;
        r.tmax = tmax;
        r.closedEnds = closedEnds;
        return r;
    }

    void SetTime(const timeRange& time)
    {
        tmin = time.tmin;
        tmax = time.tmax;
        closedEnds = time.closedEnds;
    }

    // Any bit of the high half marks the start as included, any bit of the low half the end: 0xF0
    // holds its start but not its end.
    bool StartIncluded() const { return (closedEnds & 0xF0) != 0; }
    bool EndIncluded() const { return (closedEnds & 0x0F) != 0; }

    // Time plays no part in the two circle tests.
    bool OverlapsCircle(double x, double y, double r) const { return Space().OverlapsCircle(x, y, r); }
    bool ContainedByCircle(double x, double y, double r) const { return Space().ContainedByCircle(x, y, r); }

    bool Contains(const RectInT& b) const { return Space().Contains(b.Space()) && b.Time().ContainedBy(Time()); }

    bool Overlaps(const RectInT& b) const { return Space().Overlaps(b.Space()) && Time().Overlaps(b.Time()); }

    void ExpandToInclude(const RectInT& b)
    {
        xmin = std::min(xmin, b.xmin);
        xmax = std::max(xmax, b.xmax);
        ymin = std::min(ymin, b.ymin);
        ymax = std::max(ymax, b.ymax);
        tmin = std::min(tmin, b.tmin);
        tmax = std::max(tmax, b.tmax);
        // An included end is never reset to excluded.
        if (tmin == b.tmin && b.StartIncluded())
            closedEnds |= 0xF0;
        // Compared after widening, so equality means b reaches at least as far: an included 12
        // merged into a tmax of 10 sets the flag, an included 8 does not.
        if (tmax == b.tmax && b.EndIncluded())
            closedEnds |= 0x0F;
    }

    void ExpandToInclude(const PtAtT& p)
    {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
        tmin = std::min(tmin, p.t);
        tmax = std::max(tmax, p.t);
        // The first point merged into an empty box is both ends at once, so closedEnds becomes
        // 0xFF.
        if (p.t == tmin)
            closedEnds |= 0xF0;
        if (p.t == tmax)
            closedEnds |= 0x0F;
    }

    // The empty box has no centre: its opposite infinities add up to NaN.
    PtAtT GetCentre() const { return PtAtT { (xmin + xmax) * 0.5, (ymin + ymax) * 0.5, (tmin + tmax) * 0.5 }; }
};

// Left squared to spare the root, so compare it with a squared distance: (0, 0) and (3, 4) give
// 25.
inline double SqrDistanceBetweenPoints(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return dx * dx + dy * dy;
}
