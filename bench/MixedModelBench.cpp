// Mixed model regression beside lme4: 2,000 subjects of 25 observations each with a random
// intercept and slope, REML. BM_MixedModelRun/threads runs the whole method on a project of the
// program's services (design, fit, the six datasets, the report) beside lmer with predict(re.form =
// NA), predict and ranef; BM_MixedModelFit/threads fits the same subjects with the fit alone beside
// lmer alone. BM_OneSubject/n evaluates the REML objective of one subject of n observations (the
// cost per observation should not grow). BM_GroupByPolygons groups 100,000 points by 1,000 square
// polygons beside sf::st_within. R times only its own work (system.time inside R). On one thread
// ours and lmer are pinned to one processor, for the ratio on one core (lmer_over_ours_1core)
// beside the pooled one (lmer_over_ours_8t).

#include "HarnessServices.h"
#include "MixedModelGroups.h"
#include "MixedModelLikelihood.h"
#include "MixedModelLinearFit.h"
#include "MixedModelMethod.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "PluginAPI.h"
#include "PluginGeographies.h"
#include "ProjectDataStore.h"
#include "RegressionModelManager.h"
#include "base/WindowlessServices.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <random>
#include <string>

namespace {

// The two mixed model benchmarks share one simulated data set of 2000 * 25 = 50,000 rows, which
// reaches our code as matrices or project datasets and reaches lmer as a CSV file. Each averages
// its own seconds over the loop and hands the mean to Compare, which gets lmer's time from a cache
// and sets the ratio. The other two benchmarks build their own inputs. These constants fix the row
// layout that SubjectsOf indexes by, so the generator and the slicing have to change together.
constexpr int Subjects = 2000;
constexpr int PerSubject = 25;

// Three parallel columns, one entry per observation, with the rows of a subject next to each
// other. The subject number is kept as a double because BM_MixedModelRun stores it in a decimal
// dataset like the other two.
struct Observations
{
    QVector<double> x, y, subject;
};

// Reaction-time-like data: y = 250 + 10 x + b0 + b1 x + e, x = 0..24 per subject.
const Observations& Data()
{
    // Built on the first call and then shared. The fixed seed matters because LmerSeconds caches
    // R's time, which is comparable only while all callers see the same rows.
    static const Observations data = [] {
        Observations d;
        std::mt19937_64 random(20261220);
        std::normal_distribution<double> normal;
        for (int s = 0; s < Subjects; ++s) {
            // The slope takes a tenth of the intercept's deviation, so the two random effects are
            // correlated: b0 = 25 adds 2.5 to b1. That gives the covariance term of an
            // unstructured fit something to estimate.
            const double b0 = 25.0 * normal(random), b1 = 6.0 * normal(random) + 0.1 * b0;
            for (int j = 0; j < PerSubject; ++j) {
                // x runs from 0 to 24 * 0.4 = 9.6 within a subject.
                const double x = j * 0.4;
                d.x << x;
                d.subject << s + 1;
                // With x = 2, b0 = 5 and b1 = -1 the mean is 250 + 20 + 5 - 2 = 273, to which
                // noise of standard deviation 25 is added.
                d.y << 250.0 + 10.0 * x + b0 + b1 * x + 25.0 * normal(random);
            }
        }
        return d;
    }();
    return data;
}

// Cuts the flat columns into one design matrix and response vector per subject. It relies on
// Data() writing subjects one after another with exactly PerSubject rows and never reads the
// subject column.
MixedModelSubjects SubjectsOf(const Observations& d)
{
    MixedModelSubjects s;
    for (int i = 0; i < Subjects; ++i) {
        // Column 0 keeps the initial 1.0 and serves as the intercept; column 1 is overwritten with
        // x.
        velt_matrix X(PerSubject, 2, 1.0);
        velt_vector y(PerSubject);
        QVector<int> ids;
        for (int j = 0; j < PerSubject; ++j) {
            // Subject i = 2, observation j = 4 is row 2 * 25 + 4 = 54 of the flat columns.
            const int row = i * PerSubject + j;
            X(j, 1) = d.x[row];
            y[j] = d.y[row];
            ids << row;
        }
        s.X << X;
        // The random effects use the same design as the fixed ones, an intercept and a slope in x,
        // which is what (x | s) asks of lmer.
        s.Z << X;
        s.y << y;
        s.subjectIds << ids;
    }
    return s;
}

// A CSV file of the header and rows lines, each written by row.
void WriteCsv(const QString& path, const char* header, int rows, const std::function<void(QTextStream&, int)>& row)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Text);
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open. R reads the file as soon as the caller has the path.
    QTextStream out(&file);
    // 17 significant digits bring a double back unchanged, so R fits the same values as we do.
    out.setRealNumberPrecision(17);
    out << header << '\n';
    for (int i = 0; i < rows; ++i) {
        row(out, i);
        out << '\n';
    }
}

// The folder has to outlive the use of the returned path, since QTemporaryDir deletes its contents
// when it is destroyed.
QString WriteCsv(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("mixed.csv"));
    const Observations& d = Data();
    WriteCsv(path, "y,x,s", d.y.size(),
             [&d](QTextStream& out, int i) { out << d.y[i] << ',' << d.x[i] << ',' << int(d.subject[i]); });
    return path;
}

// lmer's seconds for its fit alone, or with the predictions the method's datasets hold; run once
// where the process runs, and once more on the pinned processor when given the pin.
double LmerSeconds(bool withPredictions, const OneCorePin* pin)
{
    static double seconds[2][2] = { { -2.0, -2.0 }, { -2.0, -2.0 } };
    // One slot for each pairing of pinned or not with predictions or not. -2 means not yet run and
    // -1 means R gave no line, so a failed run is remembered too and not tried again. The pin
    // pointer merely selects the slot here; the caller must still hold the pin while R runs.
    double& cached = seconds[pin ? 1 : 0][withPredictions ? 1 : 0];
    if (cached > -2.0)
        return cached;
    QTemporaryDir folder;
    const QString csv = WriteCsv(folder);
    const std::string work = withPredictions
                                 ? "f <- lmer(y ~ x + (x | s), data = d, REML = TRUE); m <- predict(f, re.form = NA); "
                                   "c <- predict(f); r <- ranef(f)"
                                 : "f <- lmer(y ~ x + (x | s), data = d, REML = TRUE)";
    // The single quotes pass the R program through the shell whole, and stderr is dropped so that
    // the first line is the elapsed seconds. Loading lme4 and reading the CSV stay outside
    // system.time.
    const std::string command = "Rscript -e 'suppressMessages(library(lme4)); d <- read.csv(\"" + csv.toStdString()
                                + "\"); cat(system.time({" + work + "})[[\"elapsed\"]], \"\\n\")' 2>/dev/null";
    const auto line = FirstLineOf(command);
    cached = line ? std::stod(*line) : -1.0;
    return cached;
}

// lmer's seconds beside ours, pinned when the pin is given and held, and lets the pin go.
void Compare(benchmark::State& state, double ours, bool withPredictions, int threads, std::optional<OneCorePin>& pin)
{
    // A pin that was requested but did not take hold counts as unpinned, so the result goes under
    // the pooled names and not under the one-core ones.
    const bool pinned = pin && pin->Pinned();
    const double peer = LmerSeconds(withPredictions, pinned ? &*pin : nullptr);
    // Released only after LmerSeconds returns, because R must run under the same pin as our own
    // loop did.
    pin.reset();
    state.counters[pinned ? "lmer_1core_s" : "lmer_s"] = peer;
    // The peer's seconds are the numerator, so 12 s for lmer against 3 s for ours gives 4, and
    // above 1 means ours is faster. A peer of -1 sets the label and no ratio.
    if (peer > 0 && ours > 0)
        state.counters[pinned ? std::string("lmer_over_ours_1core") : PooledRatio("lmer_over_ours", threads)] =
            peer / ours;
    else
        state.SetLabel("peer missing: Rscript with lme4 did not run (apt-get install -y r-cran-lme4)");
}

// The overloads pick the parameter's kind from the argument type. A plain int would be ambiguous
// between qint64 and double, which is why callers write qint64(30).
MethodParameter Value(qint64 integer)
{
    MethodParameter p;
    p.kind = MethodParameter::Integer;
    p.integer = integer;
    return p;
}

MethodParameter Value(double decimal)
{
    MethodParameter p;
    p.kind = MethodParameter::Decimal;
    p.decimal = decimal;
    return p;
}

MethodParameter Value(const char* text)
{
    MethodParameter p;
    p.kind = MethodParameter::Text;
    p.text = QString::fromLatin1(text);
    return p;
}

// Uses the steady clock, so a change of the system time cannot distort a measurement.
double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MixedModelFit(benchmark::State& state)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    // On one thread, ours and lmer are pinned to one processor.
    std::optional<OneCorePin> pin;
    if (threads == 1)
        pin.emplace();
    HarnessServices();
    // Converted before the loop, so the cost of building the matrices is not part of the fit's
    // time.
    const MixedModelSubjects subjects = SubjectsOf(Data());
    MixedModelFitSettings settings;
    settings.ml = false;
    settings.vc = false;
    double total = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MixedModelFitResult result;
        if (FitLinearMixedModel(subjects, {}, {}, settings, result) != MixedFitOutcome::Fitted) {
            state.SkipWithError("the fit failed");
            return;
        }
        total += Seconds(start);
        ++runs;
    }
    // The mean covers completed fits. Passing false selects lmer without predict and ranef, to
    // match a fit without datasets or a report.
    Compare(state, total / runs, false, threads, pin);
}

void BM_MixedModelRun(benchmark::State& state)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    // On one thread, ours and lmer are pinned to one processor.
    std::optional<OneCorePin> pin;
    if (threads == 1)
        pin.emplace();
    HarnessServices();
    RegressionModelManager::instance = new RegressionModelManager;
    ModelDataAccess::Current() = ModelDataAccess::FromProject();
    const Observations& d = Data();
    QVector<QPointF> points;
    // One point per observation on a lattice 250 wide, so no two coincide: i = 251 lands on (1,
    // 1), and 50,000 points fill 200 rows.
    for (int i = 0; i < d.y.size(); ++i)
        points << QPointF(i % 250, i / 250);
    const int geography = PointGeography(points);
    // Values are handed over in the order of the points, so entry i of y, x and subject describes
    // the same object.
    const auto dataset = [geography](const QVector<double>& values, const char* name) {
        const int id = VELT_NewVectorDataset(geography, QString::fromLatin1(name), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        VELT_AddDataValues(id, 0, Span(0, 100), values, QSet<int>(), true, true);
        return id;
    };
    const int y = dataset(d.y, "y"), x = dataset(d.x, "x"), subject = dataset(d.subject, "subject");
    RegressionTerm term;
    term.datasetIds = { x };
    auto* model = new MixedRegressionModel(geography, QStringLiteral("bench"), y, true, subject, -1, true, { x },
                                           { term }, { { term, false } }, false);
    // The method is given ids and not the pointer, so the model has to be registered with the
    // manager before the run.
    RegressionModelManager::instance->AddMixedRegressionModel(geography, model);
    // The entries carry a kind and a value but no name, so their order is what identifies them.
    // "REML" and "Unstructured" are the counterparts of REML = TRUE and the correlated (x | s) in
    // the lmer call.
    const QVector<MethodParameter> values { Value(qint64(geography)),
                                            Value(qint64(model->GetId())),
                                            Value("Linear"),
                                            Value("REML"),
                                            Value("Unstructured"),
                                            Value("Newton-Raphson"),
                                            Value(1e-10),
                                            Value(qint64(30)),
                                            Value(qint64(100)),
                                            Value("No"),
                                            Value(qint64(-1)),
                                            Value(qint64(0)),
                                            Value(qint64(100)),
                                            Value("Mixed model regression results"),
                                            Value("No") };
    double total = 0.0;
    int runs = 0;
    for (auto _ : state) {
        MethodReport report;
        const auto start = std::chrono::steady_clock::now();
        if (!RunMixedModelRegression(values, &report, nullptr)) {
            state.SkipWithError("the run failed");
            return;
        }
        total += Seconds(start);
        ++runs;
        // Removing the result datasets is kept out of both clocks: total was already updated, and
        // the benchmark's own timer is paused. Without the removal, the results of one iteration
        // would pile up in the project for the next.
        state.PauseTiming();
        VELT_RemoveDatasets(report.datasetIds);
        state.ResumeTiming();
    }
    Compare(state, total / runs, true, threads, pin);
    // The manager and the project's data are global, so they are torn down here and the next
    // thread count starts by building its own.
    delete RegressionModelManager::instance;
    RegressionModelManager::instance = nullptr;
    HarnessServices().Clear();
    ResetDataManager();
}

void BM_OneSubject(benchmark::State& state)
{
    HarnessServices();
    const int n = int(state.range(0));
    MixedModelSubjects s;
    velt_matrix X(n, 2, 1.0);
    velt_vector y(n);
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal;
    for (int j = 0; j < n; ++j) {
        // x spans 0 up to but not including 10 whatever n is (n = 500, j = 250 gives 5), so a
        // larger n adds observations without changing their range.
        X(j, 1) = j * 10.0 / n;
        y[j] = 1.0 + X(j, 1) + normal(random);
    }
    s.X << X;
    s.Z << X;
    s.y << y;
    velt_matrix G(2, 2);
    G(0, 0) = 1.0;
    G(1, 1) = 0.5;
    velt_vector beta(2);
    // These are the coefficients y was drawn with, 1 + x plus noise.
    beta[0] = beta[1] = 1.0;
    double value = 0.0, sigma2 = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeMinus2LogLikelihood(s, beta, G, false, value, sigma2));
    // The inverted rate is time divided by n times the iterations, in seconds: 5 microseconds for
    // 500 observations gives 1e-8. A flat value across the three sizes means the cost is linear in
    // n.
    state.counters["ns_per_observation"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 100,000 random points in a 400 x 250 rectangle and a 40 x 25 grid of 10 x 10 squares.
void BM_GroupByPolygons(benchmark::State& state)
{
    HarnessServices();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> ux(0.0, 400.0), uy(0.0, 250.0);
    QVector<QPointF> points;
    for (int i = 0; i < 100000; ++i)
        points << QPointF(ux(random), uy(random));
    const int lower = PointGeography(points);
    // The callback adds 25 rows of 40 squares and returns false at the first polygon that is
    // refused. Row 2, column 3 has its corner at (30, 20).
    const int grid = BuildGeography(QRectF(-1000, -1000, 2000, 2000), 0, 100, [] {
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 40; ++column)
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                            RectRing(column * 10.0, row * 10.0, 10.0, 10.0), Span(0, 100)))
                    return false;
        return true;
    });
    const GeoProps groupGeography = VELT_GetGeographyProperties(grid);
    double total = 0.0;
    int runs = 0, members = 0;
    for (auto _ : state) {
        MixedModelGroups groups;
        QString error;
        const auto start = std::chrono::steady_clock::now();
        if (!GroupByGeography(lower, groupGeography, 50, groups, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        total += Seconds(start);
        ++runs;
        // Reset in each iteration, so the counter reports the points grouped by the last run and
        // not a sum over all runs.
        members = 0;
        for (const QVector<int>& g : groups.members)
            members += g.size();
    }
    state.counters["grouped"] = members;
    state.counters["groups"] = groupGeography.objectCount;
    // sf on the same points: written once, timed inside R.
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("points.csv"));
    WriteCsv(csv, "x,y", points.size(),
             [&points](QTextStream& out, int i) { out << points[i].x() << ',' << points[i].y(); });
    // 40 by 25 cells over the 400 by 250 box give R the same 10 by 10 squares. The points and the
    // grid are built before system.time, which covers st_within alone.
    const std::string command =
        "Rscript -e 'suppressMessages(library(sf)); d <- read.csv(\"" + csv.toStdString()
        + "\"); p <- st_as_sf(d, coords = c(\"x\", \"y\")); g <- st_make_grid(st_as_sfc(st_bbox(c(xmin = 0, ymin = 0, "
          "xmax = 400, ymax = 250))), n = c(40, 25)); cat(system.time(w <- st_within(p, g))[[\"elapsed\"]], "
          "\"\\n\")' 2>/dev/null";
    const auto line = FirstLineOf(command);
    // Without a line from R, sf_s shows -1 and the ratio is left out.
    const double peer = line ? std::stod(*line) : -1.0;
    state.counters["sf_s"] = peer;
    if (peer > 0)
        state.counters["sf_over_ours"] = peer / (total / runs);
    HarnessServices().Clear();
    ResetDataManager();
}

} // namespace

// The argument is the thread count, and 1 also requests the pin. Wall time is used because pool
// threads do work that the calling thread's CPU time would miss.
BENCHMARK(BM_MixedModelFit)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MixedModelRun)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// No fixed iteration count here: a single evaluation is short, so the library chooses how many to
// run.
BENCHMARK(BM_OneSubject)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GroupByPolygons)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
