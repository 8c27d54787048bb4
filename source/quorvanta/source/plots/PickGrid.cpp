/*
 * Sorts point indices into grid cells by counting, then answers position and rectangle queries by
 * scanning the cells that the query's intervals meet and testing each candidate's real
 * coordinates. Build has to run first: until it has indexed a point, Nearest gives -1 and Inside
 * an empty list. The grid stores indices and cell starts but reads coordinates through the
 * caller's arrays at query time.
 */
#include "plots/PickGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells per axis: about one point per cell, at most 2048 a side.
int CellsPerAxis(size_t count) { return int(std::clamp(std::ceil(std::sqrt(double(count))), 1.0, 2048.0)); }

// Clamped while still a double, so that a far-off value cannot overflow the int. With 10 cells of
// size 1 from 0, the value 10 floors to 10 and is brought back to cell 9.
int CellOf(double value, double origin, double size, int cells)
{
    const double cell = std::floor((value - origin) / size);
    return int(std::clamp(cell, 0.0, double(cells - 1)));
}

} // namespace

void PickGrid::Build(const std::vector<double>* x, const std::vector<double>* y)
{
    mX = x;
    mY = y;
    mPoints.clear();
    mCellStart.clear();
    // Of arrays of unequal length, just the part both have is indexed.
    const size_t count = std::min(x->size(), y->size());
    if (count == 0)
        return;
    const auto [left, right] = std::minmax_element(x->begin(), x->begin() + long(count));
    const auto [bottom, top] = std::minmax_element(y->begin(), y->begin() + long(count));
    mLeft = *left;
    mBottom = *bottom;
    mColumns = mRows = CellsPerAxis(count);
    // A point at the far edge falls into the last cell; equal bounds give one cell of width 1.
    mCellWidth = *right > *left ? (*right - *left) / mColumns : 1.0;
    mCellHeight = *top > *bottom ? (*top - *bottom) / mRows : 1.0;
    std::vector<int> cellOfPoint(count);
    // One slot more than there are cells: the count of cell c goes into slot c + 1, so the running
    // sum turns slot c into the start of cell c. Counts of 2, 0 and 3 are held as 0, 2, 0, 3 and
    // become 0, 2, 2, 5.
    mCellStart.assign(size_t(mColumns) * size_t(mRows) + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        const int cell =
            CellOf((*y)[i], mBottom, mCellHeight, mRows) * mColumns + CellOf((*x)[i], mLeft, mCellWidth, mColumns);
        cellOfPoint[i] = cell;
        ++mCellStart[size_t(cell) + 1];
    }
    for (size_t c = 1; c < mCellStart.size(); ++c)
        mCellStart[c] += mCellStart[c - 1];
    // A write position per cell, copied because mCellStart itself must keep the starts for the
    // queries.
    std::vector<int> next(mCellStart.begin(), mCellStart.end() - 1);
    mPoints.resize(count);
    for (size_t i = 0; i < count; ++i)
        mPoints[size_t(next[size_t(cellOfPoint[i])]++)] = int(i);
}

bool PickGrid::CellRange(double low, double high, double origin, double size, int cells, int& first, int& last) const
{
    // Written as negated comparisons so that a NaN bound counts as a miss and never reaches the
    // conversion to int in CellOf.
    if (!(high >= origin) || !(low <= origin + size * cells))
        return false;
    first = CellOf(low, origin, size, cells);
    last = CellOf(high, origin, size, cells);
    return true;
}

int PickGrid::Nearest(double px, double py, double reachX, double reachY) const
{
    int columnFirst = 0, columnLast = 0, rowFirst = 0, rowLast = 0;
    if (IsEmpty() || !CellRange(px - reachX, px + reachX, mLeft, mCellWidth, mColumns, columnFirst, columnLast)
        || !CellRange(py - reachY, py + reachY, mBottom, mCellHeight, mRows, rowFirst, rowLast))
        return -1;
    int best = -1;
    double bestDistance = 0;
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int column = columnFirst; column <= columnLast; ++column) {
            const size_t cell = size_t(row) * size_t(mColumns) + size_t(column);
            for (int k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k) {
                const int i = mPoints[size_t(k)];
                const double dx = (*mX)[size_t(i)] - px;
                const double dy = (*mY)[size_t(i)] - py;
                // The cells met usually stick out past the reach, so each point is still tested
                // itself.
                if (std::abs(dx) > reachX || std::abs(dy) > reachY)
                    continue;
                // Measured in reaches, so that both axes count alike whatever their units.
                const double distance =
                    (reachX > 0 ? dx * dx / (reachX * reachX) : 0) + (reachY > 0 ? dy * dy / (reachY * reachY) : 0);
                // Cells are visited row by row, not in index order, so a tie has to compare the
                // indices. With reaches 2 and 4, offsets of 1 and 2 add 0.25 each, a distance of
                // 0.5.
                if (best < 0 || distance < bestDistance || (distance == bestDistance && i > best)) {
                    best = i;
                    bestDistance = distance;
                }
            }
        }
    return best;
}

std::vector<int> PickGrid::Inside(const QRectF& rect, double reachX, double reachY) const
{
    std::vector<int> found;
    // A rectangle dragged backwards has negative width or height; normalized, its top is the
    // smaller y and so the low bound.
    const QRectF area = rect.normalized();
    const double left = area.left() - reachX, right = area.right() + reachX;
    const double low = area.top() - reachY, high = area.bottom() + reachY;
    int columnFirst = 0, columnLast = 0, rowFirst = 0, rowLast = 0;
    if (IsEmpty() || !CellRange(left, right, mLeft, mCellWidth, mColumns, columnFirst, columnLast)
        || !CellRange(low, high, mBottom, mCellHeight, mRows, rowFirst, rowLast))
        return found;
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int column = columnFirst; column <= columnLast; ++column) {
            const size_t cell = size_t(row) * size_t(mColumns) + size_t(column);
            for (int k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k) {
                const int i = mPoints[size_t(k)];
                const double x = (*mX)[size_t(i)], y = (*mY)[size_t(i)];
                if (x >= left && x <= right && y >= low && y <= high)
                    found.push_back(i);
            }
        }
    // The points were gathered cell by cell, so index order has to be restored.
    std::sort(found.begin(), found.end());
    return found;
}
