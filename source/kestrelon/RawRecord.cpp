/*
 * Reads and writes integers, doubles and lists of points as little-endian bytes, past
 * QDataStream's own byte order and number formats. Lists are built from the two scalar forms: a
 * 32-bit count, then the items. Failure travels through the stream's status, since a scalar reader
 * answers 0 both for a stored zero and for a short stream.
 */
#include "RawRecord.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

void RawRecord::WriteInt32(QDataStream& stream, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    stream.writeRawData(bytes, 4);
}

void RawRecord::WriteDouble(QDataStream& stream, double value)
{
    // The double goes through an integer of the same bits so that its bytes can be ordered: 1.0 is
    // written as 00 00 00 00 00 00 F0 3F on any host.
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    char bytes[8];
    qToLittleEndian<quint64>(bits, bytes);
    stream.writeRawData(bytes, 8);
}

void RawRecord::WritePoints(QDataStream& stream, const QVector<QPointF>& points)
{
    WriteInt32(stream, points.size());
    for (const QPointF& p : points) {
        WriteDouble(stream, p.x());
        WriteDouble(stream, p.y());
    }
}

qint32 RawRecord::ReadInt32(QDataStream& stream)
{
    char bytes[4];
    if (stream.readRawData(bytes, 4) != 4)
        return 0;
    return qFromLittleEndian<qint32>(bytes);
}

double RawRecord::ReadDouble(QDataStream& stream)
{
    char bytes[8];
    if (stream.readRawData(bytes, 8) != 8)
        return 0;
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

bool RawRecord::ReadPoints(QDataStream& stream, QVector<QPointF>& points)
{
    const qint32 count = ReadInt32(stream);
    // A count of 0 is valid, so the status has to tell an empty list from a missing count.
    if (stream.status() != QDataStream::Ok)
        return false;
    if (count < 0)
        return Fail(stream);
    // In chunks, so that a count larger than the record costs no more memory than the bytes read.
    constexpr qint32 kChunk = 4096;
    char buffer[kChunk * 16];
    points.clear();
    for (qint32 done = 0; done < count;) {
        // A count of 10000 is read as 4096, 4096 and 1808 points. When a later chunk is short, the
        // points of the earlier ones stay in the output although the answer is false.
        const qint32 n = std::min(kChunk, count - done);
        if (stream.readRawData(buffer, n * 16) != n * 16)
            return false;
        for (qint32 i = 0; i < n; ++i) {
            quint64 bits[2] = { qFromLittleEndian<quint64>(buffer + 16 * i),
                                qFromLittleEndian<quint64>(buffer + 16 * i + 8) };
            double xy[2];
            std::memcpy(xy, bits, 16);
            points.append(QPointF(xy[0], xy[1]));
        }
        done += n;
    }
    return true;
}

bool RawRecord::ReadPointLists(QDataStream& stream, QList<QVector<QPointF>>& lists)
{
    const qint32 count = ReadInt32(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (count < 0)
        return Fail(stream);
    // Collected apart and assigned at the end, so the caller's lists stay untouched on failure.
    QList<QVector<QPointF>> read;
    for (qint32 i = 0; i < count; ++i) {
        QVector<QPointF> points;
        if (!ReadPoints(stream, points))
            return false;
        read.append(points);
    }
    lists = read;
    return true;
}

bool RawRecord::Skip(QDataStream& stream, qint64 bytes)
{
    if (bytes < 0)
        return Fail(stream);
    while (bytes > 0) {
        // skipRawData takes an int, so a 64-bit length is skipped in steps of at most 1 MiB.
        const int n = static_cast<int>(std::min<qint64>(bytes, 1 << 20));
        if (stream.skipRawData(n) != n)
            return false;
        bytes -= n;
    }
    return stream.status() == QDataStream::Ok;
}

bool RawRecord::ReadTag(QDataStream& stream, qint32 tag) { return ReadInt32(stream) == tag; }

bool RawRecord::Fail(QDataStream& stream)
{
    // QDataStream keeps the first error set, so an earlier ReadPastEnd is not replaced here.
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}
