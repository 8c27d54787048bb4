/*
 * Checks the zero test on a single model first, then on a model holding one entry per time. Both
 * tests build their input in memory through the same two helpers, so a case spells out just the
 * type, value and ranges that decide it. The second test adds entries step by step and asks again
 * after each stage.
 */
#include "VariogramStructureCheck.h"

#include <gtest/gtest.h>

#include <cmath>

// Cases worked by hand from the rule: only structures that are not nuggets count, and only an
// exact zero (either sign) in the value or a range.

namespace {
VariogramBasicModelProps Structure(int type, double sill, double minRange, double maxRange)
{
    // The slope is zero in every structure built here, so each case expecting false also shows
    // that a zero slope does not count.
    VariogramBasicModelProps s;
    s.modelType = type;
    s.sill = sill;
    s.minRange = minRange;
    s.maxRange = maxRange;
    s.azimuth = 0.5;
    s.effectiveRange = 30.0;
    s.slope = 0.0;
    return s;
}

VariogramModelAtTProps AtT(std::initializer_list<VariogramBasicModelProps> structures)
{
    VariogramModelAtTProps m;
    m.structures = QVector<VariogramBasicModelProps>(structures);
    return m;
}
} // namespace

TEST(ZeroStructure, OneTime)
{
    const double nan = std::nan("");
    struct Case
    {
        VariogramModelAtTProps model;
        bool expected;
        const char* what;
    };
    // NaN compares unequal to zero, so that row stays false, while -0.0 == 0.0 holds. In the last
    // row the nugget's zero ranges are passed over and the spherical has none, so the answer rests
    // on the third structure's maximum range.
    const Case cases[] = {
        { AtT({}), false, "no structures" },
        { AtT({ Structure(0, 0, 0, 0), Structure(0, 0, -0.0, 0) }), false, "nuggets alone" },
        { AtT({ Structure(1, 0, 10, 20) }), true, "spherical with value 0" },
        { AtT({ Structure(1, 1, 0, 10) }), true, "minimum range 0" },
        { AtT({ Structure(2, 1, 10, 0) }), true, "maximum range 0" },
        { AtT({ Structure(1, 1, -5, -5) }), false, "negative ranges are not zero" },
        { AtT({ Structure(3, -0.0, 4, 4) }), true, "-0.0 value" },
        { AtT({ Structure(5, 2, -0.0, 4) }), true, "-0.0 range" },
        { AtT({ Structure(1, nan, nan, nan) }), false, "NaN everywhere" },
        { AtT({ Structure(0, 1, 0, 0), Structure(1, 1, 10, 10), Structure(4, 3, 1.5, 0) }), true, "third structure" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, HasZeroStructure(c.model)) << c.what;

    VariogramBasicModelProps onlyOthers = Structure(1, 1, 10, 10);
    onlyOthers.azimuth = 0.0;
    onlyOthers.effectiveRange = 0.0;
    onlyOthers.slope = 0.0;
    EXPECT_FALSE(HasZeroStructure(AtT({ onlyOthers }))) << "azimuth, practical range and slope are not read";
}

TEST(ZeroStructure, AnyTime)
{
    VariogramModelProps model;
    EXPECT_FALSE(HasZeroStructureAtAnyTime(model)) << "no times";
    for (int t = 0; t < 5; ++t)
        model.models.insert(TimeStamp(10 * t, 10 * t + 5, true, false),
                            AtT({ Structure(0, 0, 0, 0), Structure(1, 2, 8, 9) }));
    EXPECT_FALSE(HasZeroStructureAtAnyTime(model));
    // One matching entry among six turns the answer, through its minimum range of 0.
    model.models.insert(TimeStamp(100, 100, true, true), AtT({ Structure(2, 1, 0, 9) }));
    EXPECT_TRUE(HasZeroStructureAtAnyTime(model));
}
