// Brushing the variogram cloud: the cloud of 20,000 random points within a tenth of their box's
// side (256,600 pairs kept after thinning, as in VariogramCloudBench) in its graph window of
// 500 x 350 offscreen, beside a map of the points at 800 x 600 linked through the geography's
// selection. A rubber band over the highest semivariances that takes a tenth of the kept pairs
// selects them. Timed: the selection itself (the pairs marked, both objects of each selected in
// the geography, the map told) and the map then painted with it, the goal being 50 ms, with and
// without the pairs drawn as lines in the map; the cloud's own repaint is counted apart. The band
// is taken off again, untimed, before each iteration. No peer brushes a variogram cloud into a
// map: gstat's cloud has no selection, and VariogramCloudBench times the cloud beside gstat.
// QV_BENCH_SAME_SELECTED_SIZE=1 draws selected points at their own size, which shows what the
// map's re-indexing of points that grow when selected costs.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "VELTBuilder.h"
#include "base/ProcessValues.h"
#include "frames/GraphRequests.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "geography/MGeoVectorData.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "layers/LayerItemScheduler.h"
#include "layers/MLayerProperties.h"
#include "layers/MMapLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "map/MMapCanvas.h"
#include "plots/MVariogramCloudLayer.h"
#include "plots/MVariogramCloudWidget.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kPoints = 20000;
constexpr double kSide = 1000.0;
constexpr double kRange = kSide / 10;

class BenchMapWindow : public MAnimatedCanvasWindow
{
public:
    BenchMapWindow() : MAnimatedCanvasWindow(DateOnly)
    {
        canvas = new MMapCanvas(this);
        setCentralWidget(canvas);
        menuBar()->hide();
        statusBar()->hide();
        resize(802, 602);
    }
    qint64 GetCurrentTime() const override { return 50; }
    void UpdateTime(qint64, bool) override {}
    void Save(QDataStream&) override {}
    void Restore(QDataStream&) override {}
    int GetSerialId() const override { return Tag("bnch"); }
    MMapCanvas* canvas;
};

// A map layer whose worker the benchmark can wait for.
class BenchMapLayer : public MMapLayer
{
public:
    using MMapLayer::MMapLayer;
    bool WorkerDone() { return !mScheduler.HasPendingWork(); }
};

void WaitFor(QWidget* window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Project
{
public:
    Project()
    {
        // Room for every block, so that none goes out to a file.
        ProjectDataManager().SetCacheBudget(1024 * 1024 * 1024);
        InitializeCInterface(&mController);
        ProcessValues::highlightColor = QColor(255, 146, 0);
        // The points and values of VariogramCloudBench.
        std::mt19937 generator(20261219);
        std::uniform_real_distribution<double> coordinate(0.0, kSide);
        std::normal_distribution<double> noise(0.0, 0.3);
        VELTBuilder builder(RectInT(Rect2D { 0, kSide, 0, kSide }, timeRange(0, 100, true, true)), nullptr, nullptr);
        QVector<double> values;
        for (int i = 0; i < kPoints; ++i) {
            const double x = coordinate(generator);
            const double y = coordinate(generator);
            builder.CreateChain({ new KRPoint(x, y) }, { timeRange(0, 100, true, true) }, i);
            values.append(std::sin(x / 150.0) + std::cos(y / 90.0) + noise(generator));
        }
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
        const int z =
            source->NewVectorDataset(QStringLiteral("z"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        source->AddTimeSliceValues(z, 0, TimeStamp(0, 100, true, true), values, {}, true, true);

        mMap = std::make_unique<BenchMapWindow>();
        mMapLayer = new BenchMapLayer(MLayer::Points, mGeography);
        mMapLayer->CreateGraphicsItems();
        mMap->canvas->AddGeoLayer(mMapLayer, 0);
        MLayerProperties properties = mMapLayer->GetProperties();
        properties.drawSelectedFill = true;
        properties.selectedFillColor = QColor(255, 146, 0);
        properties.selectedFillPattern = 1;
        if (qEnvironmentVariableIsSet("QV_BENCH_SAME_SELECTED_SIZE"))
            properties.drawSelectedPointSize = false;
        mMapLayer->SetProperties(properties);
        mGeography->AddObjectManager(mMapLayer);
        mMap->canvas->UpdateTime(50, DateOnly);
        mMap->show();
        WaitFor(mMap.get());
        mMap->canvas->ZoomToFit();
        SettleMap();

        ProgramGraphKinds::Register();
        GraphRequests::Request request;
        request.kind = MVariogramCloudWidget::kRecordTag;
        request.geography = mGeography;
        request.datasets = { DataId(z) };
        request.range = kRange;
        request.angle = 0;
        request.angleTolerance = 90;
        request.bandwidth = 0;
        mCloudWindow = std::make_unique<MAnimatedGraphWindow>(DateOnly);
        mCloudWindow->resize(500, 350);
        GraphWindowSetup::SetUp(*mCloudWindow, request);
        mCloudWindow->show();
        WaitFor(mCloudWindow.get());
        mCloud = dynamic_cast<MVariogramCloudWidget*>(mCloudWindow->GetGraphWidget());
        mLayer = mCloud ? mCloud->GetCloudLayer() : nullptr;
        if (!mLayer)
            return;
        // The pairs as points, as a user brushes them.
        mLayer->ShowHistogram(false);
        QApplication::processEvents();
        // A band over the highest semivariances whose lower edge is moved until it takes a tenth of
        // the kept pairs: the band also takes the points it touches within the pick reach.
        std::vector<double> gammas;
        for (const VariogramCloudPair& pair : mLayer->GetPairs())
            gammas.push_back(pair.semivariance);
        std::sort(gammas.begin(), gammas.end(), std::greater<double>());
        const int tenth = int(gammas.size() / 10);
        double low = gammas.back(), high = gammas.front();
        QRectF best;
        int bestMiss = int(gammas.size());
        for (int step = 0; step < 40 && bestMiss > 0; ++step) {
            const double cut = (low + high) / 2;
            mBand = QRectF(QPointF(-1.0, cut), QPointF(kRange + 1.0, gammas.front() + 1.0));
            mLayer->SelectInRects(mBand, QRectF(), false);
            const int taken = mLayer->SelectedPairCount();
            mLayer->SelectInRects(QRectF(), mBand, false);
            if (std::abs(taken - tenth) < bestMiss) {
                bestMiss = std::abs(taken - tenth);
                best = mBand;
            }
            (taken > tenth ? low : high) = cut;
        }
        mBand = best;
        SettleMap();
    }

    ~Project()
    {
        mCloudWindow.reset();
        mMap.reset();
        InitializeCInterface(nullptr);
    }

    // The map's worker idle and the events it posted handled.
    void SettleMap()
    {
        do
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        while (!mMapLayer->WorkerDone());
        QApplication::processEvents();
    }

    int SelectedObjects() const
    {
        MAttributes* attributes = mGeography->GetAttributes(0);
        int selected = 0;
        for (int i = 0; i < attributes->GetSize(); ++i)
            selected += attributes->GetAttribute(1, unsigned(i)) ? 1 : 0;
        return selected;
    }

    QTemporaryDir mFolder;
    ControllerBase mController;
    MGeoVectorData* mGeography = nullptr;
    std::unique_ptr<BenchMapWindow> mMap;
    BenchMapLayer* mMapLayer = nullptr;
    std::unique_ptr<MAnimatedGraphWindow> mCloudWindow;
    MVariogramCloudWidget* mCloud = nullptr;
    MVariogramCloudLayer* mLayer = nullptr;
    QRectF mBand;
};

std::unique_ptr<Project> sProject;

Project& TheProject()
{
    if (!sProject)
        sProject = std::make_unique<Project>();
    return *sProject;
}

void Brush(benchmark::State& state, bool lines)
{
    Project& project = TheProject();
    if (!project.mLayer) {
        state.SkipWithError("no cloud");
        return;
    }
    MVariogramCloudLayer& layer = *project.mLayer;
    layer.mConnectPairs = lines;
    QWidget* map = project.mMap->canvas->viewport();
    QWidget* cloud = project.mCloud->GetLayerCanvas()->viewport();
    double selectSum = 0, mapSum = 0, cloudSum = 0;
    int pairs = 0, objects = 0, links = 0;
    for (auto _ : state) {
        // The band taken off, untimed.
        layer.SelectInRects(QRectF(), project.mBand, false);
        project.SettleMap();
        map->repaint();
        cloud->repaint();
        QElapsedTimer timer;
        timer.start();
        layer.SelectInRects(project.mBand, QRectF(), false);
        const double selected = timer.nsecsElapsed() / 1e6;
        map->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        const double mapPainted = timer.nsecsElapsed() / 1e6;
        cloud->repaint();
        selectSum += selected;
        mapSum += mapPainted - selected;
        cloudSum += timer.nsecsElapsed() / 1e6 - mapPainted;
        pairs = layer.SelectedPairCount();
        objects = project.SelectedObjects();
        links = project.mMapLayer->GetPairLinkCount();
        project.SettleMap();
    }
    layer.SelectInRects(QRectF(), project.mBand, false);
    layer.ClearPairLines();
    project.SettleMap();
    state.counters["select_ms"] = benchmark::Counter(selectSum, benchmark::Counter::kAvgIterations);
    state.counters["map_paint_ms"] = benchmark::Counter(mapSum, benchmark::Counter::kAvgIterations);
    state.counters["cloud_paint_ms"] = benchmark::Counter(cloudSum, benchmark::Counter::kAvgIterations);
    state.counters["pairs_kept"] = double(layer.GetPairs().size());
    state.counters["pairs_brushed"] = pairs;
    state.counters["objects_selected"] = objects;
    state.counters["pair_lines"] = links;
}

void BM_BrushTenthOfThePairs(benchmark::State& state) { Brush(state, false); }
void BM_BrushTenthOfThePairsWithLines(benchmark::State& state) { Brush(state, true); }

BENCHMARK(BM_BrushTenthOfThePairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BrushTenthOfThePairsWithLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
