/*
 * Checks the conversions between calendar dates, clock times and a count of seconds from 14
 * September 1752, along with time steps, their texts and the component functions of the plug-in
 * interface. Expected counts come from two sources that do not use the code under test: literals
 * worked out beforehand, and a day count in plain integer arithmetic which Epoch turns into
 * seconds. The format passed along with a value decides how it is read: as a date, a time of day,
 * both, or a bare number. The tests share no state and can run in any order.
 */
#include "TimeAPI.h"
#include "TimeConversionAPI.h"

#include <gtest/gtest.h>

// Epoch counts and calendar steps were computed once with python3:
//   from datetime import date; (date(y,m,d) - date(1752,9,14)).days * 86400
//   from dateutil.relativedelta import relativedelta   (clips to month ends like QDate)

namespace {

// Days from 1 January 1970 in the proleptic Gregorian calendar, by the civil-from-days algorithm
// (era of 400 years, March-based year): a computation independent of QDate.
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as months of the year before, which puts the leap day at the very
    // end of a year that starts in March.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted by 399 first to round
    // down: year -1 lands in era -1, not 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Gives the day within the March-based year: 1 March is 0 and 29 February is (153 * 11 + 2) /
    // 5 + 28 = 365. For months after February the -3 is added in unsigned arithmetic and wraps
    // back to the right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the zero from 1 March of year 0 to 1
    // January 1970. That date gives era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + qint64(doe) - 719468;
}

// Seconds at midnight of the given date, with 14 September 1752 as zero and earlier dates
// negative. The factor is 64 bits wide, as the counts soon pass 2^31.
qint64 Epoch(int y, int m, int d)
{
    return (DaysFromCivil(y, unsigned(m), unsigned(d)) - DaysFromCivil(1752, 9, 14)) * 86400;
}

// Builds a step from its calendar and clock parts. numericStep keeps its default, so tests of
// plain numbers set that field themselves.
TimeStep Step(int years, int months, int days, int hours = 0, int minutes = 0, int seconds = 0, bool exact = false)
{
    TimeStep s;
    s.years = years;
    s.months = months;
    s.days = days;
    s.hours = hours;
    s.minutes = minutes;
    s.seconds = seconds;
    s.exact = exact;
    return s;
}

} // namespace

TEST(TimeFormat, EpochCountsAgainstPython)
{
    struct Case
    {
        int y, m, d;
        qint64 seconds;
    };
    // The row for 13 September 1752 is one day before zero: the calendar runs on backwards by
    // Gregorian rules, with no jump to Julian dates.
    const Case cases[] = {
        { 1752, 9, 14, 0 },
        { 1752, 9, 15, 86400 },
        { 1752, 9, 13, -86400 },
        { 1970, 1, 1, 6857222400LL },
        { 2000, 2, 29, 7809004800LL },
        { 2038, 1, 19, 9004694400LL },
        { 2100, 3, 1, 10964764800LL },
        { 1600, 3, 1, -4813689600LL },
        { 1, 1, 1, -55278374400LL },
        { 9999, 12, 31, 260259436800LL },
    };
    for (const Case& c : cases) {
        const QDate date(c.y, c.m, c.d);
        EXPECT_EQ(c.seconds, TimeAPI::ConvertFromDate(date)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date, TimeAPI::ConvertToDate(c.seconds));
        // The last second of a day still belongs to it, also before the epoch: for 13 September
        // 1752 this is -86400 + 86399 = -1, which must round down to that day rather than toward
        // zero.
        EXPECT_EQ(date, TimeAPI::ConvertToDate(c.seconds + 86399));
    }
}

TEST(TimeFormat, EpochCountsAgainstCivilDayCount)
{
    // Every 7th day from 1500 to 2300 (leap rules of 1600, 1700, 1900, 2000, 2100 included).
    for (QDate d(1500, 1, 1); d.year() < 2300; d = d.addDays(7)) {
        const qint64 expected = Epoch(d.year(), d.month(), d.day());
        ASSERT_EQ(expected, TimeAPI::ConvertFromDate(d)) << d.toString(Qt::ISODate).toStdString();
        // 12345 s is 03:25:45, so the count is taken back to a date from inside the day. ASSERT
        // ends the test at the first wrong day instead of reporting tens of thousands.
        ASSERT_EQ(d, TimeAPI::ConvertToDate(expected + 12345));
    }
}

TEST(TimeFormat, TimesOfDayAndNegativeTimes)
{
    // A null time converts to 0, the same count as midnight, so the two cannot be told apart
    // afterwards.
    EXPECT_EQ(0, TimeAPI::ConvertFromTime(QTime()));
    EXPECT_EQ(86399, TimeAPI::ConvertFromTime(QTime(23, 59, 59)));
    EXPECT_EQ(QTime(23, 59, 59), TimeAPI::ConvertToTime(86399));
    EXPECT_EQ(QDate(1752, 9, 14), TimeAPI::ConvertToDate(86399));
    // One second before the epoch: python3 datetime(1752,9,14) + timedelta(seconds=-1) is 1752-09-13 23:59:59.
    EXPECT_EQ(QTime(23, 59, 59), TimeAPI::ConvertToTime(-1));
    EXPECT_EQ(QDate(1752, 9, 13), TimeAPI::ConvertToDate(-1));
    EXPECT_EQ(QDateTime(QDate(1752, 9, 13), QTime(23, 59, 59), Qt::UTC), TimeAPI::ConvertToDateTime(-1));
    // One second before 13 September starts, hence 23:59:59 on the 12th.
    EXPECT_EQ(QDate(1752, 9, 12), TimeAPI::ConvertToDate(-86401));
    // Here -1 is an ordinary result, one second before the epoch, not a sign of failure.
    EXPECT_EQ(-1, TimeAPI::ConvertFromDateTime(QDate(1752, 9, 13), QTime(23, 59, 59)));

    // 3723 s is 1 h 2 min 3 s. The result has to be in UTC, where no daylight saving shifts the
    // clock.
    const QDateTime dt = TimeAPI::ConvertToDateTime(7809004800LL + 3723);
    EXPECT_EQ(Qt::UTC, dt.timeSpec());
    EXPECT_EQ(QDate(2000, 2, 29), dt.date());
    EXPECT_EQ(QTime(1, 2, 3), dt.time());
}

TEST(TimeFormat, CalendarAndExactSteps)
{
    struct Case
    {
        TimeFormat format;
        qint64 from;
        TimeStep step;
        qint64 expected;
        const char* what;
    };
    const qint64 jan31_2001 = 7838121600LL;
    const qint64 jan31_2004 = Epoch(2004, 1, 31);
    const qint64 feb29_2004 = 7935235200LL;
    // A calendar step keeps the day of the month and clips it to the month's length. An exact step
    // is a fixed span, with 30 days to a month and 365 to a year: 31 January 2001 plus an exact
    // month is 2 March. DateOnly results fall on midnight, whatever the clock parts of start or
    // step.
    const Case cases[] = {
        { DateOnly, jan31_2001, Step(0, 1, 0), 7840540800LL, "31 Jan 2001 + 1 month = 28 Feb 2001" },
        { DateOnly, jan31_2004, Step(0, 1, 0), feb29_2004, "31 Jan 2004 + 1 month = 29 Feb 2004" },
        { DateOnly, feb29_2004, Step(1, 0, 0), 7966771200LL, "29 Feb 2004 + 1 year = 28 Feb 2005" },
        { DateOnly, Epoch(2000, 1, 31), Step(1, 1, 1), 7840627200LL, "31 Jan 2000 + 1y1m1d = 1 Mar 2001" },
        { DateOnly, Epoch(2001, 3, 31), Step(0, -1, 0), 7840540800LL, "31 Mar 2001 - 1 month = 28 Feb 2001" },
        { DateOnly, jan31_2001, Step(0, 1, 0, 5, 5, 5, true), Epoch(2001, 3, 2),
          "exact month: 30 days, clock ignored" },
        { DateOnly, feb29_2004, Step(1, 0, 0, 0, 0, 0, true), Epoch(2005, 2, 28), "exact year: 365 days" },
        { DateOnly, jan31_2001 + 3600, Step(0, 0, 1, 7), Epoch(2001, 2, 1), "time of day dropped" },
        // 100 exact years are 3.15e9 s, past 2^31: python3 date(2001,1,1) + timedelta(days=36500) is 2100-12-08.
        { DateOnly, Epoch(2001, 1, 1), Step(100, 0, 0, 0, 0, 0, true), 10989129600LL, "exact step past 2^31 s" },
        { DateAndTime, Epoch(2001, 1, 1), Step(100, 0, 0, 0, 0, 0, true), 10989129600LL, "exact step past 2^31 s" },
        { DateAndTime, jan31_2001 + 3723, Step(0, 1, 0), 7840540800LL + 3723, "clock kept" },
        { DateAndTime, jan31_2001 + 86000, Step(0, 0, 0, 0, 0, 500), jan31_2001 + 86500, "seconds cross midnight" },
        { DateAndTime, jan31_2001, Step(0, 1, 1, 1, 1, 1, true), jan31_2001 + 31 * 86400 + 3661, "exact" },
        { DateAndTime, -1, Step(0, 0, 0, 0, 0, 1), 0, "one second before the epoch" },
        { TimeOfDay, 86000, Step(0, 0, 0, 0, 0, 500), 86399, "saturates at 23:59:59" },
        { TimeOfDay, 100, Step(0, 0, 0, 0, 0, -200), -100, "negative kept" },
        { TimeOfDay, 0, Step(5, 5, 5, 1, 2, 3, true), 3723, "date parts ignored" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TimeAPI::IncrementTime(c.format, c.step, c.from)) << c.what;

    // Plain numbers move by numericStep, here 10 - 3 = 7, through the plug-in function as well. A
    // format outside the known ones returns the time unchanged.
    TimeStep numeric;
    numeric.numericStep = -3;
    EXPECT_EQ(7, TimeAPI::IncrementTime(PlainNumber, numeric, 10));
    EXPECT_EQ(7, VELT_UpdateTime(PlainNumber, numeric, 10));
    EXPECT_EQ(10, TimeAPI::IncrementTime(TimeFormat(9), numeric, 10));
}

TEST(TimeFormat, Texts)
{
    const qint64 t = Epoch(2004, 2, 9) + 3723; // 9 Feb 2004 01:02:03
    EXPECT_EQ(QStringLiteral("9 Feb 2004"), TimeAPI::TimeToString(t, DateOnly, "d MMM yyyy", "hh:mm:ss"));
    EXPECT_EQ(QStringLiteral("01:02:03"), TimeAPI::TimeToString(3723, TimeOfDay, "d MMM yyyy", "hh:mm:ss"));
    EXPECT_EQ(QStringLiteral("9 Feb 2004 01:02:03"), TimeAPI::TimeToString(t, DateAndTime, "d MMM yyyy", "hh:mm:ss"));
    EXPECT_EQ(QStringLiteral("2-9-2004 1:02:03 AM"), TimeAPI::TimeToString(t, DateAndTime, "M-d-yyyy", "h:mm:ss AP"));
    EXPECT_EQ(QStringLiteral("-42"), TimeAPI::TimeToString(-42, PlainNumber, "", ""));
    // An unknown format gives an empty text instead of falling back to the plain number.
    EXPECT_EQ(QString(), TimeAPI::TimeToString(5, TimeFormat(4), "d MMM yyyy", "hh:mm:ss"));

    // Entry formats read back to the same value.
    const QDate entered = QDate::fromString(QStringLiteral("2-9-2004"), QStringLiteral("M-d-yyyy"));
    EXPECT_EQ(Epoch(2004, 2, 9), TimeAPI::ConvertFromDate(entered));
    const QTime clock = QTime::fromString(QStringLiteral("1:02:03 PM"), QStringLiteral("h:mm:ss AP"));
    EXPECT_EQ(13 * 3600 + 123, TimeAPI::ConvertFromTime(clock));

    EXPECT_EQ(QStringLiteral("[0y,1m,0d]"), TimeAPI::TimeStepToString(Step(0, 1, 0), DateOnly));
    // The braces fill the step in the order its fields are declared. A step of date and time shows
    // the date parts before the clock parts, with the exact mark last.
    EXPECT_EQ(QStringLiteral("[1y,2m,3d] [4h,5m,6s] (exact)"),
              TimeAPI::TimeStepToString(TimeStep { 1, 2, 3, 4, 5, 6, 0, true }, DateAndTime));
    // The date parts 1, 2, 3 are set but left out, since a time of day does not use them.
    EXPECT_EQ(QStringLiteral("[4h,5m,-6s] (exact)"),
              TimeAPI::TimeStepToString(Step(1, 2, 3, 4, 5, -6, true), TimeOfDay));
    TimeStep numeric;
    numeric.numericStep = 12;
    EXPECT_EQ(QStringLiteral("12"), TimeAPI::TimeStepToString(numeric, PlainNumber));
    EXPECT_EQ(QString(), TimeAPI::TimeStepToString(numeric, TimeFormat(-1)));

    QString text;
    EXPECT_TRUE(VELT_GetTimeString(DateOnly, Epoch(1752, 9, 14), text));
    EXPECT_EQ(QStringLiteral("14 Sep 1752"), text);
    Interval iv;
    iv.startTime = Epoch(2000, 1, 1);
    iv.endTime = Epoch(2000, 2, 1);
    iv.inclusiveStart = true;
    // inclusiveEnd has not been set yet, so the closing parenthesis also relies on its default
    // being false.
    EXPECT_TRUE(VELT_GetIntervalString(DateOnly, iv, text));
    EXPECT_EQ(QStringLiteral("[1 Jan 2000, 1 Feb 2000)"), text);
    iv.endTime = iv.startTime;
    iv.inclusiveEnd = true;
    EXPECT_TRUE(VELT_GetIntervalString(DateOnly, iv, text));
    EXPECT_EQ(QStringLiteral("[1 Jan 2000, 1 Jan 2000]"), text);

    // The current time cannot be compared with a fixed text, so the check is that it parses in the
    // expected format.
    const QDateTime now = QDateTime::fromString(VELT_GetDateTime(), QStringLiteral("d MMM yyyy hh:mm:ss"));
    EXPECT_TRUE(now.isValid());
}

TEST(TimeFormat, PlugInComponents)
{
    struct Case
    {
        TimeFormat format;
        // Arguments in the order of the call. What they mean depends on the format: a date takes
        // the first three as year, month, day, a time of day takes the same three as hour, minute,
        // second, and a plain number takes the first.
        int a[6];
        qint64 expected;
    };
    const Case cases[] = {
        { DateOnly, { 2000, 2, 29, 0, 0, 0 }, 7809004800LL },
        { DateOnly, { 2001, 2, 29, 0, 0, 0 }, -1 },
        { TimeOfDay, { 23, 59, 59, 0, 0, 0 }, 86399 },
        { TimeOfDay, { 24, 0, 0, 0, 0, 0 }, -1 },
        { TimeOfDay, { 1, 60, 0, 0, 0, 0 }, -1 },
        { DateAndTime, { 2000, 2, 29, 1, 2, 3 }, 7809004800LL + 3723 },
        { DateAndTime, { 2001, 2, 29, 0, 0, 0 }, -1 },
        { DateAndTime, { 2001, 2, 28, 0, 0, 61 }, -1 },
        { DateAndTime, { 1752, 9, 13, 23, 59, 59 }, -1 }, // a valid time that equals the failure value
        { PlainNumber, { -77, 0, 0, 0, 0, 0 }, -77 },
        { TimeFormat(7), { 1, 1, 1, 0, 0, 0 }, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, VELT_ConstructTime(c.format, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5])) << c.format;

    // The -9 marks show which outputs a call writes: a date must leave the last three untouched.
    int c[6] = { -9, -9, -9, -9, -9, -9 };
    EXPECT_TRUE(VELT_GetTimeComponents(7809004800LL + 3723, DateOnly, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]));
    EXPECT_EQ((std::vector<int> { 2000, 2, 29, -9, -9, -9 }), std::vector<int>(c, c + 6));
    EXPECT_TRUE(VELT_GetTimeComponents(7809004800LL + 3723, DateAndTime, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]));
    EXPECT_EQ((std::vector<int> { 2000, 2, 29, 1, 2, 3 }), std::vector<int>(c, c + 6));
    // Null pointers stand for components the caller does not want and are skipped.
    EXPECT_TRUE(VELT_GetTimeComponents(-1, DateAndTime, &c[0], nullptr, nullptr, &c[3], nullptr, nullptr));
    EXPECT_EQ(1752, c[0]);
    EXPECT_EQ(23, c[3]);
    // 45296 = 12 * 3600 + 34 * 60 + 56. The clock goes to the first three outputs here, but to the
    // last three for a date with time.
    EXPECT_TRUE(VELT_GetTimeComponents(45296, TimeOfDay, &c[0], &c[1], &c[2], nullptr, nullptr, nullptr));
    EXPECT_EQ((std::vector<int> { 12, 34, 56 }), std::vector<int>(c, c + 3));
    // The value does not fit an int: its low 32 bits are kept, so 2^32 + 5 comes out as 5.
    EXPECT_TRUE(
        VELT_GetTimeComponents((1LL << 32) + 5, PlainNumber, &c[0], nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(5, c[0]);
    EXPECT_FALSE(VELT_GetTimeComponents(0, TimeFormat(5), &c[0], nullptr, nullptr, nullptr, nullptr, nullptr));
    // Far beyond the calendar range of dates.
    EXPECT_FALSE(VELT_GetTimeComponents(std::numeric_limits<qint64>::max(), DateOnly, &c[0], nullptr, nullptr, nullptr,
                                        nullptr, nullptr));
}
