/*
 * Loads a plug-in in each test, runs one of its methods by key over the interval 0 to 100 with 99
 * permutations and alpha 0.05, and reads the results back at time 50. Outputs are found by their
 * position in report.datasetIds, so the order in which a method adds them is part of what is
 * tested. ExpectNear takes the name of the reference column to compare with, and the recorder
 * supplies the log and the maps.
 */
#include "ColumbusFixture.h"

// Gi and Gi* against spdep's localG (G* through include.self), local C against spdep's localC
// (scaled by 0.5 n / (n - 1) to population z-scores) and the global C against spdep's geary, on the
// columbus crime rates (tests/data/localstats/columbus.R).

TEST_F(ColumbusTest, LocalGAgreesWithSpdep)
{
    MethodPlugin hotspar("Hotspar");
    MethodReport report;
    ASSERT_TRUE(hotspar.Method("Hotspar")(IntervalMethodValues(crime, 0, 100, 99, queen, 0.05, true), &report));
    // An ASSERT, since the lines below index all three entries.
    ASSERT_EQ(3, report.datasetIds.size());
    ExpectNear(Values(report.datasetIds[0], 50), QStringLiteral("Gi"));
    EXPECT_EQ(QStringLiteral("CRIME: Gi P-value"), VELT_GetDatasetProperties(report.datasetIds[1]).name);
    EXPECT_EQ(QStringLiteral("CRIME: Gi rings"), VELT_GetDatasetProperties(report.datasetIds[2]).name);
    EXPECT_EQ(QStringList({ QStringLiteral("%1 0 Local G rings").arg(geography) }), recorder.maps);
}

TEST_F(ColumbusTest, LocalGStarAgreesWithSpdep)
{
    MethodPlugin hotspar("Hotspar");
    MethodReport report;
    ASSERT_TRUE(
        hotspar.Method("HotsparStar")(IntervalMethodValues(crime, 0, 100, 99, queenWithSelf, 0.05, true), &report));
    ExpectNear(Values(report.datasetIds[0], 50), QStringLiteral("Gistar"));
    const QStringList labels = Texts(report.datasetIds[2], 50);
    const QVector<double> gi = Values(report.datasetIds[0], 50);
    const QVector<double> p = Values(report.datasetIds[1], 50);
    for (int i = 0; i < 49; ++i) {
        // The boundaries matter: P of exactly 0.05 is still significant, and a significant Gi of
        // exactly 0 is labelled high.
        const QString expected = p[i] > 0.05  ? QStringLiteral("Not significant")
                                 : gi[i] >= 0 ? QStringLiteral("High cluster")
                                              : QStringLiteral("Low cluster");
        EXPECT_EQ(expected, labels[i]) << "object " << i;
    }
    // Without this the loop above would also pass if no object were significant.
    EXPECT_TRUE(labels.contains(QStringLiteral("High cluster")));
}

TEST_F(ColumbusTest, GearysCAgreesWithSpdep)
{
    MethodPlugin gradwell("Gradwell");
    QMap<qint64, QVector<double>> global;
    MethodReport report;
    // The method writes its global statistics through this pointer, so it is set before the call
    // and the map must outlive it.
    report.globalResults = &global;
    ASSERT_TRUE(gradwell.Method("Gradwell")(IntervalMethodValues(crime, 0, 100, 99, queen, 0.05, true), &report));
    ASSERT_EQ(4, report.datasetIds.size());
    ExpectNear(Values(report.datasetIds[0], 50), QStringLiteral("z"));
    ExpectNear(Values(report.datasetIds[1], 50), QStringLiteral("Ci"));
    // Entry 50 holds C and then its P value, which is (0 + 1) / (99 + 1) = 0.01 when no
    // permutation is as low as C.
    EXPECT_NEAR(reference.global[QStringLiteral("GearyC")], global[50][0], 1e-9);
    // C = 0.54 lies below every one of 99 permutations.
    EXPECT_DOUBLE_EQ(0.01, global[50][1]);
    const QString log = recorder.log.join(QString());
    EXPECT_TRUE(log.contains(QStringLiteral("<td><b>Geary's C</b></td>")));
    EXPECT_TRUE(log.contains(QStringLiteral("<td>0.540528</td><td><font color=red>0.010000</font></td>")));
    EXPECT_EQ(QStringList({ QStringLiteral("%1 0 Local C significance").arg(geography) }), recorder.maps);
}
