/*
 * Turns the date and time cells of a worksheet row into a time stamp. CellToDate and CellToTime
 * use a cell's number format to decide how its number is read, and report the precision it
 * expresses. BuildTimeStamp combines the start and end cells by the chosen time format; when both
 * name the same moment, it uses that precision to stretch the end by one unit, so that the stamp
 * covers a span.
 */
#include "importers/ExcelDateCells.h"

#include "TimeAPI.h"
#include "importers/VectorFileImporter.h"

#include <cmath>

namespace {
// Accepts a null cell, which counts as no number; infinities and NaN are refused too, so the later
// range checks and casts get finite values.
bool IsNumber(const BiffWorkbook::SheetCell* cell)
{
    return cell && (cell->value.type() == MDatum::Integer || cell->value.type() == MDatum::Double)
           && std::isfinite(cell->value.toDouble());
}

bool IsTimeFormat(int format) { return (format >= 18 && format <= 21) || (format >= 45 && format <= 47); }

// The time of day of a serial number's fraction, rounded to the second.
QTime TimeOfFraction(double value)
{
    const double fraction = value - std::floor(value);
    // 0.75 gives 64800 seconds, or 18:00. A fraction such as 0.999999 rounds up to 86400, which
    // QTime would wrap to midnight, so the result is capped at 23:59:59.
    const int seconds = qMin(86399, int(fraction * 86400.0 + 0.5));
    return QTime(0, 0).addSecs(seconds);
}

QTime Truncated(const QTime& time, ExcelDateCells::Precision precision)
{
    if (precision == ExcelDateCells::Hour)
        return QTime(time.hour(), 0);
    if (precision == ExcelDateCells::Minute)
        return QTime(time.hour(), time.minute());
    return time;
}
} // namespace

QDate ExcelDateCells::CellToDate(const BiffWorkbook::SheetCell* cell, Precision& precision) const
{
    if (!IsNumber(cell))
        return QDate();
    const double value = cell->value.toDouble();
    const int format = cell->format;
    // These built-in formats show a full date, so they are decided by index without a format text.
    if (format == 14 || format == 15 || format == 22) {
        precision = Day;
        return BiffWorkbook::DateOfSerial(value, mDate1904);
    }
    if (format == 17) {
        precision = Month;
        const QDate date = BiffWorkbook::DateOfSerial(value, mDate1904);
        return date.isValid() ? QDate(date.year(), date.month(), 1) : date;
    }
    if (IsTimeFormat(format))
        return QDate();
    // A format without a text gives an empty string here and falls through to the plain-number
    // reading.
    const QString text = mFormats.value(format);
    if (text.contains(QLatin1Char('y'))) {
        const QDate date = BiffWorkbook::DateOfSerial(value, mDate1904);
        if (!date.isValid())
            return date;
        // The day is tested before the month because a full date format has both letters:
        // "yyyy-mm-dd" gives Day, "yyyy-mm" Month and "yyyy" Year.
        if (text.contains(QLatin1Char('d'))) {
            precision = Day;
            return date;
        }
        if (text.contains(QLatin1Char('m'))) {
            precision = Month;
            return QDate(date.year(), date.month(), 1);
        }
        precision = Year;
        return QDate(date.year(), 1, 1);
    }
    // A plain number: yyyy, yyyymm or yyyymmdd.
    if (!(value >= 0 && value < 1e9))
        return QDate();
    // The range check above keeps this cast within int. The number of digits then sets the
    // precision: 1999 is a year, 199907 a month and 19990715 a day.
    const int integer = int(value);
    switch (QString::number(integer).size()) {
    case 4: precision = Year; break;
    case 6: precision = Month; break;
    case 8: precision = Day; break;
    default: return QDate();
    }
    return VectorFileImporter::DateFromInteger(integer);
}

QTime ExcelDateCells::CellToTime(const BiffWorkbook::SheetCell* cell, Precision& precision) const
{
    if (!IsNumber(cell))
        return QTime();
    const double value = cell->value.toDouble();
    const int format = cell->format;
    // 22 shows a date and a time to the minute.
    if (IsTimeFormat(format) || format == 22) {
        // Format 20 with 0.51 is 44064 seconds, or 12:14:24, which is truncated to 12:14.
        precision = (format == 18 || format == 20 || format == 22) ? Minute : Second;
        return Truncated(TimeOfFraction(value), precision);
    }
    if (format >= 14 && format <= 17)
        return QTime();
    if (mFormats.contains(format)) {
        const QString text = mFormats.value(format);
        if (!text.contains(QLatin1Char('h')))
            return QTime();
        // The finest unit in the format wins, so seconds are looked for first: "h:mm:ss" gives
        // Second, "h:mm" Minute and "h" Hour.
        precision = text.contains(QLatin1Char('s')) ? Second : text.contains(QLatin1Char('m')) ? Minute : Hour;
        return Truncated(TimeOfFraction(value), precision);
    }
    // A plain number: hhmmss.
    if (!(value >= 0 && value < 1e7))
        return QTime();
    // With Hour as the precision, equal start and end times given as plain numbers are stretched
    // by an hour.
    precision = Hour;
    return VectorFileImporter::TimeFromInteger(int(value));
}

QDate ExcelDateCells::AdvanceDate(const QDate& date, Precision precision)
{
    switch (precision) {
    case Year: return date.addYears(1);
    case Month: return date.addMonths(1);
    default: return date.addDays(1);
    }
}

// Overwrites inclusiveEnd in both cases. With Hour, 22:30 becomes 23:30, exclusive; 23:00 has only
// 3599 seconds left before 23:59:59, so it ends there, inclusive. Adding the step anyway would
// wrap past midnight and put the end before the start.
QTime ExcelDateCells::AdvanceTime(const QTime& time, Precision precision, bool& inclusiveEnd)
{
    inclusiveEnd = false;
    const int step = precision == Hour ? 3600 : precision == Minute ? 60 : 1;
    if (time.secsTo(QTime(23, 59, 59)) >= step)
        return time.addSecs(step);
    // The unit runs to the end of the day: it ends at the day's last second, which it includes.
    inclusiveEnd = true;
    return QTime(23, 59, 59);
}

// An unusable cell returns false before the stamp is assigned; after that, the result is the
// stamp's own validity. The caller's inclusiveEnd applies unless equal ends force a change.
bool ExcelDateCells::BuildTimeStamp(int timeFormat, const BiffWorkbook::SheetCell* startDate,
                                    const BiffWorkbook::SheetCell* startTime, const BiffWorkbook::SheetCell* endDate,
                                    const BiffWorkbook::SheetCell* endTime, bool inclusiveStart, bool inclusiveEnd,
                                    TimeStamp& stamp) const
{
    Precision startPrecision = Day;
    Precision endPrecision = Day;
    switch (timeFormat) {
    case DateOnly: {
        const QDate start = CellToDate(startDate, startPrecision);
        QDate end = CellToDate(endDate, endPrecision);
        if (!start.isValid() || !end.isValid())
            return false;
        // Two cells that both say 2020 give 1 January 2020 to 1 January 2021, with the end
        // excluded so that the next year's first day stays out.
        if (start == end) {
            end = AdvanceDate(end, endPrecision);
            inclusiveEnd = false;
        }
        stamp = TimeStamp(TimeAPI::ConvertFromDateTime(start, QTime(0, 0)),
                          TimeAPI::ConvertFromDateTime(end, QTime(0, 0)), inclusiveStart, inclusiveEnd);
        break;
    }
    case TimeOfDay: {
        const QTime start = CellToTime(startTime, startPrecision);
        QTime end = CellToTime(endTime, endPrecision);
        if (!start.isValid() || !end.isValid())
            return false;
        if (start == end)
            end = AdvanceTime(end, endPrecision, inclusiveEnd);
        stamp = TimeStamp(TimeAPI::ConvertFromTime(start), TimeAPI::ConvertFromTime(end), inclusiveStart, inclusiveEnd);
        break;
    }
    case DateAndTime: {
        // The precision of the dates is dropped, because the time cells decide how far an equal
        // end is moved.
        Precision ignored = Day;
        const QDate firstDate = CellToDate(startDate, ignored);
        const QDate lastDate = CellToDate(endDate, ignored);
        const QTime first = CellToTime(startTime, startPrecision);
        QTime last = CellToTime(endTime, endPrecision);
        if (!firstDate.isValid() || !lastDate.isValid() || !first.isValid() || !last.isValid())
            return false;
        // AdvanceTime never passes the end of the day, so the end date can stay as it is.
        if (firstDate == lastDate && first == last)
            last = AdvanceTime(last, endPrecision, inclusiveEnd);
        stamp = TimeStamp(TimeAPI::ConvertFromDateTime(firstDate, first), TimeAPI::ConvertFromDateTime(lastDate, last),
                          inclusiveStart, inclusiveEnd);
        break;
    }
    default: {
        // Here the time cells hold the stamp's raw integers, and the date cells are not used.
        if (!IsNumber(startTime) || !IsNumber(endTime))
            return false;
        const double first = startTime->value.toDouble();
        const double last = endTime->value.toDouble();
        // The limit lies below the largest qint64, about 9.22e18, so neither the casts nor the
        // increment can overflow.
        if (!(first >= 0 && last >= 0 && first < 9.0e18 && last < 9.0e18))
            return false;
        const qint64 start = qint64(first);
        qint64 end = qint64(last);
        // Equal values such as 5 and 5 become 5 to 6 with the end excluded, which covers just the
        // one unit.
        if (start == end) {
            ++end;
            inclusiveEnd = false;
        }
        stamp = TimeStamp(start, end, inclusiveStart, inclusiveEnd);
        break;
    }
    }
    return stamp.isValid();
}
