#pragma once
// The colours and point symbol of series n of a variogram plot, one series per angle class: ten
// line colours and eight symbols in turn.

#include <QColor>
#include <QIcon>

void GetVariogramSeriesColors(int n, QColor& line, QColor& fill);
int GetVariogramSeriesSymbol(int n);
// The 16 x 16 picture on white that lists of directions show beside direction n: the point symbol
// n mod 21 in the series' colours.
QIcon VariogramDirectionIcon(int n);
