// Conditional sequential Gaussian simulation of every cell of a 1000 x 1000 raster from 10,000
// random normal scores, with the 16 nearest data and the 16 nearest earlier nodes, nugget 0.1 and
// spherical 0.9 of range 100, a new path per realization, on 8 threads: one realization and eight,
// as the run makes them (several realizations share each cell's data, found once). The label
// carries a digest of the values' bits, so that two builds can be seen to simulate the same.
// gstat's krige(nsim = 1, nmax = 16) on the same data is timed in the same run on the first 40,000
// cells (a 200 x 200 square takes it about 20 s; the million cells many minutes), by
// bench/simulation_gstat.R, and compared per simulated cell.

#include "KrigingBenchInputs.h"
#include "KrigingCovarianceCache.h"
#include "PeerScript.h"
#include "SimulationDataNeighbours.h"
#include "SimulationLanes.h"
#include "SimulationNode.h"
#include "SimulationPath.h"
#include "SimulationStream.h"


#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr int kPoints = 10000;
constexpr int kSide = 1000;
constexpr int kThreads = 8;
constexpr int kGstatSide = 200;

ScatteredPoints& Data()
{
    static ScatteredPoints points(kPoints, kSide, 70,
                                  [score = std::normal_distribution<double>(0, 1)](const QPointF&,
                                                                                    std::mt19937& random) mutable {
                                      return score(random);
                                  });
    return points;
}

double GstatSeconds()
{
    std::ostringstream command;
    command << "Rscript " << QV_BENCH_DIR << "/simulation_gstat.R " << Data().file.toStdString() << ' ' << kSide << ' '
            << kGstatSide << " 2>/dev/null";
    const auto line = FirstLineOf(command.str());
    double seconds = -1;
    if (line)
        std::istringstream(*line) >> seconds;
    return seconds;
}

// FNV-1a over the values' bits, realization after realization.
void Digest(const QVector<double>& values, std::uint64_t& digest)
{
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int byte = 0; byte < 8; ++byte) {
            digest ^= (bits >> (8 * byte)) & 0xffu;
            digest *= 1099511628211ull;
        }
    }
}

void Simulation(benchmark::State& state)
{
    const int realizations = int(state.range(0));
    const int width = int(state.range(1));
    ScatteredPoints& f = Data();
    KrigingSettings k = ScatteredPointSources(f, 0);
    RasterCellDestinations(k, kSide);
    SearchSettings search;
    search.pointTreeId = f.tree;
    search.sourcePoints = f.points;
    search.maxObservations = 16;
    search.radius = 1e9;
    search.sourceChecker = k.srcChecker;
    SimulationPath::Settings settings{ true, 16, false };
    // A path's planning thread works in the maps it starts beside the pool's threads: one pool
    // thread less for each lane after the first keeps as many threads computing as with one.
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads - (width - 1));
    const int n = k.destPoints.size();
    double seconds = 0;
    qint64 without = 0;
    std::uint64_t digest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KrigingCovarianceCache cache(k);
        without = 0;
        digest = 14695981039346656037ull;
        std::unique_ptr<SimulationDataNeighbours> shared;
        if (realizations > 1)
            shared = std::make_unique<SimulationDataNeighbours>(
                k, search, [&k](int destination) { return SimulationPath::Takes(k, destination); });
        // As the run makes them: a few realizations side by side, each stretch of a path planned
        // while the values of the one before are drawn.
        std::map<int, std::pair<SimulationStream, QVector<int>>> streams;
        std::map<int, QVector<double>> values;
        SimulationLanes::Hooks hooks;
        hooks.begin = [&](int r) {
            auto& lane = streams.emplace(r, std::make_pair(SimulationStream(1, 0, r), QVector<int>())).first->second;
            lane.second = lane.first.Path(n);
            values[r] = QVector<double>(n, 0.0);
            return lane.second;
        };
        hooks.stretch = [&](int r, int, const QVector<SimulationNode>& nodes) {
            auto& lane = streams.at(r);
            QVector<double>& v = values[r];
            for (const SimulationNode& node : nodes) {
                if (!node.HasValue()) {
                    ++without;
                    continue;
                }
                v[node.destination] = SimulationNodeEstimate(k, node, lane.second, v) + node.sigma * lane.first.Normal();
            }
            return true;
        };
        hooks.end = [&](int r) {
            benchmark::DoNotOptimize(values[r].data());
            Digest(values[r], digest);
            values.erase(r);
            streams.erase(r);
        };
        SimulationLanes::Run(k, search, cache, settings, shared.get(), realizations, width, 4096, hooks);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    char label[40];
    std::snprintf(label, sizeof label, "values %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
    seconds /= double(state.iterations());
    state.counters["cells"] = n;
    state.counters["realizations"] = realizations;
    state.counters["without_value"] = double(without);
    state.counters["threads"] = kThreads;
    state.counters["side_by_side"] = width;
    const double gstat = GstatSeconds();
    if (gstat <= 0) {
        state.SetLabel(std::string(label) + "; peer missing: Rscript with gstat did not run (apt-get install -y r-cran-gstat)");
        return;
    }
    state.counters["gstat_s"] = gstat;
    state.counters["gstat_cells"] = kGstatSide * kGstatSide;
    // Per simulated cell, gstat's time over ours.
    state.counters["gstat_over_ours"] = (gstat / (kGstatSide * kGstatSide)) / (seconds / (double(n) * realizations));
}

} // namespace

BENCHMARK(Simulation)
    ->Args({ 1, 1 })
    ->Args({ 8, SimulationLanes::SideBySide })
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
