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
    // neighbourValues: per object id, the value the object contributes as a neighbour.
    MethodFunctor(const WeightRowsCache* weightRows, const QVector<double>& neighbourValues);
    virtual ~MethodFunctor() = default;

    // Entry i of the shuffle is the id whose value stands at position i; from now on the runs are
    // permuted ones.
    void SetPermutation(const QVector<int>& shuffle);
    // The same with the neighbour values already taken in shuffle order, as ShuffledValues gives them.
    virtual void SetPermutation(const QVector<int>& shuffle, const QVector<double>& shuffledValues);
    // Computes the statistic of every id of the block and merges the block's results.
    virtual void operator()(QVector<int>& block) = 0;

    bool IsPermuted() const { return mPermuted; }
    const WeightRowsCache* WeightRows() const { return mWeightRows; }
    const QVector<double>& NeighbourValues() const { return mNeighbourValues; }

    // Entry i the value at shuffle[i] (0 for an id beyond the values).
    static QVector<double> ShuffledValues(const QVector<double>& values, const QVector<int>& shuffle);

protected:
    // The value a neighbour contributes to the object: the neighbour's own in the observed run;
    // under a permutation the value of the id at the neighbour's position, except that the
    // object's own value is held fixed, so a neighbour that draws it takes what the object drew.
    // An entry for the object itself (weight sets that include it) keeps the object's own value:
    // giving it the drawn value would count that value twice whenever a neighbour draws the object.
    double NeighbourValue(int neighbour, int object) const
    {
        if (!mPermuted || neighbour == object)
            return mNeighbourValues[neighbour];
        return mPermutation[neighbour] == object ? mShuffledValues[object] : mShuffledValues[neighbour];
    }

    std::shared_ptr<QMutex> mMutex;
    QVector<int> mPermutation;
    bool mPermuted = false;
    const WeightRowsCache* mWeightRows;

private:
    QVector<double> mNeighbourValues;
    // mNeighbourValues in the order of the permutation: one read per position instead of one per
    // neighbour entry, and the reads of a row stay near one another.
    QVector<double> mShuffledValues;
};
