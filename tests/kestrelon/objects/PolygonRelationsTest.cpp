// Polygon predicates, signed distances, shared borders and set operations. Expected values are
// worked by hand on unit squares and small integer shapes.
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {
KRPolygon Square(double x0, double y0, double side)
{
    return KRPolygon(QVector<QPointF> { { x0, y0 }, { x0 + side, y0 }, { x0 + side, y0 + side }, { x0, y0 + side } });
}

const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(PolygonRelations, PairsOfSquares)
{
    struct Case
    {
        const char* name;
        KRPolygon other;
        bool overlaps;
        double overlapArea;
        bool crosses, bordersPoint, bordersEdge;
        double borderLength;
        double distance;
    };
    const KRPolygon unit = Square(0, 0, 1);
    const Case cases[] = {
        { "sharing an edge", Square(1, 0, 1), false, 0, true, true, true, 1, 0 },
        { "sharing a corner", Square(1, 1, 1), false, 0, true, true, false, 0, 0 },
        // Overlap [0.5, 1] x [0, 1]; the bottom and top edges run together along [0.5, 1].
        { "overlapping by half", Square(0.5, 0, 1), true, 0.5, true, true, true, 1, 0 },
        // 1 apart in x and y: squared distance 2.
        { "apart", Square(2, 2, 1), false, 0, false, false, false, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double area = -1;
        EXPECT_EQ(unit.OverlapsPolygon(c.other, &area), c.overlaps);
        EXPECT_EQ(area, c.overlapArea);
        EXPECT_EQ(unit.Overlaps(c.other), c.overlaps);
        EXPECT_EQ(unit.CrossesPolygon(c.other), c.crosses);
        EXPECT_EQ(unit.Crosses(c.other), c.crosses);
        EXPECT_EQ(unit.BordersPolygon(c.other, true), c.bordersPoint);
        EXPECT_EQ(unit.BordersPolygon(c.other, false), c.bordersEdge);
        EXPECT_EQ(c.other.BordersPolygon(unit, false), c.bordersEdge);
        QList<QLineF> pieces;
        EXPECT_EQ(unit.GetBorderEdges(c.other, &pieces), c.borderLength);
        EXPECT_EQ(unit.SqrPolygonDistance(c.other), c.distance);
        EXPECT_EQ(c.other.SqrDistance(&unit), c.distance);
        EXPECT_FALSE(unit.ContainsPolygon(c.other));
    }
}

TEST(PolygonRelations, SharedBorderPieces)
{
    const KRPolygon unit = Square(0, 0, 1);
    QList<QLineF> pieces;
    pieces.append(QLineF(9, 9, 9, 9)); // the list is appended to, not cleared
    ASSERT_EQ(unit.GetBorderEdges(Square(1, 0, 1), &pieces), 1);
    ASSERT_EQ(pieces.size(), 2);
    const QLineF piece = pieces[1];
    EXPECT_EQ(std::min(piece.y1(), piece.y2()), 0);
    EXPECT_EQ(std::max(piece.y1(), piece.y2()), 1);
    EXPECT_EQ(piece.x1(), 1);
    EXPECT_EQ(piece.x2(), 1);
    // A neighbour along two sides of an L: the step (1,1)-(1,2) and (1,1)-(2,1) of a 2x2 notch: 1 + 1.
    const KRPolygon ell(QVector<QPointF> { { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } });
    EXPECT_EQ(ell.GetBorderEdges(Square(1, 1, 1)), 2);
    // Nothing shared: the list stays as it was.
    QList<QLineF> none;
    EXPECT_EQ(unit.GetBorderEdges(Square(5, 5, 1), &none), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST(PolygonRelations, NestedSquares)
{
    const KRPolygon outer = Square(0, 0, 4);
    const KRPolygon inner = Square(1, 1, 1);
    double area = 0;
    EXPECT_TRUE(outer.OverlapsPolygon(inner, &area));
    EXPECT_EQ(area, 1);
    EXPECT_TRUE(outer.ContainsPolygon(inner));
    EXPECT_TRUE(outer.Contains(inner));
    EXPECT_TRUE(inner.ContainedByPolygon(outer));
    EXPECT_FALSE(inner.ContainsPolygon(outer));
    // 1 from the inner square's sides to the outer's: negative from the outer, positive from the inner.
    EXPECT_EQ(outer.SqrPolygonDistance(inner), -1);
    EXPECT_EQ(inner.SqrPolygonDistance(outer), 1);
    EXPECT_FALSE(outer.CrossesPolygon(inner));
    EXPECT_FALSE(outer.BordersPolygon(inner, true));
    // Touching the outer boundary from inside is still contained.
    EXPECT_TRUE(outer.ContainsPolygon(Square(0, 0, 1)));
    EXPECT_TRUE(outer.ContainsPolygon(outer));
}

TEST(PolygonRelations, ContainmentIsExact)
{
    // Rounded areas of the same shape can differ in the last place; containment must not.
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 50; ++i) {
        const KRPolygon p(QVector<QPointF> { { u(engine), u(engine) },
                                             { 1 + u(engine), u(engine) },
                                             { 1 + u(engine), 1 + u(engine) },
                                             { u(engine), 1 + u(engine) } });
        EXPECT_TRUE(p.ContainsPolygon(p)) << i;
        const KRPolygon copy(p);
        EXPECT_TRUE(copy.ContainsPolygon(p)) << i;
    }
    Kestrels::sClearKRError();
    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    EXPECT_FALSE(Square(-1, -1, 5).ContainsPolygon(bowTie));
    EXPECT_STREQ(Kestrels::KRError(), "Polygons must be simple");
}

TEST(PolygonRelations, PointsAndDistances)
{
    const KRPolygon unit = Square(0, 0, 1);
    EXPECT_EQ(unit.SqrDistance(0.5, 0.5), -0.25);
    EXPECT_EQ(unit.SqrDistance(QPointF(3, 0.5)), 4);
    const double onEdge = unit.SqrDistance(1.0, 0.5);
    EXPECT_EQ(onEdge, 0);
    EXPECT_TRUE(std::signbit(onEdge));
    EXPECT_TRUE(unit.OverlapsPoint(QPointF(1, 0.5)));
    EXPECT_TRUE(unit.CrossesPoint(QPointF(1, 0.5)));
    EXPECT_FALSE(unit.ContainsPoint(1.0, 0.5));
    EXPECT_FALSE(unit.ContainsPoint(QPointF(1, 0.5)));
    EXPECT_TRUE(unit.ContainsPoint(QPointF(0.5, 0.5)));
    EXPECT_FALSE(unit.CrossesPoint(QPointF(0.5, 0.5)));
    EXPECT_EQ(unit.SqrPointDistance(KRPoint(0.5, 3)), 4);
    EXPECT_FALSE(KRPoint(1, 0.5).ContainedByPolygon(unit));
    EXPECT_TRUE(KRPoint(1, 0.5).OverlapsPolygon(unit));
    // Segments: across the square, then a degenerate one (no segment: infinity, negative inside).
    EXPECT_EQ(unit.SqrDistance(QPointF(-1, 0.5), QPointF(2, 0.5)), 0);
    EXPECT_EQ(unit.SqrDistance(QPointF(3, 0), QPointF(3, 1)), 4);
    EXPECT_EQ(unit.SqrDistance(QPointF(0.5, 0.5), QPointF(0.5, 0.5)), -kInf);
    EXPECT_EQ(unit.SqrDistance(QPointF(5, 5), QPointF(5, 5)), kInf);
    EXPECT_TRUE(unit.ContainedByCircle(0.5, 0.5, std::sqrt(0.5)));
    EXPECT_FALSE(unit.ContainedByCircle(0.5, 0.5, 0.7));
}

TEST(PolygonRelations, Lines)
{
    const KRPolygon unit = Square(0, 0, 2);
    const KRLine inside(QVector<QPointF> { { 0.5, 0.5 }, { 1.5, 0.5 } });
    const KRLine through(QVector<QPointF> { { -1, 1 }, { 3, 1 } });
    const KRLine outside(QVector<QPointF> { { 3, 0 }, { 3, 2 } });
    EXPECT_TRUE(unit.OverlapsLine(inside));
    EXPECT_FALSE(unit.CrossesLine(inside));
    EXPECT_TRUE(unit.ContainsLine(inside));
    EXPECT_TRUE(unit.Contains(inside));
    EXPECT_EQ(unit.SqrLineDistance(inside), -0.25);
    EXPECT_TRUE(unit.OverlapsLine(through));
    EXPECT_TRUE(unit.CrossesLine(through));
    EXPECT_FALSE(unit.ContainsLine(through));
    EXPECT_FALSE(unit.OverlapsLine(outside));
    EXPECT_EQ(unit.SqrLineDistance(outside), 1);
}

TEST(PolygonRelations, Boxes)
{
    const KRPolygon triangle(QVector<QPointF> { { 0, 0 }, { 4, 0 }, { 0, 4 } });
    struct Case
    {
        const char* name;
        Rect2D box;
        bool overlaps;
    };
    const Case cases[] = {
        { "holds the bounds", { -1, 5, -1, 5 }, true },
        { "inside", { 0.5, 1, 0.5, 1 }, true },
        { "beyond the long side", { 3, 4, 3, 4 }, false },
        { "touching the corner (4,0) only", { 4, 5, -1, 0 }, false },
        { "half infinite", { -HUGE_VAL, 0.5, -HUGE_VAL, 0.5 }, true },
        // A box of zero width or height is a segment: it finds the polygons it touches.
        { "zero width through", { 1, 1, -1, 5 }, true },
        { "zero height along the base", { 1, 2, 0, 0 }, true },
        { "zero width beyond", { 5, 5, 0, 4 }, false },
        { "a point inside", { 1, 1, 1, 1 }, true },
        { "a point outside", { 3, 3, 3, 3 }, false },
        { "empty", { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(triangle.OverlapsRect(c.box), c.overlaps) << c.name;
    // The distance from a box: (5,0)-(6,1) is 1 right of the corner (4,0).
    EXPECT_EQ(triangle.SqrDistance(Rect2D { 5, 6, 0, 1 }), 1);
    EXPECT_TRUE(triangle.ContainedByRect(Rect2D { 0, 4, 0, 4 }));
    EXPECT_FALSE(triangle.ContainedByRect(Rect2D { 0, 3, 0, 4 }));
    // A polygon that cannot be intersected cannot answer for a box.
    Kestrels::sClearKRError();
    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    EXPECT_FALSE(bowTie.OverlapsRect(Rect2D { 0.5, 1.5, 0.5, 1.5 }));
    EXPECT_STREQ(Kestrels::KRError(), "Overlap couldn't be calculated (non-simple polygon)");
}

TEST(PolygonRelations, NonSimpleFallBackToBoundariesAndFirstVertices)
{
    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    double area = 7;
    // Boundaries meet.
    EXPECT_TRUE(bowTie.OverlapsPolygon(Square(1.5, 0.5, 2), &area));
    EXPECT_EQ(area, 0);
    // No contact: the square holds the bow tie's first vertex.
    EXPECT_TRUE(bowTie.OverlapsPolygon(Square(-1, -1, 4)));
    EXPECT_FALSE(bowTie.OverlapsPolygon(Square(5, 5, 1)));
}

TEST(PolygonOperations, IntersectionAndUnion)
{
    const KRPolygon unit = Square(0, 0, 1);
    Kestrels::sClearKRError();
    EXPECT_EQ(KRPolygon::GetIntersection({}), nullptr);
    EXPECT_STREQ(Kestrels::KRError(), "No polygons found");

    std::unique_ptr<KRPolygon> same(KRPolygon::GetIntersection({ &unit }));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->GetArea(), 1);
    const KRPolygon far = Square(5, 5, 1);
    std::unique_ptr<KRPolygon> none(KRPolygon::GetIntersection({ &unit, &far }));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->GetVertices().isEmpty());
    EXPECT_FALSE(none->OverlapsRect(Rect2D { -10, 10, -10, 10 }));

    const KRPolygon shifted = Square(0.5, 0, 1);
    const KRPolygon third = Square(0.75, 0.5, 1);
    std::unique_ptr<KRPolygon> all(KRPolygon::GetIntersection({ &unit, &shifted, &third }));
    EXPECT_EQ(all->GetArea(), 0.25 * 0.5); // [0.75, 1] x [0.5, 1]
    std::unique_ptr<KRPolygon> joined(KRPolygon::GetUnion({ &unit, &shifted, &third }));
    // 1.5 for the first two, plus the part of the third beyond x = 1.5 or above y = 1:
    // 0.25 x 0.5 (x in [1.5,1.75], y in [0.5,1]) + 1 x 0.5 (y in [1,1.5]) = 0.125 + 0.5.
    EXPECT_EQ(joined->GetArea(), 1.5 + 0.625);
    // Squares touching at a corner and then a third across both.
    const KRPolygon corner = Square(1, 1, 1);
    const KRPolygon across = Square(0.5, 0.5, 1);
    std::unique_ptr<KRPolygon> chain(KRPolygon::GetUnion({ &unit, &corner, &across }));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->GetArea(), 3 - 0.25 - 0.25);

    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    Kestrels::sClearKRError();
    EXPECT_EQ(KRPolygon::GetUnion({ &unit, &bowTie }), nullptr);
    EXPECT_STREQ(Kestrels::KRError(), "Input polygons must be simple");
    EXPECT_EQ(KRPolygon::GetIntersection({ &bowTie }), nullptr);

    double area = -1;
    EXPECT_TRUE(unit.GetIntersectionArea(&shifted, area));
    EXPECT_EQ(area, 0.5);
    EXPECT_FALSE(unit.GetIntersectionArea(&bowTie, area));
    EXPECT_EQ(area, 0);
}

TEST(PolygonOperations, TrianglesAndConvexPieces)
{
    const KRPolygon ell(QVector<QPointF> { { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } });
    QVector<KRPolygon*> triangles;
    ASSERT_TRUE(ell.Triangulate(triangles));
    EXPECT_EQ(triangles.size(), 4);
    double sum = 0;
    for (KRPolygon* t : triangles) {
        EXPECT_EQ(t->GetVertices()[0].size(), 3);
        EXPECT_GT(t->GetArea(), 0);
        EXPECT_TRUE(ell.ContainsPolygon(*t));
        sum += t->GetArea();
    }
    EXPECT_EQ(sum, 3);
    qDeleteAll(triangles);

    QVector<const KRPolygon*> pieces;
    ASSERT_TRUE(ell.Decompose(pieces));
    EXPECT_GE(pieces.size(), 2);
    sum = 0;
    for (const KRPolygon* piece : pieces) {
        EXPECT_TRUE(ell.ContainsPolygon(*piece));
        sum += piece->GetArea();
    }
    EXPECT_EQ(sum, 3);
    qDeleteAll(pieces);
    pieces.clear();

    const KRPolygon hexagon(QVector<QPointF> { { 0, 0 }, { 2, 0 }, { 3, 1 }, { 2, 2 }, { 0, 2 }, { -1, 1 } });
    ASSERT_TRUE(hexagon.Decompose(pieces));
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0]->GetArea(), 6);
    EXPECT_TRUE(pieces[0]->ContainsPolygon(hexagon));
    qDeleteAll(pieces);
    pieces.clear();

    Kestrels::sClearKRError();
    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    EXPECT_FALSE(bowTie.Triangulate(triangles));
    EXPECT_STREQ(Kestrels::KRError(), "Input polygon must be simple");
    EXPECT_FALSE(bowTie.Decompose(pieces));
}

TEST(PolygonOperations, EdgeIntersections)
{
    const KRPolygon square = Square(0, 0, 2);
    const QList<QPointF> points = square.GetEdgeIntersections(QPointF(-1, 1), QPointF(3, 1));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].x(), 0);
    EXPECT_EQ(points[1].x(), 2);
    EXPECT_TRUE(square.GetEdgeIntersections(QPointF(0.5, 0.5), QPointF(1, 1)).isEmpty());
}

TEST(PolygonOperations, RandomPointsAreUniformOverThePolygon)
{
    // Shares worked by hand from the areas. An L of three unit cells, [0,1]x[0,1], [0,1]x[1,2] and
    // [1,2]x[0,1] (75 % of its box, drawn in the box): 1/3 in each. A thin L of a long arm 9.99 x 0.01
    // beside a short one 0.01 x 2 (0.6 % of its box, drawn piece by piece): 0.0999 and 0.02 of its
    // area 0.1199; and along the long arm of a thin L 10 x 10, a tenth in each unit of x. The counts
    // are tested with Pearson's chi-square, below the 0.1 % point of the distribution: 13.82 for two
    // degrees of freedom, 10.83 for one, 27.88 for nine.
    struct Case
    {
        const char* what;
        QVector<QPointF> ring;
        std::vector<double> shares;
        std::function<int(const QPointF&)> cell; // -1 for a point counted in no cell
        double limit;
    };
    const Case cases[] = {
        { "L of three cells",
          { { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } },
          { 1.0 / 3, 1.0 / 3, 1.0 / 3 },
          [](const QPointF& p) { return p.y() > 1   ? 1
                                        : p.x() > 1 ? 2
                                                    : 0; },
          13.82 },
        { "thin L of unequal arms",
          { { 0, 0 }, { 10, 0 }, { 10, 0.01 }, { 0.01, 0.01 }, { 0.01, 2 }, { 0, 2 } },
          { 0.0999 / 0.1199, 0.02 / 0.1199 },
          [](const QPointF& p) { return p.x() > 0.01 && p.y() <= 0.01 ? 0 : 1; },
          10.83 },
        { "thin L along its long arm",
          { { 0, 0 }, { 10, 0 }, { 10, 0.01 }, { 0.01, 0.01 }, { 0.01, 10 }, { 0, 10 } },
          std::vector<double>(10, 0.1),
          [](const QPointF& p) { return p.y() > 0.01 || p.x() < 0.01 ? -1 : std::min(9, int(p.x())); },
          27.88 },
    };
    for (const Case& c : cases) {
        const KRPolygon polygon(c.ring);
        std::mt19937 engine(11);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const QVector<QPointF> points = polygon.GetRandomPoints([&] { return u(engine); }, 4000);
        ASSERT_EQ(points.size(), 4000) << c.what;
        std::vector<double> counts(c.shares.size(), 0.0);
        double counted = 0;
        for (const QPointF& p : points) {
            EXPECT_TRUE(polygon.OverlapsPoint(p)) << c.what << " " << p.x() << " " << p.y();
            const int k = c.cell(p);
            if (k >= 0) {
                ++counts[size_t(k)];
                ++counted;
            }
        }
        // Along the long arm the first unit lacks the corner 0.01 x 0.01, a share of 1e-3 that the
        // test cannot see.
        double chiSquare = 0;
        for (size_t k = 0; k < counts.size(); ++k) {
            const double expected = counted * c.shares[k];
            chiSquare += (counts[k] - expected) * (counts[k] - expected) / expected;
        }
        EXPECT_LT(chiSquare, c.limit) << c.what;
    }
}

TEST(PolygonOperations, RandomPoints)
{
    const KRPolygon unit = Square(0, 0, 1);
    EXPECT_TRUE(unit.GetRandomPoints([] { return 0.5; }, 0).isEmpty());
    const QVector<QPointF> centre = unit.GetRandomPoints([] { return 0.5; }, 3);
    ASSERT_EQ(centre.size(), 3);
    for (const QPointF& p : centre) {
        EXPECT_EQ(p.x(), 0.5);
        EXPECT_EQ(p.y(), 0.5);
    }
    // x is drawn before y.
    int call = 0;
    const QPointF first = unit.GetRandomPoint([&] { return ++call == 1 ? 0.25 : 0.75; });
    EXPECT_EQ(first.x(), 0.25);
    EXPECT_EQ(first.y(), 0.75);

    // A thin L (area 2 * 0.01 * 10 - 0.0001 ~ 0.2 of a 10 x 10 box: 0.2 %) is sampled piece by piece.
    const KRPolygon thin(
        QVector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 0.01 }, { 0.01, 0.01 }, { 0.01, 10 }, { 0, 10 } });
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const QVector<QPointF> points = thin.GetRandomPoints([&] { return u(engine); }, 200);
    ASSERT_EQ(points.size(), 200);
    int upright = 0;
    for (const QPointF& p : points) {
        EXPECT_TRUE(thin.OverlapsPoint(p)) << p.x() << " " << p.y();
        upright += p.y() > 0.01;
    }
    // Both arms hold about half the area.
    EXPECT_GT(upright, 60);
    EXPECT_LT(upright, 140);

    Kestrels::sClearKRError();
    const KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    EXPECT_TRUE(bowTie.GetRandomPoints([&] { return u(engine); }, 5).isEmpty());
    EXPECT_STREQ(Kestrels::KRError(), "Polygon must be simple");
    // A generator that never lands inside gives up instead of looping for ever.
    const KRPolygon ring(QList<QPolygonF> { QPolygonF(QVector<QPointF> { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }),
                                            QPolygonF(QVector<QPointF> { { 1, 1 }, { 1, 3 }, { 3, 3 }, { 3, 1 } }) },
                         -1);
    EXPECT_TRUE(ring.GetRandomPoints([] { return 0.5; }, 1).isEmpty());
}
