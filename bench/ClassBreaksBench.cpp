// Natural breaks of 5,000 distinct values into 10 classes as the colouring pages build them,
// beside classInt's exact natural breaks (style = "fisher") of the same values in the same run
// (class_breaks_fisher.R) as the peer; and a bound typed into the first of 1,000 classes that
// pushes every following class along, until the table has recounted and given its one list.

#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "PeerScript.h"
#include "PointGrid.h"
#include "TestPaths.h"
#include "layerproperties/ClassBuilding.h"
#include "layerproperties/MClassificationTable.h"
#include "schemes/MClassPalette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

namespace {

// The smallest square grid that holds kValues objects: 71 * 71 = 5,041, while 70 * 70 = 4,900 is
// too few.
constexpr int kSide = 71;
constexpr int kValues = 5000;
constexpr int kClasses = 10;
constexpr int kTableClasses = 1000;

struct Project
{
    // Puts one set of values in two places, the dataset that our code classifies and the text file
    // that the R script reads, so both work on the same numbers. The fixed seed repeats them from
    // run to run.
    Project() : grid(QStringLiteral("points"), kSide, timeRange(0, 100, true, true))
    {
        std::mt19937 engine(7);
        std::lognormal_distribution<double> lognormal(1.0, 0.8);
        QVector<double> values(kSide * kSide, 0.0);
        QSet<int> missing;
        for (int i = 0; i < values.size(); ++i) {
            // The 41 objects beyond kValues keep 0 and are marked missing, so those zeros do not
            // enter the classes.
            if (i < kValues)
                values[i] = std::round(lognormal(engine) * 1e6) / 1e6;
            else
                missing.insert(i);
        }
        MVectorDataSource* source = grid.geography->GetVectorDataSource();
        dataset = DataId(
            source->NewVectorDataset(QStringLiteral("values"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1));
        source->AddTimeSliceValues(dataset, 0, TimeStamp(0, 100, true, true), values, missing, true, true);
        QFile file(grid.folder.filePath(QStringLiteral("values.txt")));
        file.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream out(&file);
        // 17 significant digits bring a double back unchanged when it is read. The stream goes out
        // of scope before the file, so the text is flushed before the file closes.
        out.setRealNumberPrecision(17);
        for (int i = 0; i < kValues; ++i)
            out << values[i] << '\n';
    }
    PointGrid grid;
    DataId dataset;
};

Project& TheProject()
{
    // First reached from inside a benchmark, when main has already made the QApplication.
    static Project project;
    return project;
}

// Gives the seconds the script reports, or nothing when no line came, the line has another form,
// or its count differs from kValues. "values 5000 seconds 1.5" gives 1.5; "values 4999 seconds
// 1.5" gives nothing, since the times would be for different data.
std::optional<double> FisherSeconds()
{
    const std::string command = "Rscript "
                                + TestPaths::Source(QStringLiteral("bench/class_breaks_fisher.R")).toStdString() + " "
                                + TheProject().grid.folder.filePath(QStringLiteral("values.txt")).toStdString() + " "
                                + std::to_string(kClasses) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    int n = 0;
    double seconds = 0;
    if (!line || std::sscanf(line->c_str(), "values %d seconds %lf", &n, &seconds) != 2 || n != kValues)
        return std::nullopt;
    return seconds;
}

void NaturalBreaks(benchmark::State& state)
{
    Project& project = TheProject();
    const QList<PaletteItem> items = MClassPalette::InterpolatePaletteItems(Qt::yellow, Qt::red, kClasses);
    for (auto _ : state) {
        const QList<AttributeClass> classes =
            ClassBuilding::ColorClasses(items, kClasses, project.dataset, MDataset::JenksIntervals);
        // Another number of classes is reported as an error, because its time would not be for the
        // same task as the peer's.
        if (classes.size() != kClasses)
            state.SkipWithError("no classes");
        benchmark::DoNotOptimize(classes);
    }
    // Runs after the loop, so starting R does not enter our time.
    const std::optional<double> peer = FisherSeconds();
    if (peer)
        state.counters["fisher_seconds"] = *peer;
    else
        state.SetLabel("peer missing: Rscript with classInt (r-cran-classint)");
}
BENCHMARK(NaturalBreaks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BoundPushedAcrossClasses(benchmark::State& state)
{
    Project& project = TheProject();
    QList<AttributeClass> classes;
    for (int i = 0; i < kTableClasses; ++i) {
        AttributeClass c;
        // Each class starts where the one before ends: the first is 0 to 0.01, the last 9.99 to
        // 10.
        c.minimum = i * 0.01;
        c.maximum = (i + 1) * 0.01;
        // The remainder keeps red within 0 to 255, the range QColor accepts.
        c.color = QColor(i % 256, 0, 0);
        classes << c;
    }
    MClassificationTable table;
    table.SetTableType(FillTable);
    int lists = 0;
    QObject::connect(&table, &MClassificationTable::ColorClassesChanged, [&lists] { ++lists; });
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration moved the bounds, so the table is given the original classes
        // again, off the clock. The counter is reset after this call, so that a signal sent while
        // filling the table is not counted.
        table.SetClasses(project.dataset, classes);
        lists = 0;
        state.ResumeTiming();
        // As a commit of the cell's editor: the text changes and the table hears of it.
        table.item(0, 2)->setText(QStringLiteral("100"));
        // 100 lies above all the old bounds, which end at 10, so the last class can start at 100
        // only if the push went through the whole table. No event loop runs in between, so the
        // signal has to come during setText itself.
        if (lists != 1 || table.GetClasses().last().minimum != 100)
            state.SkipWithError("the push did not reach the last class in one list");
    }
}
BENCHMARK(BoundPushedAcrossClasses)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// Written out in place of BENCHMARK_MAIN because the table is a widget and needs a QApplication
// first. The platform variable is set before that, as Qt reads it while constructing the
// application; "offscreen" lets it run without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
