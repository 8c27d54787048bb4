/*
 * Checks points: the 20-byte record and its older, longer layout, creation through the type
 * registry, and the distance and overlap answers against points, boxes, circles, lines and
 * polygons. Reader tests pass hand-built bytes through a stream to an empty point and check both
 * the coordinates and where the stream stopped. The geometry tests concentrate on borders, where
 * strict, closed, tolerant and exact comparisons give different answers.
 */
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "ObjectTestSupport.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// Opens the protected constructor the registry uses.
class BarePoint : public KRPoint
{
public:
    BarePoint() = default;
};
} // namespace

TEST(KRPointTest, RecordBytesAndRoundTrip)
{
    // 0.1 has no exact binary form and -2.5e300 is far outside the range of a float, so the exact
    // comparisons below fail if a coordinate loses any precision on its way.
    KRPoint p(0.1, -2.5e300);
    p.SetDirty(true);
    const QByteArray bytes = Save(p);
    // Writing the record clears the dirty flag.
    EXPECT_FALSE(p.IsDirty());
    EXPECT_EQ(bytes, RecordBytes().Tag("tnpt").Double(0.1).Double(-2.5e300).bytes());
    ReadStream in(bytes);
    BarePoint q;
    ASSERT_TRUE(q.RestoreFromStream(in.stream, 103000));
    EXPECT_EQ(q.x(), 0.1);
    EXPECT_EQ(q.y(), -2.5e300);
    EXPECT_EQ(in.pos(), 20);
}

TEST(KRPointTest, VersionGates)
{
    struct Case
    {
        int version;
        QByteArray bytes;
    };
    // Below 103000 the record has 4 bytes after the tag and 18 at the end, 42 in all against 20.
    // Version 104002 shows that the short layout stays in use after the gate.
    const Case cases[] = {
        { 102999, RecordBytes().Tag("tnpt").Filler(4).Double(3).Double(4).Filler(18).bytes() },
        { 103000, RecordBytes().Tag("tnpt").Double(3).Double(4).bytes() },
        { 104002, RecordBytes().Tag("tnpt").Double(3).Double(4).bytes() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ReadStream in(c.bytes + "tail");
        BarePoint p;
        ASSERT_TRUE(p.RestoreFromStream(in.stream, c.version));
        EXPECT_EQ(p.x(), 3);
        EXPECT_EQ(p.y(), 4);
        EXPECT_EQ(in.pos(), c.bytes.size());
    }
}

TEST(KRPointTest, ShortAndWrongRecords)
{
    const QByteArray full = RecordBytes().Tag("tnpt").Double(3).Double(4).bytes();
    // Cuts before the tag, inside it, right after it, after a whole x, and one byte before the
    // end.
    for (int n : { 0, 3, 4, 12, 19 }) {
        SCOPED_TRACE(n);
        ReadStream in(full.left(n));
        BarePoint p;
        EXPECT_FALSE(p.RestoreFromStream(in.stream, 103000));
        // With 12 or 19 bytes the x of 3 is complete in the stream, yet the point keeps its 0:
        // coordinates are taken over only when the read succeeds.
        EXPECT_EQ(p.x(), 0);
    }
    // Old layout missing its trailing bytes.
    ReadStream old(RecordBytes().Tag("tnpt").Filler(4).Double(3).Double(4).Filler(10).bytes());
    BarePoint p;
    // Both coordinates are present, but 10 of the 18 trailing bytes are not enough; accepting the
    // point would leave the stream short of the next record.
    EXPECT_FALSE(p.RestoreFromStream(old.stream, 102999));
    ReadStream wrong(RecordBytes().Tag("nilt").Double(3).Double(4).bytes());
    EXPECT_THROW(p.RestoreFromStream(wrong.stream, 103000), velt_error);
}

TEST(KRPointTest, RegistryRecreatesPoints)
{
    // The registry finds the creating function by tag, so the type has to be registered before
    // sCreate meets its record.
    TreeObject::RegisterObjectType(KRPoint::kTag, KRPoint::sCreate);
    ReadStream in(RecordBytes().Tag("tnpt").Double(1).Double(2).bytes() + "next");
    std::unique_ptr<TreeObject> object(TreeObject::sCreate(in.stream, 103000));
    auto* point = dynamic_cast<KRPoint*>(object.get());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->x(), 1);
    EXPECT_EQ(point->y(), 2);
    // The stream is left at the end of the record, 4 + 8 + 8 bytes, ready for whatever follows.
    EXPECT_EQ(in.pos(), 20);
}

TEST(KRPointTest, ToleranceAndExactEquality)
{
    struct Case
    {
        QPointF other;
        bool overlaps;
    };
    // The limit of 1e-12 is inclusive and holds for each coordinate by itself: the first point is
    // about 1.41e-12 away and still overlaps.
    const Case cases[] = {
        { { 1e-12, -1e-12 }, true },
        { { 1.1e-12, 0 }, false },
        { { 0, -1.1e-12 }, false },
        { { 0, 0 }, true },
    };
    const KRPoint origin(0, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(origin.OverlapsPoint(c.other), c.overlaps) << c.other.x() << " " << c.other.y();
        EXPECT_EQ(origin.CrossesPoint(c.other), c.overlaps);
        EXPECT_EQ(origin.Overlaps(KRPoint(c.other)), c.overlaps);
        // ContainsPoint has no tolerance, so the first case overlaps the origin without being
        // contained.
        EXPECT_EQ(origin.ContainsPoint(c.other.x(), c.other.y()), c.other.x() == 0 && c.other.y() == 0);
    }
}

TEST(KRPointTest, Distances)
{
    const KRPoint p(3, 4);
    EXPECT_EQ(p.SqrDistance(Rect2D { 0, 5, 0, 5 }), 0);
    EXPECT_EQ(p.SqrDistance(Rect2D { 3, 6, 4, 8 }), 0);      // on the border
    EXPECT_EQ(p.SqrDistance(Rect2D { 0, 0, 0, 0 }), 25);     // a box of zero size is its corner
    EXPECT_EQ(p.SqrDistance(Rect2D { 5, 7, -1, 1 }), 4 + 9); // corner (5, 1)
    EXPECT_EQ(p.SqrDistance(QPointF(0, 0)), 25);
    EXPECT_EQ(p.SqrPointDistance(KRPoint(3, 5)), 1);
    EXPECT_EQ(p.SqrDistance(QPointF(1, 1), QPointF(1, 1)), 4 + 9); // segment of zero length
    EXPECT_EQ(p.SqrDistance(QPointF(0, 0), QPointF(6, 0)), 16);    // foot (3, 0)
    EXPECT_EQ(p.SqrDistance(QPointF(10, 4), QPointF(20, 4)), 49);  // nearest end (10, 4)
    EXPECT_EQ(p.Length(), 0);
    // The bounds are a box of zero size at the point, not an inverted one, so the point can still
    // be found by box tests.
    const Rect2D b = p.GetObjectBounds();
    EXPECT_EQ(b.xmin, 3);
    EXPECT_EQ(b.xmax, 3);
    EXPECT_EQ(b.ymin, 4);
    EXPECT_EQ(b.ymax, 4);
    double x = 0, y = 0;
    EXPECT_TRUE(p.GetCentroid(x, y));
    EXPECT_EQ(QPointF(x, y), QPointF(3, 4));
}

TEST(KRPointTest, CirclesAndBoxes)
{
    const KRPoint p(3, 4);
    // Exactly 5 from the origin: the strict form says no, the closed form yes.
    EXPECT_FALSE(p.OverlapsCircle(0.0, 0.0, 5.0));
    // The overload decides the rule: three doubles exclude the rim, a QPointF with a radius
    // includes it.
    EXPECT_TRUE(p.OverlapsCircle(QPointF(0, 0), 5.0));
    EXPECT_TRUE(p.ContainedByCircle(0, 0, 5));
    // The radius is the largest double below 5, so containment allows no slack at all.
    EXPECT_FALSE(p.ContainedByCircle(0, 0, std::nextafter(5.0, 0.0)));
    EXPECT_TRUE(p.OverlapsRect(Rect2D { 3, 3, 4, 4 }));
    // The point is the box's upper corner; borders belong to the box.
    EXPECT_TRUE(p.ContainedByRect(Rect2D { 0, 3, 0, 4 }));
    EXPECT_FALSE(p.OverlapsRect(Rect2D { 0, 2.9, 0, 10 }));
}

TEST(KRPointTest, LinesAndPolygons)
{
    const KRLine line(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 4, 0 } });
    const KRPolygon square(QVector<QPointF> { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } });
    struct Case
    {
        QPointF p;
        bool onLine, overlapsSquare, insideSquare;
        double lineDistance, squareDistance;
    };
    const Case cases[] = {
        { { 1, 1 }, true, true, true, 0, -1 },       // the centre: 1 from each side, negative inside
        { { 3, 1 }, true, false, false, 0, 1 },      // on the line's second segment, 1 right of the square
        { { 2, 1 }, false, true, false, 0.5, -0.0 }, // on the square's side; 1/sqrt(2) from the line
        { { 5, 0 }, false, false, false, 1, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.x());
        const KRPoint p(c.p);
        EXPECT_EQ(p.OverlapsLine(line), c.onLine);
        EXPECT_EQ(p.Overlaps(line), c.onLine);
        EXPECT_EQ(p.CrossesLine(line), c.onLine);
        EXPECT_EQ(p.SqrLineDistance(line), c.lineDistance);
        EXPECT_EQ(p.SqrDistance(&line), c.lineDistance);
        // A nonzero start shows that the call sets the shared area to 0 whether or not the point
        // overlaps.
        double area = 7;
        EXPECT_EQ(p.OverlapsPolygon(square, &area), c.overlapsSquare);
        EXPECT_EQ(area, 0);
        EXPECT_EQ(p.ContainedByPolygon(square), c.insideSquare);
        EXPECT_EQ(p.SqrPolygonDistance(square), c.squareDistance);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared separately. On the side
        // the distance is negative zero: the point overlaps the square but is not contained by it.
        EXPECT_EQ(std::signbit(p.SqrPolygonDistance(square)), std::signbit(c.squareDistance));
    }
    // One vertex makes no segment, so not even a point on that vertex overlaps the line.
    const KRLine empty(QVector<QPointF> { { 1, 1 } });
    EXPECT_FALSE(KRPoint(1, 1).OverlapsLine(empty));
    const KRLine bad(QVector<QPointF> { { 0, 0 }, { std::nan(""), 1 } });
    // The point equals the line's finite first vertex, but the NaN in the second spoils the whole
    // line.
    EXPECT_THROW(KRPoint(0, 0).OverlapsLine(bad), const char*);
}

TEST(KRPointTest, CopiesAndAssignmentKeepTheDirtyFlag)
{
    KRPoint p(1, 2);
    p.SetDirty(true);
    std::unique_ptr<TreeObject> copy(p.Copy());
    // Copy() carries the flag over, while a copy-constructed KRLine starts clean.
    EXPECT_TRUE(copy->IsDirty());
    KRPoint q(5, 6);
    q = p;
    EXPECT_EQ(q.x(), 1);
    EXPECT_TRUE(q.IsDirty());
}
