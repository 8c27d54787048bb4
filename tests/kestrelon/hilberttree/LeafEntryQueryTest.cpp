// Queries that answer from the boxes the leaves keep: point records need no check-out at all, and
// several threads may query one tree at once.

#include "HilbertTree.h"
#include "HilbertTreeSearch.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "TestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

KRPolygon Square(double x, double y, double side)
{
    return KRPolygon(QVector<QPointF> { { x, y }, { x, y + side }, { x + side, y + side }, { x + side, y } });
}

void RegisterObjectTypes()
{
    TreeObject::RegisterObjectType(KRPoint::kTag, &KRPoint::sCreate);
    TreeObject::RegisterObjectType(KRPolygon::kTag, &KRPolygon::sCreate);
}

// Points, and with polygons every fourth record a small square.
void Fill(TestTree& tree, int n, bool withPolygons, unsigned seed)
{
    RegisterObjectTypes();
    tree.SetBounds(kBounds);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(0, 97);
    std::uniform_int_distribution<int> start(0, 80);
    for (int i = 0; i < n; ++i) {
        const double x = coord(rng), y = coord(rng);
        const int s = start(rng);
        const timeRange time(s, s + std::uniform_int_distribution<int>(0, 15)(rng), true, rng() % 2 == 0);
        if (withPolygons && i % 4 == 0) {
            KRPolygon square = Square(x, y, 2.5);
            ASSERT_GE(tree.AddRecord(RectInT(square.GetObjectBounds(), time), i, &square), 0);
        } else {
            KRPoint point(x, y);
            ASSERT_GE(tree.AddRecord(RectInT(Rect2D { x, x, y, y }, time), i, &point), 0);
        }
    }
}

// Everything the queries and both nearest searches answer for one probe.
struct Answers
{
    QVector<int> boxes, overlaps, disc, discContains, rectContains;
    std::vector<int> nearest, nearestToObject;

    bool operator==(const Answers& o) const
    {
        return boxes == o.boxes && overlaps == o.overlaps && disc == o.disc && discContains == o.discContains
               && rectContains == o.rectContains && nearest == o.nearest && nearestToObject == o.nearestToObject;
    }
};

Answers Ask(const HilbertTree& tree, HilbertTreeSearch& search, int probe)
{
    const double x = (probe * 37) % 90, y = (probe * 53) % 90, t = (probe * 7) % 90;
    const RectInT box(Rect2D { x, x + 9, y, y + 7 }, timeRange(t, t + 4, true, probe % 2 == 0));
    Answers a;
    tree.OverlapsMBRs(box, a.boxes);
    tree.Overlaps(box, a.overlaps);
    tree.Contains(box, a.rectContains);
    tree.Overlaps(PtAtT { x, y, t }, 6, a.disc);
    tree.Contains(PtAtT { x, y, t }, 6, a.discContains);
    int id = search.FindFirstNearest(PtAtT { x, y, t });
    for (int k = 0; k < 25 && id != -1; ++k, id = search.FindNext())
        a.nearest.push_back(id);
    const KRPolygon target = Square(x, y, 4);
    id = search.FindFirstNearestToObject(&target, timeRange(t, t + 3, true, true));
    for (int k = 0; k < 8 && id != -1; ++k, id = search.FindNextToObject())
        a.nearestToObject.push_back(id);
    return a;
}
} // namespace

// The stored blocks are overwritten with bytes no check-out can read: a query that checked a record
// out would raise. Every answer stays the one given before.
TEST(LeafEntryQuery, PointRecordsAreAnsweredWithoutCheckOut)
{
    TestTree tree;
    Fill(tree, 1500, false, 5);
    std::vector<Answers> before;
    HilbertTreeSearch search(&tree);
    for (int probe = 0; probe < 30; ++probe)
        before.push_back(Ask(tree, search, probe));
    size_t found = 0;
    for (const Answers& a : before)
        found += size_t(a.overlaps.size() + a.disc.size()) + a.nearest.size() + a.nearestToObject.size();
    EXPECT_GT(found, 500u);

    for (int block = 0; block < tree.Store().NextBlockId(); ++block)
        tree.Store().UpdateBlock(block, QByteArray("unreadable"));
    for (int probe = 0; probe < 30; ++probe)
        EXPECT_TRUE(before[size_t(probe)] == Ask(tree, search, probe)) << "probe " << probe;
}

// Nearest searches among points order by the points' own distances: from a point the squared plane
// distance, from a square the distance to its boundary or 0 inside (hand-checked for two cases).
TEST(LeafEntryQuery, PointDistancesAreThoseOfThePoints)
{
    TestTree tree;
    tree.SetBounds(kBounds);
    const timeRange always(0, 100, true, true);
    const std::vector<QPointF> points { { 10, 10 }, { 13, 14 }, { 10, 12 }, { 30, 10 }, { 11, 11 } };
    for (const QPointF& p : points) {
        KRPoint point(p);
        tree.AddRecord(RectInT(Rect2D { p.x(), p.x(), p.y(), p.y() }, always), 0, &point);
    }
    HilbertTreeSearch search(&tree);
    std::vector<int> order;
    for (int id = search.FindFirstNearest(PtAtT { 10, 10, 5 }); id != -1; id = search.FindNext())
        order.push_back(id);
    // Squared distances 0, 2, 4, 25, 400.
    EXPECT_EQ((std::vector<int> { 0, 4, 2, 1, 3 }), order);

    // The square [12, 16] x [12, 16] holds (13, 14) and lies at squared distance 2 from (11, 11),
    // 4 from (10, 12), 8 from (10, 10) and 4 + 196 from (30, 10).
    const KRPolygon square = Square(12, 12, 4);
    order.clear();
    for (int id = search.FindFirstNearestToObject(&square, always); id != -1; id = search.FindNextToObject())
        order.push_back(id);
    EXPECT_EQ((std::vector<int> { 1, 4, 2, 0, 3 }), order);
}

// Eight threads query one tree of points and polygons (the polygons are checked out for their exact
// answers) with searches of their own; every thread gets the answers one thread gets alone.
TEST(LeafEntryQuery, EightThreadsQueryOneTree)
{
    TestTree tree;
    Fill(tree, 1200, true, 8);
    constexpr int kProbes = 12;
    std::vector<Answers> expected;
    {
        HilbertTreeSearch search(&tree);
        for (int probe = 0; probe < kProbes; ++probe)
            expected.push_back(Ask(tree, search, probe));
    }
    std::atomic<int> mismatches { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            try {
                HilbertTreeSearch search(&tree);
                for (int k = 0; k < kProbes; ++k) {
                    const int probe = (k + t * 5) % kProbes;
                    if (!(Ask(tree, search, probe) == expected[size_t(probe)]))
                        ++mismatches;
                }
            } catch (...) {
                ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(tree.Size(), tree.GetAllRecordIds().size());
}
