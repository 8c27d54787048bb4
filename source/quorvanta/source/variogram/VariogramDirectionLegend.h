#pragma once
// The key to the directions of a variogram plot that shows more than one: one row per angle
// class on display, its series' line and point symbol and the class's direction in degrees, in
// a box in the plot's upper right corner, in as many columns as the plot's height needs.

#include "variogram/EmpiricalVariogram.h"

#include <QFont>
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
    // The legend's box in a plot of that area, and the box of each row's text.
    QRect Box(const QRect& plot) const;
    QVector<QRect> TextBoxes(const QRect& plot) const;
    void Draw(QPainter& painter, const QRect& plot) const;

private:
    static constexpr int kPadding = 4;
    static constexpr int kKeyWidth = 22;

    int RowHeight() const;
    int RowsPerColumn(const QRect& plot) const;
    int ColumnWidth() const;

    QVector<int> mClasses;
    QStringList mTexts;
    QFont mFont;
};
