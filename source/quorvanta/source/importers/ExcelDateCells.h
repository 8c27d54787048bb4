#pragma once
// Object time stamps from worksheet cells: a cell holds only a number, so whether it is a date, a
// time of day or neither, and whether it means a year, month, day, hour, minute or second, comes
// from its number format (built-in formats by index, custom ones by their letters, and numbers
// without a date format as yyyy, yyyymm, yyyymmdd or hhmmss integers). Equal start and end cells
// give the whole unit they show.

#include "TimeStamp.h"
#include "importers/BiffWorkbook.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QTime>

class ExcelDateCells
{
public:
    enum Precision { Year, Month, Day, Hour, Minute, Second };

    ExcelDateCells(const QMap<int, QString>& formats, bool date1904) : mFormats(formats), mDate1904(date1904) {}

    // The date a cell shows and its precision; an invalid date when it shows none. A null cell is
    // a missing one.
    QDate CellToDate(const BiffWorkbook::SheetCell* cell, Precision& precision) const;
    // The time of day a cell shows and its precision; an invalid time when it shows none.
    QTime CellToTime(const BiffWorkbook::SheetCell* cell, Precision& precision) const;
    static QDate AdvanceDate(const QDate& date, Precision precision);
    // One unit later the same day, or 23:59:59 with an inclusive end when the unit would pass
    // midnight.
    static QTime AdvanceTime(const QTime& time, Precision precision, bool& inclusiveEnd);
    // The stamp of a row of the time format (0 date, 1 time of day, 2 date and time, 3 plain
    // number) from its four cells (null where missing); false when they form no valid stamp.
    bool BuildTimeStamp(int timeFormat, const BiffWorkbook::SheetCell* startDate,
                        const BiffWorkbook::SheetCell* startTime, const BiffWorkbook::SheetCell* endDate,
                        const BiffWorkbook::SheetCell* endTime, bool inclusiveStart, bool inclusiveEnd,
                        TimeStamp& stamp) const;

private:
    QMap<int, QString> mFormats;
    bool mDate1904;
};
