#pragma once
// What the cells of a two-dimensional histogram show at one time: either the share of the
// geography's objects in each cell, or the mean of a third dataset over each cell's objects, with
// the row and column values shown beside them. A cell without a value (no objects, or none with a
// value of the third dataset) is NaN.

#include "plots/CellGrid.h"

#include <vector>

struct CellStatistics
{
    // Proportion per cell, NaN for an empty cell.
    std::vector<double> values;
    // Objects per row and per column, counting every object of their cells.
    std::vector<int> rowTotals;
    std::vector<int> columnTotals;
    // Proportions: the share of all objects in the row or column. Means: the row or column mean,
    // each cell weighted by its number of objects.
    std::vector<double> rowValues;
    std::vector<double> columnValues;
    // The mean of the third dataset over all objects that have a value of it, in the grid or not;
    // NaN for proportions and when no object has a value.
    double overallMean;

    bool HasValue(int cell) const { return values[size_t(cell)] == values[size_t(cell)]; }
    bool AnyValue() const;

    static CellStatistics Proportions(const CellGrid& grid, int objectCount);
    // cellData[i] is object i's value, NaN when it has none; values that are not finite count as none.
    static CellStatistics Means(const CellGrid& grid, const std::vector<double>& cellData);

    // The mean of the data's finite values at the samples of a cell, each sample s read at
    // data[s]; false when none of them has one.
    static bool CellMean(const CellGrid& grid, int cell, const double* data, double& mean);
};
