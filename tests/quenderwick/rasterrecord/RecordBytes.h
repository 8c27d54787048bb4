#pragma once
// Big-endian record bytes composed field by field without a QDataStream, so that the readers are
// checked against layouts written down by hand rather than against the writer they mirror.

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

class RecordBytes
{
public:
    RecordBytes& i8(qint64 v) { return Put(quint64(v), 1); }
    RecordBytes& i16(qint64 v) { return Put(quint64(v), 2); }
    RecordBytes& i32(qint64 v) { return Put(quint64(v), 4); }
    RecordBytes& i64(qint64 v) { return Put(quint64(v), 8); }
    RecordBytes& u64(quint64 v) { return Put(v, 8); }
    // A double, and a float as the stream writes it by default: an 8-byte IEEE double.
    RecordBytes& f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        return Put(bits, 8);
    }
    // A time stamp: start, end and the two closed flags as 32-bit integers.
    RecordBytes& stamp(qint64 start, qint64 end, qint32 startClosed = 1, qint32 endClosed = 1)
    {
        return i64(start).i64(end).i32(startClosed).i32(endClosed);
    }
    RecordBytes& raw(const QByteArray& bytes)
    {
        mBytes += bytes;
        return *this;
    }
    RecordBytes& hex(const char* text) { return raw(QByteArray::fromHex(text)); }
    // A byte array: 32-bit length, then the bytes.
    RecordBytes& array(const QByteArray& bytes) { return i32(bytes.size()).raw(bytes); }

    const QByteArray& bytes() const { return mBytes; }
    int size() const { return mBytes.size(); }

private:
    RecordBytes& Put(quint64 v, int width)
    {
        for (int k = width - 1; k >= 0; --k)
            mBytes.append(char((v >> (8 * k)) & 0xFF));
        return *this;
    }

    QByteArray mBytes;
};
