// Spatial lag and spatial error fits by maximum likelihood beside spatialreg: rook grids of side x
// side polygons with row-standardised weights, y on an intercept, x1 and x2, y drawn from a lag
// process with rho 0.5. One run is the whole interval's work the method does after the weight
// matrix: the eigenvalues of W, the bisection, the standard errors and every diagnostic. The peer
// is lagsarlm and errorsarlm with method "eigen" and "Matrix" on the same values in the same run
// (bench/spatialreg_fits.R, which times the fits only). Our fit runs on the given number of the
// thread pool's threads with OpenBLAS in the calling thread, as in the program; R's OpenBLAS runs on
// as many threads.
//   BM_SpatialFit/side/model/threads/path   (model 0: lag, 1: error)
// Counters: R_eigen_s and R_Matrix_s, the peer's seconds for the same model, and the ratios of the
// peer's time to ours; the estimates and standard errors of both, so that a run on different data
// shows; jacobian_s, our seconds for the eigenvalues of W alone, or for the sparse factor's analysis
// and the ends of W's spectrum, as sparse (1 or 0) says. The fourth argument: 0 the method's choice
// by size, 1 the eigenvalues, 2 the sparse factors. On 8 threads the ratios are R_..._over_ours_8t;
// on one thread our process is pinned to one processor, the peer's run too, and the ratios are
// R_..._over_ours_1core beside the peer's R_..._1core_s (OneCore.h).
//   BM_WeightEigenvalues/side/threads   the eigenvalues of the row-standardised grid alone.
//   BM_TridiagonalSpectrum/n/threads    our bisection on a random tridiagonal matrix of order n,
//     beside LAPACK's square-root-free QR iteration (dsterf) and its dqds route (dstemr without
//     vectors) on the same matrix in the same run: counters dsterf_s, dstemr_s and their ratios
//     to ours.

#include "GridContiguity.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "ShiftedInverseSums.h"
#include "SparseInverseSums.h"
#include "SparseJacobian.h"
#include "SpatialRegressionFit.h"
#include "TridiagonalEigenvalues.h"
#include "VELT_Progress.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>

#include <dlfcn.h>
#include <lapacke.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr double LagRho = 0.5;

struct GridData
{
    int side = 0;
    QVector<QVector<QPair<int, double>>> rows;
    velt_matrix X;
    velt_vector y;
};

// Cell r * side + c has its rook neighbours, each weighted 1 / their count.
QVector<QVector<QPair<int, double>>> RookRows(int side)
{
    QVector<QVector<QPair<int, double>>> rows(side * side);
    for (const auto& cell : GridContiguity(side, side, false, {}))
        for (int j : cell.second)
            rows[cell.first] << qMakePair(j, 1.0 / cell.second.size());
    return rows;
}

// y = (I - rho W)^-1 (X b + e) by the series sum_k (rho W)^k (X b + e), which a row-standardised
// W makes converge like rho^k.
GridData MakeGrid(int side)
{
    GridData d;
    d.side = side;
    d.rows = RookRows(side);
    const int n = side * side;
    d.X = velt_matrix(n, 3, 1.0);
    std::mt19937_64 random(20261220 + side);
    std::normal_distribution<double> normal;
    velt_vector term(n);
    for (int i = 0; i < n; ++i) {
        d.X(i, 1) = normal(random);
        d.X(i, 2) = 2.0 + normal(random);
        term[i] = 1.0 + 0.8 * d.X(i, 1) - 0.5 * d.X(i, 2) + normal(random);
    }
    d.y = term;
    for (int power = 1; power < 80; ++power) {
        velt_vector next(n);
        for (int i = 0; i < n; ++i)
            for (const QPair<int, double>& link : d.rows[i])
                next[i] += LagRho * link.second * term[link.first];
        term = next;
        for (int i = 0; i < n; ++i)
            d.y[i] += term[i];
    }
    return d;
}

const GridData& Grid(int side)
{
    static QMap<int, GridData> grids;
    if (!grids.contains(side))
        grids.insert(side, MakeGrid(side));
    return grids[side];
}

void SetBlasThreads(int threads)
{
    using SetThreads = void (*)(int);
    if (const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads")))
        set(threads);
}

// The whole fit as the method runs it: W's eigenvalues, or for a large W with a symmetric similar
// form the sparse log-determinant, then the estimate; path 1 takes the eigenvalues and 2 the sparse
// factors whatever the size. jacobianSeconds: the eigenvalues', or the sparse analysis' and the
// spectrum ends', share.
bool FitOnce(const GridData& d, SpatialRegressionType type, int path, SpatialRegressionFit& fit,
             double& jacobianSeconds, bool& sparse)
{
    VELT_Progress progress("Spatial regression", "Calculating regression...", "Cancel");
    SpatialRegressionInput input;
    input.W = SparseWeights(d.rows);
    const auto start = std::chrono::steady_clock::now();
    sparse = path == 2 || (path == 0 && PrefersSparseJacobian(input.W));
    if (sparse)
        input.sparseJacobian = SparseJacobian::Of(input.W);
    else if (!WeightEigenvalues(input.W, input.realParts, input.imaginaryParts))
        return false;
    jacobianSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    input.X = d.X;
    input.y = d.y;
    input.type = type;
    input.intervalText = QStringLiteral("[0, 0]");
    input.timeText = QStringLiteral("0");
    VELT_Progress::PushProgressBarSection();
    return EstimateSpatialRegression(input, fit) == EstimationOutcome::Fitted;
}

void WriteDoubles(const QString& path, const QVector<double>& values)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(values.constData()), qint64(values.size()) * qint64(sizeof(double)));
}

// The peer's seconds for the lag and the error fit and its rho and lambda, once per grid and method.
struct PeerFigures
{
    double lagSeconds = -1, errorSeconds = -1, rho = 0, lambda = 0, rhoError = 0, lambdaError = 0;
};

std::optional<PeerFigures> Peer(int side, const char* method, int threads)
{
    static QMap<QString, std::optional<PeerFigures>> figures;
    const QString key = QStringLiteral("%1 %2 %3").arg(side).arg(QLatin1String(method)).arg(threads);
    if (figures.contains(key))
        return figures[key];
    const GridData& d = Grid(side);
    QTemporaryDir folder;
    QVector<double> x, links;
    for (int i = 0; i < d.X.rows(); ++i) {
        x << d.X(i, 1) << d.X(i, 2);
        for (const QPair<int, double>& link : d.rows[i])
            links << i + 1 << link.first + 1;
    }
    QVector<double> y;
    for (int i = 0; i < d.y.size(); ++i)
        y << d.y[i];
    WriteDoubles(folder.filePath(QStringLiteral("x.bin")), x);
    WriteDoubles(folder.filePath(QStringLiteral("y.bin")), y);
    WriteDoubles(folder.filePath(QStringLiteral("links.bin")), links);
    // R's BLAS is the same OpenBLAS, given the same threads.
    const std::string command = "OPENBLAS_NUM_THREADS=" + std::to_string(threads) + " Rscript " + QV_BENCH_DIR
                                + "/spatialreg_fits.R " + folder.path().toStdString() + ' ' + std::to_string(d.X.rows())
                                + ' ' + method + " 2>/dev/null";
    std::optional<PeerFigures> result;
    if (const std::optional<std::string> line = FirstLineOf(command)) {
        PeerFigures f;
        std::istringstream in(*line);
        if (in >> f.lagSeconds >> f.errorSeconds >> f.rho >> f.lambda >> f.rhoError >> f.lambdaError)
            result = f;
    }
    figures.insert(key, result);
    return result;
}

// The peers at 10,000 polygons with "eigen" take minutes and gigabytes; set QV_SPATIAL_EIGEN_ALL
// to run them there too.
bool EigenPeerWanted(int side) { return side * side <= 3600 || qEnvironmentVariableIsSet("QV_SPATIAL_EIGEN_ALL"); }

void BM_SpatialFit(benchmark::State& state)
{
    const int side = int(state.range(0));
    const SpatialRegressionType type = state.range(1) == 0 ? SpatialRegressionType::Lag : SpatialRegressionType::Error;
    const int threads = int(state.range(2));
    const int path = int(state.range(3));
    const GridData& d = Grid(side);
    SetBlasThreads(1);
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    // Held through the peer's runs, which inherit the processor.
    std::optional<OneCorePin> pin;
    if (threads == 1)
        pin.emplace();
    const bool pinned = pin && pin->Pinned();
    SpatialRegressionFit fit;
    double seconds = 0.0, jacobianSeconds = 0.0;
    bool sparse = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!FitOnce(d, type, path, fit, jacobianSeconds, sparse)) {
            state.SkipWithError("the fit failed");
            break;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["polygons"] = double(side) * side;
    state.counters["estimate"] = fit.spatial.estimate;
    state.counters["estimate_se"] = fit.spatial.standardError;
    state.counters["logLik"] = fit.logLikelihood;
    state.counters["jacobian_s"] = jacobianSeconds;
    state.counters["sparse"] = sparse ? 1 : 0;
    if (pinned)
        state.counters["ours_1core_s"] = seconds;
    const auto restore = [&] {
        pin.reset();
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    };
    // QV_SPATIAL_NO_PEERS leaves the peers out, to profile our side alone.
    if (qEnvironmentVariableIsSet("QV_SPATIAL_NO_PEERS"))
        return restore();
    QStringList missing;
    for (const char* method : { "eigen", "Matrix" }) {
        if (QLatin1String(method) == QLatin1String("eigen") && !EigenPeerWanted(side))
            continue;
        const std::optional<PeerFigures> peer = Peer(side, method, threads);
        if (!peer) {
            missing << QLatin1String(method);
            continue;
        }
        const double peerSeconds = type == SpatialRegressionType::Lag ? peer->lagSeconds : peer->errorSeconds;
        const std::string name(method);
        state.counters["R_" + name + (pinned ? "_1core_s" : "_s")] = peerSeconds;
        state.counters[pinned ? "R_" + name + "_over_ours_1core" : PooledRatio("R_" + name + "_over_ours", threads)] =
            peerSeconds / seconds;
        state.counters["R_" + name + "_estimate"] = type == SpatialRegressionType::Lag ? peer->rho : peer->lambda;
        // "Matrix" takes its standard errors from a numerical Hessian beyond 1,500 objects.
        state.counters["R_" + name + "_se"] = type == SpatialRegressionType::Lag ? peer->rhoError : peer->lambdaError;
    }
    restore();
    if (!missing.isEmpty())
        state.SetLabel(("peer missing: Rscript with spatialreg did not run for " + missing.join(QStringLiteral(", "))
                        + " (apt-get install -y r-cran-spatialreg)")
                           .toStdString());
}

void BM_WeightEigenvalues(benchmark::State& state)
{
    const int side = int(state.range(0));
    const SparseWeights W(Grid(side).rows);
    SetBlasThreads(1);
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(1)));
    QVector<double> re, im;
    for (auto _ : state)
        if (!WeightEigenvalues(W, re, im)) {
            state.SkipWithError("the eigenvalues failed");
            break;
        }
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    state.counters["polygons"] = double(side) * side;
}

// The sums over (I - rW)^-1 the variances take, at r = 0.5 with a solve of the regressors: path 0
// as the fit takes them (the band's columns below the switch to sparse factors), 1 by sparse factors.
void BM_InverseSums(benchmark::State& state)
{
    const int side = int(state.range(0));
    const GridData& d = Grid(side);
    const SparseWeights W(d.rows);
    SetBlasThreads(1);
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(2)));
    ShiftedInverseSums sums;
    velt_matrix solved;
    for (auto _ : state) {
        const bool done = state.range(1) == 0 ? SumShiftedInverse(W, 0.5, &d.X, sums, &solved)
                                              : SparseShiftedInverseSums(W, 0.5, &d.X, sums, &solved);
        if (!done) {
            state.SkipWithError("the sums failed");
            break;
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    state.counters["polygons"] = double(side) * side;
    state.counters["trace"] = sums.trace;
    state.counters["frobenius"] = sums.frobenius;
}

double SecondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TridiagonalSpectrum(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::mt19937_64 random(76 + n);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> d(static_cast<size_t>(n)), e(static_cast<size_t>(n - 1)), values(static_cast<size_t>(n));
    for (double& v : d)
        v = uniform(random);
    for (double& v : e)
        v = uniform(random);
    SetBlasThreads(1);
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    const int threads = int(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    double seconds = 0.0;
    for (auto _ : state)
        seconds = SecondsOf([&] {
            if (!TridiagonalEigenvalues(n, d.data(), e.data(), values.data(), threads))
                state.SkipWithError("the bisection failed");
        });
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    std::vector<double> qr = d, qrOff = e;
    const double dsterf = SecondsOf([&] { LAPACKE_dsterf(n, qr.data(), qrOff.data()); });
    // dstemr takes a last off-diagonal entry as workspace.
    std::vector<double> dq = d, dqOff = e, dqValues(static_cast<size_t>(n));
    dqOff.push_back(0.0);
    std::vector<int> support(size_t(2 * n));
    int found = 0;
    lapack_logical tryRac = 1;
    const double dstemr = SecondsOf([&] {
        LAPACKE_dstemr(LAPACK_COL_MAJOR, 'N', 'A', n, dq.data(), dqOff.data(), 0.0, 0.0, 0, 0, &found, dqValues.data(),
                       nullptr, 1, n, support.data(), &tryRac);
    });
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(values[size_t(i)] - qr[size_t(i)]));
    state.counters["order"] = n;
    state.counters["dsterf_s"] = dsterf;
    state.counters["dstemr_s"] = dstemr;
    state.counters["dsterf_over_ours"] = dsterf / seconds;
    state.counters["dstemr_over_ours"] = dstemr / seconds;
    state.counters["largest_difference"] = largest;
}

} // namespace

BENCHMARK(BM_WeightEigenvalues)
    ->Args({ 60, 1 })
    ->Args({ 60, 4 })
    ->Args({ 60, 8 })
    ->Args({ 100, 4 })
    ->Args({ 100, 8 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_InverseSums)
    ->Args({ 20, 0, 8 })
    ->Args({ 20, 1, 8 })
    ->Args({ 30, 0, 8 })
    ->Args({ 30, 1, 8 })
    ->Args({ 38, 0, 8 })
    ->Args({ 38, 1, 8 })
    ->Args({ 100, 1, 8 })
    ->Args({ 316, 1, 8 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_TridiagonalSpectrum)
    ->Args({ 3600, 1 })
    ->Args({ 3600, 8 })
    ->Args({ 10000, 8 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_SpatialFit)
    ->Args({ 30, 0, 8, 1 })
    ->Args({ 30, 0, 8, 2 })
    ->Args({ 40, 0, 8, 1 })
    ->Args({ 40, 0, 8, 2 })
    ->Args({ 60, 0, 8, 1 })
    ->Args({ 60, 1, 8, 1 })
    ->Args({ 60, 0, 1, 0 })
    ->Args({ 60, 0, 8, 0 })
    ->Args({ 60, 1, 1, 0 })
    ->Args({ 60, 1, 8, 0 })
    ->Args({ 100, 0, 1, 0 })
    ->Args({ 100, 0, 8, 0 })
    ->Args({ 100, 0, 8, 1 })
    ->Args({ 100, 1, 1, 0 })
    ->Args({ 100, 1, 8, 0 })
    ->Args({ 100, 1, 8, 1 })
    ->Args({ 173, 0, 8, 0 })
    ->Args({ 173, 1, 8, 0 })
    ->Args({ 316, 0, 8, 0 })
    ->Args({ 316, 1, 8, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
