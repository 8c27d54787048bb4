#include "ExactKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
const double kInf = std::numeric_limits<double>::infinity();

ExactSegments Segments(std::initializer_list<QLineF> lines)
{
    ExactSegments s;
    for (const QLineF& l : lines)
        s.Append(l.p1(), l.p2());
    return s;
}

QPolygonF Ring(std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); }

std::unique_ptr<ExactPolygon> Polygon(std::initializer_list<QPolygonF> rings)
{
    return ExactPolygon::FromRings(QList<QPolygonF>(rings), false);
}

QPolygonF Square(double x0, double y0, double side)
{
    return Ring({ { x0, y0 }, { x0 + side, y0 }, { x0 + side, y0 + side }, { x0, y0 + side } });
}

QPolygonF Reversed(QPolygonF ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}
} // namespace

// Distance, meeting and bordering of segment sets; expected values worked by hand.
TEST(SegmentSets, CasesTable)
{
    struct Case
    {
        const char* name;
        ExactSegments a, b;
        double distance;
        bool meet, borderPoint, borderEdge;
    };
    const Case cases[] = {
        { "empty first", Segments({}), Segments({ { 0, 0, 1, 0 } }), kInf, false, false, false },
        { "empty second", Segments({ { 0, 0, 1, 0 } }), Segments({}), kInf, false, false, false },
        { "shared end point", Segments({ { 0, 0, 1, 0 } }), Segments({ { 1, 0, 1, 1 } }), 0, true, true, false },
        { "collinear common piece", Segments({ { 0, 0, 2, 0 } }), Segments({ { 1, 0, 3, 0 } }), 0, true, true, true },
        { "collinear touching ends", Segments({ { 0, 0, 1, 0 } }), Segments({ { 1, 0, 3, 0 } }), 0, true, true, false },
        { "X crossing", Segments({ { 0, 0, 2, 2 } }), Segments({ { 0, 2, 2, 0 } }), 0, true, true, false },
        { "T junction", Segments({ { 0, 0, 2, 0 } }), Segments({ { 1, 0, 1, 1 } }), 0, true, true, false },
        // (0,0)-(1,0) to (2,1)-(3,1): nearest ends (1,0) and (2,1), 1 + 1.
        { "apart diagonally", Segments({ { 0, 0, 1, 0 } }), Segments({ { 2, 1, 3, 1 } }), 2, false, false, false },
        // (1,2) lies above the middle of (0,0)-(4,0): 2^2.
        { "end above middle", Segments({ { 0, 0, 4, 0 } }), Segments({ { 1, 2, 3, 5 } }), 4, false, false, false },
        // The first set crosses itself; its end (1,0) lies 10 from (11,0).
        { "self-crossing first set far away", Segments({ { 0, 0, 1, 1 }, { 0, 1, 1, 0 } }),
          Segments({ { 11, 0, 12, 0 } }), 100, false, false, false },
        // Shared edge run in opposite directions, as two counter-clockwise neighbours have it.
        { "opposite shared edge", Segments({ { 1, 0, 1, 1 } }), Segments({ { 1, 1, 1, 0 } }), 0, true, true, true },
        // A zero-length segment on the other: distance 0, but a point has no piece to share.
        { "point on segment", Segments({ { 1, 0, 1, 0 } }), Segments({ { 0, 0, 2, 0 } }), 0, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentSetDistance(c.a, c.b), c.distance);
        EXPECT_EQ(SegmentSetDistance(c.b, c.a), c.distance);
        EXPECT_EQ(SegmentSetsMeet(c.a, c.b), c.meet);
        EXPECT_EQ(SegmentSetsMeet(c.b, c.a), c.meet);
        EXPECT_EQ(SegmentSetsBorder(c.a, c.b, true), c.borderPoint);
        EXPECT_EQ(SegmentSetsBorder(c.a, c.b, false), c.borderEdge);
    }
}

TEST(SegmentSets, SameListBordersItselfInBothModes)
{
    const ExactSegments a = Segments({ { 0, 0, 1, 0 }, { 1, 0, 1, 1 } });
    EXPECT_TRUE(SegmentSetsBorder(a, a, true));
    EXPECT_TRUE(SegmentSetsBorder(a, a, false));
}

TEST(SegmentSets, PolygonsSharingAnEdgeOrACorner)
{
    auto unit = Polygon({ Square(0, 0, 1) });
    auto right = Polygon({ Square(1, 0, 1) });
    auto corner = Polygon({ Square(1, 1, 1) });
    EXPECT_TRUE(SegmentSetsBorder(unit->Edges(), right->Edges(), false));
    EXPECT_TRUE(SegmentSetsBorder(unit->Edges(), right->Edges(), true));
    EXPECT_TRUE(SegmentSetsBorder(unit->Edges(), corner->Edges(), true));
    EXPECT_FALSE(SegmentSetsBorder(unit->Edges(), corner->Edges(), false));
}

TEST(SegmentSets, ExactAnswersWhereDoublesRound)
{
    // Three points with equal coordinates are collinear whatever the doubles; one unit in the last
    // place off the diagonal is not on it, and its distance is tiny but not zero.
    const ExactSegments diagonal = Segments({ { 0.1, 0.1, 0.7, 0.7 } });
    EXPECT_TRUE(diagonal.Contains(QPointF(0.35, 0.35)));
    EXPECT_FALSE(diagonal.Contains(QPointF(0.35, std::nextafter(0.35, 1.0))));
    EXPECT_EQ(diagonal.SqrDistance(QPointF(0.35, 0.35)), 0.0);
    EXPECT_GT(diagonal.SqrDistance(QPointF(0.35, std::nextafter(0.35, 1.0))), 0.0);
}

TEST(SegmentSets, MeasuresAndBoxes)
{
    const ExactSegments s = Segments({ { 0, 0, 3, 4 }, { 3, 4, 3, 10 } });
    EXPECT_EQ(s.Length(), 11.0); // 5 + 6
    EXPECT_EQ(s.SqrLength(0), 25.0);
    const Rect2D b = s.Bounds();
    EXPECT_EQ(b.xmin, 0);
    EXPECT_EQ(b.xmax, 3);
    EXPECT_EQ(b.ymin, 0);
    EXPECT_EQ(b.ymax, 10);
    const Rect2D e = ExactSegments().Bounds();
    EXPECT_EQ(e.xmin, HUGE_VAL);
    EXPECT_EQ(e.xmax, -HUGE_VAL);

    struct BoxCase
    {
        Rect2D box;
        bool meets;
    };
    const BoxCase boxes[] = {
        { { 1, 2, 1, 2 }, true },          // crossed by the first segment
        { { -1, 5, -1, 11 }, true },       // holds everything
        { { 3, 3, 5, 6 }, true },          // zero width, along the second segment
        { { 0, 3, 4, 4 }, true },          // zero height through the shared vertex
        { { 1.5, 1.5, 2, 2 }, true },      // a point on the first segment (1.5, 2)
        { { 1.5, 1.5, 2.5, 2.5 }, false }, // a point beside it
        { { 4, 5, 0, 1 }, false },         // apart
        { { 2, 1, 0, 1 }, false },         // inverted
    };
    for (const BoxCase& c : boxes)
        EXPECT_EQ(s.IntersectsBox(c.box), c.meets) << c.box.xmin << " " << c.box.ymin;
}

TEST(SegmentSets, NonFiniteVertexIsAKernelError)
{
    ExactSegments s;
    EXPECT_THROW(s.Append(QPointF(0, 0), QPointF(std::nan(""), 1)), int);
    EXPECT_EQ(s.Count(), 0);
}

TEST(ExactPolygonTest, LocationAreaAndSimplicityTable)
{
    struct Case
    {
        const char* name;
        QList<QPolygonF> rings;
        double area;
        bool simple;
        QPointF probe;
        ExactSide side;
    };
    const QPolygonF unit = Square(0, 0, 1);
    const QPolygonF big = Square(0, 0, 4);
    const QPolygonF hole = Reversed(Square(1, 1, 2));
    const Case cases[] = {
        { "centre of the unit square", { unit }, 1, true, { 0.5, 0.5 }, ExactSide::Inside },
        { "edge of the unit square", { unit }, 1, true, { 1, 0.25 }, ExactSide::OnBoundary },
        { "corner of the unit square", { unit }, 1, true, { 0, 0 }, ExactSide::OnBoundary },
        { "beside the unit square", { unit }, 1, true, { 1.5, 0.5 }, ExactSide::Outside },
        // A clockwise ring alone encloses nothing; its area counts negative.
        { "clockwise square", { Reversed(unit) }, -1, true, { 0.5, 0.5 }, ExactSide::Outside },
        // 16 - 4
        { "inside the hole", { big, hole }, 12, true, { 2, 2 }, ExactSide::Outside },
        { "between ring and hole", { big, hole }, 12, true, { 0.5, 2 }, ExactSide::Inside },
        { "on the hole's edge", { big, hole }, 12, true, { 1, 2 }, ExactSide::OnBoundary },
        // Bow tie (0,0),(2,2),(2,0),(0,2): the right lobe (1,1),(2,2),(2,0) runs clockwise, the left
        // lobe counter-clockwise; their areas -1 and +1 cancel.
        { "bow tie, clockwise lobe",
          { Ring({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) },
          0,
          false,
          { 1.5, 1 },
          ExactSide::Outside },
        { "bow tie, counter-clockwise lobe",
          { Ring({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) },
          0,
          false,
          { 0.5, 1 },
          ExactSide::Inside },
        { "zero-area ring", { Ring({ { 0, 0 }, { 1, 1 }, { 2, 2 } }) }, 0, false, { 1, 1 }, ExactSide::OnBoundary },
        { "two vertices", { Ring({ { 0, 0 }, { 1, 0 } }) }, 0, false, { 0.5, 0 }, ExactSide::OnBoundary },
        { "repeated vertex",
          { Ring({ { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 } }) },
          0.5,
          false,
          { 0.75, 0.25 },
          ExactSide::Inside },
        { "no rings", {}, 0, true, { 0, 0 }, ExactSide::Outside },
        { "empty ring", { QPolygonF() }, 0, false, { 0, 0 }, ExactSide::Outside },
        // Two squares sharing an edge touch: not simple.
        { "touching rings", { unit, Square(1, 0, 1) }, 2, false, { 1, 0.5 }, ExactSide::OnBoundary },
        // A hole touching its ring at a corner.
        { "hole touching ring", { big, Reversed(Square(0, 0, 1)) }, 15, false, { 0.5, 0.5 }, ExactSide::Outside },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = ExactPolygon::FromRings(c.rings, false);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Area(), c.area);
        EXPECT_EQ(p->FloatArea(), c.area);
        EXPECT_EQ(p->IsSimple(), c.simple);
        EXPECT_EQ(p->Locate(c.probe), c.side);
    }
}

TEST(ExactPolygonTest, DistancesBoundsAndReversal)
{
    auto p = Polygon({ Square(0, 0, 2) });
    EXPECT_EQ(p->SqrDistance(QPointF(1, 1)), 1.0);
    EXPECT_EQ(p->SqrDistance(QPointF(5, 6)), 9.0 + 16.0);
    EXPECT_EQ(p->Edges().Count(), 4);
    const Rect2D b = p->Bounds();
    EXPECT_EQ(b.xmax, 2);
    EXPECT_EQ(b.ymin, 0);
    auto r = ExactPolygon::FromRings({ Square(0, 0, 2) }, true);
    EXPECT_EQ(r->Area(), -4.0);
    EXPECT_EQ(r->Ring(0).first(), QPointF(0, 2));
    EXPECT_FALSE(ExactPolygon::FromRings({ Ring({ { 0, 0 }, { kInf, 0 }, { 1, 1 } }) }, false));
    EXPECT_FALSE(ExactPolygon::FromRings({ Ring({ { 0, 0 }, { std::nan(""), 0 }, { 1, 1 } }) }, false));
    EXPECT_FALSE(ExactPolygon::FromRings({ Ring({ { 0, 0 }, { 1e151, 0 }, { 1, 1 } }) }, false));
    EXPECT_TRUE(ExactPolygon::FromRings({ Ring({ { 0, 0 }, { 1e150, 0 }, { 1, 1 } }) }, false));
}

TEST(ExactPolygonTest, BoundaryIntersectionsInOrderAlongTheSegment)
{
    auto p = Polygon({ Square(0, 0, 2) });
    const auto through = p->BoundaryIntersections(QPointF(3, 1), QPointF(-1, 1));
    ASSERT_EQ(through.size(), 2u);
    EXPECT_EQ(through[0], QPointF(2, 1));
    EXPECT_EQ(through[1], QPointF(0, 1));
    // Along the bottom edge: the ends of the common piece.
    const auto along = p->BoundaryIntersections(QPointF(-1, 0), QPointF(1, 0));
    ASSERT_EQ(along.size(), 2u);
    EXPECT_EQ(along[0], QPointF(0, 0));
    EXPECT_EQ(along[1], QPointF(1, 0));
    // Through a corner: found on two edges, reported once.
    const auto corner = p->BoundaryIntersections(QPointF(-1, -1), QPointF(1, 1));
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0], QPointF(0, 0));
    EXPECT_TRUE(p->BoundaryIntersections(QPointF(0.5, 0.5), QPointF(1, 1)).empty());
}

TEST(ExactPolygonTest, Holes)
{
    auto outer = Polygon({ Square(0, 0, 4) });
    auto inner = Polygon({ Square(1, 1, 2) });
    auto withHole = outer->WithHoles(*inner);
    ASSERT_TRUE(withHole);
    EXPECT_EQ(withHole->RingCount(), 2);
    EXPECT_EQ(withHole->Area(), 12.0);
    EXPECT_TRUE(withHole->Outside(QPointF(2, 2)));
    // A hole outside the ring, or crossing it, is refused.
    EXPECT_FALSE(outer->WithHoles(*Polygon({ Square(5, 5, 1) })));
    EXPECT_FALSE(outer->WithHoles(*Polygon({ Square(3, 3, 2) })));
}

TEST(ExactPolygonTest, SetOperations)
{
    auto unit = Polygon({ Square(0, 0, 1) });
    auto shifted = Polygon({ Square(0.5, 0, 1) });
    auto right = Polygon({ Square(1, 0, 1) });
    auto far = Polygon({ Square(5, 5, 1) });
    auto bowTie = Polygon({ Ring({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) });

    auto i = ExactPolygon::Intersection(*unit, *shifted);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->Area(), 0.5);
    EXPECT_TRUE(i->Inside(QPointF(0.75, 0.5)));
    auto u = ExactPolygon::Union(*unit, *shifted);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Area(), 1.5);
    EXPECT_EQ(u->RingCount(), 1);

    // Sharing an edge: no common area.
    auto edge = ExactPolygon::Intersection(*unit, *right);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->Area(), 0.0);
    EXPECT_EQ(ExactPolygon::Union(*unit, *right)->Area(), 2.0);
    auto none = ExactPolygon::Intersection(*unit, *far);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->RingCount(), 0);

    EXPECT_FALSE(ExactPolygon::Intersection(*unit, *bowTie));
    EXPECT_FALSE(ExactPolygon::Union(*bowTie, *unit));

    // A ring with a hole against a square over the hole: 3x3 area of the square minus the 1x1 hole.
    auto ring = Polygon({ Square(0, 0, 4), Reversed(Square(1, 1, 1)) });
    auto over = Polygon({ Square(0, 0, 3) });
    EXPECT_EQ(ExactPolygon::Intersection(*ring, *over)->Area(), 8.0);
    // Crossing points in thirds stay exact: under y = 1 - x/3 between x = 1 and 2 the area is
    // 1 - (2^2 - 1^2)/6 = 0.5, with corners (1, 2/3) and (2, 1/3).
    auto triangle = Polygon({ Ring({ { 0, 0 }, { 3, 0 }, { 0, 1 } }) });
    auto strip = Polygon({ Ring({ { 1, 0 }, { 2, 0 }, { 2, 3 }, { 1, 3 } }) });
    EXPECT_EQ(ExactPolygon::Intersection(*triangle, *strip)->Area(), 0.5);
}

TEST(ExactPolygonTest, TrianglesAndConvexPieces)
{
    struct Case
    {
        const char* name;
        QList<QPolygonF> rings;
        double area;
        std::size_t triangles;
        std::size_t maxPieces;
    };
    const Case cases[] = {
        { "square", { Square(0, 0, 1) }, 1, 2, 1 },
        { "convex hexagon", { Ring({ { 0, 0 }, { 2, 0 }, { 3, 1 }, { 2, 2 }, { 0, 2 }, { -1, 1 } }) }, 6, 4, 1 },
        // L of three unit squares: one reflex vertex, so two or three pieces.
        { "L shape", { Ring({ { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } }) }, 3, 4, 3 },
        // 16 - 4; eight triangles around the hole.
        { "square with hole", { Square(0, 0, 4), Reversed(Square(1, 1, 2)) }, 12, 8, 8 },
        // A vertex in the middle of an edge is kept (a straight angle is still convex).
        { "square with straight vertex", { Ring({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }) }, 4, 3, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = ExactPolygon::FromRings(c.rings, false);
        std::vector<QPolygonF> triangles;
        ASSERT_TRUE(p->Triangulate(triangles));
        EXPECT_EQ(triangles.size(), c.triangles);
        double sum = 0;
        for (const QPolygonF& t : triangles) {
            auto tp = ExactPolygon::FromRings({ t }, false);
            EXPECT_GT(tp->Area(), 0); // counter-clockwise
            sum += tp->Area();
        }
        EXPECT_EQ(sum, c.area);

        std::vector<std::unique_ptr<ExactPolygon>> pieces;
        ASSERT_TRUE(p->ConvexPieces(pieces));
        EXPECT_GE(pieces.size(), 1u);
        EXPECT_LE(pieces.size(), c.maxPieces);
        sum = 0;
        for (const auto& piece : pieces) {
            ASSERT_EQ(piece->RingCount(), 1);
            const QPolygonF ring = piece->Ring(0);
            const int n = ring.size();
            for (int k = 0; k < n; ++k) {
                // Convex: no right turn anywhere (exact on these small integers).
                const QPointF a = ring[k], b = ring[(k + 1) % n], d = ring[(k + 2) % n];
                EXPECT_GE((b.x() - a.x()) * (d.y() - b.y()) - (b.y() - a.y()) * (d.x() - b.x()), 0);
            }
            sum += piece->Area();
        }
        EXPECT_EQ(sum, c.area);
    }
    std::vector<QPolygonF> triangles;
    std::vector<std::unique_ptr<ExactPolygon>> pieces;
    auto bowTie = Polygon({ Ring({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) });
    EXPECT_FALSE(bowTie->Triangulate(triangles));
    EXPECT_FALSE(bowTie->ConvexPieces(pieces));
    auto flat = Polygon({ Ring({ { 0, 0 }, { 1, 1 }, { 2, 2 } }) });
    EXPECT_FALSE(flat->Triangulate(triangles));
    EXPECT_TRUE(triangles.empty());
    EXPECT_TRUE(pieces.empty());
}

TEST(ExactPointSetTest, CoincidentPointsAndClosedCircles)
{
    ExactPointSet set;
    EXPECT_TRUE(set.Insert(QPointF(0, 0)));
    EXPECT_TRUE(set.Insert(QPointF(0, 0)));
    EXPECT_TRUE(set.Insert(QPointF(3, 4)));
    EXPECT_TRUE(set.Insert(QPointF(0.1, 0.2)));
    EXPECT_FALSE(set.Insert(QPointF(std::nan(""), 0)));
    EXPECT_EQ(set.Size(), 3);
    // The circle about the origin through (5, 0) holds (3, 4) on its border (3^2 + 4^2 = 5^2).
    auto found = set.RangeSearch(QPointF(0, 0), QPointF(5, 0));
    EXPECT_EQ(found.size(), 3u);
    // Through (4.999..., 0): (3, 4) falls just outside.
    found = set.RangeSearch(QPointF(0, 0), QPointF(std::nextafter(5.0, 0.0), 0));
    EXPECT_EQ(found.size(), 2u);
    // A centre that is not stored, and a set of one point.
    found = set.RangeSearch(QPointF(3, 3), QPointF(3, 4));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], QPointF(3, 4));
    set.Clear();
    EXPECT_EQ(set.Size(), 0);
    EXPECT_TRUE(set.RangeSearch(QPointF(0, 0), QPointF(1, 0)).empty());
    set.Insert(QPointF(1, 1));
    EXPECT_EQ(set.RangeSearch(QPointF(0, 0), QPointF(2, 0)).size(), 1u);
    EXPECT_TRUE(set.RangeSearch(QPointF(0, 0), QPointF(1, 0)).empty());
}

// Rings read back as doubles: a vertex given as a double comes back as that very double (a zero
// of either sign as +0), and a constructed vertex as its exact value rounded, here the crossings
// (1, 2/3) and (2, 1/3) of the triangle and the strip above, whose nearest doubles are 2.0 / 3
// and 1.0 / 3 (IEEE division rounds correctly; both round down, so toward zero alike).
TEST(ExactPolygonTest, RingsReadBackAsDoubles)
{
    const double awkward[][2] = {
        { 0.1, 1e-300 },
        { 5e-324, 71.123456789012345 },
        { -0.0, 42.000000000000007 },
        { -123456.78901234567, 0.30000000000000004 },
        { -1e-17, -2.2250738585072014e-308 },
    };
    QPolygonF given;
    for (const auto& p : awkward)
        given << QPointF(p[0], p[1]);
    auto polygon = Polygon({ given });
    ASSERT_TRUE(polygon);
    ASSERT_EQ(polygon->RingCount(), 1);
    const QPolygonF read = polygon->Ring(0);
    ASSERT_EQ(read.size(), given.size());
    auto bits = [](double v) {
        quint64 b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const QPointF& p : read) {
        SCOPED_TRACE(testing::Message() << p.x() << " " << p.y());
        EXPECT_FALSE(std::signbit(p.x()) && p.x() == 0);
        bool found = false;
        for (const auto& q : awkward) {
            const double x = q[0] == 0 ? 0.0 : q[0];
            found = found || (bits(p.x()) == bits(x) && bits(p.y()) == bits(q[1]));
        }
        EXPECT_TRUE(found);
    }

    auto triangle = Polygon({ Ring({ { 0, 0 }, { 3, 0 }, { 0, 1 } }) });
    auto strip = Polygon({ Ring({ { 1, 0 }, { 2, 0 }, { 2, 3 }, { 1, 3 } }) });
    auto piece = ExactPolygon::Intersection(*triangle, *strip);
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->RingCount(), 1);
    QList<QPointF> corners;
    for (const QPointF& p : piece->Ring(0))
        corners << p;
    EXPECT_TRUE(corners.contains(QPointF(1, 2.0 / 3)));
    EXPECT_TRUE(corners.contains(QPointF(2, 1.0 / 3)));
    for (const QPointF& p : corners) {
        if (p.y() > 0 && p.y() < 1)
            EXPECT_TRUE(bits(p.y()) == bits(2.0 / 3) || bits(p.y()) == bits(1.0 / 3)) << p.y();
    }
}
