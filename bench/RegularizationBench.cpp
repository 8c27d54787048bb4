// Regularized bin values of a spherical point model: NY8 of package spData with 16 random points in
// each of its 281 polygons (tests/data/variogram/ny8_discretization.txt), and a grid of 3,000 unit
// squares with 5 x 5 points each, on the pool's threads, beside a vectorised R brute force of the
// same values (regularization_brute.R) timed by R in the same run; the largest relative difference
// between the two is reported too. Ours, on one pool thread, and R are run once more pinned to one
// processor, for the ratio on one core (r_over_ours_1core) beside the pooled one (r_over_ours_<n>t,
// n the pool's threads).

#include "OneCore.h"
#include "PeerScript.h"
#include "TestPaths.h"
#include "VariogramRegularization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <sstream>

namespace {

// The arrays in settings and extras run parallel, indexed by object number and each holding
// objects entries. Read keeps objects at one more than the largest number seen, so 0 means that no
// usable row was read.
struct Layout
{
    int objects = 0;
    VariogramCalcSettings settings;
    VariogramCalcExtras extras;
};

// The box of the points: a stand-in for the polygon's, which holds it.
QRectF PointsBox(const QVector<DiscretizationPoint>& points)
{
    double left = points.first().x, right = left, bottom = points.first().y, top = bottom;
    for (const DiscretizationPoint& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    return QRectF(left, bottom, right - left, top - bottom);
}

// Reads rows of four fields: kind, object number from 0, x and y. Rows with another field count
// are skipped, and a file that cannot be opened gives a Layout with 0 objects, which Run turns
// into a skipped benchmark.
Layout Read(const QString& path)
{
    Layout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return layout;
    QTextStream in(&file);
    layout.extras.useLocations = true;
    while (!in.atEnd()) {
        const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (row.size() != 4)
            continue;
        const int object = row.at(1).toInt();
        const double x = row.at(2).toDouble(), y = row.at(3).toDouble();
        // Rows may name objects in any order: a first row for object 5 makes six entries in each
        // array, and resize keeps those already filled. An object that is never named stays in the
        // count with no points.
        if (object >= layout.objects) {
            layout.objects = object + 1;
            layout.settings.objectPoints.resize(layout.objects);
            layout.settings.objectExtents.resize(layout.objects);
            layout.extras.locations.resize(layout.objects);
        }
        // A "c" row sets the object's single location and adds no point; a row of another kind
        // adds a point of weight 1.0.
        if (row.at(0) == QLatin1String("c")) {
            layout.extras.locations[object] = QPointF(x, y);
            continue;
        }
        QVector<DiscretizationPoint>& points = layout.settings.objectPoints[object];
        points.append({ x, y, 1.0 });
        // The box is worked out again from all the object's points at each row, so it is right
        // wherever the file ends.
        layout.settings.objectExtents[object] = PointsBox(points);
    }
    return layout;
}

// Builds adjoining bins from 0 with their midpoints as distances: lag 5000 and count 10 give 0 to
// 5000 at 2500, up to 45000 to 50000 at 47500. The one angle interval spans half a turn, and each
// bin has a count of 1, as no observed pairs stand behind it.
EmpiricalVariogram Bins(int objects, double lag, int count)
{
    EmpiricalVariogram empirical;
    empirical.angles = { { -M_PI / 2, M_PI / 2 } };
    for (int k = 0; k < count; ++k) {
        empirical.bins.append({ k * lag, (k + 1) * lag });
        empirical.values.append({ (k + 0.5) * lag, 0.0 });
        empirical.binCounts.append(1);
    }
    empirical.missingData = VELT_MissingData(MissingData::Vector, objects);
    return empirical;
}

std::string Script() { return TestPaths::Source(QStringLiteral("bench/regularization_brute.R")).toStdString(); }

void Run(benchmark::State& state, const Layout& layout, double range, double lag, int bins, const QString& pointsFile,
         const QString& folder)
{
    if (layout.objects == 0) {
        state.SkipWithError("no discretization points");
        return;
    }
    VariogramModelAtT model;
    // The command for R carries the range but neither the 1.0 nor the 0, so a change to either
    // must be made in the script too.
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0, range, range) };
    const EmpiricalVariogram empirical = Bins(layout.objects, lag, bins);
    RegularizationResult result;
    const auto regularize = [&] {
        result = VariogramFunctions::CalculateRegularizedBinValues(model, RegularizationGrid(), layout.objects,
                                                                   empirical, layout.settings, layout.extras);
    };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        regularize();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= double(state.iterations());
    // Read before the pin below sets the pool to one thread, as this number goes into the pooled
    // ratio's name.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    state.counters["ours_s"] = seconds;
    state.counters["threads"] = threads;
    const QString values = folder + QStringLiteral("/brute-values.txt");
    std::ostringstream command;
    command << "Rscript " << Script() << " brute " << pointsFile.toStdString() << " " << range << " " << lag << " "
            << bins << " " << values.toStdString() << " 2>/dev/null";
    // No output leaves -1 and a line that does not start with a number gives 0, so the test for a
    // positive value catches both.
    const auto brute = [&command] {
        double peer = -1;
        if (const auto line = FirstLineOf(command.str()))
            std::istringstream(*line) >> peer;
        return peer;
    };
    const double peer = brute();
    if (peer <= 0) {
        state.SetLabel(
            "peer missing: Rscript with gstat and sp did not run (apt-get install -y r-cran-gstat r-cran-sp)");
        return;
    }
    state.counters["r_brute_s"] = peer;
    state.counters[PooledRatio("r_over_ours", threads)] = peer / seconds;
    {
        // The values compared below are the pooled run's: the pinned one is timed, not kept.
        const RegularizationResult pooled = result;
        // The pin must outlive both timings, so that Rscript inherits the processor; the end of
        // this block gives the threads back. If pinning fails, regularize is not called and both
        // times stay negative, so no one-core counter is set.
        const OneCorePin pin;
        const OneCoreRun ours = pin.Time(regularize);
        const double peerOnOneCore = pin.Pinned() ? brute() : -1;
        result = pooled;
        ReportOursOnOneCore(state, ours);
        if (peerOnOneCore > 0)
            state.counters["r_brute_1core_s"] = peerOnOneCore;
        ReportOneCoreRatio(state, "r_over_ours", peerOnOneCore, ours);
    }
    QFile file(values);
    double worst = 0;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        for (int k = 0; k < bins && !in.atEnd(); ++k) {
            // Line k of R's file belongs to bin k, its first field being the expected value. With
            // 0.50 expected and 0.51 computed the difference is 0.02; a zero or an empty line is
            // passed over, as it cannot be divided by.
            const double expected = in.readLine().split(QLatin1Char(' ')).value(0).toDouble();
            if (expected != 0)
                worst = std::max(worst, std::abs(result.binValues.value(k).second - expected) / expected);
        }
    }
    state.counters["worst_relative_difference"] = worst;
}

void NY8SixteenPoints(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString points = TestPaths::Data(QStringLiteral("variogram/ny8_discretization.txt"));
    // Ten bins of 5000 reach 50000, so the last two lie beyond the model's range of 40000.
    Run(state, Read(points), 40000, 5000, 10, points, folder.path());
}

void Grid3000TwentyFivePoints(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString points = folder.path() + QStringLiteral("/grid.txt");
    // The script makes 60 x 50 squares of 5 x 5 points, 75,000 in all. Our side reads this file
    // too, so without R the whole benchmark is skipped, whereas NY8 only loses its peer.
    const std::string write =
        "Rscript " + Script() + " write-grid " + points.toStdString() + " 60 50 5 >/dev/null 2>&1";
    if (std::system(write.c_str()) != 0) {
        state.SkipWithError("Rscript could not write the grid");
        return;
    }
    Run(state, Read(points), 5, 0.5, 10, points, folder.path());
}

} // namespace

// A fixed iteration count keeps the library from calling the function again to find one, which
// would repeat the R runs each time.
BENCHMARK(NY8SixteenPoints)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Grid3000TwentyFivePoints)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
