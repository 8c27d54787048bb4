/*
 * Moves doubles through raw stream bytes, converting between little-endian and the machine's
 * order, so the stream's byte order has no effect. A short read leaves the value unchanged.
 */
#include "layers/LittleEndianDoubles.h"

#include <QDataStream>
#include <QtEndian>

bool ReadLittleEndianDouble(QDataStream& stream, double& value)
{
    uchar bytes[8];
    if (stream.readRawData(reinterpret_cast<char*>(bytes), 8) != 8) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    value = qFromLittleEndian<double>(bytes);
    return true;
}

void WriteLittleEndianDouble(QDataStream& stream, double value)
{
    uchar bytes[8];
    qToLittleEndian<double>(value, bytes);
    stream.writeRawData(reinterpret_cast<const char*>(bytes), 8);
}
