#pragma once
// The records of the Q and Qf methods that the plug-in lists, the texts that describe a run of
// them, and the unit in which its time-weighted statistics are reported.

#include "PluginAPI.h"

StatsMethodInfo CreateTolvernQMethodInfo();
StatsMethodInfo CreateTolvernQfMethodInfo();
QString GetQMethodDescription(const QVector<MethodParameter>& parameters);
QString GetQfMethodDescription(const QVector<MethodParameter>& parameters);

// Seconds of a year for date geographies, of an hour for time-of-day ones, 1 for plain numbers.
qint64 TimeUnit(TimeFormat format);
// "case-years", "case-hours" or "case-time units".
QString TimeUnitText(TimeFormat format);
