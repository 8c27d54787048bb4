/*
 * Runs the plug-in's bivariate method on four objects in a row and compares its z-scores and local
 * statistic with figures small enough to check on paper, then checks two refusals. Each test
 * builds a geography, datasets and weights through the fixture, calls the method, and reads back
 * the report, the log and the dataset names.
 */
#include "LocalStatsFixture.h"

#include <cmath>

// Runs of the bivariate local Moran method on a path of four objects, worked by hand.

namespace {
// Each line is an object, its neighbour and the weight, with ids counted from 1. The weights of
// each object add up to 1: the ends give their one neighbour 1, the inner objects give each of two
// 0.5.
const QByteArray Path = "1 2 1\n2 1 0.5\n2 3 0.5\n3 2 0.5\n3 4 0.5\n4 3 1\n";

// The method takes its parameters by position: ego dataset and time, neighbour dataset and time,
// and the weight set sixth.
QVector<MethodParameter> BivariateValues(int ego, qint64 egoTime, int neighbour, qint64 neighbourTime, int set)
{
    return { IntegerValue(ego),
             IntegerValue(egoTime),
             IntegerValue(neighbour),
             IntegerValue(neighbourTime),
             IntegerValue(19),
             IntegerValue(set),
             DecimalValue(0.05),
             TextValue(QStringLiteral("No")),
             TextValue(QStringLiteral("Pair")) };
}

class BivariateRunTest : public LocalStatsTest
{
protected:
    MethodFunction Bivariate() { return ambrel.Method("BivariateLisa"); }

    MethodPlugin ambrel { "Ambrel" };
};
} // namespace

TEST_F(BivariateRunTest, OneDatasetAtTwoTimesKeepsBothZScores)
{
    // [0, 10]: 1, 2, 3, 6 (mean 3, population sd sqrt(3.5)); [20, 30]: 4, 4, 0, 0 (mean 2, sd 2).
    const int geography = Points(4);
    // Deviations from 3 are -2, -1, 0 and 3, their squares add up to 14, and 14 / 4 = 3.5 is the
    // variance.
    const int dataset = Dataset(geography, { 1, 2, 3, 6 }, 0, 10);
    EXPECT_TRUE(VELT_AddDataValues(dataset, 0, Span(20, 30), QVector<double> { 4, 4, 0, 0 }, QSet<int>(), true, true));
    const int set = GwtWeightsText(geography, Path);
    MethodReport report;
    ASSERT_TRUE(Bivariate()(BivariateValues(dataset, 5, dataset, 25, set), &report));
    ASSERT_EQ(6, report.datasetIds.size());
    // The z-scores depend on the time as well as the dataset, so one dataset at two times must
    // give two outputs.
    EXPECT_NE(report.datasetIds[0], report.datasetIds[1]);
    // Both are stored for the ego time's no-change interval [0, 10].
    const double s = std::sqrt(3.5);
    const QVector<double> egoZ = Values(report.datasetIds[0], 5);
    const QVector<double> neighbourZ = Values(report.datasetIds[1], 5);
    EXPECT_NEAR(-2 / s, egoZ[0], 1e-12);
    EXPECT_NEAR(1.0, neighbourZ[0], 1e-12);
    EXPECT_NEAR(-1.0, neighbourZ[3], 1e-12);
    // Object 0: ego z -2 / sqrt(3.5), its one neighbour's z at the neighbour time 1: Ii = -2 / sqrt(3.5).
    EXPECT_NEAR(1.0, Values(report.datasetIds[2], 5)[0], 1e-12);
    EXPECT_NEAR(-2 / s, Values(report.datasetIds[3], 5)[0], 1e-12);
}

TEST_F(BivariateRunTest, NeighbourValuesThatAreAllTheSameAreRefused)
{
    const int geography = Points(4);
    const int ego = Dataset(geography, { 1, 2, 3, 6 });
    // Equal values have a standard deviation of 0, so no z-score can be formed.
    const int neighbour = Dataset(geography, { 5, 5, 5, 5 }, 0, 100, QStringLiteral("flat"));
    const int set = GwtWeightsText(geography, Path);
    MethodReport report;
    EXPECT_FALSE(Bivariate()(BivariateValues(ego, 50, neighbour, 50, set), &report));
    EXPECT_TRUE(recorder.log.contains(QStringLiteral(
        "<b>Bivariate local Moran method:</b> All values in neighbor dataset the same. Unable to calculate statistic.")));
    // Only the two inputs remain: the refused run leaves no output behind.
    EXPECT_EQ(QStringList({ QStringLiteral("flat"), QStringLiteral("x") }), DatasetNames(geography));
}

TEST_F(BivariateRunTest, AnEgoTimeWithoutDataEndsTheRunBeforeAnyDatasetIsMade)
{
    const int geography = Points(4);
    const int ego = Dataset(geography, { 1, 2, 3, 6 }, 0, 10);
    const int set = GwtWeightsText(geography, Path);
    MethodReport report;
    // The data cover 0 to 10, so ego time 50 finds nothing while neighbour time 5 would.
    EXPECT_FALSE(Bivariate()(BivariateValues(ego, 50, ego, 5, set), &report));
    ASSERT_EQ(2, recorder.log.size());
    // Only the start is compared, since the message goes on with the time.
    EXPECT_TRUE(recorder.log[0].startsWith(QStringLiteral("<b>Bivariate local Moran method:</b> No data at time ")));
    EXPECT_EQ(QStringLiteral("Bivariate local Moran canceled"), recorder.log[1]);
    EXPECT_TRUE(report.datasetIds.isEmpty());
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
}
