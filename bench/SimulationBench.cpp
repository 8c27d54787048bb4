// Conditional sequential Gaussian simulation of the cells of a 1000 x 1000 raster from 10,000
// random normal scores, with the 16 nearest data and the 16 nearest earlier nodes, nugget 0.1 and
// spherical 0.9 of range 100, on 8 threads, as the run makes them:
// - Simulation/R/W/S: a new path per realization, R realizations of the top-left S x S cells
//   (S = 1000: the million cells), W planned side by side;
// - SharedPath/R/S: one path for all R realizations of the top-left S x S cells, each system
//   built and solved once for all of them.
// Each cell's data are found once, before any path, as the run finds them.
// The label carries a digest of the values' bits, so that two builds can be seen to simulate the
// same. gstat's krige(nsim = 1, nmax = 32: its 32 nearest among data and earlier cells, as many as
// ours) on the same data is timed in the same run by bench/simulation_gstat.R on the top-left
// square of min(S, 200) cells a side, and compared per simulated cell (gstat_over_ours_8t): on the
// same cells for S = 200; beside S = 1000 on the 40,000 cells, since the million take it about 11
// minutes, at about 13 times its time per cell on the 40,000 (QV_SIMULATION_GSTAT_SIDE=1000
// times gstat on the same million cells instead). gstat follows one path for all its realizations
// too: a shared path is also compared with gstat's nsim = R on the top-left square of min(S, 200)
// cells a side (gstat_same_over_ours_8t). Ours, on one pool thread, and gstat are run once more
// pinned to one processor, for the same ratios on one core (..._1core).

#include "KrigingBenchInputs.h"
#include "KrigingCovarianceCache.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "SimulationDataNeighbours.h"
#include "SimulationLanes.h"
#include "SimulationNode.h"
#include "SimulationPath.h"
#include "SimulationSharedPath.h"
#include "SimulationStream.h"

#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <algorithm>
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
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kPoints = 10000;
constexpr int kSide = 1000;
constexpr int kThreads = 8;
constexpr int kGstatSide = 200;

ScatteredPoints& Data()
{
    static ScatteredPoints points(kPoints, kSide, 70,
                                  [score = std::normal_distribution<double>(0, 1)](
                                      const QPointF&, std::mt19937& random) mutable { return score(random); });
    return points;
}

// gstat's seconds for nsim realizations of the top-left cells x cells square, run once per pair
// where the process runs and once pinned (called under a OneCorePin); negative when the peer did
// not run.
double GstatSeconds(int cells, int nsim, bool pinned)
{
    static std::map<std::tuple<int, int, bool>, double> seconds;
    const auto known = seconds.find({ cells, nsim, pinned });
    if (known != seconds.end())
        return known->second;
    std::ostringstream command;
    command << "Rscript " << QV_BENCH_DIR << "/simulation_gstat.R " << Data().file.toStdString() << ' ' << kSide << ' '
            << cells << ' ' << nsim << " 2>/dev/null";
    const auto line = FirstLineOf(command.str());
    double s = -1;
    if (line)
        std::istringstream(*line) >> s;
    return seconds[{ cells, nsim, pinned }] = s;
}

// gstat's seconds for nsim = 1 on the top-left square of side `side` and for nsim = realizations
// on the square of side `same`; negative for what did not run or was not asked for.
struct GstatTimes
{
    double one = -1;
    double same = -1;
};

// The side of the top-left square of our cells that gstat simulates: all of them up to 200 a side,
// or up to QV_SIMULATION_GSTAT_SIDE when that is set (1000: every cell of the million, about 11
// minutes a gstat run, twice per benchmark).
int GstatSide(double cells)
{
    static const int limit = [] {
        bool ok = false;
        const int side = qEnvironmentVariableIntValue("QV_SIMULATION_GSTAT_SIDE", &ok);
        return ok && side > 0 ? side : kGstatSide;
    }();
    return std::min(int(std::lround(std::sqrt(cells))), limit);
}

// gstat's times for a benchmark (the second only when `same` is given), run where the process runs
// or, under a OneCorePin, pinned.
GstatTimes Gstat(int side, int realizations, int same, bool pinned)
{
    GstatTimes times;
    times.one = GstatSeconds(side, 1, pinned);
    if (times.one > 0 && same > 0)
        times.same = GstatSeconds(same, realizations, pinned);
    return times;
}

// The top-left cells x cells square of the side x side raster's cell centres, rows from the top,
// the square's own rows and columns.
void CornerDestinations(KrigingSettings& k, int side, int cells)
{
    k.destGeoProps.id = -2;
    k.destGeoProps.geoType = GeoProps::Raster;
    k.destGeoProps.columns = k.destGeoProps.rows = cells;
    k.destGeoProps.objectCount = cells * cells;
    k.destGeoProps.bounds = QRectF(0, side - cells, cells, cells);
    for (int cell = 0; cell < cells * cells; ++cell)
        k.destPoints.append(QPointF(cell % cells + 0.5, side - cell / cells - 0.5));
    k.destChecker = VELT_MissingValueChecker(cells * cells);
}

SearchSettings DataSearch(const ScatteredPoints& f, const KrigingSettings& k)
{
    return NearestPointSearch(f, k, 16, 0);
}

// Our times, pooled and on one core, with gstat's where the process runs and pinned.
struct Times
{
    double pooled = 0;
    OneCoreRun oneCore;
    GstatTimes gstat;
    GstatTimes gstatOnOneCore;
};

// gstat's time beside ours per simulated cell, pooled and on one core: for nsim = 1 on the
// top-left square of ours, at most 200 cells a side, and, when `same` is given, for
// nsim = realizations on the square of that side.
void CompareWithGstat(benchmark::State& state, const std::string& label, const Times& times, double cells,
                      int realizations, int same)
{
    const double ourCells = cells * realizations;
    const double perCell = times.pooled / ourCells;
    ReportOursOnOneCore(state, times.oneCore);
    if (times.gstat.one <= 0) {
        state.SetLabel(label + "; peer missing: Rscript with gstat did not run (apt-get install -y r-cran-gstat)");
        return;
    }
    const double gstatCells = double(GstatSide(cells)) * GstatSide(cells);
    state.counters["gstat_s"] = times.gstat.one;
    state.counters["gstat_cells"] = gstatCells;
    state.counters[PooledRatio("gstat_over_ours", kThreads)] = times.gstat.one / gstatCells / perCell;
    if (times.gstatOnOneCore.one > 0)
        state.counters["gstat_1core_s"] = times.gstatOnOneCore.one;
    ReportOneCoreRatio(state, "gstat_over_ours", times.gstatOnOneCore.one / gstatCells * ourCells, times.oneCore);
    if (same <= 0 || times.gstat.same <= 0)
        return;
    const double sameCells = double(same) * same * realizations;
    state.counters["gstat_same_s"] = times.gstat.same;
    state.counters["gstat_same_cells"] = same * same;
    state.counters[PooledRatio("gstat_same_over_ours", kThreads)] = times.gstat.same / sameCells / perCell;
    if (times.gstatOnOneCore.same > 0)
        state.counters["gstat_same_1core_s"] = times.gstatOnOneCore.same;
    ReportOneCoreRatio(state, "gstat_same_over_ours", times.gstatOnOneCore.same / sameCells * ourCells, times.oneCore);
}

// The run's figures: the digest in the label, the counts, and gstat's times beside ours.
void Report(benchmark::State& state, std::uint64_t digest, const Times& times, int cells, int realizations,
            qint64 without, int same)
{
    char label[40];
    std::snprintf(label, sizeof label, "values %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
    state.counters["cells"] = cells;
    state.counters["realizations"] = realizations;
    state.counters["without_value"] = double(without);
    state.counters["threads"] = kThreads;
    CompareWithGstat(state, label, times, cells, realizations, same);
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

// Times simulate(cache, without, digest) over the state's iterations, a fresh covariance cache
// each time, then once on one core, and reports the last pooled run's digest and count of nodes
// without a value, and whether the run on one core drew the same values.
template <typename Simulate>
void Time(benchmark::State& state, const KrigingSettings& k, int realizations, int same, Simulate simulate)
{
    double seconds = 0;
    double processor = 0;
    qint64 without = 0;
    std::uint64_t digest = 0;
    const auto once = [&] {
        KrigingCovarianceCache cache(k);
        without = 0;
        digest = 14695981039346656037ull;
        simulate(cache, without, digest);
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startProcessor = one_core::ProcessorSeconds();
        once();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processor += one_core::ProcessorSeconds() - startProcessor;
    }
    // Every thread's processor time, less sensitive than the wall time to what else runs.
    state.counters["cpu_s"] = processor / double(state.iterations());
    Times times;
    times.pooled = seconds / double(state.iterations());
    const int side = GstatSide(k.destPoints.size());
    times.gstat = Gstat(side, realizations, same, false);
    const std::uint64_t pooledDigest = digest;
    const qint64 pooledWithout = without;
    {
        const OneCorePin pin;
        times.oneCore = pin.Time(once);
        if (pin.Pinned() && times.gstat.one > 0)
            times.gstatOnOneCore = Gstat(side, realizations, same, true);
    }
    if (times.oneCore.seconds > 0)
        state.counters["same_values_1core"] = digest == pooledDigest && without == pooledWithout;
    Report(state, pooledDigest, times, k.destPoints.size(), realizations, pooledWithout, same);
}

// Every cell's data, found once before the paths, as the run finds them.
std::unique_ptr<SimulationDataNeighbours> CellData(const KrigingSettings& k, const SearchSettings& search)
{
    return std::make_unique<SimulationDataNeighbours>(
        k, search, [&k](int destination) { return SimulationPath::Takes(k, destination); });
}

// The top-left cells x cells square of the raster, from the benchmark's points.
KrigingSettings Corner(int cells)
{
    KrigingSettings k = ScatteredPointSources(Data(), 0);
    CornerDestinations(k, kSide, cells);
    return k;
}

void Simulation(benchmark::State& state)
{
    const int realizations = int(state.range(0));
    const int width = int(state.range(1));
    const KrigingSettings k = Corner(int(state.range(2)));
    const SearchSettings search = DataSearch(Data(), k);
    const SimulationPath::Settings settings { true, 16, false };
    // A path's planning thread works in the maps it starts beside the pool's threads: one pool
    // thread less for each lane after the first keeps as many threads computing as with one.
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads - (width - 1));
    const int n = k.destPoints.size();
    state.counters["side_by_side"] = width;
    Time(state, k, realizations, 0, [&](KrigingCovarianceCache& cache, qint64& without, std::uint64_t& digest) {
        const std::unique_ptr<SimulationDataNeighbours> shared = CellData(k, search);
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
                v[node.destination] =
                    SimulationNodeEstimate(k, node, lane.second, v) + node.sigma * lane.first.Normal();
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
    });
}

void SharedPath(benchmark::State& state)
{
    const int realizations = int(state.range(0));
    const int cells = int(state.range(1));
    const KrigingSettings k = Corner(cells);
    const SearchSettings search = DataSearch(Data(), k);
    const SimulationPath::Settings settings { true, 16, false };
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    const int n = k.destPoints.size();
    Time(state, k, realizations, std::min(cells, kGstatSide),
         [&](KrigingCovarianceCache& cache, qint64& without, std::uint64_t& digest) {
        // As the run makes them: one path, the realizations drawing each stretch side by
        // side while the next is planned.
        const std::unique_ptr<SimulationDataNeighbours> shared = CellData(k, search);
        SimulationPath path(k, search, cache, settings, SimulationStream(1, 0, -1).Path(n), shared.get());
        std::vector<SimulationSharedPath::Realization> draws;
        for (int r = 0; r < realizations; ++r)
            draws.push_back(SimulationSharedPath::Start(SimulationStream(1, 0, r), n));
        SimulationSharedPath::Hooks hooks;
        hooks.planned = [&](int, const QVector<SimulationNode>& nodes) {
            for (const SimulationNode& node : nodes)
                without += !node.HasValue();
            return true;
        };
        SimulationSharedPath::Run(k, path, 4096, draws, hooks);
        for (const SimulationSharedPath::Realization& r : draws) {
            benchmark::DoNotOptimize(r.values.data());
            Digest(r.values, digest);
        }
    });
}

} // namespace

BENCHMARK(Simulation)
    ->Args({ 1, 1, kSide })
    ->Args({ 8, SimulationLanes::SideBySide, kSide })
    ->Args({ 1, 1, kGstatSide })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(SharedPath)
    ->Args({ 1, kSide })
    ->Args({ 8, kSide })
    ->Args({ 100, 100 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
