#include "LocalStatsFixture.h"

#include <cmath>

// The Transforms plug-in run as the host runs it. Expected figures come from R
// (tests/data/transforms/transforms-figures.R, output beside it) or are worked by hand.

namespace {
class TransformsTest : public LocalStatsTest
{
protected:
    MethodPlugin transforms { "Transforms" };

    QVector<double> NormalScores(int dataset, int weights = -1, qint64 time = 50)
    {
        MethodReport report;
        EXPECT_TRUE(transforms.Method("NormalScoreTransform")(
            { IntegerValue(dataset), IntegerValue(weights), TextValue(QStringLiteral("No")), IntegerValue(-1) },
            &report));
        return report.datasetIds.isEmpty() ? QVector<double>() : Values(report.datasetIds[0], time);
    }
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
// The data library's normal quantile and probability agree with R's to about 2e-9; figures that
// pass through them are compared within these bounds.
const double ScoreTolerance = 1e-8;
const double ValueTolerance = 1e-7;
} // namespace

TEST_F(TransformsTest, RecordsInMenuOrder)
{
    const std::vector<StatsMethodInfo> methods = transforms.Methods();
    ASSERT_EQ(4u, methods.size());
    EXPECT_EQ(1, methods[0].id);
    EXPECT_EQ(QStringLiteral("ZScoreTransform"), methods[0].key);
    EXPECT_EQ(2, methods[1].id);
    EXPECT_EQ(QStringLiteral("Z score (time-weighted)"), methods[1].name);
    EXPECT_EQ(820, methods[2].id);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QStringLiteral("Transforms"), methods[i].menuPath);
        EXPECT_EQ(15, methods[i].parameters[0].dataFilters[0].geoType);
        EXPECT_FALSE(methods[i].useTab);
    }
    // The back transform brings its own panel, through the tab entry points.
    EXPECT_EQ(825, methods[3].id);
    EXPECT_EQ(QStringLiteral("NormalScoreBackTransform"), methods[3].key);
    EXPECT_EQ(QStringLiteral("Normal-score back transform"), methods[3].name);
    EXPECT_EQ(QStringLiteral("Transforms"), methods[3].menuPath);
    EXPECT_EQ(QStringLiteral("Data_Preparation/Transformation/Normal_Score/Normal_Score_Back_Transform.htm"),
              methods[3].helpPath);
    EXPECT_TRUE(methods[3].useTab);
    EXPECT_TRUE(methods[3].showInMenu);
    EXPECT_TRUE(methods[3].parameters.isEmpty());
    EXPECT_EQ(QStringLiteral("%1(Z, time-slice mean)"), methods[0].parameters[3].defaultValue);
    EXPECT_EQ(QVector<int>({ 0 }), methods[0].parameters[3].assPars);
    EXPECT_TRUE(methods[2].parameters[3].depParValues.value(2).contains(QStringLiteral("Yes")));
}

TEST_F(TransformsTest, NormalScoresMatchR)
{
    // R: qnorm((rank(x, ties.method = "first") - 0.5) / n).
    struct Case
    {
        QVector<double> values;
        QVector<double> scores;
    };
    const Case cases[] = {
        { { 3, 1, 2 }, { 0.967421566101701, -0.967421566101701, 0 } },
        // Ties without tie-breaking follow the object order.
        { { 5, 5 }, { -0.674489750196082, 0.674489750196082 } },
        { { 4, 8, 15, 16, 23, 42, 7 },
          { -1.46523379268552, -0.36610635680057, 0, 0.36610635680057, 0.791638607743375, 1.46523379268552,
            -0.791638607743375 } },
    };
    for (const Case& c : cases) {
        const int geography = Points(c.values.size());
        const QVector<double> scores = NormalScores(Dataset(geography, c.values));
        ASSERT_EQ(c.scores.size(), scores.size());
        for (int i = 0; i < scores.size(); ++i)
            EXPECT_NEAR(c.scores[i], scores[i], ScoreTolerance) << i;
    }
}

TEST_F(TransformsTest, WeightedNormalScoresMatchR)
{
    // R: p[o] <- cumsum(w[o]) - w[o] / 2 with w / sum(w); weights 1 and 3 give 0.125 and 0.625.
    int geography = Points(2);
    QVector<double> scores =
        NormalScores(Dataset(geography, { 10, 20 }), Dataset(geography, { 1, 3 }, 0, 100, QStringLiteral("w")));
    ASSERT_EQ(2, scores.size());
    EXPECT_NEAR(0.125, 0.5 * std::erfc(-scores[0] / std::sqrt(2.0)), 1e-9);
    EXPECT_NEAR(0.625, 0.5 * std::erfc(-scores[1] / std::sqrt(2.0)), 1e-9);

    geography = Points(5);
    // The fifth value has no weight: it is missing in the output and holds no share.
    scores = NormalScores(Dataset(geography, { 2, 9, 4, 7, 1 }),
                          Dataset(geography, { 1, 2, 3, 4, NaN }, 0, 100, QStringLiteral("w")));
    const double expected[] = { -1.64485362695147, 1.2815515655446, -0.674489750196082, 0.2533471031358 };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], scores[i], ScoreTolerance) << i;
    EXPECT_TRUE(std::isnan(scores[4]));
}

TEST_F(TransformsTest, BadWeightsSkipTheirIntervalOnly)
{
    // Negative weights over [0, 50), only zeroes over [50, 100), good weights over [100, 150).
    const int geography = Points(2);
    const int values = Dataset(geography, { 1, 2 }, 0, 150);
    const int weights = Dataset(geography, { -1, 1 }, 0, 50, QStringLiteral("w"));
    ASSERT_TRUE(VELT_AddDataValues(weights, 0, Span(50, 100), QVector<double> { 0, 0 }, QSet<int>(), true, true));
    ASSERT_TRUE(VELT_AddDataValues(weights, 0, Span(100, 150), QVector<double> { 1, 1 }, QSet<int>(), true, true));
    const QVector<double> scores = NormalScores(values, weights, 125);
    ASSERT_EQ(2, scores.size());
    EXPECT_NEAR(-0.674489750196082, scores[0], ScoreTolerance);
    EXPECT_TRUE(recorder.log.join('\n').contains(QStringLiteral("contains negative values at time interval")));
    EXPECT_TRUE(recorder.log.join('\n').contains(QStringLiteral("contains only zeroes at time interval")));
}

TEST_F(TransformsTest, WeightsOnlyAtMissingValuesSkipTheIntervalInsteadOfFailing)
{
    const int geography = Points(2);
    MethodReport report;
    const int values = Dataset(geography, { NaN, 2 });
    const int weights = Dataset(geography, { 1, 0 }, 0, 100, QStringLiteral("w"));
    EXPECT_FALSE(transforms.Method("NormalScoreTransform")(
        { IntegerValue(values), IntegerValue(weights), TextValue(QStringLiteral("No")), IntegerValue(-1) }, &report));
    EXPECT_TRUE(recorder.log.join('\n').contains(
        QStringLiteral("Normal-score transform completed but could not create any valid (non-empty) datasets")));
    // The empty output was removed again.
    EXPECT_EQ(QStringList({ QStringLiteral("w"), QStringLiteral("x") }), DatasetNames(geography));
}

TEST_F(TransformsTest, TiesOrderedByLocalMeans)
{
    // Objects 0 and 1 tie at 5. Object 0's one neighbour is object 3 (value 9), object 1's is object 2
    // (value 1): local means (5 + 9) / 2 = 7 and (5 + 1) / 2 = 3, so object 1 goes first although its
    // index is higher.
    const int geography = Points(4);
    const int dataset = Dataset(geography, { 5, 5, 1, 9 });
    const int set = GwtWeightsText(geography, "1 4 1\n2 3 1\n3 2 1\n4 1 1\n");
    MethodReport report;
    ASSERT_TRUE(transforms.Method("NormalScoreTransform")(
        { IntegerValue(dataset), IntegerValue(-1), TextValue(QStringLiteral("Yes")), IntegerValue(set) }, &report));
    const QVector<double> scores = Values(report.datasetIds[0], 50);
    // Positions 1/8 (object 2), 3/8, 5/8, 7/8 (object 3); R: qnorm(c(3/8, 5/8)).
    EXPECT_NEAR(-0.318639363964375, scores[1], ScoreTolerance); // qnorm(3/8)
    EXPECT_NEAR(0.318639363964375, scores[0], ScoreTolerance);  // qnorm(5/8)
}

TEST_F(TransformsTest, ZScoresPerSliceUseThePopulationSpread)
{
    // R: (x - mean(x)) / sqrt(mean((x - mean(x))^2)) = scale(x) * sqrt(n / (n - 1)).
    const int geography = Points(9);
    const int dataset = Dataset(geography, { 2, 4, 4, 4, 5, 5, 7, 9, NaN }, 0, 100);
    ASSERT_TRUE(VELT_AddDataValues(dataset, 0, Span(100, 200), QVector<double>(9, 3.0), QSet<int>(), true, true));
    ASSERT_TRUE(VELT_AddDataValues(
        dataset, 0, Span(200, 300),
        QVector<double> { 1e9 + 1, 1e9 - 1, 1e9 + 1, 1e9 - 1, 1e9 + 1, 1e9 - 1, 1e9 + 1, 1e9 - 1, NaN },
        QSet<int> { 8 }, true, true));
    MethodReport report;
    ASSERT_TRUE(transforms.Method("ZScoreTransform")(
        { IntegerValue(dataset), IntegerValue(0), IntegerValue(299), TextValue(QStringLiteral("z")) }, &report));
    const int out = report.datasetIds[0];
    const QVector<double> z = Values(out, 50);
    const double expected[] = { -1.5, -0.5, -0.5, -0.5, 0, 0, 1, 2 };
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(expected[i], z[i], 1e-12) << i;
    EXPECT_TRUE(std::isnan(z[8]));
    // A constant slice gives 0 everywhere.
    EXPECT_EQ(QVector<double>(9, 0.0), Values(out, 150));
    // Near 1e9 with unit spread.
    const QVector<double> large = Values(out, 250);
    EXPECT_NEAR(1.0, large[0], 1e-6);
    EXPECT_NEAR(-1.0, large[1], 1e-6);
}

TEST_F(TransformsTest, ZScoreWindowWithoutDataLeavesNothing)
{
    const int geography = Points(2);
    const int dataset = Dataset(geography, { 1, 2 }, 0, 100);
    MethodReport report;
    EXPECT_FALSE(transforms.Method("ZScoreTransform")(
        { IntegerValue(dataset), IntegerValue(500), IntegerValue(600), TextValue(QStringLiteral("z")) }, &report));
    EXPECT_TRUE(recorder.log.join('\n').contains(
        QStringLiteral("Z score completed but could not create any valid (non-empty) datasets")));
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
}

TEST_F(TransformsTest, TimeWeightedZScoresMatchWeightedMeanAndPopulationVariance)
{
    // R: m <- weighted.mean(c(1, 3, 5, 9), c(10, 10, 1, 1)); s <- sqrt(sum(d (v - m)^2) / sum(d)).
    const int geography = Points(2);
    const int dataset = Dataset(geography, { 1, 3 }, 0, 10);
    ASSERT_TRUE(VELT_AddDataValues(dataset, 0, Span(10, 11), QVector<double> { 5, 9 }, QSet<int>(), true, true));
    // The instant [12, 12] has length 0: it does not count, but it still gets z-scores.
    const Interval instant = TimeStamp(12, 12, true, true).toInterval();
    ASSERT_TRUE(VELT_AddDataValues(dataset, 0, instant, QVector<double> { 100, 100 }, QSet<int>(), true, true));
    MethodReport report;
    ASSERT_TRUE(
        transforms.Method("TimeWeightedZScore")({ IntegerValue(dataset), TextValue(QStringLiteral("tz")) }, &report));
    const int out = report.datasetIds[0];
    EXPECT_NEAR(-0.796029752167991, Values(out, 5)[0], 1e-12);
    EXPECT_NEAR(0.298511157062997, Values(out, 5)[1], 1e-12);
    EXPECT_NEAR(1.39305206629398, Values(out, 10)[0], 1e-12);
    EXPECT_NEAR(3.58213388475596, Values(out, 10)[1], 1e-12);
    EXPECT_NEAR(53.3837452547659, Values(out, 12)[0], 1e-12);
}

TEST_F(TransformsTest, TimeWeightedZScoresKeepUnitSpreadNearOneBillion)
{
    // Mean 1e9, population spread 1 by hand; sum(v^2)/C - mean^2 loses it entirely in doubles.
    const int geography = Points(2);
    const int dataset = Dataset(geography, { 1e9 + 1, 1e9 - 1 }, 0, 10);
    MethodReport report;
    ASSERT_TRUE(
        transforms.Method("TimeWeightedZScore")({ IntegerValue(dataset), TextValue(QStringLiteral("tz")) }, &report));
    EXPECT_NEAR(1.0, Values(report.datasetIds[0], 5)[0], 1e-6);
    EXPECT_NEAR(-1.0, Values(report.datasetIds[0], 5)[1], 1e-6);
}

TEST_F(TransformsTest, TimeWeightedZScoreRefusesAConstantDataset)
{
    const int geography = Points(2);
    const int dataset = Dataset(geography, { 4, 4 }, 0, 10);
    MethodReport report;
    EXPECT_FALSE(
        transforms.Method("TimeWeightedZScore")({ IntegerValue(dataset), TextValue(QStringLiteral("tz")) }, &report));
    EXPECT_TRUE(
        recorder.log.contains(QStringLiteral("The dataset's standard deviation is 0.  No z-scores were calculated.")));
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
}

namespace {
// Score dataset values, reference values and the ten back-transform values.
QVector<MethodParameter> BackValues(int scores, int reference, int weights, bool bounds, double minimum, double maximum,
                                    bool lower, double lowerOmega, bool upper, double upperOmega)
{
    auto yesNo = [](bool on) { return TextValue(on ? QStringLiteral("Yes") : QStringLiteral("No")); };
    return { IntegerValue(scores),  IntegerValue(reference), IntegerValue(weights), yesNo(bounds),
             DecimalValue(minimum), DecimalValue(maximum),   yesNo(lower),          DecimalValue(lowerOmega),
             yesNo(upper),          DecimalValue(upperOmega) };
}

double Qnorm(double p)
{
    double z = 0.0;
    VELT_GetNormalQuantile(p, z);
    return z;
}
} // namespace

TEST_F(TransformsTest, BackTransformInteriorMatchesRApprox)
{
    // R: approx((1:4 - 0.5) / 4, c(10, 20, 30, 40), xout = pnorm(score)).
    const int geography = Points(5);
    const int reference = Dataset(geography, { 40, 10, NaN, 30, 20 }, 0, 100, QStringLiteral("ref"));
    const int scores = Dataset(geography, { 0, Qnorm(0.375), 0.5, -0.2, 1.1 }, 0, 100, QStringLiteral("s"));
    MethodReport report;
    ASSERT_TRUE(transforms.Method("NormalScoreBackTransform")(
        BackValues(scores, reference, -1, false, 0, 0, false, 1, false, 1), &report));
    const QVector<double> back = Values(report.datasetIds[0], 0);
    const double expected[] = { 25, 20, 32.6584984509605, 21.8296116224359, 39.5733575621447 };
    // The score at the missing reference index is transformed all the same.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(expected[i], back[i], ValueTolerance) << i;
}

TEST_F(TransformsTest, BackTransformTails)
{
    // Reference 10, 20, 30, 40: first position 0.125, last 0.875. Closed forms by hand (and in the R
    // script): lower power omega 1 from 0 at p = 0.0625 gives 5; upper hyperbolic omega 2 at
    // p = 0.9375 gives 40 sqrt(2); upper power omega 0.5 up to 60 gives 45; without models the
    // reference's own minimum and maximum.
    const int geography = Points(4);
    const int reference = Dataset(geography, { 10, 20, 30, 40 }, 0, 100, QStringLiteral("ref"));
    const int scores =
        Dataset(geography, { Qnorm(0.0625), Qnorm(0.9375), Qnorm(0.01), 9.0 }, 0, 100, QStringLiteral("s"));
    struct Case
    {
        QVector<MethodParameter> values;
        int index;
        double expected;
    };
    const Case cases[] = {
        { BackValues(scores, reference, -1, true, 0, 99, true, 1, false, 1), 0, 5.0 },
        { BackValues(scores, reference, -1, true, 0, 99, false, 1, true, 2), 1, 56.5685424949238 },
        { BackValues(scores, reference, -1, true, 0, 60, false, 1, true, 0.5), 1, 45.0 },
        { BackValues(scores, reference, -1, false, 0, 0, false, 1, false, 1), 2, 10.0 },
        { BackValues(scores, reference, -1, false, 0, 0, false, 1, false, 1), 3, 40.0 },
        // A score whose probability rounds to 1 stays finite in the hyperbolic model.
        { BackValues(scores, reference, -1, true, 0, 99, false, 1, true, 2), 3, NaN },
    };
    for (const Case& c : cases) {
        MethodReport report;
        ASSERT_TRUE(transforms.Method("NormalScoreBackTransform")(c.values, &report));
        const double value = Values(report.datasetIds[0], 0)[c.index];
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isfinite(value) && value > 40.0) << value;
        else
            EXPECT_NEAR(c.expected, value, ValueTolerance) << c.index;
    }
}

TEST_F(TransformsTest, BackTransformUndoesTheTransform)
{
    const QVector<double> data = { 3.5, -2, 17, 8, 8, 0.25, 11 };
    const int geography = Points(data.size());
    const int dataset = Dataset(geography, data);
    MethodReport forward;
    ASSERT_TRUE(transforms.Method("NormalScoreTransform")(
        { IntegerValue(dataset), IntegerValue(-1), TextValue(QStringLiteral("No")), IntegerValue(-1) }, &forward));
    MethodReport back;
    ASSERT_TRUE(transforms.Method("NormalScoreBackTransform")(
        BackValues(forward.datasetIds[0], dataset, -1, false, 0, 0, false, 1, false, 1), &back));
    const QVector<double> restored = Values(back.datasetIds[0], 0);
    for (int i = 0; i < data.size(); ++i)
        EXPECT_NEAR(data[i], restored[i], ValueTolerance) << i;
}

TEST_F(TransformsTest, BackTransformLeavesOutZeroWeightsAndRefusesBadOmegas)
{
    // Weights 0, 1, 1 on 10, 20, 30: the 0 holds no share, so 20 and 30 sit at 0.25 and 0.75, and a
    // score of 0 maps halfway, to 25.
    const int geography = Points(3);
    const int reference = Dataset(geography, { 10, 20, 30 }, 0, 100, QStringLiteral("ref"));
    const int weights = Dataset(geography, { 0, 1, 1 }, 0, 100, QStringLiteral("w"));
    const int scores = Dataset(geography, { 0, 0, 0 }, 0, 100, QStringLiteral("s"));
    MethodReport report;
    ASSERT_TRUE(transforms.Method("NormalScoreBackTransform")(
        BackValues(scores, reference, weights, false, 0, 0, false, 1, false, 1), &report));
    EXPECT_NEAR(25.0, Values(report.datasetIds[0], 0)[0], 1e-12);

    // An omega of 0 has no tail (the models raise to 1 / omega): refused before anything is made.
    const QStringList before = DatasetNames(geography);
    MethodReport refused;
    EXPECT_FALSE(transforms.Method("NormalScoreBackTransform")(
        BackValues(scores, reference, -1, false, 0, 0, true, 0, false, 1), &refused));
    EXPECT_EQ(before, DatasetNames(geography));
}
