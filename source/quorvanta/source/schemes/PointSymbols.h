#pragma once
// The catalogue of point symbols, ids 0 to 21, shared by symbol schemes, dialogs, the legend, the
// drawable points and the point items: names, 16 x 16 previews and the painting of each symbol.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

class PointSymbols
{
public:
    static constexpr int kCount = 22;

    static bool IsValid(int symbol) { return symbol >= 0 && symbol < kCount; }
    // The catalogue's name; empty outside it.
    static QString Name(int symbol);

    // Paints one symbol centred on the position, then the label at (+3, -3) in the pen the symbol
    // left set. Nothing at all for a non-finite position; no symbol for a size of 0 or less. A symbol
    // outside the catalogue paints nothing and is logged the first time: painting must not raise.
    static void Draw(QPainter* painter, const QPointF& position, const QString& label, int symbol, int size,
                     int lineStyle, int fillStyle, const QColor& fillColor, const QColor& lineColor);

    // Appends ids, names and previews in id order and returns the pixmaps.
    static QList<QPixmap> GetSymbolList(QList<int>& ids, QStringList& names, QList<QPixmap>& pixmaps);

private:
    static void PaintSymbol(QPainter* painter, const QPointF& centre, int symbol, int size, int lineStyle,
                            int fillStyle, const QColor& fillColor, const QColor& lineColor);
    // The first report of the process goes to the warning log and the application log.
    static void ReportInvalidSymbol(int symbol);
};
