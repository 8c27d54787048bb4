#include "MDatum.h"

#include "KRDatum.h"
#include "velt_error.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

MDatum::MDatum() : mType(Missing), mSigned(false), mInteger(0), mDouble(0.0) {}

// A null pointer gives empty text, not a missing value.
MDatum::MDatum(const char* text) : mType(Text), mSigned(false), mInteger(0), mDouble(0.0), mBytes(text ? text : "") {}

MDatum::MDatum(const QString& text) : mType(Text), mSigned(false), mInteger(0), mDouble(0.0), mBytes(text.toUtf8())
{
    // Cuts at the first NUL so the stored bytes match what the const char* constructor would keep:
    // "ab\0cd" becomes "ab".
    const int zero = mBytes.indexOf('\0');
    if (zero >= 0)
        mBytes.truncate(zero);
}

MDatum::MDatum(double value) : mType(Double), mSigned(true), mInteger(0), mDouble(value) {}

MDatum::MDatum(int value) : mType(Integer), mSigned(true), mInteger(value), mDouble(0.0) {}

MDatum::MDatum(unsigned int value) : mType(Integer), mSigned(false), mInteger(static_cast<qint64>(value)), mDouble(0.0)
{
}

MDatum::MDatum(long value) : mType(Integer), mSigned(true), mInteger(value), mDouble(0.0) {}

MDatum::MDatum(unsigned long value)
    : mType(Integer), mSigned(false), mInteger(static_cast<qint64>(static_cast<quint64>(value))), mDouble(0.0)
{
}

MDatum::MDatum(long long value) : mType(Integer), mSigned(true), mInteger(value), mDouble(0.0) {}

MDatum::MDatum(unsigned long long value)
    : mType(Integer), mSigned(false), mInteger(static_cast<qint64>(value)), mDouble(0.0)
{
}

// Starts out missing, so a type code other than 0, 1 or 2 leaves a missing value.
MDatum::MDatum(const KRDatum& value) : MDatum()
{
    switch (value.type) {
    case 0: *this = MDatum(value.intValue); break;
    case 1: *this = MDatum(value.dblValue); break;
    case 2: *this = MDatum(value.strValue.c_str()); break;
    default: break;
    }
}

// Text that does not parse as a number yields 0. Missing ends in VELT_FAIL, which is why the
// comparison operators return early for it.
double MDatum::toDouble() const
{
    switch (mType) {
    case Integer: return mSigned ? static_cast<double>(mInteger) : static_cast<double>(static_cast<quint64>(mInteger));
    case Double: return mDouble;
    case Text: return mBytes.toDouble();
    default: VELT_FAIL("Unrecognized data type");
    }
}

// The width matters for doubles only; integers and text come back in full.
QString MDatum::toString(int width) const
{
    switch (mType) {
    case Integer: return mSigned ? QString::number(mInteger) : QString::number(static_cast<quint64>(mInteger));
    case Double: return FormatNumberToWidth(mDouble, width);
    case Text: return QString::fromUtf8(mBytes);
    case Missing: return QStringLiteral("missing value");
    default: VELT_FAIL("Unrecognize data type");
    }
}

namespace {
// Truncation toward zero that stays defined for values no 64-bit integer can hold:
// they saturate, and a NaN gives 0.
qint64 TruncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 itself does not fit in qint64, hence >= here, whereas -2^63 does fit, hence the strict
    // < below.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
} // namespace

// Converts in place, filling only the payload of the new kind; the old payload stays behind but is
// no longer the one the type selects.
void MDatum::ConvertToType(DataTypes kind)
{
    if (kind == mType)
        return;
    switch (kind) {
    case Integer:
        if (mType == Double) {
            mInteger = TruncateToInt64(mDouble);
        } else {
            bool ok = false;
            // The whole text must be an integer: "12" gives 12, but "12.7" fails to parse and
            // gives 0, although the double 12.7 would truncate to 12.
            const qint64 parsed = mBytes.toLongLong(&ok, 10);
            mInteger = ok ? parsed : 0;
        }
        mSigned = true;
        break;
    case Double: mDouble = mType == Integer ? static_cast<double>(mInteger) : mBytes.toDouble(); break;
    case Text:
        if (mType == Integer)
            mBytes = (mSigned ? QByteArray::number(mInteger) : QByteArray::number(static_cast<quint64>(mInteger)));
        else
            mBytes = FormatNumberToWidth(mDouble, 15).toLatin1();
        break;
    default: break;
    }
    // Set last, because the switch above still reads mType as the source kind.
    mType = kind;
}

// Missing values order after everything else, and two of them are equivalent, so sorting gathers
// them at the end.
bool operator<(const MDatum& a, const MDatum& b)
{
    if (a.mType == MDatum::Missing)
        return false;
    if (b.mType == MDatum::Missing)
        return true;
    // Raw payloads are not comparable here: signed -1 and unsigned 2^64-1 have identical bits, but
    // as doubles they order correctly.
    if (a.mType != b.mType || a.mSigned != b.mSigned)
        return a.toDouble() < b.toDouble();
    switch (a.mType) {
    case MDatum::Integer: return a.mInteger < b.mInteger;
    case MDatum::Double: return a.mDouble < b.mDouble;
    case MDatum::Text: return qstrcmp(a.mBytes, b.mBytes) < 0;
    default: return false;
    }
}

// A missing value equals nothing, not even another missing value, although operator< ranks two of
// them as equivalent.
bool operator==(const MDatum& a, const MDatum& b)
{
    if (a.mType == MDatum::Missing || b.mType == MDatum::Missing)
        return false;
    if (a.mType != b.mType || a.mSigned != b.mSigned)
        return a.toDouble() == b.toDouble();
    switch (a.mType) {
    case MDatum::Integer: return a.mInteger == b.mInteger;
    case MDatum::Double: return a.mDouble == b.mDouble;
    case MDatum::Text: return a.mBytes == b.mBytes;
    default: return false;
    }
}

namespace {
bool ArithmeticResultIsMissing(const MDatum& a, const MDatum& b) { return !a.IsNumeric() || !b.IsNumeric(); }

// Reads the 64 result bits as signed or unsigned by choosing the matching constructor.
MDatum IntegerResult(quint64 bits, bool isSigned)
{
    return isSigned ? MDatum(static_cast<qint64>(bits)) : MDatum(bits);
}
} // namespace

MDatum operator+(const MDatum& a, const MDatum& b)
{
    if (ArithmeticResultIsMissing(a, b))
        return MDatum();
    if (a.mType == MDatum::Double || b.mType == MDatum::Double)
        return MDatum(a.toDouble() + b.toDouble());
    // Adding as quint64 makes overflow wrap instead of being undefined. The result is signed only
    // if both operands are.
    return IntegerResult(static_cast<quint64>(a.mInteger) + static_cast<quint64>(b.mInteger), a.mSigned && b.mSigned);
}

MDatum operator-(const MDatum& a, const MDatum& b)
{
    if (ArithmeticResultIsMissing(a, b))
        return MDatum();
    if (a.mType == MDatum::Double || b.mType == MDatum::Double)
        return MDatum(a.toDouble() - b.toDouble());
    // With signed operands, 2 - 3 wraps to 2^64-1, which reads back as -1; if either operand is
    // unsigned, the result stays 2^64-1.
    return IntegerResult(static_cast<quint64>(a.mInteger) - static_cast<quint64>(b.mInteger), a.mSigned && b.mSigned);
}

uint qHash(const MDatum& value, uint seed)
{
    switch (value.mType) {
    case MDatum::Integer:
    case MDatum::Double:
        // Equality across kinds and signedness compares toDouble, so the hash must too.
        return qHash(value.toDouble(), seed);
    case MDatum::Text: return qHash(value.mBytes, seed);
    default: return seed;
    }
}
