#include "HilbertTree.h"
#include "HilbertTreeSearch.h"
#include "KRPoint.h"
#include "TestTree.h"
#include "queryNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

// A record whose box may be larger than its point object.
int Add(TestTree& tree, const Rect2D& box, const timeRange& time, double x, double y)
{
    TestTreeObject object(x, y, 0);
    return tree.AddRecord(RectInT(box, time), 0, &object);
}

int AddPoint(TestTree& tree, double x, double y, const timeRange& time)
{
    return Add(tree, Rect2D { x, x, y, y }, time, x, y);
}

std::vector<int> AllNearest(TestTree& tree, const PtAtT& p)
{
    std::vector<int> order;
    for (int id = tree.FindFirstNearest(p); id != -1; id = tree.FindNext())
        order.push_back(id);
    return order;
}

// n points at random places of the bounds, with the time range the function gives the i-th.
template <typename TimeOf>
void FillRandom(TestTree& tree, int n, unsigned seed, const TimeOf& timeOf)
{
    tree.SetBounds(kBounds);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(0, 100);
    for (int i = 0; i < n; ++i) {
        const double x = coord(rng);
        AddPoint(tree, x, coord(rng), timeOf(i));
    }
}

struct Sample
{
    double x, y;
    timeRange time;
};
} // namespace

TEST(TreeQuery, EmptyTree)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    QVector<int> result { 1, 2 };
    tree.OverlapsMBRs(kBounds, result);
    EXPECT_TRUE(result.isEmpty());
    result = { 3 };
    tree.Overlaps(PtAtT { 1, 1, 1 }, 5, result);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(-1, tree.FindNext());
    EXPECT_EQ(-1, tree.FindNextToObject());
    EXPECT_EQ(-1, tree.FindFirstNearest(PtAtT { 1, 1, 1 }));
    TestTreeObject target(1, 1, 0);
    EXPECT_EQ(-1, tree.FindFirstNearestToObject(&target, timeRange(0, 1, true, true)));
}

TEST(TreeQuery, TimeEndsDecide)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const int open = AddPoint(tree, 10, 10, timeRange(0, 10, true, false));
    const int closed = AddPoint(tree, 20, 20, timeRange(0, 10, true, true));
    QVector<int> result;
    tree.OverlapsMBRs(PtAtT { 15, 15, 10 }, 20, result);
    EXPECT_EQ(QVector<int>({ closed }), result);
    tree.OverlapsMBRs(PtAtT { 15, 15, 5 }, 20, result);
    EXPECT_EQ(2, result.size());
    // A rectangle whose time starts at 10, start closed, meets only the closed end.
    tree.OverlapsMBRs(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(10, 20, true, true)), result);
    EXPECT_EQ(QVector<int>({ closed }), result);
    EXPECT_EQ(std::vector<int>({ closed }), AllNearest(tree, PtAtT { 0, 0, 10 }));
    EXPECT_EQ(std::vector<int>(), AllNearest(tree, PtAtT { 0, 0, 50 })) << "no range holds time 50";
    (void)open;
}

TEST(TreeQuery, BoxesDecideFirstObjectsSecond)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const timeRange always(0, 100, true, true);
    // A wide box whose point object sits in its far corner.
    const int wide = Add(tree, Rect2D { 0, 10, 0, 10 }, always, 9, 9);
    const int inside = AddPoint(tree, 1, 1, always);
    const int far = AddPoint(tree, 50, 50, always);
    QVector<int> result;
    const RectInT corner(Rect2D { 0, 2, 0, 2 }, always);
    tree.OverlapsMBRs(corner, result);
    EXPECT_EQ(std::set<int>({ wide, inside }), std::set<int>(result.begin(), result.end()));
    tree.Overlaps(corner, result);
    EXPECT_EQ(QVector<int>({ inside }), result);
    tree.Contains(corner, result);
    EXPECT_EQ(QVector<int>({ inside }), result);

    // Discs: the wide box meets a disc around (1, 1) of radius 2, its object does not.
    tree.OverlapsMBRs(PtAtT { 1, 1, 5 }, 2, result);
    EXPECT_EQ(std::set<int>({ wide, inside }), std::set<int>(result.begin(), result.end()));
    tree.Overlaps(PtAtT { 1, 1, 5 }, 2, result);
    EXPECT_EQ(QVector<int>({ inside }), result);
    // Around (9, 9) with radius 1.5 the wide box is not inside the disc but its object is.
    tree.Overlaps(PtAtT { 9, 9, 5 }, 1.5, result);
    EXPECT_EQ(QVector<int>({ wide }), result);
    tree.Contains(PtAtT { 9, 9, 50 }, 60, result);
    EXPECT_EQ(3, result.size()) << "every box inside the disc";

    // Not inside by its box, but by its object, when its time lies within [t - r, t + r].
    const int brief = Add(tree, Rect2D { 20, 30, 20, 30 }, timeRange(49, 51, true, true), 29, 29);
    tree.Contains(PtAtT { 29, 29, 50 }, 1.5, result);
    EXPECT_EQ(QVector<int>({ brief }), result);
    tree.Contains(PtAtT { 29, 29, 50 }, 1.0, result);
    EXPECT_EQ(QVector<int>({ brief }), result) << "the window [49, 51] is closed";
    tree.Contains(PtAtT { 29, 29, 50 }, 0.5, result);
    EXPECT_TRUE(result.isEmpty()) << "[49, 51] is not within [49.5, 50.5]";
    (void)far;
}

TEST(TreeQuery, WholePlaneLoadsNoObject)
{
    TestTree tree;
    FillRandom(tree, 500, 7, [](int i) { return timeRange(i % 50, i % 50 + 5, true, false); });
    const int made = TestTreeObject::Created();
    QVector<int> mbrs, objects;
    const RectInT everything(Rect2D { -1e300, 1e300, -1e300, 1e300 }, timeRange(10, 20, true, true));
    tree.OverlapsMBRs(everything, mbrs);
    tree.Overlaps(everything, objects);
    EXPECT_EQ(mbrs, objects);
    EXPECT_EQ(made, TestTreeObject::Created());
    // Ranges [s, s + 5) meet [10, 20] for s from 6 to 20: 15 of every 50 records.
    EXPECT_EQ(150, objects.size());
    // Tree order is key order.
    for (int i = 1; i < objects.size(); ++i)
        EXPECT_LT(tree.KeyOf(objects[i - 1]), tree.KeyOf(objects[i]));
}

// Every nearest search lists each fitting record once, in non-decreasing distance, and agrees with a
// brute-force sort of the same distances.
TEST(TreeQuery, NearestOrderAgreesWithBruteForce)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0, 100);
    std::uniform_int_distribution<int> start(0, 90);
    std::map<int, Sample> samples;
    for (int i = 0; i < 1500; ++i) {
        const int s = start(rng);
        const Sample sample { coord(rng), coord(rng),
                              timeRange(s, s + std::uniform_int_distribution<int>(0, 10)(rng), true, true) };
        const int id = AddPoint(tree, sample.x, sample.y, sample.time);
        if (id >= 0)
            samples[id] = sample;
    }
    for (int query = 0; query < 5; ++query) {
        const PtAtT p { coord(rng), coord(rng), double(start(rng)) };
        std::vector<double> expected;
        for (const auto& entry : samples)
            if (entry.second.time.Contains(p.t))
                expected.push_back((entry.second.x - p.x) * (entry.second.x - p.x)
                                   + (entry.second.y - p.y) * (entry.second.y - p.y));
        std::sort(expected.begin(), expected.end());
        const std::vector<int> order = AllNearest(tree, p);
        ASSERT_EQ(expected.size(), order.size());
        std::set<int> seen;
        for (size_t k = 0; k < order.size(); ++k) {
            const Sample& s = samples.at(order[k]);
            EXPECT_DOUBLE_EQ(expected[k], (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y));
            EXPECT_TRUE(seen.insert(order[k]).second);
        }
        EXPECT_EQ(-1, tree.FindNext());
        EXPECT_EQ(-1, tree.FindNext());

        // From an object over a time range: squared time gap plus the squared plane distance.
        TestTreeObject target(p.x, p.y, 0);
        const timeRange range(p.t, p.t + 3, true, true);
        std::vector<double> expectedToObject;
        for (const auto& entry : samples) {
            const timeRange& t = entry.second.time;
            if (!t.Overlaps(range))
                continue;
            expectedToObject.push_back((entry.second.x - p.x) * (entry.second.x - p.x)
                                       + (entry.second.y - p.y) * (entry.second.y - p.y));
        }
        std::sort(expectedToObject.begin(), expectedToObject.end());
        std::vector<int> toObject;
        for (int id = tree.FindFirstNearestToObject(&target, range); id != -1; id = tree.FindNextToObject())
            toObject.push_back(id);
        ASSERT_EQ(expectedToObject.size(), toObject.size());
        for (size_t k = 0; k < toObject.size(); ++k) {
            const Sample& s = samples.at(toObject[k]);
            EXPECT_DOUBLE_EQ(expectedToObject[k], (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y));
        }
    }
}

TEST(TreeQuery, EqualDistancesKeepLeafOrder)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const timeRange always(0, 100, true, true);
    // Both at squared distance 4 from (50, 50); a farther one between them in key order does not matter.
    const int a = AddPoint(tree, 52, 50, always);
    const int b = AddPoint(tree, 50, 48, always);
    const int c = AddPoint(tree, 90, 90, always);
    const bool aFirst = tree.KeyOf(a) < tree.KeyOf(b);
    const std::vector<int> order = AllNearest(tree, PtAtT { 50, 50, 5 });
    EXPECT_EQ(aFirst ? std::vector<int>({ a, b, c }) : std::vector<int>({ b, a, c }), order);
}

TEST(TreeQuery, ChangingTheTreeEndsASearch)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const timeRange always(0, 100, true, true);
    for (int i = 0; i < 300; ++i)
        AddPoint(tree, i % 100, i / 3.0, always);
    ASSERT_NE(-1, tree.FindFirstNearest(PtAtT { 50, 50, 1 }));
    AddPoint(tree, 50.5, 50.5, always);
    EXPECT_EQ(-1, tree.FindNext());
}

TEST(TreeQuery, SearchObjectsDoNotDisturbEachOther)
{
    TestTree tree;
    FillRandom(tree, 800, 3, [](int) { return timeRange(0, 100, true, true); });
    const PtAtT a { 10, 10, 5 };
    const PtAtT b { 90, 40, 5 };
    const std::vector<int> aloneA = AllNearest(tree, a);
    const std::vector<int> aloneB = AllNearest(tree, b);
    HilbertTreeSearch first(&tree);
    HilbertTreeSearch second(&tree);
    std::vector<int> gotA { first.FindFirstNearest(a) };
    std::vector<int> gotB { second.FindFirstNearest(b) };
    for (size_t k = 1; k < aloneA.size(); ++k) {
        gotA.push_back(first.FindNext());
        gotB.push_back(second.FindNext());
    }
    EXPECT_EQ(aloneA, gotA);
    EXPECT_EQ(aloneB, gotB);
    EXPECT_EQ(-1, first.FindNext());

    ASSERT_NE(-1, first.FindFirstNearest(a));
    tree.Remove(aloneA.back());
    EXPECT_EQ(-1, first.FindNext()) << "a changed tree ends the search";
}

namespace {
struct BoxRecord
{
    Rect2D box;
    timeRange time;
    double px, py; // the point object inside the box
};

bool InTime(const timeRange& r, double t)
{
    return (t > r.tmin || (t == r.tmin && r.StartIncluded())) && (t < r.tmax || (t == r.tmax && r.EndIncluded()));
}

std::set<int> AsSet(const QVector<int>& v) { return std::set<int>(v.begin(), v.end()); }
} // namespace

// Box, disc and object queries against a scan of every record, with integer times so that ranges
// often touch the query time at an end that they include or exclude.
TEST(TreeQuery, QueriesAgreeWithAScan)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coord(0, 95);
    std::uniform_int_distribution<int> start(0, 20);
    std::map<int, BoxRecord> records;
    for (int i = 0; i < 1200; ++i) {
        const double x = coord(rng), y = coord(rng);
        const double w = std::uniform_real_distribution<double>(0, 5)(rng),
                     h = std::uniform_real_distribution<double>(0, 5)(rng);
        const int s = start(rng);
        const timeRange time(s, s + std::uniform_int_distribution<int>(1, 4)(rng), rng() % 2 == 0, rng() % 2 == 0);
        const BoxRecord r { Rect2D { x, x + w, y, y + h }, time, x + w * 0.75, y + h * 0.25 };
        const int id = Add(tree, r.box, r.time, r.px, r.py);
        ASSERT_GE(id, 0);
        records[id] = r;
    }
    size_t decidedByObject = 0, discHits = 0, containedByObject = 0;
    // The last queries are map windows, which hold whole nodes and runs of entries, at one instant.
    for (int q = 0; q < 60; ++q) {
        const double x = coord(rng), y = coord(rng), t = start(rng);
        const bool window = q >= 40;
        const Rect2D plane = q == 59  ? Rect2D { -1, 101, -1, 101 }
                             : window ? Rect2D { x / 2, x / 2 + 50, y / 2, y / 2 + 45 }
                                      : Rect2D { x, x + 12, y, y + 8 };
        const RectInT box(plane, window ? timeRange(t, t, true, true) : timeRange(t, t + 2, q % 2 == 0, q % 3 == 0));
        const double r = std::uniform_real_distribution<double>(0.5, 10)(rng);
        std::set<int> mbrs, overlaps, contains, discMbrs, discOverlaps, discContains;
        for (const auto& [id, rec] : records) {
            const Rect2D& b = rec.box;
            const bool planeMeets =
                b.xmin <= plane.xmax && b.xmax >= plane.xmin && b.ymin <= plane.ymax && b.ymax >= plane.ymin;
            const bool planeInside =
                b.xmin >= plane.xmin && b.xmax <= plane.xmax && b.ymin >= plane.ymin && b.ymax <= plane.ymax;
            const bool timeMeets = rec.time.Overlaps(box.Time());
            const bool pointInPlane =
                rec.px >= plane.xmin && rec.px <= plane.xmax && rec.py >= plane.ymin && rec.py <= plane.ymax;
            if (planeMeets && timeMeets) {
                mbrs.insert(id);
                if (planeInside || pointInPlane)
                    overlaps.insert(id);
            }
            if (planeInside && rec.time.ContainedBy(box.Time()))
                contains.insert(id);

            const double cx = std::clamp(x, b.xmin, b.xmax), cy = std::clamp(y, b.ymin, b.ymax);
            const bool discMeets = (cx - x) * (cx - x) + (cy - y) * (cy - y) <= r * r;
            double far = 0;
            for (double ex : { b.xmin, b.xmax })
                for (double ey : { b.ymin, b.ymax })
                    far = std::max(far, (ex - x) * (ex - x) + (ey - y) * (ey - y));
            const bool boxInDisc = far <= r * r;
            const bool pointInDisc = (rec.px - x) * (rec.px - x) + (rec.py - y) * (rec.py - y) <= r * r;
            const timeRange window(t - r, t + r, true, true);
            if (discMeets && InTime(rec.time, t)) {
                discMbrs.insert(id);
                if (boxInDisc || (rec.time.Overlaps(window) && pointInDisc))
                    discOverlaps.insert(id);
            }
            if ((boxInDisc && InTime(rec.time, t)) || (rec.time.ContainedBy(window) && pointInDisc))
                discContains.insert(id);
        }
        decidedByObject += mbrs.size() - overlaps.size();
        discHits += discOverlaps.size();
        containedByObject += discContains.size();
        QVector<int> result;
        tree.OverlapsMBRs(box, result);
        EXPECT_EQ(mbrs, AsSet(result)) << "query " << q;
        tree.Overlaps(box, result);
        EXPECT_EQ(overlaps, AsSet(result)) << "query " << q;
        tree.Contains(box, result);
        EXPECT_EQ(contains, AsSet(result)) << "query " << q;
        const PtAtT centre { x, y, t };
        tree.OverlapsMBRs(centre, r, result);
        EXPECT_EQ(discMbrs, AsSet(result)) << "query " << q;
        tree.Overlaps(centre, r, result);
        EXPECT_EQ(discOverlaps, AsSet(result)) << "query " << q;
        tree.Contains(centre, r, result);
        EXPECT_EQ(discContains, AsSet(result)) << "query " << q;
    }
    // The cases were not all empty.
    EXPECT_GT(decidedByObject, 10u);
    EXPECT_GT(discHits, 50u);
    EXPECT_GT(containedByObject, 10u);
}

// A grid in one leaf: many records at equal distances, which come in key order (their order in the
// leaf), across the runs of the leaf as within them.
TEST(TreeQuery, EqualDistancesInOneLeafComeInKeyOrder)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const timeRange always(0, 100, true, true);
    std::map<int, int> squaredDistance;
    const PtAtT p { 47, 46, 5 };
    for (int x = 40; x < 55; ++x) {
        for (int y = 40; y < 53; ++y) {
            const int id = AddPoint(tree, x, y, always);
            ASSERT_GE(id, 0);
            squaredDistance[id] = (x - 47) * (x - 47) + (y - 46) * (y - 46);
        }
    }
    ASSERT_TRUE(tree.Root()->IsLeaf());
    std::vector<int> expected;
    for (const auto& entry : squaredDistance)
        expected.push_back(entry.first);
    std::sort(expected.begin(), expected.end(), [&](int a, int b) {
        return std::make_pair(squaredDistance[a], tree.KeyOf(a)) < std::make_pair(squaredDistance[b], tree.KeyOf(b));
    });
    EXPECT_EQ(expected, AllNearest(tree, p));
}

namespace {
// The nearest search told plainly: one queue of every entry appended, stable-sorted after each
// opening by distance, an inner entry before a record at equal distance, then insertion order.
// It reads the tree's nodes but measures records by the points they were made from.
class PlainNearestQueue
{
public:
    PlainNearestQueue(const TestTree& tree, const std::map<int, Sample>& samples, const PtAtT& p)
        : mSamples(samples), mTarget(p)
    {
        Append(tree.Root());
    }

    std::vector<int> First(size_t k)
    {
        std::vector<int> ids;
        while (ids.size() < k && !mQueue.empty()) {
            const Element e = mQueue.front();
            mQueue.erase(mQueue.begin());
            if (e.node->IsLeaf())
                ids.push_back(e.node->EntryId(e.position));
            else
                Append(e.node->EntryChild(e.position));
        }
        return ids;
    }

private:
    struct Element
    {
        const HilbertTreeNode* node;
        int position;
        queryNode item;
    };

    static double Gap(double v, double low, double high) { return v < low ? low - v : (v > high ? v - high : 0.0); }

    void Append(const HilbertTreeNode* node)
    {
        for (int i = 0; i < node->Count(); ++i) {
            const RectInT& box = node->EntryBounds(i);
            if (!InTime(box.Time(), mTarget.t))
                continue;
            double d;
            if (node->IsLeaf()) {
                const Sample& s = mSamples.at(node->EntryId(i));
                d = (s.x - mTarget.x) * (s.x - mTarget.x) + (s.y - mTarget.y) * (s.y - mTarget.y);
            } else {
                const double dx = Gap(mTarget.x, box.xmin, box.xmax);
                const double dy = Gap(mTarget.y, box.ymin, box.ymax);
                const double dt = Gap(mTarget.t, box.tmin, box.tmax);
                d = dx * dx + dy * dy + dt * dt;
            }
            mQueue.push_back(
                Element { node, i, queryNode(d, node->IsLeaf() ? queryNode::LeafRecord : queryNode::InnerEntry) });
        }
        std::stable_sort(mQueue.begin(), mQueue.end(),
                         [](const Element& a, const Element& b) { return a.item < b.item; });
    }

    const std::map<int, Sample>& mSamples;
    PtAtT mTarget;
    std::vector<Element> mQueue;
};
} // namespace

// Points on a coarse grid, so that many lie at equal distances within and across leaves, with
// integer time ranges whose ends are open or closed: the first k records of a search, for small k,
// a k past a leaf's run and one past the count, are those of the plain queue, in its order. Records
// of plain test objects are measured through their records; points are answered from the places
// the leaves keep, also after removals have moved the entries of their leaves, and in leaves that
// held only test objects before their first point came.
TEST(TreeQuery, FirstNearestAreThoseOfThePlainQueue)
{
    struct Case
    {
        const char* name;
        // Records from this one on are points.
        int pointsFrom;
        int removeEvery;
    };
    TreeObject::RegisterObjectType(KRPoint::kTag, &KRPoint::sCreate);
    for (const Case& c :
         { Case { "test objects", 2500, 0 }, Case { "points", 0, 0 }, Case { "points, every third removed", 0, 3 },
           Case { "test objects, then points", 1250, 0 } }) {
        TestTree tree;
        tree.SetBounds(kBounds);
        std::mt19937 rng(29);
        std::uniform_int_distribution<int> cell(0, 40);
        std::uniform_int_distribution<int> start(0, 20);
        std::uniform_int_distribution<int> length(0, 6);
        std::bernoulli_distribution closed(0.5);
        std::map<int, Sample> samples;
        for (int i = 0; i < 2500; ++i) {
            const int s = start(rng);
            const double x = cell(rng) * 2.5;
            const double y = cell(rng) * 2.5;
            const Sample sample { x, y, timeRange(s, s + length(rng), closed(rng), closed(rng)) };
            KRPoint point(x, y);
            const int id = i >= c.pointsFrom ? tree.AddRecord(RectInT(Rect2D { x, x, y, y }, sample.time), 0, &point)
                                             : AddPoint(tree, x, y, sample.time);
            if (id >= 0)
                samples[id] = sample;
        }
        std::vector<int> removed;
        for (const auto& entry : samples)
            if (c.removeEvery > 0 && entry.first % c.removeEvery == 0)
                removed.push_back(entry.first);
        for (const int id : removed) {
            ASSERT_TRUE(tree.Remove(id)) << c.name;
            samples.erase(id);
        }
        ASSERT_FALSE(tree.Root()->IsLeaf());

        HilbertTreeSearch search(&tree);
        std::uniform_real_distribution<double> place(0, 100);
        for (int query = 0; query < 12; ++query) {
            // Half the queries from grid points, where ties are most common.
            const PtAtT p = query % 2 ? PtAtT { place(rng), place(rng), double(start(rng)) }
                                      : PtAtT { cell(rng) * 2.5, cell(rng) * 2.5, double(start(rng)) };
            for (const size_t k : { size_t(1), size_t(8), size_t(17), samples.size() + 1 }) {
                const std::vector<int> expected = PlainNearestQueue(tree, samples, p).First(k);
                std::vector<int> got { search.FindFirstNearest(p) };
                while (got.back() != -1 && got.size() < k)
                    got.push_back(search.FindNext());
                if (got.back() == -1)
                    got.pop_back();
                EXPECT_EQ(expected, got) << c.name << ", query " << query << ", k " << k;
                if (k > samples.size())
                    EXPECT_EQ(-1, search.FindNext());
            }
        }
    }
}
