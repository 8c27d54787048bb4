#pragma once
// The colours and point symbol of series n of a variogram plot, one series per angle class: ten
// line colours and eight symbols in turn.

#include <QColor>

void GetVariogramSeriesColors(int n, QColor& line, QColor& fill);
int GetVariogramSeriesSymbol(int n);
