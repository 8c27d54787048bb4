/*
 * Moves tags, boxes, colours and polygon lists between memory and a QDataStream, each reader
 * taking back the bytes of its writer in the same order. Tags and boxes pass through raw byte
 * buffers, so the stream's byte order and floating point precision settings do not affect them,
 * while colours and polygons follow those settings. A failed read shows in the stream's status,
 * since the returned value alone can look like real data.
 */
#include "layers/ObjectRecordFields.h"

#include <QtEndian>

#include <cstring>

namespace {
constexpr int kBoxDoubles = 6;
constexpr int kBoxBytes = kBoxDoubles * 8 + 4;
} // namespace

void ObjectRecordFields::WriteTag(QDataStream& stream, qint32 tag)
{
    char bytes[4];
    qToLittleEndian<qint32>(tag, bytes);
    stream.writeRawData(bytes, 4);
}

qint32 ObjectRecordFields::ReadTag(QDataStream& stream)
{
    char bytes[4];
    if (stream.readRawData(bytes, 4) != 4) {
        // The status changes only while it is still Ok, so an earlier error on the stream is kept.
        stream.setStatus(QDataStream::ReadPastEnd);
        return 0;
    }
    return qFromLittleEndian<qint32>(bytes);
}

void ObjectRecordFields::WriteBox(QDataStream& stream, const RectInT& box)
{
    const double values[kBoxDoubles] = { box.xmin, box.xmax, box.ymin, box.ymax, box.tmin, box.tmax };
    // Zeroed first, so that bytes 49 to 51, after the flags byte at 48, do not carry stack
    // contents into the record.
    char bytes[kBoxBytes] = {};
    for (int i = 0; i < kBoxDoubles; ++i) {
        quint64 bits;
        std::memcpy(&bits, &values[i], 8);
        qToLittleEndian<quint64>(bits, bytes + 8 * i);
    }
    bytes[kBoxDoubles * 8] = char(box.closedEnds);
    stream.writeRawData(bytes, kBoxBytes);
}

RectInT ObjectRecordFields::ReadBox(QDataStream& stream)
{
    char bytes[kBoxBytes];
    RectInT box;
    if (stream.readRawData(bytes, kBoxBytes) != kBoxBytes) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return box;
    }
    double values[kBoxDoubles];
    for (int i = 0; i < kBoxDoubles; ++i) {
        const quint64 bits = qFromLittleEndian<quint64>(bytes + 8 * i);
        std::memcpy(&values[i], &bits, 8);
    }
    box.xmin = values[0];
    box.xmax = values[1];
    box.ymin = values[2];
    box.ymax = values[3];
    box.tmin = values[4];
    box.tmax = values[5];
    box.closedEnds = static_cast<unsigned char>(bytes[kBoxDoubles * 8]);
    return box;
}

// Eight bits per channel with alpha: opaque red, 0xFFFF0000, goes out as -65536.
void ObjectRecordFields::WriteColor(QDataStream& stream, const QColor& color) { stream << qint32(color.rgba()); }

QColor ObjectRecordFields::ReadColor(QDataStream& stream)
{
    qint32 argb = 0;
    stream >> argb;
    QColor color;
    // setRgba keeps the alpha; the QColor(QRgb) constructor would make the colour opaque.
    color.setRgba(QRgb(argb));
    return color;
}

void ObjectRecordFields::WritePolygons(QDataStream& stream, const QList<QPolygonF>& polygons)
{
    stream << quint32(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        stream << quint32(polygon.size());
        for (const QPointF& point : polygon)
            stream << point;
    }
}

QList<QPolygonF> ObjectRecordFields::ReadPolygons(QDataStream& stream)
{
    QList<QPolygonF> polygons;
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        quint32 points = 0;
        stream >> points;
        QPolygonF polygon;
        // Grown point by point: a count the bytes do not back ends the loop at the stream's end.
        for (quint32 j = 0; j < points && stream.status() == QDataStream::Ok; ++j) {
            QPointF point;
            stream >> point;
            if (stream.status() == QDataStream::Ok)
                polygon.append(point);
        }
        // A polygon cut short is dropped, but one with a count of 0 is kept as an empty entry.
        if (stream.status() == QDataStream::Ok)
            polygons.append(polygon);
    }
    return polygons;
}
