/*
 * Checks a chain of time ranges, each paired with a record number, against hand-worked answers. A
 * chain finds observations by instant or by range, reports the gap around a time that none covers,
 * and keeps its list in time order without overlaps. Most tests need only the chain itself. The
 * last one also fills a tree, because type and bounds come from the records that the numbers stand
 * for.
 */
#include "KRObjectChain.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "TestTree.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
timeRange Range(double a, double b, bool startIn, bool endIn) { return timeRange(a, b, startIn, endIn); }

// Compares exactly, not within a margin: equal infinities compare equal, whereas their difference
// is not a number and would fail a nearness check.
void ExpectRange(const timeRange& expected, const timeRange& actual, const char* what)
{
    EXPECT_EQ(expected.tmin, actual.tmin) << what;
    EXPECT_EQ(expected.tmax, actual.tmax) << what;
    EXPECT_EQ(expected.closedEnds, actual.closedEnds) << what;
}

// Opens the editing operations that the geography and the builders use.
class EditableChain : public KRObjectChain
{
public:
    using KRObjectChain::FindObservation;
    using KRObjectChain::Insert;
    using KRObjectChain::KRObjectChain;
    using KRObjectChain::Remove;
};
} // namespace

TEST(ObjectChain, LookupsAtRangeEnds)
{
    // [0, 10) then [10, 20]: 10 belongs to the second only.
    const KRObjectChain chain({ { Range(0, 10, true, false), 7 }, { Range(10, 20, true, true), 8 } }, 3);
    EXPECT_EQ(3, chain.GetId());
    struct Case
    {
        qint64 t;
        int record;
    };
    // The first range excludes 10 and the second includes it, so 10 gives record 8. Times 21 and
    // -1 lie outside both and give -1.
    const Case cases[] = { { 0, 7 }, { 5, 7 }, { 10, 8 }, { 20, 8 }, { 21, -1 }, { -1, -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.record, chain.GetObservation(c.t).second) << "t = " << c.t;
    const KRObjectChain::Observation none = chain.GetObservation(qint64(21));
    // The range that comes with "not found" is inverted, from +inf down to -inf with both ends
    // excluded, so no time lies in it.
    EXPECT_EQ(HUGE_VAL, none.first.tmin);
    EXPECT_EQ(-HUGE_VAL, none.first.tmax);
    EXPECT_EQ(0, none.first.closedEnds);

    // [-5,0] shares just the instant 0 with [0,10), and that is enough for a match. With its end
    // excluded, as on the next line, nothing is shared.
    EXPECT_EQ(7, chain.GetObservation(Range(-5, 0, true, true)).second);
    EXPECT_EQ(-1, chain.GetObservation(Range(-5, 0, true, false)).second);
    EXPECT_EQ(8, chain.GetObservation(Range(10, 30, true, true)).second);
    EXPECT_TRUE(chain.OverlapsTimeRange(Range(19, 25, true, true)));
    EXPECT_FALSE(chain.OverlapsTimeRange(Range(20, 25, false, true)));
    EXPECT_EQ(0, chain.GetStartTime());
    EXPECT_EQ(20, chain.GetEndTime());
}

TEST(ObjectChain, ContainingTimeRange)
{
    const KRObjectChain touching({ { Range(0, 10, true, false), 1 }, { Range(10, 20, true, true), 2 } }, 1);
    // After the last observation: from its end (which it includes, so excluded here) to +inf.
    ExpectRange(Range(20, HUGE_VAL, false, false), touching.GetContainingTimeRange(25), "25");
    // The first observation includes 0, so the gap before it stops short of 0.
    ExpectRange(Range(-HUGE_VAL, 0, false, false), touching.GetContainingTimeRange(-5), "-5");
    ExpectRange(Range(10, 20, true, true), touching.GetContainingTimeRange(10), "10");

    const KRObjectChain gap({ { Range(0, 10, true, true), 1 }, { Range(20, 30, true, true), 2 } }, 1);
    // Both neighbours include their ends, so 10 and 20 are theirs and the gap is (10,20).
    ExpectRange(Range(10, 20, false, false), gap.GetContainingTimeRange(15), "15");
    // Ends that the neighbours exclude belong to the gap.
    const KRObjectChain open({ { Range(0, 10, true, false), 1 }, { Range(20, 30, false, true), 2 } }, 1);
    ExpectRange(Range(10, 20, true, true), open.GetContainingTimeRange(15), "open neighbours");
    ExpectRange(Range(10, 20, true, true), open.GetContainingTimeRange(20), "20 is outside the second");

    const KRObjectChain empty(4);
    // An empty chain is one gap over all time. Its start and end are both -1, so -1 there need not
    // be a real time.
    ExpectRange(Range(-HUGE_VAL, HUGE_VAL, false, false), empty.GetContainingTimeRange(3), "empty");
    EXPECT_EQ(-1, empty.GetStartTime());
    EXPECT_EQ(-1, empty.GetEndTime());
    EXPECT_EQ(-1, empty.GetObservation(qint64(0)).second);
}

TEST(ObjectChain, ConstructionSortsAndRefusesOverlaps)
{
    try {
        // Both ranges include 10, and that one shared instant makes the constructor throw.
        KRObjectChain chain({ { Range(0, 10, true, true), 1 }, { Range(10, 20, true, true), 2 } }, 1);
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        // Searching backwards from position 0 can match at the very start only, so the message
        // must begin with the condition while the text after it is free.
        EXPECT_EQ(0, std::string(e.what()).rfind("\"mObservations[i].first < mObservations[i+1].first\"", 0))
            << e.what();
    }
    const KRObjectChain sorted({ { Range(10, 20, true, true), 2 }, { Range(0, 5, true, true), 1 } }, 1);
    const KRObjectChain::ObservationList list = sorted.GetObservations();
    ASSERT_EQ(2, list.size());
    EXPECT_EQ(1, list[0].second);
    EXPECT_EQ(2, list[1].second);
    // Whole-second times drop the fraction: 2.7 becomes 2, which lies before the true start, while
    // -2.7 below becomes -2, which lies after it.
    const KRObjectChain late({ { Range(2.7, 5, true, true), 1 } }, 1);
    EXPECT_EQ(2, late.GetStartTime());
    const KRObjectChain early({ { Range(-2.7, 5.9, true, true), 1 } }, 1);
    EXPECT_EQ(-2, early.GetStartTime()) << "toward zero";
    EXPECT_EQ(5, early.GetEndTime());
}

TEST(ObjectChain, Editing)
{
    EditableChain chain({ { Range(0, 1, true, true), 0 },
                          { Range(2, 3, true, true), 1 },
                          { Range(4, 5, true, true), 2 },
                          { Range(6, 7, true, true), 3 } },
                        9);
    // The range covers just part of [2,3], yet the whole observation goes; removal does not trim.
    // Record 1 is gone and 0, 2 and 3 stay.
    chain.Remove(Range(2.5, 3.5, true, true));
    KRObjectChain::ObservationList list = chain.GetObservations();
    ASSERT_EQ(3, list.size());
    EXPECT_EQ(0, list[0].second);
    EXPECT_EQ(2, list[1].second);
    EXPECT_EQ(3, list[2].second);

    // The removal left this time free, so the new observation fits between its neighbours without
    // overlap.
    chain.Insert(Range(2, 3, true, true), 5);
    EXPECT_EQ(5, chain.GetObservation(qint64(2)).second);
    chain.Remove(Range(0, 4, true, true)); // overlaps the first three
    list = chain.GetObservations();
    ASSERT_EQ(1, list.size());
    EXPECT_EQ(3, list[0].second);

    EXPECT_EQ(chain.GetObservations().size(), 1);
    chain.Remove(chain.FindObservation(Range(100, 200, true, true))); // the end: nothing
    EXPECT_EQ(1, chain.GetObservations().size());
    // A range of one instant, 6.5, is enough to find [6,7], and removal by position then empties
    // the chain.
    chain.Remove(chain.FindObservation(Range(6.5, 6.5, true, true)));
    EXPECT_TRUE(chain.GetObservations().isEmpty());
}

TEST(ObjectChain, TypeAndRegionThroughTheTree)
{
    // Both types are registered with their creating functions before the tree is used. The chains
    // hold record numbers alone, so what kind of object each is must come from the tree.
    TreeObject::RegisterObjectType(MakeObjectTag('t', 'p', 'n', 't'), &KRPoint::sCreate);
    TreeObject::RegisterObjectType(MakeObjectTag('t', 'l', 'i', 'n'), &KRLine::sCreate);
    TestTree tree;
    tree.SetBounds(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)));
    KRPoint point(3, 4);
    KRLine line(QVector<QPointF> { QPointF(10, 10), QPointF(20, 30) });
    // The point's time excludes 10 and the line's includes it, so both can stand in one chain
    // below.
    const int p = tree.AddRecord(RectInT(point.GetObjectBounds(), Range(0, 10, true, false)), 1, &point);
    const int l = tree.AddRecord(RectInT(line.GetObjectBounds(), Range(10, 20, true, true)), 1, &line);
    ASSERT_GE(p, 0);
    ASSERT_GE(l, 0);

    const KRObjectChain points({ { Range(0, 10, true, false), p } }, 1);
    EXPECT_EQ(GeoPoints, points.GetChainType(tree));
    // One point and one line have no common type, hence GeoMixed; a chain without observations
    // gives GeoNone.
    const KRObjectChain mixed({ { Range(0, 10, true, false), p }, { Range(10, 20, true, true), l } }, 1);
    EXPECT_EQ(GeoMixed, mixed.GetChainType(tree));
    EXPECT_EQ(GeoNone, KRObjectChain(2).GetChainType(tree));

    // The region is the union over both records: the point (3,4) sets the lower bounds, the line's
    // far end (20,30) the upper ones, and the times 0 to 10 and 10 to 20 join to 0 to 20.
    const RectInT region = mixed.GetBoundingRegion(tree);
    EXPECT_EQ(3, region.xmin);
    EXPECT_EQ(20, region.xmax);
    EXPECT_EQ(4, region.ymin);
    EXPECT_EQ(30, region.ymax);
    EXPECT_EQ(0, region.tmin);
    EXPECT_EQ(20, region.tmax);
    EXPECT_EQ(HUGE_VAL, KRObjectChain(2).GetBoundingRegion(tree).xmin);
    // Every loan was given back.
    EXPECT_THROW(tree.CheckInRecord(p), velt_error);
}
