// Univariate local Moran with 999 conditional permutations, headless through the plug-in's method
// function, on a raster grid with rook weights: 100 x 100 and 412 x 412 (169,744 cells), on all
// cores, on 8 or on 1 (the second argument, 0 for all; the counter "threads" gives what ran). When R is
// present, spdep::localmoran_perm does the 100 x 100 grid in the same run (local_moran_spdep.R),
// and the 412 x 412 one, which takes it about ten minutes, when QV_BENCH_SPDEP_412 is set, once per
// grid beside its first row; the counters give its time and its ratio to ours, the label says when the
// peer is missing or not run. Where spdep runs, ours, on one pool thread, and spdep are run once more
// pinned to one processor, for the ratio on one core (spdep_over_ours_1core) beside the pooled one
// (spdep_over_ours_<n>t, n the threads that ran).

#include "HeadlessAPI.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "PluginAPI.h"
#include "StatsMethodInfo.h"
#include "TestPaths.h"

#include <benchmark/benchmark.h>

#include <QLibrary>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace {
Interval Span(qint64 start, qint64 end)
{
    Interval interval;
    interval.startTime = start;
    interval.endTime = end;
    interval.inclusiveStart = interval.inclusiveEnd = true;
    return interval;
}

MethodParameter Value(qint64 integer, double decimal = 0, const char* text = "")
{
    MethodParameter value;
    value.integer = integer;
    value.decimal = decimal;
    value.text = QString::fromUtf8(text);
    return value;
}

std::optional<double> SpdepSeconds(int side)
{
    const std::string command = "Rscript "
                                + TestPaths::Source(QStringLiteral("bench/local_moran_spdep.R")).toStdString() + " "
                                + std::to_string(side) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    int got = 0;
    double seconds = 0;
    if (!line || std::sscanf(line->c_str(), "side %d seconds %lf", &got, &seconds) != 2)
        return std::nullopt;
    return seconds;
}

void UnivariateLocalMoran(benchmark::State& state)
{
    const int side = int(state.range(0));
    // The permutations run in the global pool's threads.
    const int threads = state.range(1) > 0 ? int(state.range(1)) : QThread::idealThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    state.counters["threads"] = threads;
    QLibrary plugin(TestPaths::MethodsFolder(QStringLiteral("Ambrel")));
    if (!plugin.load()) {
        state.SkipWithError("Ambrel not found");
        return;
    }
    const auto method = reinterpret_cast<MethodFunction>(plugin.resolve("UnivariateLisa"));
    VELT_InitializeForTesting();
    const int raster =
        VELT_CreateNewRasterGeography(QStringLiteral("grid"), unsigned(side), unsigned(side), QRectF(0, 0, side, side),
                                      Span(0, 100), DateOnly, QString(), QString());
    const int dataset = VELT_NewRasterDataset(raster, QStringLiteral("x"), 256, 64, 1, QString());
    std::mt19937 generator(1);
    std::normal_distribution<double> normal;
    QVector<double> values(side * side);
    for (double& v : values)
        v = normal(generator);
    VELT_AddRasterValues(dataset, 0, Span(0, 100), values, -1e300, true, true);
    const int rook = VELT_CreateAdjacentPixelWeightSet(raster, QStringLiteral("rook"), QString(), RookPixels,
                                                       ConstantWeights, false, 1, 1);
    VELT_PrecalculateSpatialWeights(rook, 50, false);
    const QVector<MethodParameter> parameters = { Value(dataset),     Value(0),
                                                  Value(100),         Value(999),
                                                  Value(rook),        Value(0, 0.05),
                                                  Value(0, 0, "Yes"), Value(0, 0, "Moran") };
    // One run of the method, its seconds.
    const auto run = [&] {
        MethodReport report;
        const auto start = std::chrono::steady_clock::now();
        const bool kept = method(parameters, &report);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!kept)
            state.SkipWithError("the run failed");
        VELT_RemoveDatasets(report.datasetIds);
        return took;
    };
    double seconds = 0;
    for (auto _ : state)
        seconds += run();
    // The peer once per grid side, beside the first row of that side.
    static QVector<int> peerSides;
    if (peerSides.contains(side)) {
        state.SetLabel("spdep's time is beside the first row of this grid");
    } else if (side == 100 || std::getenv("QV_BENCH_SPDEP_412")) {
        peerSides << side;
        if (const auto peer = SpdepSeconds(side)) {
            state.counters["spdep_s"] = *peer;
            state.counters[PooledRatio("spdep_over_ours", threads)] = *peer / (seconds / double(state.iterations()));
            const OneCorePin pin;
            const OneCoreRun ours = pin.Time(run);
            const std::optional<double> peerOnOneCore = pin.Pinned() ? SpdepSeconds(side) : std::nullopt;
            ReportOursOnOneCore(state, ours);
            if (peerOnOneCore) {
                state.counters["spdep_1core_s"] = *peerOnOneCore;
                ReportOneCoreRatio(state, "spdep_over_ours", *peerOnOneCore, ours);
            }
        } else {
            state.SetLabel(kSpdepMissing);
        }
    } else {
        state.SetLabel("spdep not run on this grid (about ten minutes): QV_BENCH_SPDEP_412=1 runs it");
    }
    VELT_DoneWithTesting();
}
} // namespace

BENCHMARK(UnivariateLocalMoran)
    ->Args({ 100, 0 })
    ->Args({ 412, 8 })
    ->Args({ 412, 0 })
    ->Args({ 412, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
