// The Monte Carlo runs share their work out over the thread pool; under one seed the results are
// the same on pools of 1 and 2 threads and of the pool's own size.

#include "ClusterFixture.h"
#include "PoolSizes.h"

#include <set>

namespace {
struct Results
{
    QVector<double> turnbull;
    QVector<double> besagNewell;
    QString countLine;
    bool operator==(const Results& o) const
    {
        return turnbull == o.turnbull && besagNewell == o.besagNewell && countLine == o.countLine;
    }
};
} // namespace

class ThreadCountTest : public ClusterTest
{
protected:
    Results RunOn(int threads, int cases, int populations)
    {
        Results results;
        recorder.log.clear();
        VELT_SetRandomSeed(7);
        const QString stem = QStringLiteral("on %1").arg(threads);
        EXPECT_TRUE(
            Run("Turnbull", { IntegerValue(cases), IntegerValue(populations), IntegerValue(0), IntegerValue(100),
                              IntegerValue(300), IntegerValue(199), DecimalValue(0.05), TextValue(stem) }));
        results.turnbull = Values(report.datasetIds.value(1, -1), 50);
        VELT_SetRandomSeed(7);
        EXPECT_TRUE(
            Run("BesagAndNewell", { IntegerValue(cases), IntegerValue(populations), IntegerValue(0), IntegerValue(100),
                                    IntegerValue(3), IntegerValue(199), DecimalValue(0.2), TextValue(stem) }));
        results.besagNewell = Values(report.datasetIds.value(1, -1), 50);
        results.countLine = recorder.log.filter(QStringLiteral("Cluster count P value")).value(0);
        return results;
    }
};

TEST_F(ThreadCountTest, TheSameSeedGivesTheSameResultsOnAnyNumberOfThreads)
{
    // 60 points on a 6 x 10 lattice with uneven populations and cases.
    QVector<QPointF> points;
    QVector<double> cases, populations;
    for (int i = 0; i < 60; ++i) {
        points << QPointF(i % 6 * 1.3 + (i % 7) * 0.01, i / 6 * 0.9 + (i % 5) * 0.02);
        populations << 50 + (i * 37) % 120;
        cases << (i * 13) % 5;
    }
    const int geography = PointGeography(points);
    const int caseId = Dataset(geography, cases, 0, 100, QStringLiteral("cases"));
    const int populationId = Dataset(geography, populations, 0, 100, QStringLiteral("pop"));
    const Results one = ExpectSameOnPoolSizes([&](int threads) { return RunOn(threads, caseId, populationId); });
    ASSERT_EQ(60, one.turnbull.size());
    ASSERT_FALSE(one.countLine.isEmpty());
    // The P values are not all the same, so that the comparison says something.
    EXPECT_GT(std::set<double>(one.turnbull.begin(), one.turnbull.end()).size(), 5u);
}
