// The variogram cloud of 20,000 random points within a tenth of the box's side, on 8 threads of the
// pool, against gstat::variogram(cloud = TRUE) on the same points and cutoff in the same run (R's
// time of the call itself, without start-up and reading). Ours, on one pool thread, and gstat are
// run once more pinned to one processor, for the ratio on one core (gstat_over_ours_1core) beside
// the pooled one (gstat_over_ours_8t).

#include "OneCore.h"
#include "PeerScript.h"
#include "variogram/VariogramCloudPairs.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>

namespace {

const int kPoints = 20000;
const double kSide = 1000.0;
const double kRange = kSide / 10;
const int kThreads = 8;

const VariogramCloudInput& Points()
{
    static const VariogramCloudInput input = [] {
        VariogramCloudInput points;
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
        points.range = kRange;
        return points;
    }();
    return input;
}

// gstat's seconds for the cloud, timed by R around the call, and its pair count.
std::pair<double, double> RunGstat()
{
    std::pair<double, double> result { -1, -1 };
    QTemporaryDir folder;
    const QString data = folder.filePath(QStringLiteral("points.txt"));
    if (!WritePointValues(data, Points().positions, Points().values))
        return result;
    std::ostringstream script;
    script.precision(17);
    script << "suppressPackageStartupMessages(library(gstat)); library(sp); "
           << "d <- read.table('" << data.toStdString() << "', col.names = c('x', 'y', 'z')); "
           << "coordinates(d) <- ~x + y; "
           << "t <- system.time(v <- variogram(z ~ 1, d, cloud = TRUE, cutoff = " << kRange << "))[['elapsed']]; "
           << "cat(t, nrow(v), '\\n')";
    const auto line = FirstLineOf("Rscript -e \"" + script.str() + "\" 2>/dev/null");
    if (line)
        std::istringstream(*line) >> result.first >> result.second;
    return result;
}

// gstat's figures, run once where the process runs.
const std::pair<double, double>& Gstat()
{
    static const std::pair<double, double> times = RunGstat();
    return times;
}

// gstat's figures, run once on the pinned processor.
const std::pair<double, double>& GstatOnOneCore(const OneCorePin&)
{
    static const std::pair<double, double> times = RunGstat();
    return times;
}

void VariogramCloud(benchmark::State& state)
{
    VariogramCloudInput input = Points();
    const int ideal = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    input.threads = kThreads;
    std::vector<VariogramCloudPair> pairs;
    qint64 total = 0;
    const auto cloud = [&] {
        VariogramCloudPairs::Run(input, nullptr, pairs, &total);
        benchmark::DoNotOptimize(pairs.data());
    };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cloud();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    QThreadPool::globalInstance()->setMaxThreadCount(ideal);
    seconds /= double(state.iterations());
    state.counters["pairs_within_range"] = double(total);
    state.counters["pairs_kept"] = double(pairs.size());
    state.counters["threads"] = kThreads;
    const auto [peer, peerPairs] = Gstat();
    if (peer <= 0) {
        state.SetLabel(
            "peer missing: Rscript with gstat and sp did not run (apt-get install -y r-cran-gstat r-cran-sp)");
        return;
    }
    state.counters["gstat_s"] = peer;
    state.counters["gstat_pairs"] = peerPairs;
    state.counters[PooledRatio("gstat_over_ours", kThreads)] = peer / seconds;
    input.threads = 1;
    const OneCorePin pin;
    const OneCoreRun ours = pin.Time(cloud);
    const double peerOnOneCore = pin.Pinned() ? GstatOnOneCore(pin).first : -1;
    ReportOursOnOneCore(state, ours);
    if (peerOnOneCore > 0)
        state.counters["gstat_1core_s"] = peerOnOneCore;
    ReportOneCoreRatio(state, "gstat_over_ours", peerOnOneCore, ours);
}

} // namespace

BENCHMARK(VariogramCloud)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
