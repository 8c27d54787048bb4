#include "FormatNumberToWidth.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
// Every text fits the 50-byte buffers only for widths up to 49.
constexpr int widestText = 49;

// printf under the C locale, so the decimal point is '.' whatever the process locale says.
std::string PrintC(const char* format, ...)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char text[50];
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    uselocale(previous);
    return length < 0 ? std::string() : std::string(text, std::min<size_t>(size_t(length), sizeof text - 1));
}

// A printf conversion built from a template, such as "%8.3f" from "%%%d.%df".
std::string Conversion(const char* pattern, int a, int b = 0, int c = 0) { return PrintC(pattern, a, b, c); }

// 10^k as the nearest double, so that an exact power of ten has the mantissa 1.
double Pow10(int k) { return std::pow(10.0, double(k)); }

// x / 10^e, kept finite where 10^-e alone overflows (the smallest doubles).
double Scaled(double x, int e)
{
    if (e < -300)
        return x * Pow10(-e - 300) * Pow10(300);
    return x / Pow10(e);
}

// The decimal exponent of x (not zero, finite) with its mantissa: x = m * 10^e, 1 <= |m| < 10 as
// the division gives it, so that rounding of the logarithm cannot leave a mantissa of ten.
int Exponent(double x, double& mantissa)
{
    mantissa = x;
    if (!std::isfinite(x) || x == 0)
        return 0;
    int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    mantissa = Scaled(x, e);
    while (std::fabs(mantissa) >= 10) {
        ++e;
        mantissa = Scaled(x, e);
    }
    while (std::fabs(mantissa) < 1) {
        --e;
        mantissa = Scaled(x, e);
    }
    return e;
}

int Digits(long long n)
{
    unsigned long long magnitude =
        n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

// Rounding of halves away from zero.
double RoundAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

// Whether the magnitude printed with the decimals reaches ten (9.996 to two decimals).
bool RoundsToTen(double mantissa, int decimals)
{
    const std::string printed = PrintC("%.*f", decimals, std::fabs(mantissa));
    return std::min(printed.find('.'), printed.size()) >= 2;
}

// Removes zeros after the decimal point, keeping one digit after it, and any padding before.
std::string Trimmed(std::string text)
{
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t end = text.size();
        while (end > point + 2 && text[end - 1] == '0')
            --end;
        text.resize(end);
    }
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

int Sign(double x) { return x < 0 ? 1 : 0; }

// The digits of the integer part of |x| (x of magnitude 1 or more).
int IntegerDigits(double x)
{
    double mantissa = 0;
    return Exponent(x, mantissa) + 1;
}

// Below 1: the fixed form with every decimal the width leaves, the exponent form with its mantissa
// to as many decimals as fit, and one truncated mantissa digit with the exponent.
std::string SmallMagnitude(int w, double x)
{
    const int s = Sign(x);
    double m = 0;
    int e = Exponent(x, m);
    const int zeros = -e - 1;
    if (w >= s + zeros + 3)
        return Trimmed(PrintC(Conversion("%%%d.%df", w, w - s - 2).c_str(), x));
    const int compactDigits = Digits(-e);
    int nd = compactDigits;
    int p = w - s - nd - 4;
    if (p >= 1 && RoundsToTen(m, p)) {
        ++e;
        m /= 10;
        nd = Digits(-e);
        p = w - s - nd - 4;
    }
    if (p >= 1)
        return PrintC(Conversion("%%%d.%dfE%%%dd", w - nd - 2, p, nd).c_str(), m, e);
    if (w >= s + compactDigits + 3)
        return PrintC("%dE%d", static_cast<int>(std::trunc(m)), e);
    return std::string();
}

// The forms for magnitudes of 1 or more, in the order they are tried: each fills the text and
// answers true when it fits the width, and leaves the text as it was otherwise.
bool TryFixedForm(int w, std::string& text, double x)
{
    const int s = Sign(x);
    int digits = IntegerDigits(x);
    int p = w - s - digits - 1;
    if (p < 1)
        return false;
    if (IntegerDigits(std::fabs(x) + 5 * Pow10(-(p + 1))) > digits) {
        ++digits;
        p = w - s - digits - 1;
    }
    if (p < 1)
        return false;
    std::string printed = PrintC(Conversion("%%%d.%df", w, p).c_str(), x);
    // printf rounds the exact binary value, which may carry where the estimate above did not.
    if (int(printed.size()) > w) {
        if (--p < 1)
            return false;
        printed = PrintC(Conversion("%%%d.%df", w, p).c_str(), x);
    }
    text = Trimmed(printed);
    return true;
}

bool TryIntegerForm(int w, std::string& text, double x)
{
    if (std::fabs(x) > 2147483647.0)
        return false;
    const long rounded = static_cast<long>(RoundAway(x));
    const int s = Sign(x);
    const int digits = Digits(rounded);
    if (w < s + digits)
        return false;
    text = PrintC(Conversion("%%%dld", s + digits).c_str(), rounded);
    return true;
}

bool TryExponentForm(int w, std::string& text, double x)
{
    const int s = Sign(x);
    double m = 0;
    int e = Exponent(x, m);
    int nd = Digits(e);
    int p = w - s - nd - 3;
    if (p >= 1 && RoundsToTen(m, p)) {
        ++e;
        m /= 10;
        nd = Digits(e);
        p = w - s - nd - 3;
    }
    if (p < 1)
        return false;
    text = PrintC(Conversion("%%%d.%dfE%%%dd", w - nd - 1, p, nd).c_str(), m, e);
    return true;
}

bool TryCompactExponentForm(int w, std::string& text, double x)
{
    double m = 0;
    int e = Exponent(x, m);
    int v = static_cast<int>(RoundAway(m));
    if (std::abs(v) >= 10) {
        ++e;
        v = v < 0 ? -1 : 1;
    }
    if (w < Sign(x) + Digits(e) + 2)
        return false;
    text = PrintC("%dE%d", v, e);
    return true;
}

std::string FormatToWidth(int width, double x)
{
    const int w = std::min(width, widestText);
    if (w < 1 || !std::isfinite(x))
        return std::string();
    if (x == 0)
        return w >= 3 ? "0.0" : "0";
    if (std::fabs(x) < 1)
        return SmallMagnitude(w, x);
    std::string text;
    for (bool (*form)(int, std::string&, double) :
         { TryFixedForm, TryIntegerForm, TryExponentForm, TryCompactExponentForm })
        if (form(w, text, x))
            return text;
    return std::string();
}

} // namespace

QString FormatNumberToWidth(double value, int width) { return QString::fromStdString(FormatToWidth(width, value)); }
