/*
 * Reads a colour in one of two layouts, chosen by the stream's version, and checks the colour kind
 * before Qt's reader gets it. Input that ends early leaves the colour untouched; an unknown kind
 * gives an invalid colour and a corrupt-data status.
 */
#include "StreamColor.h"

#include <QByteArray>

void StreamColor::Read(QDataStream& stream, QColor& color)
{
    if (stream.version() < QDataStream::Qt_4_0) {
        quint32 rgb = 0;
        stream >> rgb;
        if (stream.status() != QDataStream::Ok)
            return;
        if (rgb == 0x49000000u)
            color = QColor();
        else
            color.setRgb(QRgb(rgb));
        return;
    }
    qint8 spec = 0;
    quint16 fields[5] = { 0, 0, 0, 0, 0 };
    stream >> spec >> fields[0] >> fields[1] >> fields[2] >> fields[3] >> fields[4];
    if (stream.status() != QDataStream::Ok)
        return;
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb) {
        color = QColor();
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // The same bytes through Qt's reader, now that the kind is one it knows.
    QByteArray bytes;
    // Both local streams take the source's version and byte order, since these decide how the
    // fields are laid out and parsed.
    QDataStream copy(&bytes, QIODevice::WriteOnly);
    copy.setVersion(stream.version());
    copy.setByteOrder(stream.byteOrder());
    copy << spec << fields[0] << fields[1] << fields[2] << fields[3] << fields[4];
    QDataStream read(bytes);
    read.setVersion(stream.version());
    read.setByteOrder(stream.byteOrder());
    read >> color;
}
