/*
 * Sorts samples into the cells of a grid laid over two axes and stores them as one flat array with
 * a start offset per cell. Bin can first have each axis rebuilt from the sorted values that count,
 * then gives each sample a cell number, and Fill turns those numbers into the two arrays behind
 * the header's accessors. The axes must be final before the bin counts are read, since the column
 * count is the stride of every cell number.
 */
#include "plots/CellGrid.h"

#include <algorithm>
#include <new>

namespace {

// Samples between two questions to the progress callback.
constexpr size_t ProgressStride = 4096;

} // namespace

CellGrid::Outcome CellGrid::Bin(const std::vector<double>& x, const std::vector<double>& y, HistogramAxis& xAxis,
                                HistogramAxis& yAxis, bool quantileBins, CellGrid& grid, const Progress& progress)
{
    const size_t count = std::min(x.size(), y.size());
    // Holds the axes by reference, so the second loop judges samples by the bounds the axes have
    // after quantile binning.
    auto counts = [&](size_t i) { return xAxis.Holds(x[i]) && yAxis.Holds(y[i]); };

    if (quantileBins) {
        QList<double> xValues, yValues;
        try {
            for (size_t i = 0; i < count; ++i) {
                if (!counts(i))
                    continue;
                xValues.append(x[i]);
                yValues.append(y[i]);
            }
        } catch (const std::bad_alloc&) {
            return Outcome::OutOfMemory;
        }
        std::sort(xValues.begin(), xValues.end());
        std::sort(yValues.begin(), yValues.end());
        if (!xAxis.MakeQuantileBins(xValues))
            return Outcome::XQuantilesFailed;
        if (!yAxis.MakeQuantileBins(yValues))
            return Outcome::YQuantilesFailed;
    }

    grid.mColumns = xAxis.BinCount();
    grid.mRows = yAxis.BinCount();
    // -1 stays for a sample that does not count, and Fill passes over it.
    std::vector<int> cellOfSample(count, -1);
    for (size_t i = 0; i < count; ++i) {
        if (!quantileBins && progress && i % ProgressStride == 0 && !progress(double(i) / double(count)))
            return Outcome::Cancelled;
        if (!counts(i))
            continue;
        // With 4 columns, a sample in X bin 1 and Y bin 2 gets cell 1 + 2 * 4 = 9.
        cellOfSample[i] = xAxis.BinOf(x[i]) + yAxis.BinOf(y[i]) * grid.mColumns;
    }
    grid.Fill(cellOfSample);
    return Outcome::Binned;
}

// A counting sort. Each count goes one slot beyond its cell, so the running sum leaves the cell's
// first position in its own slot: cells holding 2, 0 and 1 samples give starts 0, 2, 2, 3. The
// extra last entry is the total and closes the last cell.
void CellGrid::Fill(const std::vector<int>& cellOfSample)
{
    const int cells = CellCount();
    mStart.assign(size_t(cells) + 1, 0);
    for (int cell : cellOfSample)
        if (cell >= 0)
            ++mStart[size_t(cell) + 1];
    for (int cell = 0; cell < cells; ++cell)
        mStart[size_t(cell) + 1] += mStart[size_t(cell)];
    mSamples.assign(size_t(mStart.back()), 0);
    // Write positions are a copy because mStart must keep the starts. Going through samples by
    // rising index leaves each cell's samples ascending.
    std::vector<int> next(mStart.begin(), mStart.end() - 1);
    for (size_t i = 0; i < cellOfSample.size(); ++i)
        if (cellOfSample[i] >= 0)
            mSamples[size_t(next[size_t(cellOfSample[i])]++)] = int(i);
}
