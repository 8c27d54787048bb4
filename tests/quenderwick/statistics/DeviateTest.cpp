#include "MersenneTwister.h"
#include "Statistics.h"
#include "StatisticsAPI.h"
#include "RandomAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

// Deviates are checked against their distributions: sample moments against closed-form means and
// variances, and a chi-square goodness of fit against probabilities computed here with std::lgamma.
// Seeds are fixed, so the checks repeat; bounds sit at about five standard errors.

namespace {
struct Moments
{
    double mean = 0, variance = 0;
};

template <class Draw>
Moments Sample(int n, Draw draw)
{
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double x = draw();
        sum += x;
        sum2 += x * x;
    }
    Moments m;
    m.mean = sum / n;
    m.variance = sum2 / n - m.mean * m.mean;
    return m;
}

// Chi-square statistic of counts of integer draws against a probability function; cells with an
// expected count below 5 are pooled with the cells after them (a short remainder is left out).
template <class Draw, class Pmf>
double ChiSquare(int n, Draw draw, Pmf pmf, int lowest, int highest, int& cells)
{
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i)
        ++counts[draw()];
    double statistic = 0;
    double expectedRun = 0, observedRun = 0;
    cells = 0;
    for (int k = lowest; k <= highest; ++k) {
        expectedRun += n * pmf(k);
        observedRun += counts.count(k) ? counts[k] : 0;
        if (expectedRun >= 5) {
            statistic += (observedRun - expectedRun) * (observedRun - expectedRun) / expectedRun;
            expectedRun = observedRun = 0;
            ++cells;
        }
    }
    return statistic;
}

// Far in the upper tail for cells - 1 degrees of freedom: the mean plus six standard deviations
// plus 10 (above the 0.9999 quantile, R qchisq(0.9999, df), for every df from 1 to 200).
double ChiSquareBound(int cells)
{
    const double df = cells - 1;
    return df + 6.0 * std::sqrt(2.0 * df) + 10.0;
}

double PoissonPmf(int k, double m) { return std::exp(-m + k * std::log(m) - std::lgamma(k + 1.0)); }

double BinomialPmf(int k, int n, double p)
{
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + k * std::log(p)
                    + (n - k) * std::log1p(-p));
}
} // namespace

TEST(Deviates, UniformIsTheFirstConversionOfTheGenerator)
{
    MersenneTwisterSeed(5489u);
    // 3499211612 / 2^32 and 581869302 / 2^32 (Python).
    EXPECT_EQ(0.8147236919030547, VELT_GetUniformDeviate());
    EXPECT_EQ(0.13547700410708785, VELT_GetUniformDeviate());
}

// Batches are the single draws in order, also across the generator's 624-word blocks and the
// batch's own buffer of 1,024.
TEST(Deviates, UniformBatchesAreTheSingleDrawsInOrder)
{
    MersenneTwisterSeed(5489u);
    double first[2] = {};
    VELT_GetUniformDeviates(first, 2);
    EXPECT_EQ(0.8147236919030547, first[0]);
    EXPECT_EQ(0.13547700410708785, first[1]);
    struct Case
    {
        int skip;
        int count;
    };
    for (const Case& c : { Case { 0, 0 }, Case { 0, 1 }, Case { 1, 623 }, Case { 0, 624 }, Case { 623, 2 },
                           Case { 5, 1024 }, Case { 100, 1025 }, Case { 7, 3000 } }) {
        MersenneTwisterSeed(20261220u);
        std::vector<double> batch(size_t(c.count) + 1, -1.0);
        for (int k = 0; k < c.skip; ++k)
            VELT_GetUniformDeviate();
        VELT_GetUniformDeviates(batch.data(), c.count);
        const double after = VELT_GetUniformDeviate();
        MersenneTwisterSeed(20261220u);
        for (int k = 0; k < c.skip; ++k)
            VELT_GetUniformDeviate();
        for (int k = 0; k < c.count; ++k)
            ASSERT_EQ(VELT_GetUniformDeviate(), batch[size_t(k)])
                << "skip " << c.skip << ", count " << c.count << ", at " << k;
        EXPECT_EQ(-1.0, batch[size_t(c.count)]) << "written past the count";
        EXPECT_EQ(VELT_GetUniformDeviate(), after) << "skip " << c.skip << ", count " << c.count;
    }
}

TEST(Deviates, NormalDeviatesRepeatAfterSeeding)
{
    VELT_SetRandomSeed(77);
    const QVector<double> batch = VELT_GetNormalDeviates(4);
    const double single = VELT_GetNormalDeviate();
    VELT_SetRandomSeed(77);
    EXPECT_EQ(batch, VELT_GetNormalDeviates(4));
    EXPECT_EQ(single, VELT_GetNormalDeviate());
    VELT_SetRandomSeed(77);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batch[i], VELT_GetNormalDeviate()) << "one request of n equals n single draws";
}

TEST(Deviates, TriangularStaysInRangeWithItsShape)
{
    MersenneTwisterSeed(123u);
    const int n = 100000;
    int belowQuarter = 0;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double x = VELT_GetTriangularDeviate(10.0, 4.0);
        ASSERT_GE(x, 8.0);
        ASSERT_LE(x, 12.0);
        belowQuarter += x <= 9.0;
        sum += x;
        sum2 += x * x;
    }
    // Symmetric triangle of width w: mean = centre, variance w^2 / 24 = 0.6667; P(X <= centre - w/4)
    // = 2 (1/4)^2 = 1/8 (by hand).
    const double mean = sum / n;
    EXPECT_NEAR(10.0, mean, 0.013);
    EXPECT_NEAR(4.0 * 4.0 / 24.0, sum2 / n - mean * mean, 0.02);
    EXPECT_NEAR(0.125, belowQuarter / double(n), 0.006);
}

TEST(Deviates, ExponentialIsPositiveWithItsMean)
{
    MersenneTwisterSeed(321u);
    const Moments m = Sample(100000, [] {
        const double x = VELT_GetExponentialDeviate(2.5);
        EXPECT_GT(x, 0.0);
        return x;
    });
    // Mean 2.5, variance 6.25; standard error of the mean 2.5 / sqrt(1e5) = 0.0079.
    EXPECT_NEAR(2.5, m.mean, 0.04);
    EXPECT_NEAR(6.25, m.variance, 0.35);
}

TEST(Deviates, PoissonOfNonPositiveMeanDrawsNothing)
{
    MersenneTwisterSeed(5489u);
    EXPECT_EQ(0, VELT_GetPoissonDeviate(0.0));
    EXPECT_EQ(0, VELT_GetPoissonDeviate(-3.0));
    EXPECT_EQ(0, VELT_GetPoissonDeviate(std::nan("")));
    EXPECT_EQ(0, VELT_GetPoissonDeviate(HUGE_VAL));
    EXPECT_EQ(3499211612u, MersenneTwisterNext());
}

TEST(Deviates, PoissonFitsItsDistributionOnBothMethods)
{
    MersenneTwisterSeed(2718u);
    // Means below 12 (direct method) and from 12 on (rejection), 12 itself included.
    for (double mean : { 0.7, 3.5, 11.9, 12.0, 25.0, 140.0 }) {
        int cells = 0;
        const double chi2 = ChiSquare(
            50000, [mean] { return VELT_GetPoissonDeviate(mean); }, [mean](int k) { return PoissonPmf(k, mean); }, 0,
            static_cast<int>(mean + 12 * std::sqrt(mean) + 10), cells);
        EXPECT_LT(chi2, ChiSquareBound(cells)) << "mean " << mean << ", cells " << cells;
    }
}

TEST(Deviates, PoissonCacheFollowsTheMean)
{
    MersenneTwisterSeed(99u);
    double sumSmall = 0, sumLarge = 0, sumOther = 0;
    const int n = 30000;
    for (int i = 0; i < n; ++i) {
        sumSmall += VELT_GetPoissonDeviate(2.0);
        sumLarge += VELT_GetPoissonDeviate(50.0);
        sumOther += VELT_GetPoissonDeviate(80.0);
    }
    // Standard errors sqrt(m / n): 0.008, 0.041, 0.052.
    EXPECT_NEAR(2.0, sumSmall / n, 0.05);
    EXPECT_NEAR(50.0, sumLarge / n, 0.25);
    EXPECT_NEAR(80.0, sumOther / n, 0.3);
}

TEST(Deviates, BinomialFitsItsDistributionOnEveryMethod)
{
    MersenneTwisterSeed(1414u);
    struct Case
    {
        int n;
        double p;
    };
    // n < 25; n >= 25 with n q < 1; n >= 25 with n q >= 1; and p above one half (folded).
    const Case cases[] = { { 10, 0.3 }, { 24, 0.9 }, { 100, 0.005 }, { 100, 0.3 },
                           { 60, 0.3 }, { 50, 0.8 }, { 1000, 0.5 } };
    for (const Case& c : cases) {
        int cells = 0;
        const double chi2 = ChiSquare(
            50000, [c] { return VELT_GetBinomialDeviate(c.p, c.n); }, [c](int k) { return BinomialPmf(k, c.n, c.p); },
            0, c.n, cells);
        EXPECT_LT(chi2, ChiSquareBound(cells)) << c.n << " " << c.p << ", cells " << cells;
    }
    EXPECT_EQ(0, VELT_GetBinomialDeviate(0.5, 0));
    EXPECT_EQ(0, VELT_GetBinomialDeviate(0.0, 40));
    EXPECT_EQ(40, VELT_GetBinomialDeviate(1.0, 40));
    EXPECT_EQ(0, VELT_GetBinomialDeviate(std::nan(""), 40));
}

TEST(Deviates, BinomialCachesFollowTrialsAndProbability)
{
    MersenneTwisterSeed(17u);
    const int draws = 20000;
    double a = 0, b = 0, c = 0;
    for (int i = 0; i < draws; ++i) {
        a += VELT_GetBinomialDeviate(0.3, 100);
        b += VELT_GetBinomialDeviate(0.3, 400);
        c += VELT_GetBinomialDeviate(0.1, 400);
    }
    // Means np: 30, 120, 40; standard errors sqrt(np(1-p)/draws): 0.032, 0.065, 0.042.
    EXPECT_NEAR(30.0, a / draws, 0.2);
    EXPECT_NEAR(120.0, b / draws, 0.35);
    EXPECT_NEAR(40.0, c / draws, 0.25);
}
