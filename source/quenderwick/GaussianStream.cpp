#include "GaussianStream.h"

#include "MersenneTwister.h"

#include <cmath>
#include <memory>

namespace
{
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
    deviates.reserve(n);
    for (int i = 0; i < n; ++i)
        deviates.append(Next());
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
