#pragma once
// The identifier of a dataset: the geography id in the high 16 bits, the dataset's number within
// its geography in the low 16 bits. -1 is the empty id.

#include "quenderwick_export.h"

#include <QtGlobal>

class QDataStream;

class QUENDERWICK_EXPORT DataId
{
public:
    DataId() : id(-1) {}
    DataId(int packed) : id(packed) {}

    operator int() const { return id; }
    bool isValid() const { return id != -1; }
    // The high half read as a signed 16-bit number, so the empty id gives -1.
    int GeoId() const { return static_cast<qint16>(static_cast<quint32>(id) >> 16); }

private:
    qint32 id;
};

// Ids compare as their signed packed integers: by geography id, then by dataset number.
inline bool operator==(DataId a, DataId b) { return int(a) == int(b); }
inline bool operator!=(DataId a, DataId b) { return int(a) != int(b); }
inline bool operator<(DataId a, DataId b) { return int(a) < int(b); }
inline bool operator==(DataId a, int b) { return int(a) == b; }
inline bool operator!=(DataId a, int b) { return int(a) != b; }
inline bool operator<(DataId a, int b) { return int(a) < b; }
inline bool operator==(int a, DataId b) { return a == int(b); }
inline bool operator!=(int a, DataId b) { return a != int(b); }
inline bool operator<(int a, DataId b) { return a < int(b); }

// The packed integer, as Qt hashes an int.
inline uint qHash(DataId key, uint seed = 0) { return static_cast<uint>(int(key)) ^ seed; }

// One signed 32-bit integer in the stream's byte order.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const DataId& id);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, DataId& id);
