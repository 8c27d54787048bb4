#pragma once
// The random numbers of one realization of one interval of a simulation: a generator of its own
// (32-bit MT19937), seeded from the run's seed, the interval and the realization, so that every
// realization draws a sequence of its own, whichever thread draws it and whatever else runs.

#include <QVector>
#include <QtGlobal>

#include <random>

class SimulationStream
{
public:
    SimulationStream(int seed, int interval, int realization);

    // The generator's seed for the three numbers: their 64-bit mix folded to 32 bits.
    static quint32 StreamSeed(int seed, int interval, int realization);

    // A random visiting order of 0 .. n-1 (Fisher-Yates from the end, one output per swap).
    QVector<int> Path(int n);
    // A standard normal deviate: sqrt(-2 ln u1) * sin(2 pi u2), u in (0, 1).
    double Normal();

private:
    double OpenUniform();

    std::mt19937 mGenerator;
};
