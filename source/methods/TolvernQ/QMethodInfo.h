#pragma once
// The record of the Q method that the plug-in lists, the text that describes a run of it, and the
// unit in which its time-weighted statistics are reported.

#include "PluginAPI.h"

StatsMethodInfo CreateTolvernQMethodInfo();
QString GetQMethodDescription(const QVector<MethodParameter>& parameters);

// Seconds of a year for date geographies, of an hour for time-of-day ones, 1 for plain numbers.
qint64 TimeUnit(TimeFormat format);
// "case-years", "case-hours" or "case-time units".
QString TimeUnitText(TimeFormat format);
