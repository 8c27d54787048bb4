// Ordinary kriging of every cell of a 1000 x 1000 raster from 10,000 random points with their 16
// nearest, nugget 0.1 and spherical 0.9 of range 100, estimate and variance, by the plug-in's
// destination loop on 8 threads; at points, on cells discretized by 4 x 4 points, and the
// leave-one-out cross-validation of the points. gstat's krige and krige.cv (nmax = 16) on the
// same data are timed in the same run, by bench/kriging_gstat.R; its block case on the first
// 100,000 cells only, which takes it minutes already. Ours, on one pool thread, and gstat are run
// once more pinned to one processor, for the ratio on one core (gstat_over_ours_1core) beside the
// pooled one (gstat_over_ours_8t).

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
    static ScatteredPoints points(kPoints, kSide, 69,
                                  [noise = std::normal_distribution<double>(0, 0.3)](const QPointF& p,
                                                                                     std::mt19937& random) mutable {
                                      return std::sin(p.x() / 150) + std::cos(p.y() / 110) + noise(random);
                                  });
    return points;
}

double GstatSeconds(const char* mode, int cells)
{
    std::ostringstream command;
    command << "Rscript " << QV_BENCH_DIR << "/kriging_gstat.R " << Data().file.toStdString() << ' ' << kSide << ' '
            << cells << ' ' << mode << " 2>/dev/null";
    const auto line = FirstLineOf(command.str());
    double seconds = -1;
    if (line)
        std::istringstream(*line) >> seconds;
    return seconds;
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
    SearchSettings search;
    search.pointTreeId = f.tree;
    search.sourcePoints = f.points;
    search.maxObservations = 16;
    search.minObservations = 1;
    search.radius = 1e9;
    search.excludeSelf = mode == CrossValidation;
    search.sourceChecker = k.srcChecker;
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    VELT_Progress progress("Kriging", "Performing kriging...", "Cancel");
    int missing = 0;
    const auto krige = [&] {
        KrigingCovarianceCache cache(k);
        KrigingResultVectors results(k.destPoints.size(), 0, 0);
        KrigingDestinationLoop loop(k, search, cache, false, results);
        if (loop.Run(nullptr) != KrigingDestinationLoop::Outcome::Finished)
            state.SkipWithError("the kriging did not finish");
        missing = int(std::count(results.missing.begin(), results.missing.end(), 1));
        benchmark::DoNotOptimize(results.values.estimates.data());
    };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        krige();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= double(state.iterations());
    state.counters["destinations"] = k.destPoints.size();
    state.counters["without_value"] = missing;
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

} // namespace

// 0: points; 1: 4 x 4 blocks; 2: leave-one-out cross-validation of the sources.
BENCHMARK(Kriging)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
