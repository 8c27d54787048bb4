#include "importers/ExcelDateCells.h"

#include "TimeAPI.h"

#include <gtest/gtest.h>

// Expected stamps are worked by hand from the cells: serial numbers of the 1900 system (38534 is
// 1 July 2005, as xlrd's xldate_as_tuple gives it), fractions of a day for times.

namespace {
BiffWorkbook::SheetCell Cell(double value, int format) { return BiffWorkbook::SheetCell { 0, MDatum(value), format }; }

qint64 Day(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return TimeAPI::ConvertFromDateTime(QDate(y, m, d), QTime(h, min, s));
}

qint64 Clock(int h, int m, int s = 0) { return TimeAPI::ConvertFromTime(QTime(h, m, s)); }

// 164 to 166 are custom formats, as a writer numbers them.
const QMap<int, QString> kFormats {
    { 164, "yyyy" }, { 165, "mmm yyyy" }, { 166, "dd/mm/yyyy" }, { 167, "hh:mm" }, { 168, "General" }
};

TEST(ExcelDateCellsTest, EqualDatesGiveTheUnitTheyShow)
{
    const ExcelDateCells cells(kFormats, false);
    struct Case
    {
        double value;
        int format;
        qint64 start;
        qint64 end;
    };
    const Case cases[] = {
        { 38534, 17, Day(2005, 7, 1), Day(2005, 8, 1) },      // month format
        { 38549, 14, Day(2005, 7, 16), Day(2005, 7, 17) },    // day format
        { 20050715, 0, Day(2005, 7, 15), Day(2005, 7, 16) },  // yyyymmdd without a date format
        { 200507, 0, Day(2005, 7, 1), Day(2005, 8, 1) },      // yyyymm
        { 2005, 0, Day(2005, 1, 1), Day(2006, 1, 1) },        // yyyy
        { 38549, 164, Day(2005, 1, 1), Day(2006, 1, 1) },     // "yyyy"
        { 38549, 165, Day(2005, 7, 1), Day(2005, 8, 1) },     // "mmm yyyy"
        { 38549, 166, Day(2005, 7, 16), Day(2005, 7, 17) },   // "dd/mm/yyyy"
        { 38549.75, 22, Day(2005, 7, 16), Day(2005, 7, 17) }, // date and time: the day
    };
    for (const Case& c : cases) {
        const BiffWorkbook::SheetCell cell = Cell(c.value, c.format);
        TimeStamp stamp;
        ASSERT_TRUE(cells.BuildTimeStamp(DateOnly, &cell, nullptr, &cell, nullptr, true, true, stamp))
            << c.value << " " << c.format;
        EXPECT_EQ(stamp, TimeStamp(c.start, c.end, true, false)) << c.value << " " << c.format;
    }
    // Format 16 (day and month) holds no date, nor does a number of five digits without a format.
    for (const BiffWorkbook::SheetCell& none : { Cell(38534, 16), Cell(38534, 0), Cell(0.5, 20) }) {
        TimeStamp stamp;
        EXPECT_FALSE(cells.BuildTimeStamp(DateOnly, &none, nullptr, &none, nullptr, true, true, stamp)) << none.format;
    }
    TimeStamp stamp;
    EXPECT_FALSE(cells.BuildTimeStamp(DateOnly, nullptr, nullptr, nullptr, nullptr, true, true, stamp));
}

TEST(ExcelDateCellsTest, EqualTimesEndWithinTheDay)
{
    const ExcelDateCells cells(kFormats, false);
    struct Case
    {
        double value;
        int format;
        qint64 start;
        qint64 end;
        bool inclusiveEnd;
    };
    const Case cases[] = {
        { 14.5 / 24, 20, Clock(14, 30), Clock(14, 31), false },                  // minute format
        { (23 * 60 + 59) / 1440.0, 20, Clock(23, 59), Clock(23, 59, 59), true }, // last minute
        { 86399 / 86400.0, 21, Clock(23, 59, 59), Clock(23, 59, 59), true },     // last second
        { 143000, 0, Clock(14, 30), Clock(15, 30), false },                      // hhmmss: an hour
        { 233000, 0, Clock(23, 30), Clock(23, 59, 59), true },                   // ... to the day's end
        { 38549.6, 22, Clock(14, 24), Clock(14, 25), false },                    // date-and-time format
        { 0.25, 167, Clock(6, 0), Clock(6, 1), false },                          // "hh:mm"
    };
    for (const Case& c : cases) {
        const BiffWorkbook::SheetCell cell = Cell(c.value, c.format);
        TimeStamp stamp;
        ASSERT_TRUE(cells.BuildTimeStamp(TimeOfDay, nullptr, &cell, nullptr, &cell, true, true, stamp))
            << c.value << " " << c.format;
        EXPECT_EQ(stamp, TimeStamp(c.start, c.end, true, c.inclusiveEnd)) << c.value << " " << c.format;
    }
    // A date format holds no time; "General" has no hours.
    for (const BiffWorkbook::SheetCell& none : { Cell(0.5, 14), Cell(0.5, 168) }) {
        TimeStamp stamp;
        EXPECT_FALSE(cells.BuildTimeStamp(TimeOfDay, nullptr, &none, nullptr, &none, true, true, stamp)) << none.format;
    }
}

TEST(ExcelDateCellsTest, DateAndTimeAndPlainNumbers)
{
    const ExcelDateCells cells(kFormats, false);
    // One cell in format 22 gives both the day and the minute.
    const BiffWorkbook::SheetCell both = Cell(38549.6, 22);
    TimeStamp stamp;
    ASSERT_TRUE(cells.BuildTimeStamp(DateAndTime, &both, &both, &both, &both, true, true, stamp));
    EXPECT_EQ(stamp, TimeStamp(Day(2005, 7, 16, 14, 24), Day(2005, 7, 16, 14, 25), true, false));
    const BiffWorkbook::SheetCell later = Cell(38550.25, 22);
    ASSERT_TRUE(cells.BuildTimeStamp(DateAndTime, &both, &both, &later, &later, true, true, stamp));
    EXPECT_EQ(stamp, TimeStamp(Day(2005, 7, 16, 14, 24), Day(2005, 7, 17, 6, 0), true, true));

    const BiffWorkbook::SheetCell five = Cell(5, 0);
    ASSERT_TRUE(cells.BuildTimeStamp(PlainNumber, nullptr, &five, nullptr, &five, true, true, stamp));
    EXPECT_EQ(stamp, TimeStamp(5, 6, true, false));
    const BiffWorkbook::SheetCell negative = Cell(-1, 0);
    EXPECT_FALSE(cells.BuildTimeStamp(PlainNumber, nullptr, &negative, nullptr, &five, true, true, stamp));
    // An end before the start is no stamp.
    const BiffWorkbook::SheetCell earlier = Cell(38534, 14);
    const BiffWorkbook::SheetCell day = Cell(38549, 14);
    EXPECT_FALSE(cells.BuildTimeStamp(DateOnly, &day, nullptr, &earlier, nullptr, true, true, stamp));
}

TEST(ExcelDateCellsTest, DateSystems)
{
    // 40000: 6 July 2009 in the 1900 system, 7 July 2013 in the 1904 system.
    const BiffWorkbook::SheetCell cell = Cell(40000, 14);
    ExcelDateCells::Precision precision = ExcelDateCells::Year;
    EXPECT_EQ(ExcelDateCells(kFormats, false).CellToDate(&cell, precision), QDate(2009, 7, 6));
    EXPECT_EQ(precision, ExcelDateCells::Day);
    EXPECT_EQ(ExcelDateCells(kFormats, true).CellToDate(&cell, precision), QDate(2013, 7, 7));
}
} // namespace
