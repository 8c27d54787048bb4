#pragma once
// A Poisson count from one uniform number by inverting the distribution function: the smallest k
// whose P(X <= k) exceeds u. The search starts at the mode, whose probability and distribution
// function are worked out once per mean, and walks down or up by the ratio of neighbouring
// probabilities. The walk's values within a few standard deviations of the mode are kept in a
// table, so most counts cost a few comparisons without a branch, and the same u always gives the
// same count, on any thread.

#include <vector>

class PoissonInversion
{
public:
    // Means above this are left to the library's generator: the distribution function at the mode
    // is no longer found to the precision of a uniform, and the walks grow long.
    static constexpr double LargestMean = 1e5;

    PoissonInversion() = default;
    // The table reaches at most tableReach counts either side of the mode (0: no table).
    explicit PoissonInversion(double mean, int tableReach = 16);

    // False for a mean above LargestMean or one whose distribution function could not be found.
    bool Inverts() const { return mInverts; }
    // The count for u in [0, 1); 0 for a mean that is not positive. Only when Inverts().
    int Count(double u) const;

private:
    // The walk from k, with P(X = k) and P(X <= k) as the walk has them there.
    int WalkDown(double u, int k, double p, double below) const;
    int WalkUp(double u, int k, double p, double below) const;

    static constexpr int Group = 4;

    double mMean = 0.0;
    int mMode = 0;
    bool mInverts = true;
    // P(X <= k) for k from mLow to mHigh as the walk from the mode computes it, padded; the walk's
    // P(X = k) at the two ends, to walk on from; capped: the walk up ends at mHigh.
    int mLow = 0;
    int mHigh = 0;
    int mEntries = 0;
    bool mCapped = false;
    double mLowProbability = 1.0;
    double mHighProbability = 1.0;
    std::vector<double> mDistribution;
};
