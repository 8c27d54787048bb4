// The map canvas at 1000 x 750 pixels offscreen, on 1,000,000 random points, on a 412 x 412
// grid of unit squares (169,744 polygons), on a 412 x 412 raster of decimal values and on a
// 100 x 100 grid of unit squares (10,000 polygons): the time from a view change (fit to the whole
// world; zoom to a window holding about 1% of the objects) until every item in view is thinned for
// the new view and the view is painted; beside it, plain QPainter drawing of the same
// shapes from arrays (the raster: its cells' colours as one image) with the same transform, also in
// the view change's own line (peer_ms, and x_peer the view change's time over it); the time to
// make a layer and put it on the canvas; and a map of 100,000 points at one place, drawn, and
// clicked on its dot after the user has looked at it for a while.
//
// "timers" runs the layers as they run in the program: a single view change starts their worker at
// once (a burst of changes within 100 ms of each other 100 ms after each), the view is taken over as
// soon as the worker has rebuilt it, and what it rebuilt meanwhile every 500 ms. The timed change
// comes after a quiet spell, as a user's separate changes do, and ends when the window has painted
// what the view change and the layers asked it to: the window's own paints are what the user waits
// for, and its image, grabbed as it shows it, is checked against the view painted afresh ("stale",
// the share of pixels that differ: none). A layer whose items need no rebuilding for a view, as
// point markers of a fixed pixel size, is painted once, by the view change's own repaint. "prompt"
// starts the worker at once and takes the items over once, as soon as it is done, and paints the
// view once, into an image, which measures the work alone. The canvas draws its layers' items
// itself and picks them through the geography's spatial tree; the last argument gives the scene
// that holds them Qt's tree index (1), which nothing reads but which the scene keeps up to date, or
// none (0), as the canvas has it.

#include "ControllerBase.h"
#include "map/DefaultColorSchemes.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "map/MMapCanvas.h"
#include "layers/LayerItemIndex.h"
#include "layers/MMapLayer.h"
#include "layers/MMapPolygon.h"
#include "MRasterBand.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "ProjectDataStore.h"
#include "PeerRun.h"
#include "VELTBuilder.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QtEndian>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kPoints = 1000000;
constexpr int kGrid = 412;
constexpr int kSmallGrid = 100;
// Points that all lie at one place, as rows geocoded to one address import.
constexpr int kCoincident = 100000;
// Longer than the layers' start delay: the timed change is a single one, not a step of a burst.
constexpr int kQuietSpell = 150;

class BenchWindow : public MAnimatedCanvasWindow
{
public:
    BenchWindow() : MAnimatedCanvasWindow(DateOnly)
    {
        canvas = new MMapCanvas(this);
        setCentralWidget(canvas);
        // The canvas takes the whole window, as the sizes below assume.
        menuBar()->hide();
        statusBar()->hide();
        // The viewport inside the canvas's one-pixel frame is 1000 x 750.
        resize(1002, 752);
    }
    qint64 GetCurrentTime() const override { return 50; }
    void UpdateTime(qint64, bool) override {}
    void Save(QDataStream&) override {}
    void Restore(QDataStream&) override {}
    int GetSerialId() const override { return Tag("bnch"); }
    MMapCanvas* canvas;
};

// A map layer whose worker's queues the benchmark can watch.
class BenchLayer : public MMapLayer
{
public:
    using MMapLayer::MMapLayer;
    // Nothing left to rebuild or to release.
    bool WorkerDone() { return !mScheduler.HasPendingWork(); }
    // Every item in view rebuilt; the worker may still give back the geometry of items that left
    // the view, which the picture does not wait for.
    bool ViewRebuilt() { return !mScheduler.HasItemsToRebuild(); }
    // Polygons in view without rings for the view: none once settled.
    int Unready()
    {
        const QRectF visible = mScheduler.GetVisibleRect();
        QMutexLocker lock(&mMutex);
        int unready = 0;
        for (const QVector<MGraphicsBase*>& group : qAsConst(mItems))
            for (MGraphicsBase* item : group) {
                auto* polygon = dynamic_cast<MMapPolygon*>(item);
                if (polygon && LayerItemIndex::Meet(polygon->GetSceneBoundingRect(), visible))
                    unready += polygon->IsQueued() || (polygon->GetRings().isEmpty() && !polygon->IsCollapsed());
            }
        return unready;
    }
    // Prompt mode takes the rebuilt items over itself, once: the layer's own timer would take them
    // over and have the view repaint them while the worker still works.
    void HoldFinishTimer() { mTimer.stop(); }
    void ResumeFinishTimer() { mTimer.start(); }
    bool Applied()
    {
        QMutexLocker lock(&mMutex);
        return mFinishedItems.isEmpty();
    }
};

MGeoVectorData* OpenGeography(const QString& path, const QString& name)
{
    auto* store = new Kestrels;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    store->Open(in, nullptr);
    auto* geography = new MGeoVectorData(name, DateOnly, QString());
    geography->Initialize(store, false);
    return geography;
}

struct Shapes
{
    QVector<QPointF> points;
    QVector<QPolygonF> squares;
    // The raster's cells, one pixel each, row 0 on top.
    QImage cells;
};

enum Geography { PointGeography, GridGeography, RasterGeography, SmallGridGeography };

// A side x side grid of unit squares in row order, as arrays and as a geography's file.
QVector<QPolygonF> BuildGrid(int side, const QString& path)
{
    QVector<QPolygonF> squares;
    VELTBuilder builder(RectInT(Rect2D { 0, double(side), 0, double(side) }, timeRange(0, 100, true, true)), nullptr,
                        nullptr);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const QPolygonF square(QVector<QPointF> { { double(column), double(row) },
                                                      { column + 1.0, double(row) },
                                                      { column + 1.0, row + 1.0 },
                                                      { double(column), row + 1.0 } });
            squares << square;
            builder.CreateChain({ new KRPolygon(QVector<QPointF>(square.begin(), square.end())) },
                                { timeRange(0, 100, true, true) }, row * side + column);
        }
    builder.Finish(path.toLocal8Bit().constData(), nullptr);
    return squares;
}

// One map of one geography in its own window, with the arrays of its shapes.
struct Map
{
    std::unique_ptr<BenchWindow> window;
    BenchLayer* layer = nullptr;
    double creationSeconds = 0;
    Shapes shapes;
    QRectF world;
};

class Project
{
public:
    Project()
    {
        ProjectDataManager().SetCacheBudget(20 * 1024 * 1024);
        InitializeCInterface(&mController);
    }

    static Project& Instance()
    {
        if (!sProject)
            sProject = new Project;
        return *sProject;
    }

    // The project stays for the process's life, but its files go: they are over 100 MB.
    static void RemoveFiles()
    {
        if (sProject)
            sProject->mFolder.remove();
    }

    // A new map of the geography with the index of the scene that holds its items on or off.
    std::unique_ptr<Map> NewMap(int which, bool sceneIndex)
    {
        BuildShapes();
        auto map = std::make_unique<Map>();
        map->window = std::make_unique<BenchWindow>();
        MMapCanvas* canvas = map->window->canvas;
        canvas->GetItemScene()->setItemIndexMethod(sceneIndex ? QGraphicsScene::BspTreeIndex : QGraphicsScene::NoIndex);
        map->window->show();
        QElapsedTimer clock;
        clock.start();
        if (which == RasterGeography) {
            map->layer = new BenchLayer(mRaster);
            map->layer->SetRasterColorScheme(
                DefaultColorSchemes::CreateDefaultRasterColorScheme(mRaster, DataId(mRasterDataset)));
        } else {
            MGeoVectorData* geography = which == PointGeography ? mPoints : which == GridGeography ? mGrid : mSmallGrid;
            map->layer = new BenchLayer(which == PointGeography ? MLayer::Points : MLayer::Polygons, geography);
        }
        map->layer->CreateGraphicsItems();
        canvas->AddGeoLayer(map->layer, 0);
        canvas->UpdateTime(50, DateOnly);
        map->creationSeconds = clock.nsecsElapsed() * 1e-9;
        map->shapes = which == PointGeography    ? mPointShapes
                      : which == GridGeography   ? mGridShapes
                      : which == RasterGeography ? mRasterShapes
                                                 : mSmallGridShapes;
        map->world = canvas->GetWorldRect();
        while (!canvas->viewport()->isVisible() || canvas->IsResizePending())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return map;
    }

    // kCoincident points at (5, 5), made at the first call.
    MGeoVectorData* Coincident()
    {
        if (mCoincident)
            return mCoincident;
        VELTBuilder builder(RectInT(Rect2D { 5, 5, 5, 5 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < kCoincident; ++i)
            builder.CreateChain({ new KRPoint(5, 5) }, { timeRange(0, 100, true, true) }, i);
        const QString path = mFolder.filePath(QStringLiteral("coincident.geo"));
        builder.Finish(path.toLocal8Bit().constData(), nullptr);
        mCoincident = Register(OpenGeography(path, QStringLiteral("coincident")));
        return mCoincident;
    }

private:
    // The geographies of the view changes, made at the first map of one.
    void BuildShapes()
    {
        if (mPoints)
            return;
        QRandomGenerator random(1234);
        VELTBuilder pointBuilder(RectInT(Rect2D { 0, 1000, 0, 750 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < kPoints; ++i) {
            const QPointF p(random.bounded(1000.0), random.bounded(750.0));
            mPointShapes.points << p;
            pointBuilder.CreateChain({ new KRPoint(p.x(), p.y()) }, { timeRange(0, 100, true, true) }, i);
        }
        const QString points = mFolder.filePath(QStringLiteral("points.geo"));
        pointBuilder.Finish(points.toLocal8Bit().constData(), nullptr);
        mPoints = Register(OpenGeography(points, QStringLiteral("points")));

        const QString grid = mFolder.filePath(QStringLiteral("grid.geo"));
        mGridShapes.squares = BuildGrid(kGrid, grid);
        mGrid = Register(OpenGeography(grid, QStringLiteral("grid")));
        const QString smallGrid = mFolder.filePath(QStringLiteral("small-grid.geo"));
        mSmallGridShapes.squares = BuildGrid(kSmallGrid, smallGrid);
        mSmallGrid = Register(OpenGeography(smallGrid, QStringLiteral("small grid")));

        mRaster = new MGeoRasterData(QStringLiteral("raster"), TimeStamp(0, 100, true, true), DateOnly, QString());
        mRaster->InitializeAttributes(kGrid, kGrid, QRectF(0, 0, kGrid, kGrid));
        mController.GetGeoData().insert(mRaster->GetId(), mRaster);
        MRasterDataSource* source = mRaster->GetRasterDataSource();
        mRasterDataset =
            source->NewRasterDataset(QStringLiteral("values"), DataTypeCode::RasterDecimal, 64, 1, QString());
        QByteArray bytes(kGrid * kGrid * int(sizeof(double)), '\0');
        for (int i = 0; i < kGrid * kGrid; ++i)
            qToLittleEndian(random.bounded(100.0), bytes.data() + i * int(sizeof(double)));
        const MRasterBand band(kGrid, kGrid, DataTypeCode::RasterDecimal, 64, bytes.constData(), {});
        source->GetRasterDataset(mRasterDataset)->AddRasterValues(0, TimeStamp(0, 100, true, true), band, true, true);
        // The peer's image: the same number of cells in a grey ramp.
        mRasterShapes.cells = QImage(kGrid, kGrid, QImage::Format_RGB32);
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const int grey = int(qFromLittleEndian<double>(bytes.constData() + i * int(sizeof(double))) * 2.55);
            mRasterShapes.cells.setPixel(i % kGrid, i / kGrid, qRgb(grey, grey, grey));
        }
    }

    MGeoVectorData* Register(MGeoVectorData* geography)
    {
        mController.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    static Project* sProject;
    QTemporaryDir mFolder;
    ControllerBase mController;
    MGeoVectorData* mPoints = nullptr;
    MGeoVectorData* mGrid = nullptr;
    MGeoVectorData* mSmallGrid = nullptr;
    MGeoVectorData* mCoincident = nullptr;
    MGeoRasterData* mRaster = nullptr;
    int mRasterDataset = -1;
    Shapes mPointShapes;
    Shapes mGridShapes;
    Shapes mRasterShapes;
    Shapes mSmallGridShapes;
};

Project* Project::sProject = nullptr;

// The window holding about 1% of the objects: a tenth of the world's width and height, centred.
QRectF ZoomWindow(const QRectF& world)
{
    return QRectF(world.center() - QPointF(world.width() / 20, world.height() / 20),
                  QSizeF(world.width() / 10, world.height() / 10));
}

void ChangeView(MMapCanvas* canvas, bool zoom, const QRectF& world)
{
    if (zoom)
        canvas->ZoomToRect(ZoomWindow(world));
    else
        canvas->ZoomToFit();
}

// Where one view change spends its time, in seconds.
struct Phases
{
    double change = 0; // the zoom itself, the layers' sorting included
    double worker = 0; // until the worker has thinned every item in view
    double apply = 0;  // the view taking the thinned items over
    double paint = 0;
};

// Waits until the worker has thinned every item in view and the view has taken them over; when
// timed, not for the worker to give back the geometry of items that left the view.
void Settle(BenchLayer* layer, bool prompt, Phases* phases = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    if (prompt) {
        layer->HoldFinishTimer();
        layer->startObjectRecalculating();
    }
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!(phases ? layer->ViewRebuilt() : layer->WorkerDone())) {
            // Asking again at once would hold the layer's mutex nearly all the time and keep the
            // worker from taking its next items.
            QThread::usleep(200);
            continue;
        }
        if (phases && phases->worker == 0)
            phases->worker = clock.nsecsElapsed() * 1e-9;
        if (prompt)
            layer->finishObjectRecalculating();
        if (layer->Applied())
            break;
    }
    if (prompt)
        layer->ResumeFinishTimer();
    if (phases)
        phases->apply = clock.nsecsElapsed() * 1e-9 - phases->worker;
}

QImage Paint(MMapCanvas* canvas)
{
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    canvas->viewport()->render(&image);
    return image;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The viewport as the window shows it: its pixels in the window's backing store, which the offscreen
// platform grabs without painting anything.
QImage Shown(MMapCanvas* canvas)
{
    QWidget* window = canvas->window();
    const QPoint corner = canvas->viewport()->mapTo(window, QPoint(0, 0));
    const QSize size = canvas->viewport()->size();
    const QPixmap grabbed = window->windowHandle()->screen()->grabWindow(window->winId(), corner.x(), corner.y(),
                                                                         size.width(), size.height());
    return grabbed.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The share of pixels in which two images of one size differ; all of them when the sizes differ.
double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return double(different) / (qint64(a.width()) * a.height());
}

// The share of the image's pixels that are not the white background: shows that the timed view
// really drew its shapes.
double DrawnShare(const QImage& image)
{
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return double(drawn) / (qint64(image.width()) * image.height());
}

// Squares of the grid whose centre pixel in view is left as background: none once drawn.
int MissingSquares(MMapCanvas* canvas, const Map& map, const QImage& image)
{
    const QTransform transform = canvas->viewportTransform();
    int missing = 0;
    for (const QPolygonF& square : map.shapes.squares) {
        const QPoint pixel = transform.map(square.boundingRect().center()).toPoint();
        if (image.rect().contains(pixel))
            missing += (image.pixel(pixel) & 0xFFFFFF) == 0xFFFFFF;
    }
    return missing;
}

// The map's shapes drawn from arrays with the canvas's transform into an image of the viewport's
// size; returns the seconds it took.
double DrawPlain(MMapCanvas* canvas, const Map& map, int which)
{
    const QTransform transform = canvas->viewportTransform();
    const Shapes& shapes = map.shapes;
    QElapsedTimer clock;
    clock.start();
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen outline(Qt::black, 0);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(which == PointGeography ? QColor(128, 128, 128) : QColor(100, 100, 100));
    if (which == RasterGeography) {
        // World y grows upwards, the image's rows downwards.
        painter.setTransform(QTransform(1, 0, 0, -1, 0, kGrid) * transform);
        painter.drawImage(QRectF(0, 0, kGrid, kGrid), shapes.cells);
    } else if (which == PointGeography) {
        for (const QPointF& p : shapes.points)
            painter.drawEllipse(transform.map(p), 2.5, 2.5);
    } else {
        painter.setTransform(transform);
        for (const QPolygonF& square : shapes.squares)
            painter.drawPolygon(square);
    }
    painter.end();
    benchmark::DoNotOptimize(image);
    return clock.nsecsElapsed() * 1e-9;
}

// args: geography (0 points, 1 grid, 2 raster, 3 small grid), zoom (0 fit, 1 about 1%), prompt (0 timers, 1 prompt), scene index (0, 1)
void ViewChange(benchmark::State& state)
{
    const int which = int(state.range(0));
    const bool zoom = state.range(1) != 0;
    const bool prompt = state.range(2) != 0;
    std::unique_ptr<Map> map = Project::Instance().NewMap(which, state.range(3) != 0);
    MMapCanvas* canvas = map->window->canvas;
    Phases total;
    double timed = 0;
    // Timers mode: the window's image of the last timed view, and the window's paints while timed.
    QImage shown;
    PaintCounter counter(canvas->viewport());
    int timedPaints = 0;
    for (auto _ : state) {
        // From the other view, settled.
        QElapsedTimer sinceChange;
        sinceChange.start();
        ChangeView(canvas, !zoom, map->world);
        Settle(map->layer, true);
        Paint(canvas);
        // The window's own repaint and the scene's bookkeeping of the items just taken over happen
        // here, not on the clock of the next view change.
        QApplication::processEvents();
        while (sinceChange.elapsed() < kQuietSpell)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        Phases phases;
        // Prompt mode paints the settled view once, into the image: the window's own repaints of
        // the view while the worker works belong to the timers mode.
        canvas->viewport()->setUpdatesEnabled(!prompt);
        QElapsedTimer clock;
        clock.start();
        const int paintsBefore = counter.paints;
        ChangeView(canvas, zoom, map->world);
        phases.change = clock.nsecsElapsed() * 1e-9;
        Settle(map->layer, prompt, &phases);
        const double settled = clock.nsecsElapsed() * 1e-9;
        if (prompt)
            benchmark::DoNotOptimize(Paint(canvas));
        else
            // The repaint the layers asked for once they applied the view, as the program's event
            // loop next does it (a view whose items were not rebuilt asks for none).
            QApplication::processEvents();
        phases.paint = clock.nsecsElapsed() * 1e-9 - settled;
        state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
        timed += clock.nsecsElapsed() * 1e-9;
        timedPaints += counter.paints - paintsBefore;
        if (!prompt)
            shown = Shown(canvas);
        canvas->viewport()->setUpdatesEnabled(true);
        total.change += phases.change;
        total.worker += phases.worker;
        total.apply += phases.apply;
        total.paint += phases.paint;
    }
    const double runs = double(state.iterations());
    state.counters["change_ms"] = total.change * 1e3 / runs;
    state.counters["worker_ms"] = total.worker * 1e3 / runs;
    state.counters["apply_ms"] = total.apply * 1e3 / runs;
    state.counters["paint_ms"] = total.paint * 1e3 / runs;
    state.counters["visible"] =
        double(canvas->GetItemScene()->items(canvas->mapToScene(canvas->viewport()->rect())).size());
    const QImage painted = Paint(canvas);
    // What the timed view showed: the window's image in timers mode.
    const QImage image = prompt ? painted : shown;
    if (!prompt) {
        state.counters["stale"] = DifferentShare(shown, painted);
        state.counters["window_paints"] = timedPaints / runs;
    }
    state.counters["drawn"] = DrawnShare(image);
    if (which == GridGeography || which == SmallGridGeography)
        state.counters["missing"] = MissingSquares(canvas, *map, image);
    // The peer on the same view in the same run, as many times as the view changed.
    double peer = 0;
    for (int i = 0; i < int(state.iterations()); ++i)
        peer += DrawPlain(canvas, *map, which);
    state.counters["peer_ms"] = peer * 1e3 / runs;
    state.counters["x_peer"] = timed / peer;
    state.counters["unready"] = map->layer->Unready();
}

// args: geography, zoom: the same shapes drawn from arrays with the canvas's transform.
void PlainPainter(benchmark::State& state)
{
    const int which = int(state.range(0));
    const bool zoom = state.range(1) != 0;
    std::unique_ptr<Map> map = Project::Instance().NewMap(which, true);
    MMapCanvas* canvas = map->window->canvas;
    ChangeView(canvas, zoom, map->world);
    Settle(map->layer, true);
    for (auto _ : state)
        state.SetIterationTime(DrawPlain(canvas, *map, which));
}

// args: geography, scene index: making the layer's items and putting the layer on the canvas.
void LayerCreation(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<Map> map = Project::Instance().NewMap(int(state.range(0)), state.range(1) != 0);
        state.SetIterationTime(map->creationSeconds);
        map->window->canvas->ShutDownLayers();
    }
}

void SendClick(QWidget* viewport, const QPoint& at)
{
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// args: 0 drawing, 1 a click. A map of kCoincident points at one place. Drawing: from making the
// layer until the view is painted. A click: the map drawn and left alone for kLookSpell, as a user
// looks before clicking, then a click on the dot, timed from when the user clicks until the point
// is selected: a program still busy when the click is due answers it only when done, and that wait
// counts. stall_ms is the longest the event loop went unanswered meanwhile, peak_MiB the process's
// peak resident memory after the click.
void CoincidentPoints(benchmark::State& state)
{
    constexpr int kLookSpell = 3000;
    const bool click = state.range(0) != 0;
    MGeoVectorData* geography = Project::Instance().Coincident();
    double stall = 0;
    double resident = 0;
    int selected = 0;
    for (auto _ : state) {
        BenchWindow window;
        MMapCanvas* canvas = window.canvas;
        window.show();
        while (!canvas->viewport()->isVisible() || canvas->IsResizePending())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QElapsedTimer clock;
        clock.start();
        auto* layer = new BenchLayer(MLayer::Points, geography);
        layer->CreateGraphicsItems();
        canvas->AddGeoLayer(layer, 0);
        canvas->UpdateTime(50, DateOnly);
        const QImage drawn = Paint(canvas);
        const double drawing = clock.nsecsElapsed() * 1e-9;
        const QPoint dot = canvas->mapFromScene(QPointF(5, 5));
        if (drawn.pixelColor(dot) == Qt::white)
            state.SkipWithError("the dot is not drawn");
        if (!click) {
            state.SetIterationTime(drawing);
        } else {
            QElapsedTimer looking;
            looking.start();
            qint64 last = 0;
            while (looking.elapsed() < kLookSpell) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                stall = std::max(stall, double(looking.elapsed() - last));
                last = looking.elapsed();
            }
            SendClick(canvas->viewport(), dot);
            state.SetIterationTime((looking.nsecsElapsed() - kLookSpell * qint64(1000000)) * 1e-9);
            selected = int(geography->GetAttributes(0)->GetStateCount(1, true));
            resident = PeakMiB();
        }
        canvas->ShutDownLayers();
    }
    if (click) {
        state.counters["stall_ms"] = stall;
        state.counters["peak_MiB"] = resident;
        state.counters["selected"] = selected;
    }
}

BENCHMARK(LayerCreation)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ViewChange)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1 }, { 0, 1 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CoincidentPoints)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPainter)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Project::RemoveFiles();
    return 0;
}
