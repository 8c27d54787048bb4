// A zoom on a map of 10,000 polygons waits for no timer: made with the zoom-in tool's band over about
// 1% of the map, a single change, its worker rebuilds the view before the program handles any event,
// which a start left to a timer would not see; and made right after a tick of the layer's 500 ms
// timer, the zoomed image is grabbed before the next tick, which an image taken over on the tick
// could not be. The benchmark gives the time itself (MapCanvasBench, the small grid zoomed).

#include "MapFixture.h"

#include "schemes/MSingleColorScheme.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <iostream>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kSide = 100;
const QColor kSquareFill(40, 120, 200);

// A map layer that tells how long its timer has until it ticks, and whether its worker still has
// items in view to rebuild.
class TickWatchingLayer : public MMapLayer
{
public:
    using MMapLayer::MMapLayer;
    int MillisecondsToTick() const { return mTimer.remainingTime(); }
    bool RebuildingView() const { return mScheduler.HasItemsToRebuild(); }
    // The view the worker last rebuilt for.
    QTransform WorkerTransform() const { return mScheduler.GetTransform(); }
};

} // namespace

class MapZoomTimingTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // kSide x kSide unit squares, 0.8 wide, so that the background shows between them.
        VELTBuilder builder(RectInT(Rect2D { 0, double(kSide), 0, double(kSide) }, timeRange(0, 100, true, true)),
                            nullptr, nullptr);
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
                builder.CreateChain({ new KRPolygon(Square(column, row, 0.8)) }, { Range("[0,100]") },
                                    row * kSide + column);
        MGeoVectorData* grid = Register(builder, QStringLiteral("grid"));
        ASSERT_TRUE(grid);
        layer = new TickWatchingLayer(MLayer::Polygons, grid);
        ASSERT_TRUE(layer->CreateGraphicsItems());
        window.canvas->AddGeoLayer(layer, 0);
        layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(kSquareFill, 1, 1), DataId(-1)));
        window.canvas->UpdateTime(window.time, DateOnly);
        window.resize(602, 602);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(ViewSettled(*window.canvas, *layer), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(SquaresShown(), 20000);
    }

    void TearDown() override
    {
        window.canvas->ShutDownLayers();
        MapFixture::TearDown();
    }

    // The grabbed viewport shows the fill at the centre of every square whose centre is in view.
    bool SquaresShown()
    {
        MMapCanvas& canvas = *window.canvas;
        const QImage image = Grab(canvas);
        const QRectF visible = canvas.mapToScene(canvas.viewport()->rect()).boundingRect();
        int shown = 0;
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                const QPointF centre(column + 0.4, row + 0.4);
                if (!visible.contains(centre))
                    continue;
                const QPoint pixel = canvas.mapFromScene(centre);
                if (!image.rect().contains(pixel))
                    continue;
                if (image.pixelColor(pixel) != kSquareFill)
                    return false;
                ++shown;
            }
        return shown > 0;
    }

    StandInMapWindow window;
    TickWatchingLayer* layer = nullptr;
};

TEST_F(MapZoomTimingTest, AZoomIsRebuiltAtOnceAndPaintedBeforeTheLayersNextTick)
{
    MMapCanvas* canvas = window.canvas;
    QWidget* viewport = canvas->viewport();
    // Fitted, a square is about 6 pixels wide: the band over 10 x 10 of them is well past the drag
    // threshold and the zoom takes each to about 60.
    const QPoint from = canvas->mapFromScene(QPointF(45, 55));
    const QPoint to = canvas->mapFromScene(QPointF(55, 45));
    ASSERT_GT((to - from).manhattanLength(), 40);

    // Well after the fit's last sorting, so that the zoom is a single change and not a step of a
    // burst, and right after a tick, so that the next one is most of its 500 ms away.
    QElapsedTimer sinceSettled;
    sinceSettled.start();
    const QDeadlineTimer deadline(5000);
    while (!(sinceSettled.elapsed() > 200 && layer->MillisecondsToTick() > 450) && !deadline.hasExpired())
        QTest::qWait(1);
    ASSERT_FALSE(deadline.hasExpired());

    canvas->SetToolMode(MLayerCanvas::ZoomInMode);
    QElapsedTimer clock;
    clock.start();
    const int toTick = layer->MillisecondsToTick();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    DragTo(viewport, from + QPoint(8, 8));
    DragTo(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_FALSE(canvas->IsZoomedToFit());
    ASSERT_GT(canvas->transform().m11(), 40);
    // No event is handled meanwhile: a worker whose start waits for a timer is never woken here.
    const QDeadlineTimer working(5000);
    while (layer->RebuildingView() && !working.hasExpired())
        QThread::msleep(1);
    const qint64 rebuilt = clock.elapsed();
    ASSERT_FALSE(working.hasExpired()) << "the worker did not start on the zoom itself";
    ASSERT_EQ(layer->WorkerTransform(), canvas->transform());
    const QDeadlineTimer settling(10000);
    while (!(ViewSettled(*window.canvas, *layer) && SquaresShown()) && !settling.hasExpired())
        QTest::qWait(1);
    const qint64 elapsed = clock.elapsed();
    std::cout << "zoom to the view rebuilt: " << rebuilt << " ms, to the settled image: " << elapsed
              << " ms, the layer's tick was " << toTick << " ms away" << std::endl;
    ASSERT_FALSE(settling.hasExpired());
    EXPECT_LT(elapsed, toTick);
}
