/*
 * Checks the set operations on interval lists in two ways: cases worked by hand are compared as
 * text, and random lists are compared point by point with a plain membership test. The membership
 * test shares no code with the operations, so it serves as an independent answer. Random lists are
 * built disjoint because the operations refuse lists that overlap themselves. Refusals are checked
 * by running the call through AssertionText and searching the text it returns.
 */
#include "AssertionText.h"
#include "IntervalAPI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// "[1, 5)"-style text of an interval list, for readable expectations.
std::string Text(const QVector<Interval>& list)
{
    std::string s;
    for (const Interval& i : list) {
        if (!s.empty())
            s += " ";
        // Intervals are written in list order, so an expected text checks the order of a result as
        // well as its bounds.
        s += (i.inclusiveStart ? "[" : "(") + std::to_string(i.startTime) + "," + std::to_string(i.endTime)
             + (i.inclusiveEnd ? "]" : ")");
    }
    return s;
}

// These four helpers do not check that a is at most b. The refusal tests depend on that to build
// Closed(5, 1).
Interval Closed(qint64 a, qint64 b) { return { a, b, true, true }; }
Interval Open(qint64 a, qint64 b) { return { a, b, false, false }; }
Interval ClosedOpen(qint64 a, qint64 b) { return { a, b, true, false }; }
Interval OpenClosed(qint64 a, qint64 b) { return { a, b, false, true }; }

// Membership of a real point x (time values are doubled so that half-way points are integers).
bool Contains(const Interval& i, qint64 x2)
{
    // For [1,3) the doubled bounds are 2 and 6: x2 = 2 is in, 5 (the point 2.5) is in, and 6 is
    // out.
    const qint64 s = 2 * i.startTime, e = 2 * i.endTime;
    return (x2 > s || (x2 == s && i.inclusiveStart)) && (x2 < e || (x2 == e && i.inclusiveEnd));
}

bool Contains(const QVector<Interval>& list, qint64 x2)
{
    for (const Interval& i : list)
        if (Contains(i, x2))
            return true;
    return false;
}

// A random list of disjoint intervals with bounds in 0..20, one-point intervals closed.
QVector<Interval> RandomList(std::mt19937& random)
{
    QVector<Interval> list;
    std::uniform_int_distribution<int> bound(0, 20), flag(0, 1), count(0, 4);
    const int n = count(random);
    // n is a wish: the limit of 30 attempts ends the loop when little room is left, so the list
    // may come out shorter, or empty when n is 0.
    for (int attempt = 0; attempt < 30 && list.size() < n; ++attempt) {
        int a = bound(random), b = bound(random);
        if (a > b)
            std::swap(a, b);
        // A one-point interval has to be closed, since the operations refuse one such as (4,4].
        // The braces fix the order in which the two flags are drawn.
        Interval candidate = a == b ? Closed(a, a) : Interval { a, b, flag(random) == 1, flag(random) == 1 };
        bool overlaps = false;
        // Scans the points -1 to 21 in half steps. With whole-number bounds that is enough: two
        // intervals that overlap share either a bound or a half-way point. [1,2) and [2,3] pass,
        // while [1,2] and [2,3] clash at x2 = 4.
        for (qint64 x2 = -2; x2 <= 42 && !overlaps; ++x2)
            overlaps = Contains(candidate, x2) && Contains(list, x2);
        if (!overlaps)
            list.append(candidate);
    }
    // Left in the order drawn, so the operations are given unsorted lists too.
    return list;
}

void ExpectOrderedAndDisjoint(const QVector<Interval>& list)
{
    // Starts at 1 to compare neighbours, so an empty list or a single interval passes.
    for (int i = 1; i < list.size(); ++i) {
        EXPECT_LE(list[i - 1].endTime, list[i].startTime) << Text(list);
        // Neighbours may touch if at most one includes the shared point: [1,2) [2,3] is accepted,
        // [1,2] [2,3] is not.
        if (list[i - 1].endTime == list[i].startTime) {
            EXPECT_FALSE(list[i - 1].inclusiveEnd && list[i].inclusiveStart) << Text(list);
        }
    }
}
} // namespace

// Cases worked by hand on the real line.
TEST(IntervalLists, Intersection)
{
    EXPECT_EQ("[3,5]", Text(VELT_IntervalIntersection({ Closed(1, 5) }, { Closed(3, 8) }, false)));
    // Two closed ends that meet share one point, which stays as a one-point interval. With one end
    // open, as in the next case, nothing is left.
    EXPECT_EQ("[3,3]", Text(VELT_IntervalIntersection({ Closed(1, 3) }, { Closed(3, 5) }, false)));
    EXPECT_EQ("", Text(VELT_IntervalIntersection({ ClosedOpen(1, 3) }, { Closed(3, 5) }, false)));
    EXPECT_EQ("(2,3)", Text(VELT_IntervalIntersection({ Open(1, 3) }, { Open(2, 4) }, false)));
    // The first list is given out of order, but the result is sorted: [0,3) gives [2,3) and [6,9]
    // gives [6,7].
    EXPECT_EQ("[2,3) [6,7]",
              Text(VELT_IntervalIntersection({ Closed(6, 9), ClosedOpen(0, 3) }, { Closed(2, 7) }, false)));

    // The last argument decides what an empty list means. With false it sets no limit and the
    // other list comes back unsorted; with true the result is empty.
    const QVector<Interval> some = { Closed(4, 6), Closed(1, 2) };
    EXPECT_EQ("[4,6] [1,2]", Text(VELT_IntervalIntersection(some, {}, false))) << "the other list as given";
    EXPECT_EQ("[4,6] [1,2]", Text(VELT_IntervalIntersection({}, some, false)));
    EXPECT_TRUE(VELT_IntervalIntersection(some, {}, true).isEmpty());
    EXPECT_TRUE(VELT_IntervalIntersection({}, some, true).isEmpty());
}

TEST(IntervalLists, UnionJoinsOnlyAtSharedIncludedPoints)
{
    EXPECT_EQ("[1,3]", Text(VELT_IntervalUnion({ Closed(1, 2) }, { Closed(2, 3) })));
    // There is no gap at 2, yet the pieces stay apart because just one of them includes that
    // point. A union is therefore not always the shortest list.
    EXPECT_EQ("[1,2) [2,3]", Text(VELT_IntervalUnion({ ClosedOpen(1, 2) }, { Closed(2, 3) })));
    EXPECT_EQ("[1,2] (2,3]", Text(VELT_IntervalUnion({ Closed(1, 2) }, { OpenClosed(2, 3) })));
    // [0,2] meets [1,6], which meets [5,9], so a chain of overlaps across both lists ends as one
    // interval.
    EXPECT_EQ("[0,9]", Text(VELT_IntervalUnion({ Closed(5, 9), Closed(0, 2) }, { Closed(1, 6) })));
}

TEST(IntervalLists, Difference)
{
    // (1,3] does not include 1, so that point survives alone, and the rest starts just after 3.
    EXPECT_EQ("[1,1] (3,5]", Text(VELT_IntervalDifference({ Closed(1, 5) }, { OpenClosed(1, 3) })));
    EXPECT_EQ("", Text(VELT_IntervalDifference({ Closed(1, 5) }, { Closed(1, 5) })));
    EXPECT_EQ("", Text(VELT_IntervalDifference({ ClosedOpen(1, 5) }, { ClosedOpen(1, 5) })));
    EXPECT_EQ("[1,2) [5,5]", Text(VELT_IntervalDifference({ Closed(1, 5) }, { ClosedOpen(2, 5) })));
    // Taking away nothing still sorts the list, unlike an intersection with an ignored empty list.
    EXPECT_EQ("[2,4] [7,8]", Text(VELT_IntervalDifference({ Closed(7, 8), Closed(2, 4) }, {})));
    EXPECT_TRUE(VELT_IntervalDifference({}, { Closed(1, 2) }).isEmpty());
}

TEST(IntervalLists, OnePointIntervals)
{
    EXPECT_EQ("[4,4]", Text(VELT_IntervalIntersection({ Closed(4, 4) }, { Closed(0, 9) }, false)));
    EXPECT_EQ("[4,4]", Text(VELT_IntervalIntersection({ Closed(0, 9) }, { Closed(4, 4) }, false)));
    for (auto operation : { 0, 1, 2 }) {
        const std::string text = AssertionText([operation] {
            // (4,4] excludes and includes the same point, so it describes no valid interval, and
            // all three operations must refuse it.
            const QVector<Interval> first = { OpenClosed(4, 4) }, second = { Closed(0, 9) };
            if (operation == 0)
                VELT_IntervalIntersection(first, second, false);
            else if (operation == 1)
                VELT_IntervalUnion(first, second);
            else
                VELT_IntervalDifference(first, second);
        });
        EXPECT_THAT(text, ::testing::HasSubstr("Invalid time stamp")) << operation;
    }
}

TEST(IntervalLists, RefusedLists)
{
    // [2,3] lies inside [1,5] in the same list. Overlap between the two lists is normal, overlap
    // within one is refused.
    EXPECT_THAT(AssertionText([] {
                    VELT_IntervalIntersection({ Closed(1, 5), Closed(2, 3) }, { Closed(2, 4) }, false);
                }),
                ::testing::HasSubstr("Invalid time stamp containment"));
    EXPECT_THAT(AssertionText([] {
                    VELT_IntervalUnion({ Closed(1, 5), Closed(2, 3) }, { Closed(2, 4) });
                }),
                ::testing::HasSubstr("Invalid time stamp containment"));
    // The message names the list at fault: ts1 for the first argument here, ts2 for the second one
    // below.
    EXPECT_THAT(AssertionText([] { VELT_IntervalIntersection({ Closed(5, 1) }, { Closed(2, 4) }, false); }),
                ::testing::HasSubstr("ts1[i].startTime <= ts1[i].endTime"));
    EXPECT_THAT(AssertionText([] { VELT_IntervalIntersection({ Closed(1, 5) }, { Closed(4, 2) }, false); }),
                ::testing::HasSubstr("ts2[i].startTime <= ts2[i].endTime"));
}

TEST(IntervalLists, IntersectTwoIntervals)
{
    // Disjoint inputs are not refused: the result takes the later start, 3, and the earlier end,
    // 2. A caller has to recognise an empty result by its start lying after its end.
    const Interval disjoint = VELT_IntersectIntervals(Closed(1, 2), Closed(3, 4));
    EXPECT_EQ(3, disjoint.startTime);
    EXPECT_EQ(2, disjoint.endTime);
    EXPECT_EQ("[3,5)", Text({ VELT_IntersectIntervals(Open(1, 5), ClosedOpen(3, 8)) }));
    // When both bounds are equal, the end point is included if both intervals include it, so the
    // open start wins.
    EXPECT_EQ("(1,5]", Text({ VELT_IntersectIntervals(OpenClosed(1, 5), Closed(1, 5)) }));
    EXPECT_EQ("[1,5)", Text({ VELT_IntersectIntervals(ClosedOpen(1, 5), Closed(1, 5)) }));
}

TEST(IntervalLists, MergeCutsAtEveryBoundary)
{
    // The pieces are split where the set of covering intervals changes: [1,3) by the first, [3,5]
    // by both, (5,8] by the second. Point 5 falls in the middle piece because both include it.
    EXPECT_EQ("[1,3) [3,5] (5,8]", Text(VELT_MergeIntervals({ Closed(1, 5) }, { Closed(3, 8) })));
    // A one-point interval counts as closed at both ends whatever its flags.
    EXPECT_EQ("[4,4]", Text(VELT_MergeIntervals({ Open(4, 4) }, {})));
}

// Brute force on the real line: every half-way point of 0..20 is in a result exactly when the set
// operation says so, over many random lists of disjoint intervals.
TEST(IntervalLists, AgreeWithPointMembership)
{
    // The fixed seed repeats the same lists on every run with one standard library. Another
    // library may draw different ones, as the distributions are not specified exactly.
    std::mt19937 random(2026);
    for (int round = 0; round < 3000; ++round) {
        const QVector<Interval> a = RandomList(random), b = RandomList(random);
        // Has to be true, since RandomList can return an empty list. With false the other list
        // would come back, and the membership check would fail.
        const QVector<Interval> both = VELT_IntervalIntersection(a, b, true);
        const QVector<Interval> either = VELT_IntervalUnion(a, b);
        const QVector<Interval> onlyA = VELT_IntervalDifference(a, b);
        ExpectOrderedAndDisjoint(both);
        ExpectOrderedAndDisjoint(either);
        ExpectOrderedAndDisjoint(onlyA);
        // Runs from -0.5 to 20.5, half a step past the bounds on both sides, to catch results that
        // reach too far.
        for (qint64 x2 = -1; x2 <= 41; ++x2) {
            const bool inA = Contains(a, x2), inB = Contains(b, x2);
            // ASSERT stops at the first mismatch, and its message gives both lists and the point,
            // halved back to its real value.
            ASSERT_EQ(inA && inB, Contains(both, x2)) << Text(a) << " & " << Text(b) << " at " << x2 / 2.0;
            ASSERT_EQ(inA || inB, Contains(either, x2)) << Text(a) << " | " << Text(b) << " at " << x2 / 2.0;
            ASSERT_EQ(inA && !inB, Contains(onlyA, x2)) << Text(a) << " - " << Text(b) << " at " << x2 / 2.0;
        }
    }
}
