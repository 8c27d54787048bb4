/*
 * Builds vector datasets in memory and counts blocks in the project's store. A test makes a
 * dataset first, then puts slices or series into the maps of one realization.
 */
#pragma once
// Small vector datasets built value by value for the value and time-structure tests.

#include "MVectorDataset.h"
#include "ProjectDataStore.h"

#include <QMap>

#include <memory>

inline std::unique_ptr<MVectorDataset> MakeDataset(MVectorDataset::StorageType storage, DataType type, int objects,
                                                   int realizations = 1)
{
    return std::make_unique<MVectorDataset>(nullptr, storage, 1, type, QStringLiteral("d"), QString(), objects,
                                            realizations);
}

template <typename T>
void AddSlice(MVectorDataset& dataset, const TimeStamp& stamp, const QVector<T>& values, const QSet<int>& missing = {},
              int realization = 0)
{
    // The null pointer carries no data; its type T picks which map is returned.
    dataset.GetRealizationData(realization)
        ->SliceMap(static_cast<T*>(nullptr))
        .insert(stamp, new TimeSliceData<T>(values, missing));
}

template <typename T>
void AddSeries(MVectorDataset& dataset, int objectId, const QVector<QPair<TimeStamp, T>>& pairs, int realization = 0)
{
    auto& map = dataset.GetRealizationData(realization)->SeriesMap(static_cast<T*>(nullptr));
    // Inserting replaces the stored pointer without freeing the old series, so that is deleted
    // first; for a new id this deletes null, which does nothing.
    delete map.value(objectId, nullptr);
    map.insert(objectId, new TimeSeriesData<T>(pairs));
}

// Blocks the store still holds, cached or in its file.
inline int LiveBlocks()
{
    int live = 0;
    // Tries each id below the next free one; ids that cannot be read add 0.
    for (int id = 0; id < ProjectDataManager().NextBlockId(); ++id) {
        QByteArray bytes;
        live += ReadDataBlock(id, bytes) ? 1 : 0;
    }
    return live;
}

inline TimeStamp Closed(qint64 start, qint64 end) { return TimeStamp(start, end, true, true); }
