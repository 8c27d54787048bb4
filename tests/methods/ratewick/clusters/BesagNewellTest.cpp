// Besag and Newell's clusters, their Poisson P values and the test of the cluster count on
// hand-worked point fixtures.

#include "ClusterFixture.h"

namespace {
QVector<MethodParameter> BesagNewellValues(int cases, int populations, const MethodParameter& k, qint64 runs,
                                           double alpha = 0.05, const QString& stem = QStringLiteral("BN"))
{
    return { IntegerValue(cases), IntegerValue(populations), IntegerValue(0), IntegerValue(100), k,
             IntegerValue(runs),  DecimalValue(alpha),       TextValue(stem) };
}
} // namespace

class BesagNewellTest : public ClusterTest
{
};

// A at the origin with B and C one unit either side, D three above and E five to the right; one
// case at A, B and C, two at D, none at E; 100 people each; k = 2. By hand: A reaches 2 cases with
// B, and C at the same distance joins too (size 3); B and C take A (size 2); D holds 2 alone; E
// takes B (16) and A (25) and stops before D (34). The overall rate is 5/500, so the P values are
// 1 - ppois(1, lambda) with lambda 3, 2, 2, 1, 3: 1 - 4 exp(-3), 1 - 3 exp(-2), 1 - 2 exp(-1).
TEST_F(BesagNewellTest, ClustersTakeTheNeighboursTiedAtTheLastDistance)
{
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { -1, 0 }, { 0, 3 }, { 5, 0 } });
    const int cases = Dataset(geography, { 1, 1, 1, 2, 0 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, { 100, 100, 100, 100, 100 }, 0, 100, QStringLiteral("pop"));
    ASSERT_TRUE(Run("BesagAndNewell", BesagNewellValues(cases, populations, IntegerValue(2), 99)));
    ASSERT_EQ(2, report.datasetIds.size());
    const QVector<double> sizes = Values(report.datasetIds[0], 50);
    EXPECT_EQ((QVector<double> { 3, 2, 2, 1, 3 }), sizes);
    const double p3 = 1 - 4 * std::exp(-3.0), p2 = 1 - 3 * std::exp(-2.0), p1 = 1 - 2 * std::exp(-1.0);
    const QVector<double> expected { p3, p2, p2, p1, p3 };
    const QVector<double> p = Values(report.datasetIds[1], 50);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(expected[i], p[i], 1e-12) << "object " << i;

    const auto clusters = Clusters(ClusterSets(geography).value(QStringLiteral("BN clusters"), -1), 5, 50);
    EXPECT_EQ(3, clusters[0].size());
    EXPECT_EQ(0, clusters[0].value(0).first);
    EXPECT_EQ((QVector<QPair<int, float>> { { 4, 1.f }, { 1, 1.f }, { 0, 1.f } }), clusters[4]);
    // No cluster is significant, and every run reaches a count of 0: P = 100/100.
    EXPECT_TRUE(LogHas(QStringLiteral("Cluster count at time=")));
    EXPECT_TRUE(LogHas(QStringLiteral(": 0\nCluster count P value: 1.000000")));
}

// A cluster whose search takes the farthest point and finds no more ends normally: at x = 0, 1, 3
// with all 3 cases at the last, both others need every point.
TEST_F(BesagNewellTest, TheLastPointCompletingAClusterIsNoError)
{
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 3, 0 } });
    const int cases = Dataset(geography, { 0, 0, 3 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, { 10, 10, 10 }, 0, 100, QStringLiteral("pop"));
    ASSERT_TRUE(Run("BesagAndNewell", BesagNewellValues(cases, populations, IntegerValue(3), 9)));
    EXPECT_EQ((QVector<double> { 3, 3, 1 }), Values(report.datasetIds[0], 50));
    // The rate is 3/30: lambda = 3 for the 30 people of the first two clusters, 1 for the last.
    const QVector<double> p = Values(report.datasetIds[1], 50);
    const double p3 = 1 - std::exp(-3.0) * (1 + 3 + 4.5);
    const double p1 = 1 - std::exp(-1.0) * (1 + 1 + 0.5);
    EXPECT_NEAR(p3, p[0], 1e-12);
    EXPECT_NEAR(p3, p[1], 1e-12);
    EXPECT_NEAR(p1, p[2], 1e-12);
}

// The skip rules of an interval: no cases, and fewer cases than k (equal is accepted).
TEST_F(BesagNewellTest, IntervalsWithoutEnoughCasesAreSkipped)
{
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 2, 0 } });
    const int populations = Dataset(geography, { 10, 10, 10 }, 0, 100, QStringLiteral("pop"));
    struct Case
    {
        QVector<double> cases;
        int k;
        bool runs;
        const char* log;
    };
    for (const Case& c : { Case { { 0, 0, 0 }, 1, false, "No cases in the interval" },
                           Case { { 1, 1, 0 }, 3, false, "Target case number exceeds total number of cases size" },
                           Case { { 1, 1, 1 }, 3, true, "Cluster count at time=" } }) {
        recorder.log.clear();
        const int cases = Dataset(geography, c.cases, 0, 100, QStringLiteral("cases"));
        EXPECT_EQ(c.runs, Run("BesagAndNewell", BesagNewellValues(cases, populations, IntegerValue(c.k), 9)));
        EXPECT_TRUE(LogHas(QString::fromUtf8(c.log))) << c.log;
    }
}
