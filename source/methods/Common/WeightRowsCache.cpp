/*
 * Copies the weight rows into one flat entry array with an offsets array, or leaves both empty and
 * passes each read through to the data library. The constructor makes that choice once, and the
 * reads test mCached to follow it. Reads are const and change no member, so callers bring their
 * own row or scratch vector to receive the result.
 */
#include "WeightRowsCache.h"

#include <algorithm>
#include <new>

namespace {
// A stored neighbour takes 16 bytes in its block; the compact entry half of that.
constexpr int StoredEntryBytes = int(sizeof(neighborDatum));
} // namespace

WeightRowsCache::WeightRowsCache(int geographyId, const WeightsAtT& handle, qint64 byteBudget,
                                 const VELT_MissingData& missing)
    : mObjectCount(int(VELT_GetGeographyProperties(geographyId).objectCount)), mMissing(missing), mHandle(handle)
{
    int storedBytes = 0;
    if (!VELT_GetSpatialWeightsSize(mHandle, storedBytes))
        return;
    // The size is estimated before a row is read: 10,880,000 stored bytes make 680,000 entries of
    // 16 bytes, so 5,440,000 bytes in compact form.
    const qint64 compactBytes = qint64(storedBytes) / StoredEntryBytes * qint64(sizeof(Entry));
    if (compactBytes > byteBudget)
        return;
    try {
        mCached = Load(byteBudget);
    } catch (const std::bad_alloc&) {
        mCached = false;
    }
    // Load may stop part way, with rows still lacking their offsets. Swapping with an empty vector
    // releases the memory, which clear() would keep as capacity.
    if (!mCached) {
        mOffsets = QVector<int>();
        std::vector<Entry>().swap(mEntries);
    }
}

// Offsets hold one element more than there are objects, so that a row ends where the next begins:
// rows of 2, 0 and 3 entries give 0, 2, 2, 5.
bool WeightRowsCache::Load(qint64 byteBudget)
{
    // Rows come a batch at a time, each batch in one pass over its blocks.
    constexpr int BatchRows = 1024;
    mOffsets.resize(mObjectCount + 1);
    mOffsets[0] = 0;
    QVector<QVector<neighborDatum>> batch;
    for (int first = 0; first < mObjectCount; first += BatchRows) {
        const int count = std::min(BatchRows, mObjectCount - first);
        if (!VELT_GetSpatialWeightRows(mHandle, unsigned(first), unsigned(count), batch, mMissing))
            return false;
        for (int k = 0; k < count; ++k) {
            const QVector<neighborDatum>& row = batch[k];
            // Tested before each row is appended, since the constructor compared only an estimate
            // with the budget.
            if (qint64(mEntries.size() + std::size_t(row.size())) * qint64(sizeof(Entry)) > byteBudget)
                return false;
            for (const neighborDatum& neighbour : row)
                mEntries.push_back(Entry { neighbour.id, neighbour.weight });
            mOffsets[first + k + 1] = int(mEntries.size());
        }
    }
    return true;
}

bool WeightRowsCache::GetNeighbors(int objectId, QVector<neighborDatum>& row) const
{
    if (!mCached)
        return VELT_GetSpatialWeights(mHandle, unsigned(objectId), row, mMissing);
    row.clear();
    // An id outside the geography gives an empty row and still counts as a successful read.
    if (objectId < 0 || objectId >= mObjectCount)
        return true;
    for (int i = mOffsets[objectId]; i < mOffsets[objectId + 1]; ++i) {
        neighborDatum neighbour;
        neighbour.id = mEntries[std::size_t(i)].id;
        neighbour.weight = mEntries[std::size_t(i)].weight;
        row.append(neighbour);
    }
    return true;
}

WeightRowsCache::Row WeightRowsCache::UncachedNeighbors(int objectId, std::vector<Entry>& scratch) const
{
    // Cached rows have no object outside the geography.
    if (mCached)
        return Row { nullptr, nullptr };
    // The returned pointers lead into scratch, so the caller must keep it alive and unchanged
    // while it uses the row.
    scratch.clear();
    QVector<neighborDatum> row;
    if (VELT_GetSpatialWeights(mHandle, unsigned(objectId), row, mMissing))
        for (const neighborDatum& neighbour : row)
            scratch.push_back(Entry { neighbour.id, neighbour.weight });
    return Row { scratch.data(), scratch.data() + scratch.size() };
}

bool WeightRowsCache::MarkObjectsWithoutNeighbours(VELT_MissingData& record) const
{
    bool anyNeighbours = false;
    std::vector<Entry> scratch;
    for (int id = 0; id < mObjectCount; ++id) {
        if (Neighbors(id, scratch).empty())
            record.setMissing(id);
        else
            anyNeighbours = true;
    }
    return anyNeighbours;
}
