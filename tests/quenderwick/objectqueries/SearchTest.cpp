// The plug-in searches against brute-force scans of what was built: random points and triangles
// observed at several times, rings on a grid of squares, pixels of a raster, and the hand-worked
// 3-4-5 neighbour. Every call must give back every record it checked out.

#include "GeographyAccessAPI.h"
#include "GeographyBuildingAPI.h"
#include "GridContiguity.h"
#include "HilbertTreeRecordInspector.h"
#include "InstalledController.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "ObjectGeometryAPI.h"
#include "ObjectQueryAPI.h"
#include "PluginGeographies.h"
#include "VELT_Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// One observation of an object as the test added it: a point, or a triangle when it has three
// vertices.
struct Observation
{
    // Index of the object's chain in the geography, which is also the id the searches report.
    unsigned object;
    // Both ends belong to the period: an observation from 5 to 14 holds at 5 and at 14 but not at
    // 15.
    qint64 start, end;
    QVector<QPointF> shape;

    bool HoldsAt(qint64 t) const { return start <= t && t <= end; }
};

// Observations are grouped by ascending object and ordered by time within it, and those of one
// object never overlap. Build depends on the grouping, and the scans depend on an object holding
// at most once at a given time.
typedef QVector<Observation> Model;

// Objects with one to three observations in disjoint pieces of 0..100, each at a new place.
Model RandomModel(unsigned seed, int objects, bool triangles)
{
    // The seed fixes the engine's numbers, but the distributions may turn them into different
    // coordinates with another standard library. The tests therefore compare with scans of the
    // model and not with stored results.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coordinate(0, 100);
    std::uniform_real_distribution<double> offset(-8, 8);
    Model model;
    for (int o = 0; o < objects; ++o) {
        const int count = 1 + int(rng() % 3);
        qint64 start = qint64(rng() % 20);
        // The first start is at most 19, so each object gets at least one observation. Later ones
        // may be dropped: starts of 19 and 63 with the longest periods end at 58 and at 102, cut
        // to 100, and the next start lies past 100.
        for (int i = 0; i < count && start <= 100; ++i) {
            const qint64 end = std::min<qint64>(100, start + 10 + qint64(rng() % 30));
            QVector<QPointF> shape { { coordinate(rng), coordinate(rng) } };
            if (triangles) {
                // The other two vertices lie within 8 of the first along each axis, so triangles
                // can reach from -8 to 108. Build leaves room for this in its extent.
                for (int v = 0; v < 2; ++v)
                    shape.append(shape[0] + QPointF(offset(rng), offset(rng)));
                // Counter-clockwise.
                const QPointF a = shape[1] - shape[0], b = shape[2] - shape[0];
                // A negative cross product means clockwise: edges (0,1) and (1,0) give 0 * 0 - 1 *
                // 1 = -1. Swapping two vertices reverses the winding. InsideTriangle and
                // ConvexOverlapArea give wrong answers for clockwise triangles.
                if (a.x() * b.y() - a.y() * b.x() < 0)
                    std::swap(shape[1], shape[2]);
            }
            model.append({ unsigned(o), start, end, shape });
            // Starting at least one step after the inclusive end keeps the periods disjoint. The
            // extra 0 to 4 steps leave times at which the object is not observed.
            start = end + 1 + qint64(rng() % 5);
        }
    }
    return model;
}

// Adds the model to a new geography, giving each object a chain whose index equals its number in
// the model, so search results can be compared with the model directly.
int Build(const Model& model)
{
    return BuildGeography(QRectF(-20, -20, 140, 140), 0, 100, [&] {
        unsigned made = 0;
        for (const Observation& o : model) {
            // made is the number of chains so far. For two observations of object 0, the first
            // creates chain 0 and sets made to 1, and the second creates nothing. This needs the
            // observations in ascending order of object.
            while (made <= o.object)
                made = unsigned(VELT_CreateNewObjectChain()) + 1;
            const Interval span = Span(o.start, o.end);
            // The number of vertices alone tells a point from a triangle.
            const bool added = o.shape.size() == 1 ? VELT_AddPointToChain(o.object, o.shape[0], span)
                                                   : VELT_AddPolygonToChain(o.object, o.shape.toList(), span);
            if (!added)
                return false;
        }
        return true;
    });
}

// Positive when b lies counter-clockwise of a, zero when they are parallel; its size is twice the
// area of the triangle they span.
double Cross(const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); }

// Convex polygons (counter-clockwise) clipped by Sutherland-Hodgman; the area of the overlap.
double ConvexOverlapArea(QVector<QPointF> subject, const QVector<QPointF>& clip)
{
    // Each edge of clip cuts away what lies to its right, so after the last edge the overlap is
    // left. A clockwise clip polygon would keep the wrong side. The loop stops early once nothing
    // remains.
    for (int i = 0; i < clip.size() && !subject.isEmpty(); ++i) {
        const QPointF a = clip[i], b = clip[(i + 1) % clip.size()];
        auto side = [&](const QPointF& p) { return Cross(b - a, p - a); };
        QVector<QPointF> out;
        for (int j = 0; j < subject.size(); ++j) {
            const QPointF p = subject[j], q = subject[(j + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            // Points on the cutting line count as inside, so shapes that merely share an edge
            // leave a flat remainder that encloses no area.
            if (sp >= 0)
                out.append(p);
            // Where an edge crosses the line, the crossing point is added. With sp = 3 and sq = -1
            // it lies 3 / 4 of the way from p to q. The two values fall on different sides of the
            // test, so the divisor is never zero.
            if ((sp >= 0) != (sq >= 0))
                out.append(p + (q - p) * (sp / (sp - sq)));
        }
        subject = out;
    }
    double area = 0;
    for (int i = 0; i < subject.size(); ++i)
        area += Cross(subject[i], subject[(i + 1) % subject.size()]);
    return area / 2;
}

QVector<QPointF> Box(const QRectF& r)
{
    // Counter-clockwise with y pointing up, as the clipping needs: QRectF's top is its smaller y.
    // QRectF(0, 0, 2, 1) gives (0,0), (2,0), (2,1), (0,1). The rectangle must not have a negative
    // width or height.
    return { r.topLeft(), QPointF(r.right(), r.top()), r.bottomRight(), QPointF(r.left(), r.bottom()) };
}

bool InsideTriangle(const QPointF& p, const QVector<QPointF>& t)
{
    for (int i = 0; i < 3; ++i) {
        // A point to the right of any edge is outside, which holds only for counter-clockwise
        // triangles. A point on an edge gives 0 and counts as inside.
        if (Cross(t[(i + 1) % 3] - t[i], p - t[i]) < 0)
            return false;
    }
    return true;
}

double SquaredDistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    // u is the position of the nearest point along the segment, limited to its ends. For p = (3,4)
    // and the segment (0,0)-(2,0), 6 / 4 = 1.5 becomes 1, so the distance is taken to (2,0): 1 +
    // 16 = 17. The ends must differ, or this divides zero by zero.
    const double u = std::clamp(QPointF::dotProduct(p - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
    const QPointF q = a + d * u - p;
    return QPointF::dotProduct(q, q);
}

// Distances stay squared because the searches report squared distances as weights, and comparing
// with a squared radius needs no root.
double SquaredDistance(const QPointF& p, const QVector<QPointF>& shape)
{
    if (shape.size() == 1)
        return QPointF::dotProduct(shape[0] - p, shape[0] - p);
    // Without this, a point inside the triangle would get its distance to the boundary instead of
    // 0.
    if (InsideTriangle(p, shape))
        return 0;
    double best = HUGE_VAL;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, SquaredDistanceToSegment(p, shape[i], shape[(i + 1) % 3]));
    return best;
}

// Takes a copy, so the caller's list keeps the order in which the search returned it.
QVector<unsigned> Sorted(QVector<unsigned> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The shape's box meets the rectangle.
bool BoxesMeet(const QVector<QPointF>& shape, const QRectF& rect)
{
    // The bounds start inside out, so the first vertex sets all four.
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    for (const QPointF& p : shape) {
        xmin = std::min(xmin, p.x());
        xmax = std::max(xmax, p.x());
        ymin = std::min(ymin, p.y());
        ymax = std::max(ymax, p.y());
    }
    // Touching counts: a box that ends at x = 5 meets a rectangle that starts there. The
    // rectangle's top is its smaller y.
    return xmin <= rect.right() && rect.left() <= xmax && ymin <= rect.bottom() && rect.top() <= ymax;
}

// Fixture with two sets of points and one of triangles, each kept both as a model and as a
// geography built from it. The tests ask the geography through the plug-in calls and work out the
// expected answer from the model.
class Searches : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        // Different seeds give unrelated sets, so the two point sets do not coincide.
        points = RandomModel(7, 150, false);
        triangles = RandomModel(8, 120, true);
        others = RandomModel(9, 100, false);
        pointId = Build(points);
        triangleId = Build(triangles);
        otherId = Build(others);
        ASSERT_GE(pointId, 0);
        ASSERT_GE(triangleId, 0);
        ASSERT_GE(otherId, 0);
    }
    void TearDown() override
    {
        // Looks for records still checked out in each tree after the test. A search that keeps a
        // record, or a handle the test did not return, therefore fails the test that caused it.
        // Geographies built inside a test are not covered here.
        for (int id : { pointId, triangleId, otherId })
            EXPECT_TRUE(HeldRecords(*VectorGeography(id)->GetKestrels()->GetRTree()).isEmpty()) << id;
        InstalledController::TearDown();
    }

    // The objects observed at t whose shape passes the test, in ascending order.
    static QVector<unsigned> Scan(const Model& model, qint64 t, const std::function<bool(const Observation&)>& keep)
    {
        // An object appears at most once, because its observations do not overlap in time. keep is
        // called only for observations that hold at t.
        QVector<unsigned> ids;
        for (const Observation& o : model) {
            if (o.HoldsAt(t) && keep(o))
                ids.append(o.object);
        }
        return Sorted(ids);
    }

    // The count nearest objects of the model at t with those tied with the last, as (distance, id).
    static QVector<QPair<double, unsigned>> Nearest(const Model& model, qint64 t, const QPointF& p, int count)
    {
        QVector<QPair<double, unsigned>> all;
        for (const Observation& o : model) {
            if (o.HoldsAt(t))
                all.append({ SquaredDistance(p, o.shape), o.object });
        }
        // Pairs sort by distance and then by id, so objects at equal distance have a definite
        // order.
        std::sort(all.begin(), all.end());
        int n = std::min(count, all.size());
        // Objects as far away as the last one chosen are included too: distances 1, 4, 4, 9 with a
        // count of 2 give three objects. With no object at t, n is 0 and the first test keeps the
        // index from going to -1.
        while (n > 0 && n < all.size() && all[n].first == all[n - 1].first)
            ++n;
        return all.mid(0, n);
    }

    Model points, triangles, others;
    int pointId = -1, triangleId = -1, otherId = -1;
    // Times spread over the period 0 to 100 that the models cover, so different observations of an
    // object are in force.
    const qint64 times[4] = { 5, 37, 64, 99 };
};

TEST_F(Searches, CircleRectangleAndBoxQueriesEqualScans)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 100);
    for (qint64 t : times) {
        for (int q = 0; q < 25; ++q) {
            const QPointF centre(u(rng), u(rng));
            const double radius = u(rng) / 5;
            const QRectF rect(u(rng), u(rng), u(rng) / 4, u(rng) / 4);
            // The same vector serves five searches in a row, so the comparisons also require each
            // of these calls to replace its contents. The polygon query, by contrast, appends on
            // vector geographies.
            QVector<unsigned> ids;
            ASSERT_TRUE(VELT_CircleQuery(pointId, centre, radius, t, ids));
            // The circle is open here: an object exactly at the radius is not expected. The range
            // search between geographies and the circle search on a raster are compared with <=
            // instead.
            EXPECT_EQ(Scan(points, t,
                           [&](const Observation& o) { return SquaredDistance(centre, o.shape) < radius * radius; }),
                      Sorted(ids));
            ASSERT_TRUE(VELT_CircleQuery(triangleId, centre, radius, t, ids));
            EXPECT_EQ(Scan(triangles, t,
                           [&](const Observation& o) { return SquaredDistance(centre, o.shape) < radius * radius; }),
                      Sorted(ids));
            ASSERT_TRUE(VELT_RectQuery(pointId, rect, t, ids));
            EXPECT_EQ(Scan(points, t, [&](const Observation& o) { return rect.contains(o.shape[0]); }), Sorted(ids));
            ASSERT_TRUE(VELT_RectQuery(triangleId, rect, t, ids));
            // A triangle is expected only when it shares area with the rectangle, so touching an
            // edge or a corner is not enough.
            EXPECT_EQ(
                Scan(triangles, t, [&](const Observation& o) { return ConvexOverlapArea(o.shape, Box(rect)) > 0; }),
                Sorted(ids));
            ASSERT_TRUE(VELT_MBRQuery(triangleId, rect, t, ids));
            // This search compares bounding boxes alone, so it may list a triangle whose box meets
            // the rectangle while the triangle itself does not.
            EXPECT_EQ(Scan(triangles, t, [&](const Observation& o) { return BoxesMeet(o.shape, rect); }), Sorted(ids));
        }
    }
}

TEST_F(Searches, SpaceTimeBoxesListEveryObservation)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> u(0, 100);
    for (int q = 0; q < 60; ++q) {
        const QRectF rect(u(rng), u(rng), u(rng) / 2, u(rng) / 2);
        // The period is at most 33 long and may run past 100, where nothing is observed.
        const qint64 start = qint64(u(rng)), end = start + qint64(u(rng) / 3);
        QVector<unsigned> expected;
        for (const Observation& o : points) {
            // Two closed periods overlap when each starts no later than the other ends. There is
            // no search for duplicates: an object is added once for each observation that
            // qualifies.
            if (o.start <= end && start <= o.end && rect.contains(o.shape[0]))
                expected.append(o.object);
        }
        QVector<unsigned> ids;
        ASSERT_TRUE(VELT_RectTimeQuery(pointId, rect, start, end, ids));
        EXPECT_EQ(Sorted(expected), Sorted(ids));
    }
    // An object observed twice within the period is listed twice.
    const int moving = BuildGeography(QRectF(0, 0, 10, 10), 0, 100, [] {
        const unsigned chain = unsigned(VELT_CreateNewObjectChain());
        return VELT_AddPointToChain(chain, QPointF(1, 1), Span(0, 10))
               && VELT_AddPointToChain(chain, QPointF(2, 2), Span(11, 20))
               && VELT_AddPointToChain(chain, QPointF(3, 3), Span(21, 30));
    });
    QVector<unsigned> ids;
    // The period 5 to 15 meets the observations 0 to 10 and 11 to 20 but not 21 to 30, hence two
    // entries. The period 0 to 100 below meets all three.
    ASSERT_TRUE(VELT_RectTimeQuery(moving, QRectF(0, 0, 5, 5), 5, 15, ids));
    EXPECT_EQ((QVector<unsigned> { 0, 0 }), ids);
    ASSERT_TRUE(VELT_RectTimeQuery(moving, QRectF(0, 0, 5, 5), 0, 100, ids));
    EXPECT_EQ((QVector<unsigned> { 0, 0, 0 }), ids);
}

TEST_F(Searches, ObjectAndPolygonQueriesEqualScans)
{
    for (qint64 t : times) {
        for (const Observation& q : triangles) {
            // Only objects whose number is a multiple of four serve as query shapes, which limits
            // the number of searches.
            if (!q.HoldsAt(t) || q.object % 4 != 0)
                continue;
            QVector<unsigned> ids;
            ASSERT_TRUE(VELT_ObjectQuery(triangleId, q.object, pointId, t, ids));
            EXPECT_EQ(Scan(points, t, [&](const Observation& o) { return InsideTriangle(o.shape[0], q.shape); }),
                      Sorted(ids));
            // Searching the triangle's own geography does not leave it out: it overlaps itself, so
            // the scan expects it among the results.
            ASSERT_TRUE(VELT_ObjectQuery(triangleId, q.object, triangleId, t, ids));
            EXPECT_EQ(Scan(triangles, t, [&](const Observation& o) { return ConvexOverlapArea(o.shape, q.shape) > 0; }),
                      Sorted(ids));

            const VELT_Object polygon = VELT_GetObject(triangleId, q.object, t);
            ASSERT_FALSE(polygon.isEmpty());
            // Both vectors start with a marker that must still be first afterwards, because the
            // call appends to them. Ids and areas stay in step, so results are read from index 1.
            QVector<unsigned> found { 999 };
            QVector<double> areas { -1 };
            ASSERT_TRUE(VELT_PolygonQuery(polygon, triangleId, t, found, &areas));
            ASSERT_EQ(found.size(), areas.size());
            EXPECT_EQ(999u, found[0]);
            EXPECT_EQ(-1, areas[0]);
            QVector<QPair<unsigned, double>> got, expected;
            for (int i = 1; i < found.size(); ++i)
                got.append({ found[i], areas[i] });
            // The model is already in ascending order of object, so only the pairs from the search
            // need sorting.
            for (const Observation& o : triangles) {
                const double overlap = ConvexOverlapArea(o.shape, q.shape);
                if (o.HoldsAt(t) && overlap > 0)
                    expected.append({ o.object, overlap });
            }
            std::sort(got.begin(), got.end());
            ASSERT_EQ(expected.size(), got.size());
            for (int i = 0; i < got.size(); ++i) {
                EXPECT_EQ(expected[i].first, got[i].first);
                EXPECT_NEAR(expected[i].second, got[i].second, 1e-9 * std::max(1.0, expected[i].second));
            }
            // Without areas, and on points (no areas there), the ids are appended after the first call's.
            QVector<unsigned> twice;
            ASSERT_TRUE(VELT_PolygonQuery(polygon, pointId, t, twice, nullptr));
            const QVector<unsigned> once = twice;
            EXPECT_EQ(Scan(points, t, [&](const Observation& o) { return InsideTriangle(o.shape[0], q.shape); }),
                      Sorted(once));
            // Points have no overlap area, so the call must leave this vector alone, marker
            // included. The ids are appended again in the same order, which makes twice equal to
            // once + once.
            QVector<double> untouched { 4.5 };
            ASSERT_TRUE(VELT_PolygonQuery(polygon, pointId, t, twice, &untouched));
            EXPECT_EQ(once + once, twice);
            EXPECT_EQ(QVector<double> { 4.5 }, untouched);
            // Until this is called the record counts as held, and TearDown would report it.
            VELT_ReturnObject(polygon);
        }
    }
}

TEST_F(Searches, NearestNeighboursOfPointsEqualScans)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(0, 100);
    for (qint64 t : times) {
        for (int q = 0; q < 20; ++q) {
            const QPointF p(u(rng), u(rng));
            // Asks for 1 to 6 neighbours in turn.
            const int k = 1 + q % 6;
            // The geometry library ranks the polygons that hold the point by how deep it lies in them;
            // outside every polygon the nearest are the nearest boundaries.
            const bool covered =
                !Scan(triangles, t, [&](const Observation& o) { return InsideTriangle(p, o.shape); }).isEmpty();
            for (const auto& geography : { std::make_pair(pointId, &points), std::make_pair(triangleId, &triangles) }) {
                // Only the triangles are skipped for such a point; the search among the points is
                // still checked.
                if (covered && geography.second == &triangles)
                    continue;
                // The vector starts with one element that must stay in front, so result i is found
                // at i + 1. Ties with the last neighbour can make the result longer than k.
                QVector<neighborDatum> found(1);
                ASSERT_TRUE(VELT_NearestNeighborQuery(geography.first, p, t, k, found));
                const auto expected = Nearest(*geography.second, t, p, k);
                ASSERT_EQ(expected.size() + 1, found.size());
                for (int i = 0; i < expected.size(); ++i) {
                    const neighborDatum& d = found[i + 1];
                    EXPECT_EQ(qint32(expected[i].second), d.id);
                    EXPECT_FLOAT_EQ(float(expected[i].first), d.weight);
                    // The squared distance is reported in weight, and the field named distance
                    // stays 0.
                    EXPECT_EQ(0.0f, d.distance);
                    if (geography.second == &points) {
                        // An object may have several observations in the model, so the id alone is
                        // not enough: the one holding at t gives the position for the angle.
                        const auto n = std::find_if(points.begin(), points.end(), [&](const Observation& o) {
                            return o.object == unsigned(d.id) && o.HoldsAt(t);
                        });
                        ASSERT_NE(points.end(), n);
                        const QPointF to = n->shape[0];
                        // The angle points from the query point to the neighbour, in radians
                        // counter-clockwise from the x axis.
                        EXPECT_FLOAT_EQ(float(std::atan2(to.y() - p.y(), to.x() - p.x())), d.angle);
                    } else {
                        // Polygon neighbours carry no direction, so the angle stays 0.
                        EXPECT_EQ(0.0f, d.angle);
                    }
                }
            }
        }
    }
}

TEST_F(Searches, ObjectNeighboursEqualScans)
{
    for (qint64 t : times) {
        for (int k : { 1, 3 }) {
            // The row set beforehand must be replaced: afterwards there is exactly one row for
            // each object of the first geography, whether or not it is observed at t.
            QVector<QVector<neighborDatum>> rows { { neighborDatum() } };
            ASSERT_TRUE(VELT_NearestNeighborObjectQuery(otherId, pointId, t, k, rows, false));
            ASSERT_EQ(int(VELT_GetGeographyProperties(otherId).objectCount), rows.size());
            QVector<bool> observed(rows.size(), false);
            for (const Observation& o : others) {
                if (!o.HoldsAt(t))
                    continue;
                observed[int(o.object)] = true;
                const auto expected = Nearest(points, t, o.shape[0], k);
                // Rows are indexed by the object's number in the first geography, while the ids
                // inside a row belong to the second.
                const QVector<neighborDatum>& row = rows[int(o.object)];
                ASSERT_EQ(expected.size(), row.size()) << o.object;
                QVector<QPair<double, unsigned>> got;
                for (const neighborDatum& d : row) {
                    got.append({ double(d.weight), unsigned(d.id) });
                    const auto n = std::find_if(points.begin(), points.end(), [&](const Observation& p) {
                        return p.object == unsigned(d.id) && p.HoldsAt(t);
                    });
                    ASSERT_NE(points.end(), n);
                    // The direction is the reverse of that in the point search: here the angle
                    // points from the neighbour back to the object.
                    EXPECT_FLOAT_EQ(
                        float(std::atan2(o.shape[0].y() - n->shape[0].y(), o.shape[0].x() - n->shape[0].x())), d.angle);
                }
                // The row is compared without sorting, so the search must give the neighbours from
                // nearest to farthest, with ties in order of id.
                for (int i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(expected[i].second, got[i].second);
                    EXPECT_FLOAT_EQ(float(expected[i].first), float(got[i].first));
                }
            }
            for (int i = 0; i < rows.size(); ++i) {
                // Objects not observed at t keep an empty row, so the later rows do not shift.
                if (!observed[i]) {
                    EXPECT_TRUE(rows[i].isEmpty()) << i;
                }
            }
        }
        const double distance = 9.5;
        QVector<QVector<neighborDatum>> rows;
        ASSERT_TRUE(VELT_RangeObjectQuery(otherId, triangleId, t, distance, rows, false));
        for (const Observation& o : others) {
            if (!o.HoldsAt(t))
                continue;
            QVector<unsigned> ids;
            for (const neighborDatum& d : rows[int(o.object)])
                ids.append(unsigned(d.id));
            // An object exactly at the distance counts here, so the comparison is <=. Only the set
            // of ids is checked, not their order.
            EXPECT_EQ(
                Scan(triangles, t,
                     [&](const Observation& n) { return SquaredDistance(o.shape[0], n.shape) <= distance * distance; }),
                Sorted(ids));
        }
    }
}

TEST_F(Searches, ACancelledObjectNeighbourSearchGivesNoRows)
{
    // The searches report to an open progress display only when asked to.
    VELT_Progress progress("Neighbours", "Searching...", "Cancel");
    // The cancel request is made before the searches start, so one that listens to the display
    // stops and one that does not runs to its end.
    VELT_Progress::RequestCancel();
    QVector<QVector<neighborDatum>> rows;
    // The last argument decides whether the search looks at the display. With false the pending
    // request has no effect, and the rows from this call are what the next one has to clear.
    EXPECT_TRUE(VELT_NearestNeighborObjectQuery(otherId, pointId, 37, 2, rows, false));
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_FALSE(VELT_NearestNeighborObjectQuery(otherId, pointId, 37, 2, rows, true));
    EXPECT_TRUE(rows.isEmpty());
    // A row is put back so that the emptiness below shows that the range search clears its output
    // as well.
    rows = { { neighborDatum() } };
    EXPECT_FALSE(VELT_RangeObjectQuery(otherId, pointId, 37, 5.0, rows, true));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(Searches, TheThreeFourFiveNeighbour)
{
    const int origin = PointGeography({ { 10, 20 } });
    // From (10, 20) to (13, 24) is 3 across and 4 up, a distance of 5, so the weight is 9 + 16 =
    // 25.
    const int east = PointGeography({ { 13, 24 } });
    QVector<neighborDatum> found;
    ASSERT_TRUE(VELT_NearestNeighborQuery(east, QPointF(10, 20), 50, 1, found));
    ASSERT_EQ(1, found.size());
    EXPECT_EQ(0, found[0].id);
    EXPECT_EQ(25.0f, found[0].weight);
    EXPECT_FLOAT_EQ(float(std::atan2(4.0, 3.0)), found[0].angle);
    QVector<QVector<neighborDatum>> rows;
    ASSERT_TRUE(VELT_NearestNeighborObjectQuery(origin, east, 50, 1, rows, false));
    ASSERT_EQ(1, rows.size());
    ASSERT_EQ(1, rows[0].size());
    EXPECT_EQ(25.0f, rows[0][0].weight);
    // Both arguments are negative because the angle runs from the neighbour to the object: 20 - 24
    // = -4 and 10 - 13 = -3.
    EXPECT_FLOAT_EQ(float(std::atan2(-4.0, -3.0)), rows[0][0].angle);
    // At a time at which the first geography has no object: true with no rows.
    rows = { { neighborDatum() } };
    EXPECT_TRUE(VELT_NearestNeighborObjectQuery(origin, east, 500, 1, rows, false));
    EXPECT_TRUE(rows.isEmpty());
    rows = { { neighborDatum() } };
    EXPECT_TRUE(VELT_RangeObjectQuery(origin, east, 500, 1.0, rows, false));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(Searches, ContiguityRingsOnAGridOfSquares)
{
    // Cell id row * 5 + column is the object index; the rings around every cell follow from the grid.
    const int grid = BuildGeography(QRectF(0, 0, 5, 5), 0, 10, [] {
        // Rows form the outer loop, so the order of creation gives the cell ids: row 2, column 2
        // becomes object 12.
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(column, row, 1, 1),
                                            Span(0, 10)))
                    return false;
            }
        }
        return true;
    });
    ASSERT_GE(grid, 0);
    for (bool queen : { true, false }) {
        // Only the direct neighbours come from here; Layer derives the higher orders from them.
        // With queen set, cells that meet at a corner are neighbours as well.
        const GeographyNeighbors::RingMap first = GridContiguity(5, 5, queen, {});
        for (unsigned cell = 0; cell < 25; ++cell) {
            QVector<QVector<unsigned>> rings;
            ASSERT_TRUE(VELT_GetPolygonNeighborRings(grid, cell, 5, 3, queen, rings));
            ASSERT_EQ(3, rings.size());
            for (int order = 1; order <= 3; ++order) {
                const std::set<int> layer = Layer(first, int(cell), order);
                // A std::set is in ascending order, and the result is not sorted before the
                // comparison, so each ring must list its cells in ascending order too.
                const QVector<unsigned> expected(layer.begin(), layer.end());
                EXPECT_EQ(expected, rings[order - 1]) << cell << " order " << order << " queen " << queen;
            }
        }
    }
    QVector<QVector<unsigned>> rings;
    // Cell 12 is the centre, so both rings fit in the grid. With corners they are the 3 by 3 and 5
    // by 5 blocks less what they enclose: 9 - 1 = 8 and 25 - 9 = 16. Without corners, order n has
    // 4n cells: 4 and 8.
    ASSERT_TRUE(VELT_GetPolygonNeighborRings(grid, 12, 5, 2, true, rings));
    EXPECT_EQ(8, rings[0].size());
    EXPECT_EQ(16, rings[1].size());
    ASSERT_TRUE(VELT_GetPolygonNeighborRings(grid, 12, 5, 2, false, rings));
    EXPECT_EQ(4, rings[0].size());
    EXPECT_EQ(8, rings[1].size());
    // Refused for a geography of points, and below for time 50, when the squares, observed from 0
    // to 10, do not exist.
    EXPECT_FALSE(VELT_GetPolygonNeighborRings(pointId, 0, 50, 1, true, rings));
    EXPECT_FALSE(VELT_GetPolygonNeighborRings(grid, 12, 50, 1, true, rings));
    // TearDown checks only the fixture's three geographies, so this one is checked here, after the
    // refused call as well.
    EXPECT_TRUE(HeldRecords(*VectorGeography(grid)->GetKestrels()->GetRTree()).isEmpty());
}

TEST_F(Searches, RasterCircleAndPolygonQueriesGivePixelIndices)
{
    // 40 columns over 100 and 30 rows over 75 make pixels of 2.5 by 2.5.
    const int raster = controller.AddNewRasterGeography(QStringLiteral("grid"), 40, 30, QRectF(0, 0, 100, 75),
                                                        TimeStamp(0, 10, true, true), DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    const MRasterDataSource* source =
        dynamic_cast<MRasterData*>(controller.GetGeoData().value(raster))->GetRasterDataSource();
    // Collects the pixels whose centre passes the test. Taking the centres from the raster's own
    // source means the scan need not assume which way the rows run. The index is row * 40 +
    // column, so row 2, column 3 is 83, and the list comes out ascending.
    auto scan = [&](const std::function<bool(const QPointF&)>& keep) {
        QVector<unsigned> ids;
        for (unsigned row = 0; row < 30; ++row) {
            for (unsigned column = 0; column < 40; ++column) {
                QPointF centre;
                source->GetPixelCenter(column, row, centre);
                if (keep(centre))
                    ids.append(row * 40 + column);
            }
        }
        return ids;
    };
    std::mt19937 rng(14);
    std::uniform_real_distribution<double> u(0, 100);
    for (int q = 0; q < 30; ++q) {
        // y may reach 100 while the raster ends at 75, so some circles lie partly or wholly
        // outside it.
        const QPointF centre(u(rng), u(rng));
        const double radius = u(rng) / 4;
        QVector<unsigned> ids;
        // Any time: the raster has no time for the search.
        ASSERT_TRUE(VELT_CircleQuery(raster, centre, radius, 1000 + q, ids));
        // The circle is closed here: a pixel whose centre lies exactly at the radius is expected.
        EXPECT_EQ(
            scan([&](const QPointF& p) { return QPointF::dotProduct(p - centre, p - centre) <= radius * radius; }),
            Sorted(ids));
    }
    for (const Observation& q : triangles) {
        if (!q.HoldsAt(37))
            continue;
        const VELT_Object polygon = VELT_GetObject(triangleId, q.object, 37);
        // On a raster the ids are replaced: the marker 77 must be gone unless that pixel is itself
        // a result. The areas are not touched.
        QVector<unsigned> ids { 77 };
        QVector<double> areas { 1.5 };
        ASSERT_TRUE(VELT_PolygonQuery(polygon, raster, 37, ids, &areas));
        EXPECT_EQ(scan([&](const QPointF& p) { return InsideTriangle(p, q.shape); }), Sorted(ids));
        EXPECT_EQ(QVector<double> { 1.5 }, areas);
        VELT_ReturnObject(polygon);
    }
    QVector<unsigned> ids;
    // Rectangle, box and space-time searches are refused on a raster, as is reading a point's
    // vertex. Asking for an object gives an empty handle, so there is nothing to return.
    EXPECT_FALSE(VELT_RectQuery(raster, QRectF(0, 0, 5, 5), 0, ids));
    EXPECT_FALSE(VELT_MBRQuery(raster, QRectF(0, 0, 5, 5), 0, ids));
    EXPECT_FALSE(VELT_RectTimeQuery(raster, QRectF(0, 0, 5, 5), 0, 5, ids));
    QPointF point;
    EXPECT_FALSE(VELT_GetPointVertex(raster, 0, 0, point));
    EXPECT_TRUE(VELT_GetObject(raster, 0, 0).isEmpty());
}
} // namespace
