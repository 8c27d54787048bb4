/*
 * Streams a map of time-stamped statistics and the global record after it. Reading fills locals in
 * the same order and hands them over only if the stream is still good, so a failed read leaves the
 * target as it was.
 */
#include "StatsRealization.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// A stamp and the smallest statistics record: two doubles, two values of at least 16 bytes (the
// oldest layout), two flags.
const qint64 minimumEntryBytes = 24 + 16 + 2 * 16 + 2;

} // namespace

QDataStream& operator<<(QDataStream& stream, const StatsRealization& stats)
{
    stream << stats.timeStats << stats.globalStats;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, StatsRealization& stats)
{
    quint32 count = 0;
    stream >> count;
    const QIODevice* device = stream.device();
    // An entry takes at least 74 bytes, so a count of 1000 needs 74000 left. Sequential devices
    // can't tell what remains and skip this test.
    if (stream.status() == QDataStream::Ok && device && !device->isSequential()
        && qint64(count) * minimumEntryBytes > device->size() - device->pos()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    QMap<TimeStamp, DataSetStats> timeStats;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        TimeStamp key;
        DataSetStats value;
        stream >> key >> value;
        timeStats.insert(key, value);
    }
    DataSetStats global;
    stream >> global;
    if (stream.status() == QDataStream::Ok) {
        stats.timeStats = timeStats;
        stats.globalStats = global;
    }
    return stream;
}
