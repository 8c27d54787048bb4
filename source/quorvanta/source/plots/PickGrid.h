#pragma once
// Finds the points of one time stamp of a graph near a position or inside a rectangle through a
// grid of cells over their bounds, so that a click or a rubber band over a million points reads
// only the points of the cells it meets.

#include <QRectF>

#include <vector>

class PickGrid
{
public:
    // Indexes the points (x[i], y[i]); the arrays must outlive the grid and stay unchanged.
    void Build(const std::vector<double>* x, const std::vector<double>* y);
    bool IsEmpty() const { return mPoints.empty(); }

    // The point closest to the position among those within reachX and reachY of it on each axis,
    // or -1; of equally close points the one indexed last, which is drawn on top.
    int Nearest(double px, double py, double reachX, double reachY) const;
    // The points inside the rectangle widened by reachX and reachY on each side, in index order.
    std::vector<int> Inside(const QRectF& rect, double reachX, double reachY) const;

private:
    // The cell range that the interval [low, high] of one axis meets, clamped to the grid; false
    // when it misses the grid.
    bool CellRange(double low, double high, double origin, double size, int cells, int& first, int& last) const;

    const std::vector<double>* mX = nullptr;
    const std::vector<double>* mY = nullptr;
    double mLeft = 0;
    double mBottom = 0;
    double mCellWidth = 1;
    double mCellHeight = 1;
    int mColumns = 0;
    int mRows = 0;
    // The points of cell c are mPoints[mCellStart[c]] .. mPoints[mCellStart[c + 1] - 1].
    std::vector<int> mCellStart;
    std::vector<int> mPoints;
};
