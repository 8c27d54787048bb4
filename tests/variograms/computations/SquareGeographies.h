#pragma once
// Polygon geographies the variogram tests share, each with one square that leaves at time 40.

#include "PluginGeographies.h"

#include <QPointF>
#include <QVector>

namespace SquareGeographies {

// The centres of a 3 x 2 grid of spacing 10.
inline const QVector<QPointF>& GridPlaces()
{
    static const QVector<QPointF> places = { { 5, 5 }, { 15, 5 }, { 25, 5 }, { 5, 15 }, { 15, 15 }, { 25, 15 } };
    return places;
}

// Squares of side 4 around the grid places over [0, 100], the last one over [0, 40] only.
inline int SixSquares()
{
    return BuildGeography(QRectF(0, 0, 30, 20), 0, 100, [] {
        const QVector<QPointF>& places = GridPlaces();
        for (int i = 0; i < places.size(); ++i)
            if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                        RectRing(places[i].x() - 2, places[i].y() - 2, 4, 4),
                                        Span(0, i == places.size() - 1 ? 40 : 100)))
                return false;
        return true;
    });
}

// Squares 10 wide at [0, 10] x [0, 10] over [0, 100] and [20, 30] x [0, 10] over [0, 40].
inline int TwoSquares()
{
    return BuildGeography(QRectF(0, 0, 30, 10), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, 100))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(20, 0, 10, 10), Span(0, 40));
    });
}

} // namespace SquareGeographies
