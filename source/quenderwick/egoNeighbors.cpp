#include "egoNeighbors.h"

#include "ProjectDataStore.h"

#include <QMutexLocker>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <new>

egoNeighbors::egoNeighbors() : mBlockId(-1), mMutex(std::make_shared<QRecursiveMutex>()) {}

egoNeighbors::egoNeighbors(const QVector<neighborDatum>& neighbors)
    : mBlockId(SaveDataBlock(EncodeBlock(neighbors))), mMutex(std::make_shared<QRecursiveMutex>())
{
}

egoNeighbors::egoNeighbors(const egoNeighbors& other)
    : mBlockId(other.mBlockId), mMutex(other.mMutex), mNeighbors(other.mNeighbors)
{
}

egoNeighbors& egoNeighbors::operator=(const egoNeighbors& other)
{
    if (this == &other)
        return *this;
    QMutexLocker lock(mMutex.get());
    // A row assigned from a copy of itself keeps its block.
    if (mBlockId >= 0 && mBlockId != other.mBlockId)
        DeleteDataBlock(mBlockId);
    mBlockId = other.mBlockId;
    mNeighbors = other.mNeighbors;
    return *this;
}

egoNeighbors::~egoNeighbors() = default;

namespace {
// A float as the data stream writes it under its default double precision: the 8-byte big-endian
// double it converts to.
uchar* PutStoredNumber(uchar* at, float value)
{
    const double number = value;
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    qToBigEndian(bits, at);
    return at + 8;
}
} // namespace

QByteArray egoNeighbors::EncodeBlock(const QVector<neighborDatum>& neighbors)
{
    // The bytes the data stream writes (the count, then each neighbour's id, weight, angle and
    // distance), laid down directly: cluster methods store a row for every object of a geography.
    const qint64 size = 4 + qint64(neighbors.size()) * RecordBytes;
    // A record past what a byte array holds could not be written by the stream either.
    if (size > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    QByteArray bytes(int(size), Qt::Uninitialized);
    auto* at = reinterpret_cast<uchar*>(bytes.data());
    qToBigEndian(qint32(neighbors.size()), at);
    at += 4;
    for (const neighborDatum& datum : neighbors) {
        qToBigEndian(datum.id, at);
        at = PutStoredNumber(at + 4, datum.weight);
        at = PutStoredNumber(at, datum.angle);
        at = PutStoredNumber(at, datum.distance);
    }
    return bytes;
}

bool egoNeighbors::DecodeBlock(const QByteArray& bytes, QVector<neighborDatum>& neighbors)
{
    // The block as the data stream writes it (big-endian; each float as an 8-byte double), read
    // straight from the bytes: rows are read once per object by every local statistic.
    neighbors.clear();
    if (bytes.size() < 4)
        return false;
    const auto* at = reinterpret_cast<const uchar*>(bytes.constData());
    const qint32 count = qFromBigEndian<qint32>(at);
    if (count < 0 || count > (bytes.size() - 4) / RecordBytes)
        return false;
    at += 4;
    neighbors.resize(count);
    for (neighborDatum& datum : neighbors) {
        datum.id = qFromBigEndian<qint32>(at);
        datum.weight = StoredNumber(at + 4);
        datum.angle = StoredNumber(at + 12);
        datum.distance = StoredNumber(at + 20);
        at += RecordBytes;
    }
    return true;
}

float egoNeighbors::StoredNumber(const uchar* at)
{
    const quint64 bits = qFromBigEndian<quint64>(at);
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return float(number);
}

bool egoNeighbors::LoadNeighbors()
{
    QMutexLocker lock(mMutex.get());
    mNeighbors.clear();
    if (mBlockId < 0)
        return true;
    QByteArray bytes;
    if (!ReadDataBlock(mBlockId, bytes) || !DecodeBlock(bytes, mNeighbors)) {
        mNeighbors.clear();
        mNeighbors.squeeze();
        return false;
    }
    mNeighbors.squeeze();
    return true;
}

void egoNeighbors::ReleaseNeighbors()
{
    QMutexLocker lock(mMutex.get());
    mNeighbors = QVector<neighborDatum>();
}

bool egoNeighbors::GetNeighbors(QVector<neighborDatum>& neighbors)
{
    QMutexLocker lock(mMutex.get());
    const bool loaded = LoadNeighbors();
    neighbors = mNeighbors;
    ReleaseNeighbors();
    return loaded;
}

egoNeighbors egoNeighbors::Duplicate()
{
    QMutexLocker lock(mMutex.get());
    LoadNeighbors();
    egoNeighbors copy(mNeighbors);
    ReleaseNeighbors();
    return copy;
}

void egoNeighbors::DeleteBlock()
{
    QMutexLocker lock(mMutex.get());
    if (mBlockId >= 0)
        DeleteDataBlock(mBlockId);
    mBlockId = -1;
    mNeighbors = QVector<neighborDatum>();
}

QDataStream& operator<<(QDataStream& stream, const egoNeighbors& row)
{
    stream << row.mBlockId;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, egoNeighbors& row)
{
    stream >> row.mBlockId;
    return stream;
}
