/*
 * Converts between dates, times of day and a signed count of seconds from midnight of 14 September
 * 1752, steps such counts and formats them. The format decides how a count is read: as a date, a
 * time of day, both or a bare number. Calendar steps go through QDate and back, while exact steps
 * are plain addition on the seconds.
 */
#include "TimeAPI.h"

#include <QCoreApplication>

#include <limits>

namespace {

const qint64 secondsPerDay = 86400;

qint64 EpochJulianDay()
{
    static const qint64 epoch = QDate(1752, 9, 14).toJulianDay();
    return epoch;
}

// Whole days of t, rounded toward minus infinity so that the date and the time of day of a
// negative t describe the same instant (-1 is 23:59:59 on the day before the epoch).
qint64 DaysOf(qint64 t)
{
    qint64 days = t / secondsPerDay;
    if (t % secondsPerDay < 0)
        --days;
    return days;
}

// Times near the ends of the 64-bit range stay at the end instead of wrapping.
qint64 AddSaturated(qint64 a, qint64 b)
{
    qint64 sum;
    // A sum overflows only when both terms have the same sign, so the sign of b alone tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// An exact step has fixed lengths, whatever the calendar says: 1 year, 2 months and 3 days make
// 365 + 60 + 3 = 428 days. Widening comes first so that the products don't overflow int.
qint64 ExactDays(const TimeStep& step)
{
    return qint64(step.years) * 365 + qint64(step.months) * 30 + qint64(step.days);
}

qint64 ClockSeconds(const TimeStep& step)
{
    return qint64(step.hours) * 3600 + qint64(step.minutes) * 60 + qint64(step.seconds);
}

QDate AddCalendarStep(const QDate& date, const TimeStep& step)
{
    // The order matters, as QDate cuts a day the new month lacks to its last: 31 January 2023 plus
    // 1 month and 1 day goes by 28 February to 1 March.
    return date.addYears(step.years).addMonths(step.months).addDays(step.days);
}

QString Translated(const QString& text) { return QCoreApplication::translate("MGeoData", text.toUtf8().constData()); }

} // namespace

qint64 TimeAPI::ConvertFromDate(const QDate& date)
{
    // An invalid date gives 0, the same value as the epoch day itself.
    if (!date.isValid())
        return 0;
    return (date.toJulianDay() - EpochJulianDay()) * secondsPerDay;
}

qint64 TimeAPI::ConvertFromTime(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return time.msecsSinceStartOfDay() / 1000;
}

qint64 TimeAPI::ConvertFromDateTime(const QDate& date, const QTime& time)
{
    return ConvertFromDate(date) + ConvertFromTime(time);
}

QDate TimeAPI::ConvertToDate(qint64 t) { return QDate::fromJulianDay(EpochJulianDay() + DaysOf(t)); }

QTime TimeAPI::ConvertToTime(qint64 t)
{
    // The remainder takes the sign of t, so -1 becomes 86399, which is 23:59:59 and agrees with
    // the day from DaysOf.
    qint64 r = t % secondsPerDay;
    if (r < 0)
        r += secondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(r * 1000));
}

// UTC has no daylight-saving gaps, so each date and time pair stands for exactly one instant.
QDateTime TimeAPI::ConvertToDateTime(qint64 t) { return QDateTime(ConvertToDate(t), ConvertToTime(t), Qt::UTC); }

qint64 TimeAPI::IncrementTime(TimeFormat format, const TimeStep& step, qint64 t)
{
    switch (format) {
    case DateOnly:
        if (step.exact)
            return AddSaturated(t, ExactDays(step) * secondsPerDay);
        // The time of day is dropped: the result is midnight of the new day.
        return ConvertFromDate(AddCalendarStep(ConvertToDate(t), step));
    case TimeOfDay: {
        const qint64 r = AddSaturated(t, ClockSeconds(step));
        // A time of day stops at 23:59:59 instead of running into the next day: 84600 (23:30) plus
        // one hour is 88200 and gives 86399.
        return r > secondsPerDay - 1 ? secondsPerDay - 1 : r;
    }
    case DateAndTime:
        if (step.exact)
            return AddSaturated(t, ExactDays(step) * secondsPerDay + ClockSeconds(step));
        {
            // Only the date takes the calendar step; the clock part is added to the seconds
            // afterwards and may carry into the next day.
            const QDate date = AddCalendarStep(ConvertToDate(t), step);
            return AddSaturated(ConvertFromDateTime(date, ConvertToTime(t)), ClockSeconds(step));
        }
    case PlainNumber: return AddSaturated(t, step.numericStep);
    }
    // An unknown format leaves the time where it is.
    return t;
}

QString TimeAPI::TimeToString(qint64 t, TimeFormat format, const char* dateFormat, const char* timeFormat)
{
    QString text;
    switch (format) {
    case DateOnly: text = ConvertToDate(t).toString(QString::fromUtf8(dateFormat)); break;
    case TimeOfDay: text = ConvertToTime(t).toString(QString::fromUtf8(timeFormat)); break;
    case DateAndTime:
        text = ConvertToDate(t).toString(QString::fromUtf8(dateFormat)) + QLatin1Char(' ')
               + ConvertToTime(t).toString(QString::fromUtf8(timeFormat));
        break;
    case PlainNumber: text = QString::number(t); break;
    default: return QString();
    }
    // The finished text is itself the translation key, and comes back unchanged when no
    // translation exists.
    return Translated(text);
}

QString TimeAPI::TimeStepToString(const TimeStep& step, TimeFormat format)
{
    QString text;
    switch (format) {
    case DateOnly: text = QString::asprintf("[%dy,%dm,%dd]", step.years, step.months, step.days); break;
    case TimeOfDay: text = QString::asprintf("[%dh,%dm,%ds]", step.hours, step.minutes, step.seconds); break;
    case DateAndTime:
        text = QString::asprintf("[%dy,%dm,%dd] [%dh,%dm,%ds]", step.years, step.months, step.days, step.hours,
                                 step.minutes, step.seconds);
        break;
    case PlainNumber: return QString::number(step.numericStep);
    default: return QString();
    }
    if (step.exact)
        text += QLatin1String(" (exact)");
    return text;
}
