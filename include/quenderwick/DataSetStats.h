#pragma once
// Statistics of one realization of a dataset, at one time or over all times.

#include "MDatum.h"

class QDataStream;

struct DataSetStats
{
    double mean = 0.0;
    double stdDev = 0.0;
    MDatum maximum;
    MDatum minimum;
    bool stdDevValid = false;
    // Clearing it makes the next request compute mean, maximum and minimum again.
    bool minMaxMeanValid = false;
};

QDataStream& operator<<(QDataStream& stream, const DataSetStats& stats);
QDataStream& operator>>(QDataStream& stream, DataSetStats& stats);
