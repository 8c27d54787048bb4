#include "MDatum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each expected text is worked by hand from the width rules: the fixed form first (digits before
// the point e, decimals W - neg - e - 1), then the whole number, then mantissa and exponent.
TEST(FormatNumberToWidth, WidthTable)
{
    struct Case { double x; int width; const char* text; };
    const Case cases[] = {
        { 3.14159, 6, "3.1416" },     { 3.14159, 3, "3.1" },       { 3.14159, 1, "3" },
        { -3.14159, 6, "-3.142" },    { 2.5, 10, "2.5" },
        // Fixed and whole-number forms do not fit in 8: mantissa 1.2346, exponent 8.
        { 123456789.0, 8, "1.2346E8" }, { 123456789.0, 9, "123456789" },
        // The exponent field is as wide as the digits of n = 10, so 9 is padded with a space.
        { 5000000000.0, 8, "5.000E 9" }, { 1e10, 5, "1E10" },
        { 0.05, 10, "0.05" },         { 0.123456, 5, "0.123" },    { 0.5, 3, "0.5" },  { 0.5, 2, "" },
        { -0.000012, 7, "-1.2E-5" },
        { 0.0, 2, "0" },              { 0.0, 3, "0.0" },           { -0.0, 5, "0.0" },
        { 97.2, 2, "97" },            { -97.2, 3, "-97" },         { 99.7, 2, "" },
        { 1e-300, 10, "1.000E-300" }, { 1e-300, 3, "" },
        // The smallest double, 4.9406564584124654e-324: mantissa to five decimals.
        { std::numeric_limits<double>::denorm_min(), 12, "4.94066E-324" },
        { std::numeric_limits<double>::infinity(), 10, "" }, { -std::numeric_limits<double>::infinity(), 10, "" },
        { std::nan(""), 10, "" },
        { 1.5, -4, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.text), FormatNumberToWidth(c.x, c.width)) << c.x << " width " << c.width;
}

TEST(FormatNumberToWidth, WideRequestsStayWithin49Characters)
{
    EXPECT_EQ(QStringLiteral("1.5"), FormatNumberToWidth(1.5, 1000));
    EXPECT_EQ(QStringLiteral("0.25"), FormatNumberToWidth(0.25, 200));
    const QString large = FormatNumberToWidth(1e300, 100);
    // Mantissa and exponent: 10^300 by repeated squaring is within a few units of the last place.
    EXPECT_EQ(49, large.size());
    ASSERT_TRUE(large.endsWith(QStringLiteral("E300"))) << large.toStdString();
    EXPECT_NEAR(1.0, large.chopped(4).toDouble(), 1e-14) << large.toStdString();
    const QString negative = FormatNumberToWidth(-1.0 / 3.0, 1 << 30);
    EXPECT_EQ(49, negative.size());
    EXPECT_TRUE(negative.startsWith(QStringLiteral("-0.3333333333333333"))) << negative.toStdString();
}
