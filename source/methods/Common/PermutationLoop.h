#pragma once
// The permutation runs of a local statistic, after its observed run over the same blocks: one
// shuffle of the values per run, drawn from the data library's generator, so that a fixed seed
// gives the same runs whatever the number of threads. The generator's outputs for the next
// shuffles are drawn on the calling thread while the current run goes on; the shuffles themselves
// are arranged from them on the thread pool, a few runs ahead. Progress and cancel are polled
// between runs, at every tenth remaining permutation.

#include "IdBlocks.h"
#include "ShufflesAhead.h"

#include <functional>

QByteArray RemainingPermutationsText(int remaining);

// False when the user cancelled (the loop then stops at once). afterRun is called on the calling
// thread after each permuted run, for the method's global comparison.
template <class Functor>
bool RunPermutations(IdBlocks& blocks, Functor& functor, int objectCount, const VELT_MissingData& shuffled,
                     int permutations, const std::function<void()>& afterRun)
{
    if (!VELT_Progress::UpdateProgress(0, RemainingPermutationsText(permutations).constData()))
        return false;
    ShufflesAhead shuffles(objectCount, shuffled, permutations, functor.NeighbourValues());
    shuffles.DrawNext();
    shuffles.DrawNext();
    for (int r = 0; r < permutations; ++r) {
        const ShufflesAhead::Shuffle shuffle = shuffles.Take();
        functor.SetPermutation(shuffle.ids, shuffle.values);
        QFuture<void> run = QtConcurrent::map(blocks, functor);
        shuffles.DrawNext();
        run.waitForFinished();
        afterRun();
        const int remaining = permutations - 1 - r;
        if (remaining % 10 == 0
            && !VELT_Progress::UpdateProgress(int(qint64(100) * r / permutations),
                                              RemainingPermutationsText(remaining).constData()))
            return false;
    }
    return true;
}
