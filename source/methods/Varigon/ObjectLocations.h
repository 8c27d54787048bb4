#pragma once
// Where the kriging engine places every object of a geography, per time interval: a point at its
// position, a polygon at its centroid, a raster pixel at its centre, or polygons and pixels at the
// weighted mean of a weight dataset's points inside them. Objects absent at a time lie at
// (NaN, NaN).

#include "PluginAPI.h"

#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QVector>

// One location per object index for each interval.
using LocationMap = QMap<TimeStamp, QVector<QPointF>>;

// The time at which an interval's geometry and data are read: its included start, else its
// included end, else its midpoint.
qint64 RepresentativeTime(const TimeStamp& interval);

// A raster's time bounds, else the distinct intervals of the geography's objects.
QVector<Interval> ObjectTimes(const GeoProps& geography);

// The points of the tree inside a raster cell (by its rectangle) or a polygon object at the time.
QVector<ptTreeQueryResult> TreePointsInObject(int tree, const GeoProps& geography, int object, const QRectF& cell,
                                              qint64 t);

// A decimal or integer value of realization 0 as a weight; false when it cannot be read.
bool ObjectWeight(int datasetId, int object, qint64 t, double& weight);
bool PixelWeight(int datasetId, unsigned column, unsigned row, qint64 t, double& weight);

// Emptied first. False when the user cancelled or the weighted centroids could not be made; throws
// std::logic_error "Invalid geography" for lines and mixed geographies.
bool CalculateObjectLocations(int geographyId, bool useWeightedCentroids, int weightDatasetId, LocationMap& locations);

// Polygons and raster pixels at the weighted mean of the weight dataset's points, polygon centroids
// or pixel centres inside them, over the merged intervals of the geography and the weights; an
// object without weight falls back to its own centroid or pixel centre. False when the user
// cancelled or no point tree of the weights was built; std::logic_error "Invalid geography" for a
// weight dataset of lines.
bool CalculateWeightedCentroids(int geographyId, int weightDatasetId, LocationMap& locations);
