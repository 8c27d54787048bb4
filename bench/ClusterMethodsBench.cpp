// Turnbull's and Besag and Newell's methods with 999 Monte Carlo runs on 10,000 points, headless
// through the Ratewick plug-in's method functions, on 8 threads (the argument). A hand-written R
// loop of the same runs over the same points (cluster_methods_r.R: FNN::get.knnx orders, rpois
// counts) runs once per method in the same run, with 99 runs unless QV_BENCH_R_RUNS says otherwise;
// the counters give its seconds per run and its ratio to ours, the label says when it is missing.
// Ours, on one pool thread, and the R loop are run once more pinned to one processor, for the ratio
// on one core (R_over_ours_1core) beside the pooled one (R_over_ours_8t for the argument 8).

#include "GeographyBuildingAPI.h"
#include "HeadlessAPI.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "PluginAPI.h"
#include "StatsMethodInfo.h"
#include "TestPaths.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace {
constexpr int Points = 10000;
constexpr int Runs = 999;
// About 20 locations of the population between 100 and 5,000 make R; k cases about as many.
constexpr int Threshold = 50000;
constexpr int CaseCount = 20;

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
    value.kind = MethodParameter::Integer;
    value.integer = integer;
    value.decimal = decimal;
    value.text = QString::fromUtf8(text);
    return value;
}

// Uniform points in a 100 x 100 square with populations from 100 to 5,000 and Poisson cases at a
// rate of 1 in 1,000, as datasets of a point geography and as the CSV file the peer reads.
struct Scene
{
    int cases = -1;
    int populations = -1;
    QTemporaryDir folder;
    QString csv;

    Scene()
    {
        std::mt19937 generator(1);
        std::uniform_real_distribution<double> place(0.0, 100.0);
        std::uniform_int_distribution<int> people(100, 5000);
        QVector<double> x(Points), y(Points), pop(Points), count(Points);
        for (int i = 0; i < Points; ++i) {
            x[i] = place(generator);
            y[i] = place(generator);
            pop[i] = people(generator);
            count[i] = std::poisson_distribution<int>(pop[i] / 1000.0)(generator);
        }
        VELT_StartNewVectorGeography(QRectF(-1, -1, 102, 102), 0, 100, -1);
        for (int i = 0; i < Points; ++i)
            VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(x[i], y[i]), Span(0, 100));
        const int geography = VELT_FinishVectorGeography(QStringLiteral("points"), QString(), DateOnly);
        cases = VELT_NewVectorDataset(geography, QStringLiteral("cases"), VectorStorage::StorageType(1),
                                      DataTypeCode::Decimal, 1, QString());
        populations = VELT_NewVectorDataset(geography, QStringLiteral("pop"), VectorStorage::StorageType(1),
                                            DataTypeCode::Decimal, 1, QString());
        VELT_AddDataValues(cases, 0, Span(0, 100), count, QSet<int>(), true, true);
        VELT_AddDataValues(populations, 0, Span(0, 100), pop, QSet<int>(), true, true);
        csv = folder.filePath(QStringLiteral("points.csv"));
        QFile file(csv);
        file.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream out(&file);
        out.setRealNumberPrecision(17);
        out << "x,y,cases,population\n";
        for (int i = 0; i < Points; ++i)
            out << x[i] << ',' << y[i] << ',' << count[i] << ',' << pop[i] << '\n';
    }
};

std::optional<double> PeerSecondsPerRun(const QString& csv, const char* method, int size)
{
    const char* asked = std::getenv("QV_BENCH_R_RUNS");
    const int runs = asked ? std::atoi(asked) : 99;
    const std::string command =
        "Rscript " + TestPaths::Source(QStringLiteral("bench/cluster_methods_r.R")).toStdString() + " "
        + csv.toStdString() + " " + method + " " + std::to_string(size) + " " + std::to_string(runs) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    char name[32] = {};
    int ran = 0;
    double seconds = 0;
    if (!line || std::sscanf(line->c_str(), "method %31s runs %d seconds %lf", name, &ran, &seconds) != 3 || ran <= 0)
        return std::nullopt;
    return seconds / ran;
}

void RunMethod(benchmark::State& state, const char* key, const char* peerName, int fifth)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    state.counters["threads"] = threads;
    QLibrary plugin(TestPaths::MethodsFolder(QStringLiteral("Ratewick")));
    if (!plugin.load()) {
        state.SkipWithError("Ratewick not found");
        return;
    }
    const auto method = reinterpret_cast<MethodFunction>(plugin.resolve(key));
    VELT_InitializeForTesting();
    {
        const Scene scene;
        const QVector<MethodParameter> values = { Value(scene.cases), Value(scene.populations),
                                                  Value(0),           Value(100),
                                                  Value(fifth),       Value(Runs),
                                                  Value(0, 0.05),     Value(0, 0, "bench") };
        // One run of the method, its seconds.
        const auto run = [&] {
            MethodReport report;
            VELT_SetRandomSeed(1);
            const auto start = std::chrono::steady_clock::now();
            const bool kept = method(values, &report);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!kept)
                state.SkipWithError("the run failed");
            VELT_RemoveDatasets(report.datasetIds);
            return took;
        };
        double seconds = 0;
        for (auto _ : state) {
            const double took = run();
            seconds += took;
            state.SetIterationTime(took);
        }
        const double ours = seconds / double(state.iterations());
        state.counters["seconds"] = ours;
        if (const auto peer = PeerSecondsPerRun(scene.csv, peerName, fifth)) {
            state.counters["R_s_per_999_runs"] = *peer * Runs;
            state.counters[PooledRatio("R_over_ours", threads)] = *peer * Runs / ours;
            const OneCorePin pin;
            const OneCoreRun oursOnOneCore = pin.Time(run);
            const auto peerOnOneCore = pin.Pinned() ? PeerSecondsPerRun(scene.csv, peerName, fifth) : std::nullopt;
            ReportOursOnOneCore(state, oursOnOneCore);
            if (peerOnOneCore) {
                state.counters["R_1core_s_per_999_runs"] = *peerOnOneCore * Runs;
                ReportOneCoreRatio(state, "R_over_ours", *peerOnOneCore * Runs, oursOnOneCore);
            }
        } else {
            state.SetLabel("peer missing: Rscript with FNN did not run (apt-get install -y r-cran-fnn)");
        }
    }
    VELT_DoneWithTesting();
}

void Turnbull(benchmark::State& state) { RunMethod(state, "Turnbull", "turnbull", Threshold); }

void BesagAndNewell(benchmark::State& state) { RunMethod(state, "BesagAndNewell", "besagnewell", CaseCount); }
} // namespace

BENCHMARK(Turnbull)->Arg(8)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);
BENCHMARK(BesagAndNewell)->Arg(8)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
