// Geographically weighted regression's local fits beside R: 10,000 random points with three
// predictors, a Gaussian kernel over the 200 nearest neighbours of every point (the point itself
// first), once at a given bandwidth and once over a 100-candidate leave-one-out search (10^6 local
// fits), against a hand-written R loop of FNN::get.knnx and lm.wfit with the same weights and the
// coefficients' standard errors, and R's leave-one-out loop over the first candidates of the
// search. R times only its own loops (system.time inside R).
// The neighbour queries alone, from the point tree and from the grid of its points, are timed on
// one thread beside them. R runs beside the fits on 8 threads (R_..._over_ours_8t) and beside
// those on 1, both pinned to one processor (R_..._over_ours_1core).
//   BM_GWRGivenBandwidth/threads   BM_GWRCrossValidation/threads   BM_GWRNearestQueries/grid

#include "GWRBandwidth.h"
#include "GWRNeighbourGrid.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "PointTreeAPI.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int Points = 10000;
constexpr int Neighbours = 200;
constexpr double Bandwidth = 10.0;

struct Data
{
    QVector<QPointF> points;
    velt_matrix X;
    velt_vector y;
};

// Points over a 100 x 100 square; slopes that drift across it.
Data MakeData()
{
    Data d;
    d.X = velt_matrix(Points, 4, 1.0);
    d.y = velt_vector(Points);
    std::mt19937_64 random(20261220);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform(0.0, 100.0);
    for (int i = 0; i < Points; ++i) {
        const QPointF p(uniform(random), uniform(random));
        d.points << p;
        for (int j = 1; j <= 3; ++j)
            d.X(i, j) = normal(random);
        d.y[i] = 1.0 + (1.0 + p.x() / 100) * d.X(i, 1) - (p.y() / 50) * d.X(i, 2) + 0.5 * d.X(i, 3) + normal(random);
    }
    return d;
}

const Data& TheData()
{
    static const Data data = MakeData();
    return data;
}

class Setup
{
public:
    Setup()
    {
        const Data& d = TheData();
        QVector<QPair<QPointF, int>> points;
        for (int i = 0; i < Points; ++i)
            points.append({ d.points[i], i });
        interval.tree = VELT_CreatePointTreeFromPoints(points, PT_RotationMatrix());
        rows.SetRows(d.X, d.y, { 0 << 16, 1 << 16, 2 << 16 }, false);
        layout.type = QStringLiteral("Linear");
        layout.sourceColumns = { 1, 2, 3 };
        layout.terms = { 0, 1, 2 };
        layout.termOutputs = true;
        interval.rows = &rows;
        interval.layout = &layout;
        interval.kernel = GWRKernel::Gaussian;
        interval.rule.count = Neighbours;
        interval.sourcePoints = d.points;
        interval.sourceHasPoint.fill(true, Points);
    }
    ~Setup() { VELT_DeletePointTree(interval.tree); }

    GWRSourceRows rows;
    GWRModelLayout layout;
    GWRInterval interval;
};

QString WriteCsv(const QTemporaryDir& folder)
{
    const Data& d = TheData();
    const QString path = folder.filePath(QStringLiteral("data.csv"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream out(&file);
    out.setRealNumberPrecision(17);
    out << "px,py,y,x1,x2,x3\n";
    for (int i = 0; i < Points; ++i)
        out << d.points[i].x() << "," << d.points[i].y() << "," << d.y[i] << "," << d.X(i, 1) << "," << d.X(i, 2) << ","
            << d.X(i, 3) << "\n";
    return path;
}

// Seconds R takes for the script's timed expression over the data (P the points, X the design
// with the intercept, y the response), or nothing when Rscript with FNN does not run.
std::optional<double> PeerSeconds(const std::string& timed)
{
    QTemporaryDir folder;
    const std::string csv = WriteCsv(folder).toStdString();
    const std::string script = "suppressMessages(library(FNN)); d <- read.csv(\"" + csv
                               + "\"); P <- cbind(d$px, d$py); X <- cbind(1, d$x1, d$x2, d$x3); y <- d$y;"
                                 " t <- system.time({ "
                               + timed + " })[[\"elapsed\"]]; cat(t, \"\\n\")";
    const std::optional<std::string> line = FirstLineOf("Rscript -e '" + script + "' 2>/dev/null");
    if (!line)
        return std::nullopt;
    return std::stod(*line);
}

// Every point's fit over itself and its 200 nearest with the coefficients' standard errors.
const std::string PeerGivenBandwidth =
    "nn <- get.knnx(P, P, k = 201); for (i in seq_len(nrow(P))) {"
    " ids <- nn$nn.index[i, ]; w <- exp(-nn$nn.dist[i, ]^2 / 100); f <- lm.wfit(X[ids, ], y[ids], w);"
    " se <- sqrt(diag(chol2inv(f$qr$qr[1:4, 1:4])) * sum(w * f$residuals^2) / (201 - 4)) }";

// The first PeerCandidates of the search's candidates: every point predicted from its 200 nearest
// without itself, the neighbours found once as the search finds them.
constexpr int PeerCandidates = 3;
const std::string PeerCrossValidation =
    "nn <- get.knnx(P, P, k = 201); ids <- nn$nn.index[, -1, drop = FALSE]; d2 <- nn$nn.dist[, -1]^2;"
    " for (b in seq(2, 40, length.out = 100)[1:"
    + std::to_string(PeerCandidates)
    + "]) { s <- 0;"
      " for (i in seq_len(nrow(P))) { w <- exp(-d2[i, ] / b^2); f <- lm.wfit(X[ids[i, ], ], y[ids[i, ]], w);"
      " s <- s + (y[i] - sum(X[i, ] * f$coefficients))^2 } }";

// R's seconds for the same fits beside ours, on 8 threads or pinned on one core; the pin, held
// since before our fits, is let go after R's.
void ComparePeer(benchmark::State& state, const std::string& name, double scale, const std::string& timed, double ours,
                 std::optional<OneCorePin>& pin)
{
    const int threads = int(state.range(0));
    const bool pinned = pin && pin->Pinned();
    if (threads != 8 && !pinned)
        return;
    const std::optional<double> peer = PeerSeconds(timed);
    pin.reset();
    if (!peer) {
        state.SetLabel("peer missing: Rscript with FNN did not run (apt-get install -y r-cran-fnn)");
        return;
    }
    state.counters[name + (pinned ? "_1core_s" : "_s")] = *peer * scale;
    state.counters[pinned ? name + "_over_ours_1core" : PooledRatio(name + "_over_ours", threads)] =
        *peer * scale / ours;
}

void BM_GWRGivenBandwidth(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    std::optional<OneCorePin> pin;
    if (state.range(0) == 1)
        pin.emplace();
    Setup setup;
    double seconds = 0;
    const Data& d = TheData();
    QVector<LocalValues> results(Points);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<NeighbourGrid> grid = NeighbourGrid::FromTree(setup.interval.tree, Points);
        setup.interval.grid = grid.get();
        const QVector<int> order = NearbyFirstOrder(d.points);
        RunInWaves(
            Points,
            [&](int k) {
            const int i = order[k];
            results[i] = FitAtLocation(setup.interval, d.points[i], i, Bandwidth, nullptr);
            },
            [](int) { return true; });
        benchmark::DoNotOptimize(results[0].coefficients[0]);
        setup.interval.grid = nullptr;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["fits"] = Points;
    ComparePeer(state, "R_lm_wfit_loop", 1.0, PeerGivenBandwidth, seconds / double(state.iterations()), pin);
}

void BM_GWRCrossValidation(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    std::optional<OneCorePin> pin;
    if (state.range(0) == 1)
        pin.emplace();
    Setup setup;
    double seconds = 0;
    double chosen = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<NeighbourGrid> grid = NeighbourGrid::FromTree(setup.interval.tree, Points);
        setup.interval.grid = grid.get();
        double best = HUGE_VAL;
        QVector<CandidateScore> scores;
        ScoreBandwidths(
            setup.interval, BandwidthCandidates(2.0, 40.0, 100), [](int) { return true; }, scores);
        for (const CandidateScore& score : scores)
            if (score.scored && score.score < best) {
                best = score.score;
                chosen = score.bandwidth;
            }
        benchmark::DoNotOptimize(best);
        setup.interval.grid = nullptr;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["fits"] = 100.0 * Points;
    state.counters["bandwidth"] = chosen;
    // R's loop over all 100 candidates would take minutes: it is timed over the first few and
    // taken as that rate over the hundred.
    ComparePeer(state, "R_lm_wfit_cv_100", 100.0 / PeerCandidates, PeerCrossValidation,
                seconds / double(state.iterations()), pin);
}

// Every point's 200 nearest without itself in Z order, as the search asks them: from the tree
// (0) or from the grid built in the timed loop (1).
void BM_GWRNearestQueries(benchmark::State& state)
{
    Setup setup;
    const Data& d = TheData();
    const bool fromGrid = state.range(0) == 1;
    const QVector<int> order = NearbyFirstOrder(d.points);
    qint64 found = 0;
    for (auto _ : state) {
        const std::unique_ptr<NeighbourGrid> grid =
            fromGrid ? NeighbourGrid::FromTree(setup.interval.tree, Points) : nullptr;
        NeighbourSet set;
        for (const int i : order) {
            FindNeighbours(setup.interval.tree, grid.get(), d.points[i], i, false, setup.interval.rule, set);
            found += set.ids.size();
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["queries"] = Points;
}

} // namespace

BENCHMARK(BM_GWRNearestQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GWRGivenBandwidth)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GWRCrossValidation)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
