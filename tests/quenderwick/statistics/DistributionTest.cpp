#include "Statistics.h"
#include "StatisticsAPI.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

// Expected probabilities come from closed forms evaluated in Python (math.erfc, math.atan,
// math.comb, exact sums), from Python's statistics.NormalDist (Wichura's AS241, for quantiles) and
// from R figures; each table says which. tests/data/distributions/closed_forms.py computes every
// table's values again and checks them against this file. Tolerances reflect the algorithms: the
// 6-term Lanczos log-gamma limits the incomplete gamma and beta functions to about 1e-10 relative,
// and the rational inverse normal has a relative error below 1.15e-9.

namespace {
struct Probability
{
    double argument;
    double expected;
};

void ExpectClose(double expected, double actual, double relative, const char* what, double argument)
{
    EXPECT_NEAR(expected, actual, std::fabs(expected) * relative + 1e-15) << what << " at " << argument;
}
} // namespace

TEST(NormalDistribution, ProbabilitiesAgreeWithErfcIncludingTails)
{
    // 0.5 * erfc(-z / sqrt(2)) in Python; R pnorm gives the same figures (pnorm(1.96) = 0.9750021).
    const Probability cases[] = {
        { -8, 6.220960574271819e-16 },
        { -6, 9.865876450377012e-10 },
        { -5, 2.866515718791946e-07 },
        { -3, 0.0013498980316300957 },
        { -1.96, 0.024997895148220435 },
        { -1, 0.15865525393145707 },
        { -0.5, 0.3085375387259869 },
        { 0, 0.5 },
        { 0.3, 0.6179114221889526 },
        { 1, 0.8413447460685429 },
        { 1.96, 0.9750021048517795 },
        { 2.5, 0.9937903346742238 },
        { 4, 0.9999683287581669 },
        { 6, 0.9999999990134123 },
        { 10, 1.0 },
    };
    for (const Probability& c : cases) {
        double p = -1;
        ASSERT_TRUE(VELT_GetNormalP(c.argument, p)) << c.argument;
        // (1 - g) / 2 cancels in the far lower tail: an absolute error near 1e-16 stays.
        EXPECT_NEAR(c.expected, p, c.expected * 1e-9 + 2e-16) << c.argument;
    }
    double p = -1;
    ASSERT_TRUE(VELT_GetNormalP(0.0, p));
    EXPECT_EQ(0.5, p);
}

TEST(NormalDistribution, QuantilesAgreeWithAS241)
{
    // Python statistics.NormalDist().inv_cdf; R qnorm(0.975) = 1.959963984540054.
    const Probability cases[] = {
        { 1e-10, -6.361340902404056 },   { 1e-05, -4.2648907939228256 },   { 0.001, -3.090232306167813 },
        { 0.01, -2.3263478740408408 },   { 0.02425, -1.9729610513118845 }, { 0.025, -1.9599639845400538 },
        { 0.1, -1.2815515655446008 },    { 0.3, -0.5244005127080407 },     { 0.7, 0.5244005127080407 },
        { 0.975, 1.9599639845400536 },   { 0.99, 2.3263478740408408 },     { 0.999, 3.090232306167813 },
        { 0.999999, 4.753424308817089 }, { 1e-50, -14.933337534788489 },   { 1e-300, -37.0470962993612 },
    };
    for (const Probability& c : cases) {
        double z = 0;
        ASSERT_TRUE(VELT_GetNormalQuantile(c.argument, z)) << c.argument;
        ExpectClose(c.expected, z, 1.15e-9, "qnorm", c.argument);
    }
    double z = 1;
    ASSERT_TRUE(VELT_GetNormalQuantile(0.5, z));
    EXPECT_EQ(0.0, z);
    for (double refused : { 0.0, 1.0, -0.1, 1.5, std::nan("") })
        EXPECT_FALSE(VELT_GetNormalQuantile(refused, z)) << refused;
}

TEST(NormalDistribution, InverseReportsDomainAndRangeThroughErrno)
{
    errno = 0;
    EXPECT_EQ(0.0, InverseNormalCDF(-0.5));
    EXPECT_EQ(EDOM, errno);
    EXPECT_EQ(0.0, InverseNormalCDF(1.5));
    EXPECT_EQ(EDOM, errno);
    EXPECT_EQ(-HUGE_VAL, InverseNormalCDF(0.0));
    EXPECT_EQ(ERANGE, errno);
    EXPECT_EQ(HUGE_VAL, InverseNormalCDF(1.0));
    EXPECT_EQ(ERANGE, errno);
    errno = EDOM;
    InverseNormalCDF(0.3);
    EXPECT_EQ(0, errno) << "cleared on entry";
}

TEST(TDistribution, CentralProbabilityAgreesWithClosedForms)
{
    struct Case
    {
        int df;
        double t, expected;
    };
    // P(|T| <= t): df 1: 2/pi atan t; df 2: t / sqrt(2 + t^2); df 3: 2/pi (u/(1+u^2) + atan u),
    // u = t/sqrt 3; df 4: 3/4 t/sqrt(s) (1 - t^2/(12 s)), s = 1 + t^2/4 (Python). df 10 and 30:
    // Simpson integration of the t density (Python), matching R 2*pt(2.228, 10) - 1 = 0.94999.
    const Case cases[] = {
        { 1, 0.5, 0.2951672353008665 },  { 1, 1, 0.5 },
        { 1, 10, 0.936548965138893 },    { 1, 50, 0.9872693017980544 },
        { 2, 0.5, 0.3333333333333333 },  { 2, 2.5, 0.8703882797784892 },
        { 2, 50, 0.9996002398401118 },   { 3, 1, 0.6089977810442295 },
        { 3, 10, 0.9978716009415859 },   { 3, 50, 0.9999823828479588 },
        { 4, 0.5, 0.3566700368181367 },  { 4, 2.5, 0.9332334551880118 },
        { 4, 50, 0.9999990425546343 },   { 10, 2.228, 0.9499882281829003 },
        { 30, 1.5, 0.8559340708713542 }, { 30, -1.5, 0.8559340708713542 },
    };
    for (const Case& c : cases) {
        double p = -1;
        ASSERT_TRUE(VELT_GetTDistP(c.t, c.df, p)) << c.df << " " << c.t;
        EXPECT_NEAR(c.expected, p, 1e-10) << c.df << " " << c.t;
    }
    double p = -1;
    ASSERT_TRUE(VELT_GetTDistP(0.0, 7, p));
    EXPECT_EQ(0.0, p);
}

TEST(FDistribution, UpperProbabilityAgreesWithClosedForms)
{
    struct Case
    {
        double f;
        int df1, df2;
        double expected;
    };
    // df1 = 2: (1 + 2F/df2)^(-df2/2); df2 = 2: 1 - (df1 F / (2 + df1 F))^(df1/2) (Python);
    // F = 3 on (2, 10) is 1.6^-5 = 0.095367431640625, R pf(3, 2, 10, lower.tail = FALSE).
    const Case cases[] = {
        { 3, 2, 10, 0.095367431640625 },         { 0.5, 2, 4, 0.64 },         { 10, 2, 30, 0.0004701849845760006 },
        { 1, 4, 2, 0.5555555555555556 },         { 5, 6, 2, 0.176025390625 }, { 0.2, 3, 2, 0.8891420473657089 },
        { 1000, 2, 10, 3.0480333386234553e-12 },
    };
    for (const Case& c : cases) {
        double p = -1;
        ASSERT_TRUE(VELT_GetFDistP(c.f, c.df1, c.df2, p)) << c.f;
        EXPECT_NEAR(c.expected, p, c.expected * 1e-9 + 1e-13) << c.f << " " << c.df1 << " " << c.df2;
    }
    double p = -1;
    ASSERT_TRUE(VELT_GetFDistP(0.0, 3, 5, p));
    EXPECT_NEAR(1.0, p, 1e-15);
    EXPECT_FALSE(VELT_GetFDistP(-2.0, 3, 2, p)) << "x above 1 fails the incomplete beta";
}

TEST(ChiSquareDistribution, BothTailsAgreeWithClosedForms)
{
    struct Case
    {
        int df;
        double x, upper;
    };
    // Upper tails: df 1 erfc(sqrt(x/2)); df 2 exp(-x/2); df 3 erfc(sqrt(x/2)) + sqrt(2x/pi) exp(-x/2);
    // df 4 exp(-x/2)(1 + x/2) (Python). R pchisq(3.841, 1, lower.tail = FALSE) = 0.0500137.
    const Case cases[] = {
        { 1, 0.001, 0.9747728793699604 },  { 1, 3.841, 0.05001368376395671 }, { 1, 40, 2.53962858947086e-10 },
        { 2, 0.5, 0.7788007830714049 },    { 2, 10, 0.006737946999085467 },   { 2, 40, 2.061153622438558e-09 },
        { 3, 0.5, 0.9188914116546758 },    { 3, 10, 0.018566135463043237 },   { 3, 40, 1.0655090334255861e-08 },
        { 4, 0.001, 0.9999998750416588 },  { 4, 3.841, 0.42795160359702183 }, { 4, 40, 4.3284226071209714e-08 },
        { 2, 200, 3.720075976020836e-44 }, { 4, 100, 9.83662422461598e-21 },
    };
    for (const Case& c : cases) {
        double upper = -1, lower = -1;
        ASSERT_TRUE(VELT_GetChiDistP(c.x, c.df, false, upper)) << c.df << " " << c.x;
        ASSERT_TRUE(VELT_GetChiDistP(c.x, c.df, true, lower)) << c.df << " " << c.x;
        EXPECT_NEAR(c.upper, upper, c.upper * 1e-9 + 1e-15) << c.df << " " << c.x;
        EXPECT_NEAR(1.0 - c.upper, lower, 1e-9) << c.df << " " << c.x;
    }
    double p = -1;
    ASSERT_TRUE(VELT_GetChiDistP(0.0, 3, true, p));
    EXPECT_EQ(0.0, p);
    EXPECT_FALSE(VELT_GetChiDistP(-1.0, 3, true, p));
    EXPECT_FALSE(VELT_GetChiDistP(2.0, 0, false, p));
}

TEST(PoissonDistribution, FewerThanKEvents)
{
    struct Case
    {
        int k;
        double mean, expected;
    };
    // sum over i < k of exp(-m) m^i / i! (Python); R ppois(k - 1, m).
    const Case cases[] = {
        { 1, 2, 0.1353352832366127 },      { 3, 2, 0.6766764161830635 },   { 1, 0.1, 0.9048374180359595 },
        { 5, 4.5, 0.5321035763747155 },    { 20, 10, 0.9965456580241433 }, { 60, 40, 0.9981203714313549 },
        { 2, 30, 2.9008631203404545e-12 },
    };
    for (const Case& c : cases) {
        double p = -1;
        ASSERT_TRUE(VELT_GetPoissonP(c.k, c.mean, p)) << c.k << " " << c.mean;
        EXPECT_NEAR(c.expected, p, c.expected * 1e-9) << c.k << " " << c.mean;
    }
    double p = -1;
    for (int k : { 1, 4, 100 }) {
        ASSERT_TRUE(VELT_GetPoissonP(k, 0.0, p));
        EXPECT_EQ(1.0, p) << k;
    }
    EXPECT_FALSE(VELT_GetPoissonP(0, 2.0, p));
    EXPECT_FALSE(VELT_GetPoissonP(-1, 2.0, p));
    EXPECT_FALSE(VELT_GetPoissonP(2, -0.5, p));
}

TEST(BinomialDistribution, ExactlyKSuccesses)
{
    struct Case
    {
        int n, k;
        double p, expected;
    };
    // comb(n, k) p^k (1-p)^(n-k) (Python; R dbinom). Where np > 20 and n(1-p) > 20 the normal
    // approximation with continuity correction applies: 50 of 100 at 0.5 is erf(0.1/sqrt 2) =
    // 0.0796557 (dbinom gives 0.0795892); 70 of 200 at 0.3 is 0.0187440 (dbinom 0.0185790).
    const Case cases[] = {
        { 10, 3, 0.5, 0.1171875 },
        { 20, 0, 0.3, 0.0007979226629761189 },
        { 20, 7, 0.3, 0.16426198521723634 },
        { 30, 29, 0.9, 0.14130386091738742 },
        { 5, 5, 0.2, 0.00032 },
        { 100, 50, 0.5, 0.07965567455405796 },
        { 200, 70, 0.3, 0.018743989588590693 },
    };
    for (const Case& c : cases) {
        double p = -1;
        ASSERT_TRUE(VELT_GetBinomialP(c.n, c.k, c.p, p)) << c.n << " " << c.k;
        EXPECT_NEAR(c.expected, p, c.expected * 1e-9) << c.n << " " << c.k << " " << c.p;
    }
    double p = -1;
    ASSERT_TRUE(VELT_GetBinomialP(10, 0, 0.0, p));
    EXPECT_EQ(1.0, p);
    ASSERT_TRUE(VELT_GetBinomialP(10, 2, 0.0, p));
    EXPECT_EQ(0.0, p);
    ASSERT_TRUE(VELT_GetBinomialP(10, 10, 1.0, p));
    EXPECT_EQ(1.0, p);
    ASSERT_TRUE(VELT_GetBinomialP(10, 9, 1.0, p));
    EXPECT_EQ(0.0, p);
    EXPECT_FALSE(VELT_GetBinomialP(10, 11, 0.5, p));
    EXPECT_FALSE(VELT_GetBinomialP(10, 3, -0.1, p));
    EXPECT_FALSE(VELT_GetBinomialP(10, 3, 1.1, p));
}

TEST(BinomialDistribution, AtLeastKSuccesses)
{
    struct Case
    {
        int n, k;
        double p, expected;
    };
    // Exact rational sums of comb(n, i) p^i (1-p)^(n-i) over i >= k (Python fractions);
    // R pbinom(k - 1, n, p, lower.tail = FALSE).
    const Case cases[] = {
        { 10, 3, 0.5, 0.9453125 },           { 10, 1, 0.1, 0.6513215599000001 },   { 20, 15, 0.6, 0.12559897272303744 },
        { 40, 1, 0.01, 0.3310282414303195 }, { 12, 12, 0.7, 0.01384128720099999 },
    };
    for (const Case& c : cases) {
        double p = -1;
        ASSERT_TRUE(VELT_GetCumBinomialP(c.n, c.k, c.p, p)) << c.n << " " << c.k;
        EXPECT_NEAR(c.expected, p, c.expected * 1e-9) << c.n << " " << c.k << " " << c.p;
    }
    double p = -1;
    EXPECT_FALSE(VELT_GetCumBinomialP(10, 3, 1.5, p));
    EXPECT_FALSE(VELT_GetCumBinomialP(10, 3, -0.5, p));
}

TEST(LogGamma, AgreesWithFactorialsAndHalfIntegers)
{
    // ln((n-1)!) and ln Gamma(1/2) = ln sqrt(pi), by hand; 1e-10 relative is the series' accuracy.
    EXPECT_NEAR(0.0, LogGamma(1.0), 1e-10);
    EXPECT_NEAR(0.0, LogGamma(2.0), 1e-10);
    EXPECT_NEAR(std::log(120.0), LogGamma(6.0), 1e-10);
    EXPECT_NEAR(std::log(3628800.0), LogGamma(11.0), 1e-9);
    EXPECT_NEAR(0.5 * std::log(M_PI), LogGamma(0.5), 1e-10);
}
