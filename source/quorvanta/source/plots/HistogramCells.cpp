/*
 * Draws and picks the cells of a two-dimensional histogram, numbered row by row as column + row *
 * columns. Geometry converts between cell numbers and scene rectangles, and its ColumnsMeeting and
 * RowsMeeting narrow a rectangle to ranges of cells for both picking and painting. SetFills
 * replaces the colours under the same mutex that paint holds while it reads them.
 */
#include "plots/HistogramCells.h"

#include "layers/MLayer.h"

#include <QMutexLocker>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

// The width of a significant cell's mark, in pixels.
constexpr double kMarkPixels = 3;

// The bins of n equal spans from the minimum, the outer ones reaching half a span further out,
// that meet [from, to]; the span of a bin is closed on both sides.
bool SpansMeeting(double minimum, double width, int n, double from, double to, int& first, int& last)
{
    const double lowest = minimum - width / 2, highest = minimum + n * width + width / 2;
    // Written as a negation so that a NaN bound counts as meeting nothing.
    if (!(to >= lowest && from <= highest) || n < 1)
        return false;
    // Without a width the bins cannot be told apart, so all are reported and the divisions below
    // are avoided.
    if (!(width > 0)) {
        first = 0;
        last = n - 1;
        return true;
    }
    // A bound on the border of two bins meets both. Clamped before it becomes an int: a bound far out
    // of a narrow range lies more bins away than an int counts.
    const double lastSpan = n - 1;
    // With minimum 0, width 10 and three bins, from = 10 gives ceil(1) - 1 = 0 and to = 10 gives
    // floor(1) = 1, so the border belongs to bins 0 and 1. From = 12 gives bin 1 alone as the
    // first. A bound in the outer half span, such as -4 or 34, is clamped to the first or last
    // bin.
    first = int(std::clamp(std::ceil((from - minimum) / width) - 1, 0.0, lastSpan));
    last = int(std::clamp(std::floor((to - minimum) / width), 0.0, lastSpan));
    return first <= last;
}

} // namespace

QRectF HistogramCells::Geometry::CellRect(int cell) const
{
    // With 3 columns, cell 7 is column 1 of row 2.
    const int c = cell % columns, r = cell / columns;
    const double left = c == 0 ? xMinimum - xWidth / 2 : xMinimum + c * xWidth;
    const double right = xMinimum + (c + 1) * xWidth + (c == columns - 1 ? xWidth / 2 : 0);
    const double bottom = r == 0 ? yMinimum - yWidth / 2 : yMinimum + r * yWidth;
    const double top = yMinimum + (r + 1) * yWidth + (r == rows - 1 ? yWidth / 2 : 0);
    // The smaller y goes in first, so the rectangle's top() is the cell's lower value edge; paint
    // relies on this when it places the selected share.
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

// Must reach as far as the outer cells of CellRect, since the constructor hands it to the base
// class as the item's bounds.
QRectF HistogramCells::Geometry::Extent() const
{
    return QRectF(QPointF(xMinimum - xWidth / 2, yMinimum - yWidth / 2),
                  QPointF(xMinimum + columns * xWidth + xWidth / 2, yMinimum + rows * yWidth + yWidth / 2));
}

bool HistogramCells::Geometry::ColumnsMeeting(double from, double to, int& first, int& last) const
{
    return SpansMeeting(xMinimum, xWidth, columns, from, to, first, last);
}

bool HistogramCells::Geometry::RowsMeeting(double from, double to, int& first, int& last) const
{
    return SpansMeeting(yMinimum, yWidth, rows, from, to, first, last);
}

// The cells are white until SetFills is called. The marks need an entry for each cell, as paint
// indexes them without a check.
HistogramCells::HistogramCells(const timeRange& range, MLayer* layer, int stamp, const Geometry& geometry,
                               const QVector<int>& offsets, const QVector<int>& ids, const Figures& figures)
    : BinnedItem(range, layer, stamp, geometry.Extent(), offsets, ids), mGeometry(geometry), mFigures(figures),
      mFills(geometry.CellCount(), QColor(255, 255, 255))
{
    // The exposed rectangle tells which cells a repaint needs.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
}

void HistogramCells::SetFills(const QVector<QColor>& fills)
{
    QMutexLocker lock(&mMutex);
    mFills = fills;
    // Keeps one colour per cell whatever length was passed, because paint indexes the list by cell
    // number.
    mFills.resize(mGeometry.CellCount());
}

QVector<int> HistogramCells::BinsMeeting(const QRectF& rect) const
{
    QVector<int> cells;
    const QRectF r = rect.normalized();
    int c0, c1, r0, r1;
    // When either axis misses, the ranges may be unset and must not be read.
    if (!mGeometry.ColumnsMeeting(r.left(), r.right(), c0, c1) || !mGeometry.RowsMeeting(r.top(), r.bottom(), r0, r1))
        return cells;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            cells.append(column + row * mGeometry.columns);
    return cells;
}

int HistogramCells::CellAt(const QPointF& point) const
{
    const QVector<int> cells = BinsMeeting(QRectF(point, point));
    // A point on a border meets several cells, and the last has the highest row and column. With 3
    // columns of width 10 from 0 on both axes, the point (10, 10) meets cells 0, 1, 3 and 4 and
    // gives 4.
    return cells.isEmpty() ? -1 : cells.last();
}

void HistogramCells::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    QMutexLocker lock(&mMutex);
    const QColor selection = mLayer ? mLayer->GetSelectedFillColor() : QColor(Qt::yellow);
    QPen outline(Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    outline.setCosmetic(true);
    QPen innerOutline(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    innerOutline.setCosmetic(true);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QTransform& transform = painter->worldTransform();
    // The hypotenuse is the number of device pixels per scene unit along x, so at 0.5 pixels per
    // unit the 3-pixel mark is 6 units wide. The tiny lower limit avoids a division by zero under
    // a collapsed transform.
    const double insetX = kMarkPixels / std::max(1e-300, std::hypot(transform.m11(), transform.m12()));
    const double insetY = kMarkPixels / std::max(1e-300, std::hypot(transform.m21(), transform.m22()));

    const QRectF exposed = option && !option->exposedRect.isEmpty() ? option->exposedRect : mBounds;
    int c0, c1, r0, r1;
    if (!mGeometry.ColumnsMeeting(exposed.left(), exposed.right(), c0, c1)
        || !mGeometry.RowsMeeting(exposed.top(), exposed.bottom(), r0, r1))
        return;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            const int cell = column + row * mGeometry.columns;
            const QRectF whole = mGeometry.CellRect(cell);
            const QColor& mark = mFigures.marks[cell];
            const QColor& fill = mFills[cell];
            painter->setPen(Qt::NoPen);
            // A marked cell is first filled with the mark's colour; the inset parts drawn over it
            // leave that colour as a frame.
            painter->setBrush(mark.isValid() ? mark : fill);
            painter->drawRect(whole);
            const QRectF inner = mark.isValid() ? whole.adjusted(insetX, insetY, -insetX, -insetY) : whole;
            const int count = Count(cell);
            const int selected = std::min(mSelected[cell], count);
            // The lower share of the cell that its selected objects make up.
            const double share = count > 0 ? double(selected) / count : 0.0;
            const QRectF chosen(inner.left(), inner.top(), inner.width(), inner.height() * share);
            const QRectF rest(QPointF(inner.left(), chosen.bottom()), inner.bottomRight());
            // A cell with neither mark nor selection already has its fill from the first
            // rectangle.
            if (mark.isValid() || selected > 0) {
                painter->setPen(mark.isValid() ? innerOutline : QPen(Qt::NoPen));
                painter->setBrush(fill);
                painter->drawRect(rest);
            }
            if (selected > 0) {
                painter->setPen(innerOutline);
                painter->setBrush(selection);
                painter->drawRect(chosen);
            }
            // Drawn last, so the cell's border lies over the fills and the mark.
            painter->setPen(outline);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(whole);
        }
}
