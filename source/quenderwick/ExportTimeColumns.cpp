/*
 * Turns the two ends of a time stamp into the whole numbers of the export columns, such as
 * 17520914 for a date and 133005 for a clock time. Names and Values must keep the same order and
 * number of columns for a format. HeldStamps picks the stamps that a format can show.
 */
#include "ExportTimeColumns.h"

#include <limits>

namespace {

const qint64 secondsPerDay = 86400;

// Division in C++ truncates towards zero; rounding down instead puts second -1 on day -1, not on
// day 0.
qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

qint64 FloorMod(qint64 a, qint64 b) { return a - FloorDiv(a, b) * b; }

// Days from 1 March of year 0 to the civil date, and back (H. Hinnant's algorithms, valid over the
// whole range of a 64-bit day count divided by 86400).
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    const qint64 era = FloorDiv(y, 400);
    const unsigned yoe = unsigned(y - era * 400);
    // For 14 September, (153 * 6 + 2) / 5 = 184 days from March to August, plus 13, gives 197.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe);
}

void CivilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d)
{
    const qint64 era = FloorDiv(z, 146097);
    const unsigned doe = unsigned(z - era * 146097);
    // The corrections take out the leap days, so that dividing by 365 gives a year from 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = qint64(yoe) + era * 400 + (m <= 2);
}

// Whether the stretch holds a multiple of the unit; an instant is kept as it stands. The multiples
// are counted, not formed, where forming them would pass the 64-bit limits.
bool HoldsMultiple(const TimeStamp& stamp, qint64 unit)
{
    if (stamp.startTime >= stamp.endTime)
        return true;
    const qint64 lowest = std::numeric_limits<qint64>::min() / unit;
    const qint64 highest = std::numeric_limits<qint64>::max() / unit;
    qint64 first = FloorDiv(stamp.startTime, unit);
    // A start that is itself a multiple counts only when the stretch includes it.
    if (first >= lowest && first * unit == stamp.startTime && stamp.inclusiveStart)
        return true;
    ++first; // the first multiple after the start
    if (first > highest)
        return false;
    const qint64 time = first * unit;
    // With days as the unit, a stretch from 1 to 86400 meets only the multiple 86400, so it holds
    // one only if its end is inclusive.
    return time < stamp.endTime || (time == stamp.endTime && stamp.inclusiveEnd);
}

} // namespace

namespace ExportTimeColumns {

QStringList Names(TimeFormat format)
{
    if (format == DateAndTime)
        return { QStringLiteral("StartDate"), QStringLiteral("StartTime"), QStringLiteral("EndDate"),
                 QStringLiteral("EndTime") };
    return { QStringLiteral("Start"), QStringLiteral("End") };
}

qint64 DateNumber(qint64 daysAfterEpoch)
{
    // Day 0 is 14 September 1752, so DateNumber(0) gives 17520914.
    static const qint64 epoch = DaysFromCivil(1752, 9, 14);
    qint64 y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(epoch + daysAfterEpoch, y, m, d);
    return y * 10000 + qint64(m) * 100 + qint64(d);
}

qint64 ClockNumber(qint64 secondOfDay)
{
    // Wrapping lets callers pass a whole time stamp, negative ones too: 48605 gives 133005, and -1
    // gives 235959.
    const qint64 s = FloorMod(secondOfDay, secondsPerDay);
    return (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
}

QVector<qint64> Values(TimeFormat format, const TimeStamp& stamp)
{
    const qint64 ends[2] = { stamp.startTime, stamp.endTime };
    QVector<qint64> values;
    for (qint64 t : ends) {
        switch (format) {
        case DateOnly: values << DateNumber(FloorDiv(t, secondsPerDay)); break;
        case TimeOfDay: values << ClockNumber(t); break;
        case DateAndTime: values << DateNumber(FloorDiv(t, secondsPerDay)) << ClockNumber(t); break;
        default: values << t; break;
        }
    }
    return values;
}

// True for the formats whose stamps Values passes on as raw 64-bit numbers.
bool IsWide(TimeFormat format) { return format != DateOnly && format != TimeOfDay && format != DateAndTime; }

QList<TimeStamp> HeldStamps(TimeFormat format, const QList<TimeStamp>& stamps)
{
    // Only dates drop stamps: a stretch from 3600 to 7200 holds no day boundary and is left out.
    if (format != DateOnly)
        return stamps;
    QList<TimeStamp> held;
    for (const TimeStamp& stamp : stamps)
        if (HoldsMultiple(stamp, secondsPerDay))
            held.append(stamp);
    return held;
}

} // namespace ExportTimeColumns
