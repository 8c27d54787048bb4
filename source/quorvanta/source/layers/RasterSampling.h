#pragma once
// How a grid of cells is shown at a smaller display size: every step-th cell of every step-th row,
// with one step of columns / display width on both axes, so that cells stay square. Both the raster
// items of the canvas and the raster objects of the layer stack render and mark their images this way.

#include <QtGlobal>

class RasterSampling
{
public:
    RasterSampling(int columns, int rows, int displayColumns, int displayRows)
        : mColumns(columns), mRows(rows), mDisplayColumns(displayColumns), mDisplayRows(displayRows)
    {
    }

    double Step() const { return mDisplayColumns > 0 ? double(mColumns) / mDisplayColumns : 0.0; }

    // Visits the display rows from the top (grid row 0) down: rowStart(displayRow, gridRowPosition)
    // once per row, then cell(displayColumn, displayRow, cellIndex) for each sampled cell. The
    // positions advance by the step, as accumulators, until either the grid or the display ends.
    template <typename RowStart, typename Cell>
    void Walk(RowStart&& rowStart, Cell&& cell) const
    {
        const double step = Step();
        if (!(step > 0.0))
            return;
        int r = 0;
        for (double o = 0.0; o < mRows && r < mDisplayRows; o += step, ++r) {
            rowStart(r, o);
            const qint64 rowBase = qint64(o) * mColumns;
            int q = 0;
            for (double w = 0.0; w < mColumns && q < mDisplayColumns; w += step, ++q)
                cell(q, r, rowBase + qint64(w));
        }
    }

private:
    int mColumns;
    int mRows;
    int mDisplayColumns;
    int mDisplayRows;
};
