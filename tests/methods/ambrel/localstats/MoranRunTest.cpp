#include "CoreApplicationEnvironment.h"
#include "LocalStatsFixture.h"
#include "PoolSizes.h"

#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

// Runs of the univariate local Moran method on small fixtures worked by hand.

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// A path of five objects, row-standardised: 0 - 1 - 2 - 3 - 4.
const QByteArray PathWeights = "1 2 1\n2 1 0.5\n2 3 0.5\n3 2 0.5\n3 4 0.5\n4 3 0.5\n4 5 0.5\n5 4 1\n";

class MoranRunTest : public LocalStatsTest
{
protected:
    MethodFunction Univariate() { return ambrel.Method("UnivariateLisa"); }

    MethodPlugin ambrel { "Ambrel" };
};

// The GWT text of a path of n objects, each neighbour weighing 1: 1 - 2 - ... - n.
QByteArray PathOf(int n)
{
    QByteArray weights;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            weights += QByteArray::number(i + 1) + ' ' + QByteArray::number(i) + " 1\n";
        if (i + 1 < n)
            weights += QByteArray::number(i + 1) + ' ' + QByteArray::number(i + 2) + " 1\n";
    }
    return weights;
}

// A raster of 3 x 3 pixels with its rook neighbours.
int RasterWithValues(int& datasetId, int& weightSetId)
{
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 3, 3, QRectF(0, 0, 3, 3), Span(0, 100),
                                                     DateOnly, QString(), QString());
    datasetId = VELT_NewRasterDataset(raster, QStringLiteral("cells"), DataTypeCode::RasterDecimal, 64, 1, QString());
    EXPECT_TRUE(VELT_AddRasterValues(datasetId, 0, Span(0, 100), QVector<double> { 1, 2, 3, 4, 5, 6, 7, 8, 20 }, -1.0,
                                     true, true));
    weightSetId = VELT_CreateAdjacentPixelWeightSet(raster, QStringLiteral("rook"), QString(), RookPixels,
                                                    ConstantWeights, false, 1, 1);
    return raster;
}
} // namespace

TEST_F(MoranRunTest, PathOfFiveObjectsWorkedByHand)
{
    // x = 1..5: mean 3, population sd sqrt(2), z = (-2, -1, 0, 1, 2) / sqrt(2); the lags are
    // (-1, -1, 0, 1, 1) / sqrt(2) and Ii = (1, 0.5, 0, 0.5, 1); I = 5 * 3 / 5 / 5 = 0.6.
    const int geography = Points(5);
    const int dataset = Dataset(geography, { 1, 2, 3, 4, 5 });
    const int set = GwtWeightsText(geography, PathWeights);
    QMap<qint64, QVector<double>> global;
    MethodReport report;
    report.globalResults = &global;
    VELT_SetRandomSeed(3);
    ASSERT_TRUE(Univariate()(IntervalMethodValues(dataset, 0, 100, 999, set, 0.6, false), &report));

    const double r = 1 / std::sqrt(2.0);
    const QVector<double> z = Values(report.datasetIds[0], 50);
    const QVector<double> lag = Values(report.datasetIds[1], 50);
    const QVector<double> ii = Values(report.datasetIds[2], 50);
    const QVector<double> expectedZ = { -2 * r, -r, 0, r, 2 * r };
    const QVector<double> expectedLag = { -r, -r, 0, r, r };
    const QVector<double> expectedIi = { 1, 0.5, 0, 0.5, 1 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(expectedZ[i], z[i], 1e-12);
        EXPECT_NEAR(expectedLag[i], lag[i], 1e-12);
        EXPECT_NEAR(expectedIi[i], ii[i], 1e-12);
    }
    EXPECT_NEAR(0.6, global[50][0], 1e-12);

    // Object 2 has a lag of 0: p 1. Object 0's one neighbour draws one of the four other values,
    // and its Ii of 1 is the largest of z0 z_j: p = 2 (about R/4 + 1) / (R + 1), about 0.5.
    const QVector<double> p = Values(report.datasetIds[4], 50);
    const QStringList labels = Texts(report.datasetIds[3], 50);
    EXPECT_DOUBLE_EQ(1.0, p[2]);
    EXPECT_EQ(QStringLiteral("Not significant"), labels[2]);
    EXPECT_NEAR(0.5, p[0], 0.06);
    EXPECT_NEAR(0.5, p[4], 0.06);
    EXPECT_EQ(QStringLiteral("Low-low"), labels[0]);
    EXPECT_EQ(QStringLiteral("High-high"), labels[4]);

    // The table row and the cluster map with its five categories and colours.
    EXPECT_TRUE(recorder.log.join(QString()).contains(QStringLiteral("<td>0.600000</td>")));
    ASSERT_EQ(QStringList({ QStringLiteral("%1 0 Local Moran").arg(geography) }), recorder.maps);
    const ColorSchemeInfo& scheme = recorder.mapSchemes[0];
    EXPECT_EQ(3, scheme.type);
    EXPECT_EQ(QVector<int>({ report.datasetIds[3] }), scheme.dataIds);
    const QStringList names = { "High-high", "High-low", "Low-high", "Low-low", "Not significant" };
    const QVector<QRgb> colors = { 0xFFE31A1C, 0xFFFB9A99, 0xFFA6CEE3, 0xFF1F78B4, 0xFFE6E6E6 };
    ASSERT_EQ(5, scheme.categories.size());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(names[i], scheme.categories[i].label);
        EXPECT_EQ(colors[i], scheme.categories[i].color);
        ASSERT_EQ(1, scheme.categories[i].values.size());
        EXPECT_EQ(names[i], scheme.categories[i].values[0].text);
    }
    EXPECT_EQ(
        QStringList({ QStringLiteral("%1 %2 0 Local Moran").arg(report.datasetIds[0]).arg(report.datasetIds[1]) }),
        recorder.graphs);
}

TEST_F(MoranRunTest, EveryLabelIsTheQuadrantOfItsZAndLagWhenAlphaIsOne)
{
    // Three pairs, each object the other's only neighbour. x = 10 9 1 2 9 1 has mean 16/3, so the
    // signs of z are + + - - + -, and each lag has the sign of the partner's z: the first pair is
    // high among high, the second low among low, and the third a high object beside a low one.
    const int geography = Points(6);
    const int dataset = Dataset(geography, { 10, 9, 1, 2, 9, 1 });
    const int set = GwtWeightsText(geography, "1 2 1\n2 1 1\n3 4 1\n4 3 1\n5 6 1\n6 5 1\n");
    MethodReport report;
    VELT_SetRandomSeed(5);
    // alpha 1 lets every p value through, so the label depends on the quadrant alone.
    ASSERT_TRUE(Univariate()(IntervalMethodValues(dataset, 0, 100, 99, set, 1.0, false), &report));

    const QVector<double> z = Values(report.datasetIds[0], 50);
    const QVector<double> lag = Values(report.datasetIds[1], 50);
    const QStringList labels = Texts(report.datasetIds[3], 50);
    EXPECT_EQ("High-high, High-high, Low-low, Low-low, High-low, Low-high", labels.join(", ").toStdString());
    for (int i = 0; i < labels.size(); ++i) {
        const std::string quadrant = std::string(z[i] > 0 ? "High" : "Low") + (lag[i] > 0 ? "-high" : "-low");
        EXPECT_EQ(quadrant, labels[i].toStdString()) << "object " << i << " z " << z[i] << " lag " << lag[i];
    }
}

TEST_F(MoranRunTest, ResultsDoNotDependOnTheNumberOfThreads)
{
    const int geography = Points(5);
    const int dataset = Dataset(geography, { 3, 1, 4, 1, 5 });
    const int set = GwtWeightsText(geography, PathWeights);
    QVector<QVector<double>> first;
    const int previous = QThreadPool::globalInstance()->maxThreadCount();
    for (int threads : PoolSizes()) {
        const PoolSizeScope size(threads);
        QMap<qint64, QVector<double>> global;
        MethodReport report;
        report.globalResults = &global;
        VELT_SetRandomSeed(11);
        ASSERT_TRUE(Univariate()(IntervalMethodValues(dataset, 0, 100, 99, set, 0.05, true), &report));
        QVector<QVector<double>> results = { Values(report.datasetIds[2], 50), Values(report.datasetIds[4], 50),
                                             global[50] };
        if (first.isEmpty())
            first = results;
        else
            EXPECT_EQ(first, results) << threads << " threads";
    }
    QThreadPool::globalInstance()->setMaxThreadCount(previous);
}

TEST_F(MoranRunTest, ACancelLeavesNoDatasetAndNoReport)
{
    // [20, 30] holds one value everywhere, so its log line comes while the progress dialog is up,
    // after [0, 10] was analysed; the recorder cancels there, and [40, 100] sees the cancel.
    const int geography = Points(5);
    const int dataset = Dataset(geography, { 1, 2, 3, 4, 5 }, 0, 10);
    EXPECT_TRUE(
        VELT_AddDataValues(dataset, 0, Span(20, 30), QVector<double> { 2, 2, 2, 2, 2 }, QSet<int>(), true, true));
    EXPECT_TRUE(
        VELT_AddDataValues(dataset, 0, Span(40, 100), QVector<double> { 1, 2, 3, 4, 5 }, QSet<int>(), true, true));
    const int set = GwtWeightsText(geography, PathWeights);
    recorder.cancelOnLog = QStringLiteral("All data values the same");
    MethodReport report;
    EXPECT_FALSE(Univariate()(IntervalMethodValues(dataset, 0, 100, 99, set, 0.05, true), &report));
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("Univariate local Moran canceled")));
    const QString log = recorder.log.join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(QStringLiteral("New datasets created")));
    EXPECT_FALSE(log.contains(QStringLiteral("<table")));
    EXPECT_TRUE(recorder.maps.isEmpty());
}

// Cancel pressed while the permutations run, once the lanes have taken 4% of them: the run stops at
// the next poll, without drawing on to the end, and reports the cancel without results, on pools of
// one and two threads and on the default pool. The test program has no window, so the progress is
// the windowless one, whose Cancel the host presses; the program's event loop runs while the
// progress polls, as under the program's dialog.
TEST_F(MoranRunTest, CancelWhileThePermutationsRunStopsThemAndIsReported)
{
    const int n = 200;
    const int geography = Points(n);
    QVector<double> values;
    for (int i = 0; i < n; ++i)
        values << std::sin(i + 1.0);
    const int dataset = Dataset(geography, values);
    const int set = GwtWeightsText(geography, PathOf(n));
    const int previous = QThreadPool::globalInstance()->maxThreadCount();
    const auto restore = qScopeGuard([previous] { QThreadPool::globalInstance()->setMaxThreadCount(previous); });
    for (int threads : { 1, 2, previous }) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        recorder.log.clear();
        // The bar's value when Cancel was pressed, and the highest it reached. The one interval's
        // neighbours take a 100001st of its bar, the permutations the rest, 1% of the bar for 1%
        // of them.
        int pressedAt = -1, highest = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!VELT_Progress::UsingProgressBar())
                return;
            const int value = VELT_Progress::ProgressValue();
            highest = std::max(highest, value);
            if (pressedAt < 0 && value >= 4) {
                pressedAt = value;
                VELT_Progress::RequestCancel();
            }
        });
        watch.start(0);
        MethodReport report;
        VELT_SetRandomSeed(13);
        const bool finished = Univariate()(IntervalMethodValues(dataset, 0, 100, 99999, set, 0.05, false), &report);
        watch.stop();
        EXPECT_FALSE(finished) << threads << " threads";
        ASSERT_GE(pressedAt, 4) << threads << " threads: the permutations were not seen running";
        EXPECT_LE(highest, pressedAt + 1) << threads << " threads: Cancel was pressed at " << pressedAt << "%";
        EXPECT_TRUE(recorder.log.contains(QStringLiteral("Univariate local Moran canceled"))) << threads << " threads";
        EXPECT_FALSE(recorder.log.join(QLatin1Char('\n')).contains(QStringLiteral("<table"))) << threads << " threads";
        EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography)) << threads << " threads";
        EXPECT_TRUE(recorder.maps.isEmpty()) << threads << " threads";
    }
}

// The bar of a run of 99,999,999 randomizations shows the share of them done: watched as a user
// watches "Remaining permutations: N" count down beside it, the bar stays within a percent of the
// share (R - 1 - N) / R drawn, from the first text on and at 0.25%, 0.5% and 1% of them, where
// Cancel is pressed, on pools of one and two threads; on the default pool, whose many lanes share
// the few objects' shuffles slowly, up to 0.25%.
TEST_F(MoranRunTest, TheBarOfAHugeRunShowsTheShareOfThePermutationsDone)
{
    const int n = 12;
    const int geography = Points(n);
    QVector<double> values;
    for (int i = 0; i < n; ++i)
        values << std::cos(2.0 * i);
    const int dataset = Dataset(geography, values);
    const int set = GwtWeightsText(geography, PathOf(n));
    const int permutations = 99999999;
    const QString prefix = QStringLiteral("Remaining permutations: ");
    for (int threads : PoolSizes()) {
        SCOPED_TRACE(testing::Message() << "a pool of " << threads << " threads");
        const PoolSizeScope pool(threads);
        recorder.log.clear();
        // Percent of the permutations drawn and the bar beside it, at the first text and the first
        // text past each checkpoint; and the bar furthest from its share.
        const double checkpoints[] = { 0.0, 0.25, 0.5, 1.0 };
        const int points = threads > 2 ? 2 : 4;
        QList<QPair<double, int>> seen;
        double worst = 0, worstShare = 0;
        int worstBar = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!VELT_Progress::UsingProgressBar() || !VELT_Progress::ProgressText().startsWith(prefix))
                return;
            const qint64 remaining = VELT_Progress::ProgressText().mid(prefix.size()).toLongLong();
            const double share = 100.0 * double(qint64(permutations) - 1 - remaining) / double(permutations);
            const int bar = VELT_Progress::ProgressValue();
            if (std::abs(bar - share) > worst) {
                worst = std::abs(bar - share);
                worstShare = share;
                worstBar = bar;
            }
            if (seen.size() < points && share >= checkpoints[seen.size()]) {
                seen.append({ share, bar });
                if (seen.size() == points)
                    VELT_Progress::RequestCancel();
            }
        });
        watch.start(0);
        MethodReport report;
        VELT_SetRandomSeed(17);
        const bool finished =
            Univariate()(IntervalMethodValues(dataset, 0, 100, permutations, set, 0.05, false), &report);
        watch.stop();
        EXPECT_FALSE(finished);
        ASSERT_EQ(seen.size(), points) << "the permutations were not seen running";
        for (const auto& point : seen)
            EXPECT_NEAR(point.second, point.first, 1.0) << "the bar at " << point.first << "% of the permutations";
        EXPECT_LE(worst, 1.0) << "the bar read " << worstBar << "% at " << worstShare << "% of the permutations";
        EXPECT_TRUE(recorder.log.contains(QStringLiteral("Univariate local Moran canceled")));
    }
}

TEST_F(MoranRunTest, ARangeWithoutDataGivesNoValidData)
{
    const int geography = Points(5);
    const int dataset = Dataset(geography, { 1, 2, 3, 4, 5 }, 0, 10);
    const int set = GwtWeightsText(geography, PathWeights);
    MethodReport report;
    EXPECT_FALSE(Univariate()(IntervalMethodValues(dataset, 20, 90, 99, set, 0.05, true), &report));
    EXPECT_EQ(
        QStringList({ QStringLiteral("Local Moran completed but could not create any valid (non-empty) datasets") }),
        recorder.log);
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
}

TEST_F(MoranRunTest, SkippedIntervalsAreLoggedAndIsolatedObjectsAreLeftOut)
{
    // [0, 10]: all values equal; [20, 30]: object 4 has no neighbour and is missing in the results
    // but keeps its z-score.
    const int geography = Points(5);
    const int dataset = Dataset(geography, { 2, 2, 2, 2, 2 }, 0, 10);
    EXPECT_TRUE(
        VELT_AddDataValues(dataset, 0, Span(20, 30), QVector<double> { 1, 5, 2, 4, 9 }, QSet<int>(), true, true));
    const int set = GwtWeightsText(geography, "1 2 1\n2 1 0.5\n2 3 0.5\n3 2 0.5\n3 4 0.5\n4 3 1\n");
    MethodReport report;
    ASSERT_TRUE(Univariate()(IntervalMethodValues(dataset, 0, 100, 19, set, 0.05, false), &report));
    const QString skipped =
        QStringLiteral("<b>Univariate local Moran method:</b> All data values the same in the interval ");
    ASSERT_EQ(1, recorder.log.filter(skipped).size());
    EXPECT_TRUE(recorder.log.filter(skipped)[0].endsWith(QStringLiteral(". Skipping calculations.")));
    EXPECT_FALSE(std::isnan(Values(report.datasetIds[0], 25)[4]));
    for (int output = 1; output < 5; ++output)
        EXPECT_TRUE(output == 3 ? Texts(report.datasetIds[3], 25)[4].isEmpty()
                                : std::isnan(Values(report.datasetIds[output], 25)[4]))
            << "output " << output;
    EXPECT_FALSE(std::isnan(Values(report.datasetIds[2], 25)[0]));
}

TEST_F(MoranRunTest, ARasterRunHasNoLabelsAndNoMap)
{
    int dataset = -1, set = -1;
    const int raster = RasterWithValues(dataset, set);
    ASSERT_GE(set, 0);
    MethodReport report;
    ASSERT_TRUE(Univariate()(IntervalMethodValues(dataset, 0, 100, 19, set, 0.05, true), &report));
    ASSERT_EQ(5, report.datasetIds.size());
    EXPECT_EQ(-1, report.datasetIds[3]);
    for (int output : { 0, 1, 2, 4 })
        EXPECT_EQ(DataTypeCode::RasterDecimal, VELT_GetDatasetProperties(report.datasetIds[output]).dataType);
    EXPECT_TRUE(recorder.maps.isEmpty());
    EXPECT_EQ(raster, VELT_GetGeographyId(report.datasetIds[0]));
}
