// The Monte Carlo counts of the cluster methods: the inversion of the Poisson distribution function
// against its values worked out to 50 digits (Python's decimal: e^-m times the partial sums of
// m^k / k!), and the runs' counts against the Poisson moments, the same for a seed on any number of
// threads, with short runs redrawn.

#include "ClusterFixture.h"
#include "PoolSizes.h"

#include "CaseSlice.h"
#include "PoissonInversion.h"
#include "PoissonRuns.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

TEST(PoissonInversionTest, CountsAreTheQuantilesOfTheDistribution)
{
    struct Case
    {
        double mean;
        int k;
        double distribution; // P(X <= k)
    };
    // Means with the mode at 0, small and large ones, and k far enough out for the walks to leave
    // the table (which reaches at most 16 counts either side of the mode at 150).
    const Case table[] = {
        { 2, 0, 0.1353352832366127 },         { 2, 1, 0.40600584970983805 },       { 2, 2, 0.67667641618306351 },
        { 2, 3, 0.85712346049854704 },        { 2, 4, 0.94734698265628881 },       { 2, 5, 0.98343639151938556 },
        { 2, 9, 0.99995350192498278 },        { 0.5, 0, 0.60653065971263342 },     { 0.5, 1, 0.90979598956895014 },
        { 0.5, 2, 0.98561232203302929 },      { 0.5, 3, 0.9982483774437092 },      { 0.5, 6, 0.99999899762039712 },
        { 30, 15, 0.0019474797778723063 },    { 30, 29, 0.47571698610631991 },     { 30, 30, 0.54835151257791137 },
        { 30, 31, 0.61864298980848387 },      { 30, 46, 0.99754964893381159 },     { 30, 47, 0.99851169742761969 },
        { 150, 110, 0.00037493063097788847 }, { 150, 120, 0.0065547682018472012 }, { 150, 133, 0.087035037031983925 },
        { 150, 134, 0.10124397458682578 },    { 150, 150, 0.52169717970747687 },   { 150, 166, 0.90938337750514053 },
        { 150, 167, 0.92157133384198464 },    { 150, 190, 0.99927791474274141 },
    };
    for (int reach : { 16, 2, 0 }) {
        for (const Case& c : table) {
            const PoissonInversion inversion(c.mean, reach);
            ASSERT_TRUE(inversion.Inverts());
            SCOPED_TRACE(testing::Message() << "mean " << c.mean << ", k " << c.k << ", table reach " << reach);
            // Just below P(X <= k) the count is k, at and just above it k + 1.
            EXPECT_EQ(c.k, inversion.Count(c.distribution - 1e-12));
            EXPECT_EQ(c.k + 1, inversion.Count(c.distribution + 1e-12));
            EXPECT_EQ(0, inversion.Count(0.0));
        }
    }
}

// At every sixty-fourth of the unit interval and just below it, where a guide into the table may
// start its search, the count is R's qpois(j / 64, mean): none of P(X <= k) lies within 2e-4 of a
// step (j >= 1), so the two definitions of the quantile agree there. Tables of every reach.
TEST(PoissonInversionTest, CountsAtEveryStepOfTheUnitIntervalAreRsQuantiles)
{
    struct Case
    {
        double mean;
        std::vector<int> quantiles; // qpois((0:63) / 64, mean)
    };
    const Case cases[] = {
        { 0.5, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2 } },
        { 2, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
               2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 6 } },
        { 7.3, { 0, 2, 3, 3, 3, 4, 4, 4, 4,  4,  5,  5,  5,  5,  5,  5,  5,  6,  6,  6, 6, 6,
                 6, 6, 6, 6, 7, 7, 7, 7, 7,  7,  7,  7,  7,  7,  8,  8,  8,  8,  8,  8, 8, 8,
                 8, 9, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 11, 11, 11, 12, 12, 13, 14 } },
        { 30, { 0,  19, 20, 21, 22, 22, 23, 23, 24, 24, 24, 25, 25, 25, 26, 26, 26, 26, 27, 27, 27, 27,
                28, 28, 28, 28, 29, 29, 29, 29, 29, 30, 30, 30, 30, 30, 31, 31, 31, 31, 32, 32, 32, 32,
                33, 33, 33, 33, 34, 34, 34, 34, 35, 35, 36, 36, 36, 37, 37, 38, 39, 39, 41, 42 } },
        { 150, { 0,   124, 128, 130, 131, 133, 134, 135, 136, 137, 138, 138, 139, 140, 140, 141,
                 142, 142, 143, 143, 144, 144, 145, 145, 146, 146, 147, 147, 148, 148, 149, 149,
                 150, 150, 151, 151, 152, 152, 153, 153, 154, 154, 155, 155, 156, 156, 157, 158,
                 158, 159, 159, 160, 161, 162, 162, 163, 164, 165, 166, 168, 169, 171, 173, 177 } },
    };
    for (int reach : { 16, 5, 0 }) {
        for (const Case& c : cases) {
            const PoissonInversion inversion(c.mean, reach);
            ASSERT_TRUE(inversion.Inverts());
            ASSERT_EQ(c.quantiles.size(), 64u);
            for (int j = 1; j < 64; ++j) {
                const double u = j / 64.0;
                SCOPED_TRACE(testing::Message() << "mean " << c.mean << ", u " << j << "/64, table reach " << reach);
                EXPECT_EQ(c.quantiles[size_t(j)], inversion.Count(u));
                EXPECT_EQ(c.quantiles[size_t(j)], inversion.Count(std::nextafter(u, 0.0)));
            }
        }
    }
}

TEST(PoissonInversionTest, MeansOutsideItsRange)
{
    for (double mean : { 0.0, -2.0, std::nan("") }) {
        const PoissonInversion none(mean);
        EXPECT_TRUE(none.Inverts());
        EXPECT_EQ(0, none.Count(0.999)) << mean;
    }
    EXPECT_TRUE(PoissonInversion(PoissonInversion::LargestMean).Inverts());
    for (double mean : { 2.0 * PoissonInversion::LargestMean, HUGE_VAL })
        EXPECT_FALSE(PoissonInversion(mean).Inverts()) << mean;
    // The largest u a draw gives, 1 - 2^-32 = 1 - 2.3e-10, ends at a count: for mean 0.5
    // P(X <= 8) = 1 - 3.4e-9 lies below it and P(X <= 9) = 1 - 1.7e-10 above.
    EXPECT_EQ(9, PoissonInversion(0.5).Count(1.0 - 1.0 / 4294967296.0));
}

// Counts of many numbers at once, read with a stride, are the counts of one number at a time: at
// every 64th of the unit interval and just below, at both ends, beyond the tables, and for means
// without a table or a guide.
TEST(PoissonInversionTest, CountsOfManyNumbersAreTheCountsOfEach)
{
    std::vector<double> numbers { 0.0, 1e-300, 1e-12, 1e-9, 0.5, 1 - 1e-9, 1.0 - 1.0 / 4294967296.0 };
    for (int j = 1; j < 64; ++j) {
        numbers.push_back(j / 64.0);
        numbers.push_back(std::nextafter(j / 64.0, 0.0));
    }
    const int stride = 3;
    std::vector<double> laidOut(numbers.size() * stride, -1.0);
    for (size_t k = 0; k < numbers.size(); ++k)
        laidOut[k * stride] = numbers[k];
    for (double mean : { 0.0, 0.5, 2.0, 7.3, 30.0, 150.0, 20000.0 }) {
        for (int reach : { 16, 5, 0 }) {
            SCOPED_TRACE(testing::Message() << "mean " << mean << ", table reach " << reach);
            const PoissonInversion inversion(mean, reach);
            std::vector<int> counts(numbers.size(), -1);
            inversion.CountAll(laidOut.data(), stride, int(numbers.size()), counts.data());
            for (size_t k = 0; k < numbers.size(); ++k)
                EXPECT_EQ(inversion.Count(numbers[k]), counts[k]) << "u " << numbers[k];
        }
    }
}

class PoissonRunsTest : public ClusterTest
{
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        ClusterTest::TearDown();
    }

    // Every run's counts, [run][object], drawn from the seed on the number of threads, read from
    // the rows by object. The workers check that the rows by run, when kept, hold the same counts,
    // and that the rows by object hold zeros beyond the runs.
    QVector<QVector<int>> Draw(const CaseSlice& slice, int runs, int threads, double minimumTotal = 0.0,
                               bool runRows = true)
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        VELT_SetRandomSeed(20261220);
        PoissonRuns poisson(slice, runs);
        poisson.SetMinimumTotal(minimumTotal);
        poisson.SetRunRows(runRows);
        std::atomic<int> mismatches { 0 };
        const auto work = [&](const PoissonRuns::Batch& batch, int block) {
            if (batch.HasRunRows() != runRows)
                ++mismatches;
            for (int i = poisson.BlockStart(block); i < poisson.BlockEnd(block); ++i) {
                const int* row = batch.ByObject(i);
                for (int b = 0; b < batch.Stride(); ++b)
                    if (b < batch.size() ? runRows && row[b] != batch.ByRun()[b][i] : row[b] != 0)
                        ++mismatches;
            }
        };
        QVector<QVector<int>> counts;
        const auto afterBatch = [&](int done, int first, const PoissonRuns::Batch& batch) {
            EXPECT_EQ(counts.size(), first);
            int largest = 0;
            for (int b = 0; b < batch.size(); ++b) {
                QVector<int> run(slice.Count());
                for (int i = 0; i < run.size(); ++i) {
                    run[i] = batch.ByObject(i)[b];
                    largest = std::max(largest, run[i]);
                }
                counts.append(run);
            }
            EXPECT_EQ(largest, batch.LargestCount()) << "batch from run " << first;
            EXPECT_EQ(done, counts.size());
            return true;
        };
        EXPECT_TRUE(poisson.Run(work, afterBatch));
        EXPECT_EQ(0, mismatches.load());
        EXPECT_EQ(runs, counts.size());
        return counts;
    }
};

// Means 0.3, 2.5, 40 and 200,000 (which the library draws) as the populations' shares of as many
// cases as people, and an object without people and one without cases (no counts).
TEST_F(PoissonRunsTest, CountsHaveThePoissonMomentsAndRepeatOnAnyNumberOfThreads)
{
    const QVector<double> populations { 0.3, 2.5, 40, 200000, 0, 7 };
    const double total = 0.3 + 2.5 + 40 + 200000 + 7;
    const int geography = Points(populations.size());
    const int cases = Dataset(geography, { total, 0, 0, 0, 0, std::nan("") }, 0, 100, QStringLiteral("cases"));
    const int people = Dataset(geography, populations, 0, 100, QStringLiteral("pop"));
    // Without the last object the cases equal the people, so the means are the populations.
    const CaseSlice slice(cases, people, 50);
    ASSERT_EQ(QVector<int>({ 0, 1, 2, 3, 4 }), slice.valid);
    const int runs = 3000;
    const QVector<QVector<int>> one = Draw(slice, runs, 1);
    for (int i = 0; i < 4; ++i) {
        const double mean = populations[i] * total / (total - 7);
        double sum = 0, sum2 = 0;
        for (const QVector<int>& run : one) {
            sum += run[i];
            sum2 += double(run[i]) * run[i];
        }
        const double sampleMean = sum / runs;
        const double variance = (sum2 - sum * sampleMean) / (runs - 1);
        // Five standard errors: sqrt(m / n) for the mean, sqrt((m + 2 m^2) / n) for the variance.
        EXPECT_NEAR(mean, sampleMean, 5 * std::sqrt(mean / runs)) << "object " << i;
        EXPECT_NEAR(mean, variance, 5 * std::sqrt((mean + 2 * mean * mean) / runs)) << "object " << i;
    }
    for (const QVector<int>& run : one) {
        ASSERT_EQ(0, run[4]);
        ASSERT_EQ(0, run[5]);
    }
    EXPECT_EQ(one, ExpectSameOnPoolSizes([&](int threads) { return Draw(slice, runs, threads); }));
    // Batches without the rows by run hold the same counts.
    EXPECT_EQ(one, Draw(slice, runs, 8, 0.0, false));
    // A different number of runs changes the batches, not the counts of the runs both have.
    EXPECT_EQ(one.mid(0, 70), Draw(slice, 70, 8));
}

// Run after run, object after object, each count is the inversion of the next number of the
// library's sequence, as single draws give them, whichever thread draws the batch; the sequence
// goes on after the last run's numbers. 300 runs make ten batches, eight drawn on the pool.
TEST_F(PoissonRunsTest, CountsInvertTheGeneratorsNumbersInOrder)
{
    const QVector<double> populations { 0.3, 2.5, 0, 40, 7, 11.5 };
    double total = 0;
    for (double p : populations)
        total += p;
    const int geography = Points(populations.size());
    const int cases = Dataset(geography, { 3, 0, 0, 0, 0, 0 }, 0, 100, QStringLiteral("cases"));
    const int people = Dataset(geography, populations, 0, 100, QStringLiteral("pop"));
    const CaseSlice slice(cases, people, 50);
    const int runs = 300;
    VELT_SetRandomSeed(20261220);
    QVector<QVector<int>> expected;
    for (int r = 0; r < runs; ++r) {
        QVector<int> run(populations.size(), 0);
        for (int i = 0; i < populations.size(); ++i)
            if (populations[i] > 0)
                run[i] = PoissonInversion(populations[i] / total * 3).Count(VELT_GetUniformDeviate());
        expected.append(run);
    }
    const double after = VELT_GetUniformDeviate();
    ResultsOnPoolSizes([&](int threads) {
        EXPECT_EQ(expected, Draw(slice, runs, threads));
        EXPECT_EQ(after, VELT_GetUniformDeviate());
        return true;
    });
    // Fewer runs than a batch, and a last batch short of a whole one.
    for (int some : { 3, 37 })
        EXPECT_EQ(expected.mid(0, some), Draw(slice, some, 8, 0.0, false)) << some << " runs";
}

// The calling thread's own work goes on while the pool works: a task of the first batch waits
// until it has taken three steps, and it is not asked again once it has nothing left.
TEST_F(PoissonRunsTest, TheCallingThreadWorksMeanwhile)
{
    const int geography = Points(40);
    QVector<double> populations;
    for (int i = 0; i < 40; ++i)
        populations << 10 + i;
    const int cases = Dataset(geography, QVector<double>(40, 2), 0, 100, QStringLiteral("cases"));
    const int people = Dataset(geography, populations, 0, 100, QStringLiteral("pop"));
    const CaseSlice slice(cases, people, 50);
    const int runs = 200;
    for (int threads : { 1, 8 }) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const QVector<QVector<int>> plain = Draw(slice, runs, threads);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        VELT_SetRandomSeed(20261220);
        PoissonRuns poisson(slice, runs);
        std::atomic<int> steps { 0 };
        std::atomic<bool> waited { false }, timedOut { false };
        const auto work = [&](const PoissonRuns::Batch&, int block) {
            if (block != 0 || waited.exchange(true))
                return;
            QElapsedTimer clock;
            clock.start();
            while (steps.load() < 3 && !timedOut.load()) {
                timedOut = clock.elapsed() > 20000;
                QThread::yieldCurrentThread();
            }
        };
        QVector<QVector<int>> counts;
        const auto afterBatch = [&](int, int, const PoissonRuns::Batch& batch) {
            for (int b = 0; b < batch.size(); ++b) {
                QVector<int> run(slice.Count());
                for (int i = 0; i < run.size(); ++i)
                    run[i] = batch.ByObject(i)[b];
                counts.append(run);
            }
            return true;
        };
        const auto meanwhile = [&] { return ++steps < 3; };
        EXPECT_TRUE(poisson.Run(work, afterBatch, meanwhile));
        EXPECT_FALSE(timedOut.load());
        EXPECT_EQ(3, steps.load());
        EXPECT_EQ(plain, counts) << "the same counts";
    }
}

// Four objects of mean 0.25 give a total of Poisson(1); runs below 3 are drawn again, so the totals
// are Poisson(1) given at least 3: mean (1 - 2/e) / (1 - 2.5/e) = 3.29058, standard deviation 0.5784.
TEST_F(PoissonRunsTest, RunsBelowTheMinimumTotalAreDrawnAgain)
{
    const int geography = Points(4);
    const int cases = Dataset(geography, { 1, 0, 0, 0 }, 0, 100, QStringLiteral("cases"));
    const int people = Dataset(geography, { 10, 10, 10, 10 }, 0, 100, QStringLiteral("pop"));
    const CaseSlice slice(cases, people, 50);
    const int runs = 2000;
    const QVector<QVector<int>> one = Draw(slice, runs, 1, 3);
    double sum = 0;
    for (const QVector<int>& run : one) {
        const int total = run[0] + run[1] + run[2] + run[3];
        ASSERT_GE(total, 3);
        sum += total;
    }
    EXPECT_NEAR(3.29058, sum / runs, 5 * 0.5784 / std::sqrt(double(runs)));
    EXPECT_EQ(one, Draw(slice, runs, 8, 3));
    EXPECT_EQ(one, Draw(slice, runs, 8, 3, false));
}
