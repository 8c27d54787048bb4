#pragma once
// The project-stream form of a spatial weight set's rows: per time stamp, each object's row as the
// id of the block that holds its neighbours. Also reads past the rows of files before version
// 201042, which kept the neighbours in the stream; those rows are dropped.

#include "quenderwick_export.h"

#include "TimeStamp.h"
#include "egoNeighbors.h"

#include <QDataStream>
#include <QMap>
#include <QVector>

class QUENDERWICK_EXPORT WeightRowsRecord
{
public:
    typedef QMap<TimeStamp, QVector<egoNeighbors>> RowsByTime;

    // The stamp count, then from the last stamp to the first: the stamp, the row count and each
    // row's block id.
    static void Save(QDataStream& stream, const RowsByTime& rows);
    // Inserts every entry read. False for a short or damaged record: counts are checked against
    // the bytes left before anything is allocated.
    static bool Restore(QDataStream& stream, RowsByTime& rows);
    // Reads an old rows record and drops it; false when it is short or damaged.
    static bool SkipLegacy(QDataStream& stream);
};
