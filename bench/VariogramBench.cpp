// The empirical variogram of 10,000 random points, 20 lags up to a third of the box's diagonal, in
// all directions and in four, on 8 threads of the pool, against gstat::variogram on the same points
// and lags in the same run (R's time of the call itself, without start-up and reading); and a
// raster of 1000 x 1000 pixels with 100 lags of one cell through the pixel-offset tables. The
// point variograms and gstat's are run once more pinned to one processor, ours on one thread, for
// the ratio on one core (gstat_over_ours_1core) beside the pooled one (gstat_over_ours_8t).

#include "OneCore.h"
#include "PeerScript.h"
#include "EmpiricalVariogramCalculation.h"
#include "VariogramRasterWindow.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>

namespace {

const int kPoints = 10000;
const double kSide = 1000.0;
const int kLags = 20;
const int kThreads = 8;

const double kLag = std::sqrt(2.0) * kSide / 3.0 / kLags;

const VariogramPairInput& Points()
{
    static const VariogramPairInput input = [] {
        VariogramPairInput points;
        std::mt19937 generator(20261219);
        std::uniform_real_distribution<double> coordinate(0.0, kSide);
        std::normal_distribution<double> noise(0.0, 0.3);
        for (int i = 0; i < kPoints; ++i) {
            const double x = coordinate(generator);
            const double y = coordinate(generator);
            points.positions.append(QPointF(x, y));
            points.values.append(std::sin(x / 150.0) + std::cos(y / 90.0) + noise(generator));
            points.present.append(true);
        }
        for (int k = 0; k < kLags; ++k)
            points.bins.append({ k * kLag, (k + 1) * kLag });
        return points;
    }();
    return input;
}

struct GstatTimes
{
    double all = -1;
    double four = -1;
};

// gstat's seconds for the two calls, timed by R around each call.
GstatTimes RunGstat()
{
    GstatTimes result;
    QTemporaryDir folder;
    const QString data = folder.filePath(QStringLiteral("points.txt"));
    if (!WritePointValues(data, Points().positions, Points().values))
        return result;
    std::ostringstream script;
    script.precision(17);
    script << "suppressPackageStartupMessages(library(gstat)); library(sp); "
           << "d <- read.table('" << data.toStdString() << "', col.names = c('x', 'y', 'z')); "
           << "coordinates(d) <- ~x + y; b <- " << kLag << " * (0:" << kLags << "); "
           << "a <- system.time(variogram(z ~ 1, d, boundaries = b, cutoff = max(b)))[['elapsed']]; "
           << "f <- system.time(variogram(z ~ 1, d, boundaries = b, cutoff = max(b), alpha = c(0, 45, 90, 135), "
           << "tol.hor = 22.5))[['elapsed']]; cat(a, f, '\\n')";
    const auto line = FirstLineOf("Rscript -e \"" + script.str() + "\" 2>/dev/null");
    if (line)
        std::istringstream(*line) >> result.all >> result.four;
    return result;
}

// gstat's times, run once where the process runs.
const GstatTimes& Gstat()
{
    static const GstatTimes times = RunGstat();
    return times;
}

// gstat's times, run once on the pinned processor.
const GstatTimes& GstatOnOneCore(const OneCorePin&)
{
    static const GstatTimes times = RunGstat();
    return times;
}

// One run of the calculation; its pairs per lag.
QVector<int> RunOnce(const VariogramPairInput& input)
{
    QVector<int> counts;
    QVector<QPair<double, double>> values;
    VELT_MissingData missing(QSet<int> {});
    EmpiricalVariogramCalculation::Run(input, nullptr, counts, values, missing);
    benchmark::DoNotOptimize(values.data());
    return counts;
}

// Runs the calculation on kThreads threads of the pool in every iteration and counts its pairs; the
// seconds of one run.
double TimedRuns(benchmark::State& state, VariogramPairInput& input)
{
    const int ideal = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    input.threads = kThreads;
    QVector<int> counts;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        counts = RunOnce(input);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    QThreadPool::globalInstance()->setMaxThreadCount(ideal);
    qint64 pairs = 0;
    for (int count : counts)
        pairs += count;
    state.counters["pairs"] = double(pairs);
    state.counters["threads"] = kThreads;
    return seconds / double(state.iterations());
}

void PointVariogram(benchmark::State& state)
{
    VariogramPairInput input = Points();
    const bool four = state.range(0) == 4;
    if (four)
        for (const double theta : { 0.0, 45.0, 90.0, 135.0 })
            input.angles.append({ (theta - 22.5) * M_PI / 180.0, (theta + 22.5) * M_PI / 180.0 });
    else
        input.angles = { { -M_PI / 2, M_PI / 2 } };
    const GstatTimes& gstat = Gstat();
    const double seconds = TimedRuns(state, input);
    const double peer = four ? gstat.four : gstat.all;
    if (peer <= 0) {
        state.SetLabel(
            "peer missing: Rscript with gstat and sp did not run (apt-get install -y r-cran-gstat r-cran-sp)");
        return;
    }
    state.counters["gstat_s"] = peer;
    state.counters[PooledRatio("gstat_over_ours", kThreads)] = peer / seconds;
    input.threads = 1;
    const OneCorePin pin;
    const OneCoreRun ours = pin.Time([&input] { RunOnce(input); });
    const GstatTimes pinned = pin.Pinned() ? GstatOnOneCore(pin) : GstatTimes {};
    const double peerOnOneCore = four ? pinned.four : pinned.all;
    ReportOursOnOneCore(state, ours);
    if (peerOnOneCore > 0)
        state.counters["gstat_1core_s"] = peerOnOneCore;
    ReportOneCoreRatio(state, "gstat_over_ours", peerOnOneCore, ours);
}

void RasterVariogram(benchmark::State& state)
{
    const int side = 1000;
    VariogramPairInput input;
    input.columns = input.rows = side;
    input.pixelOffsets = true;
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 0; i < side * side; ++i) {
        input.values.append(std::sin((i % side) / 40.0) + noise(generator));
        input.present.append(true);
    }
    for (int k = 0; k < 100; ++k)
        input.bins.append({ double(k), double(k + 1) });
    input.angles = { { -M_PI / 2, M_PI / 2 } };
    VariogramRasterWindow::PixelOffsetTables(side, side, 1.0, 1.0, input.offsetDistances, input.offsetAngles);
    input.searchExtents = VariogramRasterWindow::SearchExtents(side, 1.0, 1.0, 100.0);
    TimedRuns(state, input);
}

} // namespace

BENCHMARK(PointVariogram)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RasterVariogram)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
