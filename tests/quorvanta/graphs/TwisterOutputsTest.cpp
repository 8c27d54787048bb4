// Outputs of the Mersenne Twister drawn in blocks: the same stream as the standard library's engine
// one output at a time, from marks and past skips, and the engine left where it would be.

#include "plots/TwisterOutputs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TwisterOutputs, BlocksGiveTheEnginesStreamAndLeaveItWhereItWouldBe)
{
    // Block sizes across the engine's 624-word regenerations, from a fresh engine and from one part
    // way through its state.
    for (int already : { 0, 1, 623, 624, 1000 }) {
        std::mt19937 engine(5489), reference(5489);
        engine.discard(already);
        reference.discard(already);
        std::vector<quint32> outputs;
        {
            TwisterOutputs blocks(engine);
            for (size_t size : { 1, 17, 623, 624, 625, 3000 }) {
                std::vector<quint32> block(size);
                blocks.Draw(block.data(), size);
                outputs.insert(outputs.end(), block.begin(), block.end());
            }
        }
        for (size_t i = 0; i < outputs.size(); ++i)
            ASSERT_EQ(quint32(reference()), outputs[i]) << already << " " << i;
        EXPECT_EQ(reference(), engine()) << already;
    }
}

TEST(TwisterOutputs, TheTenThousandthOutputOfTheDefaultSeed)
{
    std::mt19937 engine;
    std::vector<quint32> outputs(10000);
    {
        TwisterOutputs blocks(engine);
        blocks.Draw(outputs.data(), outputs.size());
    }
    EXPECT_EQ(3499211612u, outputs.front());
    EXPECT_EQ(4123659995u, outputs.back());
}

TEST(TwisterOutputs, AMarkReplaysTheOutputsASkipPassedOver)
{
    std::mt19937 engine(20261219), reference(20261219);
    std::vector<TwisterOutputs::Mark> marks;
    {
        TwisterOutputs stream(engine);
        for (size_t skip : { 5, 1000, 624, 1 }) {
            marks.push_back(stream.Here());
            stream.Skip(skip);
        }
    }
    const size_t skips[] = { 5, 1000, 624, 1 };
    for (size_t m = 0; m < marks.size(); ++m) {
        std::vector<quint32> replayed(skips[m]);
        TwisterOutputs(marks[m]).Draw(replayed.data(), replayed.size());
        for (size_t i = 0; i < replayed.size(); ++i)
            ASSERT_EQ(quint32(reference()), replayed[i]) << m << " " << i;
    }
    EXPECT_EQ(reference(), engine());
}

} // namespace
