// Queen contiguity with rings = 2 on an n x n grid of unit squares: the whole geography operation
// (candidate boxes, exact border tests, rings) and the ring expansion alone from a known first order.
// When R is present, spdep does the same on the same grid in the same run (contiguity_spdep.R), and
// the counters give its time and its ratio to ours; otherwise the label says that the peer is missing.
// Our operation runs on the pool's threads; it and spdep are run once more pinned to one processor,
// ours on one pool thread, for the ratio on one core (spdep_over_ours_1core) beside the pooled one
// (spdep_over_ours_<n>t, n the pool's threads).

#include "GeographyNeighbors.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "TestPaths.h"
#include "VELTBuilder.h"

#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {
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
    VELTBuilder builder(RectInT(Rect2D { 0, double(side), 0, double(side) }, timeRange(0, 100, true, true)), nullptr,
                        nullptr);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            builder.CreateChain(
                { new KRPolygon(QVector<QPointF> {
                    { double(c), double(r) }, { c + 1.0, double(r) }, { c + 1.0, r + 1.0 }, { double(c), r + 1.0 } }) },
                { timeRange(0, 100, true, true) }, r * side + c);
    builder.Finish(path.toUtf8().constData(), nullptr);
    auto geography = std::make_unique<Kestrels>();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    geography->Open(in, nullptr);
    return geography;
}

// spdep's poly2nb and nblag on the same grid, through bench/contiguity_spdep.R: its seconds and the
// links of both orders, or nothing when R is missing.
std::optional<std::pair<double, double>> SpdepSecondsAndLinks(int side)
{
    const std::string command = "Rscript " + TestPaths::Source(QStringLiteral("bench/contiguity_spdep.R")).toStdString()
                                + " " + std::to_string(side) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    int got = 0;
    long first = 0, second = 0;
    double seconds = 0;
    if (!line
        || std::sscanf(line->c_str(), "side %d first %ld second %ld seconds %lf", &got, &first, &second, &seconds) != 4)
        return std::nullopt;
    return std::make_pair(seconds, double(first + second));
}

void QueenContiguityRingsTwo(benchmark::State& state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    const std::unique_ptr<Kestrels> geography = GridGeography(dir, side);
    std::size_t total = 0;
    // One operation, its seconds; the lists' entries are added to total.
    const auto contiguity = [&] {
        QMap<int, QVector<int>> neighbors;
        const auto start = std::chrono::steady_clock::now();
        geography->CalculatePolygonAdjacencies(true, 50, 2, false, neighbors, nullptr);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const auto& list : neighbors)
            total += std::size_t(list.size());
        benchmark::DoNotOptimize(total);
        return took;
    };
    double seconds = 0;
    for (auto _ : state)
        seconds += contiguity();
    state.counters["lists"] = double(total) / double(state.iterations());
    if (const auto peer = SpdepSecondsAndLinks(side)) {
        state.counters["spdep_s"] = peer->first;
        state.counters["spdep_links"] = peer->second;
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        state.counters["threads"] = threads;
        state.counters[PooledRatio("spdep_over_ours", threads)] = peer->first / (seconds / double(state.iterations()));
        const OneCorePin pin;
        const OneCoreRun ours = pin.Time(contiguity);
        const auto peerOnOneCore = pin.Pinned() ? SpdepSecondsAndLinks(side) : std::nullopt;
        ReportOursOnOneCore(state, ours);
        if (peerOnOneCore) {
            state.counters["spdep_1core_s"] = peerOnOneCore->first;
            ReportOneCoreRatio(state, "spdep_over_ours", peerOnOneCore->first, ours);
        }
    } else {
        state.SetLabel(kSpdepMissing);
    }
}

// Queen rings up to order 3 of one polygon at a time, for every 45th cell of the grid.
void OnePolygonQueenRingsThree(benchmark::State& state)
{
    const int side = int(state.range(0));
    QTemporaryDir dir;
    const std::unique_ptr<Kestrels> geography = GridGeography(dir, side);
    const QVector<int> present = geography->GetObservationsAtTime(50);
    std::size_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < present.size(); i += 45)
            for (const QSet<int>& ring : geography->CalculatePolygonNeighborRings(present[i], 50, true, 3))
                total += std::size_t(ring.size());
        benchmark::DoNotOptimize(total);
    }
    state.counters["members"] = double(total) / double(state.iterations());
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
BENCHMARK(OnePolygonQueenRingsThree)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(QueenContiguityRingsTwo)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
