// Sequential Gaussian simulations end to end through the plug-in's exported SGS: normal scores of
// meuse's log(zinc) simulated onto meuse.grid agree with gstat's ensembles (within the limits
// tests/data/simulation/simulation.R derives from two ensembles of gstat's own), unconditional
// runs of a unit-sill model are standard normal at every node, the data are reproduced where
// they lie, unconditional ordinary kriging keeps every node of every realization, a seed repeats
// a run on any number of threads, and bad input, a cancel and an existing matrix file leave
// nothing behind.

#include "SimulationPath.h"
#include "SimulationRun.h"

#include "../kriging/KrigingTestData.h"
#include "SimulationEnsembles.h"
#include "LoadedVarigon.h"
#include "OwnHomeWidgetApplication.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "ProgressTexts.h"
#include "WarningBoxes.h"
#include "PoolSizes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

// One realization at the time 50, NaN where missing.
QVector<double> Realization(int datasetId, int realization, qint64 t = 50)
{
    const VELT_ConstDataContainer data(datasetId, t, realization, false);
    QVector<double> values;
    for (int i = 0; i < data.count(); ++i)
        values.append(data.isMissing(i) ? std::nan("") : data.value(i));
    return values;
}

bool SameBits(const QVector<double>& a, const QVector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), sizeof(double) * size_t(a.size())) == 0;
}

class Simulation : public LoadedVarigon
{
protected:
    void TearDown() override
    {
        SimulationPath::SetPlanHook(nullptr);
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        LoadedVarigon::TearDown();
    }

    // Normal scores of meuse's log(zinc), meuse.grid and the unit-sill model of simulation.R.
    void Meuse()
    {
        QVector<QPointF> samples, cells;
        QVector<double> scores;
        for (const QStringList& r : SimulationCsv(QStringLiteral("meuse_scores.csv"))) {
            samples.append({ r[0].toDouble(), r[1].toDouble() });
            scores.append(r[2].toDouble());
        }
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_grid_dist.csv")))
            cells.append({ r[0], r[1] });
        source = PointsAround(samples);
        grid = PointsAround(cells);
        data = DecimalDataset(source, scores);
        dataValues = scores;
        // Rescaled by the run to nugget 0.05 / 0.64 and spherical 0.59 / 0.64.
        Model({ KrigingStructure(0, 0.05, 0), KrigingStructure(1, 0.59, 897) });
    }

    void Model(const QVector<VariogramBasicModelProps>& structures)
    {
        VariogramModelAtTProps atT;
        atT.structures = structures;
        model = VariogramModelProps();
        model.id = 1;
        model.name = QStringLiteral("score model");
        model.models.insert(TimeStamp(0, 100, true, true), atT);
    }

    // A square grid of side n, spacing 1.
    int Grid(int n)
    {
        QVector<QPointF> points;
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
                points.append({ double(column), double(row) });
        return PointsAround(points);
    }

    SimulationArguments Simple(int destination, int realizations) const
    {
        SimulationArguments a;
        a.srcDatasetId = data;
        a.destGeographyId = destination;
        a.seed = 1234;
        a.estimationType = 0;
        a.basicKrigingType = 0;
        a.maxObservations = 16;
        a.maxSimulatedValues = 16;
        a.majorRadius = a.minorRadius = 5000;
        a.startTime = 0;
        a.endTime = 100;
        a.realizations = realizations;
        a.outputFolder = QStringLiteral("simulation");
        a.outputName = QStringLiteral("Simulated scores");
        return a;
    }

    // The plug-in's own SGS, as the host loads it.
    bool Exported(const SimulationArguments& a, QVector<int>& ids)
    {
        using Function = bool (*)(const SimulationArguments&, const VariogramModelProps*, QVector<int>&);
        const auto sgs = Export<Function>("SGS");
        return sgs && sgs(a, &model, ids);
    }

    QVector<QVector<double>> Realizations(int id, int count, qint64 t = 50) const
    {
        QVector<QVector<double>> all;
        for (int r = 0; r < count; ++r)
            all.append(Realization(id, r, t));
        return all;
    }

    int source = -1;
    int grid = -1;
    int data = -1;
    QVector<double> dataValues;
    VariogramModelProps model;
};

} // namespace

// Conditioned on the scores and unconditional, 200 realizations each: the per-cell ensemble
// means and variances and the variogram of the realizations lie as close to gstat's first
// ensemble as its second does, within the script's margin of one half.
TEST_F(Simulation, MeuseEnsemblesAgreeWithGstats)
{
    Meuse();
    QVector<QPointF> cells;
    for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_grid_dist.csv")))
        cells.append({ r[0], r[1] });
    const QVector<QStringList> limits = SimulationCsv(QStringLiteral("limits.csv"));
    const QVector<QStringList> variograms = SimulationCsv(QStringLiteral("variograms.csv"));
    for (int c = 0; c < 2; ++c) {
        const QString name = c == 0 ? QStringLiteral("conditional") : QStringLiteral("unconditional");
        SCOPED_TRACE(name.toStdString());
        SimulationArguments a = Simple(grid, 200);
        if (c == 1)
            a.srcDatasetId = -1;
        QVector<int> ids;
        ASSERT_TRUE(Exported(a, ids));
        ASSERT_EQ(ids.size(), 1);
        const QVector<QVector<double>> ours = Realizations(ids[0], 200);
        ASSERT_EQ(ours.first().size(), 3103);
        const Ensemble e = Moments(ours);
        QVector<double> meanA, varA;
        for (const QStringList& r : SimulationCsv(name + QStringLiteral(".csv"))) {
            meanA.append(r[0].toDouble());
            varA.append(r[1].toDouble());
        }
        const QStringList& limit = limits[c];
        ASSERT_EQ(limit[0], name);
        EXPECT_LT(MeanAbsoluteDifference(e.means, meanA), limit[1].toDouble());
        EXPECT_LT(MeanAbsoluteDifference(e.variances, varA), limit[2].toDouble());
        const QVector<double> gamma = Variogram10(cells, ours);
        for (int lag = 0; lag < 10; ++lag) {
            const QStringList& row = variograms[c * 10 + lag];
            ASSERT_EQ(row[0], name);
            EXPECT_LT(std::fabs(gamma[lag] - row[2].toDouble()), limit[3].toDouble()) << "lag " << lag + 1;
        }
        const DatasetProps props = VELT_GetDatasetProperties(ids[0]);
        EXPECT_EQ(props.metaData.value(QStringLiteral("Origin")).toString(),
                  QStringLiteral("Sequential Gaussian simulation"));
    }
}

// A unit-sill field, whatever the model's sill, simulated without data in both modes: at any node
// the 400 realizations are 400 independent draws of a standard normal, so their mean lies within
// 4 / 20 of 0 and their variance within 4 sqrt(2 / 399) of 1.
TEST_F(Simulation, UnconditionalUnitSillNodesAreStandardNormal)
{
    const int side = 12;
    grid = Grid(side);
    Model({ KrigingStructure(1, 2.5, 6) });
    for (bool newPaths : { true, false }) {
        SCOPED_TRACE(newPaths ? "a path per realization" : "one path");
        SimulationArguments a = Simple(grid, 400);
        a.srcDatasetId = -1;
        a.newPathPerRealization = newPaths;
        a.majorRadius = a.minorRadius = 20;
        QVector<int> ids;
        ASSERT_TRUE(Exported(a, ids));
        const Ensemble e = Moments(Realizations(ids[0], 400));
        for (int node : { 0, side * side / 2 + side / 2, side * side - 1, 17 }) {
            EXPECT_LT(std::fabs(e.means[node]), 4.0 / 20) << node;
            EXPECT_LT(std::fabs(e.variances[node] - 1), 4 * std::sqrt(2.0 / 399)) << node;
        }
    }
}

// Unconditional ordinary kriging: the first node of a path has no neighbour, too few for the
// system's unbiasedness row, so it is drawn around the mean by simple kriging instead of being
// lost, and every later node has the earlier ones. So no realization misses a node, whichever
// realizations came before it and whether each has its own path or all share one.
TEST_F(Simulation, UnconditionalOrdinaryKrigingKeepsEveryNodeOfEveryRealization)
{
    grid = Grid(6);
    Model({ KrigingStructure(1, 1.0, 4) });
    for (bool newPaths : { true, false }) {
        SCOPED_TRACE(newPaths ? "a path per realization" : "one path");
        SimulationArguments a = Simple(grid, 12);
        a.srcDatasetId = -1;
        a.basicKrigingType = 1;
        a.newPathPerRealization = newPaths;
        a.majorRadius = a.minorRadius = 20;
        QVector<int> ids;
        ASSERT_TRUE(Exported(a, ids));
        const QVector<QVector<double>> realizations = Realizations(ids[0], 12);
        for (int r = 0; r < realizations.size(); ++r) {
            ASSERT_EQ(realizations[r].size(), 36) << "realization " << r;
            for (int node = 0; node < 36; ++node)
                EXPECT_TRUE(std::isfinite(realizations[r][node])) << "realization " << r << ", node " << node;
        }
    }
}

// Simulated onto the samples themselves, every realization is the data: each node has its
// datum at distance 0 and so no variance left (rounding leaves some 1e-16 of it, whose root
// moves a value by some 1e-8).
TEST_F(Simulation, ConditionalRealizationsReproduceTheDataWhereTheyLie)
{
    Meuse();
    for (int type : { 0, 1 }) {
        SCOPED_TRACE(type);
        SimulationArguments a = Simple(source, 3);
        a.basicKrigingType = type;
        QVector<int> ids;
        ASSERT_TRUE(Exported(a, ids));
        for (const QVector<double>& r : Realizations(ids[0], 3))
            for (int i = 0; i < dataValues.size(); ++i)
                ASSERT_NEAR(r[i], dataValues[i], 1e-6) << i;
    }
}

// One seed gives the same realizations bit for bit on 1, 2 and 8 threads, in both modes, over a
// grid larger than one stretch of systems; another seed gives others, and so does another interval
// of the same run.
TEST_F(Simulation, ASeedRepeatsARunOnAnyNumberOfThreads)
{
    Meuse();
    const int big = Grid(72);
    // Two intervals of the grid, [0, 50) and [50, 100].
    VariogramModelAtTProps atT = model.models.first();
    model.models.clear();
    model.models.insert(TimeStamp(0, 50, true, false), atT);
    model.models.insert(TimeStamp(50, 100, true, true), atT);
    for (bool newPaths : { true, false }) {
        SCOPED_TRACE(newPaths ? "a path per realization" : "one path");
        SimulationArguments a = Simple(big, 2);
        a.srcDatasetId = -1;
        a.basicKrigingType = 1;
        a.majorRadius = a.minorRadius = 10;
        a.newPathPerRealization = newPaths;
        QVector<QVector<double>> first;
        for (int threads : PoolSizes()) {
            SCOPED_TRACE(threads);
            const PoolSizeScope size(threads);
            QVector<int> ids;
            ASSERT_TRUE(Exported(a, ids));
            const QVector<QVector<double>> values = Realizations(ids[0], 2, 25) + Realizations(ids[0], 2, 75);
            ASSERT_EQ(values[0].size(), 72 * 72);
            if (first.isEmpty()) {
                first = values;
                EXPECT_FALSE(SameBits(values[0], values[1]));
                EXPECT_FALSE(SameBits(values[0], values[2]));
                continue;
            }
            for (int r = 0; r < values.size(); ++r)
                EXPECT_TRUE(SameBits(values[r], first[r])) << r;
        }
        a.seed = 1235;
        QVector<int> ids;
        ASSERT_TRUE(Exported(a, ids));
        EXPECT_FALSE(SameBits(Realization(ids[0], 0, 25), first[0]));
    }
}

namespace {
struct BadSimulation
{
    const char* name;
    std::function<void(SimulationArguments&, VariogramModelProps&, QTemporaryDir&)> change;
    // Called before each stretch of systems is built, with its first position.
    std::function<void(int)> hook;
    const char* warning;
    const char* log;
};
} // namespace

// Each leaves no dataset in the project and none in the list of created ids; an existing matrix
// file is left as it was.
TEST_F(Simulation, BadInputACancelAndAnExistingMatrixFileLeaveNothing)
{
    Meuse();
    const int big = Grid(72);
    const BadSimulation cases[] = {
        { "no interval with data", [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) {
             a.startTime = 200;
             a.endTime = 300;
         },
          nullptr, "Method warning/No time intervals with data were found",
          "Sequential Gaussian simulation: No valid time intervals." },
        { "start after end", [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) {
             a.startTime = 80;
             a.endTime = 20;
         },
          nullptr, "Method warning/The start time is after the end time", nullptr },
        { "zero realizations", [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) { a.realizations = 0; },
          nullptr, "No valid data/SGS completed but could not create any valid (non-empty) datasets",
          "SGS completed but could not create any valid (non-empty) datasets" },
        { "a model without structures",
          [](SimulationArguments&, VariogramModelProps& m, QTemporaryDir&) { m.models.first().structures.clear(); },
          nullptr, "Method warning/The variogram model has no structures",
          "<b>Sequential Gaussian simulation:</b> The variogram model has no structures" },
        { "a model without times", [](SimulationArguments&, VariogramModelProps& m, QTemporaryDir&) { m.models.clear(); },
          nullptr, "Method warning/The source dataset has no such variogram model", nullptr },
        { "estimation type 2", [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) { a.estimationType = 2; },
          nullptr, "Method warning/Invalid estimation type", nullptr },
        { "a trend without components",
          [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) { a.basicKrigingType = 2; }, nullptr,
          "Method warning/A trend needs at least one component", nullptr },
        { "an existing matrix file",
          [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir& d) {
              a.writeMatrixFile = true;
              a.matrixFilePath = d.filePath(QStringLiteral("kept.txt"));
              QFile kept(a.matrixFilePath);
              kept.open(QIODevice::WriteOnly);
              kept.write("kept");
          },
          nullptr, nullptr, nullptr },
        // Another program puts a folder where the file was made, before the run opens it.
        { "a matrix file taken before it is opened",
          [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir& d) {
              a.writeMatrixFile = true;
              a.matrixFilePath = d.filePath(QStringLiteral("matrix.txt"));
              SetMatrixFileOpenHook([](const QString& path) {
                  QFile::remove(path);
                  QDir().mkdir(path);
              });
          },
          nullptr, nullptr, "The output matrix file couldn't be opened for writing" },
        { "an unwritable matrix file",
          [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir& d) {
              a.writeMatrixFile = true;
              a.matrixFilePath = d.filePath(QStringLiteral("no such folder/matrix.txt"));
          },
          nullptr, nullptr, "The output matrix file couldn't be created" },
        { "a broken condition", nullptr,
          [](int first) {
              if (first > 0)
                  throw std::logic_error("a broken condition");
          },
          nullptr, "<b>Sequential Gaussian simulation:</b> a broken condition" },
        // Cancel pressed while the first realization's first stretch is built.
        { "cancel mid-realization", nullptr, [](int) { VELT_Progress::RequestCancel(); }, nullptr,
          "Sequential Gaussian simulation canceled" },
        // The same with one path for both realizations, whose systems are built once.
        { "a broken condition on one path",
          [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) { a.newPathPerRealization = false; },
          [](int first) {
              if (first > 0)
                  throw std::logic_error("a broken condition");
          },
          nullptr, "<b>Sequential Gaussian simulation:</b> a broken condition" },
        { "cancel on one path",
          [](SimulationArguments& a, VariogramModelProps&, QTemporaryDir&) { a.newPathPerRealization = false; },
          [](int first) {
              if (first > 0)
                  VELT_Progress::RequestCancel();
          },
          nullptr, "Sequential Gaussian simulation canceled" },
    };
    const VariogramModelProps meuseModel = model;
    for (const BadSimulation& c : cases) {
        SCOPED_TRACE(c.name);
        controller.log.clear();
        model = meuseModel;
        QTemporaryDir folder;
        SimulationArguments a = Simple(big, 2);
        a.majorRadius = a.minorRadius = 500000;
        if (c.change)
            c.change(a, model, folder);
        SimulationPath::SetPlanHook(c.hook);
        WarningBoxes boxes;
        // The run compiled into the test, whose hook is the one set.
        QVector<int> ids;
        EXPECT_FALSE(RunSequentialGaussianSimulation(a, &model, ids));
        SimulationPath::SetPlanHook(nullptr);
        SetMatrixFileOpenHook(nullptr);
        EXPECT_TRUE(ids.isEmpty());
        EXPECT_EQ(VELT_GetDatasetByName(big, a.outputName), -1);
        if (c.warning)
            EXPECT_EQ(boxes.Last(), QString::fromUtf8(c.warning));
        if (c.log)
            EXPECT_TRUE(controller.log.contains(QString::fromUtf8(c.log))) << controller.log.join('\n').toStdString();
        if (a.writeMatrixFile && QFileInfo(a.matrixFilePath).isFile()) {
            QFile kept(a.matrixFilePath);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("kept"));
            EXPECT_EQ(boxes.Last(), QStringLiteral("Method warning/The matrix output file already exists and was not "
                                                   "replaced: %1")
                                        .arg(a.matrixFilePath));
        }
    }
}

// The texts the user's progress dialog shows, in turn: with one path for every realization the
// systems of the destinations are built first, under their own text, and the realizations follow;
// with a path per realization only the simulation's text shows.
TEST_F(Simulation, OnePathShowsTheSystemsBeingBuiltBeforeTheSimulation)
{
    Meuse();
    const int small = Grid(20);
    const QString systems = QStringLiteral("Calculating kriging systems at destination locations...");
    const QString performing = QStringLiteral("Performing sequential Gaussian simulation...");
    const struct
    {
        bool newPathPerRealization;
        QStringList texts;
    } cases[] = { { false, { systems, performing } }, { true, { performing } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newPathPerRealization ? "a path per realization" : "one path");
        SimulationArguments a = Simple(small, 3);
        a.majorRadius = a.minorRadius = 500000;
        a.newPathPerRealization = c.newPathPerRealization;
        ProgressTexts texts;
        WarningBoxes boxes;
        QVector<int> ids;
        EXPECT_TRUE(RunSequentialGaussianSimulation(a, &model, ids)) << controller.log.join('\n').toStdString();
        texts.Stop();
        const QStringList shown = texts.Shown();
        const QStringList simulating = texts.ShownOf({ systems, performing });
        EXPECT_EQ(simulating.mid(simulating.size() - c.texts.size()), c.texts)
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown.count(systems), c.newPathPerRealization ? 0 : 1) << shown.join(QLatin1Char('|')).toStdString();
    }
}
