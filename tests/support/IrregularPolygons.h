#pragma once
// Seven irregular polygons with a T-junction (the corner (6, 1) of polygon 3 lies inside an edge of
// polygon 0), single shared corners (3-4 at (9, 1), 2-5 at (7, 4)) and one polygon apart (6). The R
// scripts beside the contiguity and spdep reference outputs describe the same polygons.

#include <QPointF>
#include <QVector>

inline QVector<QVector<QPointF>> IrregularPolygonRings()
{
    return {
        { { 0, 0 }, { 6, 0 }, { 6, 2 }, { 3, 3 }, { 0, 2 } },
        { { 0, 2 }, { 3, 3 }, { 2, 5 }, { 0, 4 } },
        { { 3, 3 }, { 6, 2 }, { 7, 4 }, { 2, 5 } },
        { { 6, 0 }, { 9, 0 }, { 9, 1 }, { 6, 1 } },
        { { 9, 1 }, { 10, 3 }, { 8, 3 } },
        { { 7, 4 }, { 8, 6 }, { 6, 6 } },
        { { 12, 12 }, { 13, 12 }, { 13, 13 } },
    };
}
