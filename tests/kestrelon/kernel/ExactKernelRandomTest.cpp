// The kernel against exact rational evaluation written here with GMP, on random segments and small
// polygons. Coordinates are drawn from a small integer grid (many touching, collinear and repeated
// cases) or as arbitrary doubles (rounding everywhere).
#include "ExactKernel.h"
#include "ExactRingEdges.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
// Coordinates as GMP rationals, on which addition, multiplication and division are exact, so the
// reference results have no rounding of their own.
struct Q
{
    mpq_class x, y;
};

// Lossless, since a finite double is a binary fraction. Infinities and NaN have no rational value
// and must not be passed.
Q ToQ(const QPointF& p) { return Q { mpq_class(p.x()), mpq_class(p.y()) }; }

int Sign(const mpq_class& v) { return sgn(v); }

// Positive when c lies to the left of the line from a to b: (0,0), (1,0), (0,1) gives 1. Zero
// means collinear, or that a and b coincide.
mpq_class Cross(const Q& a, const Q& b, const Q& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool Between(const mpq_class& a, const mpq_class& b, const mpq_class& v)
{
    return (a <= v && v <= b) || (b <= v && v <= a);
}

bool OnSegment(const Q& a, const Q& b, const Q& p)
{
    // If a equals b the cross product is zero for any p, and the two range checks then reduce the
    // test to p being that same point.
    return Sign(Cross(a, b, p)) == 0 && Between(a.x, b.x, p.x) && Between(a.y, b.y, p.y);
}

bool Intersect(const Q& a, const Q& b, const Q& c, const Q& d)
{
    const int o1 = Sign(Cross(a, b, c)), o2 = Sign(Cross(a, b, d));
    const int o3 = Sign(Cross(c, d, a)), o4 = Sign(Cross(c, d, b));
    // A proper crossing: each segment has its ends strictly on opposite sides of the other.
    // Touching and collinear cases give a zero sign and fall through to the endpoint tests.
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return OnSegment(a, b, c) || OnSegment(a, b, d) || OnSegment(c, d, a) || OnSegment(c, d, b);
}

mpq_class PointSegmentDistance2(const Q& p, const Q& a, const Q& b)
{
    const mpq_class dx = b.x - a.x, dy = b.y - a.y;
    const mpq_class wx = p.x - a.x, wy = p.y - a.y;
    const mpq_class dd = dx * dx + dy * dy;
    // The parameter of the foot point on the line, limited below to the segment. For p = (3,1), a
    // = (0,0), b = (2,0) it is 6/4, cut to 1, and the squared distance is 2. A segment of zero
    // length uses t = 0, which also avoids dividing by zero.
    mpq_class t = dd == 0 ? mpq_class(0) : mpq_class((wx * dx + wy * dy) / dd);
    if (t < 0)
        t = 0;
    if (t > 1)
        t = 1;
    const mpq_class ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

mpq_class SegmentDistance2(const Q& a, const Q& b, const Q& c, const Q& d)
{
    // Needed first, because crossing segments can have all four endpoint distances above zero.
    // Once they are known to be apart, the minimum is reached at an endpoint of one of them.
    if (Intersect(a, b, c, d))
        return 0;
    mpq_class best = PointSegmentDistance2(a, c, d);
    for (const mpq_class& v :
         { PointSegmentDistance2(b, c, d), PointSegmentDistance2(c, a, b), PointSegmentDistance2(d, a, b) })
        if (v < best)
            best = v;
    return best;
}

// Collinear with a common piece of positive length.
bool Overlap(const Q& a, const Q& b, const Q& c, const Q& d)
{
    if ((a.x == b.x && a.y == b.y) || (c.x == d.x && c.y == d.y))
        return false;
    if (Sign(Cross(a, b, c)) != 0 || Sign(Cross(a, b, d)) != 0)
        return false;
    // Project on the longer axis of the first segment.
    const bool useX = abs(b.x - a.x) >= abs(b.y - a.y);
    const mpq_class a0 = useX ? a.x : a.y, a1 = useX ? b.x : b.y;
    const mpq_class c0 = useX ? c.x : c.y, c1 = useX ? d.x : d.y;
    const mpq_class lo = std::max<mpq_class>(std::min<mpq_class>(a0, a1), std::min<mpq_class>(c0, c1));
    const mpq_class hi = std::min<mpq_class>(std::max<mpq_class>(a0, a1), std::max<mpq_class>(c0, c1));
    // Strict, so sharing one point does not count: the ranges 0 to 2 and 2 to 3 give lo = hi = 2.
    return lo < hi;
}

// The sign carries the orientation, positive for counter-clockwise. The triangle (0,0), (1,0),
// (0,1) gives 1, twice its area.
mpq_class TwiceArea(const std::vector<Q>& ring)
{
    mpq_class sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Q& p = ring[i];
        const Q& q = ring[(i + 1) % ring.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

// Clips a polygon by a convex counter-clockwise one (Sutherland-Hodgman), exactly.
std::vector<Q> Clip(std::vector<Q> subject, const std::vector<Q>& clip)
{
    // Each pass cuts the subject by the line through one clip edge and keeps what lies to its
    // left. An empty subject ends the work early.
    for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const Q& c1 = clip[i];
        const Q& c2 = clip[(i + 1) % clip.size()];
        std::vector<Q> out;
        for (std::size_t k = 0; k < subject.size(); ++k) {
            const Q& p = subject[k];
            const Q& q = subject[(k + 1) % subject.size()];
            const mpq_class op = Cross(c1, c2, p), oq = Cross(c1, c2, q);
            if (op >= 0)
                out.push_back(p);
            // Both signs must be strict. A vertex on the line has already been kept by the test
            // above and would otherwise be added twice.
            if ((op > 0 && oq < 0) || (op < 0 && oq > 0)) {
                // The fraction of the way from p to q at which the line is met: op = 1 and oq = -3
                // give 1/4.
                const mpq_class t = op / (op - oq);
                out.push_back(Q { p.x + t * (q.x - p.x), p.y + t * (q.y - p.y) });
            }
        }
        subject = std::move(out);
    }
    return subject;
}

// mpq_get_d rounds toward zero, not to nearest. The tests compare with EXPECT_EQ, so the kernel's
// doubles have to match this rounding exactly.
double Rounded(const mpq_class& v) { return mpq_get_d(v.get_mpq_t()); }

// The seed is fixed, so a failing index can be reproduced. The standard leaves the distributions'
// algorithms to the library, so the drawn points may differ between standard libraries.
class Draw
{
public:
    explicit Draw(unsigned seed) : mEngine(seed) {}
    QPointF Point(bool grid)
    {
        if (grid) {
            // Only 16 different points exist, which makes repeated points and collinear triples
            // frequent.
            std::uniform_int_distribution<int> g(0, 3);
            return QPointF(g(mEngine), g(mEngine));
        }
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        return QPointF(u(mEngine), u(mEngine));
    }
    bool Coin() { return std::uniform_int_distribution<int>(0, 1)(mEngine) == 1; }

private:
    std::mt19937 mEngine;
};
} // namespace

TEST(ExactKernelRandom, SegmentPairsAgreeWithRationals)
{
    Draw draw(20241);
    int meets = 0, overlaps = 0;
    for (int i = 0; i < 1000; ++i) {
        const bool grid = i % 2 == 0;
        const QPointF a = draw.Point(grid), b = draw.Point(grid), c = draw.Point(grid), d = draw.Point(grid);
        ExactSegments s, t;
        s.Append(a, b);
        t.Append(c, d);
        const Q qa = ToQ(a), qb = ToQ(b), qc = ToQ(c), qd = ToQ(d);
        const bool meet = Intersect(qa, qb, qc, qd);
        const bool overlap = Overlap(qa, qb, qc, qd);
        const bool degenerate = a == b || c == d;
        meets += meet;
        overlaps += overlap;
        SCOPED_TRACE(i);
        EXPECT_EQ(SegmentSetsMeet(s, t), meet);
        // The value compared is the squared distance; no root is taken on either side.
        EXPECT_EQ(SegmentSetDistance(s, t), Rounded(SegmentDistance2(qa, qb, qc, qd)));
        // With true a shared point is enough, except that a segment of zero length borders
        // nothing. With false a common piece of positive length is required.
        EXPECT_EQ(SegmentSetsBorder(s, t, true), meet && !degenerate);
        EXPECT_EQ(SegmentSetsBorder(s, t, false), overlap);
        EXPECT_EQ(s.Contains(c), OnSegment(qa, qb, qc));
        EXPECT_EQ(s.SqrDistance(c), Rounded(PointSegmentDistance2(qc, qa, qb)));
    }
    // The grid half must exercise the touching and collinear cases.
    EXPECT_GT(meets, 200);
    // Guards the test itself: without enough such pairs the comparisons above would pass while
    // hardly trying the hard cases.
    EXPECT_GT(overlaps, 10);
}

TEST(ExactKernelRandom, SmallPolygonsAgreeWithRationals)
{
    Draw draw(7);
    int intersecting = 0;
    for (int i = 0; i < 1000; ++i) {
        const bool grid = i % 2 == 0;
        QPolygonF first, second;
        for (int k = 0; k < 3; ++k) {
            first.append(draw.Point(grid));
            second.append(draw.Point(grid));
        }
        std::vector<Q> qa, qb;
        for (const QPointF& p : first)
            qa.push_back(ToQ(p));
        for (const QPointF& p : second)
            qb.push_back(ToQ(p));
        SCOPED_TRACE(i);
        auto pa = ExactPolygon::FromRings({ first }, false);
        auto pb = ExactPolygon::FromRings({ second }, false);
        const mpq_class areaA = TwiceArea(qa) / 2;
        // The area is signed, so a clockwise triangle is expected to report a negative value.
        EXPECT_EQ(pa->Area(), Rounded(areaA));
        // A triangle fails to be simple only when its corners are collinear, which is exactly when
        // its area is zero.
        EXPECT_EQ(pa->IsSimple(), areaA != 0);

        // A probe point: inside, on the border or outside of the first triangle.
        const QPointF probe = draw.Point(grid);
        const Q qp = ToQ(probe);
        bool onBorder = false;
        int sides = 0;
        for (int k = 0; k < 3; ++k) {
            onBorder = onBorder || OnSegment(qa[k], qa[(k + 1) % 3], qp);
            // Adds up three signs, so 3 means left of all edges. A point inside a clockwise
            // triangle gives -3 and counts as outside.
            sides += Sign(Cross(qa[k], qa[(k + 1) % 3], qp));
        }
        // Strictly inside a counter-clockwise triangle: left of all three edges.
        const ExactSide expected = onBorder                    ? ExactSide::OnBoundary
                                   : (sides == 3 && areaA > 0) ? ExactSide::Inside
                                                               : ExactSide::Outside;
        EXPECT_EQ(pa->Locate(probe), expected);

        auto both = ExactPolygon::Intersection(*pa, *pb);
        const mpq_class areaB = TwiceArea(qb) / 2;
        if (areaA == 0 || areaB == 0) {
            // An operand without area yields no result object, unlike a clockwise one, which
            // yields a polygon of area 0.
            EXPECT_FALSE(both);
            continue;
        }
        ASSERT_TRUE(both);
        // Counter-clockwise copies for the clipper; a clockwise ring encloses nothing.
        if (areaA < 0 || areaB < 0) {
            EXPECT_EQ(both->Area(), 0.0);
            continue;
        }
        // Past the checks above both triangles are counter-clockwise, as the clipper requires of
        // its second argument.
        const mpq_class common = TwiceArea(Clip(qa, qb)) / 2;
        intersecting += common > 0;
        EXPECT_EQ(both->Area(), Rounded(common));
        auto joined = ExactPolygon::Union(*pa, *pb);
        ASSERT_TRUE(joined);
        // The common part is counted once by subtracting it, and the sum is rounded a single time
        // at the end.
        EXPECT_EQ(joined->Area(), Rounded(areaA + areaB - common));
    }
    EXPECT_GT(intersecting, 50);
}

// Border tests on rings held in doubles agree with the exact segment sets of the same rings: rings
// of grid points (shared vertices and edges), arbitrary doubles, and points rounded onto the lines
// of other edges (where only exact arithmetic tells touching from missing). Rings of many vertices
// take the box sweep rather than the pairwise loop.
TEST(ExactKernelRandom, RingEdgeBordersAgreeWithSegmentSets)
{
    Draw draw(777);
    std::mt19937 engine(99);
    std::uniform_real_distribution<double> along(0.0, 1.0);
    int queen = 0, rook = 0;
    for (int i = 0; i < 600; ++i) {
        const int kind = i % 3;
        // Since 3 and 5 share no factor, the large rings spread evenly: 40 of the 200 rounds of
        // each kind use 24 vertices.
        const int vertices = i % 5 == 0 ? 24 : 4;
        auto ring = [&] {
            QPolygonF r;
            for (int k = 0; k < vertices; ++k)
                r.append(draw.Point(kind == 0));
            return r;
        };
        const QPolygonF first = ring();
        QPolygonF second = ring();
        if (kind == 2) {
            // Vertices of the second ring rounded onto edges of the first.
            for (int k = 0; k < second.size(); k += 2) {
                const QPointF a = first[k % first.size()], b = first[(k + 1) % first.size()];
                const double t = along(engine);
                // Computed in doubles, so the vertex may land exactly on the edge or miss it by a
                // rounding error.
                second[k] = a + t * (b - a);
            }
        }
        const QList<QPolygonF> a { first }, b { second };
        const ExactRingEdges ea(a), eb(b);
        const auto pa = ExactPolygon::FromRings(a, false), pb = ExactPolygon::FromRings(b, false);
        SCOPED_TRACE(i);
        const bool touch = SegmentSetsBorder(pa->Edges(), pb->Edges(), true);
        const bool share = SegmentSetsBorder(pa->Edges(), pb->Edges(), false);
        EXPECT_EQ(ea.Borders(eb, true), touch);
        // Asked from both sides, because the answer must not depend on which ring is the receiver.
        EXPECT_EQ(eb.Borders(ea, true), touch);
        EXPECT_EQ(ea.Borders(eb, false), share);
        EXPECT_EQ(eb.Borders(ea, false), share);
        queen += touch;
        rook += share;
    }
    // Both counters make sure that the agreement was not reached merely on pairs that never touch.
    EXPECT_GT(queen, 100);
    EXPECT_GT(rook, 20);
}
