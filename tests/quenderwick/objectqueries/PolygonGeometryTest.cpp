// Polygon geometry through object handles against R's sf (GEOS): areas, centroids, intersections
// with rectangles and polygons, and unions of polygons with holes. The shapes are in
// tests/data/sf/polygons.txt; reference.R computed reference.txt from them once.

#include "GeographyBuildingAPI.h"
#include "InstalledController.h"
#include "MersenneTwister.h"
#include "ObjectGeometryAPI.h"
#include "PluginGeographies.h"
#include "RandomAPI.h"
#include "SfShapes.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Signed area of rings by the shoelace formula: counter-clockwise rings positive, holes negative.
double ShoelaceArea(const QList<QVector<QPointF>>& rings)
{
    // Each term is the cross product of two neighbouring vertices, so the sum is twice the area.
    // The unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2 and gives 1. A hole wound
    // clockwise adds negative terms and is subtracted without special treatment.
    double sum = 0;
    for (const QVector<QPointF>& ring : rings) {
        for (int i = 0; i < ring.size(); ++i) {
            const QPointF& a = ring[i];
            // The index wraps to 0 after the last vertex, so the closing edge counts and rings
            // need not repeat their first point.
            const QPointF& b = ring[(i + 1) % ring.size()];
            sum += a.x() * b.y() - b.x() * a.y();
        }
    }
    return sum / 2;
}

void ExpectClose(double expected, double actual, const std::string& what)
{
    // The tolerance is relative above 1 and absolute below it: an expected 200 allows 2e-7, an
    // expected 0.001 allows 1e-9. A NaN fails, because the comparison is then false.
    EXPECT_LE(std::fabs(expected - actual), 1e-9 * std::max(1.0, std::fabs(expected)))
        << what << ": " << expected << " vs " << actual;
}

// Fixture with one geography whose five objects are checked out at time 50 and kept by name. The
// handles belong to the fixture: tests borrow them and must not return them, because TearDown
// does.
class PolygonGeometry : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        shapes = ReadShapes();
        // The fixed object numbers 3 and 4 used below for the bow tie and the point hold only with
        // exactly three polygons before them.
        ASSERT_EQ(3, shapes.polygons.size());
        ASSERT_EQ(4, shapes.rects.size());
        // Objects in the order of the names (P1, P2, P3), then a self-intersecting bow tie and a point.
        geography = BuildGeography(QRectF(-10, -10, 40, 40), 0, 100, [&] {
            // Each polygon gets a chain of its own. This loop and keys() walk the map in the same
            // order, so object i is names[i] when the handles are fetched.
            for (const QList<QList<QPointF>>& rings : shapes.polygons) {
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), rings, Span(0, 100)))
                    return false;
            }
            // The edges (0,0)-(4,4) and (4,0)-(0,4) cross at (2,2). The two halves wind in
            // opposite directions, so the shoelace terms 0 - 16 + 16 + 0 cancel.
            return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                          QList<QPointF> { { 0, 0 }, { 4, 4 }, { 4, 0 }, { 0, 4 } }, Span(0, 100))
                   && VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(1, 1), Span(0, 100));
        });
        ASSERT_GE(geography, 0);
        const QStringList names = shapes.polygons.keys();
        for (int i = 0; i < names.size(); ++i)
            handles[names[i]] = VELT_GetObject(geography, unsigned(i), 50);
        handles[QStringLiteral("bowtie")] = VELT_GetObject(geography, 3, 50);
        handles[QStringLiteral("point")] = VELT_GetObject(geography, 4, 50);
        for (const VELT_Object& h : handles)
            ASSERT_FALSE(h.isEmpty());
    }
    // The handles go back while the controller is still up, before the base class tears down.
    void TearDown() override
    {
        for (const VELT_Object& h : handles)
            VELT_ReturnObject(h);
        InstalledController::TearDown();
    }

    // Turns a name such as "P1+P2" from the reference lines into handles in the same order. The
    // method is const, so looking up an unknown name yields a default handle and adds no entry to
    // the map.
    QVector<VELT_Object> Group(const QString& names) const
    {
        QVector<VELT_Object> group;
        for (const QString& name : names.split(QLatin1Char('+')))
            group.append(handles[name]);
        return group;
    }

    Shapes shapes;
    int geography = -1;
    QMap<QString, VELT_Object> handles;
};

// Each reference line starts with the kind of query and the name or names it applies to, followed
// by the expected numbers. Kinds that produce rings end with the total area and the number of
// rings, which the common check at the end of the loop reads.
TEST_F(PolygonGeometry, AgreesWithSf)
{
    const QStringList reference = Lines(QStringLiteral("reference.txt"));
    // With a missing or shortened file the loop would run too few times, or not at all, and the
    // test would still pass; the count prevents that.
    ASSERT_EQ(24, reference.size());
    for (const QString& line : reference) {
        const QStringList w = Words(line);
        const std::string what = line.toStdString();
        QList<QVector<QPointF>> rings;
        // No area is negative, so -1 shows later whether a call wrote to the output.
        double area = -1;
        if (w[0] == QLatin1String("area")) {
            ASSERT_TRUE(VELT_GetPolygonArea(handles[w[1]], area)) << what;
            ExpectClose(w[2].toDouble(), area, what);
        } else if (w[0] == QLatin1String("centroid")) {
            QPointF centroid;
            ASSERT_TRUE(VELT_GetPolygonCentroid(handles[w[1]], centroid)) << what;
            ExpectClose(w[2].toDouble(), centroid.x(), what);
            ExpectClose(w[3].toDouble(), centroid.y(), what);
            // A centroid line carries no area and no ring count, so it must not reach the ring
            // check below.
            continue;
        } else if (w[0] == QLatin1String("rect")) {
            const bool made = VELT_GetPolygonRectIntersection(handles[w[1]], shapes.rects[w[2]], rings, area);
            // An empty intersection may come as no polygon: then the outputs stay as they were.
            if (!made) {
                // For a rectangle line w[3] is the area and w[4] the number of rings. Returning
                // false is accepted only where the reference expects no rings.
                EXPECT_EQ(0, w[4].toInt()) << what;
                EXPECT_EQ(-1, area) << what;
                continue;
            }
            ExpectClose(w[3].toDouble(), area, what);
        } else if (w[0] == QLatin1String("intersection")) {
            // The name column holds two names joined by a plus sign, which is why the area is w[2]
            // here but w[3] for a rectangle.
            const QVector<VELT_Object> pair = Group(w[1]);
            ASSERT_TRUE(VELT_GetPolygonIntersection(pair[0], pair[1], rings, area)) << what;
            ExpectClose(w[2].toDouble(), area, what);
        } else if (w[0] == QLatin1String("union")) {
            // The union call reports no area, so its result is judged from the rings alone.
            ASSERT_TRUE(VELT_GetPolygonUnion(Group(w[1]), rings)) << what;
        } else {
            // An unknown keyword ends the test, so a mistyped reference line cannot be passed
            // over.
            FAIL() << what;
        }
        // Counting from the end suits the kinds with different numbers of name columns. For an
        // "area" line the first value is really the polygon's name, which is harmless because the
        // check below skips that kind.
        const double expectedArea = w[w.size() - 2].toDouble();
        const int expectedRings = w.last().toInt();
        if (w[0] != QLatin1String("area")) {
            EXPECT_EQ(expectedRings, rings.size()) << what;
            // This checks the returned outline separately from the reported area, including its
            // winding: a 10 by 10 square with a 2 by 2 hole must give 96, and a hole wound like
            // the outer ring would give 104.
            ExpectClose(expectedArea, ShoelaceArea(rings), what + " (rings)");
        }
    }
}

TEST_F(PolygonGeometry, ASelfIntersectingPolygonHasNoAreaAndItsBoxCentre)
{
    // The start value is not 0, so the 0 expected below must have been written by the call even
    // though it returns false.
    double area = 5;
    EXPECT_FALSE(VELT_GetPolygonArea(handles[QStringLiteral("bowtie")], area));
    EXPECT_EQ(0, area);
    QPointF centroid;
    ASSERT_TRUE(VELT_GetPolygonCentroid(handles[QStringLiteral("bowtie")], centroid));
    // The box runs from 0 to 4 on both axes, hence (2, 2).
    EXPECT_EQ(QPointF(2, 2), centroid);
    // Its rings come back as they were given; it takes part in no intersection or union.
    QList<QVector<QPointF>> rings { { { 9, 9 } } };
    ASSERT_TRUE(VELT_GetPolygonVertices(handles[QStringLiteral("bowtie")], rings));
    // The ring set beforehand must have been replaced, not added to. value(0) gives an empty ring
    // if there is none, so a failure shows as a mismatch and not as an index out of range.
    EXPECT_EQ((QVector<QPointF> { { 0, 0 }, { 4, 4 }, { 4, 0 }, { 0, 4 } }), rings.value(0));
    area = 7;
    // The next three calls are refused and must leave both outputs as they are, so one comparison
    // after them covers them together.
    const QList<QVector<QPointF>> before = rings;
    EXPECT_FALSE(VELT_GetPolygonRectIntersection(handles[QStringLiteral("bowtie")], QRectF(0, 0, 1, 1), rings, area));
    EXPECT_FALSE(
        VELT_GetPolygonIntersection(handles[QStringLiteral("P1")], handles[QStringLiteral("bowtie")], rings, area));
    EXPECT_FALSE(VELT_GetPolygonUnion(Group(QStringLiteral("P1+bowtie")), rings));
    EXPECT_EQ(7, area);
    EXPECT_EQ(before, rings);
}

TEST_F(PolygonGeometry, UnionsOfOneHandleOrWithAPoint)
{
    QList<QVector<QPointF>> rings;
    ASSERT_TRUE(VELT_GetPolygonUnion(Group(QStringLiteral("P1")), rings));
    QList<QVector<QPointF>> own;
    ASSERT_TRUE(VELT_GetPolygonVertices(handles[QStringLiteral("P1")], own));
    // A union of one polygon returns its vertices unchanged, in the same order and from the same
    // starting point, so no tolerance is used.
    EXPECT_EQ(own, rings);
    // One handle that is not a polygon refuses the whole union, even with valid polygons on both
    // sides of it. The rings from the first call must survive this and the empty list.
    EXPECT_FALSE(VELT_GetPolygonUnion(Group(QStringLiteral("P1+point+P2")), rings));
    EXPECT_FALSE(VELT_GetPolygonUnion(QVector<VELT_Object>(), rings));
    EXPECT_EQ(own, rings);
    // Shapes that are not polygons have no polygon geometry.
    double area = 3;
    QPointF centroid(8, 8);
    EXPECT_FALSE(VELT_GetPolygonArea(handles[QStringLiteral("point")], area));
    EXPECT_FALSE(VELT_GetPolygonCentroid(handles[QStringLiteral("point")], centroid));
    EXPECT_FALSE(VELT_GetPolygonVertices(handles[QStringLiteral("point")], rings));
    EXPECT_EQ(QPointF(8, 8), centroid);
}

TEST_F(PolygonGeometry, RandomPointsLieInsideAndRepeatWithTheSeed)
{
    // P1 has two holes; even-odd crossing over all rings tells inside from outside.
    const QList<QList<QPointF>> rings = shapes.polygons[QStringLiteral("P1")];
    // Counts the edges crossed by a ray from p towards larger x. A point in a hole crosses the
    // hole's ring and the outer ring once each, so two flips leave it outside.
    auto inside = [&](const QPointF& p) {
        bool in = false;
        for (const QList<QPointF>& ring : rings) {
            // j trails i by one and starts at the last vertex, which brings in the closing edge
            // first.
            for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                const QPointF& a = ring[i];
                const QPointF& b = ring[j];
                // Using the same strict comparison for both ends counts a vertex level with p for
                // one side only. It also skips horizontal edges, so the division below never has a
                // zero divisor.
                if ((a.y() > p.y()) != (b.y() > p.y())
                    && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                    in = !in;
            }
        }
        return in;
    };
    VELT_SetRandomSeed(17);
    QVector<QPointF> first;
    ASSERT_TRUE(VELT_GetRandomPointsInPolygon(handles[QStringLiteral("P1")], 500, first));
    ASSERT_EQ(500, first.size());
    for (const QPointF& p : first)
        EXPECT_TRUE(inside(p)) << p.x() << " " << p.y();
    // Seeding again with the same number must restart the sequence, so the second call has to give
    // the same points in the same order.
    VELT_SetRandomSeed(17);
    QVector<QPointF> again;
    ASSERT_TRUE(VELT_GetRandomPointsInPolygon(handles[QStringLiteral("P1")], 500, again));
    EXPECT_EQ(first, again);
    // A count of zero, a negative count and an object that is not a polygon are refused without
    // clearing the points already in the vector.
    EXPECT_FALSE(VELT_GetRandomPointsInPolygon(handles[QStringLiteral("P1")], 0, again));
    EXPECT_FALSE(VELT_GetRandomPointsInPolygon(handles[QStringLiteral("P1")], -3, again));
    EXPECT_FALSE(VELT_GetRandomPointsInPolygon(handles[QStringLiteral("point")], 3, again));
    EXPECT_EQ(first, again);
}

TEST_F(PolygonGeometry, CommonBorderOfTwoSquares)
{
    // Squares side by side share the edge x = 1 from y = 0 to 1; a third square touches at a corner.
    const int squares = BuildGeography(QRectF(0, 0, 5, 5), 0, 10, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 1, 1), Span(0, 10))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(1, 0, 1, 1), Span(0, 10))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(2, 1, 1, 1), Span(0, 10));
    });
    ASSERT_GE(squares, 0);
    // The numbers follow the order in which the squares were added. Time 5 lies within their span
    // of 0 to 10.
    const VELT_Object a = VELT_GetObject(squares, 0, 5);
    const VELT_Object b = VELT_GetObject(squares, 1, 5);
    const VELT_Object c = VELT_GetObject(squares, 2, 5);
    QList<QLineF> segments;
    ASSERT_TRUE(VELT_GetCommonPolygonBorder(a, b, segments));
    // The border may come in several pieces, so the lengths are added up and each piece is checked
    // to lie on x = 1.
    double length = 0;
    for (const QLineF& s : segments) {
        length += s.length();
        EXPECT_EQ(1, s.p1().x());
        EXPECT_EQ(1, s.p2().x());
    }
    EXPECT_DOUBLE_EQ(1, length);
    QList<QLineF> none;
    // c covers x from 2 to 3 and y from 1 to 2, so it meets b at (2, 1) and has no point in common
    // with a. Having no common border is a success with an empty list, unlike the two refused
    // calls below.
    ASSERT_TRUE(VELT_GetCommonPolygonBorder(a, c, none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(VELT_GetCommonPolygonBorder(a, VELT_Object(), none));
    EXPECT_FALSE(VELT_GetCommonPolygonBorder(a, handles[QStringLiteral("point")], none));
    // TearDown returns only the handles in the fixture's map, so these three must be returned
    // here.
    VELT_ReturnObject(a);
    VELT_ReturnObject(b);
    VELT_ReturnObject(c);
}
} // namespace
