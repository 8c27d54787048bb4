#pragma once
// The colour classes of a two-dimensional histogram's cells: as many classes as cells, over the
// finite cell values of every time, either of equal width or quantiles of the values, coloured from
// the histogram's palette in ascending order. A cell without value is white.

#include "schemes/AttributeClass.h"
#include "schemes/MClassPalette.h"
#include "schemes/MClassifiedColorScheme.h"

#include <QList>

class CellColourClasses
{
public:
    // classCount equal classes from the smallest to the largest of the ascending values, each with
    // its lower bound and the last with both; the palette is set to that many classes.
    static QList<AttributeClass> EqualIntervals(const QList<double>& ascending, int classCount, MClassPalette& palette);
    // Quantile classes of the ascending values, at most classCount, each closed at both ends so that
    // every value lies in the class made of it; the palette is set to their number.
    static QList<AttributeClass> Quantiles(const QList<double>& ascending, int classCount, MClassPalette& palette);

    // The fill of a cell: its class colour, white without value.
    static QColor Fill(const MClassifiedColorScheme& scheme, double value);
};
