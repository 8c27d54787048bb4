#pragma once
// The statistics of one realization: per time (looked up with the point stamp of the time, which
// finds a stored stamp that contains it) and over all times.

#include "quenderwick_export.h"

#include "DataSetStats.h"
#include "TimeStamp.h"

#include <QMap>

struct QUENDERWICK_EXPORT StatsRealization
{
    QMap<TimeStamp, DataSetStats> timeStats;
    DataSetStats globalStats;
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const StatsRealization& stats);
// Fails the stream as corrupt data when a count exceeds what the stream still holds.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, StatsRealization& stats);
