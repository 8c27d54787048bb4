// Best-subset selection beside R: every subset of 18 numeric terms over 5,000 objects ranked by
// C(p), against leaps::regsubsets(nbest = 10, method = "exhaustive") on the same data; and the
// 4,095 logistic fits of 12 terms, against an R loop of glm.fit over combn. Both peers time only
// their own work (system.time inside R), not R's start or the reading of the data. On one thread
// ours and the peer are pinned to one processor, for the ratio on one core (..._over_ours_1core)
// beside the pooled one (..._over_ours_8t).
//   BM_BestSubsetLinear/threads   BM_BestSubsetLogistic/threads

#include "OneCore.h"
#include "PeerScript.h"
#include "TermSelection.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace {

struct Data
{
    int n = 0;
    int terms = 0;
    velt_matrix X;
    velt_vector y;
};

// Correlated predictors (each a mix of two shared factors and its own noise) and a response on
// half of them; for logistic a 0/1 draw from the logistic of a linear predictor.
Data MakeData(int n, int terms, bool logistic)
{
    Data d;
    d.n = n;
    d.terms = terms;
    d.X = velt_matrix(n, terms + 1, 1.0);
    d.y = velt_vector(n);
    std::mt19937_64 random(20261219);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
    for (int i = 0; i < n; ++i) {
        const double f1 = normal(random), f2 = normal(random);
        double eta = 0.0;
        for (int j = 1; j <= terms; ++j) {
            const double x = 0.5 * f1 + 0.3 * (j % 3) * f2 + normal(random);
            d.X(i, j) = x;
            if (j % 2 == 1)
                eta += (logistic ? 0.3 : 1.0) * x / j;
        }
        d.y[i] = logistic ? (uniform(random) < 1.0 / (1.0 + std::exp(-eta)) ? 1.0 : 0.0) : eta + normal(random);
    }
    return d;
}

QString WriteCsv(const Data& d, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("data.csv"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream out(&file);
    out.setRealNumberPrecision(17);
    out << "y";
    for (int j = 1; j <= d.terms; ++j)
        out << ",x" << j;
    out << "\n";
    for (int i = 0; i < d.n; ++i) {
        out << d.y[i];
        for (int j = 1; j <= d.terms; ++j)
            out << "," << d.X(i, j);
        out << "\n";
    }
    return path;
}

std::optional<double> PeerSeconds(const std::string& script)
{
    const std::optional<std::string> line = FirstLineOf("Rscript -e '" + script + "' 2>/dev/null");
    if (!line)
        return std::nullopt;
    return std::stod(*line);
}

void Run(benchmark::State& state, bool logistic)
{
    const int terms = logistic ? 12 : 18;
    const Data d = MakeData(logistic ? 2000 : 5000, terms, logistic);
    QVector<QVector<int>> columns;
    for (int j = 1; j <= terms; ++j)
        columns.append(QVector<int> { j });
    const QString type = logistic ? QStringLiteral("Logistic") : QStringLiteral("Linear");
    SubsetDesign design(type, false, d.X, velt_diagonal_matrix(d.n, 1.0), d.y, columns);
    design.Prepare();
    const int threads = int(state.range(0));
    std::optional<OneCorePin> pin;
    if (threads == 1)
        pin.emplace();
    const bool pinned = pin && pin->Pinned();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const BestSubsetResult result =
            RunBestSubsets(design, logistic ? QStringLiteral("AIC") : QStringLiteral("C(p)"), nullptr, threads);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result.best.size());
    }
    seconds /= double(state.iterations());
    state.counters["subsets"] = double((1 << terms) - 1);
    QTemporaryDir folder;
    const QString csv = WriteCsv(d, folder);
    const std::string read = "d <- read.csv(\"" + csv.toStdString() + "\");";
    const std::string script =
        logistic
            ? read
                  + " X <- cbind(1, as.matrix(d[, -1])); k <- ncol(X) - 1;"
                    " t <- system.time(for (m in 1:k) { s <- combn(k, m); for (c in seq_len(ncol(s)))"
                    " glm.fit(X[, c(1, s[, c] + 1)], d$y, family = binomial()) })[[\"elapsed\"]]; cat(t, \"\\n\")"
            : "suppressMessages(library(leaps)); " + read
                  + " t <- system.time(regsubsets(y ~ ., data = d, nbest = 10, nvmax = 18, method = \"exhaustive\","
                    " really.big = TRUE))[[\"elapsed\"]]; cat(t, \"\\n\")";
    const std::optional<double> peer = PeerSeconds(script);
    pin.reset();
    if (!peer) {
        state.SetLabel(logistic ? "peer missing: Rscript did not run"
                                : "peer missing: Rscript with leaps did not run "
                                  "(apt-get install -y r-cran-leaps)");
        return;
    }
    const std::string name = logistic ? "R_glm_fit_loop" : "leaps";
    state.counters[name + (pinned ? "_1core_s" : "_s")] = *peer;
    state.counters[pinned ? name + "_over_ours_1core" : PooledRatio(name + "_over_ours", threads)] = *peer / seconds;
}

void BM_BestSubsetLinear(benchmark::State& state) { Run(state, false); }

void BM_BestSubsetLogistic(benchmark::State& state) { Run(state, true); }

} // namespace

BENCHMARK(BM_BestSubsetLinear)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BestSubsetLogistic)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
