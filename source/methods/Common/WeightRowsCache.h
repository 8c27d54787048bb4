#pragma once
// The neighbour rows of one spatial weight set at one time, read by every pass of a local statistic
// (once for the observed values and once per permutation). When they fit the byte budget the rows
// are held in memory compactly, neighbour id and weight only (8 bytes per entry), else each read
// goes to the data library. Reads are safe from several threads at once.

#include "PluginAPI.h"

#include <QVector>

#include <vector>

class WeightRowsCache
{
public:
    struct Entry
    {
        qint32 id;
        float weight;
    };

    // A row of entries, valid until the next read into the same scratch vector.
    struct Row
    {
        const Entry* begin;
        const Entry* end;
        bool empty() const { return begin == end; }
        int size() const { return int(end - begin); }
    };

    // Enough for a 412 x 412 rook grid (about 680,000 entries) many times over.
    static constexpr qint64 DefaultByteBudget = qint64(256) << 20;

    // Rows without the neighbours the missing record marks; cached when the stored rows, taken
    // at 8 bytes per entry, fit the budget.
    WeightRowsCache(int geographyId, const WeightsAtT& handle, qint64 byteBudget, const VELT_MissingData& missing);

    // The object's row; false only when an uncached read fails.
    bool GetNeighbors(int objectId, QVector<neighborDatum>& row) const;
    // The same without copying when cached; an uncached read fills scratch.
    Row Neighbors(int objectId, std::vector<Entry>& scratch) const
    {
        if (mCached && objectId >= 0 && objectId < mObjectCount) {
            const Entry* first = mEntries.data();
            return Row { first + mOffsets[objectId], first + mOffsets[objectId + 1] };
        }
        return UncachedNeighbors(objectId, scratch);
    }

    // Marks every object whose row is empty in the record; false when no object has a neighbour.
    bool MarkObjectsWithoutNeighbours(VELT_MissingData& record) const;

    bool IsCached() const { return mCached; }
    int ObjectCount() const { return mObjectCount; }

private:
    bool Load(qint64 byteBudget);
    Row UncachedNeighbors(int objectId, std::vector<Entry>& scratch) const;

    QVector<int> mOffsets;
    std::vector<Entry> mEntries;
    int mObjectCount = 0;
    bool mCached = false;
    VELT_MissingData mMissing;
    WeightsAtT mHandle;
};
