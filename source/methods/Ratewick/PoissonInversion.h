#pragma once
// A Poisson count from one uniform number by inverting the distribution function: the smallest k
// whose P(X <= k) exceeds u. The search starts at the mode, whose probability and distribution
// function are worked out once per mean, and walks down or up by the ratio of neighbouring
// probabilities. The walk's values within a few standard deviations of the mode are kept in a
// table with a guide to it: the table's place for each of Guide equal steps of u, from which a
// count is a step or two away. The same u always gives the same count, on any thread.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
    int Count(double u) const
    {
        if (!(mMean > 0.0))
            return 0;
        const double* distribution = mDistribution.data();
        if (!mGuided || u < distribution[0] || u >= distribution[mEntries - 1])
            return CountOffGuide(u);
        // The table never falls, so the smallest k with u < P(X <= k) lies one past the entries at
        // or below u, at or past the first entry above the start of u's step. A u that is not a
        // number lies below none.
        const double step = u * Guide;
        int entry = step >= 0.0 ? mGuide[size_t(std::min(int(step), Guide - 1))] : 0;
        while (distribution[entry] <= u)
            ++entry;
        return mLow + entry;
    }

    // counts[b] = Count(u[b * stride]) for b = 0 .. n - 1, with the table's bounds held in locals,
    // since a write through counts could otherwise be one to the table.
    void CountAll(const double* u, std::ptrdiff_t stride, int n, int* counts) const
    {
        if (!(mMean > 0.0) || !mGuided) {
            for (int b = 0; b < n; ++b)
                counts[b] = Count(u[b * stride]);
            return;
        }
        const double* distribution = mDistribution.data();
        const double lowest = distribution[0];
        const double highest = distribution[mEntries - 1];
        const int low = mLow;
        const std::uint8_t* guide = mGuide.data();
        for (int b = 0; b < n; ++b) {
            const double v = u[b * stride];
            if (v < lowest || v >= highest) {
                counts[b] = CountOffGuide(v);
                continue;
            }
            const double step = v * Guide;
            int entry = step >= 0.0 ? guide[std::min(int(step), Guide - 1)] : 0;
            while (distribution[entry] <= v)
                ++entry;
            counts[b] = low + entry;
        }
    }

private:
    // Count for a u beyond the table, or for a table without a guide.
    int CountOffGuide(double u) const;
    // The walk from k, with P(X = k) and P(X <= k) as the walk has them there.
    int WalkDown(double u, int k, double p, double below) const;
    int WalkUp(double u, int k, double p, double below) const;

    static constexpr int Group = 4;
    // A power of two, so that u times it is exact.
    static constexpr int Guide = 64;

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
    // For step j, the first entry above j / Guide; without a guide the entries are counted.
    bool mGuided = false;
    std::array<std::uint8_t, Guide> mGuide {};
};
