#include "egoNeighbors.h"

#include "ProjectDataStore.h"

#include <QMutexLocker>

egoNeighbors::egoNeighbors() : mBlockId(-1), mMutex(std::make_shared<QRecursiveMutex>())
{
}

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

QByteArray egoNeighbors::EncodeBlock(const QVector<neighborDatum>& neighbors)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    stream << qint32(neighbors.size());
    for (const neighborDatum& datum : neighbors)
        stream << datum;
    return bytes;
}

bool egoNeighbors::DecodeBlock(const QByteArray& bytes, QVector<neighborDatum>& neighbors)
{
    neighbors.clear();
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    // id and three numbers, each number 8 bytes under the default double precision.
    const qint64 recordSize = 4 + 3 * 8;
    if (stream.status() != QDataStream::Ok || count < 0 || count > (bytes.size() - 4) / recordSize)
        return false;
    neighbors.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        neighborDatum datum;
        stream >> datum;
        neighbors.append(datum);
    }
    if (stream.status() != QDataStream::Ok) {
        neighbors.clear();
        return false;
    }
    return true;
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
