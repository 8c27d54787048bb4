// Ordinary kriging of every cell of a 1000 x 1000 raster from 10,000 random points with their 16
// nearest, nugget 0.1 and spherical 0.9 of range 100, estimate and variance, by the plug-in's
// destination loop on 8 threads; at points, on cells discretized by 4 x 4 points, and the
// leave-one-out cross-validation of the points. gstat's krige and krige.cv (nmax = 16) on the
// same data are timed in the same run, by bench/kriging_gstat.R; its block case on the first
// 100,000 cells only, which takes it minutes already. Ours, on one pool thread, and gstat are run
// once more pinned to one processor, for the ratio on one core (gstat_over_ours_1core) beside the
// pooled one (gstat_over_ours_8t).
//
// KrigingEverySample kriges the first cells of the same raster from the first points, every one of
// them in each neighbourhood: ordinary kriging (0) and kriging with the trend in X and Y (1), against
// gstat's krige(z ~ 1) and krige(z ~ x + y) without nmax, timed in the same run. The trend row also
// gives its time over the ordinary one's in our code (trend_over_ordinary_8t and _1core). Sizes:
// QV_KRIGING_GLOBAL_POINTS (all 10,000 points unless set; fewer leave the others out as without
// value, which the search still passes over) and QV_KRIGING_GLOBAL_CELLS (1,000 cells unless set;
// the full figure is 100,000, which takes gstat hours).

#include "KrigingBenchInputs.h"
#include "KrigingCovarianceCache.h"
#include "KrigingDestinations.h"
#include "KrigingGeometry.h"
#include "KrigingIntervalFields.h"
#include "OneCore.h"
#include "PeerScript.h"

#include "VELT_Progress.h"

#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <sstream>

namespace {

constexpr int kPoints = 10000;
constexpr int kSide = 1000;
constexpr int kThreads = 8;
constexpr int kBlockCellsOfGstat = 100000;

ScatteredPoints& Data()
{
    static ScatteredPoints points(
        kPoints, kSide, 69,
        [noise = std::normal_distribution<double>(0, 0.3)](const QPointF& p, std::mt19937& random) mutable {
        return std::sin(p.x() / 150) + std::cos(p.y() / 110) + noise(random);
        });
    return points;
}

// samples: how many of the first points gstat takes; all of them when 0.
double GstatSeconds(const char* mode, int cells, int samples = 0)
{
    std::ostringstream command;
    command << "Rscript " << QV_BENCH_DIR << "/kriging_gstat.R " << Data().file.toStdString() << ' ' << kSide << ' '
            << cells << ' ' << mode;
    if (samples > 0)
        command << ' ' << samples;
    command << " 2>/dev/null";
    const auto line = FirstLineOf(command.str());
    double seconds = -1;
    if (line)
        std::istringstream(*line) >> seconds;
    return seconds;
}

struct LoopCounts
{
    int missing = 0;
    int factored = 0;
};

// Kriges every destination through the plug-in's destination loop.
LoopCounts KrigeEveryDestination(benchmark::State& state, const KrigingSettings& k, const SearchSettings& search)
{
    KrigingCovarianceCache cache(k);
    KrigingResultVectors results(k.destPoints.size(), 0, 0);
    KrigingDestinationLoop loop(k, search, cache, false, results);
    if (loop.Run(nullptr) != KrigingDestinationLoop::Outcome::Finished)
        state.SkipWithError("the kriging did not finish");
    benchmark::DoNotOptimize(results.values.estimates.data());
    return { int(std::count(results.missing.begin(), results.missing.end(), 1)), loop.FactoredSystems() };
}

// The mean wall seconds of run over the benchmark's iterations.
template <typename Run>
double MeanSeconds(benchmark::State& state, Run&& run)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds / double(state.iterations());
}

enum Mode { Points = 0, Blocks = 1, CrossValidation = 2 };

void Kriging(benchmark::State& state)
{
    const Mode mode = Mode(state.range(0));
    ScatteredPoints& f = Data();
    KrigingSettings k = ScatteredPointSources(f, 1);
    if (mode == CrossValidation) {
        k.destGeoProps = k.srcGeoProps;
        k.destPoints = f.points;
        k.crossValidation = true;
        k.destChecker = VELT_MissingValueChecker(kPoints);
    } else {
        RasterCellDestinations(k, kSide);
        if (mode == Blocks) {
            k.destSupport = 1;
            k.supportCase = 1;
            k.destCellWidth = k.destCellHeight = 1;
            k.destCellGrid = BuildRasterCellGrid(k.destGeoProps, 16);
            k.destCellVariance = KrigingCovarianceCache::SupportVariance(k.model, k.destCellGrid);
        }
    }
    SetDestinationVariances(k);
    SearchSettings search = NearestPointSearch(f, k, 16, 1);
    search.excludeSelf = mode == CrossValidation;
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    VELT_Progress progress("Kriging", "Performing kriging...", "Cancel");
    LoopCounts counts;
    const auto krige = [&] { counts = KrigeEveryDestination(state, k, search); };
    const double seconds = MeanSeconds(state, krige);
    state.counters["destinations"] = k.destPoints.size();
    state.counters["without_value"] = counts.missing;
    state.counters["threads"] = kThreads;
    const int gstatCells = mode == Blocks ? kBlockCellsOfGstat : kSide * kSide;
    const char* gstatMode = mode == Points ? "point" : mode == Blocks ? "block" : "cv";
    const double gstat = GstatSeconds(gstatMode, gstatCells);
    if (gstat <= 0) {
        state.SetLabel("peer missing: Rscript with gstat did not run (apt-get install -y r-cran-gstat)");
        return;
    }
    const int gstatDestinations = mode == CrossValidation ? kPoints : gstatCells;
    state.counters["gstat_s"] = gstat;
    state.counters["gstat_destinations"] = gstatDestinations;
    // Per destination, gstat's time over ours.
    const double perOurs = seconds / k.destPoints.size();
    state.counters[PooledRatio("gstat_over_ours", kThreads)] = gstat / gstatDestinations / perOurs;
    const OneCorePin pin;
    const OneCoreRun ours = pin.Time(krige);
    const double gstatOnOneCore = pin.Pinned() ? GstatSeconds(gstatMode, gstatCells) : -1;
    ReportOursOnOneCore(state, ours);
    if (gstatOnOneCore > 0)
        state.counters["gstat_1core_s"] = gstatOnOneCore;
    ReportOneCoreRatio(state, "gstat_over_ours", gstatOnOneCore / gstatDestinations * k.destPoints.size(), ours);
}

int SizeFromEnvironment(const char* name, int fallback, int most)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(name, &ok);
    return ok && asked > 0 ? std::min(asked, most) : fallback;
}

// Our seconds of the ordinary row, pooled and on one core, for the trend row's ratio to them.
double everySampleOrdinarySeconds = -1;
double everySampleOrdinaryOneCoreSeconds = -1;

void KrigingEverySample(benchmark::State& state)
{
    const bool trend = state.range(0) == 1;
    const int samples = SizeFromEnvironment("QV_KRIGING_GLOBAL_POINTS", kPoints, kPoints);
    const int cells = SizeFromEnvironment("QV_KRIGING_GLOBAL_CELLS", 1000, kSide * kSide);
    ScatteredPoints& f = Data();
    KrigingSettings k = ScatteredPointSources(f, trend ? 2 : 1);
    if (trend)
        k.trendCoefficients = { 0, 1 };
    // The points after the first `samples` are left out as if they had no value.
    for (int i = samples; i < kPoints; ++i)
        k.srcChecker.setMissing(i);
    RasterCellDestinations(k, kSide);
    k.destPoints.resize(cells);
    k.destChecker = VELT_MissingValueChecker(cells);
    k.destGeoProps.objectCount = cells;
    SetDestinationVariances(k);
    const SearchSettings search = NearestPointSearch(f, k, samples, 1);
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    VELT_Progress progress("Kriging", "Performing kriging...", "Cancel");
    LoopCounts counts;
    const auto krige = [&] { counts = KrigeEveryDestination(state, k, search); };
    const double seconds = MeanSeconds(state, krige);
    state.counters["samples"] = samples;
    state.counters["destinations"] = cells;
    state.counters["without_value"] = counts.missing;
    state.counters["systems_factored"] = counts.factored;
    state.counters["threads"] = kThreads;
    const char* gstatMode = trend ? "globaltrend" : "global";
    const double gstat = GstatSeconds(gstatMode, cells, samples);
    if (gstat > 0) {
        state.counters["gstat_s"] = gstat;
        state.counters[PooledRatio("gstat_over_ours", kThreads)] = gstat / seconds;
    } else {
        state.SetLabel("peer missing: Rscript with gstat did not run (apt-get install -y r-cran-gstat)");
    }
    if (!trend)
        everySampleOrdinarySeconds = seconds;
    else if (everySampleOrdinarySeconds > 0)
        state.counters[PooledRatio("trend_over_ordinary", kThreads)] = seconds / everySampleOrdinarySeconds;
    const OneCorePin pin;
    const OneCoreRun ours = pin.Time(krige);
    ReportOursOnOneCore(state, ours);
    if (!trend)
        everySampleOrdinaryOneCoreSeconds = ours.seconds;
    else if (everySampleOrdinaryOneCoreSeconds > 0 && ours.seconds > 0)
        state.counters["trend_over_ordinary_1core"] = ours.seconds / everySampleOrdinaryOneCoreSeconds;
    const double gstatOnOneCore = pin.Pinned() && gstat > 0 ? GstatSeconds(gstatMode, cells, samples) : -1;
    if (gstatOnOneCore > 0)
        state.counters["gstat_1core_s"] = gstatOnOneCore;
    ReportOneCoreRatio(state, "gstat_over_ours", gstatOnOneCore, ours);
}

} // namespace

// 0: points; 1: 4 x 4 blocks; 2: leave-one-out cross-validation of the sources.
BENCHMARK(Kriging)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// 0: ordinary; 1: with the trend in X and Y; the ordinary row first, for the trend's ratio to it.
BENCHMARK(KrigingEverySample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
