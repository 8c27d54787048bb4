#include "MersenneTwister.h"

#include "GaussianStream.h"

#include <algorithm>

namespace
{
constexpr int StateWords = 624;
constexpr int Offset = 397;
constexpr int NeverSeeded = StateWords + 1;

// The state as 32-bit words and the position of the next word to temper: StateWords regenerates
// the block first, NeverSeeded seeds with 5489 first.
struct UniformGenerator
{
    quint32 state[StateWords];
    int position = NeverSeeded;
};

UniformGenerator& Uniform()
{
    static UniformGenerator generator;
    return generator;
}

inline quint32 Twist(quint32 upper, quint32 lower, quint32 far)
{
    const quint32 y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
    return far ^ (y >> 1) ^ ((lower & 1u) ? 0x9908B0DFu : 0u);
}

// The next block of StateWords words. Each of the first loops reads words at a fixed distance
// ahead or behind only, so the compiler may run it several words at a time.
void Regenerate(quint32* s)
{
    int i = 0;
    for (; i < StateWords - Offset; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + Offset]);
    for (; i < StateWords - 1; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + Offset - StateWords]);
    s[StateWords - 1] = Twist(s[StateWords - 1], s[0], s[Offset - 1]);
}

inline quint32 Temper(quint32 y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
}

UniformGenerator& ReadyGenerator()
{
    UniformGenerator& g = Uniform();
    if (g.position == NeverSeeded)
        MersenneTwisterSeed(5489u);
    return g;
}
} // namespace

void MersenneTwisterSeed(quint32 seed)
{
    UniformGenerator& g = Uniform();
    g.state[0] = seed;
    for (int i = 1; i < StateWords; ++i)
        g.state[i] = 1812433253u * (g.state[i - 1] ^ (g.state[i - 1] >> 30)) + quint32(i);
    g.position = StateWords;
}

quint32 MersenneTwisterNext()
{
    UniformGenerator& g = ReadyGenerator();
    if (g.position >= StateWords) {
        Regenerate(g.state);
        g.position = 0;
    }
    return Temper(g.state[g.position++]);
}

void MersenneTwisterFill(quint32* outputs, int count)
{
    UniformGenerator& g = ReadyGenerator();
    while (count > 0) {
        if (g.position >= StateWords) {
            Regenerate(g.state);
            g.position = 0;
        }
        const int run = std::min(count, StateWords - g.position);
        const quint32* words = g.state + g.position;
        for (int k = 0; k < run; ++k)
            outputs[k] = Temper(words[k]);
        g.position += run;
        outputs += run;
        count -= run;
    }
}

void SeedRandomStreams(quint32 seed)
{
    MersenneTwisterSeed(seed);
    GaussianStream::Reseed(seed);
}

int RandomIndexFrom(int i, int n)
{
    return RandomIndexOf(MersenneTwisterNext(), i, n);
}
