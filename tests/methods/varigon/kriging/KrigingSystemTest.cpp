// The kriging system of one destination block against gstat: log(zinc) of the meuse samples at
// every meuse.grid cell with one fixed model, by ordinary, simple, universal and external-drift
// kriging of the 16 nearest samples, ordinary kriging of all of them and of 40 m blocks
// (tests/data/kriging/kriging.R writes the expected files), and universal kriging of all of them
// (trend_global.R). Beside them, systems small enough to solve by hand.

#include "KrigingDestinations.h"
#include "KrigingIntervalFields.h"
#include "KrigingNeighbors.h"
#include "KrigingSystem.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "KrigingTestData.h"
#include "TestPaths.h"
#include "VELT_Progress.h"

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// vgm(0.59, "Sph", 897, 0.05).
KrigingModel MeuseModel()
{
    VariogramModelAtTProps props;
    props.structures = { KrigingStructure(0, 0.05, 0), KrigingStructure(1, 0.59, 897) };
    return KrigingModel(props);
}

class Tree
{
public:
    explicit Tree(const QVector<QPointF>& points)
    {
        QVector<QPair<QPointF, int>> entries;
        for (int i = 0; i < points.size(); ++i)
            entries.append({ points[i], i });
        handle = VELT_CreatePointTreeFromPoints(entries, PT_RotationMatrix());
    }
    ~Tree() { VELT_DeletePointTree(handle); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    int handle = -1;
};

class KrigingSystemFixture : public InstalledController
{
protected:
    int Points(const QVector<QPointF>& points) { return PointsAround(points); }

    int Dataset(int geography, const QVector<double>& values) { return DecimalDataset(geography, values); }

    // Sources and destinations on two geographies, the destination's variance that of a point.
    KrigingSettings Settings(int type, int source, const QVector<QPointF>& sources, int values, int destination,
                             const QVector<QPointF>& destinations, const KrigingModel& model)
    {
        KrigingSettings k;
        k.krigingType = type;
        k.srcGeoProps = VELT_GetGeographyProperties(source);
        k.destGeoProps = VELT_GetGeographyProperties(destination);
        k.srcPoints = sources;
        k.destPoints = destinations;
        k.model = model;
        k.srcData = VELT_ConstDataContainer(values, 50, 0, false);
        k.srcChecker = VELT_MissingValueChecker(k.srcData);
        k.destChecker = VELT_MissingValueChecker(k.destGeoProps);
        SetDestinationVariances(k);
        return k;
    }
    // log(zinc) of the Meuse samples and the cells of its grid as two point geographies, with the
    // search of the 16 nearest samples that gstat's nmax = 16 makes.
    struct MeuseOnItsGrid
    {
        QVector<QPointF> samples, cells;
        int samplesId = -1, cellsId = -1, logZincId = -1;
        std::shared_ptr<Tree> tree;
        SearchSettings search;
    };

    MeuseOnItsGrid Meuse()
    {
        MeuseOnItsGrid meuse;
        QVector<double> logZinc;
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_logzinc.csv"))) {
            meuse.samples.append({ r[0], r[1] });
            logZinc.append(r[2]);
        }
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_grid_dist.csv")))
            meuse.cells.append({ r[0], r[1] });
        meuse.samplesId = Points(meuse.samples);
        meuse.cellsId = Points(meuse.cells);
        meuse.logZincId = Dataset(meuse.samplesId, logZinc);
        meuse.tree = std::make_shared<Tree>(meuse.samples);
        meuse.search.pointTreeId = meuse.tree->handle;
        meuse.search.sourcePoints = meuse.samples;
        meuse.search.maxObservations = 16;
        meuse.search.minObservations = 1;
        meuse.search.radius = 1e12;
        return meuse;
    }
};

struct GstatCase
{
    const char* name;
    int krigingType;
    double globalMean;
    QVector<int> trend;
    bool drift;
    // 0: every sample.
    int neighbours;
    bool blocks;
    const char* expected;
};

class KrigingAgainstGstat : public KrigingSystemFixture, public ::testing::WithParamInterface<GstatCase>
{
};

} // namespace

TEST_P(KrigingAgainstGstat, EveryMeuseGridCellWithinOneInAHundredMillion)
{
    const GstatCase& c = GetParam();
    const QVector<QVector<double>> samples = KrigingCsv(QStringLiteral("meuse_logzinc.csv"));
    const QVector<QVector<double>> grid = KrigingCsv(QStringLiteral("meuse_grid_dist.csv"));
    const QVector<QVector<double>> expected = KrigingCsv(QLatin1String(c.expected));
    ASSERT_EQ(samples.size(), 155);
    ASSERT_EQ(grid.size(), 3103);
    ASSERT_EQ(expected.size(), 3103);
    QVector<QPointF> sourcePoints, cellPoints;
    QVector<double> logZinc, sourceDrift, cellDrift;
    for (const QVector<double>& r : samples) {
        sourcePoints.append({ r[0], r[1] });
        logZinc.append(r[2]);
        sourceDrift.append(r[3]);
    }
    for (const QVector<double>& r : grid) {
        cellPoints.append({ r[0], r[1] });
        cellDrift.append(r[2]);
    }
    const int source = Points(sourcePoints);
    const int cells = Points(cellPoints);
    ASSERT_GE(source, 0);
    ASSERT_GE(cells, 0);
    KrigingSettings k =
        Settings(c.krigingType, source, sourcePoints, Dataset(source, logZinc), cells, cellPoints, MeuseModel());
    k.globalMean = c.globalMean;
    k.trendCoefficients = c.trend;
    if (c.drift) {
        k.srcDriftData = { VELT_ConstDataContainer(Dataset(source, sourceDrift), 50, 0, false) };
        k.destDriftData = { VELT_ConstDataContainer(Dataset(cells, cellDrift), 50, 0, false) };
    }
    if (c.blocks) {
        // 4 x 4 points 10 m apart, as gstat's block of the same offsets and weights.
        k.destSupport = 2;
        k.supportCase = 1;
        for (const QPointF& p : cellPoints) {
            Discretization points;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    points.append({ p.x() + (i - 1.5) * 10, p.y() + (j - 1.5) * 10, 1.0 / 16 });
            k.destDiscretization.append(points);
            k.destBounds.append(QRectF(p.x() - 15, p.y() - 15, 30, 30));
        }
    }
    KrigingCovarianceCache cache(k);
    Tree tree(sourcePoints);
    SearchSettings search;
    search.pointTreeId = tree.handle;
    search.sourcePoints = sourcePoints;
    search.maxObservations = c.neighbours;
    search.minObservations = 1;
    search.radius = 1e12;
    search.sourceChecker = k.srcChecker;
    QVector<int> everySample;
    for (int i = 0; i < sourcePoints.size(); ++i)
        everySample.append(i);

    KrigingSystemCache reuse;
    int worst = -1;
    double worstError = 0;
    for (int cell = 0; cell < cellPoints.size(); ++cell) {
        QVector<int> neighbours = c.neighbours > 0 ? QVector<int>() : everySample;
        if (c.neighbours > 0) {
            ASSERT_TRUE(FindKrigingNeighbors(cell, cellPoints[cell], k, search, neighbours));
        }
        KrigingOutput output(1, 0, 0);
        ASSERT_TRUE(KrigeDestinationBlock(k, cache, { cell }, cellPoints[cell], neighbours, output, &reuse))
            << "cell " << cell;
        ASSERT_TRUE(output.missing.isEmpty()) << "cell " << cell;
        const double estimateError = std::fabs(output.estimates[0] - expected[cell][0]) / std::fabs(expected[cell][0]);
        // gstat leaves the nugget out of a block's mean covariance with itself; the mean over its
        // 16 x 16 point pairs holds it on the 16 pairs of a point with itself.
        const double expectedVariance = expected[cell][1] + (c.blocks ? 0.05 / 16 : 0.0);
        const double varianceError = std::fabs(output.variances[0] - expectedVariance) / expectedVariance;
        if (std::max(estimateError, varianceError) > worstError) {
            worstError = std::max(estimateError, varianceError);
            worst = cell;
        }
    }
    EXPECT_LT(worstError, 1e-8) << "worst at cell " << worst;
}

INSTANTIATE_TEST_SUITE_P(
    Meuse, KrigingAgainstGstat,
    ::testing::Values(GstatCase { "ordinary", 1, 0, {}, false, 16, false, "ok16.csv" },
                      GstatCase { "simple", 0, 5.9, {}, false, 16, false, "sk16.csv" },
                      GstatCase { "universal", 2, 0, { 0, 1 }, false, 16, false, "uk16.csv" },
                      GstatCase { "external_drift", 4, 0, {}, true, 16, false, "ked16.csv" },
                      GstatCase { "ordinary_all_samples", 1, 0, {}, false, 0, false, "okglobal.csv" },
                      GstatCase { "universal_all_samples", 2, 0, { 0, 1 }, false, 0, false, "ukglobal.csv" },
                      GstatCase { "ordinary_blocks", 1, 0, {}, false, 16, true, "okblock16.csv" }),
    [](const ::testing::TestParamInfo<GstatCase>& info) { return std::string(info.param.name); });

namespace {

// One spherical structure of sill 1 and range 10, without nugget.
KrigingModel UnitSpherical()
{
    VariogramModelAtTProps props;
    props.structures = { KrigingStructure(1, 1.0, 10) };
    return KrigingModel(props);
}

// gamma(h) of that structure.
double UnitGamma(double h) { return h >= 10 ? 1.0 : 1.5 * h / 10 - 0.5 * std::pow(h / 10, 3); }

struct SmallCase
{
    const char* name;
    int krigingType;
    QVector<QPointF> sources;
    QVector<double> values;
    QPointF destination;
    double globalMean;
    double estimate;
    double variance;
};

class SmallSystems : public KrigingSystemFixture, public ::testing::WithParamInterface<SmallCase>
{
};

} // namespace

TEST_P(SmallSystems, EstimateAndVarianceAsWorkedByHand)
{
    const SmallCase& c = GetParam();
    const int sources = Points(c.sources);
    const int destinations = Points({ c.destination });
    KrigingSettings k = Settings(c.krigingType, sources, c.sources, Dataset(sources, c.values), destinations,
                                 { c.destination }, UnitSpherical());
    k.globalMean = c.globalMean;
    k.writeMatrixReport = true;
    KrigingCovarianceCache cache(k);
    QVector<int> neighbours;
    for (int i = 0; i < c.sources.size(); ++i)
        neighbours.append(i);
    KrigingOutput output(1, 0, 0);
    const bool solved = KrigeDestinationBlock(k, cache, { 0 }, c.destination, neighbours, output);
    if (std::isnan(c.estimate)) {
        EXPECT_FALSE(solved);
        EXPECT_EQ(output.missing, QVector<int>({ 0 }));
        EXPECT_TRUE(
            output.report.contains(QLatin1String("Note: This matrix was found to be non-invertible or "
                                                 "ill-conditioned; estimation was skipped at this location\r\n")));
        return;
    }
    ASSERT_TRUE(solved);
    ASSERT_TRUE(output.missing.isEmpty());
    EXPECT_NEAR(output.estimates[0], c.estimate, 1e-12);
    EXPECT_NEAR(output.variances[0], c.variance, 1e-12);
}

// Ordinary, one neighbour at 5: the weight 1 and the variance 2 gamma(5) = 1.375. Simple, the same:
// the weight c / C0 = 0.3125, the rest 0.6875 of the mean 2, the variance 1 - 0.3125^2. Two
// neighbours at one place without nugget: no solution.
INSTANTIATE_TEST_SUITE_P(
    Hand, SmallSystems,
    ::testing::Values(
        SmallCase { "ordinary_one_neighbour", 1, { { 0, 0 } }, { 10 }, { 5, 0 }, 0, 10, 2 * UnitGamma(5) },
        SmallCase { "simple_one_neighbour",
                    0,
                    { { 0, 0 } },
                    { 10 },
                    { 5, 0 },
                    2,
                    0.3125 * 10 + 0.6875 * 2,
                    1 - 0.3125 * 0.3125 },
        SmallCase { "ordinary_coincident", 1, { { 0, 0 }, { 0, 0 }, { 3, 0 } }, { 1, 2, 3 }, { 1, 1 }, 0, NAN, NAN },
        SmallCase { "simple_coincident", 0, { { 0, 0 }, { 0, 0 } }, { 1, 2 }, { 1, 1 }, 0, NAN, NAN }),
    [](const ::testing::TestParamInfo<SmallCase>& info) { return std::string(info.param.name); });

TEST_F(KrigingSystemFixture, BuildersOfOneNeighbourAndOfANegativeDrift)
{
    const int sources = Points({ { 0, 0 } });
    const int destinations = Points({ { 5, 0 } });
    KrigingSettings k =
        Settings(1, sources, { { 0, 0 } }, Dataset(sources, { 10 }), destinations, { { 5, 0 } }, UnitSpherical());
    k.srcDriftData = { VELT_ConstDataContainer(Dataset(sources, { 6 }), 50, 0, false) };
    k.destDriftData = { VELT_ConstDataContainer(Dataset(destinations, { -3 }), 50, 0, false) };
    KrigingCovarianceCache cache(k);
    velt_matrix m;
    velt_vector v;
    ASSERT_TRUE(BuildOrdinaryKrigingMatrix(k, { 0 }, cache, m));
    ASSERT_TRUE(BuildOrdinaryKrigingVector(k, { 0 }, cache, 0, v));
    ASSERT_EQ(m.rows(), 2);
    EXPECT_EQ(m(0, 0), 1.0);
    EXPECT_EQ(m(0, 1), 1.0);
    EXPECT_EQ(m(1, 0), 1.0);
    EXPECT_EQ(m(1, 1), 0.0);
    ASSERT_EQ(v.size(), 2);
    EXPECT_NEAR(v[0], 1 - UnitGamma(5), 1e-15);
    EXPECT_EQ(v[1], 1.0);
    // The drift row is scaled by s / |g| = 1 / 3, and its right-hand side is -s.
    const QVector<double> scales = DriftScales(k, 0);
    ASSERT_TRUE(BuildDriftKrigingMatrix(k, { 0 }, cache, scales, m));
    ASSERT_TRUE(BuildDriftKrigingVector(k, { 0 }, cache, 0, scales, v));
    ASSERT_EQ(m.rows(), 3);
    EXPECT_DOUBLE_EQ(m(2, 0), 6.0 / 3);
    EXPECT_DOUBLE_EQ(m(0, 2), 6.0 / 3);
    EXPECT_EQ(m(2, 2), 0.0);
    EXPECT_DOUBLE_EQ(v[2], -1.0);
}

TEST_F(KrigingSystemFixture, TrendTermsAreTakenFromTheBlockInUnitsOfItsFarthestNeighbour)
{
    KrigingSettings k;
    k.srcPoints = { { 100, 100 }, { 250, 30 }, { 180, 60 } };
    // The farthest offset along an axis is 100, of the first neighbour in x.
    const TrendFrame frame = TrendFrameOf(k, QPointF(200, 50), { 0, 1, 2 });
    EXPECT_EQ(frame.scale, 100.0);
    // A neighbour at (100, 100) lies at (-1, 0.5) units from the block.
    EXPECT_DOUBLE_EQ(TrendTerm(0, frame, QPointF(100, 100)), -1.0);
    EXPECT_DOUBLE_EQ(TrendTerm(1, frame, QPointF(100, 100)), 0.5);
    EXPECT_DOUBLE_EQ(TrendTerm(2, frame, QPointF(100, 100)), 1.0);
    EXPECT_DOUBLE_EQ(TrendTerm(3, frame, QPointF(100, 100)), -0.5);
    EXPECT_DOUBLE_EQ(TrendTerm(4, frame, QPointF(100, 100)), 0.25);
    EXPECT_EQ(TrendTerm(0, frame, QPointF(200, 50)), 0.0);
    // Only the neighbours set the unit: without the first, the second's 50 in x.
    EXPECT_EQ(TrendFrameOf(k, QPointF(200, 50), { 1, 2 }).scale, 50.0);
    // Neighbours all at the block's location leave the unit 1.
    k.srcPoints = { { 200, 50 } };
    EXPECT_EQ(TrendFrameOf(k, QPointF(200, 50), { 0 }).scale, 1.0);
}

namespace {

struct PopulationCase
{
    const char* name;
    int adjustment;
    // The diagonal's term of source k, from the population p, D = 100 and the mean rate m = 0.052.
    double (*diagonal)(double p);
};

class PopulationSystems : public KrigingSystemFixture, public ::testing::WithParamInterface<PopulationCase>
{
};

} // namespace

// Three sources farther apart than the range: the simple-kriging matrix is diagonal, so each weight
// is its covariance to the destination over its own diagonal entry.
TEST_P(PopulationSystems, ThreeSourcesWeighedByTheirOwnDiagonal)
{
    const PopulationCase& c = GetParam();
    const QVector<QPointF> at = { { 0, 0 }, { 20, 0 }, { 40, 0 } };
    const QVector<double> rates = { 2, 4, 6 };
    const QVector<double> population = { 100, 200, 700 };
    const int sources = Points(at);
    const int destinations = Points({ { 3, 0 }, { 23, 0 } });
    KrigingSettings k =
        Settings(0, sources, at, Dataset(sources, rates), destinations, { { 3, 0 }, { 23, 0 } }, UnitSpherical());
    k.globalMean = 4;
    k.populationAdjustment = c.adjustment;
    k.populationDenominator = 100;
    k.populationData = VELT_ConstDataContainer(Dataset(sources, population), 50, 0, false);
    SetMeanRate(k);
    // (2 + 8 + 42) / 1000.
    ASSERT_NEAR(k.meanRate, 0.052, 1e-15);
    KrigingCovarianceCache cache(k);
    for (int d = 0; d < 2; ++d) {
        KrigingOutput output(1, 0, 0);
        ASSERT_TRUE(KrigeDestinationBlock(k, cache, { d }, k.destPoints[d], { 0, 1, 2 }, output));
        const double c0 = 1 - UnitGamma(3);
        const double lambda = c0 / c.diagonal(population[d]);
        EXPECT_NEAR(output.estimates[0], lambda * rates[d] + (1 - lambda) * 4, 1e-12) << d;
        EXPECT_NEAR(output.variances[0], 1 - lambda * c0, 1e-12) << d;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hand, PopulationSystems,
    ::testing::Values(PopulationCase { "poisson", 1, [](double p) { return 1 + 100.0 * 100 * 0.052 / p; } },
                      PopulationCase { "binomial", 2,
                                       [](double p) { return (1 - 1 / p) * 1 + 100.0 * 100 * 0.052 * 0.948 / p; } }),
    [](const ::testing::TestParamInfo<PopulationCase>& info) { return std::string(info.param.name); });

// The by-products of a block against gstat's generalized least-squares trend (its BLUE) over the
// same 16 samples: the ordinary case's local mean, whose factorial components add up with it to
// the estimate, and the universal case's trend at the cell with its slopes in units of the
// coordinates (tests/data/kriging/kriging.R works them out with R's solve). Then a quadratic trend
// over every sample at one cell in 50: each of its six coefficients, about the cell, in units of the
// coordinates (per metre, per square metre) with its variance, against the generalised least
// squares of trend_quadratic.R.
TEST_F(KrigingSystemFixture, MeansComponentsAndTrendCoefficientsOfMeuseAgainstTheirLeastSquares)
{
    const QVector<QVector<double>> trend = KrigingCsv(QStringLiteral("trend16.csv"));
    const QVector<QVector<double>> ordinary = KrigingCsv(QStringLiteral("ok16.csv"));
    ASSERT_EQ(trend.size(), 3103);
    const MeuseOnItsGrid meuse = Meuse();
    const QVector<QPointF>& sourcePoints = meuse.samples;
    const QVector<QPointF>& cellPoints = meuse.cells;
    const int source = meuse.samplesId, cells = meuse.cellsId, values = meuse.logZincId;
    SearchSettings search = meuse.search;

    KrigingSettings factorial = Settings(1, source, sourcePoints, values, cells, cellPoints, MeuseModel());
    factorial.spatialComponents = true;
    factorial.estimateMean = true;
    SetDestinationVariances(factorial);
    KrigingSettings universal = Settings(2, source, sourcePoints, values, cells, cellPoints, MeuseModel());
    universal.trendCoefficients = { 0, 1 };
    universal.trendComponents = true;
    universal.estimateMean = true;
    search.sourceChecker = factorial.srcChecker;
    KrigingCovarianceCache factorialCache(factorial);
    KrigingCovarianceCache universalCache(universal);

    auto near = [](double actual, double expected, double relative) {
        return std::fabs(actual - expected) <= relative * std::fabs(expected);
    };
    int wrong = 0;
    for (int cell = 0; cell < cellPoints.size(); ++cell) {
        QVector<int> neighbours;
        ASSERT_TRUE(FindKrigingNeighbors(cell, cellPoints[cell], factorial, search, neighbours));
        KrigingOutput f(1, 0, 2);
        ASSERT_TRUE(KrigeDestinationBlock(factorial, factorialCache, { cell }, cellPoints[cell], neighbours, f));
        KrigingOutput u(1, 3, 0);
        ASSERT_TRUE(KrigeDestinationBlock(universal, universalCache, { cell }, cellPoints[cell], neighbours, u));
        const QVector<double>& r = trend[cell];
        const bool ok =
            near(f.estimates[0], ordinary[cell][0], 1e-8)
            && near(f.componentEstimates[0][0] + f.componentEstimates[1][0] + f.meanEstimates[0], f.estimates[0], 1e-12)
            &&
            // Away from the samples the nugget component is 0, with the nugget as its variance.
            f.componentEstimates[0][0] == 0.0 && near(f.componentVariances[0][0], 0.05, 1e-12)
            && near(f.meanEstimates[0], r[0], 1e-8) && near(f.meanVariances[0], r[1], 1e-8)
            && near(u.meanEstimates[0], r[2], 1e-8) && near(u.meanVariances[0], r[3], 1e-8)
            && near(u.trendEstimates[0][0], r[2], 1e-8) && near(u.trendVariances[0][0], r[3], 1e-8)
            && near(u.trendEstimates[1][0], r[4], 1e-8) && near(u.trendEstimates[2][0], r[5], 1e-8)
            && near(u.trendVariances[1][0], r[6], 1e-8) && near(u.trendVariances[2][0], r[7], 1e-8);
        if (!ok && ++wrong <= 3)
            ADD_FAILURE() << "cell " << cell << ": ordinary " << f.estimates[0] << " components "
                          << f.componentEstimates[0][0] << " + " << f.componentEstimates[1][0] << " mean "
                          << f.meanEstimates[0] << " (" << r[0] << ") variance " << f.meanVariances[0] << " (" << r[1]
                          << "); universal mean " << u.meanEstimates[0] << " (" << r[2] << ") variance "
                          << u.meanVariances[0] << " (" << r[3] << ") slopes " << u.trendEstimates[1][0] << " (" << r[4]
                          << ") " << u.trendEstimates[2][0] << " (" << r[5] << ") variances " << u.trendVariances[1][0]
                          << " (" << r[6] << ") " << u.trendVariances[2][0] << " (" << r[7] << ")";
    }
    EXPECT_EQ(wrong, 0);

    const QVector<QVector<double>> quadratic = KrigingCsv(QStringLiteral("trend_quadratic.csv"));
    ASSERT_EQ(quadratic.size(), 63);
    KrigingSettings second = Settings(2, source, sourcePoints, values, cells, cellPoints, MeuseModel());
    second.trendCoefficients = { 0, 1, 2, 3, 4 };
    second.trendComponents = true;
    KrigingCovarianceCache secondCache(second);
    QVector<int> everySample;
    for (int i = 0; i < sourcePoints.size(); ++i)
        everySample.append(i);
    const char* const terms[] = { "1", "x", "y", "x^2", "xy", "y^2" };
    wrong = 0;
    for (const QVector<double>& r : quadratic) {
        const int cell = int(r[0]);
        KrigingOutput q(1, 6, 0);
        ASSERT_TRUE(KrigeDestinationBlock(second, secondCache, { cell }, cellPoints[cell], everySample, q));
        for (int t = 0; t < 6; ++t)
            if ((!near(q.trendEstimates[t][0], r[1 + t], 1e-8) || !near(q.trendVariances[t][0], r[7 + t], 1e-8))
                && ++wrong <= 6)
                ADD_FAILURE() << "cell " << cell << " coefficient of " << terms[t] << ": " << q.trendEstimates[t][0]
                              << " (" << r[1 + t] << ") variance " << q.trendVariances[t][0] << " (" << r[7 + t] << ")";
    }
    EXPECT_EQ(wrong, 0);
}

// Factorial kriging under a trend splits gstat's universal kriging estimate (uk16.csv) into the
// trend at the cell and one part per structure. The three systems share their matrix and their
// right-hand sides add up to the estimate's: the trend's holds the terms at the cell below zero
// covariances, a structure's its covariances above zero terms, since a part without a mean of its
// own must give weights that cancel on every trend term. So trend + nugget part + spherical part
// is the estimate, and away from the samples the nugget part is 0 with the nugget as its variance.
TEST_F(KrigingSystemFixture, FactorialPartsUnderATrendAddUpToGstatsUniversalKrigingEstimate)
{
    const QVector<QVector<double>> universal = KrigingCsv(QStringLiteral("uk16.csv"));
    ASSERT_EQ(universal.size(), 3103);
    const MeuseOnItsGrid meuse = Meuse();
    KrigingSettings k =
        Settings(2, meuse.samplesId, meuse.samples, meuse.logZincId, meuse.cellsId, meuse.cells, MeuseModel());
    k.trendCoefficients = { 0, 1 };
    k.spatialComponents = true;
    k.estimateMean = true;
    SetDestinationVariances(k);
    SearchSettings search = meuse.search;
    search.sourceChecker = k.srcChecker;
    KrigingCovarianceCache cache(k);

    int wrong = 0;
    for (int cell = 0; cell < meuse.cells.size(); ++cell) {
        QVector<int> neighbours;
        ASSERT_TRUE(FindKrigingNeighbors(cell, meuse.cells[cell], k, search, neighbours));
        KrigingOutput out(1, 0, 2);
        ASSERT_TRUE(KrigeDestinationBlock(k, cache, { cell }, meuse.cells[cell], neighbours, out));
        const double estimate = out.estimates[0];
        const double parts = out.meanEstimates[0] + out.componentEstimates[0][0] + out.componentEstimates[1][0];
        const bool ok = std::fabs(estimate - universal[cell][0]) <= 1e-8 * std::fabs(universal[cell][0])
                        && std::fabs(parts - estimate) <= 1e-10 * std::fabs(estimate)
                        && out.componentEstimates[0][0] == 0.0
                        && std::fabs(out.componentVariances[0][0] - 0.05) <= 1e-12;
        if (!ok && ++wrong <= 3)
            ADD_FAILURE() << "cell " << cell << ": estimate " << estimate << " (gstat " << universal[cell][0]
                          << ") trend " << out.meanEstimates[0] << " + parts " << out.componentEstimates[0][0] << " + "
                          << out.componentEstimates[1][0] << " = " << parts << ", nugget part variance "
                          << out.componentVariances[0][0];
    }
    EXPECT_EQ(wrong, 0);
}

namespace {

struct SharedNeighbourhoodCase
{
    const char* name;
    double nugget;
};

class SharedNeighbourhoods : public KrigingSystemFixture, public ::testing::WithParamInterface<SharedNeighbourhoodCase>
{
};

} // namespace

// Three sources at the corners of an equilateral triangle of side 4 and a nugget plus a spherical
// structure of range 10, sill 1: every destination's ordinary kriging system has the same matrix.
// By the triangle's symmetry a destination at the centroid, at distance 4 / sqrt(3) from each
// corner, and one beyond the range of all three weigh each corner 1/3; then mu = C(r) - (1 + 2
// C(4)) / 3 and the variance is 1 - 2 C(r) + (1 + 2 C(4)) / 3, with C(r) = 0 beyond the range. A
// destination at a corner takes its own value with variance 0. Destinations kriged in turn by one
// worker's reused system, each afresh, each by the general factorization and all of them in one
// block all give these figures.
TEST_P(SharedNeighbourhoods, EveryDestinationAsTheTrianglesClosedForm)
{
    const double nugget = GetParam().nugget;
    const double partial = 1 - nugget;
    const auto covariance = [&](double h) {
        return h == 0 ? 1.0 : h >= 10 ? 0.0 : partial * (1 - 1.5 * h / 10 + 0.5 * std::pow(h / 10, 3));
    };
    const double height = 2 * std::sqrt(3.0);
    const QVector<QPointF> corners = { { 0, 0 }, { 4, 0 }, { 2, height } };
    const QVector<double> values = { 1, 4, 10 };
    const QVector<QPointF> at = { { 0, 0 }, { 2, height / 3 }, { 4, 0 }, { 200, 0 }, { 2, height }, { 0, 300 } };
    const double mean = (1 + 4 + 10) / 3.0;
    const double between = (1 + 2 * covariance(4)) / 3;
    const double centroid = 1 - 2 * covariance(4 / std::sqrt(3.0)) + between;
    const double expectedEstimates[] = { 1, mean, 4, mean, 10, mean };
    const double expectedVariances[] = { 0, centroid, 0, 1 + between, 0, 1 + between };

    VariogramModelAtTProps props;
    props.structures = { KrigingStructure(0, nugget, 0), KrigingStructure(1, partial, 10) };
    const int sources = Points(corners);
    const int destinations = Points(at);
    KrigingSettings k = Settings(1, sources, corners, Dataset(sources, values), destinations, at, KrigingModel(props));
    KrigingCovarianceCache cache(k);
    const QVector<int> neighbours = { 0, 1, 2 };
    KrigingSystemCache reused;
    for (int d = 0; d < at.size(); ++d) {
        SCOPED_TRACE(d);
        KrigingSystemCache fresh;
        KrigingOutput inTurn(1, 0, 0), afresh(1, 0, 0), general(1, 0, 0);
        ASSERT_TRUE(KrigeDestinationBlock(k, cache, { d }, at[d], neighbours, inTurn, &reused));
        ASSERT_TRUE(KrigeDestinationBlock(k, cache, { d }, at[d], neighbours, afresh, &fresh));
        ASSERT_TRUE(KrigeDestinationBlock(k, cache, { d }, at[d], neighbours, general));
        for (const KrigingOutput* output : { &inTurn, &afresh, &general }) {
            ASSERT_TRUE(output->missing.isEmpty());
            EXPECT_NEAR(output->estimates[0], expectedEstimates[d], 1e-12);
            EXPECT_NEAR(output->variances[0], expectedVariances[d], 1e-12);
        }
    }
    QVector<int> all;
    for (int d = 0; d < at.size(); ++d)
        all.append(d);
    KrigingSystemCache block;
    KrigingOutput together(at.size(), 0, 0);
    ASSERT_TRUE(KrigeDestinationBlock(k, cache, all, at[1], neighbours, together, &block));
    ASSERT_TRUE(together.missing.isEmpty());
    for (int d = 0; d < at.size(); ++d) {
        EXPECT_NEAR(together.estimates[d], expectedEstimates[d], 1e-12) << d;
        EXPECT_NEAR(together.variances[d], expectedVariances[d], 1e-12) << d;
    }
}

// With a nugget the covariances' eigenvalues have a floor; without one they have none.
INSTANTIATE_TEST_SUITE_P(Triangle, SharedNeighbourhoods,
                         ::testing::Values(SharedNeighbourhoodCase { "nugget", 0.1 },
                                           SharedNeighbourhoodCase { "no_nugget", 0.0 }),
                         [](const ::testing::TestParamInfo<SharedNeighbourhoodCase>& info) {
    return std::string(info.param.name);
});

// The terms of a trend span the same functions about any origin when a square or product term
// comes with the plain terms of its coordinates; then, with no coefficient written (one of the
// frame), the system is that of its neighbourhood alone.
TEST(NeighborhoodTrendFrame, AppliesToTermsClosedUnderAShiftOfOriginWithoutCoefficients)
{
    const struct
    {
        QVector<int> terms;
        bool coefficients;
        bool applies;
    } cases[] = {
        { { 0, 1 }, false, true },  { { 0 }, false, true },       { { 0, 2 }, false, true },
        { { 1, 4 }, false, true },  { { 0, 1, 3 }, false, true }, { { 0, 1, 2, 3, 4 }, false, true },
        { { 2 }, false, false },    { { 0, 4 }, false, false },   { { 0, 3 }, false, false },
        { { 1, 3 }, false, false }, { { 0, 1 }, true, false },
    };
    for (const auto& c : cases) {
        KrigingSettings k;
        k.krigingType = TrendKriging;
        k.trendCoefficients = c.terms;
        k.trendComponents = c.coefficients;
        EXPECT_EQ(NeighborhoodTrendFrameApplies(k), c.applies) << c.terms.size() << " terms, first " << c.terms[0];
    }
    KrigingSettings ordinary;
    ordinary.krigingType = OrdinaryKriging;
    EXPECT_FALSE(NeighborhoodTrendFrameApplies(ordinary));
}

// Universal kriging (~ x + y) of every meuse.grid cell with all 155 samples through the plug-in's
// destination loop, on pools of 1 and 2 threads and the default: the cells share one system,
// factored once whatever the number of threads, their values equal gstat's krige(log(zinc) ~ x + y)
// (tests/data/kriging/trend_global.R) within 1e-8 and are the same to the last digit on every
// pool. A trend in X and X-Y, whose span changes with the origin of the cell's frame, keeps a
// system per cell; ordinary kriging with every sample shares one system as well.
TEST_F(KrigingSystemFixture, TrendKrigingWithEverySampleFactorsOneSystemForTheGridOnAnyPool)
{
    const QVector<QVector<double>> expected = KrigingCsv(QStringLiteral("ukglobal.csv"));
    ASSERT_EQ(expected.size(), 3103);
    const MeuseOnItsGrid meuse = Meuse();
    const int cells = meuse.cells.size();
    SearchSettings search = meuse.search;
    search.maxObservations = meuse.samples.size();
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int defaultThreads = pool->maxThreadCount();
    VELT_Progress progress("Kriging", "Performing kriging...", "Cancel");
    for (const QVector<int>& terms : { QVector<int> { 0, 1 }, QVector<int> { 0, 3 } }) {
        KrigingSettings k = Settings(TrendKriging, meuse.samplesId, meuse.samples, meuse.logZincId, meuse.cellsId,
                                     meuse.cells, MeuseModel());
        k.trendCoefficients = terms;
        search.sourceChecker = k.srcChecker;
        const bool shared = terms[1] == 1;
        QVector<double> first;
        for (const int threads : shared ? QVector<int> { 1, 2, defaultThreads } : QVector<int> { defaultThreads }) {
            pool->setMaxThreadCount(threads);
            KrigingCovarianceCache cache(k);
            KrigingResultVectors results(cells, 0, 0);
            KrigingDestinationLoop loop(k, search, cache, false, results);
            ASSERT_EQ(int(loop.Run(nullptr)), int(KrigingDestinationLoop::Outcome::Finished)) << threads << " threads";
            EXPECT_EQ(std::count(results.missing.cbegin(), results.missing.cend(), 1), 0) << threads << " threads";
            EXPECT_EQ(loop.FactoredSystems(), shared ? 1 : cells) << threads << " threads";
            if (first.isEmpty())
                first = results.values.estimates + results.values.variances;
            else
                EXPECT_EQ(results.values.estimates + results.values.variances, first) << threads << " threads";
            if (!shared)
                continue;
            double worst = 0.0;
            for (int cell = 0; cell < cells; ++cell)
                worst =
                    std::max({ worst, std::fabs(results.values.estimates[cell] - expected[cell][0]) / expected[cell][0],
                               std::fabs(results.values.variances[cell] - expected[cell][1]) / expected[cell][1] });
            EXPECT_LT(worst, 1e-8) << threads << " threads";
        }
    }
    // Ordinary kriging with every sample, 25 blocks of cells, takes one system too.
    KrigingSettings ordinary = Settings(OrdinaryKriging, meuse.samplesId, meuse.samples, meuse.logZincId, meuse.cellsId,
                                        meuse.cells, MeuseModel());
    search.sourceChecker = ordinary.srcChecker;
    KrigingCovarianceCache cache(ordinary);
    KrigingResultVectors results(cells, 0, 0);
    KrigingDestinationLoop loop(ordinary, search, cache, false, results);
    ASSERT_EQ(int(loop.Run(nullptr)), int(KrigingDestinationLoop::Outcome::Finished));
    EXPECT_EQ(loop.FactoredSystems(), 1);
    pool->setMaxThreadCount(defaultThreads);
}
