#include "MDatum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

struct Case
{
    int width;
    double x;
    const char* text;
};

void ExpectTexts(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(QString::fromLatin1(c->text), FormatNumberToWidth(c->x, c->width))
            << c->x << " in width " << c->width;
}

} // namespace

// Worked by hand from the four forms, tried in order: fixed (decimals w - s - D - 1, trailing zeros
// trimmed), whole number, mantissa with decimals and exponent, one mantissa digit and exponent.
TEST(FormatNumberToWidth, WorkedExamples)
{
    const Case cases[] = {
        { 8, 3.14159265, "3.141593" },
        { 8, 12.345678, "12.34568" },
        { 8, 100, "100.0" },
        { 8, -2.5, "-2.5" },
        { 10, 42, "42.0" },
        { 10, 1234.5678, "1234.5678" },
        { 15, 3.14159265358979, "3.1415926535898" },
        { 6, 12345.6, "12346" },
        { 8, 123456789, "1.2346E8" },
        { 8, -123456789, "-1.235E8" },
        { 4, 123456789, "1E8" },
        { 8, 1e20, "1.000E20" },
        { 8, 0.05, "0.05" },
        { 9, -0.001234, "-0.001234" },
        { 8, 0.000012345, "0.000012" },
        { 8, 1.23456e-7, "1.235E-7" },
        { 10, 1.23456e-12, "1.2346E-12" },
        { 6, 1.23456e-12, "1E-12" },
        { 6, 0, "0.0" },
        { 2, 0, "0" },
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

TEST(FormatNumberToWidth, EdgeCases)
{
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // Zero of either sign; values that are not finite; widths too small for every form.
        { 3, -0.0, "0.0" },
        { 2, -0.0, "0" },
        { 10, std::nan(""), "" },
        { 10, inf, "" },
        { 10, -inf, "" },
        { 2, 12345, "" },
        { 2, 0.5, "" },
        { -4, 1.5, "" },
        { 0, 0, "" },
        // A carry in the fixed form moves the decimal point.
        { 8, 99999.9999, "100000.0" },
        // The whole number serves where no decimal fits.
        { 3, -2.3, "-2" },
        { 2, 95, "95" },
        { 8, 99999995, "99999995" },
        { 2, 97.2, "97" },
        { 2, 99.7, "" },
        // Carries of the mantissa into the exponent, and the exponent's own field.
        { 8, 1234567890, "1.2346E9" },
        { 3, 987654321, "1E9" },
        { 8, 1.99999e-7, "2.000E-7" },
        { 7, -9.96e-6, "-1.0E-5" },
        { 10, 5e-10, "5.0000E-10" },
        { 8, 5e9, "5.0000E9" },
        // Below 1 the compact form truncates, from 1 up it rounds.
        { 5, 1.99e-12, "1E-12" },
        { 4, 987654321, "1E9" },
        { 5, 1e10, "1E10" },
        // 1 and -1 take the path of magnitudes of 1 or more.
        { 8, 1, "1.0" },
        { 8, -1, "-1.0" },
        // Beyond 2147483647 the whole-number form is never taken.
        { 10, 2147483647, "2147483647" },
        { 10, 2147483648.0, "2.147484E9" },
        // The smallest doubles keep their mantissa.
        { 10, 1e-300, "1.000E-300" },
        { 12, std::numeric_limits<double>::denorm_min(), "4.94066E-324" },
        { 3, 0.5, "0.5" },
        { 5, 0.123456, "0.123" },
        { 7, -0.000012, "-1.2E-5" },
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// No text is ever longer than its width, whatever the value; and a text, when there is one, reads
// back near the value: from width 8 on every finite value has one, with at least one decimal of
// its mantissa or five of a fixed form.
TEST(FormatNumberToWidth, NoTextIsLongerThanItsWidth)
{
    std::mt19937_64 generator(20261229);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_int_distribution<int> widths(1, 20);
    for (int i = 0; i < 100000; ++i) {
        const double x = mantissa(generator) * std::pow(10.0, exponent(generator));
        const int width = widths(generator);
        const QString text = FormatNumberToWidth(x, width);
        ASSERT_LE(text.size(), width) << x << " in width " << width << " gave " << text.toStdString();
        if (std::isfinite(x) && width >= 8) {
            ASSERT_FALSE(text.isEmpty()) << x << " in width " << width;
            bool read = false;
            const double back = text.toDouble(&read);
            ASSERT_TRUE(read) << text.toStdString();
            EXPECT_NEAR(back, x, std::fabs(x) * 0.05 + 5e-6)
                << x << " in width " << width << " gave " << text.toStdString();
        }
    }
}

TEST(FormatNumberToWidth, WideRequestsStayWithin49Characters)
{
    EXPECT_EQ(QStringLiteral("1.5"), FormatNumberToWidth(1.5, 1000));
    EXPECT_EQ(QStringLiteral("0.25"), FormatNumberToWidth(0.25, 200));
    const QString large = FormatNumberToWidth(1e300, 100);
    // Mantissa and exponent, the mantissa of an exact power of ten exactly 1.
    EXPECT_EQ(49, large.size());
    ASSERT_TRUE(large.endsWith(QStringLiteral("E300"))) << large.toStdString();
    EXPECT_EQ(1.0, large.chopped(4).toDouble()) << large.toStdString();
    const QString negative = FormatNumberToWidth(-1.0 / 3.0, 1 << 30);
    EXPECT_EQ(49, negative.size());
    EXPECT_TRUE(negative.startsWith(QStringLiteral("-0.3333333333333333"))) << negative.toStdString();
}
