#pragma once
// The neighbours of one object of a spatial weight set at one time stamp. The neighbours live in a
// block of the project's block store and are decoded only while an operation needs them; copies
// refer to the same block and share the mutex that guards decoding, releasing and deleting it.

#include "quenderwick_export.h"

#include "neighborDatum.h"

#include <QRecursiveMutex>
#include <QVector>

#include <memory>

class QUENDERWICK_EXPORT egoNeighbors
{
public:
    // No block: an object without a row, which reads as no neighbours.
    egoNeighbors();
    // Writes the neighbours to a new block and keeps none in memory.
    explicit egoNeighbors(const QVector<neighborDatum>& neighbors);
    egoNeighbors(const egoNeighbors& other);
    // Deletes this row's block (unless the source refers to the same one) and takes the source's.
    egoNeighbors& operator=(const egoNeighbors& other);
    // Frees memory only; the block stays in the store.
    ~egoNeighbors();

    // Decodes the block; false, with no neighbours, when it cannot be read or is damaged.
    bool LoadNeighbors();
    void ReleaseNeighbors();
    // Decodes, copies out and releases; false as LoadNeighbors. A row without a block has none.
    bool GetNeighbors(QVector<neighborDatum>& neighbors);
    // A row with the same neighbours in a new block of its own.
    egoNeighbors Duplicate();
    // Deletes the block and forgets it.
    void DeleteBlock();

    // The block record: the neighbour count, then each neighbour.
    static QByteArray EncodeBlock(const QVector<neighborDatum>& neighbors);
    // False for a short or damaged record; the count is checked against the bytes before reading.
    static bool DecodeBlock(const QByteArray& bytes, QVector<neighborDatum>& neighbors);
    // A stored neighbour: its id and three numbers of 8 bytes each.
    static constexpr int RecordBytes = 4 + 3 * 8;
    // One stored number, an 8-byte big-endian double, as the float it was written from.
    static float StoredNumber(const uchar* at);

    qint32 mBlockId;
    std::shared_ptr<QRecursiveMutex> mMutex;
    QVector<neighborDatum> mNeighbors;
};

// The row's block id, as the rows record of a weight set carries it.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const egoNeighbors& row);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, egoNeighbors& row);
