#pragma once
// The stored part of a spatial-tree record: its space-time box, Hilbert key, record id and chain id.
// It travels as 72 little-endian bytes at the head of every record block.

#include "kestrelon_export.h"

#include "RectInT.h"

#include <QByteArray>
#include <QtGlobal>

struct KESTRELON_EXPORT coreHilbertRecord
{
    static constexpr int kStoredSize = 72;
    static constexpr int kKeyOffset = 52;
    static constexpr int kRecordIdOffset = 64;

    RectInT mBounds;
    quint64 mIndex;
    qint32 mReserved;
    qint32 mRecordId;
    qint32 mChainId;

    // The empty box, key 0, no ids.
    coreHilbertRecord();
    coreHilbertRecord(int recordId, int chainId, const RectInT& box, quint64 key);

    // Writes the 72 bytes field by field: six doubles, the flags byte, three zero bytes, the key and
    // the three ints.
    void ToBytes(char* out) const;
    // Reads 72 bytes written by ToBytes; the padding is ignored.
    static coreHilbertRecord FromBytes(const char* in);

    // A record block: the 72 bytes, then the object stream as a stream byte array.
    static QByteArray MakeBlock(const coreHilbertRecord& core, const QByteArray& objectBytes);
    // Splits a record block; false when it is too short or its byte array is cut.
    static bool SplitBlock(const QByteArray& block, coreHilbertRecord& core, QByteArray& objectBytes);
};
