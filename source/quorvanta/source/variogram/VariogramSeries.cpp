#include "variogram/VariogramSeries.h"

void GetVariogramSeriesColors(int n, QColor& line, QColor& fill)
{
    static const QColor lines[10] = { Qt::black,   Qt::blue,     Qt::red,     Qt::green,    Qt::magenta,
                                      QColor(255, 200, 0, 255), Qt::darkCyan, Qt::darkBlue, Qt::darkRed,
                                      Qt::darkGreen };
    const int index = ((n % 10) + 10) % 10;
    line = lines[index];
    // 50 % lighter, except that black keeps a black fill.
    fill = index == 0 ? QColor(Qt::black) : line.lighter(150);
}

int GetVariogramSeriesSymbol(int n)
{
    static const int symbols[8] = { 0, 3, 7, 10, 13, 16, 19, 20 };
    return symbols[((n % 8) + 8) % 8];
}
