// The way back from normal scores and logarithms: the cumulative-probability table of a reference
// dataset, with and without weights, the values inside it and in both tails, and an estimate with
// its variance carried back through quantiles, against the lognormal distribution's closed form.

#include "BackTransform.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "KrigingTestData.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class BackTransformFixture : public InstalledController
{
protected:
    VELT_ConstDataContainer Values(const QVector<double>& values)
    {
        if (geography < 0) {
            QVector<QPointF> points;
            for (int i = 0; i < values.size(); ++i)
                points.append(QPointF(i, 0));
            geography = PointGeography(points);
        }
        return VELT_ConstDataContainer(DecimalDataset(geography, values), 50, 0, false);
    }

    int geography = -1;
};

// The score whose probability is p.
double Score(double p)
{
    double z = 0;
    VELT_GetNormalQuantile(p, z);
    return z;
}

} // namespace

TEST_F(BackTransformFixture, TablesOfReferenceValuesWithAndWithoutWeights)
{
    struct Case
    {
        QVector<double> values;
        QVector<double> weights;
        CumProb2ValMap expected;
    };
    const double NaN = std::nan("");
    const QVector<Case> cases = {
        { { 1, 2, 3, 4 }, {}, { { 0.125, 1 }, { 0.375, 2 }, { 0.625, 3 }, { 0.875, 4 } } },
        { { 1, 2, 3, 4 }, { 1, 1, 1, 5 }, { { 0.0625, 1 }, { 0.1875, 2 }, { 0.3125, 3 }, { 0.6875, 4 } } },
        // Unordered, and a missing value and values without weight or of weight 0 or less take no
        // part: a weight of 0 last would put its value at probability 1.
        { { 4, NaN, 2, 3, 1, 9, 7, 8 },
          { 5, 1, 1, 1, 1, NaN, 0, -1 },
          { { 0.0625, 1 }, { 0.1875, 2 }, { 0.3125, 3 }, { 0.6875, 4 } } },
    };
    for (const Case& c : cases) {
        geography = -1;
        const VELT_ConstDataContainer values = Values(c.values);
        const VELT_ConstDataContainer weights = c.weights.isEmpty() ? VELT_ConstDataContainer() : Values(c.weights);
        const CumProb2ValMap map = BuildCumProb2ValMap(values, weights);
        ASSERT_EQ(map.size(), c.expected.size());
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            const auto found = map.lowerBound(it.key() - 1e-12);
            ASSERT_NE(found, map.end());
            EXPECT_NEAR(found.key(), it.key(), 1e-12);
            EXPECT_EQ(found.value(), it.value());
        }
    }
}

TEST(BackTransform, ValuesInsideTheTableAndInItsTails)
{
    const CumProb2ValMap map = { { 0.125, 1 }, { 0.375, 2 }, { 0.625, 3 }, { 0.875, 4 } };
    BackTransformSettings plain;
    plain.minValue = 0;
    plain.maxValue = 10;
    BackTransformSettings tails = plain;
    tails.useLowerTail = tails.useUpperTail = true;
    tails.lowerTailExponent = 1;
    tails.upperTailExponent = 1;
    BackTransformSettings hyperbolic = tails;
    hyperbolic.upperTailType = 1;
    struct Case
    {
        const char* name;
        double p;
        const BackTransformSettings& settings;
        double expected;
    };
    const Case cases[] = {
        { "median between 2 and 3", 0.5, plain, 2.5 },
        { "a quarter of the way from 3 to 4", 0.6875, plain, 3.25 },
        { "lower tail without a model", 0.05, plain, 0 },
        // The straight line from (0, 0) to (0.125, 1).
        { "lower tail, power 1", 0.05, tails, 0.4 },
        { "upper tail without a model", 0.9, plain, 10 },
        // From (0.875, 4) to (1, 10).
        { "upper tail, power 1", 0.9375, tails, 7 },
        // 4 (0.125 / 0.0625).
        { "upper tail, hyperbolic", 0.9375, hyperbolic, 8 },
    };
    // The normal quantiles are good to some 1e-9.
    for (const Case& c : cases)
        EXPECT_NEAR(BackTransformValue(Score(c.p), c.settings, map), c.expected, 1e-7) << c.name;
    // A probability that is a key takes its value: the score 0 is the probability 0.5 exactly.
    const CumProb2ValMap thirds = { { 0.25, 1 }, { 0.5, 2 }, { 0.75, 3 } };
    EXPECT_EQ(BackTransformValue(0, plain, thirds), 2.0);
    // A score of probability 1.
    EXPECT_EQ(BackTransformValue(40, tails, map), 10.0);
    EXPECT_EQ(BackTransformValue(40, hyperbolic, map), HUGE_VAL);
    EXPECT_THROW(BackTransformValue(std::nan(""), plain, map), std::logic_error);
}

TEST(BackTransform, AnEstimateGoesBackAsTheMeanAndVarianceOfItsQuantiles)
{
    const QVector<double> q = BackTransformQuantiles();
    ASSERT_EQ(q.size(), 1000);
    // qnorm(0.0005) and qnorm(0.5005) in R, within the library's accuracy.
    EXPECT_NEAR(q[0], -3.2905267314918945, 1e-8);
    EXPECT_NEAR(q[500], 0.0012533144654324167, 1e-9);
    const BackTransformSettings settings;
    const CumProb2ValMap none;
    double mean = 0, variance = 0;
    BackTransformEstimate(0, 0, q, none, QStringLiteral("e^x"), settings, mean, variance);
    EXPECT_NEAR(mean, 1, 1e-15);
    EXPECT_NEAR(variance, 0, 1e-14);
    // The lognormal: mean e^(m + v/2), variance (e^v - 1) e^(2m + v). The quantiles stop at 3.29
    // standard deviations, which costs the mean a few parts in ten thousand at v = 0.25.
    struct Case
    {
        const char* method;
        double m, v, base;
    };
    for (const Case& c : { Case { "e^x", 1.5, 0.25, std::exp(1.0) }, Case { "e^x", -2, 0.04, std::exp(1.0) },
                           Case { "10^x", 0.5, 0.01, 10.0 } }) {
        const double l = std::log(c.base);
        const double expectedMean = std::exp(l * c.m + l * l * c.v / 2);
        const double expectedVariance = (std::exp(l * l * c.v) - 1) * std::exp(2 * l * c.m + l * l * c.v);
        BackTransformEstimate(c.m, c.v, q, none, QLatin1String(c.method), settings, mean, variance);
        EXPECT_NEAR(mean / expectedMean, 1, 5e-4) << c.method << " " << c.m;
        EXPECT_NEAR(variance / expectedVariance, 1, 2e-2) << c.method << " " << c.m;
    }
    EXPECT_THROW(BackTransformEstimate(0, 1, q, none, QStringLiteral("x^2"), settings, mean, variance),
                 std::logic_error);
}
