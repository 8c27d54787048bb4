// Calls with indices at and past the object count, unknown geography ids, empty handles, counts
// below 1 and distances that are negative or not numbers: each answers false (or an empty handle)
// without touching the outputs or leaving a record checked out.

#include "GeographyBuildingAPI.h"
#include "HilbertTreeRecordInspector.h"
#include "InstalledController.h"
#include "ObjectGeometryAPI.h"
#include "ObjectQueryAPI.h"
#include "PluginGeographies.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace {
// Holds a geography of two polygons and one of three points, both queried at 50, inside the
// polygons' span of 0 to 100. Tests pair one bad argument with good ones from here, then use
// Balanced to see that no record stayed checked out.
class HostileCalls : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        // Each polygon gets a chain of its own, which makes them two objects, with indices 0 and
        // 1. The && makes the builder answer false as soon as one cannot be added.
        polygons = BuildGeography(QRectF(0, 0, 10, 10), 0, 100, [] {
            return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 1, 1), Span(0, 100))
                   && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(1, 0, 1, 1), Span(0, 100));
        });
        points = PointGeography({ { 1, 1 }, { 2, 2 }, { 3, 3 } });
        // A failed assertion here keeps the test body from running, so Balanced never looks up a
        // geography by a negative id.
        ASSERT_GE(polygons, 0);
        ASSERT_GE(points, 0);
    }

    // True when neither R-tree has a record checked out. Both are examined because a query may
    // take its object from one geography and search the other.
    bool Balanced() const
    {
        return HeldRecords(*VectorGeography(polygons)->GetKestrels()->GetRTree()).isEmpty()
               && HeldRecords(*VectorGeography(points)->GetKestrels()->GetRTree()).isEmpty();
    }

    int polygons = -1;
    int points = -1;
};

TEST_F(HostileCalls, AddressesOutsideTheGeographiesGiveFalse)
{
    // Both ids are at least 0, so this sum exceeds either of them: ids 0 and 1 would give 101.
    const int unknown = points + polygons + 100;
    // 2 is the first index past the two polygons. The last two values would turn negative in a
    // 32-bit int, UINT_MAX into -1, and so pass a signed comparison with the count.
    const unsigned indices[] = { 2, 3, 1000, unsigned(INT_MAX), unsigned(INT_MAX) + 1u, UINT_MAX };
    const double nan = std::nan("");
    for (unsigned index : indices) {
        SCOPED_TRACE(index);
        // Polygons have two objects, so every index here is at or past their count.
        for (int geography : { polygons, unknown, -1 }) {
            // The outputs start at 7, so a call that clears, resizes or fills them before refusing
            // is noticed below.
            QPointF point(7, 7);
            QRectF bounds(7, 7, 7, 7);
            QList<QVector<QPointF>> parts { { { 7, 7 } } };
            QVector<unsigned> ids { 7 };
            QVector<QVector<unsigned>> rings { { 7 } };
            EXPECT_TRUE(VELT_GetObject(geography, index, 50).isEmpty());
            EXPECT_FALSE(VELT_GetPointVertex(geography, index, 50, point));
            EXPECT_FALSE(VELT_GetLineVertices(geography, index, 50, parts));
            EXPECT_FALSE(VELT_GetObjectBounds(geography, index, 50, bounds));
            EXPECT_FALSE(VELT_ObjectQuery(geography, index, points, 50, ids));
            EXPECT_FALSE(VELT_GetPolygonNeighborRings(geography, index, 50, 1, true, rings));
            EXPECT_EQ(QPointF(7, 7), point);
            EXPECT_EQ(QRectF(7, 7, 7, 7), bounds);
            EXPECT_EQ(7, parts[0][0].x());
            EXPECT_EQ(QVector<unsigned> { 7 }, ids);
            EXPECT_EQ(QVector<unsigned> { 7 }, rings[0]);
        }
        QVector<unsigned> ids { 7 };
        // Object 0 exists, so only the unknown searched geography can cause this refusal.
        EXPECT_FALSE(VELT_ObjectQuery(polygons, 0, unknown, 50, ids));
        EXPECT_EQ(QVector<unsigned> { 7 }, ids);
    }
    // One vector goes through all the circle and rectangle queries and is compared once after
    // them, which works because each must leave it alone.
    QVector<unsigned> ids { 7 };
    QVector<neighborDatum> neighbours(1);
    QVector<QVector<neighborDatum>> rows(1);
    QVector<QVector<unsigned>> rings;
    EXPECT_FALSE(VELT_CircleQuery(unknown, QPointF(1, 1), 2, 50, ids));
    EXPECT_FALSE(VELT_CircleQuery(points, QPointF(1, 1), -2, 50, ids));
    // NaN compares false with everything, so a check for a radius below 0 would not catch it.
    EXPECT_FALSE(VELT_CircleQuery(points, QPointF(1, 1), nan, 50, ids));
    EXPECT_FALSE(VELT_CircleQuery(points, QPointF(nan, 1), 2, 50, ids));
    EXPECT_FALSE(VELT_RectQuery(unknown, QRectF(0, 0, 5, 5), 50, ids));
    EXPECT_FALSE(VELT_RectQuery(points, QRectF(0, 0, nan, 5), 50, ids));
    EXPECT_FALSE(VELT_MBRQuery(unknown, QRectF(0, 0, 5, 5), 50, ids));
    EXPECT_FALSE(VELT_RectTimeQuery(unknown, QRectF(0, 0, 5, 5), 0, 50, ids));
    EXPECT_EQ(QVector<unsigned> { 7 }, ids);
    EXPECT_FALSE(VELT_NearestNeighborQuery(unknown, QPointF(1, 1), 50, 2, neighbours));
    EXPECT_FALSE(VELT_NearestNeighborQuery(points, QPointF(1, 1), 50, 0, neighbours));
    EXPECT_FALSE(VELT_NearestNeighborQuery(points, QPointF(1, 1), 50, -4, neighbours));
    EXPECT_FALSE(VELT_NearestNeighborQuery(points, QPointF(nan, 1), 50, 2, neighbours));
    EXPECT_EQ(1, neighbours.size());
    EXPECT_FALSE(VELT_NearestNeighborObjectQuery(unknown, points, 50, 2, rows, false));
    EXPECT_FALSE(VELT_NearestNeighborObjectQuery(points, unknown, 50, 2, rows, false));
    EXPECT_FALSE(VELT_NearestNeighborObjectQuery(points, points, 50, -1, rows, false));
    EXPECT_FALSE(VELT_RangeObjectQuery(unknown, points, 50, 2, rows, false));
    EXPECT_FALSE(VELT_RangeObjectQuery(points, unknown, 50, 2, rows, false));
    EXPECT_FALSE(VELT_RangeObjectQuery(points, points, 50, -2, rows, false));
    EXPECT_FALSE(VELT_RangeObjectQuery(points, points, 50, nan, rows, false));
    EXPECT_FALSE(VELT_GetPolygonNeighborRings(polygons, 0, 50, 0, true, rings));
    EXPECT_FALSE(VELT_GetPolygonNeighborRings(polygons, 0, 50, -3, true, rings));
    // The index and the ring count are good here, but 500 lies past the polygons' span of 0 to
    // 100.
    EXPECT_FALSE(VELT_GetPolygonNeighborRings(polygons, 0, 500, 1, true, rings));
    EXPECT_TRUE(Balanced());
}

TEST_F(HostileCalls, EmptyHandlesGiveFalse)
{
    const VELT_Object empty;
    QList<QVector<QPointF>> rings { { { 7, 7 } } };
    QPointF centroid(7, 7);
    double area = 7;
    QVector<QPointF> randomPoints { { 7, 7 } };
    QList<QLineF> segments;
    QVector<unsigned> ids { 7 };
    QVector<double> areas { 7 };
    EXPECT_FALSE(VELT_GetPolygonVertices(empty, rings));
    EXPECT_FALSE(VELT_GetPolygonCentroid(empty, centroid));
    EXPECT_FALSE(VELT_GetPolygonArea(empty, area));
    // The area is the exception among these outputs: this call sets it to 0 when it fails. It goes
    // back to 7 so that the later calls can be checked for leaving it alone.
    EXPECT_EQ(0, area);
    area = 7;
    EXPECT_FALSE(VELT_GetRandomPointsInPolygon(empty, 5, randomPoints));
    EXPECT_FALSE(VELT_GetCommonPolygonBorder(empty, empty, segments));
    EXPECT_FALSE(VELT_GetPolygonRectIntersection(empty, QRectF(0, 0, 1, 1), rings, area));
    EXPECT_FALSE(VELT_GetPolygonIntersection(empty, empty, rings, area));
    // Two empty handles and a single one are both tried, so a union of one shape cannot skip the
    // check.
    EXPECT_FALSE(VELT_GetPolygonUnion({ empty, empty }, rings));
    EXPECT_FALSE(VELT_GetPolygonUnion({ empty }, rings));
    EXPECT_FALSE(VELT_PolygonQuery(empty, points, 50, ids, &areas));
    // Giving back an empty handle must pass without an exception.
    VELT_ReturnObject(empty);
    EXPECT_EQ(QPointF(7, 7), centroid);
    EXPECT_EQ(7, area);
    EXPECT_EQ(7, rings[0][0].x());
    EXPECT_EQ(QVector<QPointF> { QPointF(7, 7) }, randomPoints);
    EXPECT_TRUE(segments.isEmpty());
    EXPECT_EQ(QVector<unsigned> { 7 }, ids);
    EXPECT_EQ(QVector<double> { 7 }, areas);

    // A polygon handle with an unknown searched geography or a rectangle that is not finite.
    const VELT_Object polygon = VELT_GetObject(polygons, 0, 50);
    // With an empty handle the calls below would be refused for the wrong reason.
    ASSERT_FALSE(polygon.isEmpty());
    EXPECT_FALSE(VELT_PolygonQuery(polygon, points + polygons + 100, 50, ids, &areas));
    EXPECT_FALSE(VELT_GetPolygonRectIntersection(polygon, QRectF(0, 0, std::nan(""), 1), rings, area));
    // An infinite width is not NaN, so it needs a test for finite values rather than one for NaN
    // alone.
    EXPECT_FALSE(VELT_GetPolygonRectIntersection(polygon, QRectF(0, 0, HUGE_VAL, 1), rings, area));
    EXPECT_EQ(QVector<unsigned> { 7 }, ids);
    EXPECT_EQ(7, area);
    // The polygon is still checked out, so the check must fail here. This shows that Balanced does
    // notice a held record, which gives its true results elsewhere their meaning.
    EXPECT_FALSE(Balanced());
    VELT_ReturnObject(polygon);
    EXPECT_TRUE(Balanced());
}

// Unlike an empty handle, a filled handle of the wrong kind raises velt_error instead of answering
// false.
TEST_F(HostileCalls, AShapeOfTheWrongKindAsPolygonQueryRaises)
{
    const VELT_Object point = VELT_GetObject(points, 0, 50);
    ASSERT_FALSE(point.isEmpty());
    QVector<unsigned> ids;
    try {
        VELT_PolygonQuery(point, polygons, 50, ids, nullptr);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below does not catch it.
        FAIL() << "no velt_error";
    } catch (const velt_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Invalid object type"));
    }
    // The handle still belongs to the caller after the exception and has to be given back before
    // the balance can hold.
    VELT_ReturnObject(point);
    EXPECT_TRUE(Balanced());
}

TEST_F(HostileCalls, EveryQueryGivesBackWhatItCheckedOut)
{
    // Successful calls of every kind, each followed by the check.
    const std::function<bool()> calls[] = {
        [&] {
        QPointF p;
        return VELT_GetPointVertex(points, 1, 50, p);
        },
        [&] {
        QRectF r;
        return VELT_GetObjectBounds(polygons, 1, 50, r);
    },
                                [&] {
        QVector<unsigned> ids;
        // Both polygons lie within 3 of (1, 0.5), so the query has to check out and give back more
        // than one record.
        return VELT_CircleQuery(polygons, QPointF(1, 0.5), 3, 50, ids) && ids.size() == 2;
    },
        [&] {
        QVector<unsigned> ids;
        return VELT_RectQuery(points, QRectF(0, 0, 5, 5), 50, ids) && ids.size() == 3;
        },
        [&] {
        QVector<unsigned> ids;
        return VELT_MBRQuery(polygons, QRectF(0, 0, 5, 5), 50, ids) && ids.size() == 2;
        },
        [&] {
        QVector<unsigned> ids;
        // This query takes a time range, 0 to 9, in place of a single time.
        return VELT_RectTimeQuery(points, QRectF(0, 0, 5, 5), 0, 9, ids) && ids.size() == 3;
        },
        [&] {
        QVector<unsigned> ids;
        // The object and the searched geography share one tree here, so the object's record and
        // the records found are held in the same place.
        return VELT_ObjectQuery(polygons, 0, polygons, 50, ids);
        },
        [&] {
        QVector<neighborDatum> n;
        return VELT_NearestNeighborQuery(points, QPointF(0, 0), 50, 2, n) && n.size() == 2;
        },
        [&] {
        QVector<QVector<neighborDatum>> r;
        return VELT_NearestNeighborObjectQuery(polygons, points, 50, 2, r, true);
        },
        [&] {
        QVector<QVector<neighborDatum>> r;
        return VELT_RangeObjectQuery(points, polygons, 50, 1.5, r, true);
        },
        [&] {
        QVector<QVector<unsigned>> r;
        // Two rings are asked for although polygon 0 has only one other polygon around it; the
        // call must still succeed.
        return VELT_GetPolygonNeighborRings(polygons, 0, 50, 2, true, r);
        },
        };
    int i = 0;
    for (const auto& call : calls) {
        // The lambdas have no names, so the index tells which one failed. A record left behind
        // would upset the balance for the following calls too, so the first index reported is the
        // one to look at.
        EXPECT_TRUE(call()) << i;
        EXPECT_TRUE(Balanced()) << i;
        ++i;
    }
}
} // namespace
