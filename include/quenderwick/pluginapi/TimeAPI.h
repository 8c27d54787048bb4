#pragma once
// Times of the data model: one signed 64-bit value whose meaning follows the geography's time
// format. Conversions to and from calendar dates (UTC, 86400 seconds a day, no time zones),
// stepping a time by a TimeStep, and the texts of times and steps. The plug-in functions on times
// are in TimeConversionAPI.h.

#include "quenderwick_export.h"

#include "Interval.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

// What a time value counts.
enum TimeFormat : qint32 {
    DateOnly = 0,    // seconds since 14 September 1752 00:00:00, whole days
    TimeOfDay = 1,   // seconds since midnight, 0 to 86399
    DateAndTime = 2, // seconds since 14 September 1752 00:00:00
    PlainNumber = 3  // the number itself
};

// A time increment. Calendar steps move by calendar years and months (clipped to month ends);
// exact steps count a year as 365 days and a month as 30 days.
struct QUENDERWICK_EXPORT TimeStep
{
    qint32 years = 0;
    qint32 months = 0;
    qint32 days = 0;
    qint32 hours = 0;
    qint32 minutes = 0;
    qint32 seconds = 0;
    qint32 numericStep = 0;
    bool exact = false;
};

// The conversions are static so that any deliverable can call them without a geography; the
// geography class offers them under its own name by deriving from this one.
class QUENDERWICK_EXPORT TimeAPI
{
public:
    // The date in seconds since the epoch; negative before 14 September 1752.
    static qint64 ConvertFromDate(const QDate& date);
    // Seconds since midnight; 0 for an invalid time.
    static qint64 ConvertFromTime(const QTime& time);
    static qint64 ConvertFromDateTime(const QDate& date, const QTime& time);
    // The epoch plus t / 86400 days, the division truncating toward zero.
    static QDate ConvertToDate(qint64 t);
    // The remainder of that division as a time of day; a negative remainder wraps back from midnight.
    static QTime ConvertToTime(qint64 t);
    // The two above together, in UTC.
    static QDateTime ConvertToDateTime(qint64 t);

    static qint64 IncrementTime(TimeFormat format, const TimeStep& step, qint64 t);
    static QString TimeToString(qint64 t, TimeFormat format, const char* dateFormat, const char* timeFormat);
    static QString TimeStepToString(const TimeStep& step, TimeFormat format);
};
