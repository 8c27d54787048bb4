#pragma once
// The time columns of an exported row: their names and their integer values for a stamp, in the
// geography's time format. Dates are yyyymmdd and times of day hhmmss, taken with floor division
// so that times before the epoch and negative times of day give the right day and clock time;
// plain numbers keep all 64 bits.

#include "quenderwick_export.h"

#include "TimeAPI.h"
#include "TimeStamp.h"

#include <QStringList>
#include <QVector>

namespace ExportTimeColumns {

// "Start", "End"; or "StartDate", "StartTime", "EndDate", "EndTime" for dates with times.
QUENDERWICK_EXPORT QStringList Names(TimeFormat format);
// One value per name, from the stamp's own start and end.
QUENDERWICK_EXPORT QVector<qint64> Values(TimeFormat format, const TimeStamp& stamp);
// yyyy * 10000 + mm * 100 + dd of the day that many days after 14 September 1752 (proleptic
// Gregorian calendar, astronomical years).
QUENDERWICK_EXPORT qint64 DateNumber(qint64 daysAfterEpoch);
// hh * 10000 + mm * 100 + ss of the second of the day (0 .. 86399).
QUENDERWICK_EXPORT qint64 ClockNumber(qint64 secondOfDay);
// Whether the values of the format can exceed 32 bits.
QUENDERWICK_EXPORT bool IsWide(TimeFormat format);
// The stamps of a cut time axis that hold a time of the format: in dates a stretch that lies
// between two midnights and holds neither, as the rest of a day after a stamp that ends on it
// inclusively, holds no date and is left out; other formats keep every stamp.
QUENDERWICK_EXPORT QList<TimeStamp> HeldStamps(TimeFormat format, const QList<TimeStamp>& stamps);

} // namespace ExportTimeColumns
