#include "GaussianStream.h"

#include "MersenneTwister.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Fewer deviates are made on the calling thread alone: threads would cost more than they save.
constexpr int kParallelDeviates = 1 << 16;

std::unique_ptr<GaussianStream>& CurrentStream()
{
    static std::unique_ptr<GaussianStream> stream;
    return stream;
}
} // namespace

GaussianStream::GaussianStream(quint32 seed) : mGenerator(seed)
{
}

double GaussianStream::OpenUniform()
{
    return RandomU2(static_cast<quint32>(mGenerator()));
}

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
    // The generator's outputs are drawn in order, as Next() draws them, so that the deviates are
    // the same; the transform, which takes most of the time, runs on other threads, each share as
    // soon as its outputs are drawn.
    std::vector<quint32> outputs(2 * std::size_t(n));
    deviates.resize(n);
    double* out = deviates.data();
    auto transform = [&outputs, out](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const double u1 = RandomU2(outputs[2 * std::size_t(i)]);
            const double u2 = RandomU2(outputs[2 * std::size_t(i) + 1]);
            out[i] = std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * M_PI * u2);
        }
    };
    const int shares = n < kParallelDeviates ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const int share = (n + shares - 1) / shares;
    std::vector<std::thread> workers;
    for (int t = 0; t < shares; ++t) {
        const int begin = std::min(n, t * share), end = std::min(n, (t + 1) * share);
        for (std::size_t k = 2 * std::size_t(begin); k < 2 * std::size_t(end); ++k)
            outputs[k] = static_cast<quint32>(mGenerator());
        if (t + 1 < shares)
            workers.emplace_back(transform, begin, end);
        else
            transform(begin, end);
    }
    for (std::thread& worker : workers)
        worker.join();
    return deviates;
}

GaussianStream& GaussianStream::Current()
{
    std::unique_ptr<GaussianStream>& stream = CurrentStream();
    if (!stream)
        stream = std::make_unique<GaussianStream>(5489u);
    return *stream;
}

void GaussianStream::Reseed(quint32 seed)
{
    CurrentStream() = std::make_unique<GaussianStream>(seed);
}
