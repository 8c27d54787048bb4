#include "AssertionText.h"
#include "IdShuffler.h"
#include "MersenneTwister.h"
#include "RandomAPI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

// Expected draws are replayed in Python on CPython's MT19937 loaded with the state of the seed
// (random.getrandbits(32)), following the shuffle and scan steps with u = output / 2^32.

namespace {
QVector<int> I(std::initializer_list<int> values) { return QVector<int>(values); }
} // namespace

TEST(ShuffleIds, PlainShuffleOfSeed5489)
{
    MersenneTwisterSeed(5489u);
    EXPECT_EQ(I({ 4, 1, 0, 2, 3 }), VELT_ShuffleIds(5u));
    EXPECT_EQ(I({ 0, 4, 1, 3, 2 }), VELT_ShuffleIds(5u));

    // A record that marks nothing gives exactly the plain shuffle.
    MersenneTwisterSeed(5489u);
    EXPECT_EQ(I({ 4, 1, 0, 2, 3 }), VELT_ShuffleIds(5u, VELT_MissingData(QSet<int> {})));
    EXPECT_EQ(I({ 0, 4, 1, 3, 2 }), VELT_ShuffleIds(5u, VELT_MissingData()));
}

TEST(ShuffleIds, SmallCountsDrawNothing)
{
    MersenneTwisterSeed(5489u);
    EXPECT_TRUE(VELT_ShuffleIds(0u).isEmpty());
    EXPECT_EQ(I({ 0 }), VELT_ShuffleIds(1u));
    // One id present out of four: nothing to permute.
    EXPECT_EQ(I({ 0, 1, 2, 3 }), VELT_ShuffleIds(4u, VELT_MissingData(QSet<int> { 0, 1, 3 })));
    EXPECT_EQ(3499211612u, MersenneTwisterNext());
}

TEST(ShuffleIds, MissingIdsKeepTheirPlaces)
{
    MersenneTwisterSeed(5489u);
    EXPECT_EQ(I({ 4, 1, 2, 3, 0 }), VELT_ShuffleIds(5u, VELT_MissingData(QSet<int> { 1, 3 })));
    EXPECT_EQ(I({ 0, 2, 4, 3, 5, 1, 6 }), VELT_ShuffleIds(7u, VELT_MissingData(QSet<int> { 0, 6 })));

    // Over many draws the present ids take every place among themselves.
    MersenneTwisterSeed(8u);
    int zeroAt[5] = { 0, 0, 0, 0, 0 };
    for (int draw = 0; draw < 30000; ++draw) {
        const QVector<int> r = VELT_ShuffleIds(5u, VELT_MissingData(QSet<int> { 1, 3 }));
        ASSERT_EQ(1, r[1]);
        ASSERT_EQ(3, r[3]);
        QVector<int> sorted = r;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(I({ 0, 1, 2, 3, 4 }), sorted);
        ++zeroAt[r.indexOf(0)];
    }
    // Id 0 lands at 0, 2 or 4 with probability 1/3 each (sd 82).
    EXPECT_NEAR(10000, zeroAt[0], 410);
    EXPECT_NEAR(10000, zeroAt[2], 410);
    EXPECT_NEAR(10000, zeroAt[4], 410);
}

// The shuffle split into its draw and its arrangement: the draws take the outputs in order, and a
// shuffle arranged later, or after a later one, is still the one VELT_ShuffleIds would have given.
TEST(IdShuffler, DrawnShufflesArrangeAsTheShufflesInOrder)
{
    MersenneTwisterSeed(5489u);
    const IdShuffler plain(5u, VELT_MissingData());
    const QVector<quint32> first = plain.Draw();
    const QVector<quint32> second = plain.Draw();
    EXPECT_EQ(4, first.size());
    EXPECT_EQ(I({ 0, 4, 1, 3, 2 }), plain.Arrange(second));
    EXPECT_EQ(I({ 4, 1, 0, 2, 3 }), plain.Arrange(first));

    MersenneTwisterSeed(5489u);
    const IdShuffler five(5u, VELT_MissingData(QSet<int> { 1, 3 }));
    const IdShuffler seven(7u, VELT_MissingData(QSet<int> { 0, 6 }));
    const QVector<quint32> fiveDraws = five.Draw();
    const QVector<quint32> sevenDraws = seven.Draw();
    EXPECT_EQ(2, fiveDraws.size());
    EXPECT_EQ(4, sevenDraws.size());
    EXPECT_EQ(I({ 0, 2, 4, 3, 5, 1, 6 }), seven.Arrange(sevenDraws));
    EXPECT_EQ(I({ 4, 1, 2, 3, 0 }), five.Arrange(fiveDraws));
}

TEST(IdShuffler, FewerThanTwoIdsDrawNothing)
{
    MersenneTwisterSeed(5489u);
    const IdShuffler none(0u, VELT_MissingData());
    const IdShuffler single(1u, VELT_MissingData());
    const IdShuffler onePresent(4u, VELT_MissingData(QSet<int> { 0, 1, 3 }));
    const IdShuffler allMissing(3u, VELT_MissingData(QSet<int> { 0, 1, 2 }));
    for (const IdShuffler* shuffler : { &none, &single, &onePresent, &allMissing })
        EXPECT_TRUE(shuffler->Draw().isEmpty());
    EXPECT_TRUE(none.Arrange({}).isEmpty());
    EXPECT_EQ(I({ 0 }), single.Arrange({}));
    EXPECT_EQ(I({ 0, 1, 2, 3 }), onePresent.Arrange({}));
    EXPECT_EQ(I({ 0, 1, 2 }), allMissing.Arrange({}));
    EXPECT_EQ(3499211612u, MersenneTwisterNext());
    // Outputs that do not belong to the shuffler's count are refused.
    EXPECT_THAT(AssertionText([&] { single.Arrange({ 1u }); }), ::testing::HasSubstr("outputs.size()"));
}

// Long shuffles against the draw written out plainly on std::mt19937: for k = 0 .. m-2, c = k +
// trunc(u (m - k)) with u = output / 2^32. With nothing missing, swap entries k and c; else, over the
// list p of the ids that take part, swap p[k] and p[c], then the result's entries at p[k] and p[c].
TEST(IdShuffler, LongShufflesFollowTheFisherYatesDraw)
{
    const int n = 5000;
    QSet<int> everySeventh;
    for (int id = 3; id < n; id += 7)
        everySeventh.insert(id);
    for (const bool withMissing : { false, true }) {
        const VELT_MissingData missing = withMissing ? VELT_MissingData(everySeventh) : VELT_MissingData();
        std::vector<int> present;
        for (int id = 0; id < n; ++id)
            if (!everySeventh.contains(id) || !withMissing)
                present.push_back(id);
        const int m = int(present.size());
        std::mt19937 reference(99u);
        MersenneTwisterSeed(99u);
        const IdShuffler shuffler(unsigned(n), missing);
        const QVector<quint32> draws[2] = { shuffler.Draw(), shuffler.Draw() };
        for (int round = 0; round < 2; ++round) {
            std::vector<int> p = present;
            QVector<int> expected(n);
            std::iota(expected.begin(), expected.end(), 0);
            for (int k = 0; k + 1 < m; ++k) {
                const int c = std::min(m - 1, k + int(quint32(reference()) * (1.0 / 4294967296.0) * (m - k)));
                if (!withMissing) {
                    std::swap(expected[k], expected[c]);
                    continue;
                }
                std::swap(p[std::size_t(k)], p[std::size_t(c)]);
                std::swap(expected[p[std::size_t(k)]], expected[p[std::size_t(c)]]);
            }
            EXPECT_EQ(expected, shuffler.Arrange(draws[round]))
                << "round " << round << (withMissing ? " with" : " without") << " missing ids";
        }
        EXPECT_EQ(quint32(reference()), MersenneTwisterNext());
    }
}

TEST(ChooseRandomIds, WorkedDraws)
{
    MersenneTwisterSeed(99u);
    EXPECT_EQ(I({ 4, 2, 1 }), VELT_ChooseRandomIds(3, { 0.5, 2, 1, 0, 4 }));
    EXPECT_EQ(I({ 4, 2, 1, 0, 3 }), VELT_ChooseRandomIds(5, { 0.5, 2, 1, 0.25, 4 }));
}

TEST(ChooseRandomIds, Edges)
{
    MersenneTwisterSeed(12u);
    EXPECT_TRUE(VELT_ChooseRandomIds(3, { 1, 1 }).isEmpty());
    EXPECT_TRUE(VELT_ChooseRandomIds(0, { 1, 1 }).isEmpty());
    for (int draw = 0; draw < 200; ++draw)
        ASSERT_EQ(I({ 1 }), VELT_ChooseRandomIds(1, { 0, 5, 0 }));
    for (int draw = 0; draw < 200; ++draw) {
        const QVector<int> two = VELT_ChooseRandomIds(2, { 1, 1 });
        ASSERT_EQ(2, two.size());
        ASSERT_NE(two[0], two[1]);
    }
    EXPECT_THAT(AssertionText([] { VELT_ChooseRandomIds(1, { 0, 0 }); }), ::testing::HasSubstr("weightSum"));
    EXPECT_THAT(AssertionText([] { VELT_ChooseRandomIds(0, {}); }), ::testing::HasSubstr("weightSum"));
}

TEST(ChooseRandomIds, FirstDrawFollowsTheWeights)
{
    MersenneTwisterSeed(31u);
    int first[3] = { 0, 0, 0 };
    for (int draw = 0; draw < 40000; ++draw)
        ++first[VELT_ChooseRandomIds(1, { 2, 5, 3 })[0]];
    // Probabilities 0.2, 0.5, 0.3; sd at most 100.
    EXPECT_NEAR(8000, first[0], 450);
    EXPECT_NEAR(20000, first[1], 500);
    EXPECT_NEAR(12000, first[2], 500);
}
