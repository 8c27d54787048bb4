/*
 * Compares palette items and moves them through a stream as colour, brush and pen, the last two as
 * 32-bit integers.
 */
#include "schemes/PaletteItem.h"

#include "schemes/SchemeRecords.h"

#include <QDataStream>

bool operator==(const PaletteItem& a, const PaletteItem& b)
{
    return a.color == b.color && a.brush == b.brush && a.pen == b.pen;
}

QDataStream& operator<<(QDataStream& stream, const PaletteItem& item)
{
    return stream << item.color << qint32(item.brush) << qint32(item.pen);
}

QDataStream& operator>>(QDataStream& stream, PaletteItem& item)
{
    // Collected in a local item, so a stream that ends midway cannot mix new and old fields.
    PaletteItem read;
    qint32 brush = 1, pen = 1;
    SchemeRecords::ReadColor(stream, read.color);
    stream >> brush >> pen;
    read.brush = brush;
    read.pen = pen;
    item = stream.status() == QDataStream::Ok ? read : PaletteItem();
    return stream;
}
