/*
 * Tests two static helpers of VectorFileImporter: the one that turns a row's date and time
 * integers into a time stamp, and the one that converts a datum to a dataset type code. Expected
 * dates come from Seconds, which relies on the C library, so the importer's calendar arithmetic is
 * not checked against itself. A table of cases runs through one loop that compares both ends and
 * both inclusion flags, or checks that a refused row left the stamp alone. The remaining tests
 * cover arguments that raise velt_error.
 */
#include "ShellApplication.h"
#include "importers/VectorFileImporter.h"

#include "velt_error.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
// The variable exists for its initializer, which registers the application with googletest before
// main runs the tests. Googletest takes ownership of the environment, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Seconds from 14 September 1752 to the date and time, from the C library's own day count (timegm
// counts the proleptic Gregorian calendar in UTC).
qint64 Seconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The tm fields count years from 1900 and months from 0. timegm normalises fields out of
    // range, so month 13 would quietly become January of the next year; pass real dates only.
    auto count = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm t {};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = s;
        return qint64(timegm(&t));
    };
    // The count for 1752 is negative, as it lies before 1970, so subtracting it moves the zero
    // point back to 14 September 1752.
    return count(year, month, day, hour, minute, second) - count(1752, 9, 14, 0, 0, 0);
}

// One row of the table: the importer's arguments, then the expected result. A date or time of -1
// means that the row has none. When valid is false the last four fields are not read.
struct StampCase
{
    const char* what;
    TimeFormat format;
    bool inclusiveStart;
    bool inclusiveEnd;
    int startDate, startTime, endDate, endTime;
    bool valid;
    qint64 start, end;
    bool startIncluded, endIncluded;
};

// Ties the helper to a literal, so that a mistake in Seconds cannot shift the expected dates
// unnoticed: 90689 days of 86400 seconds are 7835529600.
TEST(MakeTimeStampTest, EpochOfTheDayCount) { EXPECT_EQ(Seconds(2001, 1, 1), 7835529600LL); }

// Equal ends widen by the unit they are written in, and the end becomes open: 200103 to 200103
// runs from 1 March up to 1 April. The number of digits gives a date's unit, so 4, 6 and 8 digits
// are read while 5 and 7 are refused.
TEST(MakeTimeStampTest, RowStampsFromDateAndTimeIntegers)
{
    // Times are read as hhmmss, so 120000 is 12 * 3600 = 43200 and widens to 43201. Without a date
    // 235959 stays at 86399, since 86400 is no longer in the day; with a date it runs on to
    // midnight of the next day. Plain numbers from 5 to 6 with both ends open hold no whole number
    // and are refused.
    const StampCase cases[] = {
        { "year, equal ends: one year, end open", DateOnly, true, true, 2001, -1, 2001, -1, true, Seconds(2001, 1, 1),
          Seconds(2002, 1, 1), true, false },
        { "month, equal ends: one month", DateOnly, true, true, 200103, -1, 200103, -1, true, Seconds(2001, 3, 1),
          Seconds(2001, 4, 1), true, false },
        { "day, equal ends: one day", DateOnly, true, true, 20010315, -1, 20010315, -1, true, Seconds(2001, 3, 15),
          Seconds(2001, 3, 16), true, false },
        { "year start, day end: the end's digits decide", DateOnly, true, true, 2001, -1, 20010101, -1, true,
          Seconds(2001, 1, 1), Seconds(2001, 1, 2), true, false },
        { "distinct dates keep their flags", DateOnly, false, true, 2001, -1, 2003, -1, true, Seconds(2001, 1, 1),
          Seconds(2003, 1, 1), false, true },
        { "five digits", DateOnly, true, true, 20011, -1, 20011, -1, false, 0, 0, false, false },
        { "seven digits", DateOnly, true, true, 2001031, -1, 2001031, -1, false, 0, 0, false, false },
        { "negative date", DateOnly, true, true, -2001, -1, -2001, -1, false, 0, 0, false, false },
        { "month 13", DateOnly, true, true, 200113, -1, 200113, -1, false, 0, 0, false, false },
        { "start after end", DateOnly, true, true, 20010316, -1, 20010315, -1, false, 0, 0, false, false },
        { "time, equal ends: one second", TimeOfDay, true, true, -1, 120000, -1, 120000, true, 43200, 43201, true,
          false },
        { "time, equal ends, open start: no whole second", TimeOfDay, false, true, -1, 120000, -1, 120000, false, 0, 0,
          false, false },
        { "last second of the day stays an instant", TimeOfDay, true, true, -1, 235959, -1, 235959, true, 86399, 86399,
          true, true },
        { "hour 24", TimeOfDay, true, true, -1, 240000, -1, 240000, false, 0, 0, false, false },
        { "minute 60", TimeOfDay, true, true, -1, 126000, -1, 126000, false, 0, 0, false, false },
        { "date and time across the year's end", DateAndTime, true, true, 20011231, 235959, 20011231, 235959, true,
          Seconds(2001, 12, 31, 23, 59, 59), Seconds(2002, 1, 1), true, false },
        { "date and time span", DateAndTime, true, true, 20010315, 93000, 20010316, 120000, true,
          Seconds(2001, 3, 15, 9, 30), Seconds(2001, 3, 16, 12), true, true },
        { "number, equal ends", PlainNumber, true, true, -1, 5, -1, 5, true, 5, 6, true, false },
        { "number, one unit open at both ends", PlainNumber, false, false, -1, 5, -1, 6, false, 0, 0, false, false },
        { "negative number", PlainNumber, true, true, -1, -1, -1, 5, false, 0, 0, false, false },
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A recognisable value to start from, so that a refused row which still wrote a part of
        // the stamp shows up.
        const TimeStamp untouched(1, 2, true, true);
        TimeStamp stamp = untouched;
        const bool valid = VectorFileImporter::MakeTimeStamp(c.format, c.inclusiveStart, c.inclusiveEnd, c.startDate,
                                                             c.startTime, c.endDate, c.endTime, stamp);
        // Stops at the first wrong verdict, as the comparisons below mean nothing then; the trace
        // names the case.
        ASSERT_EQ(valid, c.valid);
        if (!valid) {
            EXPECT_EQ(stamp, untouched);
            continue;
        }
        EXPECT_EQ(stamp.startTime, c.start);
        EXPECT_EQ(stamp.endTime, c.end);
        EXPECT_EQ(stamp.inclusiveStart, c.startIncluded);
        EXPECT_EQ(stamp.inclusiveEnd, c.endIncluded);
    }
}

// A missing date is -1; 0 throws at either end, even for a time of day, which needs no date.
TEST(MakeTimeStampTest, ZeroDateArgumentIsAnInternalError)
{
    TimeStamp stamp;
    EXPECT_THROW(VectorFileImporter::MakeTimeStamp(TimeOfDay, true, true, 0, 100, -1, 100, stamp), velt_error);
    EXPECT_THROW(VectorFileImporter::MakeTimeStamp(TimeOfDay, true, true, -1, 100, 0, 100, stamp), velt_error);
}

TEST(ConvertDatumToDataTypeTest, ConvertsToTheFieldKindAndRefusesOtherTypes)
{
    // 12345678901 does not fit in 32 bits, so a conversion through int would change it.
    MDatum wide(QStringLiteral("12345678901"));
    VectorFileImporter::ConvertDatumToDataType(wide, 2);
    EXPECT_EQ(wide.type(), MDatum::Integer);
    EXPECT_EQ(qint64(quint64(wide)), 12345678901LL);

    MDatum decimal(QStringLiteral("2.5"));
    VectorFileImporter::ConvertDatumToDataType(decimal, 1);
    EXPECT_EQ(decimal.type(), MDatum::Double);
    EXPECT_DOUBLE_EQ(double(decimal), 2.5);

    MDatum number(42);
    VectorFileImporter::ConvertDatumToDataType(number, 4);
    EXPECT_EQ(number.toString(), QStringLiteral("42"));

    // A missing datum must stay missing and not turn into 0.
    MDatum missing;
    VectorFileImporter::ConvertDatumToDataType(missing, 2);
    EXPECT_TRUE(missing.IsMissing());

    MDatum kept(7);
    try {
        VectorFileImporter::ConvertDatumToDataType(kept, 3);
        FAIL() << "type 3 was accepted";
    } catch (const velt_error& error) {
        EXPECT_NE(std::string(error.what()).find("invalid type"), std::string::npos);
    }
    // The refusal has to come before the datum is changed: it still holds the integer 7.
    EXPECT_EQ(kept.type(), MDatum::Integer);
    EXPECT_EQ(qint64(quint64(kept)), 7);
}
} // namespace
