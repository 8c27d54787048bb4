#pragma once
// Records written by hand, field by field: the raw little-endian tags, ints and doubles of the
// geometry records and the big-endian values of a default QDataStream.

#include <QByteArray>
#include <QtEndian>

#include <cstring>

class RecordBytes
{
public:
    RecordBytes& Hex(const char* hex)
    {
        bytes += QByteArray::fromHex(hex);
        return *this;
    }
    RecordBytes& Le32(qint32 value)
    {
        char b[4];
        qToLittleEndian<qint32>(value, b);
        bytes.append(b, 4);
        return *this;
    }
    RecordBytes& LeDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        char b[8];
        qToLittleEndian<quint64>(bits, b);
        bytes.append(b, 8);
        return *this;
    }
    RecordBytes& Be32(qint32 value)
    {
        char b[4];
        qToBigEndian<qint32>(value, b);
        bytes.append(b, 4);
        return *this;
    }
    RecordBytes& BeDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        char b[8];
        qToBigEndian<quint64>(bits, b);
        bytes.append(b, 8);
        return *this;
    }
    RecordBytes& Zeros(int count)
    {
        bytes.append(QByteArray(count, '\0'));
        return *this;
    }

    QByteArray bytes;
};
