/*
 * Turns an extent and a column count or cell width into a grid of evenly spaced cell centres. The
 * width route works out a column count and passes it to ByColumns, so the cell sizes and the
 * origin are set in one place. A request that cannot be met comes back as a lattice carrying its
 * refusal and zero rows and columns, so callers check IsValid before asking for points.
 * ColumnsForWidth and WidthText are separate conversions that need no lattice.
 */
#include "geography/GridLattice.h"

#include <algorithm>
#include <cmath>

GridLattice GridLattice::Refused(Refusal refusal)
{
    GridLattice lattice;
    lattice.mRefusal = refusal;
    return lattice;
}

bool GridLattice::IsFlat(const Rect2D& extent)
{
    const double w = extent.xmax - extent.xmin;
    const double h = extent.ymax - extent.ymin;
    // The empty box has minima above its maxima; NaN fails both tests.
    return !(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h));
}

// An extent 10 wide and 5 high with 4 columns gives trunc(5 / 10 * 4) = 2 rows, cells of 2.5 by
// 2.5, and a first point 1.25 in from the left and top edges.
GridLattice GridLattice::ByColumns(const Rect2D& extent, double columns)
{
    if (IsFlat(extent))
        return Refused(Refusal::FlatExtent);
    const double w = extent.xmax - extent.xmin;
    const double h = extent.ymax - extent.ymin;
    const double c = std::max(1.0, std::trunc(columns));
    // The quotient first, then the product, as the row count has always been formed.
    const double r = std::max(1.0, std::trunc(h / w * c));
    // Both factors are at least 1, so passing this test also keeps each of them within int range
    // for the casts below.
    if (!(c * r <= kMostCells))
        return Refused(Refusal::TooManyCells);
    GridLattice lattice;
    lattice.mColumns = int(c);
    lattice.mRows = int(r);
    lattice.mDx = w / c;
    lattice.mDy = h / r;
    lattice.mX0 = extent.xmin + lattice.mDx / 2;
    lattice.mY0 = extent.ymax - lattice.mDy / 2;
    return lattice;
}

GridLattice GridLattice::ByWidth(const Rect2D& extent, double width)
{
    if (IsFlat(extent))
        return Refused(Refusal::FlatExtent);
    if (!(width > 0))
        return Refused(Refusal::NonPositiveWidth);
    // The extra column is added even when the width divides exactly: 10 / 2.5 gives 5 columns,
    // hence cells 2 wide.
    const double columns = std::trunc((extent.xmax - extent.xmin) / width) + 1;
    if (!(columns <= kMostCells))
        return Refused(Refusal::TooManyCells);
    return ByColumns(extent, columns);
}

int GridLattice::ColumnsForWidth(double extentWidth, const QString& widthText)
{
    // Text that does not parse, such as "2,5", reads as 0 and falls to the fewest columns.
    const double w = widthText.toDouble();
    if (!(w > 0))
        return kFewestColumns;
    const double columns = std::trunc(extentWidth / w) + 1;
    if (!(columns >= kFewestColumns))
        return kFewestColumns;
    return columns > kMostColumns ? kMostColumns : int(columns);
}

QString GridLattice::WidthText(double extentWidth, int columns)
{
    return QString::number(extentWidth / columns, 'g', 6);
}

// Needs a valid lattice, since a refused one would divide by zero columns. With 4 columns, k = 5
// is row 1, column 1.
QPointF GridLattice::Point(qint64 k) const
{
    const qint64 row = k / mColumns;
    const qint64 column = k % mColumns;
    return QPointF(mX0 + double(column) * mDx, mY0 - double(row) * mDy);
}

QVector<QPointF> GridLattice::Points() const
{
    QVector<QPointF> points(static_cast<int>(Count()));
    qint64 k = 0;
    for (int i = 0; i < mRows; ++i)
        for (int j = 0; j < mColumns; ++j)
            points[int(k++)] = QPointF(mX0 + j * mDx, mY0 - i * mDy);
    return points;
}
