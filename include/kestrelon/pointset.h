#pragma once
// Neighbour lists of every point of a point vector: its k nearest points or all points within a
// distance, optionally in an elliptical metric. List i belongs to point i; a record's id is the
// index of the neighbour in the input vector. True on completion, false when the callback stopped.

#include "kestrelon_export.h"

#include "ProgressCallback.h"
#include "ptTreeQueryResult.h"

#include <QPointF>
#include <QVector>

// The ellipse has semi-axis majorAxis along the direction at angle (radians, counter-clockwise from
// the x axis) and minorAxis across it; when the axes differ the points are mapped so that it becomes
// the circle of radius minorAxis, and points and squared distances are reported in the mapped plane.
KESTRELON_EXPORT bool CalculateNearestNeighbors(const QVector<QPointF>& points, double majorAxis, double minorAxis,
                                                double angle, int k, bool includeSelf,
                                                QVector<QVector<ptTreeQueryResult>>& neighbors,
                                                ProgressCallback progress = nullptr);
KESTRELON_EXPORT bool CalculateNearestNeighbors(const QVector<QPointF>& points, int k, bool includeSelf,
                                                QVector<QVector<ptTreeQueryResult>>& neighbors,
                                                ProgressCallback progress = nullptr);

// Points within minorAxis in the mapped plane, the circle itself included, decided exactly.
// Coincident points are in each other's lists whatever includeSelf says. minorAxis must be above 0.
KESTRELON_EXPORT bool CalculateAllRangeNeighbors(const QVector<QPointF>& points, double majorAxis, double minorAxis,
                                                 double angle, bool includeSelf,
                                                 QVector<QVector<ptTreeQueryResult>>& neighbors,
                                                 ProgressCallback progress = nullptr);
KESTRELON_EXPORT bool CalculateAllRangeNeighbors(const QVector<QPointF>& points, double distance, bool includeSelf,
                                                 QVector<QVector<ptTreeQueryResult>>& neighbors,
                                                 ProgressCallback progress = nullptr);
