#pragma once
// The plug-in functions that read the shape of one object of a vector geography at a time: by
// geography id, object index and time, or through a handle that keeps the shape checked out.
// Unknown geographies, geographies that are not vector geographies, object indices at or past the
// object count, objects not observed at the time, empty handles and shapes of another kind give
// false (or an empty handle) with the outputs untouched unless said otherwise.

#include "quenderwick_export.h"

#include "VELT_Object.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVector>

// Every handle that is not empty is given back once with VELT_ReturnObject.
QUENDERWICK_EXPORT VELT_Object VELT_GetObject(int geographyId, unsigned objectIndex, qint64 time);
// Does nothing for an empty handle.
QUENDERWICK_EXPORT void VELT_ReturnObject(VELT_Object object);

// The centre of the shape's box: the point itself for a point, the box centre for other shapes.
QUENDERWICK_EXPORT bool VELT_GetPointVertex(int geographyId, unsigned objectIndex, qint64 time, QPointF& point);
// Lines only; the parts replace the list's content.
QUENDERWICK_EXPORT bool VELT_GetLineVertices(int geographyId, unsigned objectIndex, qint64 time,
                                             QList<QVector<QPointF>>& parts);
QUENDERWICK_EXPORT bool VELT_GetObjectBounds(int geographyId, unsigned objectIndex, qint64 time, QRectF& bounds);

// The functions below answer for polygons only. Counter-clockwise rings bound the region and
// clockwise rings are holes.
// The rings replace the list's content; the polygon need not be simple.
QUENDERWICK_EXPORT bool VELT_GetPolygonVertices(VELT_Object polygon, QList<QVector<QPointF>>& rings);
// The area centroid; the centre of the box for a polygon that is not simple or has no area.
QUENDERWICK_EXPORT bool VELT_GetPolygonCentroid(VELT_Object polygon, QPointF& centroid);
// Holes subtracted. The area is set to 0 first; false for a polygon that is not simple.
QUENDERWICK_EXPORT bool VELT_GetPolygonArea(VELT_Object polygon, double& area);
// Points drawn with the library's uniform generator (VELT_SetRandomSeed repeats them); true when
// at least one point was placed. A count below 1 gives false.
QUENDERWICK_EXPORT bool VELT_GetRandomPointsInPolygon(VELT_Object polygon, int count, QVector<QPointF>& points);
// Appends the pieces of border the first polygon shares with the second.
QUENDERWICK_EXPORT bool VELT_GetCommonPolygonBorder(VELT_Object first, VELT_Object second, QList<QLineF>& segments);
// The intersection with the rectangle, or of two polygons: its rings replace the list's content
// and its area is set. False, the outputs untouched, for polygons that are not simple, a rectangle
// that is not finite, or when the geometry library makes no intersection.
QUENDERWICK_EXPORT bool VELT_GetPolygonRectIntersection(VELT_Object polygon, const QRectF& rect,
                                                        QList<QVector<QPointF>>& rings, double& area);
QUENDERWICK_EXPORT bool VELT_GetPolygonIntersection(VELT_Object first, VELT_Object second,
                                                    QList<QVector<QPointF>>& rings, double& area);
// One handle gives its own rings; several must all hold simple polygons. The union's rings replace
// the list's content. False for an empty list.
QUENDERWICK_EXPORT bool VELT_GetPolygonUnion(const QVector<VELT_Object>& polygons, QList<QVector<QPointF>>& rings);
