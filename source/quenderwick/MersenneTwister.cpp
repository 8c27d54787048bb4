/*
 * Keeps one generator for the whole program behind free functions, so each draw, fill, seeding or
 * restored state changes what the next caller gets.
 */
#include "MersenneTwister.h"

#include "GaussianStream.h"
#include "MersenneTwisterEngine.h"

namespace {
// Until seeded, the generator starts from 5489 as the published generator does.
MersenneTwisterEngine& Uniform()
{
    static MersenneTwisterEngine generator(5489u);
    return generator;
}
} // namespace

void MersenneTwisterSeed(quint32 seed) { Uniform() = MersenneTwisterEngine(seed); }

quint32 MersenneTwisterNext() { return Uniform()(); }

void MersenneTwisterFill(quint32* outputs, int count)
{
    // Tested before the cast, which would turn a count of -1 into a huge size_t.
    if (count > 0)
        Uniform().Fill(outputs, std::size_t(count));
}

MersenneTwisterEngine MersenneTwisterState() { return Uniform(); }

void MersenneTwisterSetState(const MersenneTwisterEngine& state) { Uniform() = state; }

// One seed restarts both the uniform and the Gaussian stream.
void SeedRandomStreams(quint32 seed)
{
    MersenneTwisterSeed(seed);
    GaussianStream::Reseed(seed);
}

int RandomIndexFrom(int i, int n) { return RandomIndexOf(MersenneTwisterNext(), i, n); }
