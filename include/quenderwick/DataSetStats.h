#pragma once
// Statistics of one realization of a dataset, at one time or over all times.

#include "quenderwick_export.h"

#include "MDatum.h"

class QDataStream;

struct QUENDERWICK_EXPORT DataSetStats
{
    double mean = 0.0;
    double stdDev = 0.0;
    MDatum maximum;
    MDatum minimum;
    bool stdDevValid = false;
    // Clearing it makes the next request compute mean, maximum and minimum again.
    bool minMaxMeanValid = false;
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const DataSetStats& stats);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, DataSetStats& stats);
