// A scatterplot and a box plot of 1,000,000 point objects with three time stamps, each in a graph
// window of 800 x 600 pixels offscreen, linked through the geography's selection: the time from a
// time change until the scatterplot has its points and statistics of the new stamp and is painted
// (the goal is under 100 ms), and from selecting 10 % of the objects until both graphs have their
// selected statistics and are painted (under 50 ms); beside them R's cor(x, y) and
// cor(x, y, method = "spearman") on the same number of values, timed inside R (peer_ms).

#include "PeerScript.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "graphwindows/MGraphWindow.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MScatterPlotWidget.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kObjects = 1000000;
constexpr int kStamps = 3;

class Project
{
public:
    Project()
    {
        // Room for every value, so that no block goes out to a file.
        ProjectDataManager().SetCacheBudget(1024 * 1024 * 1024);
        InitializeCInterface(&mController);
        QRandomGenerator random(1234);
        VELTBuilder builder(RectInT(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, 300, true, true)), nullptr, nullptr);
        for (int i = 0; i < kObjects; ++i)
            builder.CreateChain({ new KRPoint(random.bounded(1000.0), random.bounded(1000.0)) },
                                { timeRange(0, 300, true, true) }, i);
        const QString path = mFolder.filePath(QStringLiteral("points.geo"));
        builder.Finish(path.toLocal8Bit().constData(), nullptr);
        auto* store = new Kestrels;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QDataStream in(&file);
        store->Open(in, nullptr);
        mGeography = new MGeoVectorData(QStringLiteral("points"), DateOnly, QString());
        mGeography->Initialize(store, false);
        mController.GetGeoData().insert(mGeography->GetId(), mGeography);
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        mX = source->NewVectorDataset(QStringLiteral("x"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        mY = source->NewVectorDataset(QStringLiteral("y"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        for (int s = 0; s < kStamps; ++s) {
            QVector<double> x(kObjects), y(kObjects);
            for (int i = 0; i < kObjects; ++i) {
                x[i] = random.generateDouble() * 100;
                y[i] = x[i] * (s + 1) + random.generateDouble() * 50;
            }
            const TimeStamp stamp(s * 100, s * 100 + 100, true, s == kStamps - 1);
            source->AddTimeSliceValues(mX, 0, stamp, x, {}, true, true);
            source->AddTimeSliceValues(mY, 0, stamp, y, {}, true, true);
        }
        mScatter = new MScatterPlotWidget;
        mScatterWindow =
            Show(mScatter, mScatter->AddScatterLayer(mGeography, DataId(mX), DataId(mY), "x", "y", nullptr));
        mBox = new MBoxPlotWidget;
        mBoxWindow = Show(mBox, mBox->CreateBoxPlotLayer(mGeography, DataId(mY), QStringLiteral("y")));
    }

    ~Project()
    {
        delete mScatterWindow;
        delete mBoxWindow;
        InitializeCInterface(nullptr);
    }

    MGraphWindow* Show(MGraphWidget* graph, MGeoLayer* layer)
    {
        auto* window = new MGraphWindow;
        window->InitializeWindow();
        window->SetGraph(graph, 0);
        window->AttachGraphLayer(layer);
        window->SetupToolsAndMenu(false, true);
        window->resize(800, 600);
        window->show();
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return window;
    }

    static void Repaint(MGraphWidget* graph) { graph->GetLayerCanvas()->viewport()->repaint(); }

    QTemporaryDir mFolder;
    ControllerBase mController;
    MGeoVectorData* mGeography = nullptr;
    int mX = -1;
    int mY = -1;
    MScatterPlotWidget* mScatter = nullptr;
    MBoxPlotWidget* mBox = nullptr;
    MGraphWindow* mScatterWindow = nullptr;
    MGraphWindow* mBoxWindow = nullptr;
};

// Made at the first benchmark and gone before the application.
std::unique_ptr<Project> sProject;

Project& TheProject()
{
    if (!sProject)
        sProject = std::make_unique<Project>();
    return *sProject;
}

// R's correlations on kObjects values, in milliseconds, timed inside R; negative without R.
double PeerMilliseconds()
{
    const std::string script = "set.seed(1); x <- runif(1e6); y <- x + runif(1e6); t <- system.time({ cor(x, y); "
                               "cor(x, y, method = 'spearman') })[['elapsed']]; cat(t * 1000, '\\n')";
    const auto line = FirstLineOf("Rscript -e \"" + script + "\" 2>/dev/null");
    return line ? std::stod(*line) : -1;
}

void Peer(benchmark::State& state)
{
    static const double peer = PeerMilliseconds();
    if (peer < 0)
        state.SetLabel("peer missing: Rscript did not run (apt-get install -y r-base-core)");
    else
        state.counters["peer_ms"] = peer;
}

void BM_ScatterTimeChange(benchmark::State& state)
{
    Project& project = TheProject();
    int stamp = 0;
    for (auto _ : state) {
        stamp = (stamp + 1) % kStamps;
        QElapsedTimer timer;
        timer.start();
        project.mScatter->SetTime(stamp * 100 + 50);
        const double set = timer.nsecsElapsed() / 1e6;
        Project::Repaint(project.mScatter);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["set_ms"] = set;
    }
    Peer(state);
}

void BM_BrushTenPercent(benchmark::State& state)
{
    Project& project = TheProject();
    MAttributes* attributes = project.mGeography->GetAttributes(0);
    QVector<unsigned> tenth;
    for (unsigned i = 0; i < kObjects; i += 10)
        tenth << i;
    MGeoLayer* layer = project.mScatter->GetLayerCanvas()->GetGeoLayers().first();
    project.mScatter->SetTime(50);
    project.mBox->SetTime(50);
    double selectedSum = 0, scatterSum = 0, boxSum = 0;
    for (auto _ : state) {
        // The selection made before goes first, untimed.
        attributes->SetAttributeIds(1, tenth, false);
        layer->UpdateLinkedViews();
        QApplication::processEvents();
        Project::Repaint(project.mScatter);
        Project::Repaint(project.mBox);
        QElapsedTimer timer;
        timer.start();
        // The statistics follow at once, through the canvases' selection signals; the views are
        // painted here rather than by the update events they posted.
        attributes->SetAttributeIds(1, tenth, true);
        layer->UpdateLinkedViews();
        const double selected = timer.nsecsElapsed() / 1e6;
        Project::Repaint(project.mScatter);
        const double scatterPainted = timer.nsecsElapsed() / 1e6;
        Project::Repaint(project.mBox);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        selectedSum += selected;
        scatterSum += scatterPainted - selected;
        boxSum += timer.nsecsElapsed() / 1e6 - scatterPainted;
        QApplication::processEvents();
    }
    // The parts' means over the iterations, as the time is.
    state.counters["select_and_statistics_ms"] = benchmark::Counter(selectedSum, benchmark::Counter::kAvgIterations);
    state.counters["scatter_paint_ms"] = benchmark::Counter(scatterSum, benchmark::Counter::kAvgIterations);
    state.counters["box_paint_ms"] = benchmark::Counter(boxSum, benchmark::Counter::kAvgIterations);
    Peer(state);
}

BENCHMARK(BM_ScatterTimeChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_BrushTenPercent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sProject.reset();
    return 0;
}
