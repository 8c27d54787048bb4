#pragma once
// Base of the per-block workers of the local statistics. A functor is copied into each parallel
// run; the copies share the mutex, the permutation and the value vectors, and point to the same
// weight rows and result record, which belong to the method function.

#include <QMutex>
#include <QVector>

#include <memory>

class WeightRowsCache;

class MethodFunctor
{
public:
    explicit MethodFunctor(const WeightRowsCache* weightRows);
    virtual ~MethodFunctor() = default;

    // Entry i of the shuffle is the id whose value stands at position i; from now on the runs are
    // permuted ones.
    virtual void SetPermutation(const QVector<int>& shuffle);
    // Computes the statistic of every id of the block and merges the block's results.
    virtual void operator()(QVector<int>& block) = 0;

    bool IsPermuted() const { return mPermuted; }

protected:
    // The id whose value a neighbour contributes to the object: the neighbour itself in the
    // observed run; under a permutation the id at the neighbour's position, except that the
    // object's own value is held fixed, so a neighbour that draws it takes what the object drew.
    // An entry for the object itself (weight sets that include it) keeps the object's own value:
    // giving it the drawn value would count that value twice whenever a neighbour draws the object.
    int ValueIndex(int neighbour, int object) const
    {
        if (!mPermuted || neighbour == object)
            return neighbour;
        const int drawn = mPermutation[neighbour];
        return drawn == object ? mPermutation[object] : drawn;
    }

    std::shared_ptr<QMutex> mMutex;
    QVector<int> mPermutation;
    bool mPermuted = false;
    const WeightRowsCache* mWeightRows;
};
