/*
 * Mixes the run's seed, the interval and the realization into one 32-bit seed and turns the
 * generator's outputs into shuffled orders and normal deviates, all from one generator, so the
 * order of the calls decides what each returns.
 */
#include "SimulationStream.h"

#include <algorithm>
#include <cmath>

namespace {
// SplitMix64's finaliser: nearby inputs give unrelated outputs.
quint64 Mix(quint64 z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

quint32 SimulationStream::StreamSeed(int seed, int interval, int realization)
{
    quint64 h = Mix(quint64(quint32(seed)));
    h = Mix(h ^ quint64(quint32(interval)));
    h = Mix(h ^ quint64(quint32(realization)));
    return quint32(h ^ (h >> 32));
}

SimulationStream::SimulationStream(int seed, int interval, int realization)
    : mGenerator(StreamSeed(seed, interval, realization))
{
}

QVector<int> SimulationStream::Path(int n)
{
    QVector<int> path(n);
    for (int i = 0; i < n; ++i)
        path[i] = i;
    for (int i = n - 1; i > 0; --i) {
        // An index in [0, i] from one output, never past i.
        const int j = std::min(i, int(double(mGenerator()) * (1.0 / 4294967296.0) * (i + 1)));
        std::swap(path[i], path[j]);
    }
    return path;
}

// The added half keeps both ends out: output 0 gives 2^-33 and the largest output gives 1 - 2^-33,
// so the logarithm in Normal stays finite.
double SimulationStream::OpenUniform() { return (double(mGenerator()) + 0.5) * (1.0 / 4294967296.0); }

double SimulationStream::Normal()
{
    const double u1 = OpenUniform();
    const double u2 = OpenUniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * M_PI * u2);
}
