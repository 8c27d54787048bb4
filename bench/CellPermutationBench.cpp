// The permutation test of a two-dimensional histogram's cell means: 1,000,000 objects uniform in
// the unit square binned 100 x 100, standard normal cell values, 999 permutations, on 8 threads (the
// argument). A plain R loop of sample() and tapply() over 100,000 objects (cell_permutation_r.R)
// runs once in the same run, with 99 permutations unless QV_BENCH_R_PERMUTATIONS says otherwise;
// the counters give its seconds per object and permutation and its ratio to ours, the label says
// when the peer is missing. Ours, on one thread, and the R loop are run once more pinned to one
// processor, for the ratio on one core (R_over_ours_1core) beside the pooled one (R_over_ours_8t
// for the argument 8).

#include "OneCore.h"
#include "PeerScript.h"
#include "TestPaths.h"
#include "plots/CellPermutationTest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int Objects = 1000000;
constexpr int Side = 100;
constexpr int Permutations = 999;
constexpr int PeerObjects = 100000;

struct Data
{
    std::vector<double> x, y, z;

    Data()
    {
        std::mt19937 generator(1);
        std::uniform_real_distribution<double> uniform;
        std::normal_distribution<double> normal;
        for (int i = 0; i < Objects; ++i) {
            x.push_back(uniform(generator));
            y.push_back(uniform(generator));
            z.push_back(normal(generator));
        }
    }
};

// Seconds per object and permutation of the R loop.
std::optional<double> PeerSecondsPerObjectPermutation()
{
    const char* asked = std::getenv("QV_BENCH_R_PERMUTATIONS");
    const int permutations = asked ? std::atoi(asked) : 99;
    const std::string command = "Rscript "
                                + TestPaths::Source(QStringLiteral("bench/cell_permutation_r.R")).toStdString() + " "
                                + std::to_string(PeerObjects) + " " + std::to_string(permutations) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    int objects = 0, ran = 0;
    double seconds = 0;
    if (!line || std::sscanf(line->c_str(), "objects %d permutations %d seconds %lf", &objects, &ran, &seconds) != 3
        || objects <= 0 || ran <= 0)
        return std::nullopt;
    return seconds / (double(objects) * ran);
}

// The test on the threads, binning and the cell means timed with it, as a histogram computes them.
void Test(const Data& data, int threads)
{
    HistogramAxis xAxis(0.0, 1.0, Side), yAxis(0.0, 1.0, Side);
    CellGrid grid;
    CellGrid::Bin(data.x, data.y, xAxis, yAxis, false, grid);
    const CellStatistics observed = CellStatistics::Means(grid, data.z);
    std::mt19937 generator(5489);
    CellPermutationTest test(grid, data.z, observed);
    const bool ran = test.Run(generator, Permutations, false, {}, threads);
    benchmark::DoNotOptimize(ran);
}

// The R loop's seconds per object and permutation, run once on the pinned processor.
std::optional<double> PeerOnOneCore(const OneCorePin&)
{
    static const std::optional<double> peer = PeerSecondsPerObjectPermutation();
    return peer;
}

void CellMeansPermutationTest(benchmark::State& state)
{
    static const Data data;
    static const std::optional<double> peer = PeerSecondsPerObjectPermutation();
    const int threads = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Test(data, threads);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["threads"] = threads;
    state.counters["seconds"] = seconds;
    const double objectPermutations = double(Objects) * Permutations;
    const double ours = seconds / objectPermutations;
    state.counters["ns_per_object_permutation"] = ours * 1e9;
    if (!peer) {
        state.SetLabel("peer missing: Rscript did not run (apt-get install -y r-base-core)");
        return;
    }
    state.counters["R_ns_per_object_permutation"] = *peer * 1e9;
    state.counters[PooledRatio("R_over_ours", threads)] = *peer / ours;
    const OneCorePin pin;
    const OneCoreRun oursOnOneCore = pin.Time([] { Test(data, 1); });
    const std::optional<double> peerOnOneCore = pin.Pinned() ? PeerOnOneCore(pin) : std::nullopt;
    ReportOursOnOneCore(state, oursOnOneCore);
    if (!peerOnOneCore)
        return;
    state.counters["R_1core_ns_per_object_permutation"] = *peerOnOneCore * 1e9;
    ReportOneCoreRatio(state, "R_over_ours", *peerOnOneCore * objectPermutations, oursOnOneCore);
}

} // namespace

BENCHMARK(CellMeansPermutationTest)->Arg(8)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
