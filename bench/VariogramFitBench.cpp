// The fit of nested variogram models: a search over one or two spherical, exponential or cubic
// structures with a nugget on the 20 lags of meuse log(zinc) (tests/data/variogram/meuse_adhoc.txt),
// beside gstat's fit.variogram choosing among a nugget with a spherical, an exponential or a
// Gaussian structure on the same empirical variogram (gstat has no cubic model), timed by R around
// the call in the same run; and 50 such variograms (the semivariances scaled per interval) fitted
// on 8 threads of the pool at once, as the ad hoc model fits its intervals, and on one.

#include "PeerScript.h"
#include "TestPaths.h"
#include "VariogramFunctions.h"
#include "VariogramWorkers.h"

#include <QAtomicInt>
#include <QFile>
#include <QTextStream>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <sstream>

namespace {

const int kIntervals = 50;
const QVector<int> kTypes = { 1, 2, 5 };

const EmpiricalVariogram& Meuse()
{
    static const EmpiricalVariogram variogram = [] {
        EmpiricalVariogram empirical;
        empirical.angles = { { -M_PI / 2, M_PI / 2 } };
        QFile file(TestPaths::Data(QStringLiteral("variogram/meuse_adhoc.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return empirical;
        QTextStream in(&file);
        double lag = 0.0;
        while (!in.atEnd()) {
            const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (row.value(0) == QLatin1String("#") && row.value(1) == QLatin1String("lag"))
                lag = row.value(2).toDouble();
            if (row.value(0) != QLatin1String("bin"))
                continue;
            const int k = row.at(1).toInt() - 1;
            empirical.bins.append({ k * lag, (k + 1) * lag });
            empirical.binCounts.append(row.at(2).toInt());
            empirical.values.append({ row.at(3).toDouble(), row.at(4).toDouble() });
        }
        return empirical;
    }();
    return variogram;
}

// fit.variogram's seconds per call, over 20 calls timed by R.
double FitVariogramSeconds()
{
    static const double seconds = [] {
        std::ostringstream script;
        // No dollar signs: the shell would expand them.
        script
            << "suppressPackageStartupMessages({ library(sp); library(gstat) }); data(meuse); "
            << "half <- sqrt(diff(range(meuse[['x']]))^2 + diff(range(meuse[['y']]))^2) / 2; "
            << "meuse[['lz']] <- log(meuse[['zinc']]); coordinates(meuse) <- ~x + y; "
            << "b <- 0.05 * half * (0:20); v <- variogram(lz ~ 1, meuse, boundaries = b, cutoff = max(b)); "
            << "m <- vgm(c('Sph', 'Exp', 'Gau')); "
            << "t <- system.time(for (i in 1:20) suppressWarnings(fit.variogram(v, m, fit.method = 6)))[['elapsed']]; "
            << "cat(t / 20, '\\n')";
        return FirstNumberFromR(script.str());
    }();
    return seconds;
}

void MeuseSearch(benchmark::State& state)
{
    const EmpiricalVariogram& empirical = Meuse();
    if (empirical.values.size() != 20) {
        state.SkipWithError("tests/data/variogram/meuse_adhoc.txt not found");
        return;
    }
    double seconds = 0;
    VariogramFitReport report;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const VariogramModelAtT model =
            VariogramFunctions::CalculateBestModel(3, empirical, true, 1, kTypes, kTypes, 0.0, &report);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(model.basicModels.data());
    }
    seconds /= double(state.iterations());
    state.counters["fitted"] = report.outcome == VariogramFitReport::Fitted ? 1 : 0;
    state.counters["unconverged_searches"] = report.unconvergedSearches;
    const double peer = FitVariogramSeconds();
    if (peer <= 0) {
        state.SetLabel(
            "peer missing: Rscript with gstat and sp did not run (apt-get install -y r-cran-gstat r-cran-sp)");
        return;
    }
    state.counters["fit_variogram_s"] = peer;
    state.counters["fit_variogram_over_ours"] = peer / seconds;
}

void FiftyIntervals(benchmark::State& state)
{
    const int threads = int(state.range(0));
    QVector<EmpiricalVariogram> variograms;
    for (int u = 0; u < kIntervals; ++u) {
        EmpiricalVariogram scaled = Meuse();
        for (QPair<double, double>& value : scaled.values)
            value.second *= 1.0 + 0.02 * u;
        variograms.append(scaled);
    }
    const int ideal = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    QVector<VariogramModelAtT> models(kIntervals);
    for (auto _ : state) {
        QAtomicInt next(0);
        VariogramModelAtT* out = models.data();
        VariogramWorkers::Run(threads, [&](bool) {
            for (int u = next.fetchAndAddRelaxed(1); u < kIntervals; u = next.fetchAndAddRelaxed(1))
                out[u] = VariogramFunctions::CalculateBestModel(3, variograms.at(u), true, 1, kTypes, kTypes, 0.0);
        });
        benchmark::DoNotOptimize(models.data());
    }
    QThreadPool::globalInstance()->setMaxThreadCount(ideal);
    state.counters["threads"] = threads;
    state.counters["intervals"] = kIntervals;
}

} // namespace

BENCHMARK(MeuseSearch)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FiftyIntervals)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
