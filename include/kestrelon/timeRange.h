#pragma once
// A time range with open or closed ends; the time part of every space-time record of the geometry library.

#include "kestrelon_export.h"

#include <cmath>

struct KESTRELON_EXPORT timeRange
{
    double tmin;
    double tmax;
    // High nibble set: tmin included; low nibble set: tmax included.
    unsigned char closedEnds;

    // The empty range that lookups return when they find nothing.
    timeRange() : tmin(HUGE_VAL), tmax(-HUGE_VAL), closedEnds(0) {}

    timeRange(double start, double end, bool startIncluded, bool endIncluded)
        : tmin(start), tmax(end),
          closedEnds(static_cast<unsigned char>((startIncluded ? 0xF0 : 0) + (endIncluded ? 0x0F : 0)))
    {
        // An instant always includes itself.
        if (start == end)
            closedEnds = 0xFF;
    }

    // The unbounded range that intersections start from.
    static timeRange Unbounded()
    {
        timeRange r;
        r.tmin = -HUGE_VAL;
        r.tmax = HUGE_VAL;
        r.closedEnds = 0;
        return r;
    }

    bool StartIncluded() const { return (closedEnds & 0xF0) != 0; }
    bool EndIncluded() const { return (closedEnds & 0x0F) != 0; }
    bool IsEmpty() const { return tmax < tmin; }

    bool Contains(double t) const
    {
        const bool belowEnd = t < tmax || (t == tmax && EndIncluded());
        const bool aboveStart = t > tmin || (t == tmin && StartIncluded());
        return belowEnd && aboveStart;
    }

    bool ContainedBy(const timeRange& other) const
    {
        if (!(other.tmin <= tmin && tmax <= other.tmax))
            return false;
        if (tmin == other.tmin && StartIncluded() && !other.StartIncluded())
            return false;
        if (tmax == other.tmax && EndIncluded() && !other.EndIncluded())
            return false;
        return true;
    }

    bool Overlaps(const timeRange& other) const
    {
        if (!(tmin <= other.tmax && tmax >= other.tmin))
            return false;
        // Ranges that only touch share the instant when both include it.
        if (tmin == other.tmax && !(StartIncluded() && other.EndIncluded()))
            return false;
        if (tmax == other.tmin && !(EndIncluded() && other.StartIncluded()))
            return false;
        return true;
    }

    static timeRange Intersection(const timeRange& a, const timeRange& b)
    {
        timeRange r;
        bool startIncluded;
        if (a.tmin > b.tmin) {
            r.tmin = a.tmin;
            startIncluded = a.StartIncluded();
        } else if (b.tmin > a.tmin) {
            r.tmin = b.tmin;
            startIncluded = b.StartIncluded();
        } else {
            r.tmin = a.tmin;
            startIncluded = a.StartIncluded() && b.StartIncluded();
        }
        bool endIncluded;
        if (a.tmax < b.tmax) {
            r.tmax = a.tmax;
            endIncluded = a.EndIncluded();
        } else if (b.tmax < a.tmax) {
            r.tmax = b.tmax;
            endIncluded = b.EndIncluded();
        } else {
            r.tmax = a.tmax;
            endIncluded = a.EndIncluded() && b.EndIncluded();
        }
        r.closedEnds = static_cast<unsigned char>((startIncluded ? 0xF0 : 0) + (endIncluded ? 0x0F : 0));
        return r;
    }
};

// a lies entirely before b. A strict weak ordering only among ranges that do not overlap.
inline bool operator<(const timeRange& a, const timeRange& b)
{
    return b.tmin > a.tmax || (b.tmin == a.tmax && !(a.EndIncluded() && b.StartIncluded()));
}
