/*
 * Checks polygons made of one or more rings: how the constructors orient the rings, how records
 * are written and read, and how area, perimeter, centroid and simplicity follow from the vertices.
 * Orientation runs through it all, because area is signed: a clockwise ring subtracts, which is
 * how holes work. Tests that need rings kept exactly as written pass -1 as the second constructor
 * argument. Assignment tests first ask the target for an answer, so that one kept from its old
 * vertices would be noticed.
 */
#include "ExactKernel.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "ObjectTestSupport.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Holds no rings until a record is read, so a refused read can be told from a partial one.
class BarePolygon : public KRPolygon
{
public:
    BarePolygon() = default;
};

QPolygonF Ring(std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); }

// Coordinates compared exactly (QPointF's own comparison is fuzzy).
void ExpectRing(const QPolygonF& ring, std::initializer_list<QPointF> expected)
{
    // The size must match before the loop indexes the ring. A failed ASSERT leaves just this
    // helper; the calling test goes on.
    ASSERT_EQ(ring.size(), static_cast<int>(expected.size()));
    int i = 0;
    for (const QPointF& p : expected) {
        EXPECT_EQ(ring[i].x(), p.x()) << i;
        EXPECT_EQ(ring[i].y(), p.y()) << i;
        ++i;
    }
}

// Clockwise with y pointing up, so its signed area is -1 until a constructor turns it.
const QVector<QPointF> kClockwiseSquare { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
} // namespace

TEST(KRPolygonTest, RingOrientation)
{
    // The single-ring constructor turns a clockwise ring by reversing the whole list, so the last
    // vertex becomes the first.
    const KRPolygon single(kClockwiseSquare);
    ExpectRing(single.GetVertices()[0], { { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } });
    EXPECT_EQ(single.GetArea(), 1);

    const KRPolygon sense1(QList<QPolygonF> { QPolygonF(kClockwiseSquare) }, 1);
    ExpectRing(sense1.GetVertices()[0], { { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } });
    EXPECT_EQ(sense1.GetArea(), 1);

    // With -1 the ring stays as given, and the area keeps the negative sign of its clockwise
    // order.
    const KRPolygon asGiven(QList<QPolygonF> { QPolygonF(kClockwiseSquare) }, -1);
    ExpectRing(asGiven.GetVertices()[0], { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } });
    EXPECT_EQ(asGiven.GetArea(), -1);

    // An argument of 0 and an empty ring list are both refused by an exception, and sCreate lets
    // the first one through instead of returning null.
    EXPECT_THROW(KRPolygon(QList<QPolygonF> { QPolygonF(kClockwiseSquare) }, 0), velt_error);
    EXPECT_THROW(KRPolygon(QList<QPolygonF> {}, 1), velt_error);
    EXPECT_THROW(KRPolygon::sCreate(QList<QPolygonF> { QPolygonF(kClockwiseSquare) }, 0), velt_error);
}

TEST(KRPolygonTest, ArePtsClockwise)
{
    struct Case
    {
        const char* name;
        QVector<QPointF> points;
        bool clockwise;
    };
    // The turn at the leftmost vertex decides. In the clockwise square that is (0,0), reached from
    // (1,0) and left towards (0,1): the cross product of (-1,0) and (0,1) is -1, so clockwise. A
    // repeated closing vertex makes one of these steps zero and the answer false, so false does
    // not prove a ring counter-clockwise.
    const Case cases[] = {
        { "clockwise square", kClockwiseSquare, true },
        { "counter-clockwise square", { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, false },
        // The leftmost vertex (0,0) repeated at the end: the turn there is degenerate.
        { "closed clockwise ring", { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } }, false },
        { "closed counter-clockwise ring", { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } }, false },
        // Ties in x: the first leftmost vertex (0,1) decides, turning counter-clockwise from (1,0) to (0,0).
        { "tie on the left side", { { 0, 1 }, { 0, 0 }, { 1, 0 } }, false },
        { "empty", {}, false },
        { "one vertex", { { 1, 1 } }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRPolygon::ArePtsClockwise(c.points), c.clockwise) << c.name;
}

TEST(KRPolygonTest, RecordBytesVersionsAndRefusals)
{
    // The second ring has a single vertex; it is written and read back like any other, without a
    // minimum size.
    KRPolygon square(QList<QPolygonF> { Ring({ { 0, 0 }, { 2, 0 }, { 2, 2 } }), Ring({ { 5, 5 } }) }, -1);
    const QByteArray expected = RecordBytes()
                                    .Tag("lopt")
                                    .Int(2)
                                    .Int(3)
                                    .Double(0)
                                    .Double(0)
                                    .Double(2)
                                    .Double(0)
                                    .Double(2)
                                    .Double(2)
                                    .Int(1)
                                    .Double(5)
                                    .Double(5)
                                    .bytes();
    // Same layout as a line's record under another tag: ring count, then each ring's point count
    // and coordinates, 80 bytes here.
    EXPECT_EQ(Save(square), expected);
    {
        ReadStream in(expected);
        BarePolygon p;
        ASSERT_TRUE(p.RestoreFromStream(in.stream, 103000));
        EXPECT_EQ(p.GetVertices(), square.GetVertices());
    }
    {
        // Below 103000: 4 bytes after the tag and 18 at the end; no block of the lines' 100002 gate.
        const QByteArray old = expected.left(4) + QByteArray(4, 'x') + expected.mid(4) + QByteArray(18, 'y');
        ReadStream in(old + "next");
        BarePolygon p;
        ASSERT_TRUE(p.RestoreFromStream(in.stream, 100001));
        EXPECT_EQ(p.GetVertices(), square.GetVertices());
        // 80 bytes plus the 4 and 18 extra ones; the text after them must stay unread.
        EXPECT_EQ(in.pos(), old.size());
    }
    const QByteArray bad[] = {
        expected.left(3),
        expected.left(expected.size() - 1),
        RecordBytes().Tag("lopt").Int(0x7fffffff).Int(3).bytes(),
        RecordBytes().Tag("lopt").Int(1).Int(0x7fffffff).Double(1).bytes(),
        RecordBytes().Tag("lopt").Int(-2).bytes(),
        RecordBytes().Tag("lopt").Int(1).Int(-1).bytes(),
    };
    for (const QByteArray& bytes : bad) {
        ReadStream in(bytes);
        BarePolygon p;
        EXPECT_FALSE(p.RestoreFromStream(in.stream, 103000));
        // The record short of one byte still holds its first ring whole, and that ring must not be
        // kept either.
        EXPECT_TRUE(p.GetVertices().isEmpty());
    }
    ReadStream wrong(RecordBytes().Tag("tnpt").Int(0).bytes());
    BarePolygon p;
    EXPECT_THROW(p.RestoreFromStream(wrong.stream, 103000), velt_error);
}

TEST(KRPolygonTest, RegistryAndCopies)
{
    TreeObject::RegisterObjectType(KRPolygon::kTag, KRPolygon::sCreate);
    TreeObject::RegisterObjectType(KRLine::kTag, KRLine::sCreate);
    KRPolygon square(kClockwiseSquare);
    KRLine line(QVector<QPointF> { { 0, 0 }, { 3, 4 } });
    // Two records back to back: the second can be created only if reading the first stopped
    // exactly at its end.
    QByteArray bytes = Save(square) + Save(line);
    ReadStream in(bytes);
    std::unique_ptr<TreeObject> a(TreeObject::sCreate(in.stream, 103000));
    std::unique_ptr<TreeObject> b(TreeObject::sCreate(in.stream, 103000));
    ASSERT_TRUE(dynamic_cast<KRPolygon*>(a.get()));
    ASSERT_TRUE(dynamic_cast<KRLine*>(b.get()));
    // Positive because the constructor had already turned the clockwise square before it was
    // saved.
    EXPECT_EQ(static_cast<KRPolygon*>(a.get())->GetArea(), 1);
    EXPECT_EQ(static_cast<KRLine*>(b.get())->Length(), 5);

    square.SetDirty(true);
    const KRPolygon copy(square);
    // A copied polygon keeps the dirty flag, unlike a copy-constructed line.
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetVertices(), square.GetVertices());
    KRPolygon other(QVector<QPointF> { { 0, 0 }, { 3, 0 }, { 3, 3 } });
    // Asked before the assignment, so that an area or kernel polygon kept from the old triangle
    // would show below.
    EXPECT_EQ(other.GetArea(), 4.5);
    other = square;
    EXPECT_EQ(other.GetArea(), 1);
    // Each polygon holds its own kernel object, even when the vertices are equal.
    EXPECT_NE(other.GetLEDAPolygon(), square.GetLEDAPolygon());
}

TEST(KRPolygonTest, Measures)
{
    // 4x4 square with a 2x2 hole at (1,1): area 12, perimeter 16 + 8.
    const KRPolygon holed(QList<QPolygonF> { Ring({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }),
                                             Ring({ { 1, 1 }, { 1, 3 }, { 3, 3 }, { 3, 1 } }) },
                          -1);
    // The hole is listed clockwise and -1 keeps it so, giving signed areas of 16 and -4.
    EXPECT_EQ(holed.GetArea(), 12);
    EXPECT_EQ(holed.Length(), 24);
    const Rect2D b = holed.GetObjectBounds();
    EXPECT_EQ(b.xmin, 0);
    EXPECT_EQ(b.xmax, 4);
    double x = 0, y = 0;
    EXPECT_TRUE(holed.GetCentroid(x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);

    // The hole off centre at (2,2)-(3,3): centroid (16*2 - 1*2.5) / 15 = 29.5/15 in both coordinates,
    // moved away from the hole.
    const KRPolygon shifted(QList<QPolygonF> { Ring({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }),
                                               Ring({ { 2, 2 }, { 2, 3 }, { 3, 3 }, { 3, 2 } }) },
                            -1);
    EXPECT_TRUE(shifted.GetCentroid(x, y));
    EXPECT_DOUBLE_EQ(x, 29.5 / 15);
    EXPECT_DOUBLE_EQ(y, 29.5 / 15);
    // Adding the hole's area instead of subtracting it would move the centroid past 2, towards the
    // hole.
    EXPECT_LT(x, 2);

    // Three vertices on one line enclose no area to divide by. GetCentroid still returns true, so
    // a caller has to test the coordinates themselves for being finite.
    const KRPolygon flat(QVector<QPointF> { { 0, 0 }, { 1, 1 }, { 2, 2 } });
    EXPECT_TRUE(flat.GetCentroid(x, y));
    EXPECT_FALSE(std::isfinite(x));
    EXPECT_FALSE(std::isfinite(y));
    EXPECT_EQ(flat.GetArea(), 0);
    // Perimeter of a one-vertex ring is 0; of a two-vertex ring, there and back.
    EXPECT_EQ(KRPolygon(QVector<QPointF> { { 1, 1 } }).Length(), 0);
    // The closing edge counts as well: 5 out and 5 back.
    EXPECT_EQ(KRPolygon(QVector<QPointF> { { 0, 0 }, { 3, 4 } }).Length(), 10);
}

TEST(KRPolygonTest, SimplicityIsComputedOnce)
{
    // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1).
    KRPolygon bowTie(QVector<QPointF> { { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } });
    EXPECT_FALSE(bowTie.IsSimple());
    KRPolygon square(QVector<QPointF> { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } });
    // Makes the square store its own answer, true, which the assignment below has to replace.
    EXPECT_TRUE(square.IsSimple());
    // The copy carries the stored answer; the kernel is not asked again after an assignment either.
    const KRPolygon copy(bowTie);
    EXPECT_FALSE(copy.IsSimple());
    square = bowTie;
    EXPECT_FALSE(square.IsSimple());
}

TEST(KRPolygonTest, InvalidVertices)
{
    // The error text outlives the call that set it; clearing it first ties the message checked
    // below to this sCreate.
    Kestrels::sClearKRError();
    const QList<QPolygonF> rings { Ring({ { 0, 0 }, { std::nan(""), 0 }, { 1, 1 } }) };
    // Invalid vertices give null and an error text here, whereas KRLine::sCreate throws for them.
    EXPECT_EQ(KRPolygon::sCreate(rings, -1), nullptr);
    EXPECT_STREQ(Kestrels::KRError(), "Invalid vertices");
    // The constructor accepts the same rings; the exception comes with the first question that
    // needs the geometry.
    const KRPolygon p(rings, -1);
    EXPECT_THROW(p.GetArea(), const char*);
    EXPECT_THROW(p.IsSimple(), const char*);
    EXPECT_THROW(p.OverlapsPoint(QPointF(0, 0)), const char*);
    // A refused polygon must not affect the creation of the next, valid one.
    std::unique_ptr<KRObject> good(KRPolygon::sCreate(QList<QPolygonF> { QPolygonF(kClockwiseSquare) }, 1));
    ASSERT_TRUE(good);
    EXPECT_EQ(static_cast<KRPolygon*>(good.get())->GetArea(), 1);
}

TEST(KRPolygonTest, Holes)
{
    KRPolygon outer(QVector<QPointF> { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } });
    const KRPolygon hole(QVector<QPointF> { { 1, 1 }, { 3, 1 }, { 3, 3 }, { 1, 3 } });
    // The hole is given counter-clockwise and stored reversed, so it subtracts: 16 - 4 = 12.
    ASSERT_TRUE(outer.AddHole(&hole));
    ASSERT_EQ(outer.GetVertices().size(), 2);
    EXPECT_EQ(outer.GetArea(), 12);
    EXPECT_TRUE(KRPolygon::ArePtsClockwise(outer.GetVertices()[1]));
    // The middle of the hole no longer belongs to the polygon.
    EXPECT_FALSE(outer.OverlapsPoint(QPointF(2, 2)));
    EXPECT_EQ(hole.GetArea(), 4); // the hole object is not changed
    const KRPolygon outside(QVector<QPointF> { { 10, 10 }, { 11, 10 }, { 11, 11 } });
    // A hole lying apart from the polygon is refused, and the rings stay as they were.
    EXPECT_FALSE(outer.AddHole(&outside));
    EXPECT_EQ(outer.GetArea(), 12);
}
