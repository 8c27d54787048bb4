#pragma once
// The regular lattice of cell centres laid over a geography's extent: its rows and columns, from
// a column count or a cell width, its cell sizes and its points, top row first and left to right.
// Counts are worked out in doubles, so that a tiny width or a very elongated extent is refused
// instead of overflowing an int.

#include "Rect2D.h"

#include <QPointF>
#include <QString>
#include <QVector>

class GridLattice
{
public:
    enum class Refusal {
        None,
        // The extent has no width or no height, or is not a box at all.
        FlatExtent,
        // A cell width that is zero, negative or not a number.
        NonPositiveWidth,
        // More cells than kMostCells.
        TooManyCells,
    };

    // The most cells a lattice may have: far more than a map can show, and about 2.4 GB of
    // coordinates and points.
    static constexpr double kMostCells = 1e8;
    // The range of the dialogs' column spin boxes.
    static constexpr int kFewestColumns = 10;
    static constexpr int kMostColumns = 1000000;

    // C columns; R = trunc(H / W * C), at least 1.
    static GridLattice ByColumns(const Rect2D& extent, double columns);
    // C = trunc(W / w) + 1 columns, rows as for ByColumns; the cells fill the extent, so they are
    // narrower than w.
    static GridLattice ByWidth(const Rect2D& extent, double width);

    // The column count the dialogs' width rule sets for the width text over an extent W wide:
    // trunc(W / w) + 1 clamped to the spin box's range; the fewest columns for a text that is
    // not a positive number.
    static int ColumnsForWidth(double extentWidth, const QString& widthText);
    // The width text the column rule writes: W / columns, six significant digits.
    static QString WidthText(double extentWidth, int columns);

    Refusal refusal() const { return mRefusal; }
    bool IsValid() const { return mRefusal == Refusal::None; }
    int Rows() const { return mRows; }
    int Columns() const { return mColumns; }
    qint64 Count() const { return qint64(mRows) * mColumns; }
    double CellWidth() const { return mDx; }
    double CellHeight() const { return mDy; }
    // Point k = row * Columns() + column.
    QPointF Point(qint64 k) const;
    // Every point in index order; throws std::bad_alloc when they do not fit.
    QVector<QPointF> Points() const;

private:
    static GridLattice Refused(Refusal refusal);
    static bool IsFlat(const Rect2D& extent);

    Refusal mRefusal = Refusal::None;
    int mRows = 0;
    int mColumns = 0;
    double mX0 = 0, mY0 = 0, mDx = 0, mDy = 0;
};
