#include "MersenneTwister.h"

#include "GaussianStream.h"
#include "RandomAPI.h"

#include <random>

namespace
{
struct UniformGenerator
{
    std::mt19937 engine;
    bool seeded = false;
};

UniformGenerator& Uniform()
{
    static UniformGenerator generator;
    return generator;
}
} // namespace

void MersenneTwisterSeed(quint32 seed)
{
    UniformGenerator& g = Uniform();
    g.engine.seed(seed);
    g.seeded = true;
}

quint32 MersenneTwisterNext()
{
    UniformGenerator& g = Uniform();
    if (!g.seeded)
        MersenneTwisterSeed(5489u);
    return static_cast<quint32>(g.engine());
}

void VELT_SetRandomSeed(int seed)
{
    const quint32 pattern = static_cast<quint32>(seed);
    MersenneTwisterSeed(pattern);
    GaussianStream::Reseed(pattern);
}

int RandomIndexFrom(int i, int n)
{
    const int j = i + static_cast<int>(RandomU0(MersenneTwisterNext()) * (n - i));
    return j < n ? j : n - 1;
}
