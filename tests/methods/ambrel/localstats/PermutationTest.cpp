#include "ColumbusFixture.h"

#include "GradwellFunctor.h"
#include "HotsparFunctors.h"
#include "IdBlocks.h"
#include "MersenneTwister.h"
#include "MoranFunctors.h"
#include "MoranPermutations.h"
#include "PermutationLanes.h"
#include "PermutationLoop.h"
#include "PseudoPValues.h"
#include "WeightRowsCache.h"
#include "PoolSizes.h"

#include <QThreadPool>

#include <cmath>
#include <random>

// The conditional permutations checked statistically on the columbus queen weights: the moments
// of each object's permuted Ii against spdep's conditional E.Ii and Var.Ii, and the uniformity of
// the local p values of every statistic under independent values.

namespace {
QVector<double> ZScores(const QVector<double>& x)
{
    double mean = 0, squares = 0;
    for (double v : x)
        mean += v;
    mean /= x.size();
    for (double v : x)
        squares += (v - mean) * (v - mean);
    const double sd = std::sqrt(squares / x.size());
    QVector<double> z;
    for (double v : x)
        z << (v - mean) / sd;
    return z;
}
// The queen rows of the 49 objects, all of which have values, split into blocks.
class QueenRows
{
public:
    QueenRows(int geography, int set)
        : none(QSet<int> {}),
          rows(geography, VELT_GetSpatialWeightsHandle(set, 50, false), WeightRowsCache::DefaultByteBudget, none),
          blocks(MakeIdBlocks(49, none))
    {
    }

    const VELT_MissingData none;
    const WeightRowsCache rows;
    IdBlocks blocks;
};
} // namespace

TEST_F(ColumbusTest, PermutedIiHasSpdepsConditionalMoments)
{
    const int n = 49;
    const int permutations = 10000;
    QueenRows queenRows(geography, queen);
    LocalStatisticResults results(n);
    UniMoranFunctor functor(&queenRows.rows, ZScores(reference.local[QStringLiteral("crime")]), &results);
    RunFunctorOnBlocks(queenRows.blocks, functor);
    std::vector<std::vector<double>> draws(n);
    VELT_SetRandomSeed(2024);
    VELT_Progress progress("test", "permutations", "Cancel");
    ASSERT_TRUE(RunPermutations(queenRows.blocks, functor, n, queenRows.none, permutations, [&] {
        for (int i = 0; i < n; ++i)
            draws[i].push_back(results.current[i]);
    }));
    for (int i = 0; i < n; ++i) {
        double mean = 0;
        for (double v : draws[i])
            mean += v;
        mean /= permutations;
        double m2 = 0, m4 = 0;
        for (double v : draws[i]) {
            m2 += (v - mean) * (v - mean);
            m4 += std::pow(v - mean, 4);
        }
        const double variance = m2 / (permutations - 1);
        m4 /= permutations;
        const double expectedMean = reference.local[QStringLiteral("EIi")][i];
        const double expectedVariance = reference.local[QStringLiteral("VarIi")][i];
        // Within five standard errors of the mean and of the variance.
        EXPECT_NEAR(expectedMean, mean, 5 * std::sqrt(expectedVariance / permutations)) << "object " << i;
        EXPECT_NEAR(expectedVariance, variance, 5 * std::sqrt((m4 - variance * variance) / permutations))
            << "object " << i;
    }
}

// The permuted runs take, in order, the shuffles VELT_ShuffleIds gives from the seed, and no more:
// every run's Ii recomputed from the replayed shuffle, with ids without a value kept in place, a
// neighbour that draws the object taking the object's drawn value, and an entry for the object
// itself keeping its own value.
TEST_F(ColumbusTest, PermutedRunsTakeTheShufflesInOrder)
{
    const int n = 49;
    const int permutations = 25;
    const QVector<double> z = ZScores(reference.local[QStringLiteral("crime")]);
    const VELT_MissingData kept(QSet<int> { 3, 17, 30 });
    for (const int set : { queen, queenWithSelf }) {
        QueenRows queenRows(geography, set);
        LocalStatisticResults results(n);
        UniMoranFunctor functor(&queenRows.rows, z, &results);
        RunFunctorOnBlocks(queenRows.blocks, functor);
        std::vector<std::vector<double>> runs;
        VELT_SetRandomSeed(77);
        VELT_Progress progress("test", "permutations", "Cancel");
        ASSERT_TRUE(RunPermutations(queenRows.blocks, functor, n, kept, permutations,
                                    [&] { runs.push_back(results.current); }));
        const quint32 next = MersenneTwisterNext();

        VELT_SetRandomSeed(77);
        ASSERT_EQ(std::size_t(permutations), runs.size());
        std::vector<WeightRowsCache::Entry> scratch;
        bool selfEntries = false;
        for (int r = 0; r < permutations; ++r) {
            const QVector<int> shuffle = VELT_ShuffleIds(unsigned(n), kept);
            for (int c = 0; c < n; ++c) {
                double lag = 0.0;
                const WeightRowsCache::Row row = queenRows.rows.Neighbors(c, scratch);
                for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry) {
                    int e = entry->id;
                    if (e != c) {
                        e = shuffle[e];
                        if (e == c)
                            e = shuffle[c];
                    } else {
                        selfEntries = true;
                    }
                    lag += double(entry->weight) * z[e];
                }
                ASSERT_DOUBLE_EQ(lag * z[c], runs[std::size_t(r)][std::size_t(c)]) << "run " << r << ", object " << c;
            }
        }
        EXPECT_EQ(set == queenWithSelf, selfEntries);
        EXPECT_EQ(MersenneTwisterNext(), next) << "the runs drew exactly one shuffle each";
    }
}

// The local Moran's permuted runs, spread over the pool, count for every analysed object the runs
// whose Ii was at least and at most its observed Ii, and the runs whose global I was at least the
// observed one, as a replay of VELT_ShuffleIds from the seed gives them one shuffle after another,
// whatever the number of threads. Object 8 takes part in the shuffles without being analysed; the
// objects without a value keep their places.
TEST_F(ColumbusTest, MoranPermutationCountsAreThoseOfTheReplayedShuffles)
{
    const int n = 49;
    const int permutations = 200;
    const QVector<double> z = ZScores(reference.local[QStringLiteral("crime")]);
    const VELT_MissingData kept(QSet<int> { 3, 17, 30 });
    const VELT_MissingData skip(QSet<int> { 3, 8, 17, 30 });
    const int previous = QThreadPool::globalInstance()->maxThreadCount();
    for (const int set : { queen, queenWithSelf }) {
        const WeightRowsCache rows(geography, VELT_GetSpatialWeightsHandle(set, 50, false),
                                   WeightRowsCache::DefaultByteBudget, kept);
        std::vector<WeightRowsCache::Entry> scratch;
        // Ii of every analysed object with the neighbours' values taken through the shuffle.
        const auto ii = [&](const QVector<int>& shuffle) {
            std::vector<double> values(std::size_t(n), 0.0);
            for (int c = 0; c < n; ++c) {
                if (skip.isMissing(c))
                    continue;
                double lag = 0.0;
                const WeightRowsCache::Row row = rows.Neighbors(c, scratch);
                for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry) {
                    int e = entry->id;
                    if (e != c && !shuffle.isEmpty()) {
                        e = shuffle[e];
                        if (e == c)
                            e = shuffle[c];
                    }
                    lag += double(entry->weight) * z[e];
                }
                values[std::size_t(c)] = lag * z[c];
            }
            return values;
        };
        const auto total = [](const std::vector<double>& values) {
            double sum = 0.0;
            for (double value : values)
                sum += value;
            return sum;
        };
        double s0 = 0.0;
        double z2 = 0.0;
        for (int c = 0; c < n; ++c) {
            if (skip.isMissing(c))
                continue;
            double weights = 0.0;
            const WeightRowsCache::Row row = rows.Neighbors(c, scratch);
            for (const WeightRowsCache::Entry* entry = row.begin; entry != row.end; ++entry)
                weights += double(entry->weight);
            s0 += weights;
            z2 += z[c] * z[c];
        }
        const double scale = double(n - 3) / s0 / z2;
        const std::vector<double> observed = ii({});
        const double globalI = scale * total(observed);
        std::vector<int> atLeast(std::size_t(n), 0), atMost(std::size_t(n), 0);
        int globalCount = 0;
        VELT_SetRandomSeed(91);
        for (int r = 0; r < permutations; ++r) {
            const std::vector<double> permuted = ii(VELT_ShuffleIds(unsigned(n), kept));
            for (int c = 0; c < n; ++c) {
                if (skip.isMissing(c))
                    continue;
                atLeast[std::size_t(c)] += permuted[std::size_t(c)] >= observed[std::size_t(c)];
                atMost[std::size_t(c)] += permuted[std::size_t(c)] <= observed[std::size_t(c)];
            }
            globalCount += scale * total(permuted) >= globalI;
        }
        const quint32 next = MersenneTwisterNext();

        for (const int threads : PoolSizes()) {
            const PoolSizeScope size(threads);
            LocalStatisticResults results(n);
            UniMoranFunctor functor(&rows, z, &results);
            MoranPermutations moran;
            VELT_SetRandomSeed(91);
            VELT_Progress progress("test", "permutations", "Cancel");
            ASSERT_TRUE(moran.Run(functor, results, z, skip, kept, n - 3, permutations));
            EXPECT_DOUBLE_EQ(globalI, moran.globalI) << threads << " threads";
            EXPECT_EQ(globalCount, moran.globalCount) << threads << " threads";
            EXPECT_EQ(atLeast, results.atLeast) << threads << " threads";
            EXPECT_EQ(atMost, results.atMost) << threads << " threads";
            EXPECT_EQ(next, MersenneTwisterNext()) << threads << " threads: one shuffle per run";
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(previous);
}

// The shuffles in flight stay within the budget: a map whose shuffle takes more than a third of it
// runs on one pool lane beside the calling thread, one batch at a time; a small map on every pool
// thread.
TEST(PermutationLanesBudget, LanesShrinkWhenShufflesOutgrowTheBudget)
{
    const int previous = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    const VELT_MissingData none;
    const PermutationLanes small(1000, none, 99, 16);
    EXPECT_EQ(9, small.LaneCount());
    // 100 objects of 8 bytes and 1 MiB of scratch each: one shuffle is 100 MiB of the 256 MiB.
    const qint64 perShuffle = 100 * (8 + (qint64(1) << 20));
    const PermutationLanes large(100, none, 99, 1 << 20);
    EXPECT_EQ(2, large.LaneCount());
    EXPECT_EQ(1, large.Batch());
    EXPECT_LE(large.LaneCount() * large.Batch() * perShuffle, PermutationLanes::BatchBudget);
    QThreadPool::globalInstance()->setMaxThreadCount(previous);
}

// Over many datasets of independent normal values each statistic's local p values fall evenly into
// the ten deciles (chi-square with 9 degrees of freedom, cut at its 0.999 quantile, 27.88). With 99
// permutations the two-tailed p values are 2k/100 and the upper-tail ones k/100: five and ten
// possible values per decile.
enum class LocalStatistic { Moran, G, GStar, Geary };

class LocalPValueUniformity : public ColumbusTest, public ::testing::WithParamInterface<LocalStatistic>
{
};

TEST_P(LocalPValueUniformity, LocalPValuesAreUniformUnderIndependentValues)
{
    const LocalStatistic statistic = GetParam();
    const int n = 49;
    const int permutations = 99;
    QueenRows queenRows(geography, statistic == LocalStatistic::GStar ? queenWithSelf : queen);
    std::mt19937 generator(17);
    std::normal_distribution<double> normal;
    VELT_SetRandomSeed(5);
    VELT_Progress progress("test", "permutations", "Cancel");
    std::vector<int> deciles(10, 0);
    int total = 0;
    for (int dataset = 0; dataset < 400; ++dataset) {
        QVector<double> x;
        double sum = 0, squares = 0;
        for (int i = 0; i < n; ++i) {
            x << normal(generator);
            sum += x.back();
            squares += x.back() * x.back();
        }
        LocalStatisticResults results(n);
        const auto run = [&](auto functor) {
            RunFunctorOnBlocks(queenRows.blocks, functor);
            return RunPermutations(queenRows.blocks, functor, n, queenRows.none, permutations, [] {});
        };
        bool finished = false;
        switch (statistic) {
        case LocalStatistic::Moran: finished = run(UniMoranFunctor(&queenRows.rows, ZScores(x), &results)); break;
        case LocalStatistic::G: finished = run(HotsparFunctor(&queenRows.rows, x, n, sum, squares, &results)); break;
        case LocalStatistic::GStar:
            finished = run(HotsparStarFunctor(&queenRows.rows, x, n, sum, squares, &results));
            break;
        case LocalStatistic::Geary: finished = run(GradwellFunctor(&queenRows.rows, ZScores(x), &results)); break;
        }
        ASSERT_TRUE(finished);
        const bool upperTail = statistic == LocalStatistic::G || statistic == LocalStatistic::GStar;
        for (int i = 0; i < n; ++i) {
            const double p = upperTail ? UpperTailPValue(results.atLeast[i], permutations)
                                       : TwoTailedPValue(results.atLeast[i], results.atMost[i], permutations);
            // A permutation p value is at least 1 / (R + 1) and at most 1; anything else would be
            // binned outside the deciles.
            ASSERT_GE(p, 1.0 / (permutations + 1) - 1e-12) << "object " << i << " of dataset " << dataset;
            ASSERT_LE(p, 1.0) << "object " << i << " of dataset " << dataset;
            ++deciles[std::min(9, int(std::ceil(p * 10 - 1e-9)) - 1)];
            ++total;
        }
    }
    double chiSquare = 0;
    for (int count : deciles)
        chiSquare += std::pow(count - total / 10.0, 2) / (total / 10.0);
    EXPECT_LT(chiSquare, 27.88) << ::testing::PrintToString(deciles);
}

INSTANTIATE_TEST_SUITE_P(EveryStatistic, LocalPValueUniformity,
                         ::testing::Values(LocalStatistic::Moran, LocalStatistic::G, LocalStatistic::GStar,
                                           LocalStatistic::Geary));
