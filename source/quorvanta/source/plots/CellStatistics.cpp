/*
 * Computes what each cell shows and the row and column figures beside it. Proportions and Means
 * both start from Empty, which sets every cell to NaN and counts the samples per row and column,
 * then fill in just the cells that have something to show. A cell they skip therefore stays NaN,
 * which is what HasValue tests.
 */
#include "plots/CellStatistics.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Totals come from the grid alone, so they also count samples that have no value in the third
// dataset.
CellStatistics Empty(const CellGrid& grid)
{
    CellStatistics statistics;
    statistics.values.assign(size_t(grid.CellCount()), NaN);
    statistics.rowTotals.assign(size_t(grid.Rows()), 0);
    statistics.columnTotals.assign(size_t(grid.Columns()), 0);
    statistics.rowValues.assign(size_t(grid.Rows()), 0.0);
    statistics.columnValues.assign(size_t(grid.Columns()), 0.0);
    statistics.overallMean = NaN;
    // Undoes the cell numbering: with 4 columns, cell 9 is row 9 / 4 = 2 and column 9 % 4 = 1. A
    // grid without columns has no cells, so the division is not reached.
    for (int cell = 0; cell < grid.CellCount(); ++cell) {
        statistics.rowTotals[size_t(cell / grid.Columns())] += grid.SampleCount(cell);
        statistics.columnTotals[size_t(cell % grid.Columns())] += grid.SampleCount(cell);
    }
    return statistics;
}

} // namespace

bool CellStatistics::AnyValue() const
{
    for (size_t cell = 0; cell < values.size(); ++cell)
        if (HasValue(int(cell)))
            return true;
    return false;
}

CellStatistics CellStatistics::Proportions(const CellGrid& grid, int objectCount)
{
    CellStatistics statistics = Empty(grid);
    for (int cell = 0; cell < grid.CellCount(); ++cell) {
        if (grid.SampleCount(cell) == 0)
            continue;
        // The divisor is the caller's object count, not the number binned, so the shares sum to
        // less than 1 when some objects lie outside the grid: 5 of 200 objects give 0.025.
        const double share = double(grid.SampleCount(cell)) / objectCount;
        statistics.values[size_t(cell)] = share;
        statistics.rowValues[size_t(cell / grid.Columns())] += share;
        statistics.columnValues[size_t(cell % grid.Columns())] += share;
    }
    return statistics;
}

CellStatistics CellStatistics::Means(const CellGrid& grid, const std::vector<double>& cellData)
{
    CellStatistics statistics = Empty(grid);
    double sum = 0.0;
    long long valid = 0;
    // Runs over the data itself rather than the cells, so objects outside the grid also weigh in
    // the mean that the permutation test compares against.
    for (double value : cellData)
        if (std::isfinite(value)) {
            sum += value;
            ++valid;
        }
    if (valid > 0)
        statistics.overallMean = sum / double(valid);
    for (int cell = 0; cell < grid.CellCount(); ++cell) {
        double mean;
        if (!CellMean(grid, cell, cellData.data(), mean))
            continue;
        statistics.values[size_t(cell)] = mean;
        // Adds each cell's part of the weighted mean directly: cells of 3 and 1 samples with means
        // 2 and 6 give 3 * 2 / 4 + 1 * 6 / 4 = 3. The totals cannot be zero here, because a cell
        // with a mean has at least one sample.
        const double weighted = grid.SampleCount(cell) * mean;
        const int row = cell / grid.Columns(), column = cell % grid.Columns();
        statistics.rowValues[size_t(row)] += weighted / statistics.rowTotals[size_t(row)];
        statistics.columnValues[size_t(column)] += weighted / statistics.columnTotals[size_t(column)];
    }
    return statistics;
}

// Leaves mean untouched when it returns false. Summing in ascending sample order matters: the
// permutation test adds in the same order, so an unchanged arrangement reproduces the mean to the
// last bit and counts as extreme.
bool CellStatistics::CellMean(const CellGrid& grid, int cell, const double* data, double& mean)
{
    double sum = 0.0;
    int counted = 0;
    for (const int* sample = grid.SamplesBegin(cell); sample != grid.SamplesEnd(cell); ++sample) {
        const double value = data[*sample];
        if (std::isfinite(value)) {
            sum += value;
            ++counted;
        }
    }
    if (counted == 0)
        return false;
    mean = sum / counted;
    return true;
}
