#pragma once
// One colour of a palette with its fill pattern (Qt::BrushStyle) and line style (Qt::PenStyle).

#include <QColor>

class QDataStream;

struct PaletteItem
{
    QColor color = QColor(0, 0, 0, 255);
    int brush = 1;
    int pen = 1;
};

bool operator==(const PaletteItem& a, const PaletteItem& b);
QDataStream& operator<<(QDataStream& stream, const PaletteItem& item);
// A failed read leaves the default item.
QDataStream& operator>>(QDataStream& stream, PaletteItem& item);
