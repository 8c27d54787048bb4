#include "MoranPermutations.h"

#include "PermutationLoop.h"

bool MoranPermutations::Run(BiMoranFunctor& functor, const LocalStatisticResults& results, const QVector<double>& egoZ,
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
    const double scale = double(validCount) / s0 / z2;
    globalI = scale * results.CurrentTotal();
    globalCount = 0;
    return RunPermutations(blocks, functor, n, shuffled, permutations, [&] {
        if (scale * results.CurrentTotal() >= globalI)
            ++globalCount;
    });
}
