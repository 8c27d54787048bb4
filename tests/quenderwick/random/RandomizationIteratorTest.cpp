/*
 * Checks the iterators that hand out arrangements of indices: random shuffles, weighted random
 * picks, and the lexicographic enumerators of subsets and ordered selections. Two loop protocols
 * are in play. A shuffle already holds its first draw after construction and is done while it
 * still shows its last one, so its loops visit, test done() and then step. An enumerator is done
 * only after a step past its last arrangement, so a plain while loop sees them all. The random
 * tests share one global generator, which each of them seeds before building an iterator, because
 * construction already draws.
 */
#include "AssertionText.h"
#include "MersenneTwister.h"
#include "randomizationIt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
std::vector<int> Current(const randomizationIt& it)
{
    // The copy matters: a later next() changes what the iterator shows, while the returned vector
    // stays as it was.
    return std::vector<int>(it.indices(), it.indices() + it.nIndices());
}

// Every arrangement a loop visits, run as the enumerators' protocol says.
std::vector<std::vector<int>> Enumerate(randomizationIt& it)
{
    std::vector<std::vector<int>> all;
    // This loop fits the enumerators only. A shuffle reports done while its last arrangement is
    // still unread, so it would lose that one here.
    while (!it.done()) {
        all.push_back(Current(it));
        it.next();
    }
    return all;
}
} // namespace

// Expected shuffles: the draw replayed in Python on CPython's MT19937 loaded with the state of
// seed 5489 (and 42): identity, then exchange i with i + int(u * (K - i)), u = output / 2^32.
TEST(ShuffleIterator, DrawsOfSeed5489)
{
    MersenneTwisterSeed(5489u);
    shuffleIt it(2, 5);
    EXPECT_EQ(2, it.nRandomizations());
    EXPECT_EQ(5, it.nIndices());
    EXPECT_FALSE(it.done());
    // The first four outputs give u of about 0.81, 0.14, 0.91 and 0.84. Position 0 swaps with 0 +
    // int(0.81 * 5) = 4, position 1 stays, position 2 swaps with 2 + int(0.91 * 3) = 4, and
    // position 3 with 3 + int(0.84 * 2) = 4, which leaves 4, 1, 0, 2, 3.
    EXPECT_EQ((std::vector<int> { 4, 1, 0, 2, 3 }), Current(it));
    it.next();
    EXPECT_EQ((std::vector<int> { 0, 4, 1, 3, 2 }), Current(it));
    EXPECT_TRUE(it.done());
    // A done iterator draws nothing more.
    const quint32 following = MersenneTwisterNext();
    MersenneTwisterSeed(5489u);
    // An arrangement of five takes four draws, as the last position has nothing left to choose, so
    // two arrangements use up eight. The next output must then be the one kept in following, even
    // after two steps on the done iterator.
    for (int i = 0; i < 8; ++i)
        MersenneTwisterNext();
    it.next();
    it++;
    EXPECT_EQ((std::vector<int> { 0, 4, 1, 3, 2 }), Current(it));
    EXPECT_EQ(following, MersenneTwisterNext());
}

TEST(ShuffleIterator, PostfixStepAdvancesLikeNext)
{
    MersenneTwisterSeed(42u);
    shuffleIt it(3, 8);
    EXPECT_EQ((std::vector<int> { 2, 6, 7, 3, 1, 0, 5, 4 }), Current(it));
    it++;
    EXPECT_EQ((std::vector<int> { 4, 2, 0, 3, 1, 5, 6, 7 }), Current(it));
    it++;
    EXPECT_EQ((std::vector<int> { 6, 3, 5, 1, 0, 4, 2, 7 }), Current(it));
    EXPECT_TRUE(it.done());
    // A step on a done iterator leaves the last arrangement in place.
    it++;
    EXPECT_EQ((std::vector<int> { 6, 3, 5, 1, 0, 4, 2, 7 }), Current(it));
}

TEST(ShuffleIterator, DegenerateSizes)
{
    MersenneTwisterSeed(5489u);
    shuffleIt none(0, 4);
    EXPECT_TRUE(none.done());
    // This is the generator's very first output for seed 5489, so the constructor cannot have
    // taken one.
    EXPECT_EQ(3499211612u, MersenneTwisterNext()) << "no draw for zero randomizations";

    shuffleIt single(3, 1);
    int visited = 0;
    // The visit comes before the test of done(), because the iterator is done on its third
    // arrangement and not after it.
    for (;;) {
        EXPECT_EQ((std::vector<int> { 0 }), Current(single));
        ++visited;
        if (single.done())
            break;
        single.next();
    }
    EXPECT_EQ(3, visited);
}

TEST(ShuffleIterator, EveryDrawIsAPermutationAndPositionsAreUniform)
{
    MersenneTwisterSeed(99u);
    const int k = 6, draws = 60000;
    shuffleIt it(draws, k);
    // Slot v counts how often value v came first.
    std::vector<int> firstPosition(k, 0);
    int seen = 0;
    for (;;) {
        std::vector<int> sorted = Current(it);
        ++firstPosition[sorted[0]];
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ((std::vector<int> { 0, 1, 2, 3, 4, 5 }), sorted);
        ++seen;
        if (it.done())
            break;
        it.next();
    }
    EXPECT_EQ(draws, seen);
    // Each value leads with probability 1/6: expected 10000, sd sqrt(60000 * 1/6 * 5/6) = 91.
    for (int count : firstPosition)
        EXPECT_NEAR(10000, count, 460);
}

TEST(WeightedShuffleIterator, ZeroWeightsAreNeverPicked)
{
    MersenneTwisterSeed(3u);
    // Index 1 holds the whole weight, so it is the only index that can be picked.
    weightedShuffleIt it(50, { 0.0, 1.0, 0.0 }, 1);
    int visited = 1;
    EXPECT_EQ((std::vector<int> { 1 }), Current(it));
    while (!it.done()) {
        it.next();
        ++visited;
        EXPECT_EQ((std::vector<int> { 1 }), Current(it));
    }
    EXPECT_EQ(50, visited) << "the construction makes one draw and counts it once";

    // Three positive weights out of five, K = 3: every draw is a permutation of {0, 2, 4}.
    weightedShuffleIt three(200, { 2.0, 0.0, 5.0, 0.0, 1.0 }, 3);
    for (;;) {
        std::vector<int> got = Current(three);
        std::sort(got.begin(), got.end());
        ASSERT_EQ((std::vector<int> { 0, 2, 4 }), got);
        if (three.done())
            break;
        three.next();
    }
}

TEST(WeightedShuffleIterator, DrawsOfSeed7)
{
    // Replayed in Python on CPython's MT19937 with the state of seed 7: a = S * u, subtract the
    // weights of unpicked indices in order, pick where a first drops to 0 or below.
    MersenneTwisterSeed(7u);
    // Example of the pick rule: with weights 1, 2, 3 and a = 2.5, subtracting 1 leaves 1.5 and
    // subtracting 2 leaves -0.5, so index 1 is picked. Index 4 has weight 0 and appears in none of
    // the rows below.
    weightedShuffleIt it(3, { 1, 2, 3, 4, 0, 5 }, 3);
    EXPECT_EQ((std::vector<int> { 1, 2, 5 }), Current(it));
    it.next();
    EXPECT_EQ((std::vector<int> { 2, 3, 5 }), Current(it));
    it.next();
    EXPECT_EQ((std::vector<int> { 5, 2, 3 }), Current(it));
    EXPECT_TRUE(it.done());
}

TEST(WeightedShuffleIterator, FirstPickFollowsTheWeights)
{
    MersenneTwisterSeed(11u);
    const int draws = 40000;
    weightedShuffleIt it(draws, { 1.0, 3.0, 6.0 }, 2);
    int first[3] = { 0, 0, 0 };
    for (;;) {
        // Only the first pick follows the weights directly. The second is drawn from what the
        // first one left, so its shares differ.
        ++first[it.indices()[0]];
        ASSERT_NE(it.indices()[0], it.indices()[1]);
        if (it.done())
            break;
        it.next();
    }
    // Probabilities 0.1, 0.3, 0.6; sd at most sqrt(40000 * 0.25) = 100.
    EXPECT_NEAR(4000, first[0], 400);
    // The standard deviations here and on the next line are about 92 and 98, so 500 is a little
    // over five of them.
    EXPECT_NEAR(12000, first[1], 500);
    EXPECT_NEAR(24000, first[2], 500);
}

TEST(WeightedShuffleIterator, MoreIndicesThanWeightsFails)
{
    // Three different indices cannot come from two weights, so the constructor has to stop on its
    // assertion.
    EXPECT_THAT(AssertionText([] {
                    weightedShuffleIt it(1, { 1.0, 2.0 }, 3);
                }),
                ::testing::HasSubstr("K <= weights.size()"));
}

// Expected orders: Python itertools.combinations(range(N), K) and itertools.permutations(range(N), K).
TEST(CombinationIterator, LexicographicSubsetsAndReset)
{
    combinationIt it(4, 2);
    EXPECT_EQ(6, it.nRandomizations());
    const std::vector<std::vector<int>> expected = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 2 }, { 1, 3 }, { 2, 3 } };
    EXPECT_EQ(expected, Enumerate(it));
    EXPECT_TRUE(it.done());
    EXPECT_EQ((std::vector<int> { 2, 3 }), Current(it)) << "the last subset stays";
    it++;
    EXPECT_EQ((std::vector<int> { 2, 3 }), Current(it));
    // A reset must bring back both the first subset and a cleared done state, or the second
    // enumeration would come out empty.
    it.reset();
    EXPECT_FALSE(it.done());
    EXPECT_EQ((std::vector<int> { 0, 1 }), Current(it));
    EXPECT_EQ(expected, Enumerate(it));
}

TEST(CombinationIterator, CountsAndEdges)
{
    struct Case
    {
        int n, k, count;
    };
    // C(N, K) by hand: C(5,0)=1, C(5,5)=1, C(10,3)=120, C(30,15)=155117520, C(1,1)=1.
    const Case cases[] = { { 5, 0, 1 }, { 5, 5, 1 }, { 10, 3, 120 }, { 30, 15, 155117520 }, { 1, 1, 1 } };
    for (const Case& c : cases) {
        combinationIt it(c.n, c.k);
        EXPECT_EQ(c.count, it.nRandomizations()) << c.n << " " << c.k;
        // Only the small cases are walked. For C(30,15) the count alone is checked: it fits in an
        // int, although 30! is far beyond one.
        if (c.count < 1000) {
            EXPECT_EQ(static_cast<size_t>(c.count), Enumerate(it).size()) << c.n << " " << c.k;
        }
    }
    // Choosing nothing can be done in one way, so the iterator offers one empty arrangement and is
    // done only after the step past it.
    combinationIt empty(3, 0);
    EXPECT_FALSE(empty.done());
    empty.next();
    EXPECT_TRUE(empty.done());
    EXPECT_THAT(AssertionText([] { combinationIt it(3, 5); }), ::testing::HasSubstr("N >= K"));
    combinationIt byDefault;
    EXPECT_EQ(0, byDefault.nIndices());
}

TEST(PermutationIterator, LexicographicArrangements)
{
    permutationIt it(3, 2);
    EXPECT_EQ(6, it.nRandomizations());
    const std::vector<std::vector<int>> expected = { { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 2 }, { 2, 0 }, { 2, 1 } };
    EXPECT_EQ(expected, Enumerate(it));
    EXPECT_EQ((std::vector<int> { 2, 1 }), Current(it));
    it.reset();
    EXPECT_EQ(expected, Enumerate(it));

    // 5!/2! = 60 arrangements of 3 out of 5, the last (4, 3, 2), each distinct and increasing.
    permutationIt five(5, 3);
    EXPECT_EQ(60, five.nRandomizations());
    const std::vector<std::vector<int>> all = Enumerate(five);
    // This has to stop the test on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(60u, all.size());
    EXPECT_EQ((std::vector<int> { 4, 3, 2 }), all.back());
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1], all[i]);

    // With K = N the count is 4! / 0! = 24, the edge where no index is left out.
    permutationIt full(4, 4);
    EXPECT_EQ(24, full.nRandomizations());
    EXPECT_EQ(24u, Enumerate(full).size());
}

TEST(PermutationIterator, EmptyArrangementAndErrors)
{
    permutationIt it(4, 0);
    EXPECT_EQ(1, it.nRandomizations());
    EXPECT_FALSE(it.done());
    it++;
    EXPECT_TRUE(it.done());
    EXPECT_THAT(AssertionText([] { permutationIt p(2, 3); }), ::testing::HasSubstr("N >= K"));
    permutationIt byDefault;
    EXPECT_EQ(0, byDefault.nIndices());
}
