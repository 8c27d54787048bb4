// Queen contiguity with rings = 2 on an n x n grid of unit squares: the whole geography operation
// (candidate boxes, exact border tests, rings) and the ring expansion alone from a known first order.

#include "GeographyNeighbors.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "VELTBuilder.h"

#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace
{
GeographyNeighbors::RingMap QueenGrid(int side)
{
    GeographyNeighbors::RingMap first;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr || dc) && rr >= 0 && cc >= 0 && rr < side && cc < side)
                        first[r * side + c].insert(rr * side + cc);
                }
    return first;
}

std::unique_ptr<Kestrels> GridGeography(const QTemporaryDir& dir, int side)
{
    const QString path = dir.filePath("grid.geo");
    VELTBuilder builder(RectInT(Rect2D{0, double(side), 0, double(side)}, timeRange(0, 100, true, true)), nullptr,
                        nullptr);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            builder.CreateChain({new KRPolygon(QVector<QPointF>{{double(c), double(r)}, {c + 1.0, double(r)},
                                                                {c + 1.0, r + 1.0}, {double(c), r + 1.0}})},
                                {timeRange(0, 100, true, true)}, r * side + c);
    builder.Finish(path.toUtf8().constData(), nullptr);
    auto geography = std::make_unique<Kestrels>();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    geography->Open(in, nullptr);
    return geography;
}

void QueenContiguityRingsTwo(benchmark::State& state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    const std::unique_ptr<Kestrels> geography = GridGeography(dir, side);
    std::size_t total = 0;
    for (auto _ : state) {
        QMap<int, QVector<int>> neighbors;
        geography->CalculatePolygonAdjacencies(true, 50, 2, false, neighbors, nullptr);
        for (const auto& list : neighbors)
            total += std::size_t(list.size());
        benchmark::DoNotOptimize(total);
    }
    state.counters["lists"] = double(total) / double(state.iterations());
}

void QueenRingsTwoFromFirstOrder(benchmark::State& state)
{
    const GeographyNeighbors::RingMap first = QueenGrid(int(state.range(0)));
    std::size_t total = 0;
    for (auto _ : state) {
        QMap<int, QVector<int>> neighbors;
        GeographyNeighbors::AppendRings(GeographyNeighbors::NeighborRings(first, 2), neighbors);
        for (const auto& list : neighbors)
            total += std::size_t(list.size());
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

BENCHMARK(QueenRingsTwoFromFirstOrder)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QueenContiguityRingsTwo)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
