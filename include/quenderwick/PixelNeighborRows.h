#pragma once
// The unweighted neighbour rows of a raster weight set: for one pixel, its rook or queen neighbours
// or every pixel whose centre lies within a distance, with pixel index, direction and, for the
// distance-based weight types, the distance between the pixel centres.

#include "quenderwick_export.h"

#include "SpatialWeightTypes.h"
#include "neighborDatum.h"

#include <QPointF>
#include <QVector>

class MRasterDataSource;

class QUENDERWICK_EXPORT PixelNeighborRows
{
public:
    PixelNeighborRows(const MRasterDataSource& source, neighborMethodType rule, spatialWeightType weightType,
                      double range, bool includeEgo);

    // The row of the pixel at (column, row) whose centre is given, in the rule's order: ego first
    // (when included), then west, east, north, south, then the north and south diagonals (queen);
    // a range row keeps the order of the circle query. Raises "Invalid weight set type" for a rule
    // that is not a pixel rule, "Invalid pixel id" for a pixel without a centre.
    QVector<neighborDatum> Row(const QPointF& egoCentre, unsigned column, unsigned row) const;

private:
    QVector<int> RangeIndexes(const QPointF& egoCentre, unsigned column, unsigned row) const;
    QVector<int> AdjacentIndexes(unsigned column, unsigned row) const;
    QPointF Centre(int index) const;

    const MRasterDataSource& mSource;
    neighborMethodType mRule;
    spatialWeightType mWeightType;
    double mRange;
    bool mIncludeEgo;
    unsigned mColumns = 0;
    unsigned mRows = 0;
};
