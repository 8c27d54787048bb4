#pragma once
// The neighbourhood of one kriging destination: which source objects take part in its system, in
// the order they were accepted, and whether there are enough of them. Runs on many worker threads
// at once; everything it changes is its own.

#include "KrigingSettings.h"
#include "SearchSettings.h"

#include <QPointF>
#include <QVector>

// The destination point is in geographic coordinates; the search applies the tree's matrix itself.
// True when the list holds at least minObservations indices (at least one when that is 0). Throws
// std::logic_error "Expecting raster geography" for a pixel template on a source that is no raster.
bool FindKrigingNeighbors(int destination, const QPointF& destinationPoint, const KrigingSettings& kSettings,
                          const SearchSettings& search, QVector<int>& neighbors);

// Offer one candidate; true once the list holds the stop count. A sector search stops at the
// minimum, a non-stratified one at the maximum; the maximum caps each sector.
bool AddPointCandidate(int destination, const QPointF& destinationPoint, const SearchSettings& search,
                       const ptTreeQueryResult& candidate, QVector<int>& neighbors, QVector<int>& sectorCounts);
bool AddPixelCandidate(int destination, const SearchSettings& search, const PixelOffset& entry, QVector<int>& neighbors,
                       QVector<int>& sectorCounts);

// Sectors: of a point by the signs of its offset (a point straight above is in quadrant 0, octant
// 1); of a pixel by its direction (straight above: quadrant 1, octant 2).
int PointSector(double dx, double dy, int searchType);
int PixelSector(double direction, int searchType);
