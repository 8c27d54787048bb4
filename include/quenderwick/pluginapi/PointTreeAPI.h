#pragma once
// The plug-in functions that keep point trees in a process-wide table and answer neighbour
// queries on them by handle. Handles count up from 0 and are never reused. Queries may run on
// several threads at once, and so may changes of different trees beside queries of others; a
// tree's changes may not overlap any other call on that tree, and creating and deleting trees may
// not overlap any other call.
// Query points are used as given: a caller that built a tree through a matrix transforms its
// query points itself.

#include "quenderwick_export.h"

#include "PT_RotationMatrix.h"
#include "ptTreeQueryResult.h"

#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QVector>

QUENDERWICK_EXPORT int VELT_CreatePointTree();
// -1 for an empty list, a cancel or a failure while filling; no handle is used then.
QUENDERWICK_EXPORT int VELT_CreatePointTreeFromPoints(const QVector<QPair<QPointF, int>>& points,
                                                      const PT_RotationMatrix& matrix);
// -1 for an unknown geography, a line geography or a cancel; the velt_error exceptions of
// GeoPointTree::SetGeography pass to the caller. Both names do the same.
QUENDERWICK_EXPORT int VELT_CreatePointTreeFromCentroids(int geographyId, qint64 time, const PT_RotationMatrix& matrix);
QUENDERWICK_EXPORT int VELT_CreatePointTreeFromGeography(int geographyId, qint64 time, const PT_RotationMatrix& matrix);
// The functions below give false (or do nothing) for a handle not in the table.
QUENDERWICK_EXPORT bool VELT_AddToPointTree(int handle, const QPointF& point, int id, const PT_RotationMatrix& matrix);
// The point as stored, that is after the matrix.
QUENDERWICK_EXPORT bool VELT_RemoveFromPointTree(int handle, const QPointF& point, int id);
// A nearest-first walk: first, then next with the same state, then done with it. The excluded
// ids of the first call hold for the whole walk; those given to next are not used.
QUENDERWICK_EXPORT bool VELT_GetPointTreeFirstNearestNeighbor(int handle, const QPointF& point,
                                                              const QSet<int>& excluded, ptTreeQueryResult& result,
                                                              void*& state);
QUENDERWICK_EXPORT bool VELT_GetPointTreeNextNearestNeighbor(int handle, const QSet<int>& excluded,
                                                             ptTreeQueryResult& result, void*& state);
QUENDERWICK_EXPORT void VELT_DoneWithPointTreeNearestNeighbors(int handle, void*& state);
QUENDERWICK_EXPORT bool VELT_GetPointTreeNearestNeighbors(int handle, const QPointF& point, int count,
                                                          const QSet<int>& excluded,
                                                          QVector<ptTreeQueryResult>& results);
QUENDERWICK_EXPORT bool VELT_GetPointTreeRangeNeighbors(int handle, const QPointF& point, double distance,
                                                        const QSet<int>& excluded, QVector<ptTreeQueryResult>& results);
QUENDERWICK_EXPORT bool VELT_QueryPointTreeWithRect(int handle, const QRectF& rect,
                                                    QVector<ptTreeQueryResult>& results);
// False unless the geography is a vector geography of polygons whose object exists at the time.
QUENDERWICK_EXPORT bool VELT_QueryPointTreeWithPolygon(int handle, int geographyId, int objectIndex, qint64 time,
                                                       QVector<ptTreeQueryResult>& results);
QUENDERWICK_EXPORT bool VELT_DeletePointTree(int handle);
