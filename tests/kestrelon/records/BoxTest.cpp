/*
 * Checks the arithmetic of boxes over space and time: circle tests on the flat rectangle, then
 * overlap, containment and growth of a box that also carries a time range, and last a point
 * distance and the merging of geometry kinds. Box() joins a rectangle and a time range into one
 * value, and most tests run a table of such values through a single call. Every test builds its
 * own objects, so none depends on another having run first. Coordinates are small integers where
 * exact equality is expected, so the results carry no rounding.
 */
#include "GeoTypes.h"
#include "RectInT.h"

#include <gtest/gtest.h>

#include <cmath>

// Expected values are worked by hand: squared distances of small integer coordinates.
namespace {
// Both x bounds come before both y bounds, so Box(0, 2, 4, 8, time) spans x 0..2 and y 4..8.
// Swapping the middle two arguments would still compile.
RectInT Box(double xmin, double xmax, double ymin, double ymax, const timeRange& time)
{
    return RectInT(Rect2D { xmin, xmax, ymin, ymax }, time);
}
} // namespace

TEST(Rect2D, OverlapsCircleCountsTheBorder)
{
    const Rect2D box { 0, 2, 0, 2 };
    struct Case
    {
        double x, y, r;
        bool overlap;
    };
    // The box point nearest the centre decides. From (4, 1) that is (2, 1), 2 away, so radius 2
    // meets the box and 1.999 does not. The corner cases bracket the root of 2: 1.4142 squared is
    // just under 2, 1.4143 squared just over.
    const Case cases[] = {
        { 3, 1, 1, true }, // touches (2, 1)
        { 3, 1, 0.999, false },  { 4, 1, 2, true },
        { 4, 1, 1.999, false },  { 1, 1, 0, true }, // centre inside: distance 0
        { 3, 3, 1.4142, false },                    // nearest corner (2, 2) at squared distance 2
        { 3, 3, 1.4143, true },  { -1, -1, 1.4143, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.overlap, box.OverlapsCircle(c.x, c.y, c.r)) << c.x << "," << c.y << " r=" << c.r;
}

TEST(Rect2D, EmptyBoxMeetsNoCircle)
{
    // The empty box has its bounds at reversed infinities, so no finite radius may reach it. Even
    // squared, 1e100 is still a finite double.
    EXPECT_FALSE(RectInT().Space().OverlapsCircle(0, 0, 1e100));
    EXPECT_FALSE(RectInT().OverlapsCircle(0, 0, 1e100));
}

TEST(Rect2D, ContainedByCircleUsesTheFarthestCorner)
{
    const Rect2D box { 0, 2, 0, 2 };
    const double root2 = std::sqrt(2.0);
    const double root8 = std::sqrt(8.0);
    struct Case
    {
        double x, y, r;
        bool inside;
    };
    // The border counts here too. The root of 2 as radius must hold corners at squared distance 2,
    // while the next smaller double must not, so a comparison made strict or given a tolerance
    // would fail. For (0, 0), 2.8 squared is 7.84, short of the 8 needed.
    const Case cases[] = {
        { 1, 1, root2, true }, // every corner at squared distance 2
        { 1, 1, std::nextafter(root2, 0.0), false },
        { 0, 0, root8, true }, // farthest corner (2, 2)
        { 0, 0, 2.8, false },
        { 0.5, 0, 2.5, true }, // (2, 2): 1.5² + 2² = 6.25
        { 0.5, 0, 2.4999, false },
        { 1.5, 2, 2.5, true }, // (0, 0)
        { 1.5, 2, 2.4999, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, box.ContainedByCircle(c.x, c.y, c.r)) << c.x << "," << c.y << " r=" << c.r;
    // The same question put to a box with time gives the same answer; the circle says nothing
    // about time.
    EXPECT_TRUE(Box(0, 2, 0, 2, timeRange(0, 1, true, true)).ContainedByCircle(1, 1, root2));
}

// Minimum at plus infinity and maximum at minus infinity let the first box or point added set
// every bound, with no special case for an empty start.
TEST(RectInT, DefaultIsTheEmptyBox)
{
    const RectInT empty;
    EXPECT_EQ(HUGE_VAL, empty.xmin);
    EXPECT_EQ(-HUGE_VAL, empty.xmax);
    EXPECT_EQ(HUGE_VAL, empty.ymin);
    EXPECT_EQ(-HUGE_VAL, empty.ymax);
    EXPECT_EQ(HUGE_VAL, empty.tmin);
    EXPECT_EQ(-HUGE_VAL, empty.tmax);
    EXPECT_EQ(0, empty.closedEnds);
}

TEST(RectInT, OverlapsNeedsSpaceAndTime)
{
    const timeRange t010(0, 10, true, true);
    const RectInT box = Box(0, 2, 0, 2, t010);
    struct Case
    {
        RectInT other;
        bool overlap;
    };
    const Case cases[] = {
        { Box(2, 2, 1, 1, t010), true }, // a point on the border
        { Box(2, 3, 2, 3, t010), true }, // corners touch
        { Box(2.001, 3, 0, 2, t010), false },
        { Box(0, 2, 0, 2, timeRange(10, 20, true, true)), true },   // shares the instant 10
        { Box(0, 2, 0, 2, timeRange(10, 20, false, true)), false }, // touches at an excluded instant
        { Box(-5, 5, -5, 5, timeRange(3, 4, false, false)), true },
    };
    // Overlap must not depend on which box is asked, so each row is checked both ways round.
    for (const Case& c : cases) {
        EXPECT_EQ(c.overlap, box.Overlaps(c.other));
        EXPECT_EQ(c.overlap, c.other.Overlaps(box));
    }
}

TEST(RectInT, ContainsNeedsSpaceInsideAndTimeContainedBy)
{
    const RectInT box = Box(0, 2, 0, 2, timeRange(0, 10, false, true));
    struct Case
    {
        RectInT inner;
        bool inside;
    };
    // The outer time range is (0, 10]. The second row is a single point at the instant 5, which
    // has no extent yet counts as inside; the last two rows each break one condition, x reaching
    // 2.5 and time reaching 11.
    const Case cases[] = {
        { Box(0, 2, 0, 2, timeRange(0, 10, false, true)), true },
        { Box(1, 1, 1, 1, timeRange(5, 5, true, true)), true },
        { Box(0, 2, 0, 2, timeRange(0, 5, true, true)), false }, // includes 0, the box does not
        { Box(0, 2.5, 0, 2, timeRange(1, 5, true, true)), false },
        { Box(0, 2, 0, 2, timeRange(1, 11, true, true)), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.inner));
}

TEST(RectInT, ExpandToIncludeBoxKeepsIncludedEnds)
{
    // The empty box grown by a box that excludes its start keeps the start excluded.
    RectInT grown;
    grown.ExpandToInclude(Box(1, 2, 3, 4, timeRange(3, 5, false, true)));
    EXPECT_EQ(1, grown.xmin);
    EXPECT_EQ(2, grown.xmax);
    EXPECT_EQ(3, grown.ymin);
    EXPECT_EQ(4, grown.ymax);
    EXPECT_EQ(3, grown.tmin);
    EXPECT_EQ(5, grown.tmax);
    EXPECT_FALSE(grown.StartIncluded());
    EXPECT_TRUE(grown.EndIncluded());

    // An included start stays marked included when a box starting earlier and excluding its start arrives.
    RectInT box = Box(0, 1, 0, 1, timeRange(5, 8, true, true));
    box.ExpandToInclude(Box(0, 1, 0, 1, timeRange(3, 9, false, false)));
    EXPECT_EQ(3, box.tmin);
    EXPECT_EQ(9, box.tmax);
    EXPECT_TRUE(box.StartIncluded());
    // The end behaves like the start: it moves from 8 to 9 and stays included, though 9 itself was
    // excluded in the added box.
    EXPECT_TRUE(box.EndIncluded());

    // An equal start that the other box includes becomes included.
    RectInT open = Box(0, 1, 0, 1, timeRange(5, 8, false, false));
    open.ExpandToInclude(Box(0, 1, 0, 1, timeRange(5, 6, true, true)));
    EXPECT_TRUE(open.StartIncluded());
    // The added range ends at 6, short of 8, so its included end has no effect on this flag.
    EXPECT_FALSE(open.EndIncluded());
}

TEST(RectInT, ExpandToIncludePointClosesTheEndsItReaches)
{
    RectInT box;
    box.ExpandToInclude(PtAtT { 1, 2, 7 });
    EXPECT_EQ(1, box.xmin);
    EXPECT_EQ(1, box.xmax);
    EXPECT_EQ(2, box.ymin);
    EXPECT_EQ(2, box.ymax);
    EXPECT_EQ(7, box.tmin);
    EXPECT_EQ(7, box.tmax);
    // The instant 7 becomes both start and end of the empty box, so both halves of the flags are
    // set.
    EXPECT_EQ(0xFF, box.closedEnds);

    RectInT open = Box(0, 1, 0, 1, timeRange(5, 8, false, false));
    open.ExpandToInclude(PtAtT { -1, 3, 6 });
    EXPECT_EQ(-1, open.xmin);
    EXPECT_EQ(3, open.ymax);
    // The instant 6 lies strictly between 5 and 8, so only the space grows and both ends stay
    // excluded.
    EXPECT_EQ(0, open.closedEnds);
    open.ExpandToInclude(PtAtT { 0, 0, 2 });
    EXPECT_EQ(2, open.tmin);
    // The instant 2 becomes the new start and is included, which sets the high half; the end at 8
    // was not reached and stays excluded.
    EXPECT_EQ(0xF0, open.closedEnds);
}

TEST(RectInT, CentreAndPointDistance)
{
    const PtAtT c = Box(0, 2, 4, 8, timeRange(10, 20, true, true)).GetCentre();
    EXPECT_EQ(1, c.x);
    EXPECT_EQ(6, c.y);
    EXPECT_EQ(15, c.t);
    // The distance stays squared: 3² + 4² = 25, with no root taken.
    EXPECT_EQ(25, SqrDistanceBetweenPoints(QPointF(0, 0), QPointF(3, 4)));
    EXPECT_EQ(25, SqrDistanceBetweenPoints(QPointF(3, 4), QPointF(0, 0)));
}

TEST(GeoTypes, MergingKinds)
{
    struct Case
    {
        GeoTypes running, next, merged;
    };
    // The order of arguments matters. GeoNone as the running kind gives way to the next kind, but
    // GeoNone as the next kind replaces GeoPoints. Two different real kinds give GeoMixed, which
    // further points do not undo.
    const Case cases[] = {
        { GeoNone, GeoPoints, GeoPoints },    { GeoPoints, GeoNone, GeoNone },     { GeoPoints, GeoPoints, GeoPoints },
        { GeoPoints, GeoPolygons, GeoMixed }, { GeoLines, GeoPolygons, GeoMixed }, { GeoMixed, GeoPoints, GeoMixed },
        { GeoNone, GeoNone, GeoNone },        { GeoMixed, GeoMixed, GeoMixed },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.merged, MergeGeoTypes(c.running, c.next)) << c.running << " " << c.next;
}
