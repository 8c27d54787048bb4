#pragma once
// The cells of a two-dimensional histogram at one time: which samples fall into each cell of the
// grid of X bins (columns) by Y bins (rows). Cell c + r * columns is column c, row r; column 0 is
// the lowest X bin, row 0 the lowest Y bin. A sample counts when both of its values are held by
// their axis (finite and within the bounds); samples are numbered by their position in the value
// lists, which are the objects of the geography.

#include "plots/HistogramAxis.h"

#include <functional>
#include <vector>

class CellGrid
{
public:
    enum class Outcome { Binned, Cancelled, XQuantilesFailed, YQuantilesFailed, OutOfMemory };

    // Asked now and then while binning by equal intervals with the share of samples gone through;
    // false cancels.
    using Progress = std::function<bool(double done)>;

    // Bins x[i], y[i] (NaN where a value is missing). With quantile bins, the axes first get the
    // quantile bins of the values that count.
    static Outcome Bin(const std::vector<double>& x, const std::vector<double>& y, HistogramAxis& xAxis,
                       HistogramAxis& yAxis, bool quantileBins, CellGrid& grid, const Progress& progress = {});

    int Columns() const { return mColumns; }
    int Rows() const { return mRows; }
    int CellCount() const { return mColumns * mRows; }
    int SampleCount(int cell) const { return mStart[size_t(cell) + 1] - mStart[size_t(cell)]; }
    // The samples of a cell, ascending.
    const int* SamplesBegin(int cell) const { return mSamples.data() + mStart[size_t(cell)]; }
    const int* SamplesEnd(int cell) const { return mSamples.data() + mStart[size_t(cell) + 1]; }
    std::vector<int> Samples(int cell) const { return std::vector<int>(SamplesBegin(cell), SamplesEnd(cell)); }
    // The samples in all cells.
    int BinnedCount() const { return int(mSamples.size()); }

private:
    void Fill(const std::vector<int>& cellOfSample);

    int mColumns = 0;
    int mRows = 0;
    std::vector<int> mStart;
    std::vector<int> mSamples;
};
