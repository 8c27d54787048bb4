// The histogram of 1,000,000 objects in 50 bins, in a graph window of 800 x 600 offscreen, over a
// dataset of three time stamps of normal values: the time from a change of the shown time until
// the plot is painted again, and from brushing 10% of the objects (selecting them in the
// geography's shared selection, as a map or table does) until the bars are repainted with their
// selected shares; beside them R's hist() counting the same number of values in 50 bins
// (histogram_hist.R) in the same run, as the peer.

#include "MAttributes.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "PeerScript.h"
#include "PointGrid.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "graphwindows/HistogramSetup.h"
#include "graphwindows/MGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MHistogramWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

namespace {

constexpr int kSide = 1000;
constexpr int kObjects = kSide * kSide;
constexpr int kBins = 50;
constexpr int kStamps = 3;

// Runs the R script through the shell with the object count as its argument and reads the seconds
// from the first line printed. Empty when there is no line or it does not parse.
std::optional<double> HistSeconds()
{
    const std::string command = "Rscript " + TestPaths::Source(QStringLiteral("bench/histogram_hist.R")).toStdString()
                                + " " + std::to_string(kObjects) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    int n = 0;
    double seconds = 0;
    // sscanf returns the number of fields converted: "n 1000000 seconds 0.05" gives 2, while a
    // line cut off after the count gives 1 and is rejected.
    if (!line || std::sscanf(line->c_str(), "n %d seconds %lf", &n, &seconds) != 2)
        return std::nullopt;
    return seconds;
}

// The setup both benchmarks share: grid, dataset and an open histogram window, built once so that
// its cost stays out of the timings.
class Project
{
public:
    Project() : mGrid(QStringLiteral("points"), kSide, timeRange(0, 300, true, true))
    {
        mGeography = mGrid.geography;
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        mDataset =
            source->NewVectorDataset(QStringLiteral("values"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        std::mt19937 engine(1);
        std::normal_distribution<double> normal;
        for (int s = 0; s < kStamps; ++s) {
            QVector<double> values(kObjects);
            // Stamp s is centred on s * 0.5, so the means are 0, 0.5 and 1 and a change of time
            // really moves the bars.
            for (double& v : values)
                v = normal(engine) + s * 0.5;
            // The stamps adjoin: 0 to 100, 100 to 200 and 200 to 300, filling the grid's time
            // range.
            source->AddTimeSliceValues(mDataset, 0, TimeStamp(s * 100, s * 100 + 100, true, s == kStamps - 1), values,
                                       {}, true, true);
        }
        mWindow = std::make_unique<MGraphWindow>();
        mWindow->InitializeWindow();
        {
            VELT_Progress progress("Histogram", "Creating histogram...", "Cancel");
            HistogramSetup::Open(mWindow.get(), mGeography, DataId(mDataset), kBins, QString());
        }
        // Null if the window holds another kind of widget; the benchmarks test Graph() and skip
        // with an error.
        mGraph = dynamic_cast<MHistogramWidget*>(mWindow->GetGraphWidget());
        mWindow->resize(800, 600);
        mWindow->show();
        // Handles events for a second, so that work queued by showing the window does not fall
        // into the first timed iteration.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The first call must come after main has made the QApplication, since the constructor creates
    // widgets. The object is kept until the process ends.
    static Project& Instance()
    {
        if (!sProject)
            sProject = new Project;
        return *sProject;
    }

    MHistogramWidget* Graph() const { return mGraph; }
    MGeoVectorData* Geography() const { return mGeography; }

    // Paints the plot now, as the next frame does.
    void Repaint() const
    {
        // repaint() paints before it returns, where update() would only queue the work and leave
        // it outside the measured time.
        QWidget* viewport = mGraph->GetLayerCanvas()->viewport();
        viewport->repaint();
        mGraph->GetLeftStrip()->repaint();
        mGraph->GetBottomStrip()->repaint();
    }

    static Project* sProject;

private:
    PointGrid mGrid;
    MGeoVectorData* mGeography = nullptr;
    int mDataset = -1;
    std::unique_ptr<MGraphWindow> mWindow;
    MHistogramWidget* mGraph = nullptr;
};

Project* Project::sProject = nullptr;

// Called after the timing loop. R runs on the first call only, and its result, even a failure,
// serves both benchmarks. With ours at 0.02 s and R at 0.05 s the ratio is 0.4; above 1 ours is
// slower.
void ReportPeer(benchmark::State& state, double oursSeconds)
{
    static const std::optional<double> hist = HistSeconds();
    if (!hist) {
        state.SetLabel("peer missing: Rscript did not run (apt-get install -y r-base-core)");
        return;
    }
    state.counters["R_hist_ms"] = *hist * 1e3;
    state.counters["ours_over_R_hist"] = oursSeconds / *hist;
}

void TimeChange(benchmark::State& state)
{
    Project& project = Project::Instance();
    if (!project.Graph()) {
        state.SkipWithError("no histogram");
        return;
    }
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        // Steps 0, 1, 2, 3 give times 50, 150, 250, 50: the middle of each stamp, and never the
        // same stamp twice running.
        const qint64 time = (step++ % kStamps) * 100 + 50;
        QElapsedTimer clock;
        clock.start();
        project.Graph()->SetTime(time);
        project.Repaint();
        const double seconds = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    ReportPeer(state, total / double(state.iterations()));
}

void Brushing(benchmark::State& state)
{
    Project& project = Project::Instance();
    if (!project.Graph()) {
        state.SkipWithError("no histogram");
        return;
    }
    // Holds the time still, so that only the selection changes between iterations.
    project.Graph()->SetTime(50);
    MAttributes* selection = project.Geography()->GetAttributes(0);
    QVector<unsigned> tenth;
    tenth.reserve(kObjects / 10);
    QRandomGenerator random(99);
    // Draws may repeat, so the 100,000 ids name about 95,000 distinct objects. The fixed seed
    // picks the same ones each run.
    for (int i = 0; i < kObjects / 10; ++i)
        tenth.append(unsigned(random.bounded(kObjects)));
    bool on = true;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        selection->SetAttributeIds(1, tenth, on);
        project.Repaint();
        const double seconds = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        total += seconds;
        // Alternates selecting and deselecting, as setting the same state again would change
        // nothing. The mean covers both directions.
        on = !on;
    }
    ReportPeer(state, total / double(state.iterations()));
}

BENCHMARK(TimeChange)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
// An even count gives five selections and five deselections, and leaves the objects deselected.
BENCHMARK(Brushing)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin on construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
