/*
 * Converts between a qint64 time value and its calendar or clock parts, and formats times as text.
 * The TimeFormat decides how a value is read, so a value must be taken apart with the format that
 * built it. The conversions themselves are left to TimeAPI; the code here adds validity checks and
 * fixes the order of the parts.
 */
#include "TimeConversionAPI.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// Parts are packed from c1 on, so TimeOfDay puts its hour in c1, not c4. Null targets are skipped,
// and an invalid value returns false with no target written.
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
    // The value is narrowed to int, so only values within int range come back whole.
    case PlainNumber: put(c1, int(t)); return true;
    }
    return false;
}

// Arguments follow the same packing, and impossible parts give -1: 2023, 2, 29 as DateOnly does,
// because that February has 28 days. For PlainNumber, -1 can also be an ordinary result, as a1 is
// returned as it is.
qint64 VELT_ConstructTime(TimeFormat format, int a1, int a2, int a3, int a4, int a5, int a6)
{
    switch (format) {
    case DateOnly: return QDate::isValid(a1, a2, a3) ? TimeAPI::ConvertFromDate(QDate(a1, a2, a3)) : -1;
    case TimeOfDay: return QTime::isValid(a1, a2, a3) ? TimeAPI::ConvertFromTime(QTime(a1, a2, a3)) : -1;
    case DateAndTime:
        if (!QDate::isValid(a1, a2, a3) || !QTime::isValid(a4, a5, a6))
            return -1;
        return TimeAPI::ConvertFromDateTime(QDate(a1, a2, a3), QTime(a4, a5, a6));
    case PlainNumber: return a1;
    }
    return -1;
}

QString VELT_GetDateTime() { return QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss")); }

bool VELT_GetTimeString(TimeFormat format, qint64 t, QString& text)
{
    text = TimeAPI::TimeToString(t, format, "d MMM yyyy", "hh:mm:ss");
    return true;
}

// A square bracket marks an included end and a round one an excluded end, so an interval with only
// its start included reads "[start, end)".
bool VELT_GetIntervalString(TimeFormat format, const Interval& interval, QString& text)
{
    text = QString(interval.inclusiveStart ? QLatin1Char('[') : QLatin1Char('('))
           + TimeAPI::TimeToString(interval.startTime, format, "d MMM yyyy", "hh:mm:ss") + QLatin1String(", ")
           + TimeAPI::TimeToString(interval.endTime, format, "d MMM yyyy", "hh:mm:ss")
           + (interval.inclusiveEnd ? QLatin1Char(']') : QLatin1Char(')'));
    return true;
}

qint64 VELT_UpdateTime(TimeFormat format, const TimeStep& step, qint64 t)
{
    return TimeAPI::IncrementTime(format, step, t);
}
