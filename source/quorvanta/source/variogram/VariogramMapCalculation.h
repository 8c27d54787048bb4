#pragma once
// The variogram map of values already read: every pair of objects (by their positions) or of
// raster pixels (by their column and row offsets within the search extents) enters the cell of a
// grid of square cells centred on lag (0, 0) that holds its lag vector, and the point-symmetric
// cell, weighed by one of the five estimators; each cell then holds the estimator's value over its
// pairs. A pair whose lag is nearest to no cell of the grid enters neither cell.

#include "EmpiricalVariogram.h"
#include "EmpiricalVariogramCalculation.h"

#include <QPointF>
#include <QVector>

#include <cmath>

struct VariogramMapInput
{
    int estimator = Traditional;
    // Odd counts of columns and rows; the centre cell is lag (0, 0).
    int columns = 0;
    int rows = 0;
    double binSize = 0.0;
    QSet<quint64> excluded;
    QVector<double> values;
    // Means, weights or populations; empty for the estimators that read none.
    QVector<double> secondValues;
    QVector<bool> present;
    // Pairs by places: one per object; a place that is not finite means none.
    QVector<QPointF> positions;
    // A raster grid with its cell size and search extents: pairs by offsets.
    bool pixelOffsets = false;
    int gridColumns = 0;
    int gridRows = 0;
    double cellWidth = 0.0;
    double cellHeight = 0.0;
    QVector<int> searchExtents;
    // The raster path keeps a pixel only when a draw of the program's generator modulo skip is 0.
    int skip = 1;
    // Population denominator of the Poisson estimator: its bias is that times the weighted mean.
    int populationDenominator = 1;
};

struct VariogramMap
{
    QVector<double> values;
    QVector<int> pairCounts;
    double maxValue = -HUGE_VAL;
};

class VariogramMapCalculation
{
public:
    // The cells of the map, index column + row x columns; false when the progress asked to stop,
    // with the cells of the pairs seen until then.
    static bool Run(const VariogramMapInput& input, VariogramProgress* progress, VariogramMap& map);
};
