/*
 * Steps through arrangements of indices, either drawn at random or enumerated in order, all held
 * in the shared mIndices array of the base class. Constructors that take sizes leave the first
 * arrangement ready, next() replaces it in place, and done() tells when to stop. The two shuffles
 * count their draws against a wanted number, while the combination and permutation iterators
 * finish when no later arrangement exists. Copy the indices if they are needed after the next
 * step.
 */
#include "randomizationIt.h"

#include "MersenneTwister.h"
#include "velt_error.h"

#include <climits>

namespace {
// A count computed in floating point, rounded, and held to the int range.
int RoundedCount(double count)
{
    const double rounded = count + 0.5;
    // Written as a negated less-than so that NaN also lands here; converting NaN or a too large
    // double to int would be undefined.
    if (!(rounded < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(rounded);
}

// The arrangement size of an enumerator over 0..N-1, checked before anything is allocated.
int CheckedK(int N, int K)
{
    // Runs inside the base class initializer, so a bad size is caught before mIndices is
    // allocated.
    VELT_ASSERT(N >= K);
    return K;
}
} // namespace

randomizationIt::randomizationIt(int nIndices)
    : mNIndices(nIndices < 0 ? 0 : nIndices), mIndices(static_cast<size_t>(mNIndices), 0)
{
}

randomizationIt::~randomizationIt() = default;

void randomizationIt::operator++(int) { next(); }

// Delegates to the constructor that draws nothing, then makes the first draw, which counts towards
// nRandomizations.
shuffleIt::shuffleIt(int nRandomizations, int nIndices) : shuffleIt(nRandomizations, nIndices, NoDraw())
{
    shuffleIt::next();
}

shuffleIt::shuffleIt(int nRandomizations, int nIndices, NoDraw)
    : randomizationIt(nIndices), mDrawsMade(0), mDrawsWanted(nRandomizations)
{
}

shuffleIt::~shuffleIt() = default;

bool shuffleIt::done() const { return mDrawsMade >= mDrawsWanted; }

void shuffleIt::next()
{
    if (done())
        return;
    const int k = mNIndices;
    // Restarts from the identity, so a draw does not depend on the arrangement before it.
    for (int i = 0; i < k; ++i)
        mIndices[i] = i;
    // A Fisher-Yates shuffle: position i takes one of the values not yet placed. The last position
    // has nothing left to swap with, and writing i + 1 < k also copes with zero indices.
    for (int i = 0; i + 1 < k; ++i)
        std::swap(mIndices[i], mIndices[RandomIndexFrom(i, k)]);
    ++mDrawsMade;
}

int shuffleIt::nRandomizations() const { return mDrawsWanted; }

// Uses the NoDraw base constructor so that no unweighted draw is made or counted before the
// weights are in place.
weightedShuffleIt::weightedShuffleIt(int nRandomizations, const std::vector<double>& weights, int nIndices)
    : shuffleIt(nRandomizations, nIndices, NoDraw()), mWeights(weights)
{
    // Picks are made without replacement, so there must be at least as many weights as indices to
    // pick.
    VELT_ASSERT_MSG(static_cast<size_t>(mNIndices) <= mWeights.size(), "K <= weights.size()");
    weightedShuffleIt::next();
}

weightedShuffleIt::~weightedShuffleIt() = default;

void weightedShuffleIt::next()
{
    if (done())
        return;
    const size_t m = mWeights.size();
    double total = 0.0;
    for (double w : mWeights)
        total += w;
    std::vector<bool> picked(m, false);
    for (int i = 0; i < mNIndices; ++i) {
        // With weights 2, 0, 3 and a random value of 0.5, a starts at 2.5. Index 0 brings it to
        // 0.5, index 1 is passed over, and index 2 brings it to -2.5 and is picked.
        double a = total * RandomU0(MersenneTwisterNext());
        // A zero weight is passed over, so it is never picked while positive weight remains; when
        // rounding in the running total lets the scan run out, the last unpicked index with
        // positive weight (or, failing that, the last unpicked one) is taken.
        size_t pick = m;
        size_t lastPositive = m;
        size_t lastUnpicked = m;
        for (size_t j = 0; j < m; ++j) {
            if (picked[j])
                continue;
            lastUnpicked = j;
            if (!(mWeights[j] > 0.0))
                continue;
            lastPositive = j;
            a -= mWeights[j];
            if (a <= 0.0) {
                pick = j;
                break;
            }
        }
        if (pick == m)
            pick = lastPositive != m ? lastPositive : lastUnpicked;
        VELT_ASSERT(pick < m);
        mIndices[i] = static_cast<int>(pick);
        picked[pick] = true;
        // The picked weight leaves the total, so the next draw is scaled to the weights still
        // available.
        total -= mWeights[pick];
    }
    ++mDrawsMade;
}

combinationIt::combinationIt() : randomizationIt(0), mN(0), mCount(0), mFinished(true) {}

combinationIt::combinationIt(int N, int K) : randomizationIt(CheckedK(N, K)), mN(N), mFinished(false)
{
    double count = 1.0;
    // Builds N over K factor by factor: for N = 5 and K = 3 it is 5/3 * 4/2 * 3/1 = 10. The
    // quotients are inexact, hence the rounding. A count held at INT_MAX does not shorten the
    // enumeration.
    for (int m = 0; m < K; ++m)
        count *= static_cast<double>(N - m) / static_cast<double>(K - m);
    mCount = RoundedCount(count);
    reset();
}

combinationIt::~combinationIt() = default;

bool combinationIt::done() const { return mFinished; }

void combinationIt::next()
{
    if (done())
        return;
    const int k = mNIndices;
    int i = k - 1;
    // Finds the rightmost position not yet at its largest value, mN - k + i. With N = 5 and {0, 3,
    // 4}, positions 2 and 1 are at their limits 4 and 3, so position 0 advances and the result is
    // {1, 2, 3}.
    while (i >= 0 && mIndices[i] >= mN - k + i)
        --i;
    if (i < 0) {
        // Set only on the step after the last combination, whose indices stay in place. With K = 0
        // there is one empty combination before this.
        mFinished = true;
        return;
    }
    ++mIndices[i];
    for (int m = i + 1; m < k; ++m)
        mIndices[m] = mIndices[m - 1] + 1;
}

int combinationIt::nRandomizations() const { return mCount; }

void combinationIt::reset()
{
    mFinished = false;
    for (int i = 0; i < mNIndices; ++i)
        mIndices[i] = i;
}

permutationIt::permutationIt() : randomizationIt(0), mN(0), mCount(0), mFinished(true) {}

permutationIt::permutationIt(int N, int K) : randomizationIt(CheckedK(N, K)), mN(N), mFinished(false)
{
    double count = 1.0;
    for (int m = 0; m < K; ++m)
        count *= static_cast<double>(N - m);
    mCount = RoundedCount(count);
    reset();
}

permutationIt::~permutationIt() = default;

bool permutationIt::done() const { return mFinished; }

// Moves to the next permutation in lexicographic order. For N = 3 and K = 2 the sequence is {0,1},
// {0,2}, {1,0}, {1,2}, {2,0}, {2,1}. While an arrangement is current, mUsed marks exactly the
// values in mIndices.
void permutationIt::next()
{
    if (done())
        return;
    const int k = mNIndices;
    int a = k - 1;
    while (a >= 0) {
        int v = mIndices[a] + 1;
        while (v < mN && mUsed[v])
            ++v;
        if (v < mN) {
            mUsed[mIndices[a]] = false;
            mUsed[v] = true;
            mIndices[a] = v;
            // Positions to the right were released on the way left, so each now takes the smallest
            // free value, which gives the earliest arrangement with the new prefix.
            for (int b = a + 1; b < k; ++b) {
                int nextIndex = 0;
                while (nextIndex < mN && mUsed[nextIndex])
                    ++nextIndex;
                VELT_ASSERT(nextIndex < mN);
                mIndices[b] = nextIndex;
                mUsed[nextIndex] = true;
            }
            return;
        }
        // No larger free value fits here, so this value is released before moving left, where it
        // may be needed.
        mUsed[mIndices[a]] = false;
        --a;
    }
    mFinished = true;
}

int permutationIt::nRandomizations() const { return mCount; }

void permutationIt::reset()
{
    // The marks are rebuilt from scratch, because a finished enumeration has released them all.
    mUsed.assign(static_cast<size_t>(mN > 0 ? mN : 0), false);
    mFinished = false;
    for (int i = 0; i < mNIndices; ++i) {
        mIndices[i] = i;
        mUsed[i] = true;
    }
}
