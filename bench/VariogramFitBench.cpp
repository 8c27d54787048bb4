// The fit of nested variogram models: a search over one or two spherical, exponential or cubic
// structures with a nugget on the 20 lags of meuse log(zinc) (tests/data/variogram/meuse_adhoc.txt),
// beside gstat's fit.variogram choosing among a nugget with a spherical, an exponential or a
// Gaussian structure on the same empirical variogram (gstat has no cubic model), timed by R around
// the call in the same run; two structures of every pair of the dialog's four types (spherical,
// exponential, Gaussian, cubic) on the same lags and, anisotropic, on meuse log(zinc) in four
// direction classes (tests/data/variogram/meuse_gstat.txt); and 50 such variograms (the
// semivariances scaled per interval) fitted on 8 threads of the pool at once, as the ad hoc model
// fits its intervals, and on one.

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
const QVector<int> kDialogTypes = { 1, 2, 3, 5 };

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

// meuse log(zinc) in the classes of 45 degrees around 0, 45, 90 and 135 degrees counter-clockwise
// from east, 15 lags of 97.31.
const EmpiricalVariogram& MeuseFourDirections()
{
    static const EmpiricalVariogram variogram = [] {
        EmpiricalVariogram empirical;
        QFile file(TestPaths::Data(QStringLiteral("variogram/meuse_gstat.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return empirical;
        QTextStream in(&file);
        QStringList rows;
        while (!in.atEnd())
            rows.append(in.readLine());
        for (int degrees : { 0, 45, 90, 135 }) {
            empirical.angles.append({ (degrees - 22.5) * M_PI / 180.0, (degrees + 22.5) * M_PI / 180.0 });
            for (const QString& line : rows) {
                const QStringList row = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (row.size() < 6 || row.at(0) != QLatin1String("traditional") || row.at(1).toInt() != degrees)
                    continue;
                if (degrees == 0)
                    empirical.bins.append({ row.at(2).toInt() * 97.31, (row.at(2).toInt() + 1) * 97.31 });
                empirical.binCounts.append(row.at(3).toInt());
                empirical.values.append({ row.at(4).toDouble(), row.at(5).toDouble() });
            }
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

// Two structures of every ordered pair of the four types the fitting dialog offers, nugget fitted,
// unweighted: range(0) 1 on the 20 lags of all directions, 4 on the four direction classes.
void TwoStructuresFourTypes(benchmark::State& state)
{
    const bool fourDirections = state.range(0) == 4;
    const EmpiricalVariogram& empirical = fourDirections ? MeuseFourDirections() : Meuse();
    if (empirical.values.size() != (fourDirections ? 60 : 20)) {
        state.SkipWithError("tests/data/variogram/meuse_adhoc.txt or meuse_gstat.txt not found");
        return;
    }
    VariogramFitReport report;
    for (auto _ : state) {
        const VariogramModelAtT model =
            VariogramFunctions::CalculateBestModel(2, empirical, true, 1, kDialogTypes, kDialogTypes, 0.0, &report);
        benchmark::DoNotOptimize(model.basicModels.data());
    }
    state.counters["directions"] = empirical.angles.size();
    state.counters["objective"] = report.objective;
    state.counters["unconverged_searches"] = report.unconvergedSearches;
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
BENCHMARK(TwoStructuresFourTypes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FiftyIntervals)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
