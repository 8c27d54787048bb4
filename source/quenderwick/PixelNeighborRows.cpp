/*
 * Builds the neighbour list of one raster pixel. The rule selects pixel indexes, either within a
 * range or by adjacency, and each index is then turned back into a centre from which angle and
 * distance to the ego pixel are measured. An index is column + row * columns, so with 10 columns,
 * column 3 of row 2 is 23, and 23 % 10 and 23 / 10 give 3 and 2 again. Weights are left at 0 here.
 */
#include "PixelNeighborRows.h"

#include "MRasterDataSource.h"
#include "velt_error.h"

#include <QPair>

#include <cmath>

PixelNeighborRows::PixelNeighborRows(const MRasterDataSource& source, neighborMethodType rule,
                                     spatialWeightType weightType, double range, bool includeEgo)
    : mSource(source), mRule(rule), mWeightType(weightType), mRange(range), mIncludeEgo(includeEgo)
{
    mSource.GetRasterDims(mColumns, mRows);
}

QVector<neighborDatum> PixelNeighborRows::Row(const QPointF& egoCentre, unsigned column, unsigned row) const
{
    QVector<int> indexes;
    if (mRule == RangeNeighbors)
        indexes = RangeIndexes(egoCentre, column, row);
    else if (mRule == RookPixels || mRule == QueenPixels)
        indexes = AdjacentIndexes(column, row);
    else
        VELT_FAIL("Invalid weight set type");

    // Only these two weight types get a distance; for the others it stays 0.
    const bool distances = mWeightType == InverseDistanceRankWeights || mWeightType == InverseDistanceWeights;
    QVector<neighborDatum> neighbors;
    neighbors.reserve(indexes.size());
    for (int index : indexes) {
        const QPointF centre = Centre(index);
        const double dx = centre.x() - egoCentre.x();
        const double dy = centre.y() - egoCentre.y();
        neighborDatum datum;
        datum.id = index;
        datum.weight = 0.0f;
        // Radians from the positive x axis, between -pi and pi. The ego pixel, when included, gets
        // 0 because both differences are 0.
        datum.angle = static_cast<float>(std::atan2(dy, dx));
        datum.distance = distances ? static_cast<float>(std::sqrt(dx * dx + dy * dy)) : 0.0f;
        neighbors.append(datum);
    }
    neighbors.squeeze();
    return neighbors;
}

QVector<int> PixelNeighborRows::RangeIndexes(const QPointF& egoCentre, unsigned column, unsigned row) const
{
    QVector<QPair<unsigned, unsigned>> pixels;
    // The query that fills the pixel list is itself the asserted condition, so the macro must
    // evaluate it in every build.
    VELT_ASSERT_MSG(mSource.CircleQuery(egoCentre, mRange, pixels), "Invalid pixel id");
    QVector<int> indexes;
    indexes.reserve(pixels.size());
    // The ego is dropped only when both column and row match; pixels sharing just one of them
    // stay.
    for (const QPair<unsigned, unsigned>& pixel : pixels)
        if (mIncludeEgo || pixel.first != column || pixel.second != row)
            indexes.append(static_cast<int>(pixel.first + pixel.second * mColumns));
    return indexes;
}

QVector<int> PixelNeighborRows::AdjacentIndexes(unsigned column, unsigned row) const
{
    // Signed arithmetic so that the pixels beyond the west and north edges test as outside.
    const qint64 c = column;
    const qint64 r = row;
    const qint64 columns = mColumns;
    const qint64 rows = mRows;
    // The order is fixed: the ego if wanted, the four edge neighbours, then for queen the corners.
    // In a 3 by 3 raster, queen at column 0, row 0 without the ego gives 1, 3, 4.
    QVector<int> indexes;
    auto add = [&](qint64 nc, qint64 nr) { indexes.append(static_cast<int>(nc + nr * columns)); };
    if (mIncludeEgo)
        add(c, r);
    if (c - 1 >= 0)
        add(c - 1, r);
    if (c + 1 < columns)
        add(c + 1, r);
    if (r - 1 >= 0)
        add(c, r - 1);
    if (r + 1 < rows)
        add(c, r + 1);
    if (mRule == QueenPixels) {
        if (r - 1 >= 0) {
            if (c - 1 >= 0)
                add(c - 1, r - 1);
            if (c + 1 < columns)
                add(c + 1, r - 1);
        }
        if (r + 1 < rows) {
            if (c - 1 >= 0)
                add(c - 1, r + 1);
            if (c + 1 < columns)
                add(c + 1, r + 1);
        }
    }
    return indexes;
}

QPointF PixelNeighborRows::Centre(int index) const
{
    const unsigned pixel = static_cast<unsigned>(index);
    QPointF centre;
    // The column count is tested first because the remainder and division by 0 would be undefined.
    VELT_ASSERT_MSG(mColumns > 0 && mSource.GetPixelCenter(pixel % mColumns, pixel / mColumns, centre),
                    "Invalid pixel id");
    return centre;
}
