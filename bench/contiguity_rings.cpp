// Second-order queen rings on a 300 x 300 grid of squares (90,000 cells), starting from the
// first-order contiguity of the grid.

#include "GeographyNeighbors.h"

#include <benchmark/benchmark.h>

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

void QueenRingsTwo(benchmark::State& state)
{
    const GeographyNeighbors::RingMap first = QueenGrid(300);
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

BENCHMARK(QueenRingsTwo)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
