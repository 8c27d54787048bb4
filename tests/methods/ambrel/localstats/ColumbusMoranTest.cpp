/*
 * Runs the univariate and bivariate local Moran methods on the Columbus data and compares their
 * output datasets with reference columns computed in R. The fixture supplies the crime and income
 * datasets, the weights and the reference figures; results come back as dataset ids in a fixed
 * order and, where a test asks for them, as global figures in a map.
 */
#include "ColumbusFixture.h"

// z, lag, Ii and the global I against spdep's localmoran, lag.listw and moran on the columbus
// crime rates (tests/data/localstats/columbus.R); the bivariate Ii against the same figures by
// hand in R.

TEST_F(ColumbusTest, UnivariateLocalMoranAgreesWithSpdep)
{
    MethodPlugin ambrel("Ambrel");
    const MethodFunction univariate = ambrel.Method("UnivariateLisa");
    ASSERT_NE(nullptr, univariate);
    QMap<qint64, QVector<double>> global;
    MethodReport report;
    // The method fills the caller's map through this pointer, so the map must outlive the call.
    report.globalResults = &global;
    // A fixed seed makes the permutations, and so the p values, repeat from run to run.
    VELT_SetRandomSeed(7);
    ASSERT_TRUE(univariate(IntervalMethodValues(crime, 0, 100, 99, queen, 0.05, true), &report));

    ASSERT_EQ(5, report.datasetIds.size());
    ExpectNear(Values(report.datasetIds[0], 50), QStringLiteral("z"));
    ExpectNear(Values(report.datasetIds[1], 50), QStringLiteral("lag"));
    ExpectNear(Values(report.datasetIds[2], 50), QStringLiteral("Ii"));
    ASSERT_TRUE(global.contains(50));
    EXPECT_NEAR(reference.global[QStringLiteral("MoranI")], global[50][0], 1e-9);
    // With 99 permutations a clear global autocorrelation of I = 0.50 is beyond every permutation.
    EXPECT_DOUBLE_EQ(1.0 / 100.0, global[50][1]);

    // The whole list is compared, so a leftover scratch dataset would fail the test as surely as a
    // missing output. CRIME and INC are the inputs, the other five the outputs.
    EXPECT_EQ(QStringList({ QStringLiteral("CRIME"), QStringLiteral("CRIME(Z)"), QStringLiteral("CRIME(Z): High/Low"),
                            QStringLiteral("CRIME(Z): Ii"), QStringLiteral("CRIME(Z): Mean neighbor value"),
                            QStringLiteral("CRIME(Z): P value"), QStringLiteral("INC") }),
              DatasetNames(geography));
    // Results are filed under the id of the input dataset, not its name.
    EXPECT_EQ(QStringLiteral("/<%1>/Results").arg(crime),
              VELT_GetDatasetProperties(report.datasetIds[0]).hierarchyPath);
}

TEST_F(ColumbusTest, BivariateLocalMoranAgreesWithTheFiguresByHand)
{
    MethodPlugin ambrel("Ambrel");
    const MethodFunction bivariate = ambrel.Method("BivariateLisa");
    ASSERT_NE(nullptr, bivariate);
    QMap<qint64, QVector<double>> global;
    MethodReport report;
    report.globalResults = &global;
    const QVector<MethodParameter> values = { IntegerValue(crime),
                                              IntegerValue(50),
                                              IntegerValue(income),
                                              IntegerValue(50),
                                              IntegerValue(99),
                                              IntegerValue(queen),
                                              DecimalValue(0.05),
                                              TextValue(QStringLiteral("No")),
                                              TextValue(QStringLiteral("Moran(CRIME,INC)")) };
    ASSERT_TRUE(bivariate(values, &report));
    ASSERT_EQ(6, report.datasetIds.size());
    ExpectNear(Values(report.datasetIds[0], 50), QStringLiteral("z"));
    // The bivariate report has a second z-score dataset here, which moves the neighbour mean and
    // the statistic to positions 2 and 3, one later than in the univariate report.
    ExpectNear(Values(report.datasetIds[1], 50), QStringLiteral("zIncome"));
    ExpectNear(Values(report.datasetIds[2], 50), QStringLiteral("lagIncome"));
    ExpectNear(Values(report.datasetIds[3], 50), QStringLiteral("Ib"));
    EXPECT_NEAR(reference.global[QStringLiteral("BivariateI")], global[50][0], 1e-9);
    // The expected text is formatted from the returned value itself, so the log must match it
    // after the same rounding.
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("Bivariate Moran's I: %1").arg(global[50][0])));
}

TEST_F(ColumbusTest, BivariateOfOneDatasetAtOneTimeIsTheUnivariateStatistic)
{
    MethodPlugin ambrel("Ambrel");
    // No map for global results is set here; the run must succeed without one.
    MethodReport report;
    const QVector<MethodParameter> values = { IntegerValue(crime),
                                              IntegerValue(50),
                                              IntegerValue(crime),
                                              IntegerValue(50),
                                              IntegerValue(19),
                                              IntegerValue(queen),
                                              DecimalValue(0.05),
                                              TextValue(QStringLiteral("No")),
                                              TextValue(QStringLiteral("Same")) };
    ASSERT_TRUE(ambrel.Method("BivariateLisa")(values, &report));
    // One z-score dataset, listed twice.
    ASSERT_EQ(6, report.datasetIds.size());
    EXPECT_EQ(report.datasetIds[0], report.datasetIds[1]);
    // With the same dataset and time in both roles, ego z times mean neighbour z is the univariate
    // Ii, so the univariate reference column applies.
    ExpectNear(Values(report.datasetIds[3], 50), QStringLiteral("Ii"));
}
