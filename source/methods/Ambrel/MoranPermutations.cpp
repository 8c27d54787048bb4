/*
 * Runs the observed pass, turns its total into the global I, then counts the permutations that
 * reach it along one of two paths, depending on whether the weight rows are cached.
 */
#include "MoranPermutations.h"

#include "MoranPermutedRuns.h"
#include "PermutationLanes.h"
#include "PermutationLoop.h"

bool MoranPermutations::Run(BiMoranFunctor& functor, LocalStatisticResults& results, const QVector<double>& egoZ,
                            const VELT_MissingData& skip, const VELT_MissingData& shuffled, int validCount,
                            int permutations)
{
    const int n = egoZ.size();
    IdBlocks blocks = MakeIdBlocks(n, skip);
    RunFunctorOnBlocks(blocks, functor);
    const double s0 = results.TotalWeight();
    double z2 = 0.0;
    for (int id = 0; id < n; ++id)
        if (!skip.isMissing(id))
            z2 += egoZ[id] * egoZ[id];
    // Shuffling moves neighbour values only, so this factor holds for every permutation and each
    // one needs just its sum of Ii. With 4 valid objects, S0 = 8 and z2 = 4 the scale is 0.125,
    // and a total of 4 gives I = 0.5.
    const double scale = double(validCount) / s0 / z2;
    globalI = scale * results.CurrentTotal();
    globalCount = 0;
    const WeightRowsCache& rows = *functor.WeightRows();
    if (!rows.IsCached()) {
        // Rows read from the data library at every run: the functor's own runs read them.
        return RunPermutations(blocks, functor, n, shuffled, permutations, [&] {
            if (scale * results.CurrentTotal() >= globalI)
                ++globalCount;
        });
    }
    PermutationLanes lanes(n, shuffled, permutations, MoranPermutedRuns::ScratchPerObject);
    MoranPermutedRuns runs(blocks, rows, egoZ, functor.NeighbourValues(), results, lanes.LaneCount(), scale, globalI);
    if (!lanes.Run([&runs](int lane, const PermutationLanes::Shuffle* batch, int count) {
            runs.RunBatch(lane, batch, count);
        }))
        return false;
    // The lanes count apart from each other, so their counts are merged only after all have
    // finished.
    runs.AddCounts(results);
    globalCount = runs.GlobalCount();
    return true;
}
