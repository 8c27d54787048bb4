// The geostatistics tabs' own costs: opening the kriging and the simulation tab in the task
// manager of a project with 200 datasets (ten point geographies of twenty), the plug-in loaded
// from Methods/ as the program loads it, beside the host's own panel of a plug-in method with two
// dataset choices and a weight set (the Poisson smoother) on the same project, the peer; and the
// search view taking a geography of 25,000 polygons and painting it with its ellipse, beside a
// plain QGraphicsView holding every one of the polygons painted at the same size, the peer.

#include "LoggingController.h"
#include "OffscreenBenchmarks.h"
#include "PluginGeographies.h"
#include "ProjectDataStore.h"
#include "SearchRadiusView.h"
#include "TestPaths.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "MVectorDataset.h"

#include <QApplication>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int viewWidth = 300, viewHeight = 200;

// A project of ten point geographies with twenty decimal datasets each, and the task manager
// over it with every plug-in of Methods/.
struct Project
{
    Project()
    {
        ProjectDataManager().SetCacheBudget(20 * 1024 * 1024);
        ResetDataManager();
        InitializeCInterface(&controller);
        for (int g = 0; g < 10; ++g) {
            const int geography = BuildGeography(QRectF(0, 0, 100, 100), 0, 100, [] {
                for (int i = 0; i < 50; ++i)
                    if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(i, (i * 37) % 100),
                                              Span(0, 100)))
                        return false;
                return true;
            });
            QVector<double> values(50);
            for (int d = 0; d < 20; ++d) {
                for (int i = 0; i < 50; ++i)
                    values[i] = (i * (d + 3)) % 17;
                const int id = VELT_NewVectorDataset(geography, QStringLiteral("d%1").arg(d), MVectorDataset::TimeSlice,
                                                     DataTypeCode::Decimal, 1, QString());
                VELT_AddDataValues(id, 0, Span(0, 100), values, {}, false, true);
            }
        }
        host = std::make_unique<MethodsInterface>(&controller);
        host->ScanPlugins(TestPaths::MethodsFolder());
        manager = std::make_unique<MTaskManagerView>(host.get(), nullptr);
        manager->resize(520, 760);
        manager->show();
        QApplication::processEvents();
    }
    ~Project()
    {
        manager.reset();
        qDeleteAll(controller.GetGeoData());
        controller.GetGeoData().clear();
        host.reset();
        InitializeCInterface(nullptr);
        ResetDataManager();
    }
    LoggingController controller;
    std::unique_ptr<MethodsInterface> host;
    std::unique_ptr<MTaskManagerView> manager;
};

// Opens the method's tab and lets it lay out and paint; the tab is closed outside the timing.
void OpenTab(benchmark::State& state, int methodId)
{
    Project project;
    for (auto _ : state) {
        if (!project.manager->ShowTaskTab(methodId, true)) {
            state.SkipWithError("the method's tab could not be made");
            break;
        }
        QApplication::processEvents();
        state.PauseTiming();
        project.manager->CloseCurrentTab();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void KrigingTab(benchmark::State& state) { OpenTab(state, 800); }
void SimulationTab(benchmark::State& state) { OpenTab(state, 810); }
void HostPanelPeer(benchmark::State& state) { OpenTab(state, 510); }

// 25,000 unit squares in 250 columns and 100 rows.
int Squares()
{
    return BuildGeography(QRectF(0, 0, 250, 100), 0, 100, [] {
        for (int i = 0; i < 25000; ++i)
            if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(i % 250, i / 250, 1, 1),
                                        Span(0, 100)))
                return false;
        return true;
    });
}

// The view takes the geography anew, as after a change of source dataset, and is painted.
void SearchView(benchmark::State& state)
{
    ProjectDataManager().SetCacheBudget(20 * 1024 * 1024);
    ResetDataManager();
    LoggingController controller;
    InitializeCInterface(&controller);
    const int geography = Squares();
    SearchRadiusView view(nullptr);
    view.resize(viewWidth, viewHeight);
    view.SetSearchEllipse(10, 30, 45);
    for (auto _ : state) {
        view.SetGeography(geography);
        const QPixmap picture = view.viewport()->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    view.Clear();
    qDeleteAll(controller.GetGeoData());
    controller.GetGeoData().clear();
    InitializeCInterface(nullptr);
    ResetDataManager();
}

// Every polygon in a scene of a view of the same size, painted.
void PlainViewPeer(benchmark::State& state)
{
    QGraphicsScene scene;
    for (int i = 0; i < 25000; ++i) {
        auto* item =
            scene.addPolygon(QPolygonF(QRectF(i % 250, i / 250, 1, 1)), QPen(Qt::black, 0), QBrush(Qt::lightGray));
        item->setZValue(0);
    }
    QGraphicsView view(&scene);
    view.resize(viewWidth, viewHeight);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
    for (auto _ : state) {
        view.viewport()->update();
        const QPixmap picture = view.viewport()->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}

BENCHMARK(KrigingTab)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SimulationTab)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(HostPanelPeer)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchView)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainViewPeer)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
