#pragma once
// Iterators for permutation tests and exhaustive randomization: random shuffles of K indices,
// weighted draws of K distinct indices, and the lexicographic enumeration of K-subsets and of
// ordered K-arrangements of 0..N-1. Shuffles draw from the library's uniform generator.

#include "quenderwick_export.h"

#include <vector>

class QUENDERWICK_EXPORT randomizationIt
{
public:
    explicit randomizationIt(int nIndices);
    virtual ~randomizationIt();

    // Shuffles: the current draw is the last one wanted. Enumerators: the enumeration has run past
    // its last arrangement.
    virtual bool done() const = 0;
    virtual void next() = 0;
    virtual int nRandomizations() const = 0;

    int nIndices() const { return mNIndices; }
    // The current draw or arrangement, nIndices entries; the caller may read and write it in place.
    int* indices() { return mIndices.data(); }
    const int* indices() const { return mIndices.data(); }

    // Moves to the next randomization, exactly like next(); yields no value.
    void operator++(int);

protected:
    int mNIndices;
    std::vector<int> mIndices;
};

// nRandomizations independent uniform permutations of 0..K-1; the constructor makes the first.
class QUENDERWICK_EXPORT shuffleIt : public randomizationIt
{
public:
    shuffleIt(int nRandomizations, int nIndices);
    ~shuffleIt() override;

    bool done() const override;
    void next() override;
    int nRandomizations() const override;

protected:
    // For derived draws: sets the counts and makes no draw.
    struct NoDraw
    {
    };
    shuffleIt(int nRandomizations, int nIndices, NoDraw);

    int mDrawsMade;
    int mDrawsWanted;
};

// Draws of K distinct indices of 0..M-1 without replacement, each pick with probability proportional
// to its weight among the indices not yet picked in that draw. Weights are non-negative.
class QUENDERWICK_EXPORT weightedShuffleIt : public shuffleIt
{
public:
    weightedShuffleIt(int nRandomizations, const std::vector<double>& weights, int nIndices);
    ~weightedShuffleIt() override;

    void next() override;

private:
    std::vector<double> mWeights;
};

// All K-subsets of 0..N-1 in increasing order within a subset and lexicographic order between them.
class QUENDERWICK_EXPORT combinationIt : public randomizationIt
{
public:
    combinationIt();
    combinationIt(int N, int K);
    ~combinationIt() override;

    bool done() const override;
    void next() override;
    int nRandomizations() const override;
    void reset();

private:
    int mN;
    int mCount;
    bool mFinished;
};

// All ordered arrangements of K distinct values of 0..N-1 in lexicographic order.
class QUENDERWICK_EXPORT permutationIt : public randomizationIt
{
public:
    permutationIt();
    permutationIt(int N, int K);
    ~permutationIt() override;

    bool done() const override;
    void next() override;
    int nRandomizations() const override;
    void reset();

private:
    int mN;
    int mCount;
    bool mFinished;
    std::vector<bool> mUsed;
};
