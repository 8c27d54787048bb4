#pragma once
// The cells of one time stamp of a two-dimensional histogram, drawn and picked by one item from
// arrays: a grid of columns (X bins) by rows (Y bins), cell c + r * columns at column c and row r,
// each with its objects, its value (NaN without one), its P value, the value of its row and of its
// column, its fill colour and, when it is significant, the colour of its mark. A marked cell shows
// its mark as a frame three pixels wide; the selected share of a cell's objects fills the lower
// part of the cell (inside the frame) in the layer's selection colour.

#include "plots/BinnedItem.h"

#include <QColor>
#include <QVector>

class HistogramCells : public BinnedItem
{
public:
    // Where the cells lie: equal columns and rows from the minima, the outer ones reaching half a
    // bin beyond the grid's bounds.
    struct Geometry
    {
        double xMinimum = 0;
        double xWidth = 1;
        int columns = 1;
        double yMinimum = 0;
        double yWidth = 1;
        int rows = 1;

        int CellCount() const { return columns * rows; }
        QRectF CellRect(int cell) const;
        // The drawn extent of the whole grid.
        QRectF Extent() const;
        // The first and last column (row) whose drawn span meets [from, to]; false when none does.
        bool ColumnsMeeting(double from, double to, int& first, int& last) const;
        bool RowsMeeting(double from, double to, int& first, int& last) const;
    };

    // What each cell shows: one entry per cell, the row values one per row and the column values
    // one per column; an invalid mark colour for a cell that is not marked.
    struct Figures
    {
        QVector<double> values;
        QVector<double> pValues;
        QVector<double> rowValues;
        QVector<double> columnValues;
        QVector<QColor> marks;
    };

    HistogramCells(const timeRange& range, MLayer* layer, int stamp, const Geometry& geometry,
                   const QVector<int>& offsets, const QVector<int>& ids, const Figures& figures);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QVector<int> BinsMeeting(const QRectF& rect) const override;

    const Geometry& GetGeometry() const { return mGeometry; }
    double Value(int cell) const { return mFigures.values[cell]; }
    double PValue(int cell) const { return mFigures.pValues[cell]; }
    double RowValue(int cell) const { return mFigures.rowValues[cell / mGeometry.columns]; }
    double ColumnValue(int cell) const { return mFigures.columnValues[cell % mGeometry.columns]; }
    QColor Mark(int cell) const { return mFigures.marks[cell]; }
    QColor Fill(int cell) const { return mFills[cell]; }
    // The cells' fill colours, one per cell.
    void SetFills(const QVector<QColor>& fills);
    // The cell under the scene point, -1 beside the grid.
    int CellAt(const QPointF& point) const;

private:
    Geometry mGeometry;
    Figures mFigures;
    QVector<QColor> mFills;
};
