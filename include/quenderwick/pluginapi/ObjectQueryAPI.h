#pragma once
// The plug-in functions that search a geography at a time: objects within a circle, a rectangle or
// a space-time box, objects overlapping another object or a polygon, nearest neighbours of a point,
// nearest and range neighbours between two geographies, and rings of contiguous polygons. Results
// are object indices of the searched geography (pixel indices, row x columns + column, for a
// raster). Unknown geographies, geographies of an unsuitable kind, object indices at or past the
// object count, objects not observed at the time, empty handles, counts below 1 and distances that
// are negative or not numbers give false.

#include "quenderwick_export.h"

#include "VELT_Object.h"
#include "neighborDatum.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

// Objects whose shape comes within the radius of the centre at the time; for a raster the pixels
// whose centres lie in the closed disc, whatever the time. The ids are replaced.
QUENDERWICK_EXPORT bool VELT_CircleQuery(int geographyId, const QPointF& centre, double radius, qint64 time,
                                         QVector<unsigned>& ids);
// Vector geographies only; the ids are replaced. Objects whose shape meets the rectangle; for
// VELT_MBRQuery those whose box meets it.
QUENDERWICK_EXPORT bool VELT_RectQuery(int geographyId, const QRectF& rect, qint64 time, QVector<unsigned>& ids);
QUENDERWICK_EXPORT bool VELT_MBRQuery(int geographyId, const QRectF& rect, qint64 time, QVector<unsigned>& ids);
// Every observation between the times (both included) whose shape meets the rectangle: an object
// observed several times in the period is listed once per observation.
QUENDERWICK_EXPORT bool VELT_RectTimeQuery(int geographyId, const QRectF& rect, qint64 start, qint64 end,
                                           QVector<unsigned>& ids);
// Objects of the searched geography whose shape overlaps the object's at the time. velt_error
// "Invalid object type" when the object's shape is no geometric object.
QUENDERWICK_EXPORT bool VELT_ObjectQuery(int geographyId, unsigned objectIndex, int searchedGeographyId, qint64 time,
                                         QVector<unsigned>& ids);
// Appends the objects that the polygon overlaps (for polygons: with a positive common area) and,
// when areas is given, the polygon is simple and the searched geography holds polygons, each
// common area. For a raster the ids are replaced by the pixels whose centres the polygon holds.
// velt_error "Invalid object type" when the handle holds a shape that is not a polygon.
QUENDERWICK_EXPORT bool VELT_PolygonQuery(VELT_Object polygon, int searchedGeographyId, qint64 time,
                                          QVector<unsigned>& ids, QVector<double>* areas);
// Appends the count nearest objects (with those tied exactly with the last), nearest first: the
// squared distance as the weight, for points the angle atan2(dy, dx) from the point to them.
QUENDERWICK_EXPORT bool VELT_NearestNeighborQuery(int geographyId, const QPointF& point, qint64 time, int count,
                                                  QVector<neighborDatum>& neighbours);
// One row per object index of the first geography: for each object observed at the time, the
// searched geography's count nearest objects, or those within the distance, with the squared
// distance as the weight and, between points, the angle from the neighbour to the object. With
// showProgress and an open progress display the search reports to it; a cancel gives false with
// no rows.
QUENDERWICK_EXPORT bool VELT_NearestNeighborObjectQuery(int geographyId, int searchedGeographyId, qint64 time,
                                                        int count, QVector<QVector<neighborDatum>>& neighbours,
                                                        bool showProgress);
QUENDERWICK_EXPORT bool VELT_RangeObjectQuery(int geographyId, int searchedGeographyId, qint64 time, double distance,
                                              QVector<QVector<neighborDatum>>& neighbours, bool showProgress);
// Polygon geographies only: the object indices of the contiguous polygons of order 1 to ringCount,
// one ring each, in ascending order. queen counts a shared corner as contiguity.
QUENDERWICK_EXPORT bool VELT_GetPolygonNeighborRings(int geographyId, unsigned objectIndex, qint64 time, int ringCount,
                                                     bool queen, QVector<QVector<unsigned>>& rings);
