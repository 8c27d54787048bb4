// The permutation test of two-dimensional histogram cells: a hand fixture against the same shuffle
// written out in R, P values of 9,999 permutations against a plain R loop with R's own generator,
// the same P values whatever the number of threads, the extremes of P and cancelling.

#include "DataAxis.h"
#include "ReferenceRecords.h"
#include "plots/CellPermutationTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Fixture
{
    std::vector<double> x, y, z;
    CellGrid grid;
    CellStatistics observed;

    Fixture(std::vector<double> xs, std::vector<double> ys, std::vector<double> zs, int nx, int ny)
        : x(std::move(xs)), y(std::move(ys)), z(std::move(zs))
    {
        HistogramAxis xAxis = DataAxis(x, nx), yAxis = DataAxis(y, ny);
        EXPECT_EQ(CellGrid::Outcome::Binned, CellGrid::Bin(x, y, xAxis, yAxis, false, grid));
        observed = CellStatistics::Means(grid, z);
    }
};

TEST(CellPermutationTest, SeededStreamGivesTheHandFixturesPValuesAndFlags)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("histogram2d.out"));
    const QList<QStringList> golden = records.Named("golden");
    const QList<QStringList> flags = records.Named("flag");
    ASSERT_EQ(1, golden.size());
    ASSERT_EQ(9, flags.size());
    Fixture fixture({ 1, 2, 3, 4, 5, 6 }, { 1, 6, 2, 5, 3, 4 }, { 10, 2, 7, NaN, NaN, 1 }, 2, 2);
    ASSERT_EQ(std::vector<int>({ 0, 2 }), fixture.grid.Samples(0));
    ASSERT_EQ(std::vector<int>({ 4 }), fixture.grid.Samples(1));
    ASSERT_FALSE(fixture.observed.HasValue(1));

    std::mt19937 generator(5489);
    CellPermutationTest test(fixture.grid, fixture.z, fixture.observed);
    ASSERT_TRUE(test.Run(generator, 9, true));
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_DOUBLE_EQ(golden[0][4 + cell].toDouble(), test.PValues()[size_t(cell)]) << cell;
    ASSERT_EQ(9, test.Flags().size());
    for (int p = 0; p < 9; ++p)
        for (int cell = 0; cell < 4; ++cell)
            EXPECT_EQ(flags[p][2 + cell] == QLatin1String("1"), test.Flags()[p][cell]) << p << " " << cell;
    // The cell without a mean has P = 1; the test drew 9 shuffles of 5 outputs each.
    EXPECT_EQ(1.0, test.PValues()[1]);
    std::mt19937 reference(5489);
    reference.discard(45);
    EXPECT_EQ(reference(), generator());
}

TEST(CellPermutationTest, PValuesAgreeWithAPlainRLoopWithinFourStandardErrors)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("histogram2d.out"));
    const QList<QStringList> brute = records.Named("brute");
    ASSERT_EQ(1, brute.size());
    const int permutations = brute[0][1].toInt();
    ASSERT_EQ(9999, permutations);
    Fixture fixture(records.values["HOVAL"], records.values["INC"], records.values["CRIME"], 5, 5);
    std::mt19937 generator(20261219);
    CellPermutationTest test(fixture.grid, fixture.z, fixture.observed);
    ASSERT_TRUE(test.Run(generator, permutations, false));
    int tested = 0;
    for (int cell = 0; cell < 25; ++cell) {
        const double expected = brute[0][3 + cell].toDouble();
        const double actual = test.PValues()[size_t(cell)];
        if (!fixture.observed.HasValue(cell)) {
            EXPECT_EQ(1.0, actual) << cell;
            EXPECT_EQ(1.0, expected) << cell;
            continue;
        }
        ++tested;
        // Two independent estimates of one probability: the standard error of their difference.
        const double p = (expected + actual) / 2;
        const double error = std::sqrt(2 * p * (1 - p) / permutations);
        EXPECT_LE(std::abs(actual - expected), 4 * error + 1.0 / (permutations + 1)) << cell;
    }
    EXPECT_GE(tested, 10);
}

TEST(CellPermutationTest, ThreadCountsGiveTheSameResults)
{
    const int objects = 20000;
    std::mt19937 data(7);
    std::normal_distribution<double> normal;
    std::vector<double> x, y, z;
    for (int i = 0; i < objects; ++i) {
        x.push_back(normal(data));
        y.push_back(normal(data));
        // A trend along x, so some cells differ from the overall mean; every seventh value missing.
        z.push_back(i % 7 == 0 ? NaN : x.back() * 0.05 + normal(data));
    }
    Fixture fixture(x, y, z, 10, 10);
    std::vector<std::vector<double>> pValues;
    std::vector<QVector<QVector<bool>>> flags;
    for (int threads : { 1, 2, 8 }) {
        std::mt19937 generator(99);
        CellPermutationTest test(fixture.grid, fixture.z, fixture.observed);
        ASSERT_TRUE(test.Run(generator, 60, true, {}, threads));
        pValues.push_back(test.PValues());
        flags.push_back(test.Flags());
    }
    EXPECT_EQ(pValues[0], pValues[1]);
    EXPECT_EQ(pValues[0], pValues[2]);
    EXPECT_EQ(flags[0], flags[1]);
    EXPECT_EQ(flags[0], flags[2]);
    // The kept flags are the counts the P values come from.
    int small = 0;
    for (int cell = 0; cell < 100; ++cell) {
        int count = 0;
        for (const QVector<bool>& run : flags[0])
            count += run[cell];
        EXPECT_DOUBLE_EQ((1.0 + count) / 61.0, pValues[0][size_t(cell)]) << cell;
        small += pValues[0][size_t(cell)] < 0.05;
    }
    EXPECT_GT(small, 0);
}

TEST(CellPermutationTest, PValuesReachTheirExtremes)
{
    // 1,000 distinct values; the cell of the ten largest is never matched by a shuffle (a chance of
    // one in 2.6e23 each), and a constant dataset makes every shuffle as extreme as the data.
    std::vector<double> x, y, distinct, constant;
    for (int i = 0; i < 1000; ++i) {
        x.push_back(i < 990 ? 0.0 : 1.0);
        y.push_back(0.0);
        distinct.push_back(i);
        constant.push_back(3.0);
    }
    struct Case
    {
        const char* what;
        const std::vector<double>& z;
        double expected;
    };
    const Case cases[] = { { "none as extreme", distinct, 0.001 }, { "every one as extreme", constant, 1.0 } };
    for (const Case& c : cases) {
        Fixture fixture(x, y, c.z, 2, 1);
        ASSERT_EQ(10, fixture.grid.SampleCount(1));
        std::mt19937 generator(1);
        CellPermutationTest test(fixture.grid, fixture.z, fixture.observed);
        ASSERT_TRUE(test.Run(generator, 999, false));
        EXPECT_DOUBLE_EQ(c.expected, test.PValues()[1]) << c.what;
    }
}

TEST(CellPermutationTest, CancellingStopsTheRunWithoutPValues)
{
    Fixture fixture({ 1, 2, 3, 4, 5, 6 }, { 1, 6, 2, 5, 3, 4 }, { 10, 2, 7, 4, 5, 1 }, 2, 2);
    std::mt19937 generator(5489);
    CellPermutationTest test(fixture.grid, fixture.z, fixture.observed);
    int asked = 0;
    const auto cancelAtThree = [&asked](int drawn) {
        EXPECT_EQ(++asked, drawn);
        return drawn < 3;
    };
    EXPECT_FALSE(test.Run(generator, 1000, true, cancelAtThree, 2));
    EXPECT_EQ(3, asked);
    EXPECT_TRUE(test.PValues().empty());
    EXPECT_TRUE(test.Flags().isEmpty());
}

} // namespace
