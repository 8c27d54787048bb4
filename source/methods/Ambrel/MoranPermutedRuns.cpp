/*
 * Repeats the local Moran statistic for many shuffles over cached rows and counts how often it
 * reaches the observed value. The constructor flattens the blocks into a list of objects and cuts
 * it into tiles; RunBatch then works through the tiles for a batch of shuffles. Each lane writes
 * only to its own buffers and counts, so lanes need no locking while they run. AddCounts and
 * GlobalCount add the lanes up and belong after the last batch.
 */
#include "MoranPermutedRuns.h"

#include <algorithm>
#include <cstddef>

namespace {
// Objects per tile: their rows, counts and the shuffles' values around them stay in the cache.
constexpr std::size_t TileObjects = 2048;

// The weighted sum of the row's values in shuffle order, in row order. A neighbour that drew the
// object takes what the object drew; an entry for the object itself keeps ownValue (see
// MethodFunctor).
template <bool HasOwnEntry>
double Lag(const WeightRowsCache::Entry* entry, const WeightRowsCache::Entry* end, int object, const int* drawn,
           const double* value, double ownValue)
{
    double lag = 0.0;
    for (; entry != end; ++entry) {
        const int neighbour = entry->id;
        const double weight = entry->weight;
        // For object 2 with neighbour 5, suppose drawn[5] is 2 and drawn[2] is 7. The neighbour
        // then takes value[2], which holds the value of id 7, so the object never meets its own
        // value as a neighbour's.
        if (HasOwnEntry && neighbour == object)
            lag += weight * ownValue;
        else
            lag += weight * value[drawn[neighbour] == object ? object : neighbour];
    }
    return lag;
}
} // namespace

// Expects cached rows and a finished observed pass, since it keeps offsets into the row storage
// and copies the observed statistics.
MoranPermutedRuns::MoranPermutedRuns(const IdBlocks& blocks, const WeightRowsCache& rows,
                                     const QVector<double>& egoValues, const QVector<double>& neighbourValues,
                                     const LocalStatisticResults& results, int lanes, double scale,
                                     double observedGlobalI)
    : mNeighbourValues(neighbourValues), mCounts(std::size_t(lanes)), mShuffledValues(std::size_t(lanes)),
      mScale(scale), mObservedGlobalI(observedGlobalI), mGlobalCounts(std::size_t(lanes), 0)
{
    std::vector<WeightRowsCache::Entry> scratch;
    int reach = 0;
    for (const QVector<int>& block : blocks) {
        for (const int id : block) {
            const WeightRowsCache::Row row = rows.Neighbors(id, scratch);
            // The first row's start becomes the base for all offsets, which works only because the
            // cached rows lie in one continuous array.
            if (!mEntries)
                mEntries = row.begin;
            bool hasOwnEntry = false;
            // One past the highest id met so far, as object or neighbour. It never falls from one
            // tile to the next, and RunBatch depends on that.
            reach = std::max(reach, id + 1);
            for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry) {
                hasOwnEntry = hasOwnEntry || entry->id == id;
                reach = std::max(reach, entry->id + 1);
            }
            mObjects.push_back({ id, int(row.begin - mEntries), int(row.end - mEntries), hasOwnEntry, egoValues[id],
                                 results.observed[std::size_t(id)] });
            // Closes a tile whenever it is full; the check after the loops adds the remainder.
            // 5000 objects give tiles 0 to 2048, 2048 to 4096 and 4096 to 5000, with the end
            // excluded.
            if (mObjects.size() % TileObjects == 0)
                mTiles.push_back({ mObjects.size() - TileObjects, mObjects.size(), reach });
        }
    }
    if (mObjects.size() % TileObjects != 0)
        mTiles.push_back({ mObjects.size() - mObjects.size() % TileObjects, mObjects.size(), reach });
    // Counts are indexed by position in mObjects, not by object id; AddCounts translates them
    // back.
    for (std::vector<Counts>& counts : mCounts)
        counts.resize(mObjects.size());
}

// The count may not exceed MaxBatch, the size of the local arrays. A lane's buffers are reused by
// its next batch, so two batches must not run on the same lane at once.
void MoranPermutedRuns::RunBatch(int lane, const PermutationLanes::Shuffle* batch, int count)
{
    std::vector<std::vector<double>>& shuffledValues = mShuffledValues[std::size_t(lane)];
    // Kept between batches, whatever their sizes: a lane's first batch allocates them.
    if (shuffledValues.size() < std::size_t(count))
        shuffledValues.resize(std::size_t(count));
    double* valuesOf[PermutationLanes::MaxBatch];
    int gathered[PermutationLanes::MaxBatch] = {};
    double totals[PermutationLanes::MaxBatch] = {};
    for (int j = 0; j < count; ++j) {
        shuffledValues[std::size_t(j)].resize(std::size_t(batch[j].ids.size()));
        valuesOf[j] = shuffledValues[std::size_t(j)].data();
    }
    Counts* counts = mCounts[std::size_t(lane)].data();
    const double* values = mNeighbourValues.constData();
    const int valueCount = mNeighbourValues.size();
    // Tiles form the outer loop so that all shuffles of the batch pass over the same rows while
    // these are still in the cache.
    for (const Tile& tile : mTiles) {
        for (int j = 0; j < count; ++j) {
            const int* drawn = batch[j].ids.constData();
            double* value = valuesOf[j];
            // As MethodFunctor::ShuffledValues takes them.
            for (const int reach = std::min(tile.reach, batch[j].ids.size()); gathered[j] < reach; ++gathered[j]) {
                // The position in gathered[j] carries over between tiles, so each value is fetched
                // once per shuffle. If the first tile reaches 3000 and the second 4500, the second
                // fetches only 3000 to 4499. This holds only while tiles are visited in order.
                // Drawn ids outside the values count as 0.0.
                const int id = drawn[gathered[j]];
                value[gathered[j]] = id >= 0 && id < valueCount ? values[id] : 0.0;
            }
            double total = totals[j];
            for (std::size_t i = tile.begin; i < tile.end; ++i) {
                const Object& object = mObjects[i];
                const WeightRowsCache::Entry* begin = mEntries + object.rowBegin;
                const WeightRowsCache::Entry* end = mEntries + object.rowEnd;
                // Objects with an entry for themselves are rare enough to be told apart once per
                // object, not once per entry; that entry gets the unshuffled value.
                const double lag = object.hasOwnEntry
                                       ? Lag<true>(begin, end, object.id, drawn, value, values[object.id])
                                       : Lag<false>(begin, end, object.id, drawn, value, 0.0);
                const double statistic = lag * object.ego;
                // Each comparison adds 0 or 1, and a tie adds to both counts.
                counts[i].atLeast += statistic >= object.observed;
                counts[i].atMost += statistic <= object.observed;
                total += statistic;
            }
            totals[j] = total;
        }
    }
    // The totals are complete only after the last tile, so the global comparison has to wait until
    // here.
    for (int j = 0; j < count; ++j)
        if (mScale * totals[j] >= mObservedGlobalI)
            ++mGlobalCounts[std::size_t(lane)];
}

// Adds to what the results already hold, so a second call would count every permutation twice.
void MoranPermutedRuns::AddCounts(LocalStatisticResults& results) const
{
    for (const std::vector<Counts>& lane : mCounts) {
        for (std::size_t i = 0; i < mObjects.size(); ++i) {
            const std::size_t id = std::size_t(mObjects[i].id);
            results.atLeast[id] += lane[i].atLeast;
            results.atMost[id] += lane[i].atMost;
        }
    }
}

int MoranPermutedRuns::GlobalCount() const
{
    int count = 0;
    for (const int lane : mGlobalCounts)
        count += lane;
    return count;
}
