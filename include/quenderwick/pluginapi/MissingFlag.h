#pragma once
// The missing-value marker of a raster dataset: a kind code (0: no missing value) and one
// candidate missing value per pixel element. 8- and 16-bit values are held widened to 32 bits.

#include "quenderwick_export.h"

#include <QtGlobal>

class QDataStream;

struct QUENDERWICK_EXPORT MissingFlag
{
    qint32 kind = 0;
    quint64 valueUInt64 = 0;
    quint32 valueUInt32 = 0;
    quint32 valueUInt16 = 0;
    quint32 valueUInt8 = 0;
    qint64 valueInt64 = 0;
    qint32 valueInt32 = 0;
    qint32 valueInt16 = 0;
    qint32 valueInt8 = 0;
    quint16 valueHalf = 0;
    float valueFloat = 0.0f;
    double valueDouble = 0.0;

    // True only when a missing value is set and the value equals the member of its kind exactly;
    // a NaN never matches.
    bool IsMissing(double value) const;
    bool IsMissing(float value) const;
    bool IsMissing(quint64 value) const;
    bool IsMissing(qint64 value) const;
};

// The kind code, then only the member that the kind names ("Invalid data type" for any other code).
// Reading sets the kind and that member, leaving the others as they were; 8- and 16-bit values are
// widened by their sign. A cut record changes nothing and leaves the stream's status set.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const MissingFlag& flag);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, MissingFlag& flag);
