#include "HalfFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
// binary16 decoded straight from its definition: sign s, exponent field e (bias 15), fraction f;
// e = 0 is subnormal, (-1)^s * f * 2^-24; otherwise (-1)^s * (1 + f/1024) * 2^(e - 15).
double ReferenceHalf(quint16 h)
{
    const int s = h >> 15;
    const int e = (h >> 10) & 0x1F;
    const int f = h & 0x3FF;
    const double sign = s ? -1.0 : 1.0;
    if (e == 31)
        return f == 0 ? sign * INFINITY : NAN;
    if (e == 0)
        return sign * std::ldexp(f, -24);
    return sign * std::ldexp(1.0 + f / 1024.0, e - 15);
}

// Comparing bit patterns tells 0.0 from -0.0 and one NaN from another, which == on doubles cannot
// do.
quint64 Bits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double ToDouble(quint16 h)
{
    // This start value shows up in the results if the converter leaves its output untouched.
    double value = 12345.0;
    EXPECT_TRUE(ConvertHalfToDouble(&h, &value));
    return value;
}

quint16 ToHalf(double value)
{
    quint16 half = 0x1234;
    EXPECT_EQ(0, ConvertDoubleToHalf(&value, &half));
    return half;
}
} // namespace

TEST(HalfFloat, EdgeValuesToDouble)
{
    struct Case
    {
        quint16 half;
        double value;
    };
    const Case cases[] = {
        { 0x3C00, 1.0 },
        { 0xC000, -2.0 },
        { 0x7BFF, 65504.0 },
        { 0x0001, 5.960464477539063e-08 }, // 2^-24, the smallest subnormal
        { 0x03FF, 6.097555160522461e-05 }, // 1023 * 2^-24
        { 0x0400, 6.103515625e-05 },       // 2^-14, the smallest normal
        { 0x8001, -5.960464477539063e-08 },
        { 0x3555, 0.333251953125 }, // (1 + 341/1024) / 4
        { 0x3C01, 1.0009765625 },   // 1 + 2^-10
        { 0x7C00, INFINITY },
        { 0xFC00, -INFINITY },
        { 0x0000, 0.0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ToDouble(c.half)) << std::hex << c.half;
    const double negativeZero = ToDouble(0x8000);
    EXPECT_EQ(0.0, negativeZero);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(HalfFloat, EveryNotANumberBecomesTheSameNegativeQuietNaN)
{
    // Both signs, and fractions with and without the top (quiet) bit, come out alike: sign and
    // payload of the input are lost.
    for (quint16 h : { quint16(0x7E00), quint16(0xFE01), quint16(0x7C01), quint16(0xFFFF), quint16(0x7DFF) }) {
        EXPECT_EQ(0xFFF8000000000000ull, Bits(ToDouble(h))) << std::hex << h;
        float f = 0;
        ASSERT_EQ(0, ConvertHalfToFloat(&h, &f));
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        EXPECT_EQ(0xFFC00000u, bits) << std::hex << h;
    }
}

TEST(HalfFloat, EveryPatternAgreesWithTheDefinition)
{
    // The counter is 32 bits wide because a quint16 can never exceed 0xFFFF: it would wrap to 0
    // and the loop would not end.
    for (quint32 h = 0; h <= 0xFFFF; ++h) {
        const double expected = ReferenceHalf(static_cast<quint16>(h));
        const double actual = ToDouble(static_cast<quint16>(h));
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual)) << std::hex << h;
        } else {
            EXPECT_EQ(Bits(expected), Bits(actual)) << std::hex << h;
        }
    }
}

TEST(HalfFloat, DoubleToHalfEdgeValues)
{
    struct Case
    {
        double value;
        quint16 half;
    };
    // Halves just above 1 are 2^-10 apart, so 1 + 2^-11 lies midway between 0x3C00 and 0x3C01.
    // Likewise 2^-25 is midway between 0 and the smallest subnormal 2^-24 and goes up to 0x0001,
    // while 2^-26 is nearer to 0 and keeps only its sign.
    const Case cases[] = {
        { 1.0, 0x3C00 },
        { 65504.0, 0x7BFF },
        { 65520.0, 0x7C00 }, // 65520 rounds up to infinity
        { 100000.0, 0x7C00 },
        { -2.0, 0xC000 },
        { -1e300, 0xFC00 },
        { 1.0 + std::ldexp(1.0, -11), 0x3C01 }, // a tie rounds away from zero
        { 1.0 + std::ldexp(1.0, -40), 0x3C00 }, // its bits lie below the upper mantissa word
        { std::ldexp(1.0, -24), 0x0001 },
        { std::ldexp(1.0, -25), 0x0001 },
        { std::ldexp(1.0, -26), 0x0000 },
        { -std::ldexp(1.0, -26), 0x8000 },
        { std::ldexp(1.0, -14), 0x0400 },
        { -0.0, 0x8000 },
        { 0.0, 0x0000 },
        { 1e-320, 0x0000 },
        { -1e-320, 0x8000 }, // subnormal doubles
        { INFINITY, 0x7C00 },
        { -INFINITY, 0xFC00 },
        { NAN, 0xFE00 },
        { -NAN, 0xFE00 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, ToHalf(c.value)) << c.value;
}

TEST(HalfFloat, EveryNumberPatternSurvivesTheRoundTrip)
{
    for (quint32 h = 0; h <= 0xFFFF; ++h) {
        // NaN patterns are left out: they collapse to one NaN, which comes back as 0xFE00.
        if (((h >> 10) & 0x1F) == 31 && (h & 0x3FF) != 0)
            continue;
        EXPECT_EQ(h, ToHalf(ToDouble(static_cast<quint16>(h)))) << std::hex << h;
    }
}

TEST(HalfFloat, AwayFromTiesDoubleToHalfIsTheNearestHalf)
{
    // Ascending table of the finite non-negative halves, from the definition.
    std::vector<double> table;
    // Non-negative halves ascend with their bit patterns, so the index in the table equals the
    // pattern. The loop stops before 0x7C00, which is infinity.
    for (quint16 h = 0; h <= 0x7BFF; ++h)
        table.push_back(ReferenceHalf(h));
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> exponent(-26.0, 16.0);
    int checked = 0;
    while (checked < 20000) {
        const double x = std::exp2(exponent(random));
        if (x > 65504.0)
            continue;
        // Finds the first entry not below x; the cut at 65504 guarantees that there is one. When x
        // is itself an entry, above is 0 and upper wins.
        const auto upper = std::lower_bound(table.begin(), table.end(), x);
        ASSERT_NE(table.end(), upper);
        const auto lower = upper == table.begin() ? upper : upper - 1;
        const double below = x - *lower;
        const double above = *upper - x;
        if (below == above)
            continue;
        const quint16 nearest = static_cast<quint16>((below < above ? lower : upper) - table.begin());
        EXPECT_EQ(nearest, ToHalf(x)) << x;
        EXPECT_EQ(nearest | 0x8000, ToHalf(-x)) << -x;
        ++checked;
    }
}

TEST(HalfFloat, NullPointersWriteNothing)
{
    const quint16 one = 0x3C00;
    const double value = 1.0;
    // A null argument gives the same return value as a normal conversion, so the result does not
    // tell a caller whether anything was written.
    EXPECT_EQ(0, ConvertHalfToFloat(nullptr, nullptr));
    EXPECT_EQ(0, ConvertHalfToFloat(&one, nullptr));
    EXPECT_EQ(0, ConvertDoubleToHalf(&value, nullptr));
    EXPECT_EQ(0, ConvertDoubleToHalf(nullptr, nullptr));
    EXPECT_TRUE(ConvertHalfToDouble(&one, nullptr));
}
