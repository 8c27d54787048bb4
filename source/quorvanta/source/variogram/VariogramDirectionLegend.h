#pragma once
// The key to the directions of a variogram plot that shows more than one: one row per angle
// class on display, its series' line and point symbol and the class's direction in degrees, in
// a box in a corner of the plot, in as many columns as the plot's height needs: the upper right
// one, or the first of upper left, lower right and lower left that covers fewer of the plotted
// marks (points and curve samples), so that the key hides no data where a corner is free.

#include "EmpiricalVariogram.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

class VariogramDirectionLegend
{
public:
    VariogramDirectionLegend(const VariogramBounds& angles, const QVector<int>& classes, const QFont& font);

    // "%d degrees" of the class's middle direction, as the list of directions names it.
    static QString DirectionText(const QPair<double, double>& angleClass);

    // Nothing is shown for a single direction.
    bool IsShown() const { return mClasses.size() > 1; }
    // The legend's box in a plot of that area over the marks given, and the box of each row's text.
    QRect Box(const QRect& plot, const QVector<QPoint>& marks = {}) const;
    QVector<QRect> TextBoxes(const QRect& plot, const QVector<QPoint>& marks = {}) const;
    void Draw(QPainter& painter, const QRect& plot, const QVector<QPoint>& marks = {}) const;

private:
    static constexpr int kPadding = 4;
    static constexpr int kKeyWidth = 22;
    static constexpr int kSymbolReach = 3;

    int RowHeight() const;
    int RowsPerColumn(const QRect& plot) const;
    int ColumnWidth() const;

    QVector<int> mClasses;
    QStringList mTexts;
    QFont mFont;
};
