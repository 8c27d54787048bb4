/*
 * Checks time stamps, intervals of whole seconds or plain integers with a flag at each end: how
 * they are built, compared, joined, intersected, streamed and written as text. The same rules are
 * tested first on pairs of stamps and then on lists, where intersection, union, difference and
 * merge work on the ends of the stamps in both lists. Ordering and overlap go together, because
 * two stamps of which neither lies before the other count as one map key. Results are often
 * compared as text, which shows both bounds and both flags. The tests share small builders but no
 * state.
 */
#include "TimeAPI.h"
#include "TimeStamp.h"
#include "timeRange.h"
#include "velt_error.h"

#include <QBuffer>
#include <QDataStream>
#include <QMap>

#include <gtest/gtest.h>

#include <limits>

// Expected values below are worked by hand from the interval definitions: a stamp holds the integer
// times between its ends, each end included when its flag is set.

namespace {

// The names give the start first and the end second: ClosedOpen(1, 3) is [1, 3) and holds 1 and 2,
// OpenClosed(1, 3) is (1, 3] and holds 2 and 3. With equal bounds the constructor sets both flags,
// so a half-open point cannot be made this way.
TimeStamp Closed(qint64 a, qint64 b) { return TimeStamp(a, b, true, true); }
TimeStamp Open(qint64 a, qint64 b) { return TimeStamp(a, b, false, false); }
TimeStamp ClosedOpen(qint64 a, qint64 b) { return TimeStamp(a, b, true, false); }
TimeStamp OpenClosed(qint64 a, qint64 b) { return TimeStamp(a, b, false, true); }

// The four fields as given: the constructors would turn equal ends into an instant.
TimeStamp Fields(qint64 a, qint64 b, bool startIncluded, bool endIncluded)
{
    TimeStamp ts;
    ts.startTime = a;
    ts.endTime = b;
    ts.inclusiveStart = startIncluded;
    ts.inclusiveEnd = endIncluded;
    return ts;
}

// Writes the stamps as plain numbers with their brackets, separated by spaces, such as "[1, 3) [3,
// 5]". An empty list gives an empty text.
QString Text(const QList<TimeStamp>& list)
{
    QStringList parts;
    for (const TimeStamp& ts : list)
        parts << ts.toString(PlainNumber, "", "");
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The empty stamp starts at the largest value and ends at the smallest. A sum takes the smaller
// start and the larger end, so the other stamp's bounds win on both sides and a running sum can
// begin with a default stamp.
TEST(TimeStamp, DefaultIsTheEmptyStampAndNeutralForPlus)
{
    const qint64 maxT = std::numeric_limits<qint64>::max();
    const qint64 minT = std::numeric_limits<qint64>::min();
    TimeStamp ts;
    EXPECT_EQ(TimeStamp::Invalid, ts);
    EXPECT_EQ(maxT, ts.startTime);
    EXPECT_EQ(minT, ts.endTime);
    EXPECT_TRUE(ts.inclusiveStart && ts.inclusiveEnd);
    EXPECT_FALSE(ts.isValid());
    for (const TimeStamp& s : { Closed(1, 3), Open(-5, 7), ClosedOpen(4, 9), TimeStamp(12) }) {
        EXPECT_EQ(s, TimeStamp::Invalid + s);
        EXPECT_EQ(s, s + TimeStamp::Invalid);
    }
    TimeStamp sum;
    sum += ClosedOpen(3, 5);
    // Both stamps end at 5 and neither holds it, so the sum leaves 5 out too. The check after this
    // one shows that + did not change its left operand, unlike +=.
    EXPECT_EQ(ClosedOpen(3, 5), sum + Open(4, 5));
    EXPECT_EQ(ClosedOpen(3, 5), sum);
}

TEST(TimeStamp, Constructors)
{
    // Equal bounds make an instant whatever flags are passed, otherwise (5, 5) would hold no time
    // at all.
    const TimeStamp instant(5, 5, false, false);
    EXPECT_EQ(Closed(5, 5), instant);
    EXPECT_TRUE(instant.inclusiveStart && instant.inclusiveEnd);
    EXPECT_EQ(TimeStamp(7, 7, true, true), TimeStamp(qint64(7)));

    Interval iv;
    // The flags of the interval are not set here. Equal bounds still give an instant, and the
    // later (2, 9] relies on inclusiveStart being false by default.
    iv.startTime = 2;
    iv.endTime = 2;
    EXPECT_EQ(Closed(2, 2), TimeStamp(iv));
    iv.endTime = 9;
    iv.inclusiveEnd = true;
    EXPECT_EQ(OpenClosed(2, 9), TimeStamp(iv));
    const Interval back = OpenClosed(2, 9).toInterval();
    EXPECT_EQ(2, back.startTime);
    EXPECT_EQ(9, back.endTime);
    EXPECT_FALSE(back.inclusiveStart);
    EXPECT_TRUE(back.inclusiveEnd);

    struct Case
    {
        // One byte carries both flags: in these cases a bit in its upper half includes the start
        // and a bit in its lower half includes the end. 0x80 and 0x08 show that the bit need not
        // be the lowest of its half.
        unsigned char code;
        bool start;
        bool end;
    };
    const Case codes[] = { { 0x10, true, false },  { 0x01, false, true }, { 0x11, true, true },
                           { 0x00, false, false }, { 0x80, true, false }, { 0x08, false, true } };
    for (const Case& c : codes) {
        timeRange r(1.9, -7.5 + 20, false, false);
        // The byte is overwritten after construction, as the constructor takes just two booleans
        // and could not be given codes such as 0x80.
        r.closedEnds = c.code;
        const TimeStamp ts(r);
        // Doubles truncate toward zero: 1.9 -> 1, 12.5 -> 12.
        EXPECT_EQ(1, ts.startTime);
        EXPECT_EQ(12, ts.endTime);
        EXPECT_EQ(c.start, ts.inclusiveStart) << int(c.code);
        EXPECT_EQ(c.end, ts.inclusiveEnd) << int(c.code);
    }
    // Truncation goes toward zero, not down. The two bounds meet at -2 and the rule for equal
    // bounds then includes both ends, although the range had both open.
    timeRange negative(-2.7, -2.2, false, false);
    const TimeStamp fromNegative(negative);
    EXPECT_EQ(Closed(-2, -2), fromNegative); // both truncate to -2: an instant
}

TEST(TimeStamp, ValidityContainmentAndOverlap)
{
    // Times are integers, so (1, 2) holds none, while (1, 3) holds 2 and [1, 2) holds 1.
    EXPECT_FALSE(Open(1, 2).isValid());
    EXPECT_TRUE(Open(1, 3).isValid());
    EXPECT_TRUE(ClosedOpen(1, 2).isValid());
    EXPECT_FALSE(Closed(3, 2).isValid());
    // The flag is cleared after construction, because the constructor would have set it again for
    // equal bounds.
    TimeStamp pointOpen = Closed(4, 4);
    pointOpen.inclusiveEnd = false;
    EXPECT_TRUE(pointOpen.isValid()); // accepted as the intersection can make it
    // Bounds as far apart as the type allows, as a file may give them.
    EXPECT_TRUE(Open(std::numeric_limits<qint64>::min(), 0).isValid());
    // These bounds lie 2^64 - 1 apart, more than a qint64 can hold, so validity cannot rest on a
    // plain signed subtraction of the two.
    EXPECT_TRUE(Open(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).isValid());
    // One apart with both ends open is empty at the edge of the range as well.
    EXPECT_FALSE(Open(std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::max()).isValid());

    const TimeStamp ts = ClosedOpen(1, 3);
    EXPECT_FALSE(ts.contains(0));
    EXPECT_TRUE(ts.contains(1));
    EXPECT_TRUE(ts.contains(2));
    EXPECT_FALSE(ts.contains(3));
    EXPECT_FALSE(OpenClosed(1, 3).contains(1));
    EXPECT_TRUE(OpenClosed(1, 3).contains(3));

    // A stamp lies before another when it ends before the other starts, or when they touch at a
    // time that not both hold. At most one of the three results is true for a pair: [1, 3) is
    // before [3, 5], but [1, 3] overlaps it and neither is before the other.
    struct Case
    {
        TimeStamp a;
        TimeStamp b;
        bool overlap;
        bool aBeforeB;
        bool bBeforeA;
    };
    const Case cases[] = {
        { ClosedOpen(1, 3), Closed(3, 5), false, true, false }, { Closed(1, 3), Closed(3, 5), true, false, false },
        { Closed(1, 3), OpenClosed(3, 5), false, true, false }, { Closed(1, 2), Closed(4, 5), false, true, false },
        { Closed(1, 10), Closed(4, 5), true, false, false },    { Closed(4, 4), Open(3, 5), true, false, false },
        { Closed(5, 5), ClosedOpen(3, 5), false, false, true },
    };
    // Overlap must not depend on the order of the two stamps, so it is asked both ways. The order
    // is asked both ways too, since stamps that overlap must be unordered in both directions.
    for (const Case& c : cases) {
        EXPECT_EQ(c.overlap, c.a.overlaps(c.b)) << Text({ c.a, c.b }).toStdString();
        EXPECT_EQ(c.overlap, c.b.overlaps(c.a)) << Text({ c.a, c.b }).toStdString();
        EXPECT_EQ(c.aBeforeB, c.a < c.b) << Text({ c.a, c.b }).toStdString();
        EXPECT_EQ(c.bBeforeA, c.b < c.a) << Text({ c.a, c.b }).toStdString();
    }
}

// QMap treats two keys as the same when neither is less than the other, which here means that they
// overlap. This allows a lookup by a point in time, but the stored keys have to be disjoint: [1,
// 2] and [4, 5] are ordered, yet both count as equal to [1, 10].
TEST(TimeStamp, OverlappingStampsShareOneMapKey)
{
    QMap<TimeStamp, int> slices;
    slices.insert(ClosedOpen(1, 3), 1);
    slices.insert(Closed(3, 5), 2);
    EXPECT_EQ(2, slices.size());
    // The point stamp [t, t] finds the slice that contains t.
    EXPECT_EQ(1, slices.value(TimeStamp(qint64(2))));
    // Time 3 belongs to the second slice alone, as [1, 3) leaves it out.
    EXPECT_EQ(2, slices.value(TimeStamp(qint64(3))));
    EXPECT_FALSE(slices.contains(TimeStamp(qint64(6))));

    // Both stamps hold 3, so the second insertion finds the first key and replaces its value
    // instead of adding an entry.
    QMap<TimeStamp, int> joined;
    joined.insert(Closed(1, 3), 1);
    joined.insert(Closed(3, 5), 2);
    EXPECT_EQ(1, joined.size());
}

TEST(TimeStamp, PlusIntersectAndRepresentativeTime)
{
    // The sum is the covering span, not a union: it also takes in the gap from 3 to 5 that neither
    // stamp holds.
    EXPECT_EQ(TimeStamp(1, 8, true, false), ClosedOpen(1, 3) + Open(5, 8));
    EXPECT_EQ(Closed(1, 8), ClosedOpen(1, 8) + OpenClosed(1, 8)); // equal ends: OR of the flags

    // The later start, 3 included, meets the earlier end, 3 excluded, and gives [3, 3). isValid()
    // accepts such a stamp, so it cannot tell that nothing is shared. overlaps() has to be asked
    // for that.
    const TimeStamp touch = ClosedOpen(1, 3).intersect(Closed(3, 5));
    EXPECT_EQ(3, touch.startTime);
    EXPECT_EQ(3, touch.endTime);
    EXPECT_TRUE(touch.inclusiveStart);
    EXPECT_FALSE(touch.inclusiveEnd);
    EXPECT_FALSE(ClosedOpen(1, 3).overlaps(Closed(3, 5)));
    EXPECT_EQ(Closed(3, 5), Closed(1, 5).intersect(ClosedOpen(3, 8)));
    EXPECT_EQ(ClosedOpen(3, 5), Closed(1, 5).intersect(ClosedOpen(3, 5)));
    EXPECT_EQ(TimeStamp(2, 5, true, false), ClosedOpen(2, 5).intersect(Closed(2, 5))); // equal: AND
    // Stamps that lie apart do not throw: the result starts at 4 and ends at 2, which isValid()
    // rejects.
    EXPECT_FALSE(Closed(1, 2).intersect(Closed(4, 5)).isValid());

    // Shared ends with mixed flags: the intersection holds an end only when both stamps do, the
    // covering span when either does. Both are symmetric.
    struct Case
    {
        TimeStamp a;
        TimeStamp b;
        TimeStamp intersection;
        TimeStamp span;
    };
    const Case cases[] = {
        { OpenClosed(2, 5), Closed(2, 5), OpenClosed(2, 5), Closed(2, 5) },
        { ClosedOpen(2, 5), Closed(2, 5), ClosedOpen(2, 5), Closed(2, 5) },
        { Open(2, 5), Closed(2, 5), Open(2, 5), Closed(2, 5) },
        { OpenClosed(2, 5), ClosedOpen(2, 5), Open(2, 5), Closed(2, 5) },
        { OpenClosed(2, 7), Closed(2, 5), OpenClosed(2, 5), Closed(2, 7) }, // only the starts meet
        { ClosedOpen(0, 5), OpenClosed(2, 5), Open(2, 5), Closed(0, 5) },   // only the ends meet
        { OpenClosed(1, 3), ClosedOpen(3, 5), Closed(3, 3), Open(1, 5) },   // touching, both hold 3
        // Touching where only [1, 3] holds 3: the intersection is the empty (3, 3], which callers
        // rule out with overlaps(); it must not become the instant [3, 3].
        { Closed(1, 3), OpenClosed(3, 5), Fields(3, 3, false, true), Closed(1, 5) },
    };
    // The text keeps the flags apart, so an intersection of (3, 3] that turned into [3, 3] would
    // show. Both operations are run with the operands swapped.
    for (const Case& c : cases) {
        const std::string pair = Text({ c.a, c.b }).toStdString();
        EXPECT_EQ(Text({ c.intersection }).toStdString(), Text({ c.a.intersect(c.b) }).toStdString()) << pair;
        EXPECT_EQ(Text({ c.intersection }).toStdString(), Text({ c.b.intersect(c.a) }).toStdString()) << pair;
        EXPECT_EQ(Text({ c.span }).toStdString(), Text({ c.a + c.b }).toStdString()) << pair;
        EXPECT_EQ(Text({ c.span }).toStdString(), Text({ c.b + c.a }).toStdString()) << pair;
    }
    // The common part is (3, 4), which holds no integer, and this raises an error instead of
    // returning an invalid stamp. The message quotes the failed condition, so rewording that
    // condition in the code changes what is matched here.
    try {
        Closed(0, 9).intersect(Open(3, 4));
        FAIL() << "no assertion";
    } catch (const velt_error& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find(
                      "\"!(ts.endTime-ts.startTime == 1 and !ts.inclusiveEnd and !ts.inclusiveStart)\""));
    }

    // With both ends open the middle is taken: (1 + 4) / 2 truncates to 2.
    EXPECT_EQ(2, Open(1, 4).timeInInterval());
    EXPECT_EQ(-1, Open(-3, 0).timeInInterval());
    EXPECT_EQ(0, Open(-1, 2).timeInInterval()); // (-1 + 2) / 2 truncates to 0
    // An end that is held serves as the representative time: 3 for (1, 3] and 1 for [1, 3), where
    // the middle would be 2 for both.
    EXPECT_EQ(3, OpenClosed(1, 3).timeInInterval());
    EXPECT_EQ(1, ClosedOpen(1, 3).timeInInterval());
    // Adding these two bounds would overflow a qint64, so the middle must be found without forming
    // their sum.
    const qint64 big = std::numeric_limits<qint64>::max();
    EXPECT_EQ(big - 1, Open(big - 2, big).timeInInterval());
    // No integer lies between 1 and 2, so there is no time to return and the call throws.
    EXPECT_THROW(Open(1, 2).timeInInterval(), velt_error);
}

TEST(TimeStamp, ListAlgebra)
{
    using L = QList<TimeStamp>;
    struct Case
    {
        const char* op;
        L a;
        L b;
        L expected;
    };
    // An empty list is neutral for "and", which returns the other list and not an empty one.
    // Cutting flips the flag at the cut: [1, 10] minus [4, 4] leaves [1, 4) and (4, 10]. "merge"
    // keeps everything but splits at the ends of overlapping stamps, so [1, 5] and [3, 8] become
    // [1, 3), [3, 5] and (5, 8]. Pieces without an integer are dropped, as with (2, 3).
    const Case cases[] = {
        { "and", {}, { Closed(1, 5) }, { Closed(1, 5) } },
        { "and", { Closed(1, 5) }, {}, { Closed(1, 5) } },
        { "and", { Closed(1, 5) }, { Closed(3, 8) }, { Closed(3, 5) } },
        { "and", { Closed(1, 3) }, { Closed(3, 5) }, { Closed(3, 3) } },
        { "and", { Open(1, 3) }, { Open(2, 4) }, {} }, // (2, 3) holds no integer
        { "and",
          { Closed(0, 10) },
          { Closed(1, 2), OpenClosed(4, 6), Closed(9, 12) },
          { Closed(1, 2), OpenClosed(4, 6), Closed(9, 10) } },
        { "and", { ClosedOpen(1, 3) }, { Closed(3, 5) }, {} },
        // Shared ends with mixed flags: an end is held only when both lists hold it.
        { "and", { OpenClosed(2, 5) }, { Closed(2, 5) }, { OpenClosed(2, 5) } },
        { "and", { ClosedOpen(2, 5) }, { Closed(2, 5) }, { ClosedOpen(2, 5) } },
        { "and", { Open(2, 5) }, { Closed(2, 5) }, { Open(2, 5) } },
        { "and", { OpenClosed(2, 5) }, { ClosedOpen(2, 5) }, { Open(2, 5) } },
        { "and", { OpenClosed(2, 7) }, { Closed(2, 5) }, { OpenClosed(2, 5) } },
        { "and",
          { OpenClosed(2, 5), ClosedOpen(7, 9) },
          { Closed(2, 5), Closed(7, 9) },
          { OpenClosed(2, 5), ClosedOpen(7, 9) } },
        { "and", { Closed(1, 3) }, { OpenClosed(3, 5) }, {} },
        { "and", { OpenClosed(1, 3) }, { ClosedOpen(3, 5) }, { Closed(3, 3) } },
        { "or", { Closed(1, 3) }, { Closed(3, 5) }, { Closed(1, 5) } },
        { "or", { ClosedOpen(1, 3) }, { Closed(3, 5) }, { ClosedOpen(1, 3), Closed(3, 5) } },
        { "or", { Closed(1, 2), Closed(6, 7) }, { Closed(2, 6) }, { Closed(1, 7) } },
        // An end is held when either list holds it; stamps that share only an excluded point stay apart.
        { "or", { OpenClosed(2, 5) }, { Closed(2, 5) }, { Closed(2, 5) } },
        { "or", { Open(2, 5) }, { Closed(2, 5) }, { Closed(2, 5) } },
        { "or", { OpenClosed(2, 5) }, { ClosedOpen(2, 5) }, { Closed(2, 5) } },
        { "or", { OpenClosed(2, 7) }, { Closed(2, 5) }, { Closed(2, 7) } },
        { "or", { Closed(1, 3) }, { OpenClosed(3, 5) }, { Closed(1, 3), OpenClosed(3, 5) } },
        { "or", { OpenClosed(1, 3) }, { ClosedOpen(3, 5) }, { Open(1, 5) } },
        { "minus", { Closed(1, 5) }, { Closed(1, 3) }, { OpenClosed(3, 5) } },
        { "minus", { Closed(1, 5), Closed(7, 9) }, { Closed(1, 5), Closed(7, 9) }, {} },
        { "minus", {}, {}, {} },
        { "minus", { Closed(1, 5) }, {}, { Closed(1, 5) } },
        { "minus", {}, { Closed(1, 5) }, {} },
        { "minus", { Closed(1, 10) }, { Open(3, 6) }, { Closed(1, 3), Closed(6, 10) } },
        { "minus", { Closed(1, 10) }, { Closed(4, 4) }, { ClosedOpen(1, 4), OpenClosed(4, 10) } },
        { "minus", { Closed(1, 10) }, { Closed(0, 20) }, {} },
        // Shared ends with mixed flags: what is left is the end that only a holds.
        { "minus", { OpenClosed(2, 5) }, { Closed(2, 5) }, {} },
        { "minus", { Closed(2, 5) }, { OpenClosed(2, 5) }, { Closed(2, 2) } },
        { "minus", { Closed(2, 5) }, { ClosedOpen(2, 5) }, { Closed(5, 5) } },
        { "minus", { Closed(2, 5) }, { Open(2, 5) }, { Closed(2, 2), Closed(5, 5) } },
        { "minus", { OpenClosed(2, 5) }, { ClosedOpen(2, 5) }, { Closed(5, 5) } },
        { "minus", { ClosedOpen(2, 5) }, { OpenClosed(2, 5) }, { Closed(2, 2) } },
        { "minus", { OpenClosed(2, 7) }, { Closed(2, 5) }, { OpenClosed(5, 7) } },
        { "minus", { Closed(2, 5) }, { OpenClosed(2, 7) }, { Closed(2, 2) } },
        { "minus",
          { Closed(2, 5), Closed(7, 9) },
          { OpenClosed(2, 5), ClosedOpen(7, 9) },
          { Closed(2, 2), Closed(9, 9) } },
        { "minus", { Closed(1, 3) }, { OpenClosed(3, 5) }, { Closed(1, 3) } },
        { "minus", { OpenClosed(3, 5) }, { Closed(1, 3) }, { OpenClosed(3, 5) } },
        { "minus", { OpenClosed(1, 3) }, { ClosedOpen(3, 5) }, { Open(1, 3) } },
        { "minus", { ClosedOpen(3, 5) }, { OpenClosed(1, 3) }, { Open(3, 5) } },
        { "merge", { Closed(1, 5) }, { Closed(3, 8) }, { ClosedOpen(1, 3), Closed(3, 5), OpenClosed(5, 8) } },
        { "merge", { Closed(1, 5) }, { Closed(1, 5) }, { Closed(1, 5) } },
        { "merge", { Closed(1, 3) }, { Closed(3, 5) }, { ClosedOpen(1, 3), Closed(3, 3), OpenClosed(3, 5) } },
        { "merge", { Closed(1, 2) }, { Closed(5, 6) }, { Closed(1, 2), Closed(5, 6) } },
        { "merge", { ClosedOpen(1, 3), ClosedOpen(3, 5) }, {}, { ClosedOpen(1, 3), ClosedOpen(3, 5) } },
        { "merge", { Open(1, 5) }, { Open(2, 4) }, { OpenClosed(1, 2), Open(2, 4), ClosedOpen(4, 5) } },
        { "merge", {}, {}, {} },
    };
    // Picks the list operation by the name in the table. A name other than the first three runs
    // the merge, so a misspelt one is not reported as such.
    auto apply = [](const std::string& op, const L& a, const L& b) {
        if (op == "and")
            return TimeStamp::TimeStampIntersection(a, b);
        if (op == "or")
            return TimeStamp::TimeStampUnion(a, b);
        if (op == "minus")
            return TimeStamp::TimeStampDifference(a, b);
        return TimeStamp::MergeTimeStamps(a, b);
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.expected).toStdString(), Text(apply(c.op, c.a, c.b)).toStdString())
            << c.op << " of " << Text(c.a).toStdString() << " and " << Text(c.b).toStdString();
        // Intersection and union do not depend on the order of the lists.
        if (std::string(c.op) == "and" || std::string(c.op) == "or") {
            // Difference is left out because swapping its lists changes the result: [2, 5] minus
            // (2, 5] is [2, 2], the other way round nothing is left.
            EXPECT_EQ(Text(c.expected).toStdString(), Text(apply(c.op, c.b, c.a)).toStdString())
                << c.op << " of " << Text(c.b).toStdString() << " and " << Text(c.a).toStdString();
        }
    }

    // Three lists: [0, 4], [2, 3], [3, 6]; the pieces cover 0..6 once each.
    EXPECT_EQ(
        Text({ ClosedOpen(0, 2), ClosedOpen(2, 3), Closed(3, 3), OpenClosed(3, 4), OpenClosed(4, 6) }).toStdString(),
        Text(TimeStamp::MergeTimeStamps(QList<L>() << L { Closed(0, 4) } << L { Closed(2, 3) } << L { Closed(3, 6) }))
            .toStdString());
}

TEST(TimeStamp, ListAssertions)
{
    using L = QList<TimeStamp>;
    // Overlapping stamps in one list push the sweep's depth above two.
    EXPECT_THROW(TimeStamp::TimeStampIntersection(L { Closed(1, 5), Closed(2, 6) }, L { Closed(3, 4) }), velt_error);
    // A stamp that ends before it starts drives the depth below zero.
    EXPECT_THROW(TimeStamp::TimeStampUnion(L { Closed(5, 1) }, L { Closed(8, 9) }), velt_error);
    // The check above has already shown that this call throws. It is repeated to read the message,
    // which must begin with the quoted text.
    try {
        TimeStamp::TimeStampUnion(L { Closed(5, 1) }, L { Closed(8, 9) });
    } catch (const velt_error& e) {
        EXPECT_EQ(0u, std::string(e.what()).find("\"Invalid time stamp overlap\""));
    }
}

TEST(TimeStamp, StreamRoundTripAndTruncation)
{
    // The first stamp needs more than 32 bits and a negative bound, the second has the extreme
    // values of the type, and the third is an instant at zero.
    const TimeStamp stamps[] = { OpenClosed(-7, 1LL << 40), TimeStamp::Invalid, TimeStamp(qint64(0)) };
    for (const TimeStamp& ts : stamps) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << ts;
        }
        // Two bounds of 8 bytes and two flags of 4 bytes each. The size is part of the stored
        // format, so a flag written as a single byte would no longer match existing streams.
        ASSERT_EQ(24, bytes.size());
        QDataStream in(bytes);
        // Starts with bounds and flags that differ from the stamps read, so a field that is not
        // overwritten shows up in the comparison.
        TimeStamp back(3, 4, false, false);
        in >> back;
        EXPECT_EQ(QDataStream::Ok, in.status());
        EXPECT_EQ(ts, back);
    }
    // Hand-built record: start 1, end 2, flags 0x100 (lowest byte clear) and 0x0101 (set), big-endian.
    const QByteArray hand = QByteArray::fromHex("0000000000000001"
                                                "0000000000000002"
                                                "00000100"
                                                "00000101");
    {
        QDataStream in(hand);
        TimeStamp ts;
        in >> ts;
        // The start flag 0x100 is not zero, yet it reads as false. Testing the whole number
        // against zero would give [1, 2] instead of (1, 2].
        EXPECT_EQ(TimeStamp(1, 2, false, true), ts);
    }
    // Every truncation fails through the stream's status and leaves the stamp as it was.
    for (int n = 0; n < hand.size(); ++n) {
        // The cuts run from 0 to 23 bytes and fall between fields as well as inside them. From 16
        // bytes on both bounds are there and just a flag is missing, and still the stamp must keep
        // its old values, so the bounds cannot be stored as they are read.
        QDataStream in(hand.left(n));
        TimeStamp ts = Closed(8, 9);
        in >> ts;
        EXPECT_EQ(QDataStream::ReadPastEnd, in.status()) << n;
        EXPECT_EQ(Closed(8, 9), ts) << n;
    }
}

TEST(TimeStamp, Text)
{
    // 1 January 2000 is 7803907200 s after 14 September 1752: python3
    // (date(2000,1,1) - date(1752,9,14)).days * 86400.
    const qint64 jan1 = 7803907200LL;
    EXPECT_EQ(QStringLiteral("[1 Jan 2000, 2 Jan 2000)"),
              ClosedOpen(jan1, jan1 + 86400).toString(DateOnly, "d MMM yyyy", "hh:mm:ss"));
    // 3600 s is 01:00:00 and 48605 = 13 * 3600 + 30 * 60 + 5. The date format is passed along but
    // not used for a time of day.
    EXPECT_EQ(QStringLiteral("(01:00:00, 13:30:05]"),
              OpenClosed(3600, 48605).toString(TimeOfDay, "d MMM yyyy", "hh:mm:ss"));
    EXPECT_EQ(QStringLiteral("[-4, 17]"), Closed(-4, 17).toString(PlainNumber, "", ""));
    // An instant is written as an interval too, with the same time at both ends.
    EXPECT_EQ(QStringLiteral("[1-1-2000 0:00:01, 1-1-2000 0:00:01]"),
              TimeStamp(jan1 + 1).toString(DateAndTime, "M-d-yyyy", "h:mm:ss"));
}
