#include "GaussianStream.h"

#include "MersenneTwister.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Fewer deviates are made on the calling thread alone: threads would cost more than they save.
constexpr int kParallelDeviates = 1 << 16;
// Fewer outputs per thread are drawn in order on the calling thread: a jump ahead costs about
// what drawing and transforming a hundred thousand outputs does.
constexpr quint64 kOutputsWorthAJump = quint64(1) << 19;
// Deviates transformed from one buffer of outputs.
constexpr std::size_t kChunk = 2048;

int Threads() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u)); }

inline double BoxMuller(quint32 first, quint32 second)
{
    const double u1 = RandomU2(first);
    const double u2 = RandomU2(second);
    return std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * M_PI * u2);
}

// The next n deviates of the generator, in order.
void DrawDeviates(MersenneTwisterEngine& generator, double* out, std::size_t n)
{
    quint32 outputs[2 * kChunk];
    while (n > 0) {
        const std::size_t run = std::min(n, kChunk);
        generator.Fill(outputs, 2 * run);
        for (std::size_t i = 0; i < run; ++i)
            out[i] = BoxMuller(outputs[2 * i], outputs[2 * i + 1]);
        out += run;
        n -= run;
    }
}

// The row's storage for n values, written to by the caller alone: kept when it is of that size and
// not shared, so that rows drawn into again touch no new memory; otherwise new.
double* OwnRow(QVector<double>& row, int n)
{
    if (n == 0) {
        row = QVector<double>();
        return nullptr;
    }
    if (row.size() != n || !row.isDetached())
        row = QVector<double>(n);
    return row.data();
}

std::unique_ptr<GaussianStream>& CurrentStream()
{
    static std::unique_ptr<GaussianStream> stream;
    return stream;
}
} // namespace

GaussianStream::GaussianStream(quint32 seed) : mGenerator(seed) {}

double GaussianStream::OpenUniform() { return RandomU2(mGenerator()); }

double GaussianStream::Next()
{
    const double u1 = OpenUniform();
    const double u2 = OpenUniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * M_PI * u2);
}

QVector<double> GaussianStream::Next(int n)
{
    QVector<double> deviates;
    if (n <= 0)
        return deviates;
    deviates.resize(n);
    Draw(deviates.data(), n);
    return deviates;
}

void GaussianStream::Draw(double* out, int n)
{
    // The generator's outputs are drawn in order, as Next() draws them, so that the deviates are
    // the same; the transform, which takes most of the time, runs on other threads, each share as
    // soon as its outputs are drawn.
    std::vector<quint32> outputs(2 * std::size_t(n));
    auto transform = [&outputs, out](int begin, int end) {
        for (int i = begin; i < end; ++i)
            out[i] = BoxMuller(outputs[2 * std::size_t(i)], outputs[2 * std::size_t(i) + 1]);
    };
    const int shares = n < kParallelDeviates ? 1 : Threads();
    const int share = (n + shares - 1) / shares;
    std::vector<std::thread> workers;
    for (int t = 0; t < shares; ++t) {
        const int begin = std::min(n, t * share), end = std::min(n, (t + 1) * share);
        mGenerator.Fill(outputs.data() + 2 * std::size_t(begin), 2 * std::size_t(end - begin));
        if (t + 1 < shares)
            workers.emplace_back(transform, begin, end);
        else
            transform(begin, end);
    }
    for (std::thread& worker : workers)
        worker.join();
}

QVector<QVector<double>> GaussianStream::NextRows(int rows, int n)
{
    QVector<QVector<double>> result;
    NextRows(result, rows, n);
    return result;
}

void GaussianStream::NextRows(QVector<QVector<double>>& into, int rows, int n) { NextRows(into, rows, n, nullptr); }

int GaussianStream::DrawingThreads() { return Threads(); }

void GaussianStream::NextRows(QVector<QVector<double>>& into, int rows, int n, const RowDrawn& drawn)
{
    if (rows <= 0) {
        into.clear();
        return;
    }
    n = std::max(n, 0);
    into.resize(rows);
    QVector<double>* rowData = into.data();
    const int threads = Threads();
    const int share = (rows + threads - 1) / threads;
    const quint64 outputsPerRow = 2 * quint64(n);
    if (threads == 1 || quint64(share) * outputsPerRow < kOutputsWorthAJump) {
        for (int r = 0; r < rows; ++r) {
            Draw(OwnRow(rowData[r], n), n);
            if (drawn)
                drawn(r, rowData[r]);
        }
        return;
    }
    // Thread t draws rows t * share on from its own copy of the generator, jumped ahead over the
    // rows before them; the last copy ends where the stream goes on.
    const int used = (rows + share - 1) / share;
    std::vector<MersenneTwisterEngine> generators(static_cast<std::size_t>(used), mGenerator);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(used));
    auto draw = [&](int t) {
        try {
            MersenneTwisterEngine& generator = generators[std::size_t(t)];
            if (t > 0)
                generator.Jump(*MersenneTwisterJump::Over(quint64(t) * quint64(share) * outputsPerRow));
            for (int r = t * share; r < std::min(rows, (t + 1) * share); ++r) {
                DrawDeviates(generator, OwnRow(rowData[r], n), std::size_t(n));
                if (drawn)
                    drawn(r, rowData[r]);
            }
        } catch (...) {
            failures[std::size_t(t)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < used; ++t)
        workers.emplace_back(draw, t);
    draw(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    mGenerator = generators.back();
}

GaussianStream& GaussianStream::Current()
{
    std::unique_ptr<GaussianStream>& stream = CurrentStream();
    if (!stream)
        stream = std::make_unique<GaussianStream>(5489u);
    return *stream;
}

void GaussianStream::Reseed(quint32 seed) { CurrentStream() = std::make_unique<GaussianStream>(seed); }
