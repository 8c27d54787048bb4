/*
 * Computes a rate difference or ratio with its z statistic and p value. The caller first drops
 * objects for which Excluded is true; Difference and Ratio then each form a numerator and a
 * variance and pass them to Test, which does the common last step.
 */
#include "RateDisparity.h"

#include "PluginAPI.h"

#include <cmath>

RateDisparity::RateDisparity(bool twoTailed, double differenceThreshold, double ratioThreshold)
    : mTwoTailed(twoTailed), mDifferenceThreshold(differenceThreshold), mRatioThreshold(ratioThreshold)
{
}

bool RateDisparity::Excluded(double referenceRate, double referencePopulation, double targetRate,
                             double targetPopulation)
{
    // Populations are divisors later on, and two zero rates would give a pooled rate and variance
    // of 0.
    return referenceRate >= 1.0 || targetRate >= 1.0 || (referenceRate == 0.0 && targetRate == 0.0)
           || targetPopulation == 0.0 || referencePopulation == 0.0;
}

RateDisparity::Result RateDisparity::Difference(double referenceRate, double referencePopulation, double targetRate,
                                                double targetPopulation) const
{
    const double difference = targetRate - referenceRate;
    const double pooled = (targetPopulation * targetRate + referencePopulation * referenceRate)
                          / (targetPopulation + referencePopulation);
    // With rates 0.02 and 0.01 and 1000 persons each, the pooled rate is 0.015, the variance
    // 0.00002955 and z about 1.84.
    if (mTwoTailed)
        return Test(difference, difference,
                    (1.0 / targetPopulation + 1.0 / referencePopulation) * pooled * (1.0 - pooled));
    // The one-tailed test asks whether the difference exceeds the threshold, so the target's
    // variance term uses the pooled rate raised by it.
    const double shifted = pooled + mDifferenceThreshold;
    return Test(difference, difference - mDifferenceThreshold,
                shifted * (1.0 - shifted) / targetPopulation + pooled * (1.0 - pooled) / referencePopulation);
}

RateDisparity::Result RateDisparity::Ratio(double referenceRate, double referencePopulation, double targetRate,
                                           double targetPopulation) const
{
    Result result;
    if (referenceRate == 0.0) {
        result.outcome = NoReferenceRate;
        return result;
    }
    const double ratio = targetRate / referenceRate;
    // ln 0 and the logarithm of a negative ratio do not exist.
    if (!(ratio > 0.0)) {
        // The outcome stays at its default, Undefined.
        result.value = ratio;
        return result;
    }
    // A ratio threshold of 0.5 subtracts ln 1.5, so a ratio of exactly 1.5 gives z = 0.
    double logRatio = std::log(ratio);
    if (!mTwoTailed)
        logRatio -= std::log(mRatioThreshold + 1.0);
    return Test(ratio, logRatio,
                (1.0 - targetRate) / (targetRate * targetPopulation)
                    + (1.0 - referenceRate) / (referenceRate * referencePopulation));
}

RateDisparity::Result RateDisparity::Test(double value, double numerator, double variance) const
{
    Result result;
    result.value = value;
    // A variance that is not positive (a one-tailed threshold pushing the pooled rate to 1 or
    // beyond, negative inputs) leaves z without meaning.
    if (!(variance > 0.0) || !std::isfinite(variance) || !std::isfinite(numerator))
        return result;
    result.z = numerator / std::sqrt(variance);
    double probability = 0.0;
    if (!std::isfinite(result.z) || !VELT_GetNormalP(result.z, probability)) {
        result.outcome = NoProbability;
        return result;
    }
    // The probability is taken as the area below z: one-tailed p is the area above, two-tailed p
    // twice the smaller tail.
    if (!mTwoTailed)
        result.p = 1.0 - probability;
    else
        result.p = result.z > 0.0 ? 2.0 * (1.0 - probability) : 2.0 * probability;
    result.outcome = Valid;
    return result;
}
