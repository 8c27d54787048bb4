// The neighbourhood search and covariance fill of kriging: 10,000 random source points and every
// cell of a 1000 x 1000 raster as a destination, each destination's 16 nearest sources found in
// the point tree and its 17 x 17 system of covariances filled by the kriging engine's own fill
// (each worker taking over the pairs its last destination shares), on 8 threads; FNN::get.knnx
// with k = 16 on the same points and cell centres is timed in the same run. Ours, on one pool
// thread, and FNN are run once more pinned to one processor, for the ratio on one core
// (fnn_over_ours_1core) beside the pooled one (fnn_over_ours_8t).

#include "KrigingCovarianceCache.h"
#include "KrigingNeighbors.h"
#include "KrigingSettings.h"
#include "KrigingSystem.h"
#include "NeighborCovariances.h"
#include "OneCore.h"
#include "PeerScript.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <QtConcurrent>

#include <chrono>
#include <random>
#include <sstream>

namespace {

constexpr int kPoints = 10000;
constexpr int kSide = 1000;
constexpr int kNeighbors = 16;
constexpr int kThreads = 8;

const QVector<QPointF>& Sources()
{
    static const QVector<QPointF> points = [] {
        std::mt19937 random(68);
        std::uniform_real_distribution<double> place(0, kSide);
        QVector<QPointF> result;
        for (int i = 0; i < kPoints; ++i)
            result.append(QPointF(place(random), place(random)));
        return result;
    }();
    return points;
}

QPointF CellCentre(int cell) { return QPointF(cell % kSide + 0.5, kSide - cell / kSide - 0.5); }

// FNN's seconds for the 16 nearest of every cell centre, timed by R around the call.
double RunFnn()
{
    QTemporaryDir folder;
    QFile data(folder.filePath(QStringLiteral("points.txt")));
    if (!data.open(QIODevice::WriteOnly | QIODevice::Text))
        return -1.0;
    QTextStream out(&data);
    out.setRealNumberPrecision(17);
    for (const QPointF& p : Sources())
        out << p.x() << ' ' << p.y() << '\n';
    data.close();
    std::ostringstream script;
    script << "suppressPackageStartupMessages(library(FNN)); "
           << "d <- as.matrix(read.table('" << data.fileName().toStdString() << "')); "
           << "g <- expand.grid(c = 0:" << kSide - 1 << ", r = 0:" << kSide - 1 << "); "
           << "q <- cbind(g[[1]] + 0.5, " << kSide << " - g[[2]] - 0.5); "
           << "cat(system.time(get.knnx(d, q, k = " << kNeighbors << "))[['elapsed']], '\\n')";
    const auto line = FirstLineOf("Rscript -e \"" + script.str() + "\" 2>/dev/null");
    double result = -1;
    if (line)
        std::istringstream(*line) >> result;
    return result;
}

// FNN's seconds, run once where the process runs.
double FnnSeconds()
{
    static const double seconds = RunFnn();
    return seconds;
}

// FNN's seconds, run once on the pinned processor.
double FnnSecondsOnOneCore(const OneCorePin&)
{
    static const double seconds = RunFnn();
    return seconds;
}

void SearchAndFill(benchmark::State& state)
{
    const bool fill = state.range(0) != 0;
    KrigingSettings k;
    VariogramModelAtT model;
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.1, 0, 0, 0),
                          VariogramBasicModel(VariogramBasicModel::Spherical, 0.9, 0, 40, 40) };
    k.model = KrigingModel(model, { 0.0, 0.0 });
    k.srcPoints = Sources();
    // Cell centres of a geography of their own.
    k.destGeoProps.id = 1;
    k.destPoints.reserve(kSide * kSide);
    for (int cell = 0; cell < kSide * kSide; ++cell)
        k.destPoints.append(CellCentre(cell));
    QVector<QPair<QPointF, int>> entries;
    for (int i = 0; i < kPoints; ++i)
        entries.append({ Sources()[i], i });
    const int tree = VELT_CreatePointTreeFromPoints(entries, PT_RotationMatrix());
    SearchSettings search;
    search.pointTreeId = tree;
    search.sourcePoints = Sources();
    search.maxObservations = kNeighbors;
    search.minObservations = 1;
    search.radius = 1e9;
    search.sourceChecker = VELT_MissingValueChecker(kPoints);
    KrigingCovarianceCache cache(k);
    // Destinations in blocks of rows, so that a worker's searches stay near each other.
    QVector<int> blocks;
    for (int b = 0; b < kSide; ++b)
        blocks.append(b);
    QThreadPool::globalInstance()->setMaxThreadCount(kThreads);
    std::atomic<qint64> neighbours { 0 };
    const auto searchAll = [&] {
        QtConcurrent::blockingMap(blocks, [&](int row) {
            QVector<int> found;
            NeighborCovariances kept;
            velt_matrix matrix(kNeighbors + 1, kNeighbors + 1, 0.0);
            velt_vector vector(kNeighbors, 0.0);
            qint64 count = 0;
            for (int cell = row * kSide; cell < (row + 1) * kSide; ++cell) {
                found.clear();
                if (!FindKrigingNeighbors(-1, k.destPoints[cell], k, search, found) || !fill) {
                    count += found.size();
                    continue;
                }
                // Points tied with the 16th would not fit the system.
                if (found.size() > kNeighbors)
                    found.resize(kNeighbors);
                const int n = found.size();
                if (!FillKrigingMatrix(found, cache, matrix, &kept)
                    || !FillKrigingVector(k, found, cache, cell, vector))
                    continue;
                double* m = matrix.data();
                const int rows = matrix.rows();
                for (int i = 0; i < n; ++i)
                    m[i + n * rows] = m[n + i * rows] = vector[i];
                m[n + n * rows] = k.model.SillSubstitute();
                benchmark::DoNotOptimize(m);
                count += n;
            }
            neighbours += count;
        });
    };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        searchAll();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= double(state.iterations());
    state.counters["destinations"] = double(kSide) * kSide;
    state.counters["neighbours_per_destination"] = double(neighbours) / (double(kSide) * kSide * state.iterations());
    state.counters["threads"] = kThreads;
    const double fnn = FnnSeconds();
    if (fnn <= 0) {
        VELT_DeletePointTree(tree);
        state.SetLabel("peer missing: Rscript with FNN did not run (apt-get install -y r-cran-fnn)");
        return;
    }
    state.counters["fnn_s"] = fnn;
    state.counters[PooledRatio("fnn_over_ours", kThreads)] = fnn / seconds;
    const OneCorePin pin;
    const OneCoreRun ours = pin.Time(searchAll);
    VELT_DeletePointTree(tree);
    const double fnnOnOneCore = pin.Pinned() ? FnnSecondsOnOneCore(pin) : -1;
    ReportOursOnOneCore(state, ours);
    if (fnnOnOneCore > 0)
        state.counters["fnn_1core_s"] = fnnOnOneCore;
    ReportOneCoreRatio(state, "fnn_over_ours", fnnOnOneCore, ours);
}

} // namespace

// 0: the search alone; 1: the search and the covariance fill.
BENCHMARK(SearchAndFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
