/*
 * Checks a multi-part line: the record bytes it writes and reads, the segments it derives from its
 * vertices, and the measures and overlap answers that rest on those segments. Reader tests build a
 * record by hand, restore an empty line from it and compare the stream position with the record's
 * length, so a misread layout shows up even when the vertices look right. Geometry tests use small
 * whole coordinates whose squared distances are exact, which is why plain equality is mostly
 * enough. Several tests ask for a length before changing a line, so that segments left over from
 * the old vertices would be noticed.
 */
#include "ExactKernel.h"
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
// The squared distance expected when one side has no segment to measure from or to.
const double kInf = std::numeric_limits<double>::infinity();

// Starts without parts, so whatever GetVertices returns after a read came from the stream.
class BareLine : public KRLine
{
public:
    BareLine() = default;
};

// Parts (0,0),(1,0) and (5,5),(6,6),(7,5) as record fields after the tag.
RecordBytes& TwoParts(RecordBytes& r)
{
    // The part count comes first, then for each part its point count and its x, y pairs. That is 4
    // + (4 + 32) + (4 + 48) = 92 bytes, or 96 with the tag. The same builder is returned, so
    // callers can go on appending trailing fields.
    return r.Int(2)
        .Int(2)
        .Double(0)
        .Double(0)
        .Double(1)
        .Double(0)
        .Int(3)
        .Double(5)
        .Double(5)
        .Double(6)
        .Double(6)
        .Double(7)
        .Double(5);
}
} // namespace

TEST(KRLineTest, RecordBytesAndRoundTrip)
{
    KRLine line(QList<QVector<QPointF>> { { { 0, 0 }, { 1, 0 } }, { { 5, 5 }, { 6, 6 }, { 7, 5 } } });
    RecordBytes expected;
    expected.Tag("nilt");
    TwoParts(expected);
    EXPECT_EQ(Save(line), expected.bytes());
    ReadStream in(expected.bytes());
    BareLine copy;
    ASSERT_TRUE(copy.RestoreFromStream(in.stream, 103000));
    EXPECT_EQ(copy.GetVertices(), line.GetVertices());
    // The reader has to stop at byte 96 exactly, because in a longer stream the next record starts
    // there.
    EXPECT_EQ(in.pos(), expected.bytes().size());
}

TEST(KRLineTest, VersionGates)
{
    struct Case
    {
        int version;
        // oldHeader stands for both the 4 bytes after the tag and the 18 at the end; the two come
        // and go together.
        bool oldHeader, skippedBlocks;
    };
    // The versions sit on both sides of each gate: the blocks end between 100001 and 100002, the
    // extra header and trailer between 102999 and 103000.
    const Case cases[] = {
        { 100001, true, true },
        { 100002, true, false },
        { 102999, true, false },
        { 103000, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes r;
        r.Tag("nilt");
        if (c.oldHeader)
            r.Filler(4);
        TwoParts(r);
        // A count and then 32 bytes for each block, so a count of 2 takes 64 bytes. The blocks lie
        // between the last point and the 18 trailing bytes.
        if (c.skippedBlocks)
            r.Int(2).Filler(64);
        if (c.oldHeader)
            r.Filler(18);
        // The extra text keeps the stream from ending with the record. A reader that took too much
        // would succeed here and be caught by the position check below.
        ReadStream in(r.bytes() + "more");
        BareLine line;
        ASSERT_TRUE(line.RestoreFromStream(in.stream, c.version));
        EXPECT_EQ(line.GetVertices().size(), 2);
        // The last point read; a slip of a few bytes anywhere before it would change its value.
        EXPECT_EQ(line.GetVertices()[1][2], QPointF(7, 5));
        EXPECT_EQ(in.pos(), r.bytes().size());
    }
}

TEST(KRLineTest, TruncatedAndInconsistentRecordsAreRefused)
{
    RecordBytes good;
    good.Tag("nilt");
    TwoParts(good);
    const QByteArray full = good.bytes();
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int version;
    };
    // The huge counts must be refused by comparing them with the bytes left: 0x7ffffff0 points of
    // 16 bytes are about 32 GiB, and their byte count does not fit in 32 bits. In the last case
    // everything but the count of -3 forms a complete old record, so the sign alone has to cause
    // the refusal.
    const Case cases[] = {
        { "cut in the tag", full.left(2), 103000 },
        { "cut in the count", full.left(6), 103000 },
        { "cut in a point", full.left(full.size() - 3), 103000 },
        { "part count far beyond the bytes",
          RecordBytes().Tag("nilt").Int(0x7fffffff).Int(1).Double(0).Double(0).bytes(), 103000 },
        { "point count far beyond the bytes",
          RecordBytes().Tag("nilt").Int(1).Int(0x7ffffff0).Double(0).Double(0).bytes(), 103000 },
        { "negative part count", RecordBytes().Tag("nilt").Int(-1).bytes(), 103000 },
        { "negative point count", RecordBytes().Tag("nilt").Int(1).Int(-5).bytes(), 103000 },
        { "old blocks beyond the bytes", RecordBytes().Tag("nilt").Filler(4).Int(0).Int(1000000).Filler(40).bytes(),
          100001 },
        { "negative old blocks", RecordBytes().Tag("nilt").Filler(4).Int(0).Int(-3).Filler(18).bytes(), 100001 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadStream in(c.bytes);
        BareLine line;
        EXPECT_FALSE(line.RestoreFromStream(in.stream, c.version));
        // The record cut in a point still holds its first part whole, yet no part may remain:
        // parts are taken over only when the entire record has been read.
        EXPECT_TRUE(line.GetVertices().isEmpty());
    }
    ReadStream wrong(RecordBytes().Tag("lopt").Int(0).bytes());
    BareLine line;
    // A foreign tag is reported by an exception, unlike short or inconsistent data, which returns
    // false.
    EXPECT_THROW(line.RestoreFromStream(wrong.stream, 103000), velt_error);
}

TEST(KRLineTest, ReadingAppendsToTheParts)
{
    KRLine line(QVector<QPointF> { { 9, 9 }, { 10, 10 } });
    // Asked before the read on purpose: if the read kept segments worked out here, the second
    // length would still be sqrt(2).
    EXPECT_EQ(line.Length(), std::sqrt(2.0));
    RecordBytes r;
    r.Tag("nilt");
    TwoParts(r);
    ReadStream in(r.bytes());
    ASSERT_TRUE(line.RestoreFromStream(in.stream, 103000));
    EXPECT_EQ(line.GetVertices().size(), 3);
    // The segments follow the parts read: sqrt(2) + 1 + 2 sqrt(2).
    EXPECT_DOUBLE_EQ(line.Length(), 1 + 3 * std::sqrt(2.0));
}

TEST(KRLineTest, VerticesWithinTheToleranceMakeNoSegment)
{
    struct Case
    {
        const char* name;
        QList<QVector<QPointF>> parts;
        int segments;
    };
    // The tolerance is inclusive and applies to each coordinate separately: (1e-12, 1e-12) lies
    // about 1.41e-12 from the origin and still makes no segment.
    const Case cases[] = {
        { "one vertex", { { { 1, 1 } } }, 0 },
        { "no vertices", { {} }, 0 },
        { "all equal within 1e-12", { { { 0, 0 }, { 1e-12, 1e-12 }, { 1e-12, 0 } } }, 0 },
        { "2e-12 apart", { { { 0, 0 }, { 2e-12, 0 } } }, 1 },
        { "a short pair among others", { { { 0, 0 }, { 1e-13, 0 }, { 1, 0 } } }, 2 - 1 },
        { "two parts", { { { 0, 0 }, { 1, 0 } }, { { 1, 0 }, { 1, 1 } } }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRLine line(c.parts);
        EXPECT_EQ(line.GetLEDAEdges()->Count(), c.segments);
        // The constructor accepts a line without segments, but sCreate returns null for it. The
        // caller owns what sCreate returns.
        std::unique_ptr<KRObject> made(KRLine::sCreate(c.parts));
        EXPECT_EQ(made != nullptr, c.segments > 0);
        if (c.segments == 0) {
            EXPECT_EQ(line.Length(), 0);
            EXPECT_EQ(line.SqrDistance(5.0, 5.0), kInf);
            const Rect2D b = line.GetObjectBounds();
            // The bounds are inverted, minimum above maximum, so merging them into another box by
            // min and max leaves that box as it was.
            EXPECT_EQ(b.xmin, HUGE_VAL);
            EXPECT_EQ(b.xmax, -HUGE_VAL);
            // Marker values: a refused centroid must leave the caller's variable as it was.
            double x = 42, y = 42;
            EXPECT_FALSE(line.GetCentroid(x, y));
            EXPECT_EQ(x, 42);
        }
    }
}

TEST(KRLineTest, CentroidIsTheStartOfTheFirstSegment)
{
    // The first pair is too close to make a segment, so the first segment runs from (1e-13, 0) to
    // (1, 0). The expected x is neither the first vertex's 0 nor a midpoint near 0.5.
    KRLine line(QVector<QPointF> { { 0, 0 }, { 1e-13, 0 }, { 1, 0 } });
    double x = 0, y = 0;
    ASSERT_TRUE(line.GetCentroid(x, y));
    EXPECT_EQ(x, 1e-13);
    EXPECT_EQ(y, 0);
}

TEST(KRLineTest, NonFiniteVerticesMakeABadLine)
{
    // The constructor takes the vertices without complaint; the error appears when an answer needs
    // the segments. It is thrown as a const char*, so a handler for velt_error would not catch it.
    const KRLine line(QVector<QPointF> { { 0, 0 }, { std::nan(""), 1 } });
    EXPECT_THROW(line.Length(), const char*);
    EXPECT_THROW(line.GetLEDAEdges(), const char*);
    // sCreate throws at once for an infinite coordinate instead of returning null as it does for a
    // line without segments.
    EXPECT_THROW(KRLine::sCreate({ { { 0, 0 }, { HUGE_VAL, 0 } } }), const char*);
}

TEST(KRLineTest, MeasuresAndDistances)
{
    // (0,0) -> (3,4) -> (3,10): lengths 5 and 6.
    const KRLine line(QVector<QPointF> { { 0, 0 }, { 3, 4 }, { 3, 10 } });
    EXPECT_EQ(line.Length(), 11);
    const Rect2D b = line.GetObjectBounds();
    EXPECT_EQ(b.xmax, 3);
    EXPECT_EQ(b.ymax, 10);
    EXPECT_EQ(line.SqrDistance(5.0, 7.0), 4);            // foot (3, 7)
    EXPECT_EQ(line.SqrPointDistance(KRPoint(3, 12)), 4); // end (3, 10)
    EXPECT_EQ(line.SqrDistance(QPointF(6, 8)), 9);       // 3 right of the second segment
    EXPECT_EQ(line.SqrDistance(QPointF(3, 4)), 0);
    // To segments: (5,0)-(5,20) runs 2 right of the second segment; a zero-length one is no segment.
    EXPECT_EQ(line.SqrDistance(QPointF(5, 0), QPointF(5, 20)), 4);
    // The query's ends are 1e-13 apart, within the tolerance, so there is no segment to measure
    // to. KRPoint differs: it measures to a zero-length segment as to a point.
    EXPECT_EQ(line.SqrDistance(QPointF(1, 1), QPointF(1, 1 + 1e-13)), kInf);
    EXPECT_EQ(line.SqrLineDistance(KRLine(QVector<QPointF> { { -2, 0 }, { -1, 0 } })), 1);
    EXPECT_EQ(line.SqrLineDistance(KRLine(QVector<QPointF> { { 0, 4 }, { 6, 4 } })), 0);
    // Containment is exact, without the tolerance: (1.5, 2) is the midpoint of the first segment,
    // and 1e-7 above it is already off the line.
    EXPECT_TRUE(line.ContainsPoint(1.5, 2));
    EXPECT_FALSE(line.ContainsPoint(1.5, 2.0000001));
    EXPECT_TRUE(line.OverlapsPoint(QPointF(3, 7)));
    EXPECT_TRUE(line.ContainedByCircle(0, 5, std::sqrt(34.0))); // farthest end (3, 10): 9 + 25
    // 5.8 squared is 33.64, less than the 34 needed for (3, 10), though the other two vertices are
    // inside.
    EXPECT_FALSE(line.ContainedByCircle(0, 5, 5.8));
}

TEST(KRLineTest, BoxesIncludingZeroWidthAndHeight)
{
    const KRLine line(QVector<QPointF> { { 0, 0 }, { 4, 0 }, { 4, 4 } });
    struct Case
    {
        const char* name;
        // Filled in the order xmin, xmax, ymin, ymax, not as two corner points.
        Rect2D box;
        bool overlaps;
    };
    // The box inside the bend lies within the line's bounds, so comparing bounds is not enough to
    // decide an overlap. Boxes of zero width or height still count as closed sets of points, while
    // an inverted box overlaps nothing.
    const Case cases[] = {
        { "holds the line", { -1, 5, -1, 5 }, true },
        { "crossed", { 1, 2, -1, 1 }, true },
        { "inside the bend, apart", { 1, 3, 1, 3 }, false },
        { "touching at a corner", { 4, 5, 4, 5 }, true },
        { "zero height along the line", { 1, 2, 0, 0 }, true },
        { "zero width across the line", { 2, 2, -1, 1 }, true },
        { "zero height beside the line", { 1, 2, 0.5, 0.5 }, false },
        { "a point on the line", { 4, 4, 2, 2 }, true },
        { "a point off the line", { 3, 3, 2, 2 }, false },
        { "empty", { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(line.OverlapsRect(c.box), c.overlaps) << c.name;
    EXPECT_EQ(line.SqrDistance(Rect2D { 6, 7, 1, 2 }), 4);
    EXPECT_TRUE(line.ContainedByRect(Rect2D { -1, 5, -1, 5 }));
    EXPECT_FALSE(line.ContainedByRect(Rect2D { -1, 3, -1, 5 }));
}

TEST(KRLineTest, LinesAndPolygons)
{
    const KRPolygon square(QVector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    struct Case
    {
        const char* name;
        QVector<QPointF> vertices;
        bool overlaps, contained;
        // Squared and signed: negative when the line lies inside the polygon, zero when they meet.
        double distance;
    };
    const Case cases[] = {
        // Inside, 2 from the nearest side: overlaps through its first vertex, negative distance.
        { "inside", { { 2, 3 }, { 5, 5 }, { 8, 3 } }, true, true, -4 },
        { "crossing", { { 5, 5 }, { 15, 5 } }, true, false, 0 },
        { "touching", { { 10, 5 }, { 15, 5 } }, true, false, 0 },
        { "outside", { { 13, 0 }, { 13, 10 } }, false, false, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KRLine line(c.vertices);
        // Starts at a nonzero value to show that the call writes the shared area, which is 0 for a
        // line, even when the two do not overlap.
        double area = 3;
        EXPECT_EQ(line.OverlapsPolygon(square, &area), c.overlaps);
        EXPECT_EQ(area, 0);
        EXPECT_EQ(line.Overlaps(square), c.overlaps);
        EXPECT_EQ(square.Overlaps(line), c.overlaps);
        // A line wholly inside counts as crossing too; crossing here gives the same answer as
        // overlapping.
        EXPECT_EQ(line.CrossesPolygon(square), c.overlaps);
        EXPECT_EQ(line.ContainedByPolygon(square), c.contained);
        EXPECT_EQ(line.SqrPolygonDistance(square), c.distance);
        EXPECT_EQ(square.SqrLineDistance(line), c.distance);
        EXPECT_EQ(line.SqrDistance(&square), c.distance);
    }
}

TEST(KRLineTest, LinesMeetingLines)
{
    const KRLine a(QVector<QPointF> { { 0, 0 }, { 2, 2 } });
    EXPECT_TRUE(a.OverlapsLine(KRLine(QVector<QPointF> { { 0, 2 }, { 2, 0 } })));
    // Sharing just the end point (2, 2) is enough to cross.
    EXPECT_TRUE(a.Crosses(KRLine(QVector<QPointF> { { 2, 2 }, { 3, 0 } })));
    // Parallel lines, y = x and y = x - 1, whose bounds overlap although the lines stay apart.
    EXPECT_FALSE(a.Overlaps(KRLine(QVector<QPointF> { { 1, 0 }, { 3, 2 } })));
    EXPECT_TRUE(a.Overlaps(KRPoint(1, 1)));
    EXPECT_FALSE(a.CrossesPoint(QPointF(1, 1.5)));
}

TEST(KRLineTest, CopiesAndAssignment)
{
    KRLine a(QVector<QPointF> { { 0, 0 }, { 1, 0 } });
    a.SetDirty(true);
    const KRLine copy(a);
    // A copy starts clean with a lock of its own.
    EXPECT_FALSE(copy.IsDirty());
    EXPECT_EQ(copy.GetVertices(), a.GetVertices());
    KRLine b(QVector<QPointF> { { 5, 5 }, { 5, 9 } });
    // Makes b work out its segments before the assignment; if they survived it, the length below
    // would still be 4.
    EXPECT_EQ(b.Length(), 4);
    b = a;
    EXPECT_TRUE(b.IsDirty());
    // The assigned line answers on its new vertices; each line keeps its own segments.
    EXPECT_EQ(b.Length(), 1);
    EXPECT_NE(b.GetLEDAEdges(), a.GetLEDAEdges());
    std::unique_ptr<TreeObject> c(a.Copy());
    EXPECT_EQ(static_cast<KRLine*>(c.get())->Length(), 1);
}
