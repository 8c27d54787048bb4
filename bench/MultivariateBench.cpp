// Quadratic discriminant classification of a raster beside R: 6 variables, 5 classes learnt on
// 2,000 training points, every pixel's posteriors, their 3 by 3 smoothing and the class of the
// largest smoothed posterior, against predict(MASS::qda(...)) on the same pixel values (R times
// the prediction only, inside system.time); and the principal components of 1,000,000 objects
// by 20 variables with their scores, against prcomp(scale. = TRUE) on the same matrix. R predicts a
// share of the pixels, its seconds scaled to all (see PeerShare).
//   BM_QuadraticRaster/side/threads   BM_PrincipalComponents
// The values go to R as raw doubles (readBin), which R reads outside its timing. On one thread the
// raster's classification and R's prediction are pinned to one processor, for the ratio on one
// core (R_over_ours_1core) beside the pooled one (R_over_ours_8t).

#include "DiscriminantRule.h"
#include "GridSmoothing.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "PrincipalComponents.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int Variables = 6;
constexpr int Classes = 5;
constexpr int TrainingPerClass = 400;

struct RasterData
{
    int side = 0;
    QVector<double> pixels; // pixel by pixel, Variables values each
    QVector<double> training;
    QVector<int> labels;
};

RasterData MakeRaster(int side)
{
    RasterData d;
    d.side = side;
    std::mt19937_64 random(20261220);
    std::normal_distribution<double> normal;
    for (int k = 0; k < Classes; ++k)
        for (int i = 0; i < TrainingPerClass; ++i) {
            for (int j = 0; j < Variables; ++j)
                d.training << k * (j % 3 == 0 ? 1.0 : 0.5) + (1.0 + 0.2 * k) * normal(random);
            d.labels << k + 1;
        }
    const qsizetype n = qsizetype(side) * side;
    d.pixels.resize(n * Variables);
    for (qsizetype p = 0; p < n; ++p) {
        const double trend = double(p % side) / side * Classes;
        for (int j = 0; j < Variables; ++j)
            d.pixels[p * Variables + j] = trend * (j % 3 == 0 ? 1.0 : 0.5) + 1.2 * normal(random);
    }
    return d;
}

DiscriminantRule Learn(const RasterData& d)
{
    QVector<ClassSample> samples(Classes);
    for (int k = 0; k < Classes; ++k) {
        samples[k].size = TrainingPerClass;
        samples[k].rows = velt_matrix(TrainingPerClass, Variables);
        for (int i = 0; i < TrainingPerClass; ++i)
            for (int j = 0; j < Variables; ++j)
                samples[k].rows(i, j) = d.training[(k * TrainingPerClass + i) * Variables + j];
    }
    QVector<int> skipped;
    return FitDiscriminantRule(samples, true, false, skipped);
}

// The method's steps on the pixels: posteriors in blocks on the pool, each class smoothed, then
// the class of the largest smoothed posterior.
int ClassifySmoothed(const RasterData& d, const DiscriminantRule& rule)
{
    const int n = d.side * d.side;
    QVector<QVector<double>> posteriors;
    QVector<double*> posterior;
    for (int k = 0; k < Classes; ++k) {
        posteriors << QVector<double>(n, 0.0);
        posterior << posteriors[k].data();
    }
    QVector<char> present(n, 1);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    const int block = (n + threads - 1) / threads;
    QVector<int> starts;
    for (int s = 0; s < n; s += block)
        starts << s;
    QtConcurrent::blockingMap(starts, [&](int first) {
        double scores[Classes], p[Classes];
        for (int o = first; o < std::min(n, first + block); ++o) {
            ClassScores(rule, d.pixels.constData() + qsizetype(o) * Variables, scores);
            AssignClass(scores, Classes, p);
            for (int k = 0; k < Classes; ++k)
                posterior[k][o] = p[k];
        }
    });
    QVector<QVector<double>> smoothed(Classes);
    QVector<QVector<char>> smoothedPresent(Classes);
    for (int k = 0; k < Classes; ++k)
        SmoothGrid(d.side, d.side, posteriors[k], present, smoothed[k], smoothedPresent[k]);
    QVector<int> best(n, 0);
    int* out = best.data();
    const QVector<QVector<double>>& values = smoothed;
    QtConcurrent::blockingMap(starts, [&](int first) {
        for (int o = first; o < std::min(n, first + block); ++o) {
            int b = 0;
            for (int k = 1; k < Classes; ++k)
                if (values[k][o] > values[b][o])
                    b = k;
            out[o] = b;
        }
    });
    return best[n / 2];
}

std::optional<double> PeerSeconds(const std::string& script)
{
    const std::optional<std::string> line = FirstLineOf("Rscript -e '" + script + "' 2>/dev/null");
    if (!line)
        return std::nullopt;
    return std::stod(*line);
}

QString WriteDoubles(const QTemporaryDir& folder, const char* name, const QVector<double>& values)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(values.constData()), qint64(values.size()) * qint64(sizeof(double)));
    return path;
}

// R's prediction is linear in the pixels: it predicts the first share of them and its seconds are
// scaled to all (QV_BENCH_QDA_SHARE, 0.25 unless set; 1 predicts every pixel). Run once per raster.
double PeerShare()
{
    bool ok = false;
    const double share = qEnvironmentVariable("QV_BENCH_QDA_SHARE").toDouble(&ok);
    return ok && share > 0 && share <= 1 ? share : 0.25;
}

// Run once per raster where the process runs, and once more on the pinned processor when given
// the pin.
std::optional<double> QdaPeerSeconds(const RasterData& d, const OneCorePin* pin)
{
    static QMap<QPair<int, bool>, std::optional<double>> measured;
    const QPair<int, bool> key(d.side, pin != nullptr);
    if (measured.contains(key))
        return measured[key];
    QTemporaryDir folder;
    QVector<double> labels;
    for (int label : d.labels)
        labels << label;
    const std::string pixels = WriteDoubles(folder, "pixels", d.pixels).toStdString();
    const std::string training = WriteDoubles(folder, "training", d.training).toStdString();
    const std::string classes = WriteDoubles(folder, "labels", labels).toStdString();
    const qint64 predicted = std::max<qint64>(1, qint64(PeerShare() * double(d.side) * d.side));
    const std::string script =
        "suppressMessages(library(MASS)); v <- " + std::to_string(Variables) + "; n <- " + std::to_string(predicted)
        + "; tr <- matrix(readBin(\"" + training + "\", \"double\", " + std::to_string(d.training.size())
        + "), ncol = v, byrow = TRUE); g <- factor(readBin(\"" + classes + "\", \"double\", "
        + std::to_string(d.labels.size()) + ")); px <- matrix(readBin(\"" + pixels
        + "\", \"double\", n * v), ncol = v, byrow = TRUE); fit <- qda(tr, g, prior = rep(1 / nlevels(g), nlevels(g)));"
          " t <- system.time(p <- predict(fit, px))[[\"elapsed\"]]; cat(t, \"\\n\")";
    std::optional<double> seconds = PeerSeconds(script);
    if (seconds)
        *seconds *= double(d.side) * d.side / double(predicted);
    measured.insert(key, seconds);
    return seconds;
}

void BM_QuadraticRaster(benchmark::State& state)
{
    const RasterData d = MakeRaster(int(state.range(0)));
    const int threads = int(state.range(1));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    // On one thread, ours and R are pinned to one processor (the pin holds the pool to one thread).
    std::optional<OneCorePin> pin;
    if (threads == 1)
        pin.emplace();
    const bool pinned = pin && pin->Pinned();
    const DiscriminantRule rule = Learn(d);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ClassifySmoothed(d, rule));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pixels"] = double(d.side) * d.side;
    const std::optional<double> peer = QdaPeerSeconds(d, pinned ? &*pin : nullptr);
    pin.reset();
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    if (!peer) {
        state.SetLabel("peer missing: Rscript with MASS did not run (apt-get install -y r-cran-mass)");
        return;
    }
    state.counters[pinned ? "R_predict_qda_1core_s" : "R_predict_qda_s"] = *peer;
    state.counters["R_share_predicted"] = PeerShare();
    state.counters[pinned ? std::string("R_over_ours_1core") : PooledRatio("R_over_ours", threads)] = *peer / seconds;
}

void BM_PrincipalComponents(benchmark::State& state)
{
    const int n = 1000000, p = 20;
    velt_matrix X(n, p);
    QVector<double> rows(qsizetype(n) * p);
    std::mt19937_64 random(20261221);
    std::normal_distribution<double> normal;
    for (int i = 0; i < n; ++i) {
        const double f = normal(random);
        for (int j = 0; j < p; ++j) {
            const double x = (j + 1) * 10.0 + (0.1 * j) * f + normal(random);
            X(i, j) = x;
            rows[qsizetype(i) * p + j] = x;
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const PrincipalComponents pc = ComputePrincipalComponents(X, false);
        benchmark::DoNotOptimize(ComponentScores(pc, false).size());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    QTemporaryDir folder;
    const std::string path = WriteDoubles(folder, "matrix", rows).toStdString();
    const std::string script =
        "X <- matrix(readBin(\"" + path + "\", \"double\", " + std::to_string(qint64(n) * p)
        + "), ncol = " + std::to_string(p)
        + ", byrow = TRUE); t <- system.time(pc <- prcomp(X, center = TRUE, scale. = TRUE))[[\"elapsed\"]]; cat(t, \"\\n\")";
    const std::optional<double> peer = PeerSeconds(script);
    if (!peer) {
        state.SetLabel("peer missing: Rscript did not run");
        return;
    }
    state.counters["R_prcomp_s"] = *peer;
    state.counters["R_over_ours"] = *peer / seconds;
}

} // namespace

BENCHMARK(BM_QuadraticRaster)
    ->Args({ 4000, 1 })
    ->Args({ 4000, 8 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PrincipalComponents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
