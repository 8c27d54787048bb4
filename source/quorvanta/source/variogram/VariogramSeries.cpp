/*
 * Turns a series number into colours, a symbol code and a small icon, wrapping round fixed tables
 * so that numbers beyond their ends still get a style. A pair of line colour and symbol repeats
 * only after 40 series.
 */
#include "variogram/VariogramSeries.h"

#include "layers/MPoint.h"

#include <QPainter>
#include <QPixmap>

void GetVariogramSeriesColors(int n, QColor& line, QColor& fill)
{
    static const QColor lines[10] = { Qt::black,    Qt::blue,     Qt::red,
                                      Qt::green,    Qt::magenta,  QColor(255, 200, 0, 255),
                                      Qt::darkCyan, Qt::darkBlue, Qt::darkRed,
                                      Qt::darkGreen };
    // The remainder of a negative n is negative in C++, hence the added 10: -3 gives -3, then 7,
    // dark blue.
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

QIcon VariogramDirectionIcon(int n)
{
    QPixmap icon(16, 16);
    icon.fill(QColor(255, 255, 255));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor line;
    QColor fill;
    GetVariogramSeriesColors(n, line, fill);
    MPoint::DrawSymbol(&painter, QPointF(7, 7), QString(), n % 21, 5, Qt::SolidLine, Qt::SolidPattern, fill, line);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(icon);
}
