#pragma once
// The time interval in which times cross the plug-in interface; field for field a TimeStamp.

#include "quenderwick_export.h"

#include <QtGlobal>

struct QUENDERWICK_EXPORT Interval
{
    qint64 startTime = 0;
    qint64 endTime = 0;
    bool inclusiveStart = false;
    bool inclusiveEnd = false;
};
