// Conditional sequential Gaussian simulation of every cell of a 1000 x 1000 raster from 10,000
// random normal scores, with the 16 nearest data and the 16 nearest earlier nodes, nugget 0.1 and
// spherical 0.9 of range 100, a new path per realization, on 8 threads: one realization and eight.
// gstat's krige(nsim = 1, nmax = 16) on the same data is timed in the same run on the first 40,000
// cells (a 200 x 200 square takes it about 20 s; the million cells many minutes), by
// bench/simulation_gstat.R, and compared per simulated cell.

#include "KrigingBenchInputs.h"
#include "KrigingCovarianceCache.h"
#include "PeerScript.h"
#include "SimulationNode.h"
#include "SimulationPath.h"
#include "SimulationStream.h"


#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>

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

void Simulation(benchmark::State& state)
{
    const int realizations = int(state.range(0));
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
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    const int n = k.destPoints.size();
    double seconds = 0;
    qint64 without = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KrigingCovarianceCache cache(k);
        without = 0;
        for (int r = 0; r < realizations; ++r) {
            SimulationStream stream(1, 0, r);
            const QVector<int> order = stream.Path(n);
            SimulationPath path(k, search, cache, settings, order);
            QVector<double> values(n, 0.0);
            // As the run does: each stretch planned while the values of the one before are drawn.
            path.PlanAhead(0, std::min(n, 4096));
            for (int first = 0; first < n; first += 4096) {
                const QVector<SimulationNode>& nodes = path.TakePlan();
                if (first + 4096 < n)
                    path.PlanAhead(first + 4096, std::min(n, first + 8192));
                for (const SimulationNode& node : nodes) {
                    if (!node.HasValue()) {
                        ++without;
                        continue;
                    }
                    values[node.destination] =
                        SimulationNodeEstimate(k, node, order, values) + node.sigma * stream.Normal();
                }
            }
            benchmark::DoNotOptimize(values.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= double(state.iterations());
    state.counters["cells"] = n;
    state.counters["realizations"] = realizations;
    state.counters["without_value"] = double(without);
    state.counters["threads"] = kThreads;
    const double gstat = GstatSeconds();
    if (gstat <= 0) {
        state.SetLabel("peer missing: Rscript with gstat did not run (apt-get install -y r-cran-gstat)");
        return;
    }
    state.counters["gstat_s"] = gstat;
    state.counters["gstat_cells"] = kGstatSide * kGstatSide;
    // Per simulated cell, gstat's time over ours.
    state.counters["gstat_over_ours"] = (gstat / (kGstatSide * kGstatSide)) / (seconds / (double(n) * realizations));
}

} // namespace

BENCHMARK(Simulation)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
