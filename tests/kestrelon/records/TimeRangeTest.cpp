/*
 * Checks time ranges whose two ends can each be included or excluded: how the flags are built and
 * read, then membership, overlap, ordering, containment and intersection. The high half of
 * closedEnds speaks for the start and the low half for the end, so 0xF0 is [a, b) and 0x0F is (a,
 * b]. R() builds the ranges for the case tables and Text() prints them in bracket notation when a
 * row fails. Relations that should not depend on the order of their operands are checked both ways
 * round.
 */
#include "timeRange.h"

#include <gtest/gtest.h>

#include <cmath>

// Every expected value below is worked by hand from the range rules: a range holds t when
// tmin < t < tmax, or t equals an end that the range includes.
namespace {
// Goes through the constructor, so equal bounds come out with both ends included whatever flags
// are passed; R(5, 5, false, false) is the instant 5, not an empty range.
timeRange R(double a, double b, bool startIn, bool endIn) { return timeRange(a, b, startIn, endIn); }

std::string Text(const timeRange& r)
{
    return (r.StartIncluded() ? "[" : "(") + std::to_string(r.tmin) + "," + std::to_string(r.tmax)
           + (r.EndIncluded() ? "]" : ")");
}
} // namespace

TEST(TimeRange, ClosedEndFlags)
{
    struct Case
    {
        double a, b;
        bool startIn, endIn;
        unsigned flags;
    };
    const Case cases[] = {
        { 0, 10, true, true, 0xFF },
        { 0, 10, true, false, 0xF0 },
        { 0, 10, false, true, 0x0F },
        { 0, 10, false, false, 0x00 },
        // An instant includes itself whatever was asked for.
        { 5, 5, false, false, 0xFF },
        { 5, 5, true, false, 0xFF },
        { -3, -3, false, true, 0xFF },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, R(c.a, c.b, c.startIn, c.endIn).closedEnds) << c.a << " " << c.b;
}

TEST(TimeRange, FlagTestsLookAtAnyBitOfTheNibble)
{
    // The flags are written directly because the constructor cases above only give whole halves,
    // 0xF or 0. A single bit such as 0x10 must already count as an included start.
    timeRange r = R(0, 10, false, false);
    r.closedEnds = 0x10;
    EXPECT_TRUE(r.StartIncluded());
    EXPECT_FALSE(r.EndIncluded());
    r.closedEnds = 0x01;
    EXPECT_FALSE(r.StartIncluded());
    EXPECT_TRUE(r.EndIncluded());
}

TEST(TimeRange, Contains)
{
    struct Case
    {
        timeRange r;
        double t;
        bool in;
    };
    // The default range holds nothing, since no time lies above plus infinity. The unbounded one
    // excludes both its infinite ends but still holds any finite time, such as 1e300.
    const Case cases[] = {
        { R(5, 5, false, false), 5, true },
        { R(5, 5, false, false), 4.999, false },
        { R(0, 10, true, false), 0, true },
        { R(0, 10, true, false), 9.5, true },
        { R(0, 10, true, false), 10, false },
        { R(0, 10, true, false), -0.5, false },
        { R(0, 10, false, true), 0, false },
        { R(0, 10, false, true), 10, true },
        { timeRange(), 0, false },
        { timeRange::Unbounded(), 1e300, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.in, c.r.Contains(c.t)) << Text(c.r) << " t=" << c.t;
}

TEST(TimeRange, OverlapsIsSymmetricAndTouchingNeedsBothEnds)
{
    struct Case
    {
        timeRange a, b;
        bool overlap;
    };
    // Ranges that touch share an instant only if both include it: [0, 10) and [10, 20] do not
    // meet, [0, 10] and [10, 20] do. An instant on an excluded end, such as 0 against (0, 10),
    // does not meet the range either.
    const Case cases[] = {
        { R(0, 10, true, false), R(10, 20, true, true), false },
        { R(0, 10, true, true), R(10, 20, true, true), true },
        { R(0, 10, true, true), R(10, 20, false, true), false },
        { R(0, 10, true, true), R(5, 5, true, true), true },
        { R(0, 10, false, false), R(0, 0, true, true), false },
        { R(0, 10, false, false), R(10, 10, true, true), false },
        { R(0, 10, true, true), R(11, 20, true, true), false },
        { R(0, 10, false, false), R(0, 10, false, false), true },
        { R(0, 10, false, false), R(9, 12, false, false), true },
        { R(5, 5, true, true), R(5, 5, true, true), true },
        { timeRange(), R(0, 10, true, true), false },
        { timeRange::Unbounded(), R(0, 10, false, false), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.overlap, c.a.Overlaps(c.b)) << Text(c.a) << " " << Text(c.b);
        EXPECT_EQ(c.overlap, c.b.Overlaps(c.a)) << Text(c.b) << " " << Text(c.a);
    }
}

TEST(TimeRange, BeforeOrdersOnlyRangesThatDoNotOverlap)
{
    struct Case
    {
        timeRange a, b;
        bool aBeforeB, bBeforeA;
    };
    // One range is before another when it ends earlier, or ends where the other starts and that
    // instant is not in both. [0, 10] and [10, 20] share 10, so neither is before the other; code
    // that sorts or searches with this operator sees such a pair as equivalent.
    const Case cases[] = {
        { R(0, 10, true, false), R(10, 20, true, true), true, false },
        { R(0, 10, true, true), R(10, 20, true, true), false, false },
        { R(0, 10, true, true), R(10, 20, false, true), true, false },
        { R(0, 5, true, true), R(7, 9, true, true), true, false },
        { R(0, 10, true, true), R(5, 6, true, true), false, false },
        { R(3, 3, true, true), R(3, 4, false, true), true, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.aBeforeB, c.a < c.b) << Text(c.a) << " < " << Text(c.b);
        EXPECT_EQ(c.bBeforeA, c.b < c.a) << Text(c.b) << " < " << Text(c.a);
    }
}

TEST(TimeRange, ContainedByChecksIncludedEqualBounds)
{
    struct Case
    {
        timeRange inner, outer;
        bool inside;
    };
    // Flags matter only where bounds are equal. [0, 3] is not inside (0, 10] because it holds 0,
    // while (0, 3] is. An excluded end asks nothing of the outer range, so [0, 10) fits in [0,
    // 10].
    const Case cases[] = {
        { R(2, 3, true, true), R(0, 10, true, true), true },   { R(0, 3, true, true), R(0, 10, false, true), false },
        { R(0, 3, false, true), R(0, 10, false, true), true }, { R(0, 10, true, true), R(0, 10, true, false), false },
        { R(0, 10, true, false), R(0, 10, true, true), true }, { R(-1, 3, true, true), R(0, 10, true, true), false },
        { R(4, 11, true, true), R(0, 10, true, true), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, c.inner.ContainedBy(c.outer)) << Text(c.inner) << " in " << Text(c.outer);
}

TEST(TimeRange, IntersectionTakesFlagsFromTheRangeThatGaveTheBound)
{
    struct Case
    {
        timeRange a, b;
        double tmin, tmax;
        unsigned flags;
    };
    // The later start and the earlier end win, each bringing its own flag: [0, 10] with [5, 20)
    // takes 5 from the second and 10 from the first, both included, hence 0xFF. Where bounds are
    // equal, the excluded end wins, as an instant must be in both ranges to be in the result.
    const Case cases[] = {
        // The equal-bounds rule of the constructor does not apply: (10, 10] stays open at its start.
        { R(0, 10, true, true), R(10, 20, false, true), 10, 10, 0x0F },
        { R(0, 10, true, true), R(5, 20, true, false), 5, 10, 0xFF },
        { R(0, 10, false, false), R(0, 10, true, true), 0, 10, 0x00 },
        { R(0, 10, true, true), R(0, 10, true, false), 0, 10, 0xF0 },
        { timeRange::Unbounded(), R(3, 4, true, false), 3, 4, 0xF0 },
    };
    for (const Case& c : cases) {
        // Both operand orders must give the same bounds and flags.
        for (const timeRange& r : { timeRange::Intersection(c.a, c.b), timeRange::Intersection(c.b, c.a) }) {
            EXPECT_EQ(c.tmin, r.tmin) << Text(c.a) << " " << Text(c.b);
            EXPECT_EQ(c.tmax, r.tmax) << Text(c.a) << " " << Text(c.b);
            EXPECT_EQ(c.flags, r.closedEnds) << Text(c.a) << " " << Text(c.b);
        }
    }
    // With a gap between the ranges the same rule crosses the bounds: the later start is 7, the
    // earlier end 5. That crossing marks the result as empty; the bounds are not reset to the
    // infinities of a default range.
    const timeRange apart = timeRange::Intersection(R(0, 5, true, true), R(7, 9, true, true));
    EXPECT_TRUE(apart.IsEmpty());
    EXPECT_EQ(7, apart.tmin);
    EXPECT_EQ(5, apart.tmax);
}

TEST(TimeRange, EmptyAndUnboundedRanges)
{
    const timeRange empty;
    EXPECT_EQ(HUGE_VAL, empty.tmin);
    EXPECT_EQ(-HUGE_VAL, empty.tmax);
    EXPECT_EQ(0, empty.closedEnds);
    EXPECT_TRUE(empty.IsEmpty());
    const timeRange all = timeRange::Unbounded();
    EXPECT_EQ(-HUGE_VAL, all.tmin);
    EXPECT_EQ(HUGE_VAL, all.tmax);
    // Infinite ends are excluded, yet the range is not empty: emptiness does not follow from flags
    // of 0. Intersecting with this range leaves the other one unchanged, as the [3, 4) case above
    // shows.
    EXPECT_EQ(0, all.closedEnds);
    EXPECT_FALSE(all.IsEmpty());
}
