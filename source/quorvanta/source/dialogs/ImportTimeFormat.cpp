#include "dialogs/ImportTimeFormat.h"

namespace {

qint64 DateOf(qint64 time) { return TimeAPI::ConvertFromDate(TimeAPI::ConvertToDate(time)); }

qint64 TimeOfDayOf(qint64 time) { return TimeAPI::ConvertFromTime(TimeAPI::ConvertToTime(time)); }

} // namespace

TimeStamp ImportTimeFormat::DefaultStamp(int format)
{
    switch (format) {
    case TimeOfDay:
        return TimeStamp(TimeAPI::ConvertFromTime(QTime(12, 0)), TimeAPI::ConvertFromTime(QTime(13, 0)), true, false);
    case PlainNumber: return TimeStamp(1, 2, true, true);
    default:
        return TimeStamp(TimeAPI::ConvertFromDate(QDate(2001, 1, 1)), TimeAPI::ConvertFromDate(QDate(2002, 1, 1)), true,
                         false);
    }
}

TimeStamp ImportTimeFormat::Convert(const TimeStamp& stamp, int oldFormat, int newFormat)
{
    TimeStamp result = DefaultStamp(newFormat);
    if (newFormat == DateOnly && oldFormat == DateAndTime)
        result = TimeStamp(DateOf(stamp.startTime), DateOf(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
    else if (newFormat == TimeOfDay && oldFormat == DateAndTime)
        result = TimeStamp(TimeOfDayOf(stamp.startTime), TimeOfDayOf(stamp.endTime), stamp.inclusiveStart,
                           stamp.inclusiveEnd);
    else if (newFormat == DateAndTime && oldFormat == DateOnly)
        result = stamp;
    // Times of day of a stamp spanning midnight can come out reversed: such a stamp holds no time.
    if (result.endTime < result.startTime)
        result = DefaultStamp(newFormat);
    if (result.endTime <= result.startTime + 1) {
        result.inclusiveStart = true;
        result.inclusiveEnd = true;
    }
    return result;
}

QString ImportTimeFormat::Text(const TimeStamp& stamp, int format)
{
    return stamp.toString(format, "d MMM yyyy", "hh:mm:ss");
}
