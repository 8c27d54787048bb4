#pragma once
// Times for the method plug-ins: the components of a time, a time from its components, the texts of
// times and intervals, and stepping a time.

#include "quenderwick_export.h"

#include "Interval.h"
#include "TimeAPI.h"

#include <QString>
#include <QtGlobal>

// c2..c6 may be null; returns false when t is no valid time of the format.
QUENDERWICK_EXPORT bool VELT_GetTimeComponents(qint64 t, TimeFormat format, int* c1, int* c2, int* c3, int* c4, int* c5,
                                               int* c6);
// A time from year, month, day, hour, minute, second as the format needs them; -1 when invalid.
QUENDERWICK_EXPORT qint64 VELT_ConstructTime(TimeFormat format, int a1, int a2, int a3, int a4, int a5, int a6);
// The current local date and time as "d MMM yyyy hh:mm:ss".
QUENDERWICK_EXPORT QString VELT_GetDateTime();
QUENDERWICK_EXPORT bool VELT_GetTimeString(TimeFormat format, qint64 t, QString& text);
QUENDERWICK_EXPORT bool VELT_GetIntervalString(TimeFormat format, const Interval& interval, QString& text);
QUENDERWICK_EXPORT qint64 VELT_UpdateTime(TimeFormat format, const TimeStep& step, qint64 t);
