#pragma once
// The time that log lines and geography histories name: "d MMM yyyy hh:mm:ss" of the current time
// in the C locale, whatever the desktop language.

#include <QString>

QString LogTimeNow();
