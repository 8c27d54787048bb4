#include "HilbertTree.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {
// Bounds 0..2097151 on every axis make the scaled coordinates equal to the point's own.
const RectInT kCube(Rect2D { 0, 2097151, 0, 2097151 }, timeRange(0, 2097151, true, true));

quint64 Key(double x, double y, double t) { return HilbertTree::GetIndex(kCube, PtAtT { x, y, t }); }

bool RaisesOutside(const RectInT& bounds, const PtAtT& p)
{
    try {
        HilbertTree::GetIndex(bounds, p);
    } catch (const velt_error& e) {
        return std::string(e.what()).rfind("\"Object not contained by tree bounds\"", 0) == 0;
    }
    return false;
}
} // namespace

TEST(HilbertKey, KeyTable)
{
    struct Row
    {
        double x, y, t;
        quint64 key;
    };
    // Reference keys of the curve, fixed bit for bit because files store them; the last rows are corners.
    const Row rows[] = {
        { 0, 0, 0, 0ULL },
        { 0, 0, 1, 1ULL },
        { 1, 0, 0, 3ULL },
        { 1, 1, 1, 5ULL },
        { 0, 1, 0, 7ULL },
        { 2097151, 0, 0, 1610430038180992601ULL },
        { 0, 2097151, 0, 3660068268593165003ULL },
        { 0, 0, 2097151, 9223372036854775807ULL },
        { 2097151, 2097151, 2097151, 6222116056608380505ULL },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.key, Key(r.x, r.y, r.t)) << r.x << " " << r.y << " " << r.t;
}

TEST(HilbertKey, CurveIsABijectionWithUnitSteps)
{
    // On the 8x8x8 corner of the cube the first 512 keys visit every cell once, each next to the last.
    // (The curve's first octant of side 8 holds keys 0..511.)
    std::vector<std::array<int, 3>> byKey(512, { -1, -1, -1 });
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int t = 0; t < 8; ++t) {
                const quint64 k = Key(x, y, t);
                ASSERT_LT(k, 512u) << x << " " << y << " " << t;
                ASSERT_EQ(-1, byKey[k][0]) << "key " << k << " taken twice";
                byKey[k] = { x, y, t };
            }
    for (int k = 1; k < 512; ++k) {
        const int steps = std::abs(byKey[k][0] - byKey[k - 1][0]) + std::abs(byKey[k][1] - byKey[k - 1][1])
                          + std::abs(byKey[k][2] - byKey[k - 1][2]);
        EXPECT_EQ(1, steps) << "between keys " << k - 1 << " and " << k;
    }
}

TEST(HilbertKey, BoundsAndTolerance)
{
    const RectInT b(Rect2D { 100, 200, -50, 50 }, timeRange(10, 20, true, true));
    EXPECT_EQ(0u, HilbertTree::GetIndex(b, PtAtT { 100, -50, 10 }));
    EXPECT_EQ(9223372036854775807ULL, HilbertTree::GetIndex(b, PtAtT { 100, -50, 20 }));
    // Below x min by 1e-14 of its own magnitude: accepted, scales to 0; by 1e-12: outside.
    EXPECT_EQ(0u, HilbertTree::GetIndex(b, PtAtT { 100 * (1 - 1e-14), -50, 10 }));
    EXPECT_TRUE(RaisesOutside(b, PtAtT { 100 * (1 - 1e-12), -50, 10 }));
    EXPECT_EQ(HilbertTree::GetIndex(b, PtAtT { 200, 50, 15 }),
              HilbertTree::GetIndex(b, PtAtT { 200 * (1 + 1e-14), 50 * (1 + 1e-14), 15 }));
    // Time has no tolerance.
    EXPECT_TRUE(RaisesOutside(b, PtAtT { 150, 0, 20 + 1e-12 }));
    EXPECT_TRUE(RaisesOutside(b, PtAtT { 150, 0, 10 - 1e-12 }));
    EXPECT_TRUE(RaisesOutside(b, PtAtT { std::nan(""), 0, 15 }));
    // A flat x axis contributes 0: the key is that of (0, y, t).
    const RectInT flat(Rect2D { 5, 5, 0, 2097151 }, timeRange(0, 2097151, true, true));
    EXPECT_EQ(Key(0, 1, 0), HilbertTree::GetIndex(flat, PtAtT { 5, 1, 0 }));
    EXPECT_EQ(7u, HilbertTree::GetIndex(flat, PtAtT { 5, 1, 0 }));
}

TEST(HilbertKey, VersionText)
{
    EXPECT_EQ(104000, VersionFromText("1.4.000"));
    EXPECT_EQ(210003, VersionFromText("2.10.3"));
    EXPECT_EQ(300000, VersionFromText("3"));
    EXPECT_EQ(0, VersionFromText("x.y.z"));
    EXPECT_EQ(104004, VersionFromText("1.4.004beta"));
}
