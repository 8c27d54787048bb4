#include "PoissonInversion.h"

#include "PluginAPI.h"

#include <algorithm>
#include <cmath>

PoissonInversion::PoissonInversion(double mean, int tableReach)
{
    if (!(mean > 0.0))
        return;
    if (!(mean <= LargestMean)) {
        mInverts = false;
        return;
    }
    mMean = mean;
    mMode = int(std::floor(mean));
    int sign = 1;
    const double modeProbability = std::exp(mMode * std::log(mean) - mean - ::lgamma_r(mMode + 1.0, &sign));
    // P(fewer than mode + 1 events).
    double modeDistribution = 0.0;
    mInverts = VELT_GetPoissonP(mMode + 1, mean, modeDistribution) && modeDistribution > 0.0
               && modeDistribution <= 1.0 && modeProbability > 0.0;
    if (!mInverts)
        return;

    // The table reaches about four standard deviations either side, where the walks would stop
    // for all but one u in several thousand, unless that is more than asked for.
    const int reach = std::max(0, std::min(tableReach, int(std::ceil(4.0 * std::sqrt(mean))) + 4));
    mLow = std::max(0, mMode - reach);
    const int high = mMode + reach;
    mProbabilities.assign(size_t(high - mLow + 1), 0.0);
    mDistribution.assign(size_t(high - mLow + 1), 0.0);
    double p = modeProbability, below = modeDistribution;
    for (int k = mMode; k >= mLow; --k) {
        mProbabilities[size_t(k - mLow)] = p;
        mDistribution[size_t(k - mLow)] = below;
        below -= p;
        p *= k / mMean;
    }
    p = modeProbability;
    below = modeDistribution;
    for (int k = mMode + 1; k <= high; ++k) {
        p *= mMean / k;
        below += p;
        mProbabilities[size_t(k - mLow)] = p;
        mDistribution[size_t(k - mLow)] = below;
    }
}

int PoissonInversion::WalkDown(double u, int k, double p, double below) const
{
    // Down while u also lies below P(X <= k - 1).
    while (k > 0 && u < below - p) {
        below -= p;
        p *= k / mMean;
        --k;
    }
    return k;
}

int PoissonInversion::WalkUp(double u, int k, double p, double below) const
{
    // Up until P(X <= k) passes u; a probability rounded away to nothing ends the walk.
    while (u >= below && p > 0.0) {
        ++k;
        p *= mMean / k;
        below += p;
    }
    return k;
}

int PoissonInversion::Count(double u) const
{
    if (!(mMean > 0.0))
        return 0;
    const double* distribution = mDistribution.data() - mLow;
    const double* probabilities = mProbabilities.data() - mLow;
    const int high = mLow + int(mDistribution.size()) - 1;
    int k = mMode;
    if (u < distribution[k]) {
        while (k > mLow && u < distribution[k - 1])
            --k;
        return k > mLow ? k : WalkDown(u, k, probabilities[k], distribution[k]);
    }
    while (k < high && u >= distribution[k] && probabilities[k] > 0.0)
        ++k;
    return WalkUp(u, k, probabilities[k], distribution[k]);
}
