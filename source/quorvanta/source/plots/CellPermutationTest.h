#pragma once
// A one-sided permutation test of each cell mean of a two-dimensional histogram against the mean of
// all objects: the third dataset's values are shuffled over the objects, and a permutation is as
// extreme for a cell when its cell mean lies as far from the overall mean, on the cell's side, as
// the observed mean. P = (1 + permutations as extreme) / (permutations + 1). A cell without a value
// has P = 1.
//
// The shuffles are drawn in order on the calling thread, so a seeded generator gives the same P
// values whatever the number of threads that rearrange the values and average the cells.

#include "plots/CellStatistics.h"

#include <QVector>

#include <functional>
#include <random>
#include <vector>

class CellPermutationTest
{
public:
    // Asked after each permutation drawn with the number drawn so far; false cancels.
    using Progress = std::function<bool(int drawn)>;

    // cellData[i] is object i's value, NaN when it has none; every object takes part in the
    // shuffles, in the grid or not.
    CellPermutationTest(const CellGrid& grid, const std::vector<double>& cellData, const CellStatistics& observed);

    // Runs the given number of permutations, drawing each shuffle's outputs from the generator: for
    // k from 0 to N - 2, j = k + trunc(u / 2^32 * (N - k)) and elements k and j swap. With keepFlags
    // the test keeps, per permutation, which cells it found as extreme. threads 0 uses every core.
    // False when cancelled.
    bool Run(std::mt19937& generator, int permutations, bool keepFlags, const Progress& progress = {}, int threads = 0);

    const std::vector<double>& PValues() const { return mPValues; }
    // flags[p][cell]: permutation p was as extreme for the cell (always for a cell without value).
    const QVector<QVector<bool>>& Flags() const { return mFlags; }

private:
    class Workers;

    const CellGrid& mGrid;
    const std::vector<double>& mCellData;
    const CellStatistics& mObserved;
    std::vector<double> mPValues;
    QVector<QVector<bool>> mFlags;
};
