// Numbers in fixed-width report cells: each case gives the value, the width, the text worked by
// hand from the formatting rules, and the C printf pattern and arguments of the form that gives it,
// so that the text is also C's own; no text is ever wider than its width.

#include "FormatSignificant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

enum class Form { None, Fixed, Integer, Mantissa, IntegerMantissa };

struct FormatCase
{
    double value;
    int width;
    const char* text;
    // What C prints for the form: "%*.*f" (width, precision) with the trailing zeros cut afterwards,
    // "%*ld" (width), "%*.*fE%d" (mantissa width, precision, mantissa, exponent) or "%ldE%d".
    Form form;
    int a;
    int b;
    double mantissa;
    int exponent;
};

std::string Printed(const FormatCase& c)
{
    char text[512];
    switch (c.form) {
    case Form::Fixed: {
        std::snprintf(text, sizeof text, "%*.*f", c.a, c.b, c.value);
        std::string cut = text;
        while (cut.size() > 1 && cut.back() == '0' && cut[cut.size() - 2] != '.')
            cut.pop_back();
        return cut;
    }
    case Form::Integer: std::snprintf(text, sizeof text, "%*ld", c.a, long(std::lround(c.value))); return text;
    case Form::Mantissa: std::snprintf(text, sizeof text, "%*.*fE%d", c.a, c.b, c.mantissa, c.exponent); return text;
    case Form::IntegerMantissa: std::snprintf(text, sizeof text, "%ldE%d", long(c.mantissa), c.exponent); return text;
    case Form::None: break;
    }
    return std::string();
}

const double Inf = std::numeric_limits<double>::infinity();

class FormatSignificantCase : public ::testing::TestWithParam<FormatCase>
{
};

} // namespace

TEST_P(FormatSignificantCase, GivesTheTextOfItsFormWithinTheWidth)
{
    const FormatCase c = GetParam();
    const QString text = FormatSignificant(c.value, c.width);
    EXPECT_EQ(text.toStdString(), c.text);
    if (c.form != Form::None)
        EXPECT_EQ(text.toStdString(), Printed(c));
    EXPECT_LE(text.size(), qMax(c.width, 0));
}

// The cases the formatting rules name, worked by hand.
INSTANTIATE_TEST_SUITE_P(RuleCases, FormatSignificantCase,
                         ::testing::Values(FormatCase { 0.0, 5, "0.0", Form::None, 0, 0, 0, 0 },
                                           FormatCase { 0.0, 2, "0", Form::None, 0, 0, 0, 0 },
                                           FormatCase { 1.5, 6, "1.5", Form::Fixed, 6, 4, 0, 0 },
                                           FormatCase { 2.0, 5, "2.0", Form::Fixed, 5, 3, 0, 0 },
                                           FormatCase { 100.0, 5, "100.0", Form::Fixed, 5, 1, 0, 0 },
                                           FormatCase { 12.345678, 8, "12.34568", Form::Fixed, 8, 5, 0, 0 },
                                           FormatCase { 123456.7, 5, "1.2E5", Form::Mantissa, 3, 1, 1.234567, 5 },
                                           FormatCase { 123456.7, 4, "1E5", Form::IntegerMantissa, 0, 0, 1, 5 },
                                           FormatCase { 123.6, 3, "124", Form::Integer, 3, 0, 0, 0 },
                                           FormatCase { -123.6, 4, "-124", Form::Integer, 4, 0, 0, 0 },
                                           FormatCase { -123.4, 5, "-123", Form::Integer, 4, 0, 0, 0 },
                                           FormatCase { 0.05, 8, "0.05", Form::Fixed, 8, 6, 0, 0 },
                                           FormatCase { 0.000123, 8, "0.000123", Form::Fixed, 8, 6, 0, 0 },
                                           FormatCase { 0.000123, 6, "0.0001", Form::Fixed, 6, 4, 0, 0 },
                                           FormatCase { 0.000123, 5, "1E-4", Form::IntegerMantissa, 0, 0, 1.23, -4 },
                                           FormatCase { 0.0004567, 7, "0.00046", Form::Fixed, 7, 5, 0, 0 },
                                           FormatCase { 0.1, 4, "0.1", Form::Fixed, 4, 2, 0, 0 },
                                           FormatCase { -0.5, 4, "-0.5", Form::Fixed, 4, 1, 0, 0 },
                                           FormatCase { Inf, 8, "", Form::None, 0, 0, 0, 0 },
                                           FormatCase { -Inf, 8, "", Form::None, 0, 0, 0, 0 },
                                           FormatCase { std::nan(""), 8, "", Form::None, 0, 0, 0, 0 }));

// Where the rules as first written overran the width: an exponent field as wide as the digit count
// of the integer digits (a blank before 9), a mantissa that rounds up to 10 after the carry test,
// and an exponent of two digits in a field of one. The mantissa is rounded first and the exponent
// takes its own digits.
INSTANTIATE_TEST_SUITE_P(WidthKept, FormatSignificantCase,
                         ::testing::Values(FormatCase { 3e9, 10, "3.000000E9", Form::Mantissa, 8, 6, 3.0, 9 },
                                           FormatCase { 99999.9, 5, "1.0E5", Form::Mantissa, 3, 1, 1.0, 5 },
                                           FormatCase { 99999.9, 4, "1E5", Form::IntegerMantissa, 0, 0, 1, 5 },
                                           FormatCase { 1.937e-10, 8, "1.94E-10", Form::Mantissa, 4, 2, 1.937, -10 },
                                           FormatCase { 9.97e-5, 6, "1.0E-4", Form::Mantissa, 3, 1, 0.997, -4 },
                                           FormatCase { -2.5e12, 8, "-2.50E12", Form::Mantissa, 5, 2, -2.5, 12 },
                                           FormatCase { 1e100, 5, "1E100", Form::IntegerMantissa, 0, 0, 1, 100 },
                                           FormatCase { 1e100, 4, "", Form::None, 0, 0, 0, 0 },
                                           FormatCase { 5e-7, 3, "", Form::None, 0, 0, 0, 0 },
                                           FormatCase { 7.0, 0, "", Form::None, 0, 0, 0, 0 },
                                           FormatCase { 7.0, -3, "", Form::None, 0, 0, 0, 0 }));

TEST(FormatSignificant, AWideCellIsNoRisk)
{
    const QString text = FormatSignificant(1.0 / 3.0, 100000);
    EXPECT_TRUE(text.startsWith(QStringLiteral("0.3333333333")));
    EXPECT_LE(text.size(), 400);
}
