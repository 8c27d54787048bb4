/*
 * Formats a printf-style text and its argument list into a QString, with numbers in the C locale.
 * FormatLogText parses one directive at a time, takes any starred width and precision from the
 * arguments, and rebuilds a plain directive that holds their values. Numbers then go through
 * snprintf, while strings and wide characters are converted and padded by Qt. All helpers share
 * one argument list by reference, so each must take exactly the argument its directive names, or
 * every later one is misread. The result is gathered as UTF-8 and converted once at the end.
 */
#include "LogFormat.h"

#include <cstdio>
#include <cstring>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <locale.h>
#include <string>
#include <sys/types.h>

namespace {
enum class Length { None, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff };

// Numbers in the log read the same whatever the user's locale.
class CLocaleScope
{
public:
    // The C locale is created once and kept for the life of the process. uselocale affects only
    // the calling thread, so other threads keep theirs. If creation fails, mPrevious stays null
    // and the destructor restores nothing.
    CLocaleScope()
    {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale)
            mPrevious = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (mPrevious)
            uselocale(mPrevious);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t mPrevious = nullptr;
};

// The first snprintf only measures and the second writes. The measured size leaves out the
// terminator, hence the extra byte in the buffer and its absence from the appended text. T must be
// the type the directive names.
template <typename T>
void AppendFormatted(std::string& out, const std::string& directive, T value)
{
    const int size = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (size < 0)
        return;
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(&buffer[0], buffer.size(), directive.c_str(), value);
    out.append(buffer.data(), static_cast<size_t>(size));
}

// Width counts UTF-16 units, not UTF-8 bytes: "é" in width 5 gets four spaces, although it takes
// two bytes in the output.
void AppendPadded(std::string& out, const QString& text, int width, bool leftAlign)
{
    const QString padding = width > text.size() ? QString(width - text.size(), QLatin1Char(' ')) : QString();
    out += (leftAlign ? text + padding : padding + text).toUtf8().toStdString();
}

// Leaves p after the last digit. The value is held at INT_MAX, and since it is a long long the
// next multiplication by ten cannot overflow.
int ParseNumber(const char*& p)
{
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            value = INT_MAX;
        ++p;
    }
    return static_cast<int>(value);
}

// The doubled letters are tried before the single ones, so "hh" is not taken as "h" with a stray
// "h" as the conversion.
Length ParseLength(const char*& p)
{
    switch (*p) {
    case 'h':
        ++p;
        if (*p == 'h') {
            ++p;
            return Length::Char;
        }
        return Length::Short;
    case 'l':
        ++p;
        if (*p == 'l') {
            ++p;
            return Length::LongLong;
        }
        return Length::Long;
    case 'L': ++p; return Length::LongDouble;
    case 'j': ++p; return Length::IntMax;
    case 'z': ++p; return Length::Size;
    case 't': ++p; return Length::PtrDiff;
    default: return Length::None;
    }
}

// A char or short reaches a variadic function as int, so int is what is taken; the "hh" or "h" in
// the directive then narrows it. "L" on an integer is treated as "ll".
void AppendSigned(std::string& out, const std::string& spec, Length length, char conversion, va_list& args)
{
    switch (length) {
    case Length::Long: AppendFormatted(out, spec + "l" + conversion, va_arg(args, long)); break;
    case Length::LongLong:
    case Length::LongDouble: AppendFormatted(out, spec + "ll" + conversion, va_arg(args, long long)); break;
    case Length::IntMax: AppendFormatted(out, spec + "j" + conversion, va_arg(args, intmax_t)); break;
    case Length::Size: AppendFormatted(out, spec + "z" + conversion, va_arg(args, ssize_t)); break;
    case Length::PtrDiff: AppendFormatted(out, spec + "t" + conversion, va_arg(args, ptrdiff_t)); break;
    case Length::Char: AppendFormatted(out, spec + "hh" + conversion, va_arg(args, int)); break;
    case Length::Short: AppendFormatted(out, spec + "h" + conversion, va_arg(args, int)); break;
    case Length::None: AppendFormatted(out, spec + conversion, va_arg(args, int)); break;
    }
}

void AppendUnsigned(std::string& out, const std::string& spec, Length length, char conversion, va_list& args)
{
    switch (length) {
    case Length::Long: AppendFormatted(out, spec + "l" + conversion, va_arg(args, unsigned long)); break;
    case Length::LongLong:
    case Length::LongDouble: AppendFormatted(out, spec + "ll" + conversion, va_arg(args, unsigned long long)); break;
    case Length::IntMax: AppendFormatted(out, spec + "j" + conversion, va_arg(args, uintmax_t)); break;
    case Length::Size: AppendFormatted(out, spec + "z" + conversion, va_arg(args, size_t)); break;
    case Length::PtrDiff: AppendFormatted(out, spec + "t" + conversion, va_arg(args, ptrdiff_t)); break;
    case Length::Char: AppendFormatted(out, spec + "hh" + conversion, va_arg(args, unsigned int)); break;
    case Length::Short: AppendFormatted(out, spec + "h" + conversion, va_arg(args, unsigned int)); break;
    case Length::None: AppendFormatted(out, spec + conversion, va_arg(args, unsigned int)); break;
    }
}

// Text of "%s"/"%ls", read no further than the precision; a null pointer as the C library shows it.
QString TakeText(bool wide, bool hasPrecision, int precision, va_list& args)
{
    static const QString null = QStringLiteral("(null)");
    if (wide) {
        const char16_t* text = va_arg(args, const char16_t*);
        if (!text)
            return !hasPrecision || precision >= null.size() ? null : QString();
        int length = 0;
        // The limit is tested before the character is read, so with a precision the text needs no
        // terminator.
        while ((!hasPrecision || length < precision) && text[length] != 0)
            ++length;
        return QString::fromUtf16(text, length);
    }
    const char* text = va_arg(args, const char*);
    if (!text)
        return !hasPrecision || precision >= null.size() ? null : QString();
    // Here the precision counts bytes, whereas for wide text it counts UTF-16 units.
    const size_t length = hasPrecision ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
    return QString::fromUtf8(text, static_cast<int>(length));
}

// strchr also finds the terminating zero, so '\0' has to be excluded first.
bool IsConversion(char c) { return c != '\0' && std::strchr("diouxXeEfFgGaAcspn", c) != nullptr; }
} // namespace

QString FormatLogText(const char* format, va_list args)
{
    std::string out;
    if (!format)
        return QString();
    CLocaleScope locale;
    va_list rest;
    // Arguments are taken from a copy, which leaves the caller's list where it was.
    va_copy(rest, args);

    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '\0') {
            out += '%';
            break;
        }
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }

        std::string flags;
        while (*p && std::strchr(" #'+-0", *p))
            flags += *p++;
        bool widthFromArgument = false;
        bool hasWidth = false;
        int width = 0;
        if (*p == '*') {
            widthFromArgument = true;
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            hasWidth = true;
            width = ParseNumber(p);
        }
        bool precisionFromArgument = false;
        bool hasPrecision = false;
        int precision = 0;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            if (*p == '*') {
                precisionFromArgument = true;
                ++p;
            } else
                precision = ParseNumber(p);
        }
        const Length length = ParseLength(p);
        const char conversion = *p;
        if (conversion == '\0') {
            // The format ended inside a directive, which is copied as it stands.
            out.append(start, static_cast<size_t>(p - start));
            break;
        }
        ++p;
        // An unknown conversion is copied as text, so "%5y" prints "%5y". No argument has been
        // taken yet, not even for a '*', so the following directives still match theirs.
        if (!IsConversion(conversion)) {
            out.append(start, static_cast<size_t>(p - start));
            continue;
        }

        // The order is fixed by the printf convention: width, then precision, then the value.
        if (widthFromArgument) {
            const int value = va_arg(rest, int);
            hasWidth = true;
            // A negative width means left alignment: -8 becomes the flag '-' and width 8. INT_MIN
            // has no positive counterpart in int, so it becomes INT_MAX.
            if (value < 0) {
                flags += '-';
                width = value == INT_MIN ? INT_MAX : -value;
            } else
                width = value;
        }
        if (precisionFromArgument) {
            precision = va_arg(rest, int);
            // A negative precision counts as none.
            hasPrecision = precision >= 0;
        }

        // The numbers are written into the directive so that snprintf needs only the value:
        // "%-*.*f" with 8 and 2 becomes "%-8.2f".
        std::string spec = "%" + flags;
        if (hasWidth)
            spec += std::to_string(width);
        if (hasPrecision)
            spec += "." + std::to_string(precision);

        switch (conversion) {
        case 'd':
        case 'i': AppendSigned(out, spec, length, conversion, rest); break;
        case 'o':
        case 'u':
        case 'x':
        case 'X': AppendUnsigned(out, spec, length, conversion, rest); break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (length == Length::LongDouble)
                AppendFormatted(out, spec + "L" + conversion, va_arg(rest, long double));
            else
                AppendFormatted(out, spec + conversion, va_arg(rest, double));
            break;
        case 'c':
            if (length == Length::Long) {
                // One UTF-16 unit is taken; the mask drops the higher bits.
                const QChar unit(static_cast<char16_t>(va_arg(rest, unsigned int) & 0xFFFFu));
                AppendPadded(out, QString(unit), hasWidth ? width : 0, flags.find('-') != std::string::npos);
            } else
                AppendFormatted(out, spec + conversion, va_arg(rest, int));
            break;
        case 's':
            AppendPadded(out, TakeText(length == Length::Long, hasPrecision, precision, rest), hasWidth ? width : 0,
                         flags.find('-') != std::string::npos);
            break;
        case 'p': AppendFormatted(out, spec + conversion, va_arg(rest, void*)); break;
        case 'n':
            // Writing through a pointer named by the format would let a text that reaches the
            // format change memory; the argument is taken so that later directives still match.
            (void)va_arg(rest, void*);
            break;
        default: break;
        }
    }
    va_end(rest);
    return QString::fromUtf8(out.data(), static_cast<int>(out.size()));
}
