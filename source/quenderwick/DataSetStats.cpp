/*
 * Streams the statistics as four figures followed by two validity flags of one qint8 each. Both
 * operators must keep the same order, maximum before minimum, or stored values would land in the
 * wrong members.
 */
#include "DataSetStats.h"

#include "MDatumStream.h"

#include <QDataStream>

QDataStream& operator<<(QDataStream& stream, const DataSetStats& stats)
{
    stream << stats.mean << stats.stdDev << stats.maximum << stats.minimum << qint8(stats.stdDevValid ? 1 : 0)
           << qint8(stats.minMaxMeanValid ? 1 : 0);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, DataSetStats& stats)
{
    qint8 stdDevValid = 0;
    qint8 minMaxMeanValid = 0;
    stream >> stats.mean >> stats.stdDev >> stats.maximum >> stats.minimum >> stdDevValid >> minMaxMeanValid;
    stats.stdDevValid = stdDevValid != 0;
    stats.minMaxMeanValid = minMaxMeanValid != 0;
    return stream;
}
