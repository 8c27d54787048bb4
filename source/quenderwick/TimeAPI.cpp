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
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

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
    return date.addYears(step.years).addMonths(step.months).addDays(step.days);
}

QString Translated(const QString& text)
{
    return QCoreApplication::translate("MGeoData", text.toUtf8().constData());
}

} // namespace

qint64 TimeAPI::ConvertFromDate(const QDate& date)
{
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

QDate TimeAPI::ConvertToDate(qint64 t)
{
    return QDate::fromJulianDay(EpochJulianDay() + DaysOf(t));
}

QTime TimeAPI::ConvertToTime(qint64 t)
{
    qint64 r = t % secondsPerDay;
    if (r < 0)
        r += secondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(r * 1000));
}

QDateTime TimeAPI::ConvertToDateTime(qint64 t)
{
    return QDateTime(ConvertToDate(t), ConvertToTime(t), Qt::UTC);
}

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
        return r > secondsPerDay - 1 ? secondsPerDay - 1 : r;
    }
    case DateAndTime:
        if (step.exact)
            return AddSaturated(t, ExactDays(step) * secondsPerDay + ClockSeconds(step));
        {
            const QDate date = AddCalendarStep(ConvertToDate(t), step);
            return AddSaturated(ConvertFromDateTime(date, ConvertToTime(t)), ClockSeconds(step));
        }
    case PlainNumber:
        return AddSaturated(t, step.numericStep);
    }
    // An unknown format leaves the time where it is.
    return t;
}

QString TimeAPI::TimeToString(qint64 t, TimeFormat format, const char* dateFormat, const char* timeFormat)
{
    QString text;
    switch (format) {
    case DateOnly:
        text = ConvertToDate(t).toString(QString::fromUtf8(dateFormat));
        break;
    case TimeOfDay:
        text = ConvertToTime(t).toString(QString::fromUtf8(timeFormat));
        break;
    case DateAndTime:
        text = ConvertToDate(t).toString(QString::fromUtf8(dateFormat)) + QLatin1Char(' ')
            + ConvertToTime(t).toString(QString::fromUtf8(timeFormat));
        break;
    case PlainNumber:
        text = QString::number(t);
        break;
    default:
        return QString();
    }
    return Translated(text);
}

QString TimeAPI::TimeStepToString(const TimeStep& step, TimeFormat format)
{
    QString text;
    switch (format) {
    case DateOnly:
        text = QString::asprintf("[%dy,%dm,%dd]", step.years, step.months, step.days);
        break;
    case TimeOfDay:
        text = QString::asprintf("[%dh,%dm,%ds]", step.hours, step.minutes, step.seconds);
        break;
    case DateAndTime:
        text = QString::asprintf("[%dy,%dm,%dd] [%dh,%dm,%ds]", step.years, step.months, step.days,
                                 step.hours, step.minutes, step.seconds);
        break;
    case PlainNumber:
        return QString::number(step.numericStep);
    default:
        return QString();
    }
    if (step.exact)
        text += QLatin1String(" (exact)");
    return text;
}

bool VELT_GetTimeComponents(qint64 t, TimeFormat format, int* c1, int* c2, int* c3, int* c4, int* c5, int* c6)
{
    auto put = [](int* target, int value) {
        if (target)
            *target = value;
    };
    switch (format) {
    case DateOnly: {
        const QDate date = TimeAPI::ConvertToDate(t);
        if (!date.isValid())
            return false;
        put(c1, date.year());
        put(c2, date.month());
        put(c3, date.day());
        return true;
    }
    case TimeOfDay: {
        const QTime time = TimeAPI::ConvertToTime(t);
        if (!time.isValid())
            return false;
        put(c1, time.hour());
        put(c2, time.minute());
        put(c3, time.second());
        return true;
    }
    case DateAndTime: {
        const QDateTime dt = TimeAPI::ConvertToDateTime(t);
        if (!dt.isValid())
            return false;
        put(c1, dt.date().year());
        put(c2, dt.date().month());
        put(c3, dt.date().day());
        put(c4, dt.time().hour());
        put(c5, dt.time().minute());
        put(c6, dt.time().second());
        return true;
    }
    case PlainNumber:
        put(c1, int(t));
        return true;
    }
    return false;
}

qint64 VELT_ConstructTime(TimeFormat format, int a1, int a2, int a3, int a4, int a5, int a6)
{
    switch (format) {
    case DateOnly:
        return QDate::isValid(a1, a2, a3) ? TimeAPI::ConvertFromDate(QDate(a1, a2, a3)) : -1;
    case TimeOfDay:
        return QTime::isValid(a1, a2, a3) ? TimeAPI::ConvertFromTime(QTime(a1, a2, a3)) : -1;
    case DateAndTime:
        if (!QDate::isValid(a1, a2, a3) || !QTime::isValid(a4, a5, a6))
            return -1;
        return TimeAPI::ConvertFromDateTime(QDate(a1, a2, a3), QTime(a4, a5, a6));
    case PlainNumber:
        return a1;
    }
    return -1;
}

QString VELT_GetDateTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss"));
}

bool VELT_GetTimeString(TimeFormat format, qint64 t, QString& text)
{
    text = TimeAPI::TimeToString(t, format, "d MMM yyyy", "hh:mm:ss");
    return true;
}

bool VELT_GetIntervalString(TimeFormat format, const Interval& interval, QString& text)
{
    text = QString(interval.inclusiveStart ? QLatin1Char('[') : QLatin1Char('('))
        + TimeAPI::TimeToString(interval.startTime, format, "d MMM yyyy", "hh:mm:ss")
        + QLatin1String(", ")
        + TimeAPI::TimeToString(interval.endTime, format, "d MMM yyyy", "hh:mm:ss")
        + (interval.inclusiveEnd ? QLatin1Char(']') : QLatin1Char(')'));
    return true;
}

qint64 VELT_UpdateTime(TimeFormat format, const TimeStep& step, qint64 t)
{
    return TimeAPI::IncrementTime(format, step, t);
}
