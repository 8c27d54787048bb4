/*
 * Saves and restores one realization's containers as a record of keys and block ids. Writing packs
 * six maps into one byte array, slices first and then series, each in the order integer, decimal,
 * string, and reading has to take them in that same order. ReadRealizationRecord parses all six
 * into a RecordEntries, checking counts, keys and block ids, and builds containers only once
 * everything has passed. A rejected record therefore leaves both the realization and the caller's
 * set of block ids as they were.
 */
#include "MVectorDataRealization.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace {

// An entry of a slice map takes a 24-byte stamp and a block id; one of a series map two ints.
const qint64 sliceEntryBytes = 28;
const qint64 seriesEntryBytes = 8;

qint64 BytesLeft(QDataStream& stream)
{
    const QIODevice* device = stream.device();
    return device ? device->bytesAvailable() : 0;
}

// Refuses a count that the remaining bytes cannot hold, before any loop runs on it. With 56 bytes
// left, 2 slice entries pass (2 * 28 = 56) and 3 do not (84). The product is taken in 64 bits, so
// even the largest quint32 count cannot overflow it.
bool ReadCount(QDataStream& stream, qint64 entryBytes, quint32& count)
{
    stream >> count;
    return stream.status() == QDataStream::Ok && qint64(count) * entryBytes <= BytesLeft(stream);
}

// Claims a block id for one container. A negative id is refused, and so is one already claimed by
// any map of the record or present in the caller's set.
bool TakeBlockId(qint32 blockId, QSet<int>& blockIds)
{
    if (blockId < 0 || blockIds.contains(blockId))
        return false;
    blockIds.insert(blockId);
    return true;
}

struct RecordEntries
{
    // In both arrays index 0 is integer, 1 decimal and 2 string, matching the MakeContainers
    // calls.
    QMap<TimeStamp, qint32> slices[3];
    QMap<int, qint32> series[3];
};

bool ReadSliceEntries(QDataStream& in, QMap<TimeStamp, qint32>& entries, QSet<int>& blockIds)
{
    quint32 count = 0;
    if (!ReadCount(in, sliceEntryBytes, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        TimeStamp key;
        qint32 blockId = -1;
        in >> key >> blockId;
        // Overlapping keys would be one key of the map and lose a container.
        if (in.status() != QDataStream::Ok || key.startTime > key.endTime || entries.contains(key)
            || !TakeBlockId(blockId, blockIds))
            return false;
        entries.insert(key, blockId);
    }
    return true;
}

bool ReadSeriesEntries(QDataStream& in, QMap<int, qint32>& entries, QSet<int>& blockIds)
{
    quint32 count = 0;
    if (!ReadCount(in, seriesEntryBytes, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 objectId = -1;
        qint32 blockId = -1;
        in >> objectId >> blockId;
        if (in.status() != QDataStream::Ok || objectId < 0 || entries.contains(objectId)
            || !TakeBlockId(blockId, blockIds))
            return false;
        entries.insert(objectId, blockId);
    }
    return true;
}

template <typename T>
void MakeContainers(const RecordEntries& entries, int index, MVectorDataRealization& realization)
{
    // Stays null: only its type matters, to pick the maps for T.
    T* tag = nullptr;
    auto& slices = realization.SliceMap(tag);
    for (auto it = entries.slices[index].constBegin(); it != entries.slices[index].constEnd(); ++it)
        slices.insert(it.key(), TimeSliceData<T>::FromBlock(it.value()));
    auto& series = realization.SeriesMap(tag);
    for (auto it = entries.series[index].constBegin(); it != entries.series[index].constEnd(); ++it)
        series.insert(it.key(), TimeSeriesData<T>::FromBlock(it.value()));
}

template <typename Map>
void WriteBlockIds(QDataStream& out, const Map& map)
{
    // Greatest key first, as the map form of the stream has it.
    out << quint32(map.size());
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        out << it.key() << qint32(it.value()->GetBlockId());
    }
}

} // namespace

QDataStream& operator<<(QDataStream& stream, const MVectorDataRealization& realization)
{
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        WriteBlockIds(out, realization.timeSliceIntegerData);
        WriteBlockIds(out, realization.timeSliceDecimalData);
        WriteBlockIds(out, realization.timeSliceStringData);
        WriteBlockIds(out, realization.timeSeriesIntegerData);
        WriteBlockIds(out, realization.timeSeriesDecimalData);
        WriteBlockIds(out, realization.timeSeriesStringData);
    }
    // Goes out with its length in front, so the outer stream moves past the whole record even when
    // its content is then refused.
    stream << record;
    return stream;
}

bool ReadRealizationRecord(QDataStream& stream, MVectorDataRealization& realization, QSet<int>& blockIds)
{
    QByteArray record;
    stream >> record;
    if (stream.status() != QDataStream::Ok)
        return false;
    QDataStream in(record);
    RecordEntries entries;
    QSet<int> taken = blockIds;
    for (auto& slices : entries.slices) {
        if (!ReadSliceEntries(in, slices, taken))
            return false;
    }
    for (auto& series : entries.series) {
        if (!ReadSeriesEntries(in, series, taken))
            return false;
    }
    blockIds = taken;
    MakeContainers<int>(entries, 0, realization);
    MakeContainers<double>(entries, 1, realization);
    MakeContainers<QString>(entries, 2, realization);
    return true;
}

QDataStream& operator>>(QDataStream& stream, MVectorDataRealization& realization)
{
    // Starts empty, so repeats are found within this record only. Passing one set through several
    // ReadRealizationRecord calls also finds repeats between realizations.
    QSet<int> blockIds;
    if (!ReadRealizationRecord(stream, realization, blockIds))
        stream.setStatus(QDataStream::ReadCorruptData);
    return stream;
}
