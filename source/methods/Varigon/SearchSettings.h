#pragma once
// The neighbourhood-search settings that every kriging worker carries: how candidates are found
// (weight set, pixel template, raster ellipse, variogram keys or the point tree), how many are kept
// and which are refused.

#include "PluginAPI.h"

#include <QPointF>
#include <QVector>

class WeightRowsCache;

// One pixel of a raster search template, nearest first.
struct PixelOffset
{
    int columnOffset = 0;
    int rowOffset = 0;
    // -1 for a pixel outside the raster.
    int pixelIndex = -1;
    double squaredDistance = 0.0;
    // Direction from the destination to the pixel centre, radians; a pixel straight above is at +pi/2.
    double direction = 0.0;
};

struct SearchSettings
{
    enum SearchType { NonStratified = 0, Quadrant = 1, Octant = 2 };
    enum DistanceMetric { Euclidean = 0, VariogramModel = 1 };

    bool useWeightSet = false;
    // The point tree of the source locations; negative for raster sources.
    int pointTreeId = -1;
    // The tree holds the source locations through this matrix, and is asked with points through it.
    PT_RotationMatrix rotation;
    // The neighbour rows of a weight-set search; not owned.
    const WeightRowsCache* weightRows = nullptr;
    QVector<PixelOffset> pixelTemplate;
    QVector<QPointF> sourcePoints;
    // Candidates of a variogram-metric search; empty: scan the point tree.
    QVector<int> candidateIds;
    int candidateCount = 0;
    bool excludeSelf = false;
    bool destinationIsSourceRaster = false;
    int searchType = NonStratified;
    // The least neighbours for a usable system; also the stop count of a sector search.
    int minObservations = 0;
    // The stop count of a non-stratified search; the quota of each sector otherwise.
    int maxObservations = 16;
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    // Radians.
    double azimuth = 0.0;
    int distanceMetric = Euclidean;
    // Cut-off distance in the tree's transformed space.
    double radius = 0.0;
    VELT_MissingValueChecker sourceChecker;
};
