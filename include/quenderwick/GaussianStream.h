#pragma once
// A stream of standard normal deviates with a generator of its own (MT19937), independent of the
// library's uniform generator; deviates by the single-output Box-Muller form
// sqrt(-2 ln u1) * sin(2 pi u2).

#include "MersenneTwisterEngine.h"
#include "quenderwick_export.h"

#include <QVector>
#include <QtGlobal>

#include <functional>

class QUENDERWICK_EXPORT GaussianStream
{
public:
    explicit GaussianStream(quint32 seed);

    double Next();
    QVector<double> Next(int n);
    // rows rows of n deviates, as rows calls of Next(n) would give them. Large requests are drawn
    // on several threads, each jumping ahead to its own rows of the one sequence.
    QVector<QVector<double>> NextRows(int rows, int n);
    // The same rows into `into`, which ends with `rows` rows: a row keeps its storage where it has
    // n values and is not shared, so that batch after batch drawn into the same rows touches no
    // new memory; a row shared with another holder is replaced, never written over.
    void NextRows(QVector<QVector<double>>& into, int rows, int n);
    // Told of each row as soon as it is drawn, on the thread that drew it: the row's index and its
    // values, which nobody writes to from then on. What it raises NextRows raises, once every
    // thread has stopped.
    using RowDrawn = std::function<void(int row, const QVector<double>& values)>;
    // The same, telling `drawn` of each row, so that a row can be used while it is still in the
    // drawing processor's cache.
    void NextRows(QVector<QVector<double>>& into, int rows, int n, const RowDrawn& drawn);
    // How many threads draw a large request at most.
    static int DrawingThreads();

    // The stream the library's normal deviates come from; created by the seeding of the random
    // streams, or with seed 5489 by the first request when the library was never seeded.
    static GaussianStream& Current();
    // Replaces the current stream by a new one with the seed.
    static void Reseed(quint32 seed);

private:
    double OpenUniform();
    // The next n deviates into out, in order.
    void Draw(double* out, int n);

    MersenneTwisterEngine mGenerator;
};
