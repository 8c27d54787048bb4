// Lines of a time plot: segments of instants and intervals with observations connected or not, gaps
// of missing values, the time axis in years of 365 days for dates (seconds since 14 September 1752
// from Python's datetime) and the labels of axis positions.

#include "plots/TimePlotLines.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Stands for a missing value in the observations, which the lines must leave out.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// (date(y, m, d) - date(1752, 9, 14)).days * 86400 in Python.
constexpr qint64 Jan2000 = 7803907200;
// 2000 is a leap year, so this is 366 days (31,622,400 seconds) after Jan2000, while Jan2002
// follows after 365 days.
constexpr qint64 Jan2001 = 7835529600;
constexpr qint64 Jan2002 = 7867065600;
// The same over 31,536,000 seconds a year.
constexpr double Jan2000Years = 247.46027397260275;
constexpr double Jan2001Years = 248.46301369863014;
constexpr double Jan2002Years = 249.46301369863014;

using Segments = QList<QVector<QPointF>>;

// Within a nanoyear (about 0.03 s) in x, exactly in y.
void ExpectSegments(const Segments& expected, const Segments& actual, const char* what)
{
    // A failed assertion returns from this helper alone: it keeps the loop from indexing past the
    // end of actual, and the caller still goes on to its next case.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(2, actual[i].size()) << what << " " << i;
        for (int end = 0; end < 2; ++end) {
            EXPECT_NEAR(expected[i][end].x(), actual[i][end].x(), 1e-9) << what << " " << i << " " << end;
            // The y values are the observed values themselves, so no rounding is allowed for.
            EXPECT_EQ(expected[i][end].y(), actual[i][end].y()) << what << " " << i << " " << end;
        }
    }
}

TEST(TimePlotLines, SegmentsOfInstantsAndIntervals)
{
    // Start and end are equal in each, which makes them instants; the first two cases share them.
    const QVector<TimePlotObservation> yearly = { { Jan2000, Jan2000, 1.0 },
                                                  { Jan2001, Jan2001, 3.0 },
                                                  { Jan2002, Jan2002, 2.0 } };
    struct Case
    {
        const char* what;
        QVector<TimePlotObservation> observations;
        bool connect;
        // Both date formats put x in years, while PlainNumber and TimeOfDay keep the raw count.
        TimeFormat format;
        // Compared by position, so the order counts: a join stands between the segments of the two
        // observations it links.
        Segments expected;
    };
    // Unconnected, the instant of 2000 runs from 247.4603 to 248.4603 and ends a 365th of a year
    // before the next one at 248.4630. Connected, several instants give only the sloping joins,
    // whereas intervals keep their level segments and gain an upright join where the value
    // changes, as at 10 from 2 to 4.
    const Case cases[] = {
        { "three yearly instants, not connected: a year-long segment each",
          yearly,
          false,
          DateOnly,
          { { { Jan2000Years, 1 }, { Jan2000Years + 1, 1 } },
            { { Jan2001Years, 3 }, { Jan2001Years + 1, 3 } },
            { { Jan2002Years, 2 }, { Jan2002Years + 1, 2 } } } },
        { "three yearly instants, connected: only the joins",
          yearly,
          true,
          DateAndTime,
          { { { Jan2000Years, 1 }, { Jan2001Years, 3 } }, { { Jan2001Years, 3 }, { Jan2002Years, 2 } } } },
        { "a single instant keeps its segment when connected",
          { { Jan2001, Jan2001, 5.0 } },
          true,
          DateOnly,
          { { { Jan2001Years, 5 }, { Jan2001Years + 1, 5 } } } },
        { "adjoining intervals of one value need no join",
          { { 0, 10, 2.0 }, { 10, 20, 2.0 } },
          true,
          PlainNumber,
          { { { 0, 2 }, { 10, 2 } }, { { 10, 2 }, { 20, 2 } } } },
        { "adjoining intervals of two values are joined",
          { { 0, 10, 2.0 }, { 10, 20, 4.0 } },
          true,
          PlainNumber,
          { { { 0, 2 }, { 10, 2 } }, { { 10, 2 }, { 10, 4 } }, { { 10, 4 }, { 20, 4 } } } },
        { "a time of day instant is one second long",
          { { 3600, 3600, 7.5 } },
          false,
          TimeOfDay,
          { { { 3600, 7.5 }, { 3601, 7.5 } } } },
        { "a missing value leaves a gap and no joins",
          { { 0, 1, 1.0 }, { 2, 3, NaN }, { 4, 5, 2.0 } },
          true,
          PlainNumber,
          { { { 0, 1 }, { 1, 1 } }, { { 4, 2 }, { 5, 2 } } } },
        { "infinite values are gaps too",
          { { 0, 1, 1.0 }, { 2, 3, std::numeric_limits<double>::infinity() } },
          false,
          PlainNumber,
          { { { 0, 1 }, { 1, 1 } } } },
        { "nothing observed", {}, true, DateOnly, {} },
    };
    for (const Case& c : cases)
        ExpectSegments(c.expected, TimePlotLines::Segments(c.observations, c.connect, c.format), c.what);
}

TEST(TimePlotLines, WorldRectRunsToOneSecondAfterTheLastEnd)
{
    const QRectF dates = TimePlotLines::WorldRect(Jan2000, Jan2002, -1.0, 4.0, DateOnly);
    EXPECT_NEAR(Jan2000Years, dates.left(), 1e-9);
    // One second is about 3.2e-8 years, well above the tolerance, so leaving it out would fail
    // here.
    EXPECT_NEAR(Jan2002Years + 1.0 / 31536000, dates.right(), 1e-9);
    // The lowest value is the rectangle's top, as y grows downwards in QRectF; the height is 4 -
    // (-1) = 5.
    EXPECT_EQ(-1.0, dates.top());
    EXPECT_EQ(5.0, dates.height());
    const QRectF numbers = TimePlotLines::WorldRect(3, 8, 0.0, 1.0, PlainNumber);
    // The width is 8 + 1 - 3 = 6, the added unit being a plain 1 here.
    EXPECT_EQ(QRectF(3, 0, 6, 1), numbers);
}

TEST(TimePlotLines, ValuesAreReadAtTheTruncatedMidpoint)
{
    struct Case
    {
        qint64 start, end, midpoint;
    };
    // At this limit start + end overflows qint64, and a double cannot tell neighbouring values
    // apart.
    const qint64 big = std::numeric_limits<qint64>::max();
    // Halves go towards zero, not towards the start: -3 to 0 has its middle at -1.5 and gives -1,
    // where start + (end - start) / 2 would give -2.
    const Case cases[] = { { 0, 10, 5 },
                           { 3, 4, 3 },
                           { -3, 0, -1 },
                           { -3, 4, 0 },
                           { -4, -3, -3 },
                           { big - 1, big, big - 1 },
                           { -big, -big + 1, -big + 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.midpoint, TimePlotLines::Midpoint(c.start, c.end)) << c.start << " " << c.end;
}

TEST(TimePlotLines, AxisPositionsGiveTheirTimesBack)
{
    // A date at the start of a year comes back as itself, not the second before it.
    for (qint64 time : { Jan2000, Jan2001, Jan2002 })
        EXPECT_EQ(time, TimePlotLines::ToTime(TimePlotLines::ToPlot(time, DateOnly), DateOnly)) << time;
    EXPECT_EQ(QStringLiteral("1 Jan 2000"),
              TimePlotLines::Label(TimePlotLines::ToPlot(Jan2000, DateOnly), DateOnly, QStringLiteral("d MMM yyyy")));
    // A time one second short would read 12/31/2000 here.
    EXPECT_EQ(QStringLiteral("1/1/2001"),
              TimePlotLines::Label(TimePlotLines::ToPlot(Jan2001, DateOnly), DateOnly, QStringLiteral("M/d/yyyy")));
    // Times of day and numbers are their plot values truncated.
    EXPECT_EQ(3661, TimePlotLines::ToTime(3661.9, TimeOfDay));
    // 3661 seconds are 1 hour, 1 minute and 1 second; the date format passed in has no effect on a
    // time of day.
    EXPECT_EQ(QStringLiteral("01:01:01"), TimePlotLines::Label(3661.9, TimeOfDay, QStringLiteral("M/d/yy")));
}

} // namespace
