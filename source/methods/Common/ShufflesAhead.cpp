/*
 * Keeps a queue of shuffles: DrawNext draws on the calling thread and starts a pool task, Take
 * removes the oldest. Each Take needs an earlier DrawNext of its own, as the front of an empty
 * queue must not be read.
 */
#include "ShufflesAhead.h"

#include "MethodFunctor.h"

#include <QtConcurrent>

ShufflesAhead::ShufflesAhead(int objectCount, const VELT_MissingData& shuffled, int permutations,
                             const QVector<double>& values)
    : mShuffler(unsigned(objectCount), shuffled), mValues(values), mPermutations(permutations)
{
}

ShufflesAhead::~ShufflesAhead()
{
    // The tasks read the shuffler, and their code lives in this plug-in.
    for (QFuture<Shuffle>& arranging : mArranging)
        arranging.waitForFinished();
}

void ShufflesAhead::DrawNext()
{
    if (mDrawn == mPermutations)
        return;
    QVector<quint32>& outputs = mOutputs[mDrawn % OutputBuffers];
    ++mDrawn;
    // A buffer still shared with a task is replaced, as writing to it would first copy its old
    // contents.
    if (!outputs.isDetached())
        outputs = QVector<quint32>();
    mShuffler.Draw(outputs);
    const IdShuffler* shuffler = &mShuffler;
    const QVector<double> values = mValues;
    mArranging.push_back(QtConcurrent::run([shuffler, outputs, values] {
        Shuffle shuffle;
        shuffle.ids = shuffler->Arrange(outputs);
        shuffle.values = MethodFunctor::ShuffledValues(values, shuffle.ids);
        return shuffle;
    }));
}

ShufflesAhead::Shuffle ShufflesAhead::Take()
{
    // Waits for the oldest task even when a later one is done, which keeps the drawing order.
    const Shuffle shuffle = mArranging.front().result();
    mArranging.pop_front();
    return shuffle;
}
