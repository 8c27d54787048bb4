#include "importers/VectorFileImporter.h"

#include "velt_error.h"

#include <cmath>

namespace {
// Decimal digits of a positive value, counted in double precision as the date rule counts them.
int DigitCount(int value) { return 1 + int(std::floor(std::log10(double(value)))); }

// The date one unit after the date, the unit being what the date integer's digits name.
QDate NextUnit(const QDate& date, int dateInteger)
{
    switch (DigitCount(dateInteger)) {
    case 4: return date.addYears(1);
    case 6: return date.addMonths(1);
    default: return date.addDays(1);
    }
}
} // namespace

QDate VectorFileImporter::DateFromInteger(int value)
{
    if (value <= 0)
        return QDate();
    switch (DigitCount(value)) {
    case 4: return QDate(value, 1, 1);
    case 6: return QDate(value / 100, value % 100, 1);
    case 8: return QDate(value / 10000, (value % 10000) / 100, value % 100);
    default: return QDate();
    }
}

QTime VectorFileImporter::TimeFromInteger(int value)
{
    if (value < 0)
        return QTime();
    return QTime(value / 10000, (value % 10000) / 100, value % 100);
}

bool VectorFileImporter::MakeTimeStamp(TimeFormat format, bool inclusiveStart, bool inclusiveEnd, int startDate,
                                       int startTime, int endDate, int endTime, TimeStamp& result)
{
    qint64 start = 0;
    qint64 end = 0;
    switch (format) {
    case DateOnly: {
        const QDate first = DateFromInteger(startDate);
        QDate last = DateFromInteger(endDate);
        if (!first.isValid() || !last.isValid())
            return false;
        if (first == last) {
            last = NextUnit(last, endDate);
            inclusiveEnd = false;
        }
        start = TimeAPI::ConvertFromDate(first);
        end = TimeAPI::ConvertFromDate(last);
        break;
    }
    case TimeOfDay: {
        const QTime first = TimeFromInteger(startTime);
        const QTime last = TimeFromInteger(endTime);
        if (!first.isValid() || !last.isValid())
            return false;
        start = TimeAPI::ConvertFromTime(first);
        end = TimeAPI::ConvertFromTime(last);
        // The last second of the day has no second after it within the day.
        if (start == end && last != QTime(23, 59, 59)) {
            ++end;
            inclusiveEnd = false;
        }
        break;
    }
    case DateAndTime: {
        const QDate firstDate = DateFromInteger(startDate);
        const QDate lastDate = DateFromInteger(endDate);
        const QTime firstTime = TimeFromInteger(startTime);
        const QTime lastTime = TimeFromInteger(endTime);
        if (!firstDate.isValid() || !lastDate.isValid() || !firstTime.isValid() || !lastTime.isValid())
            return false;
        start = TimeAPI::ConvertFromDateTime(firstDate, firstTime);
        end = TimeAPI::ConvertFromDateTime(lastDate, lastTime);
        if (start == end) {
            ++end;
            inclusiveEnd = false;
        }
        break;
    }
    case PlainNumber:
        start = startTime;
        end = endTime;
        if (start == end) {
            ++end;
            inclusiveEnd = false;
        }
        if (start < 0 || end < 0)
            return false;
        break;
    default: return false;
    }
    if (start > end)
        return false;
    // An interval open at both ends one unit long holds no whole unit.
    if (end == start + 1 && !inclusiveStart && !inclusiveEnd)
        return false;
    VELT_ASSERT_MSG(startDate != 0, "startdate");
    VELT_ASSERT_MSG(endDate != 0, "enddate");
    result = TimeStamp(start, end, inclusiveStart, inclusiveEnd);
    return true;
}

void VectorFileImporter::ConvertDatumToDataType(MDatum& value, int dataType)
{
    MDatum::DataTypes kind = MDatum::Missing;
    switch (dataType) {
    case 1: kind = MDatum::Double; break;
    case 2: kind = MDatum::Integer; break;
    case 4: kind = MDatum::Text; break;
    default: VELT_FAIL("invalid type");
    }
    if (!value.IsMissing())
        value.ConvertToType(kind);
}
