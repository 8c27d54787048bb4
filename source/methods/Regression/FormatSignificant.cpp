#include "FormatSignificant.h"

#include <cmath>
#include <cstdlib>

namespace {

// Wider cells than any report uses only cost memory: the width is capped here.
constexpr int WidestCell = 400;

// 10^k by repeated squaring, so that whole powers are exact.
double PowerOfTen(int k)
{
    double result = 1.0;
    double base = 10.0;
    for (int n = std::abs(k); n > 0; n >>= 1) {
        if (n & 1)
            result *= base;
        base *= base;
    }
    return k < 0 ? 1.0 / result : result;
}

int Trunc(double x) { return int(std::trunc(x)); }

// Drops trailing zeros, never the one right after the point.
QString CutTrailingZeros(QString text)
{
    while (text.size() > 1 && text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
        text.chop(1);
    return text;
}

QString Fixed(double value, int width, int precision) { return QString::asprintf("%*.*f", width, precision, value); }

// A mantissa of the given precision and its exponent, with the mantissa rounded before the test
// for a carry into a second integer digit, so that 9.99 never prints as 10.0. The exponent takes
// only its own digits. Empty when the text would not fit the width.
QString DecimalMantissa(double mantissa, int exponent, int width, int neg)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int exponentChars = QString::number(exponent).size();
        const int precision = width - exponentChars - neg - 3;
        if (precision < 1)
            return QString();
        const double scale = PowerOfTen(precision);
        if (std::round(std::fabs(mantissa) * scale) / scale >= 10.0) {
            mantissa /= 10.0;
            ++exponent;
            continue;
        }
        const QString text = QString::asprintf("%*.*fE%d", width - exponentChars - 1, precision, mantissa, exponent);
        return text.size() <= width ? text : QString();
    }
    return QString();
}

QString IntegerMantissa(long mantissa, int exponent, int width)
{
    const QString text = QString::asprintf("%ldE%d", mantissa, exponent);
    return text.size() <= width ? text : QString();
}

QString FormatAtLeastOne(double value, int width, int neg, double a, double L)
{
    // Fixed, then integer: the integer digits, one more when rounding to the width carries.
    int D = Trunc(L + 1);
    const int G = width - neg;
    if (Trunc(std::log10(a + 5.0 * PowerOfTen(D - G))) != Trunc(L))
        ++D;
    if (width >= neg + D + 2) {
        const QString text = CutTrailingZeros(Fixed(value, width, G - D - 1));
        if (text.size() <= width)
            return text;
    }
    if (a <= 2147483647.0 && width >= neg + D) {
        const long rounded = long(value > 0 ? value + 0.5 : value - 0.5);
        const QString text = QString::asprintf("%*ld", neg + D, rounded);
        if (text.size() <= width)
            return text;
    }
    const int e = Trunc(L);
    const double m = value / PowerOfTen(e);
    const QString decimal = DecimalMantissa(m, e, width, neg);
    if (!decimal.isEmpty())
        return decimal;
    long r = long(m > 0 ? m + 0.5 : m - 0.5);
    int exponent = e;
    if (std::labs(r) >= 10) {
        r /= 10;
        ++exponent;
    }
    return IntegerMantissa(r, exponent, width);
}

QString FormatBelowOne(double value, int width, int neg, double L)
{
    int e = Trunc(L) - 1;
    double m = value / PowerOfTen(e);
    if (std::fabs(m) >= 10.0) {
        m /= 10.0;
        ++e;
    }
    const double Z = std::fabs(L);
    int h = Trunc(Z);
    if (Z == std::floor(Z))
        --h;
    if (width >= h + neg + 3) {
        const QString text = CutTrailingZeros(Fixed(value, width, width - neg - 2));
        if (text.size() <= width)
            return text;
    }
    const QString decimal = DecimalMantissa(m, e, width, neg);
    if (!decimal.isEmpty())
        return decimal;
    // The small mantissa is truncated, not rounded.
    return IntegerMantissa(long(m), e, width);
}

} // namespace

QString FormatSignificant(double value, int width)
{
    width = qMin(width, WidestCell);
    if (value == 0.0)
        return width >= 3 ? QStringLiteral("0.0") : QStringLiteral("0");
    if (!std::isfinite(value) || width < 1)
        return QString();
    const int neg = value < 0 ? 1 : 0;
    const double a = std::fabs(value);
    const double L = std::log10(a);
    return a >= 1.0 ? FormatAtLeastOne(value, width, neg, a, L) : FormatBelowOne(value, width, neg, L);
}
