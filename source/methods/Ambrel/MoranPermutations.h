#pragma once
// The observed run and the permutation runs of one local Moran analysis, with the global Moran's I
// of the observed values and the number of permutations whose global I was at least as large.

#include "IdBlocks.h"
#include "MoranFunctors.h"

struct MoranPermutations
{
    // The functor's observed run over the ids the skip record does not mark, then the permuted
    // runs, counted into the results: on PermutationLanes when the rows are cached, else the
    // functor's own. Shuffles leave the ids that the shuffled record marks in place. False when
    // the user cancelled.
    bool Run(BiMoranFunctor& functor, LocalStatisticResults& results, const QVector<double>& egoZ,
             const VELT_MissingData& skip, const VELT_MissingData& shuffled, int validCount, int permutations);

    // N x (sum of Ii) / S0 / (sum of the ego z-scores squared over the analysed ids).
    double globalI = 0.0;
    int globalCount = 0;
};
