#pragma once
// The time interval in which times cross the plug-in interface; field for field a TimeStamp.

#include <QtGlobal>

struct Interval
{
    qint64 startTime = 0;
    qint64 endTime = 0;
    bool inclusiveStart = false;
    bool inclusiveEnd = false;
};
