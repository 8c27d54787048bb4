// The Rushton circle rates on a 2 x 2 grid over four source locations, worked by hand.

#include "ClusterFixture.h"
#include "PoolSizes.h"

#include "RasterAPI.h"

namespace {
QVector<MethodParameter> RushtonValues(int cases, int populations, int destination, double radius, qint64 runs,
                                       const QString& name = QStringLiteral("Rushton clusters"))
{
    return { IntegerValue(cases),  IntegerValue(populations), IntegerValue(destination),
             DecimalValue(radius), IntegerValue(0),           IntegerValue(100),
             IntegerValue(runs),   DecimalValue(0.05),        TextValue(name) };
}

double RasterValue(int datasetId, int cell, int columns)
{
    double value = 0.0;
    if (!VELT_GetRasterValue(datasetId, 0, unsigned(cell % columns), unsigned(cell / columns), 50, value))
        return std::nan("");
    return value;
}
} // namespace

class RushtonTest : public ClusterTest
{
protected:
    int Grid()
    {
        return VELT_CreateNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 4, 4), Span(0, 100), DateOnly,
                                             QString(), QString());
    }
};

// Cell centres (1, 3), (3, 3), (1, 1), (3, 1), from the top row; radius 1. The first circle holds
// the location of 10 cases in 100 people, the second one of 0 in 100, the third one with 2 cases
// and nobody (an infinite rate, which is a result, not a missing value), the fourth none.
TEST_F(RushtonTest, CircleRatesAndTheirPValues)
{
    const int sources = PointGeography({ { 1, 3 }, { 3, 3.5 }, { 1, 1.2 }, { 10, 10 } });
    const int cases = Dataset(sources, { 10, 0, 2, 1 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(sources, { 100, 100, 0, 100 }, 0, 100, QStringLiteral("pop"));
    const int grid = Grid();
    ASSERT_GE(grid, 0);
    const int runs = 99;
    // The circles are found and relabelled on the thread pool; under one seed every pool size gives
    // the same rates and P values.
    const QByteArray same = ExpectSameOnPoolSizes([&](int threads) {
        VELT_SetRandomSeed(20261230);
        EXPECT_TRUE(Run("Rushton", RushtonValues(cases, populations, grid, 1.0, runs,
                                                 QStringLiteral("Rushton on %1").arg(threads))));
        QVector<double> values;
        for (int id : report.datasetIds)
            for (int cell = 0; cell < 4; ++cell)
                values << RasterValue(id, cell, 2);
        return BitsOf(values);
    });
    EXPECT_EQ(int(2 * 4 * sizeof(double)), same.size());
    ASSERT_EQ(2, report.datasetIds.size());
    const int statistic = report.datasetIds[0], pValues = report.datasetIds[1];
    EXPECT_DOUBLE_EQ(0.1, RasterValue(statistic, 0, 2));
    EXPECT_DOUBLE_EQ(0.0, RasterValue(statistic, 1, 2));
    EXPECT_TRUE(std::isinf(RasterValue(statistic, 2, 2)));
    EXPECT_TRUE(IsMissing(RasterValue(statistic, 3, 2)));
    EXPECT_TRUE(IsMissing(RasterValue(pValues, 3, 2)));
    EXPECT_TRUE(LogHas(QStringLiteral("Rushton: 1 circle(s) in the interval")));
    // Every relabelling reaches a rate of 0: (99 + 1) / (99 + 1).
    EXPECT_DOUBLE_EQ(1.0, RasterValue(pValues, 1, 2));
    // The others are (c + 1) / (M + 1) for a count c of the 99 runs.
    for (int cell : { 0, 2 }) {
        const double p = RasterValue(pValues, cell, 2);
        EXPECT_GE(p, 1.0 / (runs + 1)) << cell;
        EXPECT_LE(p, 1.0) << cell;
        const double c = p * (runs + 1) - 1;
        EXPECT_NEAR(std::round(c), c, 1e-9) << cell;
    }
    // The first cell keeps its rate when its own location (10/100) or the unpopulated one comes to
    // it: about half the runs. The third only when its own location stays: about a quarter.
    EXPECT_NEAR(0.5, RasterValue(pValues, 0, 2), 4 * std::sqrt(0.25 / runs));
    EXPECT_NEAR(0.25, RasterValue(pValues, 2, 2), 4 * std::sqrt(0.25 * 0.75 / runs));
}

// Results are grid values: a point destination, a radius of 0 and a short vector are refused
// before anything is made.
TEST_F(RushtonTest, RefusedValuesLeaveNothing)
{
    const int sources = PointGeography({ { 1, 3 }, { 3, 3.5 } });
    const int cases = Dataset(sources, { 1, 0 }, 0, 100, QStringLiteral("cases"));
    const int populations = Dataset(sources, { 100, 100 }, 0, 100, QStringLiteral("pop"));
    const int grid = Grid();
    struct Case
    {
        QVector<MethodParameter> values;
        const char* message;
    };
    QVector<MethodParameter> shortValues = RushtonValues(cases, populations, grid, 1.0, 9);
    shortValues.resize(8);
    for (const Case& c :
         { Case { RushtonValues(cases, populations, sources, 1.0, 9),
                  "Rushton: the destination must be a raster geography" },
           Case { RushtonValues(cases, populations, grid, 0.0, 9),
                  "Rushton: the cluster radius must be a positive distance" },
           Case { shortValues, "<b>Rushton:</b> incorrect number of input parameters (8 instead of 9)" } }) {
        recorder.log.clear();
        EXPECT_FALSE(Run("Rushton", c.values)) << c.message;
        EXPECT_TRUE(LogHas(QString::fromUtf8(c.message))) << c.message;
        EXPECT_EQ(2, DatasetNames(sources).size());
        EXPECT_TRUE(DatasetNames(grid).isEmpty());
    }
}
