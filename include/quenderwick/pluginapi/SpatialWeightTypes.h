#pragma once
// How a spatial weight set finds neighbours and weighs them, and the properties of a set handed to
// callers. The codes are stored in project files.

#include "quenderwick_export.h"

#include <QString>
#include <QtGlobal>

enum spatialWeightType : qint32 {
    ConstantWeights = 0,
    StandardizedWeights = 1,             // 1 / number of neighbours (nearest-neighbour ties shared)
    InverseDistanceRankWeights = 2,      // 1 / distance rank
    InverseDistanceWeights = 3,          // numerator / (distance^power + 1)
    BorderLengthWeights = 4,             // shared border length (polygon sets)
    StandardizedBorderLengthWeights = 5, // border length / the row's total (polygon sets)
    CustomWeights = 99                   // as stored
};

enum neighborMethodType : qint32 {
    PolygonContiguity = 0, // polygons sharing a border, queen or rook, up to a number of rings
    NearestNeighbors = 1,  // the k nearest points
    RangeNeighbors = 2,    // points or pixels within a distance
    RookPixels = 3,        // the 4 pixels sharing an edge
    QueenPixels = 4,       // the 8 pixels sharing an edge or a corner
    CustomNeighbors = 99   // as stored
};

struct QUENDERWICK_EXPORT SpatialWeightSetProps
{
    qint32 id = -1;
    QString name;
    bool isClusterSet = false;
    bool includeEgo = false;
};
