#pragma once
// The fields of the drawable objects' tree records that are not plain stream values: the type tag and
// the space-time box as raw little-endian bytes, colours as ARGB ints, and pixel polygon lists read
// without trusting their counts.

#include "RectInT.h"

#include <QColor>
#include <QDataStream>
#include <QList>
#include <QPolygonF>

class ObjectRecordFields
{
public:
    // Four bytes, least significant first, so 'mpnt' is written 74 6E 70 6D.
    static void WriteTag(QDataStream& stream, qint32 tag);
    // 0 when the stream ends first.
    static qint32 ReadTag(QDataStream& stream);

    // 52 bytes: the six doubles in field order, the flags byte and three zero bytes.
    static void WriteBox(QDataStream& stream, const RectInT& box);
    // The empty box when the stream ends first.
    static RectInT ReadBox(QDataStream& stream);

    static void WriteColor(QDataStream& stream, const QColor& color);
    // Always a valid colour.
    static QColor ReadColor(QDataStream& stream);

    // The count, then each polygon as its point count and points.
    static void WritePolygons(QDataStream& stream, const QList<QPolygonF>& polygons);
    // Stops at the first polygon the stream cannot complete, keeping the whole ones before it; only
    // what arrived is ever allocated, whatever the counts say.
    static QList<QPolygonF> ReadPolygons(QDataStream& stream);
};
