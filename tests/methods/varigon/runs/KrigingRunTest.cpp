// Univariate kriging runs end to end: meuse log(zinc) kriged onto meuse.grid through the plug-in's
// exported entry gives gstat's estimates and the same datasets for 1, 2 and 8 threads, with their
// names, description and matrix file; kriged onto itself it cross-validates as gstat's krige.cv;
// trend kriging gives gstat's values whatever radius reaches the same neighbours; a cubic model
// whose range lies just past the sampling step leaves no node without value; singular systems are
// counted in the log; and bad input, a failing worker and a cancel leave nothing behind.

#include "KrigingDestinations.h"
#include "UnivariateKrigingRun.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "../kriging/KrigingTestData.h"
#include "ModalAnswerer.h"
#include "OwnHomeWidgetApplication.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "PoolSizes.h"
#include "VarigonProject.h"

#include <QFile>
#include <QLibrary>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

QVector<double> Values(int datasetId)
{
    const VELT_ConstDataContainer data(datasetId, 50, 0, false);
    QVector<double> values;
    for (int i = 0; i < data.count(); ++i)
        values.append(data.isMissing(i) ? std::nan("") : data.value(i));
    return values;
}

bool SameBits(const QVector<double>& a, const QVector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), sizeof(double) * size_t(a.size())) == 0;
}

// The runs call the engine linked in; only the test of the export loads the plug-in.
class KrigingRun : public VarigonProject
{
protected:
    void TearDown() override
    {
        KrigingDestinationLoop::SetBlockHook(nullptr);
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        VarigonProject::TearDown();
    }

    int Points(const QVector<QPointF>& points) { return PointsAround(points); }

    // log(zinc) of the meuse samples and the model of kriging.R, one time over [0, 100].
    void Meuse()
    {
        QVector<QPointF> cells;
        QVector<double> logZinc;
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_logzinc.csv"))) {
            samples.append({ r[0], r[1] });
            logZinc.append(r[2]);
        }
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_grid_dist.csv")))
            cells.append({ r[0], r[1] });
        source = Points(samples);
        grid = Points(cells);
        zinc = DecimalDataset(source, logZinc);
        VariogramModelAtTProps atT;
        atT.structures = { KrigingStructure(0, 0.05, 0), KrigingStructure(1, 0.59, 897) };
        model.id = 1;
        model.name = QStringLiteral("log zinc model");
        model.models.insert(TimeStamp(0, 100, true, true), atT);
    }

    // The x, y, z rows of a file of tests/data/kriging as the source dataset, and one model of the
    // structures over [0, 100].
    void Samples(const QString& name, const QVector<VariogramBasicModelProps>& structures)
    {
        QVector<double> z;
        for (const QVector<double>& r : KrigingCsv(name)) {
            samples.append({ r[0], r[1] });
            z.append(r[2]);
        }
        source = Points(samples);
        zinc = DecimalDataset(source, z);
        VariogramModelAtTProps atT;
        atT.structures = structures;
        model.id = 1;
        model.models.insert(TimeStamp(0, 100, true, true), atT);
    }

    // The destinations of the first two columns of a file of tests/data/kriging; its rows.
    QVector<QVector<double>> Nodes(const QString& name)
    {
        const QVector<QVector<double>> rows = KrigingCsv(name);
        QVector<QPointF> nodes;
        for (const QVector<double>& r : rows)
            nodes.append({ r[0], r[1] });
        grid = Points(nodes);
        return rows;
    }

    // Runs the arguments and checks every destination's estimate and variance against the third
    // and fourth column of the expected rows within 1e-9; the estimates and the variances.
    QVector<QVector<double>> RunAgainst(const KrigingArguments& a, const QVector<QVector<double>>& expected)
    {
        // No box is expected: one that comes fails the test with its text, and is closed.
        ModalAnswerer unexpected([](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                ADD_FAILURE() << "message box " << (box->windowTitle() + QLatin1Char('/') + box->text()).toStdString();
                box->accept();
            }
        });
        MethodReport report;
        EXPECT_TRUE(RunUnivariateKriging(a, &model, &report));
        if (report.datasetIds.size() != 2) {
            ADD_FAILURE() << report.datasetIds.size() << " datasets";
            return {};
        }
        const QVector<double> estimates = Values(report.datasetIds[0]);
        const QVector<double> variances = Values(report.datasetIds[1]);
        EXPECT_EQ(estimates.size(), expected.size());
        for (int j = 0; j < expected.size() && j < estimates.size(); ++j) {
            EXPECT_NEAR(estimates[j], expected[j][2], 1e-9) << "node " << j;
            EXPECT_NEAR(variances[j], expected[j][3], 1e-9) << "node " << j;
        }
        return { estimates, variances };
    }

    KrigingArguments Ordinary(int destination) const
    {
        KrigingArguments a;
        a.srcDatasetId = zinc;
        a.destGeographyId = destination;
        a.estimationType = 0;
        a.basicKrigingType = 1;
        a.maxObservations = 16;
        a.minObservations = 1;
        a.majorRadius = a.minorRadius = 5000;
        a.startTime = 0;
        a.endTime = 100;
        a.outputFolder = QStringLiteral("kriging");
        a.estimateName = QStringLiteral("Kriged log zinc");
        a.varianceName = QStringLiteral("Kriged log zinc variance");
        return a;
    }

    // The plug-in's own UniKriging, loaded from Methods/ as the host loads it.
    bool Exported(const KrigingArguments& a, MethodReport& report)
    {
        if (!library && !LoadPlugin())
            return false;
        auto uniKriging =
            Export<bool (*)(const KrigingArguments&, const VariogramModelProps*, MethodReport*)>("UniKriging");
        return uniKriging && uniKriging(a, &model, &report);
    }

    QVector<QPointF> samples;
    int source = -1;
    int grid = -1;
    int zinc = -1;
    VariogramModelProps model;
};

} // namespace

TEST_F(KrigingRun, MeuseOntoItsGridGivesGstatsValuesAndTheSameDatasetsForAnyThreadCount)
{
    Meuse();
    const QVector<QVector<double>> expected = KrigingCsv(QStringLiteral("ok16.csv"));
    QTemporaryDir folder;
    QVector<QVector<double>> first;
    QByteArray firstMatrix;
    for (int threads : PoolSizes()) {
        SCOPED_TRACE(threads);
        const PoolSizeScope size(threads);
        KrigingArguments a = Ordinary(grid);
        a.writeMatrixFile = true;
        a.matrixFilePath = folder.filePath(QStringLiteral("matrix%1.txt").arg(threads));
        if (threads == 2) {
            // A file from an earlier run, longer than this one's, which the user agreed to replace.
            QFile earlier(a.matrixFilePath);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write(QByteArray(2 * firstMatrix.size(), 'x'));
            a.replaceMatrixFile = true;
        }
        MethodReport report;
        ASSERT_TRUE(Exported(a, report));
        ASSERT_EQ(report.datasetIds.size(), 2);
        const QVector<double> estimates = Values(report.datasetIds[0]);
        const QVector<double> variances = Values(report.datasetIds[1]);
        ASSERT_EQ(estimates.size(), 3103);
        QFile matrix(a.matrixFilePath);
        ASSERT_TRUE(matrix.open(QIODevice::ReadOnly));
        const QByteArray text = matrix.readAll();
        if (first.isEmpty()) {
            first = { estimates, variances };
            firstMatrix = text;
            int worst = 0;
            for (int cell = 0; cell < 3103; ++cell)
                if (std::fabs(estimates[cell] - expected[cell][0]) > 1e-8 * std::fabs(expected[cell][0])
                    || std::fabs(variances[cell] - expected[cell][1]) > 1e-8 * expected[cell][1])
                    ++worst;
            EXPECT_EQ(worst, 0);
            // Every cell's system once, in cell order.
            int at = 0;
            for (int cell = 0; cell < 3103; ++cell) {
                const QByteArray title =
                    "Kriging matrix for destination object id: " + QByteArray::number(cell) + ".\r\n";
                const int found = text.indexOf(title, at);
                ASSERT_GE(found, at) << cell;
                at = found + title.size();
            }
            const DatasetProps estimate = VELT_GetDatasetProperties(report.datasetIds[0]);
            EXPECT_EQ(estimate.name, QStringLiteral("Kriged log zinc"));
            EXPECT_EQ(VELT_GetDatasetProperties(report.datasetIds[1]).name, QStringLiteral("Kriged log zinc variance"));
            EXPECT_EQ(estimate.metaData.value(QStringLiteral("Origin")).toString(),
                      QStringLiteral("Univariate kriging"));
        } else {
            EXPECT_TRUE(SameBits(estimates, first[0]));
            EXPECT_TRUE(SameBits(variances, first[1]));
            EXPECT_EQ(text, firstMatrix);
        }
    }
}

TEST_F(KrigingRun, MeuseOntoItselfCrossValidatesAsGstatsLeaveOneOut)
{
    Meuse();
    const QVector<QVector<double>> expected = KrigingCsv(QStringLiteral("okcv16.csv"));
    MethodReport report;
    ASSERT_TRUE(Exported(Ordinary(source), report));
    // Estimate, variance, residuals and SSR.
    ASSERT_EQ(report.datasetIds.size(), 4);
    const QVector<double> estimates = Values(report.datasetIds[0]);
    const QVector<double> residuals = Values(report.datasetIds[2]);
    const QVector<double> ssr = Values(report.datasetIds[3]);
    EXPECT_EQ(VELT_GetDatasetProperties(report.datasetIds[2]).name, QStringLiteral("Kriging residuals"));
    EXPECT_EQ(VELT_GetDatasetProperties(report.datasetIds[3]).name, QStringLiteral("Kriging SSR"));
    double meanError = 0, meanAbsolute = 0, meanSsr = 0;
    for (int i = 0; i < 155; ++i) {
        // gstat's residual is the observed value less the prediction, its z-score that over the
        // kriging standard deviation.
        EXPECT_NEAR(estimates[i], expected[i][0], 1e-8 * std::fabs(expected[i][0])) << i;
        EXPECT_NEAR(residuals[i], -expected[i][2], 1e-8) << i;
        EXPECT_NEAR(ssr[i], expected[i][3] * expected[i][3], 1e-7 * (1 + ssr[i])) << i;
        meanError -= expected[i][2] / 155;
        meanAbsolute += std::fabs(expected[i][2]) / 155;
        meanSsr += expected[i][3] * expected[i][3] / 155;
    }
    const QString interval = [] {
        QString text;
        VELT_GetIntervalString(DateOnly, Span(0, 100), text);
        return text;
    }();
    auto logged = [&](const char* format, double value) {
        return controller.log.contains(QString::asprintf(format, interval.toUtf8().constData(), value));
    };
    EXPECT_TRUE(logged("Mean error for interval, %s: %f", meanError)) << controller.log.join('\n').toStdString();
    EXPECT_TRUE(logged("Mean absolute error for interval, %s: %f", meanAbsolute));
    EXPECT_TRUE(logged("Mean SSR for interval, %s: %f\n", meanSsr));
}

namespace {
struct BadRun
{
    const char* name;
    std::function<void(KrigingArguments&, QTemporaryDir&)> change;
    std::function<void(int)> hook;
    bool cancel;
    const char* warning;
    const char* log;
};
} // namespace

// Each leaves no dataset in the project and none in the report.
TEST_F(KrigingRun, BadInputFailingWorkersAndCancelsLeaveNothing)
{
    Meuse();
    const BadRun cases[] = {
        { "no common interval", [](KrigingArguments& a, QTemporaryDir&) { a.startTime = 200, a.endTime = 300; }, nullptr,
          false, "Method warning/No time intervals were found where all the input data and kriging locations exist",
          "Univariate Kriging: No valid time intervals." },
        { "every destination beyond the radius", [](KrigingArguments& a, QTemporaryDir&) { a.majorRadius = a.minorRadius = 1; },
          nullptr, false,
          "No valid data/No datasets could be created because no locations had neighbors.  Check the search strategy "
          "settings.",
          nullptr },
        { "unwritable matrix file",
          [](KrigingArguments& a, QTemporaryDir& d) {
              a.writeMatrixFile = true;
              a.matrixFilePath = d.filePath(QStringLiteral("no such folder/matrix.txt"));
          },
          nullptr, false, "Method warning/The matrix output file couldn't be opened for writing",
          "Can't open matrix file for writing" },
        { "existing matrix file",
          [](KrigingArguments& a, QTemporaryDir& d) {
              a.writeMatrixFile = true;
              a.matrixFilePath = d.filePath(QStringLiteral("kept.txt"));
              QFile kept(a.matrixFilePath);
              kept.open(QIODevice::WriteOnly);
              kept.write("kept");
          },
          nullptr, false, nullptr, nullptr },
        { "a worker throws", nullptr,
          [](int block) {
              if (block == 3)
                  throw std::logic_error("a broken condition");
          },
          false, nullptr, "<b>Method error:</b> a broken condition" },
        { "cancel while kriging", nullptr, [](int) { QThread::msleep(100); }, true, nullptr, "Kriging canceled" },
    };
    for (const BadRun& c : cases) {
        SCOPED_TRACE(c.name);
        controller.log.clear();
        QTemporaryDir folder;
        KrigingArguments a = Ordinary(grid);
        if (c.change)
            c.change(a, folder);
        KrigingDestinationLoop::SetBlockHook(c.hook);
        QString warning;
        ModalAnswerer answerer([&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                warning = box->windowTitle() + QLatin1Char('/') + box->text();
                box->accept();
            }
        });
        // The user presses Cancel once the kriging itself is under way.
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&press] {
            QProgressDialog* dialog = VELT_Progress::Dialog();
            if (dialog && dialog->labelText() == QLatin1String("Performing kriging...")
                && VELT_Progress::ProgressValue() > 0) {
                VELT_Progress::RequestCancel();
                press.stop();
            }
        });
        if (c.cancel)
            press.start(0);
        MethodReport report;
        EXPECT_FALSE(RunUnivariateKriging(a, &model, &report));
        EXPECT_TRUE(report.datasetIds.isEmpty());
        EXPECT_EQ(VELT_GetDatasetByName(grid, a.estimateName), -1);
        EXPECT_EQ(VELT_GetDatasetByName(grid, a.varianceName), -1);
        if (c.warning) {
            EXPECT_EQ(warning, QString::fromUtf8(c.warning));
        }
        if (c.log) {
            EXPECT_TRUE(controller.log.contains(QString::fromUtf8(c.log))) << controller.log.join('\n').toStdString();
        }
        if (a.writeMatrixFile && QFile::exists(a.matrixFilePath)) {
            QFile kept(a.matrixFilePath);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("kept"));
        }
        KrigingDestinationLoop::SetBlockHook(nullptr);
    }
}

// Two samples at one place: the warning, and the destinations whose systems hold both are left
// without value while the others are kriged.
TEST_F(KrigingRun, CoincidentSamplesLeaveOnlyTheirOwnSystemsWithoutValue)
{
    const QVector<QPointF> at = { { 0, 0 }, { 0, 0 }, { 5, 0 }, { 10, 0 } };
    source = Points(at);
    grid = Points({ { 0.5, 0 }, { 9, 0 } });
    zinc = DecimalDataset(source, { 1, 2, 3, 4 });
    VariogramModelAtTProps atT;
    atT.structures = { KrigingStructure(1, 1, 20) };
    model.id = 1;
    model.models.insert(TimeStamp(0, 100, true, true), atT);
    KrigingArguments a = Ordinary(grid);
    a.maxObservations = 2;
    MethodReport report;
    ASSERT_TRUE(RunUnivariateKriging(a, &model, &report));
    EXPECT_TRUE(controller.log.contains(QStringLiteral(
        "Warning: Coincident points found at (0.000000, 0.000000).  This will invalidate kriging systems including this "
        "location.")));
    // The one system of the two coincident samples is singular, and counted.
    EXPECT_EQ(controller.log
                  .filter(QRegularExpression(QStringLiteral(
                      "^Locations left without a value, for a singular kriging system, in interval .+: 1$")))
                  .size(),
              1)
        << controller.log.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(report.datasetIds.size(), 2);
    const QVector<double> estimates = Values(report.datasetIds[0]);
    ASSERT_EQ(estimates.size(), 2);
    EXPECT_TRUE(std::isnan(estimates[0]));
    // Ordinary kriging between 5 and 10, nearer 10.
    EXPECT_GT(estimates[1], 3);
    EXPECT_LT(estimates[1], 4);
}

// 30 samples in a 6 x 6 square and a 6 x 6 grid inside it, kriged with a local trend in x and y
// from the 8 nearest samples (trend_radius.R): radii of 10, 1e4 and 1e7 all reach the same 8, and
// give the same values, those of gstat's krige(z ~ x + y, nmax = 8), with no system refused.
TEST_F(KrigingRun, TrendKrigingIsTheSameForEveryRadiusReachingTheSameNeighbours)
{
    Samples(QStringLiteral("trend_radius_samples.csv"), { KrigingStructure(0, 0.1, 0), KrigingStructure(1, 0.9, 4) });
    const QVector<QVector<double>> expected = Nodes(QStringLiteral("trend_radius_grid.csv"));
    ASSERT_EQ(expected.size(), 36);
    QVector<QVector<double>> first;
    for (double radius : { 10.0, 1e4, 1e7 }) {
        SCOPED_TRACE(radius);
        controller.log.clear();
        KrigingArguments a = Ordinary(grid);
        a.basicKrigingType = 2;
        a.trendX = a.trendY = true;
        a.maxObservations = 8;
        a.majorRadius = a.minorRadius = radius;
        const QVector<QVector<double>> values = RunAgainst(a, expected);
        ASSERT_EQ(values.size(), 2);
        EXPECT_TRUE(controller.log.filter(QStringLiteral("singular")).isEmpty())
            << controller.log.join(QLatin1Char('\n')).toStdString();
        if (first.isEmpty())
            first = values;
        EXPECT_TRUE(SameBits(values[0], first[0]));
        EXPECT_TRUE(SameBits(values[1], first[1]));
    }
}

// 16 samples on a unit lattice and a cubic structure of range 1.00001 (cubic_lattice.R): samples one
// step apart lie just inside the range, where the covariance is near 1e-20 and its polynomial
// rounds to about -1e-15. Every node has all 16 samples in reach and gets the value and variance of
// the ordinary kriging system solved in R.
TEST_F(KrigingRun, ACubicModelReachingJustPastTheSamplingStepLeavesNoNodeWithoutValue)
{
    Samples(QStringLiteral("cubic_lattice_samples.csv"),
            { KrigingStructure(0, 0.2, 0), KrigingStructure(5, 1, 1.00001) });
    const QVector<QVector<double>> expected = Nodes(QStringLiteral("cubic_lattice_nodes.csv"));
    ASSERT_EQ(expected.size(), 21);
    KrigingArguments a = Ordinary(grid);
    a.majorRadius = a.minorRadius = 10;
    EXPECT_EQ(RunAgainst(a, expected).size(), 2);
}

namespace {
QStringList Names(const QVector<int>& ids)
{
    QStringList names;
    for (int id : ids)
        names.append(VELT_GetDatasetProperties(id).name);
    return names;
}
} // namespace

TEST_F(KrigingRun, ATrendRunNamesItsCoefficientsAndDescribesItsInput)
{
    Meuse();
    KrigingArguments a = Ordinary(grid);
    a.basicKrigingType = 7;
    a.trendX = a.trendXY = true;
    a.outputTrendCoefficients = true;
    MethodReport report;
    ASSERT_TRUE(Exported(a, report));
    EXPECT_EQ(Names(report.datasetIds),
              QStringList({ "Kriged log zinc", "Kriged log zinc variance", "Trend component estimate",
                            "Trend component variance", "Trend intercept estimate", "Trend intercept variance",
                            "Trend coeff (X) estimate", "Trend coeff (X) variance", "Trend coeff (X Y) estimate",
                            "Trend coeff (X Y) variance" }));
    QString text;
    for (int id : report.datasetIds) {
        QString description;
        VELT_GetLongDescription(id, description);
        if (text.isEmpty())
            text = description;
        EXPECT_EQ(description, text);
        EXPECT_EQ(VELT_GetDatasetProperties(id).metaData.value(QStringLiteral("Origin")).toString(),
                  QStringLiteral("Univariate kriging"));
    }
    const QString geography = VELT_GetGeographyProperties(source).name;
    const QString expected =
        QStringLiteral(
            "Input parameters:\n Source dataset = %1:z\n Calculate custom centroids for source geography = No\n"
            " Destination geography = %2\n Calculate custom centroids for destination geography = No\n"
            " Kriging estimation type = No secondary information\n Kriging type: Trend\n"
            " Trend components = X, X-Y\n Estimate spatial components (factorial kriging) = No\n"
            " Population adjustment method = None\n Variogram model = log zinc model\n"
            " Search type = Non-stratified\n Minimum observations = 1\n Maximum observations = 16\n"
            " Distance metric = Euclidean\n Major radius = 5000\n Minor radius = 5000\n Azimuth = 0\n"
            " Perform back transform = No\n")
            .arg(geography, VELT_GetGeographyProperties(grid).name);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Created by Univariate kriging method on "))) << text.toStdString();
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Output trend coefficients = Yes\n Generate kriging matrix file = No\n"
                                             " Output folder name = kriging\n")))
        << text.toStdString();
}

// At its own samples kriging is exact, nugget and all: the components and the kriged mean of a
// factorial run onto the samples add up to the data.
TEST_F(KrigingRun, FactorialComponentsOntoTheSamplesAddUpToTheData)
{
    Meuse();
    KrigingArguments a = Ordinary(source);
    a.factorial = true;
    MethodReport report;
    ASSERT_TRUE(Exported(a, report));
    ASSERT_EQ(Names(report.datasetIds),
              QStringList({ "Trend component estimate", "Trend component variance", "Basic model 1 estimate",
                            "Basic model 1 variance", "Basic model 2 estimate", "Basic model 2 variance" }));
    const QVector<double> mean = Values(report.datasetIds[0]);
    const QVector<double> nugget = Values(report.datasetIds[2]);
    const QVector<double> spherical = Values(report.datasetIds[4]);
    const QVector<QVector<double>> samples = KrigingCsv(QStringLiteral("meuse_logzinc.csv"));
    for (int i = 0; i < 155; ++i)
        EXPECT_NEAR(mean[i] + nugget[i] + spherical[i], samples[i][2], 1e-9) << i;
}

// Back from natural logarithms: each estimate goes back as the lognormal mean of its estimate and
// variance, and the cross-validation is logged on both scales.
TEST_F(KrigingRun, ABackTransformedCrossValidationLogsBothScales)
{
    Meuse();
    KrigingArguments a = Ordinary(source);
    a.backTransform = true;
    a.backTransformFunction = QStringLiteral("e^x");
    MethodReport report;
    ASSERT_TRUE(Exported(a, report));
    ASSERT_EQ(Names(report.datasetIds),
              QStringList({ "Kriged log zinc", "Kriged log zinc variance", "Kriged log zinc, back transformed",
                            "Kriged log zinc variance, back transformed", "Kriging residuals", "Kriging SSR",
                            "Back-transformed kriging residuals", "Back-transformed kriging SSR" }));
    const QVector<double> estimates = Values(report.datasetIds[0]);
    const QVector<double> variances = Values(report.datasetIds[1]);
    const QVector<double> back = Values(report.datasetIds[2]);
    const QVector<double> residuals = Values(report.datasetIds[6]);
    const QVector<QVector<double>> samples = KrigingCsv(QStringLiteral("meuse_logzinc.csv"));
    for (int i = 0; i < 155; ++i) {
        // The quantiles stop at 3.29 standard deviations, which costs the mean about 1e-3 at the
        // largest of these variances.
        EXPECT_NEAR(back[i] / std::exp(estimates[i] + variances[i] / 2), 1, 2e-3) << i;
        EXPECT_NEAR(residuals[i], back[i] - std::exp(samples[i][2]), 1e-9 * back[i]) << i;
    }
    const QStringList means = controller.log.filter(QRegularExpression(QStringLiteral("^Mean ")));
    ASSERT_EQ(means.size(), 6);
    EXPECT_TRUE(means[0].startsWith(QStringLiteral("Mean error for interval, ")));
    EXPECT_TRUE(means[3].startsWith(QStringLiteral("Mean back-transform error for interval, ")));
    EXPECT_TRUE(means[5].startsWith(QStringLiteral("Mean back-transform SSR for interval, ")));
}

// Destinations inside a polygon source share its neighbourhood and one system: the two points in
// the first square get their own right-hand sides of one matrix. Ordinary kriging from the two
// squares' centroids, with the weight of the first 1/2 + (c1 - c2) / (2 (C0 - c12)).
TEST_F(KrigingRun, PointsInsideAPolygonSourceShareItsSystem)
{
    source = BuildGeography(QRectF(-100, -100, 200, 200), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, 100))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(20, 0, 10, 10), Span(0, 100));
    });
    const QVector<QPointF> at = { { 2, 5 }, { 8, 5 }, { 22, 5 } };
    grid = PointGeography(at);
    zinc = DecimalDataset(source, { 1, 3 });
    VariogramModelAtTProps atT;
    atT.structures = { KrigingStructure(1, 1, 50) };
    model.id = 1;
    model.models.insert(TimeStamp(0, 100, true, true), atT);
    KrigingArguments a = Ordinary(grid);
    a.majorRadius = a.minorRadius = 100;
    QTemporaryDir folder;
    a.writeMatrixFile = true;
    a.matrixFilePath = folder.filePath(QStringLiteral("areas.txt"));
    MethodReport report;
    ASSERT_TRUE(RunUnivariateKriging(a, &model, &report));
    const QVector<double> estimates = Values(report.datasetIds[0]);
    const QVector<double> variances = Values(report.datasetIds[1]);
    ASSERT_EQ(estimates.size(), 3);
    auto covariance = [](double h) { return h >= 50 ? 0.0 : 1 - (1.5 * h / 50 - 0.5 * std::pow(h / 50, 3)); };
    const double c12 = covariance(20);
    for (int d = 0; d < 3; ++d) {
        const double c1 = covariance(std::hypot(at[d].x() - 5, at[d].y() - 5));
        const double c2 = covariance(std::hypot(at[d].x() - 25, at[d].y() - 5));
        const double l1 = 0.5 + (c1 - c2) / (2 * (1 - c12));
        const double l2 = 1 - l1;
        const double mu = c1 - l1 - c12 * l2;
        EXPECT_NEAR(estimates[d], l1 * 1 + l2 * 3, 1e-12) << d;
        EXPECT_NEAR(variances[d], 1 - l1 * c1 - l2 * c2 - mu, 1e-12) << d;
    }
    QFile matrix(a.matrixFilePath);
    ASSERT_TRUE(matrix.open(QIODevice::ReadOnly));
    const QByteArray text = matrix.readAll();
    EXPECT_EQ(text.count("Kriging matrix for destination object"), 2);
    // The square's points in the order its point query gives them.
    EXPECT_TRUE(text.startsWith("Kriging matrix for destination object ids: 0, 1.\r\n")
                || text.startsWith("Kriging matrix for destination object ids: 1, 0.\r\n"))
        << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Kriging matrix for destination object id: 2.\r\n"));
}

// A raster of meuse.grid's 40 m cells, each discretized by 4 x 4 points: its cells at meuse.grid's
// get gstat's block estimates on the same points. gstat leaves the nugget out of every covariance
// with a block, where the mean over point pairs holds it on each pair of one place: the 16 of the
// cell with itself, and a sample's pair with a point of the cell it lies on. Cells with such a
// sample are left out.
TEST_F(KrigingRun, RasterCellsOfPointsGiveGstatsBlockKriging)
{
    Meuse();
    const int raster =
        VELT_CreateNewRasterGeography(QStringLiteral("cells"), 104, 78, QRectF(178440, 329600, 78 * 40, 104 * 40),
                                      Span(0, 100), DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    KrigingArguments a = Ordinary(raster);
    a.destDiscScheme = 3;
    a.destRandomPointCount = 16;
    MethodReport report;
    ASSERT_TRUE(Exported(a, report));
    const QVector<double> estimates = Values(report.datasetIds[0]);
    const QVector<double> variances = Values(report.datasetIds[1]);
    ASSERT_EQ(estimates.size(), 78 * 104);
    const QVector<QVector<double>> grid = KrigingCsv(QStringLiteral("meuse_grid_dist.csv"));
    const QVector<QVector<double>> expected = KrigingCsv(QStringLiteral("okcell16.csv"));
    int wrong = 0;
    for (int cell = 0; cell < grid.size(); ++cell) {
        if (SampleOnACellPoint(samples, QPointF(grid[cell][0], grid[cell][1])))
            continue;
        // Row 0 is the top row.
        const int column = int(std::lround((grid[cell][0] - 178460) / 40));
        const int row = int(std::lround((333740 - grid[cell][1]) / 40));
        const int pixel = row * 78 + column;
        const double variance = expected[cell][1] + 0.05 / 16;
        if (std::fabs(estimates[pixel] - expected[cell][0]) > 1e-8 * std::fabs(expected[cell][0])
            || std::fabs(variances[pixel] - variance) > 1e-8 * variance) {
            if (++wrong <= 3)
                ADD_FAILURE() << "cell " << cell << ": " << estimates[pixel] << " (" << expected[cell][0] << "), "
                              << variances[pixel] << " (" << variance << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Factorial components of every cell, written by many workers at once into one vector per
// structure, are those of one worker writing them all.
TEST_F(KrigingRun, ComponentsFromEightWorkersAreThoseFromOne)
{
    Meuse();
    KrigingArguments a = Ordinary(grid);
    a.factorial = true;
    QVector<QVector<double>> first;
    for (int threads : { 1, 8, 8, 8 }) {
        SCOPED_TRACE(threads);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        MethodReport report;
        ASSERT_TRUE(RunUnivariateKriging(a, &model, &report));
        ASSERT_EQ(report.datasetIds.size(), 8);
        QVector<QVector<double>> values;
        for (int id : report.datasetIds)
            values.append(Values(id));
        if (first.isEmpty()) {
            first = values;
            // Away from the samples the nugget component is 0 and the spherical one is the rest.
            for (int cell = 0; cell < 3103; ++cell)
                ASSERT_NEAR(values[4][cell] + values[6][cell] + values[2][cell], values[0][cell], 1e-12) << cell;
            continue;
        }
        for (int d = 0; d < values.size(); ++d)
            EXPECT_TRUE(SameBits(values[d], first[d]))
                << VELT_GetDatasetProperties(report.datasetIds[d]).name.toStdString();
    }
}
