#include "LocalStatsFixture.h"

#include "GradwellRun.h"

#include <cmath>

// Local G, G* and Geary's C on small fixtures worked by hand.

namespace {
class HotsparGradwellTest : public LocalStatsTest
{
protected:
    MethodPlugin hotspar { "Hotspar" };
    MethodPlugin gradwell { "Gradwell" };
};

// Objects 0 and 1 are each other's only neighbours; 2 - 3 likewise.
const QByteArray Pairs = "1 2 1\n2 1 1\n3 4 1\n4 3 1\n";
} // namespace

TEST_F(HotsparGradwellTest, LocalGWorkedByHand)
{
    // x = (1, 2, 3, 6), pairs 0-1 and 2-3 with weight 1: for object 0, the others have mean
    // (12 - 1) / 3 = 11/3 and variance (50 - 1) / 3 - (11/3)^2 = 26/9; W = V = 1, so
    // D = sqrt(26/9) sqrt((3 - 1) / 2) and Gi = (2 - 11/3) / D = -(5/3) / (sqrt(26) / 3) = -5 / sqrt(26).
    const int geography = Points(4);
    const int dataset = Dataset(geography, { 1, 2, 3, 6 });
    const int set = GwtWeightsText(geography, Pairs);
    MethodReport report;
    ASSERT_TRUE(hotspar.Method("Hotspar")(IntervalMethodValues(dataset, 0, 100, 19, set, 0.05, false), &report));
    const QVector<double> gi = Values(report.datasetIds[0], 50);
    EXPECT_NEAR(-5 / std::sqrt(26.0), gi[0], 1e-12);
    // Object 3: others (1, 2, 3) mean 2, variance 14/3 - 4 = 2/3; Gi = (3 - 2) / sqrt(2/3).
    EXPECT_NEAR(1 / std::sqrt(2.0 / 3.0), gi[3], 1e-12);
}

TEST_F(HotsparGradwellTest, AZeroDenominatorGivesAStatisticOfZeroLabelledHigh)
{
    // Three values: the local G denominator sqrt(((n - 1) V - W^2) / (n - 2)) with one neighbour of
    // weight 1 is sqrt((2 - 1) / 1); with equal others the variance is 0, so Gi = 0.
    const int geography = Points(3);
    const int dataset = Dataset(geography, { 5, 5, 9 });
    const int set = GwtWeightsText(geography, "3 1 1\n1 3 1\n2 3 1\n");
    MethodReport report;
    ASSERT_TRUE(hotspar.Method("Hotspar")(IntervalMethodValues(dataset, 0, 100, 9, set, 1.0, false), &report));
    const QVector<double> gi = Values(report.datasetIds[0], 50);
    EXPECT_EQ(0.0, gi[2]);
    // |0| <= |any permuted value|: every permutation counts, p = 1, significant at alpha 1.
    EXPECT_DOUBLE_EQ(1.0, Values(report.datasetIds[1], 50)[2]);
    EXPECT_EQ(QStringLiteral("High ring"), Texts(report.datasetIds[2], 50)[2]);
}

TEST_F(HotsparGradwellTest, LocalCWorkedByHandAndAnObjectLikeItsNeighboursIsPositive)
{
    // x = (1, 1, 3, 7): mean 3, population sd sqrt((4 + 4 + 0 + 16) / 4) = sqrt(6). Object 0's one
    // neighbour has its value: C0 = 0. Object 2: 0.5 (3 - 7)^2 / 6 = 4/3. Global C: the four local
    // C sum to 0 + 0 + 4/3 + 4/3, W = 4, C = 3 (8/3) / (4 * 4) = 0.5.
    const int geography = Points(4);
    const int dataset = Dataset(geography, { 1, 1, 3, 7 });
    const int set = GwtWeightsText(geography, Pairs);
    QMap<qint64, QVector<double>> global;
    MethodReport report;
    report.globalResults = &global;
    ASSERT_TRUE(gradwell.Method("Gradwell")(IntervalMethodValues(dataset, 0, 100, 99, set, 1.0, false), &report));
    const QVector<double> c = Values(report.datasetIds[1], 50);
    EXPECT_NEAR(0.0, c[0], 1e-12);
    EXPECT_NEAR(4.0 / 3.0, c[2], 1e-12);
    EXPECT_NEAR(0.5, global[50][0], 1e-12);
    const QStringList labels = Texts(report.datasetIds[3], 50);
    EXPECT_EQ(QStringLiteral("Positive"), labels[0]);
    EXPECT_EQ(QStringLiteral("Positive"), labels[1]);
}

TEST(GearyPValues, GlobalCountsBothTailsAndLabelsFollowTheDecidingTail)
{
    // (permutations at most C, at least C, R) -> P, by hand.
    struct Case
    {
        int atMost, atLeast, permutations;
        double p;
    } cases[] = {
        { 9, 990, 999, 0.01 },    // the observed C below 990 permutations
        { 990, 9, 999, 0.01 },    // above them
        { 500, 500, 999, 0.501 }, // a C in the middle of its permutations is not significant
        { 0, 999, 999, 0.001 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.p, GradwellRun::GlobalPValue(c.atMost, c.atLeast, c.permutations));
    EXPECT_EQ(QStringLiteral("Positive"), GradwellRun::Label(0.002, 0.05, 999, 0));
    EXPECT_EQ(QStringLiteral("Negative"), GradwellRun::Label(0.002, 0.05, 0, 999));
    EXPECT_EQ(QStringLiteral("Not significant"), GradwellRun::Label(0.06, 0.05, 999, 0));
}

TEST_F(HotsparGradwellTest, GearySkipsEqualValuesSilentlyAndLogsAnEmptyTable)
{
    const int geography = Points(4);
    const int dataset = Dataset(geography, { 2, 2, 2, 2 });
    const int set = GwtWeightsText(geography, Pairs);
    MethodReport report;
    EXPECT_FALSE(gradwell.Method("Gradwell")(IntervalMethodValues(dataset, 0, 100, 19, set, 0.05, true), &report));
    ASSERT_EQ(2, recorder.log.size());
    EXPECT_EQ(QStringLiteral("<p><table border=\"1\"><tr><td><b>Time</b></td><td><b>Geary's C</b></td>"
                             "<td><b>P value</b></td></tr></table></p>"),
              recorder.log[0]);
    EXPECT_EQ(QStringLiteral("Geary's C completed but could not create any valid (non-empty) datasets"),
              recorder.log[1]);
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
}

TEST_F(HotsparGradwellTest, RasterRunsHaveNoLabelOutputAndNoMap)
{
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 3, 3, QRectF(0, 0, 3, 3), Span(0, 100),
                                                     DateOnly, QString(), QString());
    const int dataset =
        VELT_NewRasterDataset(raster, QStringLiteral("cells"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(dataset, 0, Span(0, 100), QVector<double> { 1, 2, 3, 4, 5, 6, 7, 8, 20 }, -1.0,
                                     true, true));
    const int set = VELT_CreateAdjacentPixelWeightSet(raster, QStringLiteral("rook"), QString(), RookPixels,
                                                      ConstantWeights, false, 1, 1);
    MethodReport g, c;
    ASSERT_TRUE(hotspar.Method("Hotspar")(IntervalMethodValues(dataset, 0, 100, 19, set, 0.05, true), &g));
    ASSERT_TRUE(gradwell.Method("Gradwell")(IntervalMethodValues(dataset, 0, 100, 19, set, 0.05, true), &c));
    ASSERT_EQ(3, g.datasetIds.size());
    EXPECT_EQ(-1, g.datasetIds[2]);
    ASSERT_EQ(4, c.datasetIds.size());
    EXPECT_EQ(-1, c.datasetIds[3]);
    for (int id : { g.datasetIds[0], g.datasetIds[1], c.datasetIds[0], c.datasetIds[1], c.datasetIds[2] })
        EXPECT_EQ(DataTypeCode::RasterDecimal, VELT_GetDatasetProperties(id).dataType);
    EXPECT_TRUE(recorder.maps.isEmpty());
}
