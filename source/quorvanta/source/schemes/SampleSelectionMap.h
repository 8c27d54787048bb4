#pragma once
// The small map the selection preview draws: 69 convex regions on a 200-pixel square around the
// selection box (54, 20)-(120, 68). Regions 39 to 45 have their centroids inside the box, 55 to 60
// overlap it with their centroids outside, 47 to 50 meet it only with their bounding rectangles,
// and no other region's bounding rectangle meets it.

#include <QPolygon>
#include <QVector>

class SampleSelectionMap
{
public:
    static constexpr int kRegionCount = 69;

    // The box first, then the regions 1 to 69, each point its fraction of the 200-pixel side, truncated.
    static QVector<QPolygon> Polygons();
};
