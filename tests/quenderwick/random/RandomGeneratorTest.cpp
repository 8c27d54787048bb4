#include "GaussianStream.h"
#include "MersenneTwister.h"
#include "MersenneTwisterEngine.h"
#include "RandomAPI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The single-output Box-Muller form of the standard library's generator's next two outputs.
double ReferenceDeviate(std::mt19937& generator)
{
    const double u1 = (double(generator()) + 0.5) / 4294967296.0;
    const double u2 = (double(generator()) + 0.5) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * M_PI * u2);
}

} // namespace

// Reference outputs: the C++ standard's check value for std::mt19937 (10000th output of the
// default seed 5489 is 4123659995), and CPython's own MT19937 (random.getrandbits(32)) loaded with
// the state of the published linear initialisation for seeds 5489, 1 and 0xFFFFFFFF.

TEST(UniformGenerator, DefaultSeedSequence)
{
    MersenneTwisterSeed(5489u);
    EXPECT_EQ(3499211612u, MersenneTwisterNext());
    EXPECT_EQ(581869302u, MersenneTwisterNext());
    EXPECT_EQ(3890346734u, MersenneTwisterNext());
    for (int i = 4; i < 10000; ++i)
        MersenneTwisterNext();
    MersenneTwisterSeed(5489u);
    quint32 last = 0;
    for (int i = 0; i < 10000; ++i)
        last = MersenneTwisterNext();
    EXPECT_EQ(4123659995u, last);
}

// Batches give the outputs one at a time would, across the regeneration of the 624-word block, and
// both follow the standard library's std::mt19937, another implementation of the published generator.
TEST(UniformGenerator, BatchesFollowSingleOutputsAndStdMt19937)
{
    for (const quint32 seed : { 5489u, 1u, 0xFFFFFFFFu, 2024u }) {
        SCOPED_TRACE(seed);
        std::mt19937 reference(seed);
        MersenneTwisterSeed(seed);
        for (const int size : { 1, 623, 624, 625, 0, 1300, 7, 2000 }) {
            std::vector<quint32> batch(std::size_t(size) + 1, 0u);
            MersenneTwisterFill(batch.data(), size);
            for (int k = 0; k < size; ++k)
                ASSERT_EQ(quint32(reference()), batch[std::size_t(k)]) << "batch of " << size << ", output " << k;
            EXPECT_EQ(0u, batch.back()) << "nothing written past the batch";
            ASSERT_EQ(quint32(reference()), MersenneTwisterNext());
        }
    }
    MersenneTwisterSeed(5489u);
    std::vector<quint32> outputs(10000);
    MersenneTwisterFill(outputs.data(), 10000);
    EXPECT_EQ(3499211612u, outputs.front());
    EXPECT_EQ(4123659995u, outputs.back());
}

TEST(UniformGenerator, SeedingRestartsAndTakesIntAsBitPattern)
{
    VELT_SetRandomSeed(1);
    EXPECT_EQ(1791095845u, MersenneTwisterNext());
    EXPECT_EQ(4282876139u, MersenneTwisterNext());
    EXPECT_EQ(3093770124u, MersenneTwisterNext());
    VELT_SetRandomSeed(1);
    EXPECT_EQ(1791095845u, MersenneTwisterNext());
    // -1 seeds like 0xFFFFFFFF.
    VELT_SetRandomSeed(-1);
    EXPECT_EQ(419326371u, MersenneTwisterNext());
    EXPECT_EQ(479346978u, MersenneTwisterNext());
}

TEST(UniformGenerator, Conversions)
{
    // x / 2^32, x / (2^32 - 1), (x + 0.5) / 2^32, worked by hand at the ends of the range.
    EXPECT_EQ(0.0, RandomU0(0u));
    EXPECT_EQ(0.5, RandomU0(0x80000000u));
    EXPECT_LT(RandomU0(0xFFFFFFFFu), 1.0);
    EXPECT_EQ(0.0, RandomU1(0u));
    EXPECT_EQ(1.0, RandomU1(0xFFFFFFFFu));
    EXPECT_GT(RandomU2(0u), 0.0);
    EXPECT_EQ(0.5 / 4294967296.0, RandomU2(0u));
    EXPECT_LT(RandomU2(0xFFFFFFFFu), 1.0);
}

TEST(GaussianStream, SeedReproducesAndIsIndependentOfUniform)
{
    VELT_SetRandomSeed(2024);
    const QVector<double> first = GaussianStream::Current().Next(5);
    const quint32 uniformAfter = MersenneTwisterNext();
    VELT_SetRandomSeed(2024);
    EXPECT_EQ(uniformAfter, MersenneTwisterNext()) << "normal deviates draw nothing from the uniform generator";
    const QVector<double> again = GaussianStream::Current().Next(5);
    EXPECT_EQ(first, again);
    VELT_SetRandomSeed(2025);
    EXPECT_NE(first, GaussianStream::Current().Next(5));
    EXPECT_TRUE(GaussianStream::Current().Next(0).isEmpty());
    EXPECT_TRUE(GaussianStream::Current().Next(-3).isEmpty());
}

// A batch is the single-output Box-Muller form of the generator's outputs taken in order, pair by
// pair, whatever its size or however it is shared out, and the stream goes on after it.
TEST(GaussianStream, BatchesAreTheGeneratorsPairsInOrder)
{
    for (const int n : { 1, 65535, 65536, 200003 }) {
        std::mt19937 generator(777u);
        auto reference = [&generator] { return ReferenceDeviate(generator); };
        GaussianStream stream(777u);
        const QVector<double> batch = stream.Next(n);
        ASSERT_EQ(batch.size(), n);
        int differing = 0;
        for (int i = 0; i < n; ++i)
            differing += batch[i] != reference();
        EXPECT_EQ(differing, 0) << n;
        EXPECT_EQ(stream.Next(), reference()) << n;
    }
}

TEST(GaussianStream, MomentsAndDistribution)
{
    GaussianStream stream(12345u);
    const int n = 100000;
    const QVector<double> x = stream.Next(n);
    double sum = 0, sum2 = 0;
    int below[3] = { 0, 0, 0 };
    for (double v : x) {
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        sum2 += v * v;
        below[0] += v <= -1.0;
        below[1] += v <= 0.0;
        below[2] += v <= 1.96;
    }
    const double mean = sum / n;
    const double variance = sum2 / n - mean * mean;
    // Standard errors: mean 1/sqrt(n) = 0.0032; variance sqrt(2/n) = 0.0045; a proportion p has
    // sqrt(p(1-p)/n) <= 0.0016. Bounds at about five standard errors.
    EXPECT_NEAR(0.0, mean, 0.016);
    EXPECT_NEAR(1.0, variance, 0.023);
    // Phi(-1) = 0.1586553, Phi(0) = 0.5, Phi(1.96) = 0.9750021 (R pnorm).
    EXPECT_NEAR(0.1586553, below[0] / double(n), 0.006);
    EXPECT_NEAR(0.5, below[1] / double(n), 0.008);
    EXPECT_NEAR(0.9750021, below[2] / double(n), 0.003);
}

// The stream's own generator is std::mt19937, one output at a time and in batches across the
// regeneration of its block.
TEST(MersenneTwisterEngine, OutputsAreStdMt19937s)
{
    for (const quint32 seed : { 5489u, 1u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(seed);
        std::mt19937 reference(seed);
        MersenneTwisterEngine engine(seed);
        for (const int size : { 1, 623, 624, 625, 0, 1300, 7, 2000 }) {
            std::vector<quint32> batch(std::size_t(size) + 1, 0u);
            engine.Fill(batch.data(), std::size_t(size));
            for (int k = 0; k < size; ++k)
                ASSERT_EQ(quint32(reference()), batch[std::size_t(k)]) << "batch of " << size << ", output " << k;
            EXPECT_EQ(0u, batch.back()) << "nothing written past the batch";
            ASSERT_EQ(quint32(reference()), engine());
        }
    }
    MersenneTwisterEngine engine(5489u);
    quint32 last = 0;
    for (int i = 0; i < 10000; ++i)
        last = engine();
    EXPECT_EQ(4123659995u, last);
}

// Jumps over any number of outputs, one after another, from any place in the block, land where
// drawing that many would: the next outputs, over two regenerations, are std::mt19937's after
// discarding as many.
TEST(MersenneTwisterEngine, JumpsLandWhereDrawingWould)
{
    const std::vector<std::vector<quint64>> jumps = {
        { 0 },
        { 1 },
        { 2 },
        { 623 },
        { 624 },
        { 625 },
        { 19936 },
        { 19937 },
        { 19938 },
        { 100003 },
        { (quint64(1) << 23) + 5 },
        { 625, 19937, 3 },
        { 1, 1, 1, 1 },
    };
    for (const quint32 seed : { 5489u, 20261220u }) {
        for (const std::vector<quint64>& sequence : jumps) {
            quint64 total = 0;
            for (const quint64 steps : sequence)
                total += steps;
            std::mt19937 landing(seed);
            landing.discard(total);
            for (const int lead : { 0, 1, 311, 623, 624, 1000 }) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << total << " outputs in " << sequence.size()
                                                << " jumps after " << lead << " drawn");
                MersenneTwisterEngine engine(seed);
                std::vector<quint32> drawn(std::size_t(lead) + 1);
                engine.Fill(drawn.data(), std::size_t(lead));
                for (const quint64 steps : sequence)
                    engine.Jump(*MersenneTwisterJump::Over(steps));
                std::mt19937 reference = landing;
                reference.discard(quint64(lead));
                int differing = 0;
                for (int k = 0; k < 1500; ++k)
                    differing += engine() != quint32(reference());
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

// Rows drawn at once are the rows one call at a time would give, also where the rows of one
// drawing thread end and the next thread's begin, and the stream goes on after them.
TEST(GaussianStream, RowsAreTheSequenceAcrossTheDrawingThreads)
{
    const struct
    {
        int rows, n;
    } cases[] = { { 1, 1 }, { 5, 3 }, { 0, 10 }, { 4, 0 }, { 17, 180001 }, { 8, 530000 }, { 3, 65536 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.n);
        std::mt19937 generator(4242u);
        auto reference = [&generator] { return ReferenceDeviate(generator); };
        GaussianStream stream(4242u);
        const QVector<QVector<double>> rows = stream.NextRows(c.rows, c.n);
        ASSERT_EQ(rows.size(), c.rows);
        for (int r = 0; r < c.rows; ++r) {
            ASSERT_EQ(rows[r].size(), c.n) << r;
            int differing = 0;
            for (const double deviate : rows[r])
                differing += deviate != reference();
            EXPECT_EQ(differing, 0) << "row " << r;
        }
        EXPECT_EQ(stream.Next(), reference());
    }
}

// Rows drawn into rows of an earlier draw are the sequence as new rows would be, on one thread and
// across the drawing threads: rows of the right length that nobody else holds keep their storage,
// and a row or a list of rows another holder shares is replaced, the holder's values untouched.
TEST(GaussianStream, RowsDrawnIntoEarlierRowsAreTheSequenceAndLeaveOtherHoldersAlone)
{
    enum Held { Nobody, TheList, OneRow };
    const struct
    {
        const char* name;
        int rows, n;
        // The rows drawn into: how many, of what length, and who else holds them.
        int earlierRows, earlierN;
        Held held;
    } cases[] = {
        { "no rows yet", 5, 3, 0, 0, Nobody },
        { "the same shape, one thread", 5, 3, 5, 3, Nobody },
        { "the same shape, several threads", 17, 180001, 17, 180001, Nobody },
        { "more rows than asked", 4, 7, 9, 7, Nobody },
        { "fewer and shorter rows", 17, 180001, 3, 1000, Nobody },
        { "longer rows", 5, 3, 5, 8, Nobody },
        { "a list another holder shares", 17, 180001, 17, 180001, TheList },
        { "a row another holder shares", 5, 3, 5, 3, OneRow },
        { "a shared row among several threads' rows", 17, 180001, 17, 180001, OneRow },
        { "no rows asked for", 0, 5, 4, 5, Nobody },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<QVector<double>> into(c.earlierRows, QVector<double>(c.earlierN, -7.5));
        for (QVector<double>& row : into)
            row.detach();
        QVector<QVector<double>> list;
        QVector<double> row;
        if (c.held == TheList)
            list = into;
        if (c.held == OneRow)
            row = into[1];
        std::vector<const double*> storage;
        for (const QVector<double>& earlier : into)
            storage.push_back(earlier.constData());

        std::mt19937 generator(91u);
        auto reference = [&generator] { return ReferenceDeviate(generator); };
        GaussianStream stream(91u);
        stream.NextRows(into, c.rows, c.n);
        ASSERT_EQ(into.size(), c.rows);
        for (int r = 0; r < c.rows; ++r) {
            ASSERT_EQ(into[r].size(), c.n) << r;
            int differing = 0;
            for (const double deviate : into[r])
                differing += deviate != reference();
            EXPECT_EQ(differing, 0) << "row " << r;
            const bool shared = c.held == TheList || (c.held == OneRow && r == 1);
            const bool reusable = r < c.earlierRows && c.earlierN == c.n && !shared;
            if (reusable)
                EXPECT_EQ(into[r].constData(), storage[size_t(r)]) << "row " << r << " has new storage";
        }
        EXPECT_EQ(stream.Next(), reference());
        if (c.held == TheList) {
            ASSERT_EQ(list.size(), c.earlierRows);
            for (const QVector<double>& held : list)
                EXPECT_TRUE(held == QVector<double>(c.earlierN, -7.5));
        }
        if (c.held == OneRow)
            EXPECT_TRUE(row == QVector<double>(c.earlierN, -7.5));
    }
}

// Each row drawn is told of once, as soon as it is drawn, with the values the rows end with, on one
// thread and across the drawing threads; what the one told raises comes out of the draw, once every
// drawing thread has stopped.
TEST(GaussianStream, EachRowIsToldOfOnceWithItsValues)
{
    const struct
    {
        int rows, n;
        int raiseAt; // the row whose telling raises, -1 for none
    } cases[] = { { 5, 3, -1 },      { 3, 65536, -1 },  { 17, 180001, -1 },
                  { 8, 530000, -1 }, { 17, 180001, 2 }, { 3, 65536, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.n << ", raising at " << c.raiseAt);
        std::mutex guard;
        std::vector<int> told(size_t(c.rows), 0);
        std::vector<QVector<double>> seen(size_t(c.rows));
        const auto tell = [&](int row, const QVector<double>& values) {
            {
                const std::lock_guard<std::mutex> lock(guard);
                ++told[size_t(row)];
                seen[size_t(row)] = values;
                seen[size_t(row)].detach();
            }
            if (row == c.raiseAt)
                throw std::runtime_error("told");
        };
        GaussianStream stream(77u);
        QVector<QVector<double>> rows;
        if (c.raiseAt >= 0) {
            EXPECT_THROW(stream.NextRows(rows, c.rows, c.n, tell), std::runtime_error);
            EXPECT_EQ(1, told[size_t(c.raiseAt)]);
            continue;
        }
        stream.NextRows(rows, c.rows, c.n, tell);
        GaussianStream reference(77u);
        const QVector<QVector<double>> expected = reference.NextRows(c.rows, c.n);
        for (int r = 0; r < c.rows; ++r) {
            EXPECT_EQ(1, told[size_t(r)]) << "row " << r;
            EXPECT_TRUE(seen[size_t(r)] == expected[r]) << "row " << r;
            EXPECT_TRUE(rows[r] == expected[r]) << "row " << r;
        }
    }
}
