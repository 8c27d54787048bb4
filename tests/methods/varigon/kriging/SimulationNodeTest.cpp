// The kriging system of one node of a sequential Gaussian simulation, on systems small enough to
// solve by hand: a spherical model of sill 1 and range 10 (C(3) = 0.5635, C(4) = 0.432 and
// C(5) = 0.3125), data and earlier nodes at the corners of a 3-4-5 triangle, and the five kriging
// types. Beside them the random streams of the realizations and the rescaling of a model.

#include "KrigingCovarianceCache.h"
#include "SimulationNode.h"
#include "SimulationStream.h"

#include "InstalledController.h"
#include "KrigingTestData.h"
#include "PluginGeographies.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

double Spherical(double h) { return h >= 10 ? 0.0 : 1 - 1.5 * h / 10 + 0.5 * std::pow(h / 10, 3); }

// The simple-kriging weights and variance of two neighbours with covariances c1, c2 to the node
// and c12 between them, sill 1.
struct TwoByTwo
{
    double w1, w2, variance;
};
TwoByTwo SimpleTwo(double c1, double c2, double c12)
{
    const double det = 1 - c12 * c12;
    const double w1 = (c1 - c12 * c2) / det;
    const double w2 = (c2 - c12 * c1) / det;
    return { w1, w2, 1 - w1 * c1 - w2 * c2 };
}

class SimulationNodeFixture : public InstalledController
{
public:
    // Sources with their values and drifts; destinations with theirs. Drift and local-mean
    // datasets are made only when values are given.
    KrigingSettings Settings(int type, const QVector<QPointF>& sources, const QVector<double>& values,
                             const QVector<QPointF>& destinations)
    {
        source = PointsAround(sources.isEmpty() ? QVector<QPointF> { { 100, 100 } } : sources);
        destination = PointsAround(destinations);
        KrigingSettings k;
        k.krigingType = type;
        k.srcGeoProps = VELT_GetGeographyProperties(source);
        k.destGeoProps = VELT_GetGeographyProperties(destination);
        k.srcPoints = sources;
        k.destPoints = destinations;
        VariogramModelAtTProps props;
        props.structures = { KrigingStructure(1, 1, 10) };
        k.model = KrigingModel(props);
        if (!values.isEmpty())
            k.srcData = VELT_ConstDataContainer(DecimalDataset(source, values), 50, 0, false);
        k.destChecker = VELT_MissingValueChecker(k.destGeoProps);
        return k;
    }
    VELT_ConstDataContainer SourceValues(const QVector<double>& values)
    {
        return VELT_ConstDataContainer(DecimalDataset(source, values), 50, 0, false);
    }
    VELT_ConstDataContainer DestinationValues(const QVector<double>& values)
    {
        return VELT_ConstDataContainer(DecimalDataset(destination, values), 50, 0, false);
    }

    int source = -1;
    int destination = -1;
};

struct NodeCase
{
    const char* name;
    int type;
    QVector<QPointF> sources;
    QVector<double> values;
    // Destination 0 is the node; the others are earlier nodes, by rank 0, 1, ...
    QVector<QPointF> destinations;
    QVector<int> data;
    QVector<int> earlier;
    // Drift pairs, local means or trend terms as the type needs.
    std::function<void(KrigingSettings&, SimulationNodeFixture&)> extra;
    SimulationNode::Outcome outcome;
    QVector<double> weights;
    double variance;
};

} // namespace

TEST_F(SimulationNodeFixture, SystemsOfTheFiveTypesGiveTheWeightsAndVariancesWorkedOutByHand)
{
    const TwoByTwo triangle = SimpleTwo(Spherical(3), Spherical(4), Spherical(5));
    const QPointF at(0, 0);
    const NodeCase cases[] = {
        { "simple, one datum 3 away", 0, { { 3, 0 } }, { 2 }, { at }, { 0 }, {}, nullptr,
          SimulationNode::Outcome::Solved, { Spherical(3) }, 1 - Spherical(3) * Spherical(3) },
        { "simple, no neighbour: the full sill", 0, {}, {}, { at }, {}, {}, nullptr, SimulationNode::Outcome::Solved, {},
          1 },
        { "simple, a datum and an earlier node", 0, { { 3, 0 } }, { 2 }, { at, { 0, 4 } }, { 0 }, { 0 }, nullptr,
          SimulationNode::Outcome::Solved, { triangle.w1, triangle.w2 }, triangle.variance },
        { "ordinary, no neighbour: simple kriging around the mean", 1, {}, {}, { at }, {}, {}, nullptr,
          SimulationNode::Outcome::SimpleFallback, {}, 1 },
        // Weights 1/2 + (c1 - c2) / (2 (1 - c12)); the variance that of simple kriging.
        { "ordinary, two data", 1, { { 3, 0 }, { 0, 4 } }, { 2, -1 }, { at }, { 0, 1 }, {}, nullptr,
          SimulationNode::Outcome::Solved,
          { 0.5 + (Spherical(3) - Spherical(4)) / (2 * (1 - Spherical(5))),
            0.5 - (Spherical(3) - Spherical(4)) / (2 * (1 - Spherical(5))) },
          triangle.variance },
        // Two data and two unbiasedness rows: the weights are the constraints' alone. On the y
        // axis the node's own X is 0: w1 + w2 = 1 and -w1 + 3 w2 = 0.
        { "trend in X, the node on the y axis", 2, { { -1, 5 }, { 3, 5 } }, { 2, -1 }, { { 0, 5 } }, { 0, 1 }, {},
          [](KrigingSettings& k, SimulationNodeFixture&) { k.trendCoefficients = { 0 }; },
          SimulationNode::Outcome::Solved, { 0.75, 0.25 },
          SimpleTwo(Spherical(std::hypot(1, 0)), Spherical(3), Spherical(4)).variance },
        // Off the axis X is x / 2: the node at 2 between -1 and 3 takes 1/4 and 3/4.
        { "trend in X, the node off the axis", 2, { { -1, 5 }, { 3, 5 } }, { 2, -1 }, { { 2, 5 } }, { 0, 1 }, {},
          [](KrigingSettings& k, SimulationNodeFixture&) { k.trendCoefficients = { 0 }; },
          SimulationNode::Outcome::Solved, { 0.25, 0.75 },
          SimpleTwo(Spherical(3), Spherical(1), Spherical(4)).variance },
        { "trend with two terms and one datum: simple kriging around the mean", 2, { { 3, 0 } }, { 2 }, { at }, { 0 },
          {}, [](KrigingSettings& k, SimulationNodeFixture&) { k.trendCoefficients = { 0, 1 }; },
          SimulationNode::Outcome::SimpleFallback, { Spherical(3) }, 1 - Spherical(3) * Spherical(3) },
        // Drifts 1 and 3 at the data, 2.5 at the node: w1 + w2 = 1, w1 + 3 w2 = 2.5.
        { "external drift", 4, { { 3, 0 }, { 0, 4 } }, { 2, -1 }, { at }, { 0, 1 }, {},
          [](KrigingSettings& k, SimulationNodeFixture& f) {
              k.srcDriftData = { f.SourceValues({ 1, 3 }) };
              k.destDriftData = { f.DestinationValues({ 2.5 }) };
          },
          SimulationNode::Outcome::Solved, { 0.25, 0.75 }, triangle.variance },
        // A local mean's variance adds to the kriging variance.
        { "local means, no neighbour", 3, {}, {}, { at }, {}, {},
          [](KrigingSettings& k, SimulationNodeFixture& f) {
              k.destLocalMeanData = f.DestinationValues({ 4 });
              k.destLocalMeanVarianceData = f.DestinationValues({ 0.5 });
          },
          SimulationNode::Outcome::Solved, {}, 1.5 },
        { "two data at one place", 0, { { 3, 0 }, { 3, 0 } }, { 2, 2 }, { at }, { 0, 1 }, {}, nullptr,
          SimulationNode::Outcome::Failed, {}, 0 },
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        KrigingSettings k = Settings(c.type, c.sources, c.values, c.destinations);
        if (c.extra)
            c.extra(k, *this);
        KrigingCovarianceCache cache(k);
        // Rank r of the path is destination r + 1; the node is destination 0.
        QVector<int> order;
        for (int d = 1; d < c.destinations.size(); ++d)
            order.append(d);
        SimulationNode node;
        node.destination = 0;
        node.point = c.destinations[0];
        node.data = c.data;
        node.earlier = c.earlier;
        SolveSimulationNode(k, cache, order, false, node);
        EXPECT_EQ(int(node.outcome), int(c.outcome));
        if (c.outcome == SimulationNode::Outcome::Failed)
            continue;
        ASSERT_EQ(node.weights.size(), size_t(c.weights.size()));
        for (int i = 0; i < c.weights.size(); ++i)
            EXPECT_NEAR(node.weights[size_t(i)], c.weights[i], 1e-12) << i;
        EXPECT_NEAR(node.sigma * node.sigma, c.variance, 1e-12);
        EXPECT_FALSE(node.negativeVariance);
    }
}

namespace {

// The covariance of nugget 0.1 and spherical 0.9 of range 30 at lag h.
double NuggetSpherical(double h)
{
    if (h == 0)
        return 1.0;
    return h >= 30 ? 0.0 : 0.9 * (1 - 1.5 * h / 30 + 0.5 * std::pow(h / 30, 3));
}

// a x = b by Gaussian elimination with partial pivoting; a is n x n by rows.
std::vector<double> Eliminate(std::vector<double> a, std::vector<double> b)
{
    const int n = int(b.size());
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[size_t(i * n + k)]) > std::fabs(a[size_t(p * n + k)]))
                p = i;
        for (int j = 0; j < n; ++j)
            std::swap(a[size_t(k * n + j)], a[size_t(p * n + j)]);
        std::swap(b[size_t(k)], b[size_t(p)]);
        for (int i = k + 1; i < n; ++i) {
            const double f = a[size_t(i * n + k)] / a[size_t(k * n + k)];
            for (int j = k; j < n; ++j)
                a[size_t(i * n + j)] -= f * a[size_t(k * n + j)];
            b[size_t(i)] -= f * b[size_t(k)];
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        for (int j = k + 1; j < n; ++j)
            b[size_t(k)] -= a[size_t(k * n + j)] * b[size_t(j)];
        b[size_t(k)] /= a[size_t(k * n + k)];
    }
    return b;
}

} // namespace

// Nodes with as many neighbours as a simulation takes and more, at scattered places: the weights
// and variance are those of the system written out and solved by plain elimination, for systems
// whose size is a multiple of four and not, and larger than 32.
TEST_F(SimulationNodeFixture, ScatteredNeighboursSolveToThePlainSystemsFigures)
{
    const struct
    {
        int data;
        int earlier;
    } sizes[] = { { 16, 16 }, { 3, 4 }, { 20, 17 }, { 0, 9 } };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.data * 100 + size.earlier);
        std::mt19937 random(unsigned(size.data * 100 + size.earlier));
        std::uniform_real_distribution<double> place(0, 40);
        QVector<QPointF> sources, destinations = { { 20, 20 } };
        QVector<double> values;
        for (int i = 0; i < size.data; ++i) {
            sources.append(QPointF(place(random), place(random)));
            values.append(i);
        }
        for (int m = 0; m < size.earlier; ++m)
            destinations.append(QPointF(place(random), place(random)));
        KrigingSettings k = Settings(0, sources, values, destinations);
        VariogramModelAtTProps props;
        props.structures = { KrigingStructure(0, 0.1, 0), KrigingStructure(1, 0.9, 30) };
        k.model = KrigingModel(props);
        KrigingCovarianceCache cache(k);
        QVector<int> order;
        SimulationNode node;
        node.destination = 0;
        node.point = destinations[0];
        for (int i = 0; i < size.data; ++i)
            node.data.append(i);
        for (int m = 0; m < size.earlier; ++m) {
            node.earlier.append(m);
            order.append(m + 1);
        }
        SolveSimulationNode(k, cache, order, false, node);
        ASSERT_EQ(int(node.outcome), int(SimulationNode::Outcome::Solved));

        QVector<QPointF> neighbours = sources;
        neighbours += destinations.mid(1);
        const int n = neighbours.size();
        std::vector<double> a(static_cast<size_t>(n * n)), c(static_cast<size_t>(n));
        const auto apart = [](const QPointF& p, const QPointF& q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                a[size_t(i * n + j)] = NuggetSpherical(apart(neighbours[i], neighbours[j]));
            c[size_t(i)] = NuggetSpherical(apart(neighbours[i], destinations[0]));
        }
        const std::vector<double> w = Eliminate(a, c);
        double variance = 1.0;
        for (int i = 0; i < n; ++i)
            variance -= w[size_t(i)] * c[size_t(i)];
        ASSERT_EQ(node.weights.size(), size_t(n));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(node.weights[size_t(i)], w[size_t(i)], 1e-10) << i;
        EXPECT_NEAR(node.sigma * node.sigma, variance, 1e-10);
    }
}

// Two nodes solved side by side get each the figures it gets alone, to the bit: a datum 3 away
// from one and 12 away from the other under nugget 0.1 and spherical 0.9 of range 30 gives weight
// C(h) and variance 1 - C(h)^2; scattered systems of one size are solved together, of two sizes one
// after the other, and ordinary kriging's, which have an unbiasedness row, one after the other.
TEST_F(SimulationNodeFixture, TwoNodesSolvedSideBySideGetTheFiguresOfEachAlone)
{
    struct PairCase
    {
        const char* name;
        int type;
        int data[2];
        int earlier[2];
    };
    const PairCase cases[] = {
        { "one datum each", 0, { 1, 1 }, { 0, 0 } },
        { "32 neighbours each", 0, { 16, 16 }, { 16, 16 } },
        { "7 and 37 neighbours", 0, { 3, 20 }, { 4, 17 } },
        { "ordinary kriging", 1, { 16, 16 }, { 16, 16 } },
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> place(0, 40);
        // The datum 0 lies 3 from destination 0 and 12 from destination 1.
        QVector<QPointF> sources = { { 23, 20 } }, destinations = { { 20, 20 }, { 23, 32 } };
        QVector<double> values = { 0 };
        for (int i = 1; i < std::max(c.data[0], c.data[1]); ++i) {
            sources.append(QPointF(place(random), place(random)));
            values.append(i);
        }
        QVector<int> order;
        for (int m = 0; m < std::max(c.earlier[0], c.earlier[1]); ++m) {
            destinations.append(QPointF(place(random), place(random)));
            order.append(m + 2);
        }
        KrigingSettings k = Settings(c.type, sources, values, destinations);
        VariogramModelAtTProps props;
        props.structures = { KrigingStructure(0, 0.1, 0), KrigingStructure(1, 0.9, 30) };
        k.model = KrigingModel(props);
        KrigingCovarianceCache cache(k);
        SimulationNode together[2], alone[2];
        for (int n = 0; n < 2; ++n) {
            SimulationNode node;
            node.destination = n;
            node.point = destinations[n];
            for (int i = 0; i < c.data[n]; ++i)
                node.data.append(i);
            for (int m = 0; m < c.earlier[n]; ++m)
                node.earlier.append(m);
            together[n] = alone[n] = node;
            SolveSimulationNode(k, cache, order, false, alone[n]);
        }
        SolveSimulationNodes(k, cache, order, false, together[0], together[1]);
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(int(together[n].outcome), int(SimulationNode::Outcome::Solved));
            EXPECT_EQ(together[n].weights, alone[n].weights);
            EXPECT_EQ(together[n].rhs, alone[n].rhs);
            EXPECT_EQ(together[n].sigma, alone[n].sigma);
            EXPECT_EQ(together[n].negativeVariance, alone[n].negativeVariance);
        }
        if (c.data[0] == 1 && c.earlier[0] == 0)
            for (int n = 0; n < 2; ++n) {
                const double h = n == 0 ? 3 : 12;
                ASSERT_EQ(together[n].weights.size(), 1u);
                EXPECT_NEAR(together[n].weights[0], NuggetSpherical(h), 1e-15);
                EXPECT_NEAR(together[n].sigma * together[n].sigma, 1 - NuggetSpherical(h) * NuggetSpherical(h), 1e-15);
            }
    }
}

// The estimate adds the weighted data and earlier values; with local means it works on the
// residuals and adds the node's own mean back.
TEST_F(SimulationNodeFixture, EstimatesWeighDataAndEarlierValuesAroundTheirMeans)
{
    KrigingSettings k = Settings(3, { { 3, 0 } }, { 5 }, { { 0, 0 }, { 0, 4 } });
    k.srcLocalMeanData = SourceValues({ 4 });
    k.destLocalMeanData = DestinationValues({ 1, 2 });
    SimulationNode node;
    node.destination = 0;
    node.data = { 0 };
    node.earlier = { 0 };
    node.weights = { 0.5, 0.25 };
    const QVector<int> order = { 1 };
    const QVector<double> values = { 0, 6 };
    // 0.5 (5 - 4) + 0.25 (6 - 2) + 1.
    EXPECT_DOUBLE_EQ(SimulationNodeEstimate(k, node, order, values), 2.5);
    k.krigingType = 0;
    EXPECT_DOUBLE_EQ(SimulationNodeEstimate(k, node, order, values), 0.5 * 5 + 0.25 * 6);
}

// The data's scores, read once for a path, are the values less their local means, NaN where a
// value is missing; the data's share summed from them is the one summed from the settings, and a
// node that takes a missing datum fails as it fails there.
TEST_F(SimulationNodeFixture, DataScoresGiveTheDataShareOfTheSettings)
{
    const double nan = std::nan("");
    KrigingSettings k = Settings(3, { { 3, 0 }, { 0, 3 }, { 2, 2 } }, { 5, 7, nan }, { { 0, 0 } });
    k.srcLocalMeanData = SourceValues({ 4, 1, 2 });
    SimulationNode node;
    node.destination = 0;
    node.data = { 0, 1 };
    node.weights = { 0.5, 0.25 };
    struct ScoreCase
    {
        const char* name;
        int type;
        std::vector<double> scores;
        double share;
    };
    const ScoreCase cases[] = {
        // 0.5 (5 - 4) + 0.25 (7 - 1).
        { "local means", 3, { 1, 6, nan }, 2.0 },
        // 0.5 5 + 0.25 7.
        { "simple", 0, { 5, 7, nan }, 4.25 },
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        k.krigingType = c.type;
        const std::vector<double> scores = SimulationDataScores(k);
        ASSERT_EQ(scores.size(), c.scores.size());
        EXPECT_EQ(scores[0], c.scores[0]);
        EXPECT_EQ(scores[1], c.scores[1]);
        EXPECT_TRUE(std::isnan(scores[2]));
        EXPECT_EQ(SimulationNodeDataEstimate(k, node, scores), c.share);
        EXPECT_EQ(SimulationNodeDataEstimate(k, node, scores), SimulationNodeDataEstimate(k, node));
        SimulationNode missing = node;
        missing.data = { 0, 2 };
        EXPECT_ANY_THROW(SimulationNodeDataEstimate(k, missing));
        EXPECT_ANY_THROW(SimulationNodeDataEstimate(k, missing, scores));
    }
}

// A local mean's variance below minus the kriging variance gives a negative variance: the node
// keeps its estimate alone, and says so.
TEST_F(SimulationNodeFixture, ANegativeVarianceLeavesTheEstimateAlone)
{
    KrigingSettings k = Settings(3, {}, {}, { { 0, 0 } });
    k.destLocalMeanData = DestinationValues({ 4 });
    k.destLocalMeanVarianceData = DestinationValues({ -3 });
    KrigingCovarianceCache cache(k);
    SimulationNode node;
    node.destination = 0;
    SolveSimulationNode(k, cache, {}, false, node);
    EXPECT_TRUE(node.HasValue());
    EXPECT_TRUE(node.negativeVariance);
    EXPECT_EQ(node.sigma, 0.0);
}

TEST(SimulationModel, RescalingToAUnitSillDividesEveryContribution)
{
    struct Case
    {
        const char* name;
        QVector<VariogramBasicModelProps> structures;
        bool rescaled;
        QVector<double> sills;
    };
    VariogramBasicModelProps power = KrigingStructure(4, 7, 0);
    const Case cases[] = {
        { "nugget and spherical",
          { KrigingStructure(0, 0.05, 0), KrigingStructure(1, 0.59, 897) },
          true,
          { 0.078125, 0.921875 } },
        { "one structure", { KrigingStructure(2, 2.5, 10) }, true, { 1 } },
        { "a power structure", { KrigingStructure(0, 0.5, 0), power }, false, { 0.5, 7 } },
        { "no sill", { KrigingStructure(1, 0, 10) }, false, { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariogramModelAtTProps model;
        model.structures = c.structures;
        EXPECT_EQ(RescaleModelToUnitSill(model), c.rescaled);
        for (int s = 0; s < c.sills.size(); ++s)
            EXPECT_DOUBLE_EQ(model.structures[s].sill, c.sills[s]);
    }
}

// Each realization of each interval draws from a stream of its own: neighbouring seeds,
// intervals and realizations give different streams, a stream repeats itself, its paths are
// permutations and its deviates standard normal (mean and variance of 100,000 within 4 standard
// errors).
TEST(SimulationStreams, EveryRealizationOfEveryIntervalDrawsItsOwnStandardNormalStream)
{
    QSet<quint32> seeds;
    for (int seed : { 0, 1, 2 })
        for (int interval : { 0, 1, 2 })
            for (int realization : { -1, 0, 1, 2 })
                seeds.insert(SimulationStream::StreamSeed(seed, interval, realization));
    EXPECT_EQ(seeds.size(), 36);

    SimulationStream a(7, 1, 3), b(7, 1, 3);
    const QVector<int> path = a.Path(1000);
    EXPECT_EQ(path, b.Path(1000));
    QVector<int> sorted = path;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(sorted[i], i);
    EXPECT_NE(path, SimulationStream(7, 1, 4).Path(1000));

    const int n = 100000;
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
        const double z = a.Normal();
        sum += z;
        squares += z * z;
    }
    const double mean = sum / n;
    const double variance = squares / n - mean * mean;
    EXPECT_LT(std::fabs(mean), 4 / std::sqrt(double(n)));
    EXPECT_LT(std::fabs(variance - 1), 4 * std::sqrt(2.0 / n));
}
