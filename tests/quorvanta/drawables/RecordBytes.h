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
    RecordBytes& Le32(qint32 value) { return Put(quint32(value), false); }
    RecordBytes& LeDouble(double value) { return Put(Bits(value), false); }
    RecordBytes& Be32(qint32 value) { return Put(quint32(value), true); }
    RecordBytes& BeDouble(double value) { return Put(Bits(value), true); }
    RecordBytes& Zeros(int count)
    {
        bytes.append(QByteArray(count, '\0'));
        return *this;
    }

    QByteArray bytes;

private:
    static quint64 Bits(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        return bits;
    }

    template <typename Unsigned>
    RecordBytes& Put(Unsigned value, bool bigEndian)
    {
        char b[sizeof(Unsigned)];
        if (bigEndian)
            qToBigEndian<Unsigned>(value, b);
        else
            qToLittleEndian<Unsigned>(value, b);
        bytes.append(b, sizeof(Unsigned));
        return *this;
    }
};
