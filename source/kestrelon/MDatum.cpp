#include "MDatum.h"

#include "KRDatum.h"
#include "velt_error.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include <locale.h>

MDatum::MDatum() : mType(Missing), mSigned(false), mInteger(0), mDouble(0.0)
{
}

MDatum::MDatum(const char* text) : mType(Text), mSigned(false), mInteger(0), mDouble(0.0), mBytes(text ? text : "")
{
}

MDatum::MDatum(const QString& text) : mType(Text), mSigned(false), mInteger(0), mDouble(0.0), mBytes(text.toUtf8())
{
    const int zero = mBytes.indexOf('\0');
    if (zero >= 0)
        mBytes.truncate(zero);
}

MDatum::MDatum(double value) : mType(Double), mSigned(true), mInteger(0), mDouble(value)
{
}

MDatum::MDatum(int value) : mType(Integer), mSigned(true), mInteger(value), mDouble(0.0)
{
}

MDatum::MDatum(unsigned int value) : mType(Integer), mSigned(false), mInteger(static_cast<qint64>(value)), mDouble(0.0)
{
}

MDatum::MDatum(long value) : mType(Integer), mSigned(true), mInteger(value), mDouble(0.0)
{
}

MDatum::MDatum(unsigned long value)
    : mType(Integer), mSigned(false), mInteger(static_cast<qint64>(static_cast<quint64>(value))), mDouble(0.0)
{
}

MDatum::MDatum(long long value) : mType(Integer), mSigned(true), mInteger(value), mDouble(0.0)
{
}

MDatum::MDatum(unsigned long long value) : mType(Integer), mSigned(false), mInteger(static_cast<qint64>(value)), mDouble(0.0)
{
}

MDatum::MDatum(const KRDatum& value) : MDatum()
{
    switch (value.type) {
    case 0:
        *this = MDatum(value.intValue);
        break;
    case 1:
        *this = MDatum(value.dblValue);
        break;
    case 2:
        *this = MDatum(value.strValue.c_str());
        break;
    default:
        break;
    }
}

double MDatum::toDouble() const
{
    switch (mType) {
    case Integer:
        return mSigned ? static_cast<double>(mInteger) : static_cast<double>(static_cast<quint64>(mInteger));
    case Double:
        return mDouble;
    case Text:
        return mBytes.toDouble();
    default:
        VELT_FAIL("Unrecognized data type");
    }
}

QString MDatum::toString(int width) const
{
    switch (mType) {
    case Integer:
        return mSigned ? QString::number(mInteger) : QString::number(static_cast<quint64>(mInteger));
    case Double:
        return FormatNumberToWidth(mDouble, width);
    case Text:
        return QString::fromUtf8(mBytes);
    case Missing:
        return QStringLiteral("missing value");
    default:
        VELT_FAIL("Unrecognize data type");
    }
}

namespace
{
// Truncation toward zero that stays defined for values no 64-bit integer can hold:
// they saturate, and a NaN gives 0.
qint64 TruncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
} // namespace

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
            const qint64 parsed = mBytes.toLongLong(&ok, 10);
            mInteger = ok ? parsed : 0;
        }
        mSigned = true;
        break;
    case Double:
        mDouble = mType == Integer ? static_cast<double>(mInteger) : mBytes.toDouble();
        break;
    case Text:
        if (mType == Integer)
            mBytes = (mSigned ? QByteArray::number(mInteger) : QByteArray::number(static_cast<quint64>(mInteger)));
        else
            mBytes = FormatNumberToWidth(mDouble, 15).toLatin1();
        break;
    default:
        break;
    }
    mType = kind;
}

bool operator<(const MDatum& a, const MDatum& b)
{
    if (a.mType == MDatum::Missing)
        return false;
    if (b.mType == MDatum::Missing)
        return true;
    if (a.mType != b.mType || a.mSigned != b.mSigned)
        return a.toDouble() < b.toDouble();
    switch (a.mType) {
    case MDatum::Integer:
        return a.mInteger < b.mInteger;
    case MDatum::Double:
        return a.mDouble < b.mDouble;
    case MDatum::Text:
        return qstrcmp(a.mBytes, b.mBytes) < 0;
    default:
        return false;
    }
}

bool operator==(const MDatum& a, const MDatum& b)
{
    if (a.mType == MDatum::Missing || b.mType == MDatum::Missing)
        return false;
    if (a.mType != b.mType || a.mSigned != b.mSigned)
        return a.toDouble() == b.toDouble();
    switch (a.mType) {
    case MDatum::Integer:
        return a.mInteger == b.mInteger;
    case MDatum::Double:
        return a.mDouble == b.mDouble;
    case MDatum::Text:
        return a.mBytes == b.mBytes;
    default:
        return false;
    }
}

namespace
{
bool ArithmeticResultIsMissing(const MDatum& a, const MDatum& b)
{
    return !a.IsNumeric() || !b.IsNumeric();
}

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
    return IntegerResult(static_cast<quint64>(a.mInteger) + static_cast<quint64>(b.mInteger), a.mSigned && b.mSigned);
}

MDatum operator-(const MDatum& a, const MDatum& b)
{
    if (ArithmeticResultIsMissing(a, b))
        return MDatum();
    if (a.mType == MDatum::Double || b.mType == MDatum::Double)
        return MDatum(a.toDouble() - b.toDouble());
    return IntegerResult(static_cast<quint64>(a.mInteger) - static_cast<quint64>(b.mInteger), a.mSigned && b.mSigned);
}

uint qHash(const MDatum& value, uint seed)
{
    switch (value.mType) {
    case MDatum::Integer:
    case MDatum::Double:
        // Equality across kinds and signedness compares toDouble, so the hash must too.
        return qHash(value.toDouble(), seed);
    case MDatum::Text:
        return qHash(value.mBytes, seed);
    default:
        return seed;
    }
}

namespace
{
// printf under the C locale, so the decimal point is '.' whatever the process locale says.
void FormatC(char* buffer, size_t size, const char* format, ...)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
    uselocale(previous);
}

// 10^k by repeated squaring; the reciprocal for negative k.
double Pow10(int k)
{
    double result = 1.0;
    double base = 10.0;
    for (unsigned n = static_cast<unsigned>(k < 0 ? -static_cast<long>(k) : k); n != 0; n >>= 1) {
        if (n & 1u)
            result *= base;
        if (n > 1)
            base *= base;
    }
    return k < 0 ? 1.0 / result : result;
}

// x / 10^E, kept finite where 10^-E alone overflows (the smallest doubles).
double Mantissa(double x, int E)
{
    if (E < -308)
        return x * Pow10(-E - 300) * Pow10(300);
    return x / Pow10(E);
}

// Truncation toward zero into an int; values beyond its range (infinite logarithms of extreme
// widths) saturate.
int Trunc(double value)
{
    const qint64 t = TruncateToInt64(value);
    return static_cast<int>(std::clamp<qint64>(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Removes zeros after the decimal point, keeping at least one digit after it.
QString StripTrailingZeros(const char* text)
{
    QByteArray bytes(text);
    const int point = bytes.indexOf('.');
    if (point >= 0) {
        int end = bytes.size();
        while (end > point + 2 && bytes[end - 1] == '0')
            --end;
        bytes.truncate(end);
    }
    return QString::fromLatin1(bytes);
}
} // namespace

QString FormatNumberToWidth(double x, int width)
{
    // Every text below fits the 50-byte buffer only for widths up to 49.
    const int W = std::min(width, 49);
    if (x == 0)
        return QString::fromLatin1(W >= 3 ? "0.0" : "0");
    if (!std::isfinite(x))
        return QString();

    const int neg = x < 0 ? 1 : 0;
    const double ax = std::fabs(x);
    char format[50];
    char text[50];

    if (ax >= 1) {
        const double lg = std::log10(ax);
        const int magnitude = Trunc(lg);

        // Fixed point.
        {
            int e = Trunc(lg + 1);
            int P = W - neg - e - 1;
            if (Trunc(std::log10(ax + 5 * Pow10(-(P + 1)))) != magnitude)
                ++e;
            if (W >= e + neg + 2) {
                P = W - neg - e - 1;
                FormatC(format, sizeof format, "%%%d.%df", W, P);
                FormatC(text, sizeof text, format, x);
                return StripTrailingZeros(text);
            }
        }
        // Whole number.
        {
            int e = Trunc(lg + 1);
            if (Trunc(std::log10(ax + 0.5)) != magnitude)
                ++e;
            if (ax <= 2147483647.0 && W >= e + neg) {
                const long rounded = static_cast<long>(x > 0 ? x + 0.5 : x - 0.5);
                FormatC(format, sizeof format, "%%%dld", e + neg);
                FormatC(text, sizeof text, format, rounded);
                return QString::fromLatin1(text);
            }
        }
        // Mantissa with decimals and exponent.
        {
            int E = magnitude;
            double m = Mantissa(x, E);
            int n = Trunc(lg + 1);
            int B = Trunc(std::log10(n) + 1);
            if (Trunc(std::log10(ax + 5 * Pow10(B + neg + 2 - W))) != magnitude) {
                ++n;
                B = Trunc(std::log10(n) + 1);
                m *= 0.1;
                ++E;
            }
            if (W >= B + neg + 4) {
                FormatC(format, sizeof format, "%%%d.%dfE%%%dd", W - B - 1, W - B - neg - 3, B);
                FormatC(text, sizeof text, format, m, E);
                return QString::fromLatin1(text);
            }
        }
        // One mantissa digit and exponent.
        {
            int E = magnitude;
            double m = Mantissa(x, E);
            int n = Trunc(lg + 1);
            int c = Trunc(std::log10(n) + 1);
            bool grew = false;
            if (Trunc(std::log10(ax + 0.5)) != magnitude) {
                ++n;
                c = Trunc(std::log10(n) + 1);
                grew = true;
            }
            if (W >= c + neg + 2) {
                m = std::trunc(m > 0 ? m + 0.5 : m - 0.5);
                if (grew) {
                    m *= 0.1;
                    ++E;
                }
                FormatC(text, sizeof text, "%dE%d", Trunc(m), E);
                return QString::fromLatin1(text);
            }
        }
        return QString();
    }

    // 0 < |x| < 1.
    const double L = std::log10(ax);
    const double absL = std::fabs(L);
    int E = Trunc(L) - 1;
    double m = Mantissa(x, E);
    if (std::fabs(m) >= 10) {
        m *= 0.1;
        ++E;
    }
    int K = Trunc(absL);
    if (std::floor(absL) == absL)
        --K;
    const int D = Trunc(std::log10(absL) + 1);

    if (W >= K + neg + 3) {
        FormatC(format, sizeof format, "%%%d.%df", W, W - neg - 2);
        FormatC(text, sizeof text, format, x);
        return StripTrailingZeros(text);
    }
    if (W >= D + neg + 5) {
        if (Trunc(std::fabs(m) + Pow10(D - W + neg + 3)) != Trunc(std::fabs(m))) {
            m *= 0.1;
            ++E;
        }
        FormatC(format, sizeof format, "%%%d.%dfE%%%dd", W - D - 2, W - D - neg - 4, D);
        FormatC(text, sizeof text, format, m, E);
        return QString::fromLatin1(text);
    }
    if (W >= D + neg + 3) {
        FormatC(text, sizeof text, "%dE%d", Trunc(m), E);
        return QString::fromLatin1(text);
    }
    return QString();
}
