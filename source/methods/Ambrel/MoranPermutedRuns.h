#pragma once
// The permuted runs of one local Moran analysis on the lanes of PermutationLanes: under each
// shuffle every analysed object's statistic, lag times ego value as BiMoranFunctor computes it, is
// compared with its observed one and counted on the lane that ran it, and the run's statistics are
// summed in id order for its global I, which is compared with the observed one there too, so that
// nothing is kept per run. The analysed objects go in id order by tiles, each tile through every
// shuffle of a batch, so that its rows and counts stay in the cache; the values in shuffle order
// are gathered just ahead of the tile that reads them.

#include "IdBlocks.h"
#include "LocalStatisticResults.h"
#include "PermutationLanes.h"
#include "WeightRowsCache.h"

#include <vector>

class MoranPermutedRuns
{
public:
    // The lane's values in shuffle order, per shuffle of a batch.
    static constexpr int ScratchPerObject = int(sizeof(double));

    // The ids of the blocks, after their observed run into results; the rows must be cached. A
    // run's global I is scale times the sum of its statistics.
    MoranPermutedRuns(const IdBlocks& blocks, const WeightRowsCache& rows, const QVector<double>& egoValues,
                      const QVector<double>& neighbourValues, const LocalStatisticResults& results, int lanes,
                      double scale, double observedGlobalI);

    void RunBatch(int lane, const PermutationLanes::Shuffle* batch, int count);
    // Adds the counts of every lane to the results'.
    void AddCounts(LocalStatisticResults& results) const;
    // The runs whose global I was at least the observed one.
    int GlobalCount() const;

private:
    struct Object
    {
        int id;
        // The row's entries, from the rows' first analysed entry.
        int rowBegin;
        int rowEnd;
        // An entry for the object itself keeps the object's own neighbour value.
        bool hasOwnEntry;
        double ego;
        double observed;
    };
    struct Counts
    {
        int atLeast = 0;
        int atMost = 0;
    };
    struct Tile
    {
        std::size_t begin;
        std::size_t end;
        // One past the highest position its objects read, and every earlier tile's.
        int reach;
    };

    QVector<double> mNeighbourValues;
    std::vector<Object> mObjects;
    std::vector<Tile> mTiles;
    const WeightRowsCache::Entry* mEntries = nullptr;
    // Per lane: per analysed object in id order, and the values of each shuffle of its batch.
    std::vector<std::vector<Counts>> mCounts;
    std::vector<std::vector<std::vector<double>>> mShuffledValues;
    double mScale;
    double mObservedGlobalI;
    // Per lane, the runs whose global I was at least the observed one.
    std::vector<int> mGlobalCounts;
};
