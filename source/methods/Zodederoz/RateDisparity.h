#pragma once
// The rate difference and rate ratio of one object's target rate against its reference rate, with
// the z statistic of the normal approximation and its p value. Rates are proportions (counts per
// person), populations are person counts.

class RateDisparity
{
public:
    // Why a statistic has no value for an object.
    enum Outcome {
        Valid,
        // A reference rate of 0 has no ratio.
        NoReferenceRate,
        // A target rate of 0 (or a negative ratio) has no logarithm, or the variance is not
        // positive: the normal approximation does not exist.
        Undefined,
        // The normal probability of z could not be computed.
        NoProbability
    };

    struct Result
    {
        Outcome outcome = Undefined;
        // The rate difference (in the rates' units) or the rate ratio.
        double value = 0.0;
        double z = 0.0;
        double p = 0.0;
    };

    // differenceThreshold as a proportion; both thresholds count only for one-tailed tests.
    RateDisparity(bool twoTailed, double differenceThreshold, double ratioThreshold);

    // An object is left out of both statistics when a rate is a proportion of 1 or more, both
    // rates are 0 or a population is 0.
    static bool Excluded(double referenceRate, double referencePopulation, double targetRate, double targetPopulation);

    Result Difference(double referenceRate, double referencePopulation, double targetRate,
                      double targetPopulation) const;
    Result Ratio(double referenceRate, double referencePopulation, double targetRate, double targetPopulation) const;

private:
    Result Test(double value, double numerator, double variance) const;

    bool mTwoTailed;
    double mDifferenceThreshold;
    double mRatioThreshold;
};
