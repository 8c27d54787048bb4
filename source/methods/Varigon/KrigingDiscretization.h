#pragma once
// The supports of areal kriging, per time interval: every object of a polygon or raster geography
// as a cloud of weighted points, and the destinations grouped by the source object that holds
// them. Geometry and data of an interval are read at its representative time.

#include "KrigingSettings.h"
#include "ObjectLocations.h"
#include "PluginAPI.h"

#include <QMap>
#include <QRectF>
#include <QVector>

#include <functional>

// One point list per object index for each interval.
using DiscretizationMap = QMap<TimeStamp, QVector<Discretization>>;
// One rectangle per object index for each interval; raster objects keep empty ones.
using BoundsMap = QMap<TimeStamp, QVector<QRectF>>;
using AreaRecordMap = QMap<TimeStamp, QVector<AreaRecord>>;

// By geography: the points of the discretization geography inside each object (its points, polygon
// centroids or pixel centres, weighted by the dataset when one is given), or when none lies inside,
// the limit (else 20) random points or a cell grid; then thinned at random down to the limit. Else
// randomPoints random points per object. False when the user cancelled or no point tree was built;
// std::logic_error "Invalid discretization geography" for a discretization geography of lines and
// "nRandomPts > 0" for random points without a count.
bool DiscretizeGeography(int geographyId, int discGeographyId, int weightDatasetId, bool byGeography,
                         const QVector<Interval>& intervals, int pointLimit, int randomPoints,
                         DiscretizationMap& discretization, BoundsMap& bounds);

// Removes the point at floor(u count) for a deviate u in [0, 1), one at a time, until at most limit
// points are left (limit 0 keeps all); the points left are those one-by-one erasing leaves, found
// in n log n.
void ThinDiscretization(Discretization& points, int limit, const std::function<double()>& uniform);

// First one record per source object that has a location, in source order, with the destinations
// inside it (perhaps none); then one record per destination that no source holds and that has a
// location. False when the user cancelled or the destinations are lines; std::logic_error
// "srcCentroidIt != srcCentroids.end()" or "destCentroidIt != destCentroids.end()" when the
// locations lack an interval.
bool GroupDestinationsBySource(const GeoProps& source, const GeoProps& destination, const QVector<Interval>& intervals,
                               const LocationMap& srcCentroids, const LocationMap& destCentroids, AreaRecordMap& areas);
