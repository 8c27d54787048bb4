#pragma once
// The variant value of every deliverable: a 64-bit integer (signed or unsigned), a double, a text or
// the missing value, with conversions, a width-limited text form, cross-kind ordering, equality,
// addition, subtraction and a hash for Qt's hashed containers.

#include "kestrelon_export.h"

#include "FormatNumberToWidth.h"

#include <QByteArray>
#include <QString>

#include <QtGlobal>

class QDataStream;
struct KRDatum;

class KESTRELON_EXPORT MDatum
{
public:
    enum DataTypes : qint32 { Integer = 0, Double = 1, Text = 2, Missing = 3 };

    MDatum();
    MDatum(const char* text);
    // Kept as UTF-8 bytes, cut at the first zero byte.
    MDatum(const QString& text);
    MDatum(double value);
    MDatum(int value);
    MDatum(unsigned int value);
    MDatum(long value);
    MDatum(unsigned long value);
    MDatum(long long value);
    MDatum(unsigned long long value);
    MDatum(const KRDatum& value);

    DataTypes type() const { return mType; }
    bool IsNumeric() const { return mType != Text && mType != Missing; }
    bool IsMissing() const { return mType == Missing; }
    bool IsSigned() const { return mSigned; }
    const char* charstr() const { return mBytes.constData(); }
    QByteArray byteArray() const { return mBytes; }

    // The stored fields as they are, without conversion.
    explicit operator double() const { return mDouble; }
    explicit operator quint64() const { return static_cast<quint64>(mInteger); }

    // Integers widened (signed or unsigned by the flag), texts parsed (0 when not a number);
    // raises velt_error for the missing value.
    double toDouble() const;
    // Integers in base 10, doubles as FormatNumberToWidth gives them, texts read as UTF-8,
    // the missing value as "missing value".
    QString toString(int width = 15) const;
    // Changes the value in place to the kind; the missing kind only relabels the value.
    void ConvertToType(DataTypes kind);

    friend KESTRELON_EXPORT bool operator<(const MDatum& a, const MDatum& b);
    friend KESTRELON_EXPORT bool operator==(const MDatum& a, const MDatum& b);
    friend KESTRELON_EXPORT MDatum operator+(const MDatum& a, const MDatum& b);
    friend KESTRELON_EXPORT MDatum operator-(const MDatum& a, const MDatum& b);
    friend KESTRELON_EXPORT uint qHash(const MDatum& value, uint seed);

    // The data library's stream form.
    friend KESTRELON_EXPORT QDataStream& operator<<(QDataStream& stream, const MDatum& value);
    friend KESTRELON_EXPORT QDataStream& operator>>(QDataStream& stream, MDatum& value);

private:
    DataTypes mType;
    bool mSigned;
    qint64 mInteger;
    double mDouble;
    QByteArray mBytes;
};

// The missing value sorts after everything; values of different kinds or signedness compare as doubles.
KESTRELON_EXPORT bool operator<(const MDatum& a, const MDatum& b);
inline bool operator>(const MDatum& a, const MDatum& b) { return b < a; }
// The missing value equals nothing, not even another missing value.
KESTRELON_EXPORT bool operator==(const MDatum& a, const MDatum& b);
inline bool operator!=(const MDatum& a, const MDatum& b) { return !(a == b); }
inline bool operator<=(const MDatum& a, const MDatum& b) { return a < b || a == b; }
inline bool operator>=(const MDatum& a, const MDatum& b) { return a > b || a == b; }

// Missing when either side is missing or a text; a double when either side is one; otherwise a
// 64-bit integer with wrap-around, signed only when both sides are.
KESTRELON_EXPORT MDatum operator+(const MDatum& a, const MDatum& b);
KESTRELON_EXPORT MDatum operator-(const MDatum& a, const MDatum& b);

// Numbers hash by their value as a double, so numbers that compare equal across kinds hash alike;
// texts hash by their bytes; the missing value hashes to the seed.
KESTRELON_EXPORT uint qHash(const MDatum& value, uint seed = 0);
