// What a sequential Gaussian simulation writes beside its values: the kriging matrix file, block
// by block in the order the nodes are visited, the back transform of its normal scores, and the
// long description of its dataset.

#include "SimulationDescription.h"
#include "SimulationRun.h"

#include "../kriging/KrigingTestData.h"
#include "LoadedVarigon.h"
#include "PluginGeographies.h"
#include "WarningBoxes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class SimulationOutput : public LoadedVarigon
{
protected:
    // A spherical model of sill 1 and range 10: C(3) = 0.5635.
    void Model()
    {
        VariogramModelAtTProps atT;
        atT.structures = { KrigingStructure(1, 1, 10) };
        model.id = 1;
        model.name = QStringLiteral("unit model");
        model.models.insert(TimeStamp(0, 100, true, true), atT);
    }

    SimulationArguments Simple(int dataset, int destination) const
    {
        SimulationArguments a;
        a.srcDatasetId = dataset;
        a.destGeographyId = destination;
        a.seed = 5;
        a.maxObservations = 16;
        a.maxSimulatedValues = 16;
        a.majorRadius = a.minorRadius = 100;
        a.endTime = 100;
        a.realizations = 2;
        a.outputFolder = QStringLiteral("simulation");
        a.outputName = QStringLiteral("Simulated");
        return a;
    }

    QByteArray MatrixFile(const SimulationArguments& a)
    {
        QFile file(a.matrixFilePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    VariogramModelProps model;
    QTemporaryDir folder;
};

} // namespace

// One datum 3 from the first of two nodes: its matrix is [1], its right-hand side and weight
// C(3), its value the datum; every line ends in CRLF. A new path per realization writes each
// realization's blocks after its line; one path writes every matrix once and the data blocks once
// per realization. The first node of an unconditional path has no neighbour: no matrix block, and
// a data block with empty neighbour sections.
TEST_F(SimulationOutput, TheMatrixFileHoldsEveryNodesBlocksInVisitingOrder)
{
    Model();
    const int source = PointsAround({ { 3, 0 } });
    const int dataset = DecimalDataset(source, { 2 });
    const int nodes = PointsAround({ { 0, 0 }, { 50, 50 } });
    for (bool newPaths : { true, false }) {
        SCOPED_TRACE(newPaths ? "a path per realization" : "one path");
        SimulationArguments a = Simple(dataset, nodes);
        a.newPathPerRealization = newPaths;
        a.writeMatrixFile = true;
        a.matrixFilePath = folder.filePath(newPaths ? QStringLiteral("a.txt") : QStringLiteral("b.txt"));
        // The two nodes are 70 apart, beyond the range but within the radius: each has the other
        // as an earlier neighbour or none.
        QVector<int> ids;
        ASSERT_TRUE(RunSequentialGaussianSimulation(a, &model, ids));
        const QByteArray text = MatrixFile(a);
        EXPECT_EQ(text.count("\n"), text.count("\r\n"));
        EXPECT_EQ(text.count("Realization "), 2);
        const int firstRealization = text.indexOf("Realization 1\r\n");
        const int secondRealization = text.indexOf("Realization 2\r\n");
        ASSERT_GE(firstRealization, 0);
        ASSERT_GT(secondRealization, firstRealization);
        const QByteArray node0 = "Kriging matrix for destination object id: 0.\r\n";
        // Node 0 has the datum, and node 1 too when it comes first: one or two matrix blocks per
        // path, written once per path.
        const int matrices = text.count("Kriging matrix for destination object id: ");
        EXPECT_EQ(text.count(node0), newPaths ? 2 : 1);
        EXPECT_GE(matrices, newPaths ? 2 : 1);
        EXPECT_EQ(text.count("Data for destination object, "), 4);
        EXPECT_EQ(text.count("Data for destination object, 0 at (0, 0):\r\n"), 2);
        EXPECT_EQ(text.count("simulated neighbors\r\n"), 4);
        if (!newPaths)
            EXPECT_LT(text.lastIndexOf("Kriging matrix"), firstRealization);
        // The datum's row: id, x, y, right-hand side, weight, value.
        EXPECT_TRUE(
            text.contains("\t\t\t\tR.H.S.\tkriging\tdataset\r\n\tId\tx\ty\tvector\tweights\tvalue\r\n\t0\t3\t0\t"
                          "0.5635\t"))
            << text.toStdString();
        const QVector<double> realization = [&] {
            const VELT_ConstDataContainer d(ids[0], 50, 0, false);
            return QVector<double> { d.value(0), d.value(1) };
        }();
        EXPECT_TRUE(std::isfinite(realization[0]));
    }
    // Unconditional: the first node of the path has nothing to be kriged from. The file is there
    // from an earlier run, and the user agreed to replace it.
    SimulationArguments a = Simple(-1, nodes);
    a.realizations = 1;
    a.writeMatrixFile = true;
    a.matrixFilePath = folder.filePath(QStringLiteral("c.txt"));
    a.replaceMatrixFile = true;
    {
        QFile earlier(a.matrixFilePath);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(100000, 'x'));
    }
    QVector<int> ids;
    ASSERT_TRUE(RunSequentialGaussianSimulation(a, &model, ids));
    const QByteArray text = MatrixFile(a);
    EXPECT_FALSE(text.contains("xxx"));
    EXPECT_EQ(text.count("Kriging matrix for destination object id: "), 1);
    EXPECT_EQ(text.count("Data for destination object, "), 2);
    EXPECT_TRUE(text.contains("\tId\tx\ty\tvector\tweights\tvalue\r\nsimulated neighbors\r\n\r\n"))
        << text.toStdString();
}

// Two data at one place make every system singular: each leaves its block with the note and no
// data block, and the run ends without values.
TEST_F(SimulationOutput, ASystemThatCannotBeSolvedLeavesItsNoteAndNoDataBlock)
{
    Model();
    const int source = PointsAround({ { 3, 0 }, { 3, 0 } });
    const int dataset = DecimalDataset(source, { 2, 2 });
    const int nodes = PointsAround({ { 0, 0 }, { 1, 1 } });
    SimulationArguments a = Simple(dataset, nodes);
    a.writeMatrixFile = true;
    a.matrixFilePath = folder.filePath(QStringLiteral("singular.txt"));
    WarningBoxes boxes;
    QVector<int> ids;
    EXPECT_FALSE(RunSequentialGaussianSimulation(a, &model, ids));
    EXPECT_EQ(boxes.Last(),
              QStringLiteral("No valid data/SGS completed but could not create any valid (non-empty) datasets"));
    const QByteArray text = MatrixFile(a);
    EXPECT_EQ(
        text.count("Note: This matrix was found to be non-invertible or ill-conditioned; estimation was skipped at "
                   "this location\r\n"),
        4);
    EXPECT_EQ(text.count("Data for destination object, "), 0);
}

// Back from normal scores through a reference of 1 and 3 (at cumulative probabilities 1/4 and
// 3/4), between 0 and 4 without tails: a score y goes to 1 + 4 (Phi(y) - 1/4) inside, to 0 below
// and 4 above. The same seed without the back transform gives the scores.
TEST_F(SimulationOutput, BackTransformedValuesAreTheScoresThroughTheReferencesTable)
{
    Model();
    QVector<QPointF> points;
    for (int i = 0; i < 30; ++i)
        points.append({ double(i % 6), double(i / 6) });
    const int nodes = PointsAround(points);
    const int reference = DecimalDataset(PointsAround({ { 0, 0 }, { 1, 0 } }), { 1, 3 });
    SimulationArguments a = Simple(-1, nodes);
    a.realizations = 1;
    QVector<int> scores;
    ASSERT_TRUE(RunSequentialGaussianSimulation(a, &model, scores));
    a.backTransform = true;
    a.btReferenceDatasetId = reference;
    a.minSimulatedValue = 0;
    a.maxSimulatedValue = 4;
    QVector<int> back;
    ASSERT_TRUE(RunSequentialGaussianSimulation(a, &model, back));
    const VELT_ConstDataContainer y(scores[0], 50, 0, false);
    const VELT_ConstDataContainer z(back[0], 50, 0, false);
    int inside = 0;
    for (int i = 0; i < 30; ++i) {
        const double p = 0.5 * std::erfc(-y.value(i) / std::sqrt(2.0));
        const double expected = p < 0.25 ? 0.0 : p >= 0.75 ? 4.0 : 1 + 4 * (p - 0.25);
        inside += p >= 0.25 && p < 0.75;
        EXPECT_NEAR(z.value(i), expected, 1e-12) << i;
    }
    EXPECT_GT(inside, 5);
    QVariant normal;
    ASSERT_TRUE(VELT_GetDatasetAttribute(scores[0], QStringLiteral("Normal scores"), normal));
    EXPECT_EQ(normal.toInt(), 1);
    ASSERT_TRUE(VELT_GetDatasetAttribute(back[0], QStringLiteral("Normal scores"), normal));
    EXPECT_EQ(normal.toInt(), 0);
}

namespace {
struct DescriptionCase
{
    const char* name;
    std::function<void(SimulationArguments&)> change;
    QStringList present;
    QStringList absent;
};
} // namespace

// Every setting a line, as the run was asked; names of geographies and datasets by pairs.
TEST_F(SimulationOutput, TheDescriptionListsEverySettingOfTheRun)
{
    Model();
    const int source = PointsAround({ { 3, 0 } });
    const int dataset = DecimalDataset(source, { 2 });
    const int nodes = PointsAround({ { 0, 0 } });
    const int drift = DecimalDataset(source, { 1 });
    const int nodeDrift = DecimalDataset(nodes, { 1 });
    const QString src = VELT_GetGeographyProperties(source).name + QStringLiteral(":z");
    const QString dest = VELT_GetGeographyProperties(nodes).name;
    QString start, end;
    VELT_GetTimeString(VELT_GetGeographyProperties(source).timeFormat, 0, start);
    VELT_GetTimeString(VELT_GetGeographyProperties(source).timeFormat, 100, end);
    const DescriptionCase cases[] = {
        { "simple kriging", nullptr,
          { QStringLiteral("Input parameters:\n Use conditioned simulation = Yes\n Source dataset = %1\n Calculate custom "
                           "centroids for source geography = No\n Destination geography = %2\n Calculate custom "
                           "centroids for destination geography = No\n Random number seed = 5\n Generate new random "
                           "path for each realization = Yes\n Number of realizations to generate = 2\n Kriging "
                           "estimation type = No secondary information\n Kriging type: Simple\n Variogram model = unit "
                           "model\n Search type = Non-stratified\n Minimum observations = 0\n Maximum observations = "
                           "16\n Distance metric = Euclidean\n Major radius = 100\n Minor radius = 100\n Azimuth = 0\n "
                           "Perform back transform = No\n Start time = %3\n End time = %4\n Generate kriging matrix "
                           "file = No\n Output folder name = simulation\n")
                .arg(src, dest, start, end) },
          { QStringLiteral("discretization") } },
        { "unconditional", [](SimulationArguments& a) { a.srcDatasetId = -1; },
          { QStringLiteral(" Use conditioned simulation = No\n Destination geography = ") },
          { QStringLiteral("Source dataset") } },
        { "a trend in list order",
          [](SimulationArguments& a) {
              a.basicKrigingType = 2;
              a.trendComponents = { 3, 0, 7 };
          },
          { QStringLiteral(" Kriging type: Trend\n Trend components = X-Y, X\n") }, {} },
        { "a trend without components", [](SimulationArguments& a) { a.basicKrigingType = 2; },
          { QStringLiteral(" Trend components = \n") }, {} },
        { "octants by the variogram",
          [](SimulationArguments& a) {
              a.searchType = 2;
              a.maxObservations = 4;
              a.distanceMetric = 1;
          },
          { QStringLiteral(" Search type = Octant\n"), QStringLiteral(" Maximum observations per octant= 4\n"),
            QStringLiteral(" Distance metric = Variogram model\n Radius = 100\n") },
          { QStringLiteral("Major radius") } },
        { "external drifts",
          [&](SimulationArguments& a) {
              a.estimationType = 1;
              a.secondaryKind = 1;
              a.srcDrift[1] = drift;
              a.destDrift[1] = nodeDrift;
          },
          { QStringLiteral(" Kriging estimation type = Using secondary information\n Kriging type: External drifts\n "
                           "Drift datasets:\n  z and z\n Variogram model") },
          {} },
        { "a back transform with a hyperbolic upper tail",
          [](SimulationArguments& a) {
              a.backTransform = true;
              a.btReferenceDatasetId = a.srcDatasetId;
              a.minSimulatedValue = 0.5;
              a.maxSimulatedValue = 12;
              a.useUpperTail = true;
              a.upperTailType = 1;
              a.upperTailExponent = 1.5;
          },
          { QStringLiteral(" Perform back transform = Yes\n Reference dataset for back transform = z\n Minimum simulated "
                           "value = 0.5\n Maximum simulated value = 12\n Use lower-tail extrapolation model (power "
                           "model) = No\n Use upper-tail extrapolation model = Yes\n Upper-tail extrapolation model "
                           "type = Hyperbolic model\n Power model exponent = 1.5\n Start time") },
          { QStringLiteral("Weight dataset") } },
        { "a matrix file",
          [](SimulationArguments& a) {
              a.writeMatrixFile = true;
              a.matrixFilePath = QStringLiteral("/somewhere/m.txt");
          },
          { QStringLiteral(" Generate kriging matrix file = Yes\n Matrix file location = /somewhere/m.txt\n") }, {} },
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationArguments a = Simple(dataset, nodes);
        if (c.change)
            c.change(a);
        const QString text = SimulationDescription(a, model);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Created by SGS method on "))) << text.toStdString();
        for (const QString& p : c.present)
            EXPECT_TRUE(text.contains(p)) << text.toStdString();
        for (const QString& p : c.absent)
            EXPECT_FALSE(text.contains(p)) << text.toStdString();
    }
    // The dataset a run keeps carries it.
    QVector<int> ids;
    ASSERT_TRUE(RunSequentialGaussianSimulation(Simple(dataset, nodes), &model, ids));
    QString stored;
    VELT_GetLongDescription(ids[0], stored);
    EXPECT_TRUE(stored.contains(QStringLiteral(" Kriging type: Simple\n Variogram model = unit model\n")));
}
