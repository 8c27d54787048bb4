#pragma once
// The library's process-wide uniform generator (32-bit MT19937) from which every random draw of the
// library is taken, the seeding of all random streams, and the three ways an output becomes a number.
// Unguarded: draws come from one thread at a time.

#include "quenderwick_export.h"

#include <QtGlobal>

class MersenneTwisterEngine;

// Restarts the uniform sequence from the seed (the published linear initialisation).
QUENDERWICK_EXPORT void MersenneTwisterSeed(quint32 seed);
// Restarts the uniform sequence and replaces the Gaussian stream by a new one, both from the seed.
void SeedRandomStreams(quint32 seed);
// The next 32-bit output; a generator that was never seeded first seeds itself with 5489.
QUENDERWICK_EXPORT quint32 MersenneTwisterNext();
// The next count outputs in order, as count calls of MersenneTwisterNext would give them.
QUENDERWICK_EXPORT void MersenneTwisterFill(quint32* outputs, int count);
// The uniform generator as it stands, and the generator put in a given state: a stretch of the
// sequence can so be drawn from a copy on another thread, while nothing else draws, and the
// generator then moved on to where the copy ends.
QUENDERWICK_EXPORT MersenneTwisterEngine MersenneTwisterState();
QUENDERWICK_EXPORT void MersenneTwisterSetState(const MersenneTwisterEngine& state);

// An output as a number in [0, 1): x / 2^32.
inline double RandomU0(quint32 x) { return x * (1.0 / 4294967296.0); }
// An output as a number in [0, 1]: x / (2^32 - 1).
inline double RandomU1(quint32 x) { return x * (1.0 / 4294967295.0); }
// An output as a number in (0, 1), never 0 or 1: (x + 0.5) / 2^32.
inline double RandomU2(quint32 x) { return (x + 0.5) * (1.0 / 4294967296.0); }

// A random index in [i, n) from an output: i + U0 * (n - i), truncated; at most n - 1.
inline int RandomIndexOf(quint32 output, int i, int n)
{
    const int j = i + static_cast<int>(RandomU0(output) * (n - i));
    return j < n ? j : n - 1;
}
// The same from the next output.
QUENDERWICK_EXPORT int RandomIndexFrom(int i, int n);
