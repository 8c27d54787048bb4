/*
 * Checks that a MissingFlag reports a value as missing only once its kind is set, and only when
 * the value exactly equals the member whose type matches the argument.
 */
#include "MissingFlag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MissingFlag, MatchesOnlyWhenSetAndExactlyEqual)
{
    MissingFlag flag;
    flag.valueDouble = -9999.0;
    flag.valueFloat = -9999.0f;
    flag.valueUInt64 = std::numeric_limits<quint64>::max();
    flag.valueInt64 = -1;
    EXPECT_FALSE(flag.IsMissing(-9999.0));
    EXPECT_FALSE(flag.IsMissing(qint64(-1)));

    flag.kind = 0x100;
    EXPECT_TRUE(flag.IsMissing(-9999.0));
    EXPECT_FALSE(flag.IsMissing(-9999.000000001));
    EXPECT_TRUE(flag.IsMissing(-9999.0f));
    EXPECT_FALSE(flag.IsMissing(-9998.999f));
    // Each overload reads the member of its own kind: -1 as unsigned is not the unsigned missing value.
    EXPECT_TRUE(flag.IsMissing(std::numeric_limits<quint64>::max()));
    EXPECT_TRUE(flag.IsMissing(qint64(-1)));
    EXPECT_FALSE(flag.IsMissing(quint64(1)));
    EXPECT_FALSE(flag.IsMissing(qint64(std::numeric_limits<qint64>::max())));

    // NaN compares unequal to everything, itself included, so a NaN missing value matches nothing
    // even with the kind set.
    flag.valueDouble = std::nan("");
    flag.valueFloat = std::nanf("");
    EXPECT_FALSE(flag.IsMissing(std::nan("")));
    EXPECT_FALSE(flag.IsMissing(std::nanf("")));
}
