#include "WeightRowsRecord.h"

#include "neighborDatum.h"

#include <QIODevice>

namespace {
// Bytes of a stamp in the stream: two qint64 times and two qint32 flags.
const qint64 kStampBytes = 8 + 8 + 4 + 4;

qint64 BytesLeft(QDataStream& stream)
{
    QIODevice* device = stream.device();
    return device ? device->bytesAvailable() : 0;
}

// Reads a count that announces items of at least itemBytes each; false when it is negative or more
// than the bytes left could hold.
bool ReadCount(QDataStream& stream, qint64 itemBytes, qint32& count)
{
    count = 0;
    stream >> count;
    return stream.status() == QDataStream::Ok && count >= 0 && count <= BytesLeft(stream) / itemBytes;
}

// A stamp and the number of rows that follow it.
bool ReadStampAndRowCount(QDataStream& stream, TimeStamp& stamp, qint32& rowCount)
{
    stream >> stamp;
    return stream.status() == QDataStream::Ok && ReadCount(stream, 4, rowCount);
}
} // namespace

void WeightRowsRecord::Save(QDataStream& stream, const RowsByTime& rows)
{
    stream << qint32(rows.size());
    for (auto entry = rows.constEnd(); entry != rows.constBegin();) {
        --entry;
        stream << entry.key() << qint32(entry.value().size());
        for (const egoNeighbors& row : entry.value())
            stream << row;
    }
}

bool WeightRowsRecord::Restore(QDataStream& stream, RowsByTime& rows)
{
    qint32 stampCount = 0;
    if (!ReadCount(stream, kStampBytes + 4, stampCount))
        return false;
    for (qint32 s = 0; s < stampCount; ++s) {
        TimeStamp stamp;
        qint32 rowCount = 0;
        if (!ReadStampAndRowCount(stream, stamp, rowCount))
            return false;
        QVector<egoNeighbors> rowVector(rowCount);
        for (egoNeighbors& row : rowVector)
            stream >> row;
        if (stream.status() != QDataStream::Ok)
            return false;
        rows.insert(stamp, rowVector);
    }
    return true;
}

bool WeightRowsRecord::SkipLegacy(QDataStream& stream)
{
    // A neighbour is an id and two numbers, at least 4 bytes each.
    const qint64 neighborBytes = 12;
    qint32 stampCount = 0;
    if (!ReadCount(stream, kStampBytes + 4, stampCount))
        return false;
    for (qint32 s = 0; s < stampCount; ++s) {
        TimeStamp stamp;
        qint32 rowCount = 0;
        if (!ReadStampAndRowCount(stream, stamp, rowCount))
            return false;
        for (qint32 r = 0; r < rowCount; ++r) {
            qint32 neighborCount = 0;
            if (!ReadCount(stream, neighborBytes, neighborCount))
                return false;
            for (qint32 n = 0; n < neighborCount; ++n) {
                pre201042NeighborDatum datum;
                stream >> datum;
            }
            if (stream.status() != QDataStream::Ok)
                return false;
        }
    }
    return true;
}
