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
    mInverts = VELT_GetPoissonP(mMode + 1, mean, modeDistribution) && modeDistribution > 0.0 && modeDistribution <= 1.0
               && modeProbability > 0.0;
    if (!mInverts)
        return;

    // The table reaches about four standard deviations either side, where the walks would stop
    // for all but one u in several thousand, unless that is more than asked for.
    const int reach = std::max(0, std::min(tableReach, int(std::ceil(4.0 * std::sqrt(mean))) + 4));
    mLow = std::max(0, mMode - reach);
    mHigh = mMode + reach;
    std::vector<double> table(size_t(mHigh - mLow + 1), 0.0);
    double p = modeProbability, below = modeDistribution;
    for (int k = mMode; k >= mLow; --k) {
        table[size_t(k - mLow)] = below;
        if (k == mLow)
            mLowProbability = p;
        below -= p;
        p *= k / mMean;
    }
    p = modeProbability;
    below = modeDistribution;
    mHighProbability = p;
    for (int k = mMode + 1; k <= mHigh; ++k) {
        p *= mMean / k;
        below += p;
        table[size_t(k - mLow)] = below;
        mHighProbability = p;
        // A probability rounded away to nothing ends the walk up, at this count.
        if (!(p > 0.0)) {
            mHigh = k;
            mCapped = true;
            table.resize(size_t(k - mLow + 1));
            break;
        }
    }
    mEntries = int(table.size());
    mGuided = mEntries <= 255;
    for (int j = 0, entry = 0; mGuided && j < Guide; ++j) {
        while (entry < mEntries && table[size_t(entry)] <= double(j) / Guide)
            ++entry;
        mGuide[size_t(j)] = std::uint8_t(entry);
    }
    // Padded to whole groups of Group with values no u reaches.
    table.resize((table.size() + Group - 1) / Group * Group, HUGE_VAL);
    mDistribution = std::move(table);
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

int PoissonInversion::CountOffGuide(double u) const
{
    const double* distribution = mDistribution.data();
    if (u < distribution[0])
        return mLow == 0 ? 0 : WalkDown(u, mLow, mLowProbability, distribution[0]);
    if (u >= distribution[mEntries - 1])
        return mCapped ? mHigh : WalkUp(u, mHigh, mHighProbability, distribution[mEntries - 1]);
    // The smallest k with u < P(X <= k) lies one past the entries at or below u: counted without a
    // branch, Group entries at a time.
    int atOrBelow = 0;
    const int size = int(mDistribution.size());
    for (int g = 0; g < size; g += Group)
        for (int j = 0; j < Group; ++j)
            atOrBelow += distribution[g + j] <= u;
    return mLow + atOrBelow;
}
