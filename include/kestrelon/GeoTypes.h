#pragma once
// The kind of a geography or of one object chain, and how kinds combine over several objects.

enum GeoTypes : int { GeoNone = 0, GeoPoints = 1, GeoPolygons = 2, GeoLines = 3, GeoMixed = 4 };

inline GeoTypes MergeGeoTypes(GeoTypes running, GeoTypes next)
{
    if (running == GeoNone || next == GeoNone)
        return next;
    return running != next ? GeoMixed : running;
}
