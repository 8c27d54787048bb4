// Turnbull's clusters, statistics, P values and significance on hand-worked point and polygon
// fixtures, and the runs that end without results.

#include "ClusterFixture.h"

#include "WeightedCluster.h"

namespace {
QVector<MethodParameter> TurnbullValues(int cases, int populations, qint64 threshold, qint64 runs, double alpha = 0.05,
                                        const QString& stem = QStringLiteral("TB"))
{
    return { IntegerValue(cases),     IntegerValue(populations), IntegerValue(0),     IntegerValue(100),
             IntegerValue(threshold), IntegerValue(runs),        DecimalValue(alpha), TextValue(stem) };
}
} // namespace

class TurnbullTest : public ClusterTest
{
};

// Points on a line at x = 0, 1, 3, 7, 12 with populations 100, 200, 100, 300, 100 and R = 250.
// By hand: 0 takes 1 with 150/200; 1 takes 0 with 50/100; 2 takes 1 with 150/200; 3 alone holds
// more than R (250/300); 4 takes 3 with 150/300.
TEST_F(TurnbullTest, PointClustersTakeTheLastNeighbourInPart)
{
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 3, 0 }, { 7, 0 }, { 12, 0 } });
    const int cases = Dataset(geography, { 5, 3, 1, 4, 2 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, { 100, 200, 100, 300, 100 }, 0, 100, QStringLiteral("pop"));
    ASSERT_TRUE(Run("Turnbull", TurnbullValues(cases, populations, 250, 9)));
    ASSERT_EQ(3, report.datasetIds.size());

    const QVector<double> statistic = Values(report.datasetIds[0], 50);
    const QVector<double> expected { 5 + 3 * 0.75, 3 + 5 * 0.5, 1 + 3 * 0.75, 4 * 250.0 / 300.0, 2 + 4 * 0.5 };
    ASSERT_EQ(expected.size(), statistic.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], statistic[i], 1e-12) << "object " << i;

    const QVector<QVector<QPair<int, float>>> clusters =
        Clusters(ClusterSets(geography).value(QStringLiteral("TB clusters"), -1), 5, 50);
    const QVector<QVector<QPair<int, float>>> members { { { 0, 1.f }, { 1, 0.75f } },
                                                        { { 1, 1.f }, { 0, 0.5f } },
                                                        { { 2, 1.f }, { 1, 0.75f } },
                                                        { { 3, float(250.0 / 300.0) } },
                                                        { { 4, 1.f }, { 3, 0.5f } } };
    EXPECT_EQ(members, clusters);

    // A location that alone holds more than R is labelled so whatever its P value.
    const QStringList significance = Texts(report.datasetIds[2], 50);
    EXPECT_EQ(QStringLiteral("Pop > threshold"), significance[3]);
    for (int i : { 0, 1, 2, 4 })
        EXPECT_NE(QStringLiteral("Pop > threshold"), significance[i]) << i;
}

// Four locations of 100 people each, R = 100 (every cluster the location alone) and 40 cases at
// the first: its 40 are far beyond the Poisson(10) of the runs (P(X >= 40) is about 1e-11), the
// others' 0 is reached by every run. So P = (0 + 1)/(N + 1) and (N + 1)/(N + 1).
TEST_F(TurnbullTest, PValuesCountTheRunsThatReachTheObservedCount)
{
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 10, 0 }, { 11, 0 } });
    const int cases = Dataset(geography, { 40, 0, 0, 0 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, { 100, 100, 100, 100 }, 0, 100, QStringLiteral("pop"));
    struct Case
    {
        int runs;
        double alpha;
        double first;
        const char* firstLabel;
    };
    // With 19 runs the first P value is 1/20, exactly alpha, which is still significant.
    for (const Case& c :
         { Case { 9, 0.05, 0.1, "Not significant" }, Case { 19, 0.05, 0.05, "Significant at 0.05 level" },
           Case { 99, 0.05, 0.01, "Significant at 0.05 level" }, Case { 99, 0.005, 0.01, "Not significant" } }) {
        ASSERT_TRUE(Run("Turnbull", TurnbullValues(cases, populations, 100, c.runs, c.alpha,
                                                   QStringLiteral("runs %1").arg(c.runs))))
            << c.runs;
        const QVector<double> p = Values(report.datasetIds[1], 50);
        EXPECT_DOUBLE_EQ(c.first, p[0]) << c.runs;
        for (int i = 1; i < 4; ++i)
            EXPECT_DOUBLE_EQ(1.0, p[i]) << c.runs << " object " << i;
        const QStringList labels = Texts(report.datasetIds[2], 50);
        EXPECT_EQ(QString::fromUtf8(c.firstLabel), labels[0]) << c.runs << " alpha " << c.alpha;
        EXPECT_EQ(QStringLiteral("Not significant"), labels[1]);
    }
}

// A row of four unit squares with 100 people each and R = 250, and an island square. By hand:
// square 0 takes ring 1 ({1}) whole and ring 2 ({2}) with 50/100; square 1's first ring {0, 2}
// holds 200 of which 150 are needed, 3/4 each; the island cannot reach R.
TEST_F(TurnbullTest, PolygonClustersShareTheFractionOverTheLastRing)
{
    const int geography = Squares({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 10, 10 } });
    const int cases = Dataset(geography, { 1, 2, 3, 4, 9 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, { 100, 100, 100, 100, 100 }, 0, 100, QStringLiteral("pop"));
    ASSERT_TRUE(Run("Turnbull", TurnbullValues(cases, populations, 250, 9)));
    const QVector<double> statistic = Values(report.datasetIds[0], 50);
    const QVector<double> expected { 1 + 2 + 3 * 0.5, 2 + (1 + 3) * 0.75, 3 + (2 + 4) * 0.75, 4 + 3 + 2 * 0.5 };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], statistic[i], 1e-12) << "square " << i;
    // The island is missing in all three outputs and named in the log.
    EXPECT_TRUE(IsMissing(statistic[4]));
    EXPECT_TRUE(IsMissing(Values(report.datasetIds[1], 50)[4]));
    EXPECT_TRUE(Texts(report.datasetIds[2], 50)[4].isEmpty());
    EXPECT_TRUE(LogHas(QStringLiteral("Turnbull: Some objects were skipped because the target cluster population size "
                                      "couldn't be reached.\n&nbsp;&nbsp;Ids:&nbsp;4")));
    const auto clusters = Clusters(ClusterSets(geography).value(QStringLiteral("TB clusters"), -1), 5, 50);
    const QVector<QPair<int, float>> second { { 1, 1.f }, { 0, 0.75f }, { 2, 0.75f } };
    EXPECT_EQ(second, clusters[1]);
}

// Twelve islands that cannot reach R: the skipped list breaks its line after the 11th id.
TEST_F(TurnbullTest, TheSkippedListBreaksItsLineAfterEveryTenth)
{
    QVector<QPointF> corners;
    for (int i = 0; i < 12; ++i)
        corners << QPointF(3 * i, 0);
    const int geography = Squares(corners);
    const int cases = Dataset(geography, QVector<double>(12, 1.0), 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, QVector<double>(12, 100.0), 0, 100, QStringLiteral("pop"));
    EXPECT_FALSE(Run("Turnbull", TurnbullValues(cases, populations, 150, 9)));
    EXPECT_TRUE(LogHas(QStringLiteral("Ids:&nbsp;0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n11")));
    EXPECT_TRUE(LogHas(QStringLiteral("Turnbull completed but could not create any valid (non-empty) datasets")));
    EXPECT_EQ(2, DatasetNames(geography).size());
    EXPECT_TRUE(ClusterSets(geography).isEmpty());
}

// R equal to the total population is accepted; one more skips the interval, and a run whose every
// interval is skipped ends with the method error and leaves nothing.
TEST_F(TurnbullTest, AThresholdAboveTheTotalSkipsTheInterval)
{
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 3, 0 } });
    const int cases = Dataset(geography, { 1, 2, 3 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(geography, { 100, 200, 300 }, 0, 100, QStringLiteral("pop"));
    ASSERT_TRUE(Run("Turnbull", TurnbullValues(cases, populations, 600, 9)));
    // Every cluster is the whole population: all six cases.
    for (double s : Values(report.datasetIds[0], 50))
        EXPECT_NEAR(6.0, s, 1e-12);

    EXPECT_FALSE(Run("Turnbull", TurnbullValues(cases, populations, 601, 9, 0.05, QStringLiteral("over"))));
    EXPECT_TRUE(LogHas(QStringLiteral("Turnbull's method: Target population exceeds total population size in the "
                                      "interval")));
    EXPECT_FALSE(ClusterSets(geography).contains(QStringLiteral("over clusters")));
    EXPECT_EQ(5, DatasetNames(geography).size());
}

// The order the Monte Carlo sums go through the locations in: each location once, each followed by
// the nearest of its members not yet given, by hand. Points 0, 3, 1, 4, 2 lie at x = 0 to 4 in that
// order, each cluster the location, its nearest and next nearest (ties by id).
TEST(ClusterWalkOrder, EachLocationOnceFollowedByItsNearestMembers)
{
    const auto cluster = [](std::initializer_list<int> ids) {
        WeightedCluster members;
        for (int id : ids)
            members.append(ClusterMember { id, 1.0 });
        return members;
    };
    const struct
    {
        const char* what;
        QVector<WeightedCluster> clusters;
        QVector<int> order;
    } cases[] = {
        { "points along a line, ids out of their order",
          { cluster({ 0, 3, 1 }), cluster({ 1, 3, 4 }), cluster({ 2, 4, 1 }), cluster({ 3, 0, 1 }),
            cluster({ 4, 1, 2 }) },
          { 0, 3, 1, 4, 2 } },
        { "two groups, an empty cluster and members that are no locations",
          { cluster({ 0, 2 }), cluster({ 1, -1, 7 }), cluster({ 2, 0 }), cluster({}), cluster({ 4, 1 }) },
          { 0, 2, 1, 3, 4 } },
        { "a location whose members were all given before it", { cluster({ 1 }), cluster({ 0 }) }, { 0, 1 } },
        { "no locations", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClusterWalkOrder(c.clusters), c.order) << c.what;
}
