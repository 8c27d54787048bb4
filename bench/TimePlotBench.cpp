// A time plot of 100,000 objects with 20 time slices, connected, in its graph window of 800 x 600
// pixels offscreen: the time from a change of the lines' look until every line is drawn anew and painted
// (the goal is under 100 ms), and from selecting 10 % of the objects until their lines are painted
// in the selection colour over the others. Beside them, in the same run, the lines drawn with
// QPainter::drawPolyline into an image of the plot's size, and R's matplot(type = "l") of the same
// number of lines into a PNG device of that size, timed inside R on a tenth of the objects and
// scaled to all of them (peer_ms).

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
#include "map/MGeoLayerCanvas.h"
#include "plots/MTimePlotWidget.h"
#include "plots/PolylineLayer.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kObjects = 100000;
constexpr int kSlices = 20;
constexpr int kSliceLength = 10;

class Project
{
public:
    Project()
    {
        ProjectDataManager().SetCacheBudget(1024 * 1024 * 1024);
        InitializeCInterface(&mController);
        QRandomGenerator random(1234);
        const int end = kSlices * kSliceLength;
        VELTBuilder builder(RectInT(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, end, true, true)), nullptr, nullptr);
        for (int i = 0; i < kObjects; ++i)
            builder.CreateChain({ new KRPoint(random.bounded(1000.0), random.bounded(1000.0)) },
                                { timeRange(0, end, true, true) }, i);
        const QString path = mFolder.filePath(QStringLiteral("points.geo"));
        builder.Finish(path.toLocal8Bit().constData(), nullptr);
        auto* store = new Kestrels;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QDataStream in(&file);
        store->Open(in, nullptr);
        mGeography = new MGeoVectorData(QStringLiteral("points"), PlainNumber, QString());
        mGeography->Initialize(store, false);
        mController.GetGeoData().insert(mGeography->GetId(), mGeography);
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        // A random walk per object, so that the lines wander as a time plot's do.
        QVector<double> values(kObjects);
        for (int i = 0; i < kObjects; ++i)
            values[i] = random.generateDouble() * 100;
        for (int s = 0; s < kSlices; ++s) {
            for (int i = 0; i < kObjects; ++i)
                values[i] += random.generateDouble() * 10 - 5;
            const TimeStamp slice(s * kSliceLength, (s + 1) * kSliceLength, true, s == kSlices - 1);
            source->AddTimeSliceValues(id, 0, slice, values, {}, true, true);
        }
        mWindow = new MGraphWindow;
        mWindow->InitializeWindow();
        MGraphWindow::SetupTimePlot(DataId(id), QString(), mWindow, mGeography);
        mPlot = dynamic_cast<MTimePlotWidget*>(mWindow->GetGraphWidget());
        mWindow->resize(800, 600);
        mWindow->show();
        while (!mWindow->windowHandle() || !mWindow->windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // The canvas shows its viewport again once a resize has settled.
        while (mPlot->GetLayerCanvas()->IsResizePending())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        mPlot->GetLayerCanvas()->ZoomToFit();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    ~Project()
    {
        delete mWindow;
        InitializeCInterface(nullptr);
    }

    void Repaint() const { mPlot->GetLayerCanvas()->viewport()->repaint(); }

    QTemporaryDir mFolder;
    ControllerBase mController;
    MGeoVectorData* mGeography = nullptr;
    MGraphWindow* mWindow = nullptr;
    MTimePlotWidget* mPlot = nullptr;
};

std::unique_ptr<Project> sProject;

Project& TheProject()
{
    if (!sProject)
        sProject = std::make_unique<Project>();
    return *sProject;
}

// R's matplot of a tenth of the lines into a PNG of the plot's size, in milliseconds, scaled to
// all of them; negative without R.
double PeerMilliseconds()
{
    const std::string script =
        "set.seed(1); n <- 10000; m <- apply(matrix(runif(20 * n, -5, 5), 20, n), 2, cumsum); "
        "png(tempfile(fileext = '.png'), 800, 600); t <- system.time({ matplot(1:20, m, type = 'l', lty = 1, "
        "col = 1); dev.off() })[['elapsed']]; cat(t * 1000 * 10, '\\n')";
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

void BM_TimePlotRedraw(benchmark::State& state)
{
    Project& project = TheProject();
    PolylineLayer* layer = project.mPlot->GetTimePlotLayer();
    bool grey = false;
    for (auto _ : state) {
        grey = !grey;
        QElapsedTimer timer;
        timer.start();
        // A new look, as the properties dialog gives: every line is drawn anew.
        layer->SetSingleLook(grey ? QColor(40, 40, 40) : QColor(0, 0, 0), 1, 2);
        project.Repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QApplication::processEvents();
    }
    state.counters["lines"] = double(layer->ShownLines().size());
    state.counters["points"] = double(layer->GetPoints().size());
    Peer(state);
}

void BM_TimePlotBrushTenPercent(benchmark::State& state)
{
    Project& project = TheProject();
    MAttributes* attributes = project.mGeography->GetAttributes(0);
    QVector<unsigned> tenth;
    for (unsigned i = 0; i < kObjects; i += 10)
        tenth << i;
    MGeoLayer* layer = project.mPlot->GetTimePlotLayer();
    for (auto _ : state) {
        attributes->SetAttributeIds(1, tenth, false);
        layer->UpdateLinkedViews();
        QApplication::processEvents();
        project.Repaint();
        QElapsedTimer timer;
        timer.start();
        attributes->SetAttributeIds(1, tenth, true);
        layer->UpdateLinkedViews();
        project.Repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QApplication::processEvents();
    }
    Peer(state);
}

// The same lines through QPainter, as a plot drawn item by item would draw them.
void BM_QPainterPolylines(benchmark::State& state)
{
    Project& project = TheProject();
    const PolylineLayer* layer = project.mPlot->GetTimePlotLayer();
    MGeoLayerCanvas* canvas = project.mPlot->GetLayerCanvas();
    const QTransform toDevice = canvas->viewportTransform();
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const std::vector<QPointF>& points = layer->GetPoints();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setTransform(toDevice);
        QPen pen(Qt::black, 0);
        painter.setPen(pen);
        for (unsigned index : layer->ShownLines()) {
            const PolylineLayer::Polyline& line = layer->GetPolylines()[index];
            painter.drawPolyline(points.data() + line.first, int(line.count));
        }
        painter.end();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

BENCHMARK(BM_TimePlotRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_TimePlotBrushTenPercent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_QPainterPolylines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
