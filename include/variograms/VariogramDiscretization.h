#pragma once
// The pieces of an object's discretization and of its weighted centroid that need no geography: the
// regular grid of points inside a pixel, the random thinning of too many weighted points, and the
// centroid of weighted points with its fallbacks.

#include "VariogramRegularization.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <functional>
#include <optional>

namespace VariogramFunctions {

// The interior nodes of an nx x ny grid over the rectangle, nx = floor(sqrt(n w / h)) and
// ny = floor(sqrt(n h / w)), each at least 1: (x + i w / (nx + 1), y + j h / (ny + 1)), i = 1..nx
// and j = 1..ny, row by row. None for an empty rectangle or n < 1.
QVector<QPointF> PixelGridPoints(const QRectF& pixel, int pointCount);

// Removes points at random until at most maxCount remain (maxCount 0 keeps all): each time the
// point at floor(u x current count) of the points left, u = random() / 2^32. The points left are
// those that erasing them one by one leaves, in their order, found in n log n instead of n^2.
void ThinPoints(QVector<DiscretizationPoint>& points, int maxCount, const std::function<quint32()>& random);

// The weighted mean of the points; when they are none or their weights add up to 0, the polygon's
// own centroid when it has one, else the centre of the object's rectangle.
QPointF WeightedCentroid(const QVector<DiscretizationPoint>& points, const std::optional<QPointF>& polygonCentroid,
                         const QRectF& region);

// Where an object without geometry at a time lies: nowhere, so that it never enters a distance.
QPointF NoLocation();

} // namespace VariogramFunctions
