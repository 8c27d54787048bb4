// The layer canvas on its own: the layer list and its drawing order, the world rectangle, the zoom
// rules and the fit scale, the wheel, zooming to a rectangle with and without one scale for both
// axes (and with coordinates too large for an absolute tolerance), shutting the layers down; and
// the map layer's defaults, time, visibility, link lines and neighbour listing.

#include "MapFixture.h"

#include "../layers/ProbeLayer.h"
#include "frames/MCanvasWindow.h"
#include "RecordedWindow.h"
#include "MGeoData.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsLineItem>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A layer with given bounds and selection bounds.
class BoxLayer : public ProbeLayer
{
public:
    explicit BoxLayer(const QRectF& box = QRectF())
    {
        if (!box.isNull())
            mBounds = Rect2D { box.left(), box.right(), box.top(), box.bottom() };
    }
    QRectF GetSelectionBounds() override { return selection; }
    QRectF selection;
};

QStringList Order(const MLayerCanvas& canvas, const QMap<MLayer*, QString>& names)
{
    QStringList order;
    for (MLayer* layer : canvas.GetLayers())
        order << QStringLiteral("%1:%2").arg(names.value(layer)).arg(layer->GetZValue());
    return order;
}

// A canvas of the size with the scroll bars it would have, shown and laid out.
void ShowSized(MLayerCanvas& canvas, int width, int height)
{
    canvas.resize(width, height);
    canvas.show();
    QTRY_VERIFY_WITH_TIMEOUT(canvas.viewport()->isVisible() && !canvas.IsResizePending(), 5000);
}

} // namespace

TEST(LayerCanvas, LayerPositionsAndDrawingOrder)
{
    MLayerCanvas canvas;
    QMap<MLayer*, QString> names;
    const auto add = [&](const QString& name, int position) {
        auto* layer = new BoxLayer;
        names.insert(layer, name);
        canvas.AddLayer(layer, position);
        return layer;
    };
    add("a", 0);
    add("b", 0);
    add("c", 99);
    add("d", -3);
    add("e", 2);
    EXPECT_EQ(Order(canvas, names), QStringList({ "d:4", "b:3", "e:2", "a:1", "c:0" }));

    // The layer at position 2 goes and a new one takes its place between the same neighbours.
    canvas.RemoveLayer(canvas.GetLayers().at(2), true);
    add("f", 2);
    EXPECT_EQ(Order(canvas, names), QStringList({ "d:4", "b:3", "f:2", "a:1", "c:0" }));

    QSignalSpy orderChanged(&canvas, &MLayerCanvas::LayerOrderChangedSignal);
    MLayer* moved = canvas.MoveLayer(canvas.GetLayers().at(4)->GetLayerId(), 1);
    EXPECT_EQ(names.value(moved), QStringLiteral("c"));
    EXPECT_EQ(Order(canvas, names), QStringList({ "d:4", "c:3", "b:2", "f:1", "a:0" }));
    EXPECT_EQ(orderChanged.count(), 1);

    const int unknown = 1 << 30;
    EXPECT_EQ(canvas.MoveLayer(unknown, 0), nullptr);
    EXPECT_EQ(canvas.FindLayer(unknown), nullptr);
    canvas.HideLayer(unknown);
    canvas.HideLayer(moved->GetLayerId());
    EXPECT_FALSE(moved->IsVisible());
    canvas.ShowLayer(moved->GetLayerId());
    EXPECT_TRUE(moved->IsVisible());
}

TEST(LayerCanvas, EmptyWorldLeavesTheViewAndFitOnlySignals)
{
    MLayerCanvas canvas;
    canvas.AddLayer(new BoxLayer, 0);
    EXPECT_TRUE(canvas.GetWorldRect().isNull());
    QSignalSpy fitted(&canvas, &MLayerCanvas::ZoomedToFitSignal);
    QSignalSpy changed(&canvas, &MLayerCanvas::ProjectChangedSignal);
    QSignalSpy bounds(&canvas, &MLayerCanvas::boundsChanged);
    const QTransform before = canvas.transform();
    canvas.ZoomToFit();
    EXPECT_EQ(canvas.transform(), before);
    EXPECT_TRUE(canvas.IsZoomedToFit());
    EXPECT_EQ(fitted.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(bounds.count(), 1);

    // The world is the union of the layers' bounds.
    canvas.AddLayer(new BoxLayer(QRectF(0, 0, 10, 5)), 0);
    canvas.AddLayer(new BoxLayer(QRectF(-5, 2, 1, 10)), 0);
    EXPECT_EQ(canvas.GetWorldRect(), QRectF(-5, 0, 15, 12));
    EXPECT_EQ(canvas.sceneRect(), QRectF(-5, 0, 15, 12));
}

TEST(LayerCanvas, FitMarginAndZoomRules)
{
    MLayerCanvas canvas;
    canvas.AddLayer(new BoxLayer(QRectF(0, 0, 100, 50)), 0);
    ShowSized(canvas, 402, 302);
    const QSize port = canvas.viewport()->size();
    ASSERT_EQ(port, QSize(400, 300));
    // (400 - 20) / (300 - 20) = 1.357 is below 2: the world is heightened to 100 / 1.357 = 73.68
    // and the scale is 380 / 100.
    EXPECT_DOUBLE_EQ(canvas.transform().m11(), 3.8);
    EXPECT_DOUBLE_EQ(canvas.transform().m22(), -3.8);
    EXPECT_NEAR(canvas.sceneRect().height(), 100.0 * 280 / 380, 1e-9);
    // With w = 400, h = 300 and w / h below 2, the fit scale is w / 100.
    EXPECT_DOUBLE_EQ(canvas.FitScale(), 4.0);

    QSignalSpy zoomed(&canvas, &MLayerCanvas::ZoomSignal);
    canvas.Zoom(MLayerCanvas::kZoomOutStep);
    EXPECT_TRUE(canvas.IsZoomedToFit()) << "zooming out of the fitted view does nothing";
    EXPECT_EQ(zoomed.count(), 0);
    // 1.2 x 3.8 = 4.56 lies above the fit scale.
    canvas.Zoom(MLayerCanvas::kZoomStep);
    EXPECT_FALSE(canvas.IsZoomedToFit());
    EXPECT_DOUBLE_EQ(canvas.transform().m11(), 4.56);
    EXPECT_EQ(zoomed.count(), 1);
    // 4.56 / 1.2 = 3.8 lies below it: back to the fitted view.
    canvas.Zoom(MLayerCanvas::kZoomOutStep);
    EXPECT_TRUE(canvas.IsZoomedToFit());
    EXPECT_DOUBLE_EQ(canvas.transform().m11(), 3.8);
}

TEST(LayerCanvas, WheelKeepsTheScenePointUnderTheMouse)
{
    MLayerCanvas canvas;
    canvas.AddLayer(new BoxLayer(QRectF(0, 0, 100, 50)), 0);
    ShowSized(canvas, 402, 302);
    const QPoint mouse(120, 90);
    const QPointF under = canvas.mapToScene(mouse);
    const auto wheel = [&](const QPoint& delta) {
        QWheelEvent event(QPointF(mouse), QPointF(canvas.viewport()->mapToGlobal(mouse)), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(QPoint(0, 120)));
    EXPECT_FALSE(canvas.IsZoomedToFit());
    // Within a pixel at the new scale.
    EXPECT_LE((canvas.mapToScene(mouse) - under).manhattanLength(), 2 / canvas.transform().m11());
    const QTransform before = canvas.transform();
    EXPECT_TRUE(wheel(QPoint(120, 0))) << "a horizontal wheel is taken";
    EXPECT_EQ(canvas.transform(), before);
}

TEST(LayerCanvas, ZoomToRectKeepingTheAspect)
{
    MLayerCanvas canvas;
    canvas.AddLayer(new BoxLayer(QRectF(0, 0, 100, 50)), 0);
    ShowSized(canvas, 402, 302);
    const QRectF wanted(40, 20, 10, 5);
    canvas.ZoomToRect(wanted);
    EXPECT_FALSE(canvas.IsZoomedToFit());
    const QRectF visible = canvas.GetVisibleRect();
    EXPECT_TRUE(visible.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(wanted))
        << visible.x() << " " << visible.y() << " " << visible.width() << " " << visible.height();
    // No more than the allowance of the scroll bars around it.
    EXPECT_LT(visible.width(), wanted.width() * 1.2);

    // A rectangle wider than the fit scale allows shows the whole world.
    canvas.ZoomToRect(QRectF(-50, -50, 300, 150));
    EXPECT_TRUE(canvas.IsZoomedToFit());
}

TEST(LayerCanvas, ZoomToRectWithTwoScalesShowsTheRectangleAndEnds)
{
    const struct
    {
        const char* what;
        QRectF world;
        QRectF wanted;
    } cases[] = {
        { "ordinary coordinates", QRectF(0, 0, 100, 50), QRectF(10, 5, 20, 10) },
        { "coordinates of 1e17", QRectF(1e17, 1e17, 1e6, 1e6), QRectF(1e17 + 1e5, 1e17 + 2e5, 3e5, 1e5) },
    };
    for (const auto& c : cases) {
        MLayerCanvas canvas;
        canvas.SetKeepAspectRatio(false);
        canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.AddLayer(new BoxLayer(c.world), 0);
        ShowSized(canvas, 302, 202);
        QElapsedTimer clock;
        clock.start();
        canvas.ZoomToRect(c.wanted);
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
        const QRectF covered = canvas.mapToScene(canvas.viewport()->rect()).boundingRect();
        EXPECT_NEAR(covered.width(), c.wanted.width(), 1e-6 * c.wanted.width()) << c.what;
        EXPECT_NEAR(covered.height(), c.wanted.height(), 1e-6 * c.wanted.height()) << c.what;
        // Scroll positions are whole pixels in an int: beyond that range the view cannot be moved there.
        if (c.world.x() < 1e6) {
            EXPECT_NEAR(covered.center().x(), c.wanted.center().x(), 0.01 * c.wanted.width()) << c.what;
            EXPECT_NEAR(covered.center().y(), c.wanted.center().y(), 0.01 * c.wanted.height()) << c.what;
        }
        EXPECT_FALSE(canvas.IsZoomedToFit()) << c.what;
        // A rectangle holding the world fits it.
        canvas.ZoomToRect(c.world.adjusted(-1, -1, 1, 1));
        EXPECT_TRUE(canvas.IsZoomedToFit()) << c.what;
    }
}

TEST(LayerCanvas, FitFromAZoomedViewIsLaidOutOnceForTheViewportWithoutScrollBars)
{
    MLayerCanvas canvas;
    canvas.AddLayer(new BoxLayer(QRectF(0, 0, 100, 50)), 0);
    ShowSized(canvas, 402, 302);
    canvas.ZoomToRect(QRectF(40, 20, 10, 5));
    // The scroll bars come with the next turn of the event loop, and narrow the viewport.
    QTRY_VERIFY_WITH_TIMEOUT(canvas.horizontalScrollBar()->isVisible() && canvas.verticalScrollBar()->isVisible(),
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT(canvas.viewport()->isVisible() && !canvas.IsResizePending(), 5000);
    ASSERT_LT(canvas.viewport()->width(), 400);

    canvas.ZoomToFit();
    // At once the scale of the fitted view without scroll bars, (400 - 20) / 100 as above, not one
    // for the viewport the bars still narrow.
    EXPECT_DOUBLE_EQ(canvas.transform().m11(), 3.8);
    QTRY_VERIFY_WITH_TIMEOUT(!canvas.horizontalScrollBar()->isVisible() && !canvas.verticalScrollBar()->isVisible(),
                             5000);
    // The bars going settled the view at once, without blanking it for the delayed settling, and
    // kept the scale.
    EXPECT_TRUE(canvas.viewport()->isVisible());
    EXPECT_FALSE(canvas.IsResizePending());
    EXPECT_DOUBLE_EQ(canvas.transform().m11(), 3.8);
    // The world's centre lies at the viewport's centre.
    const QPointF centre = canvas.mapFromScene(QPointF(50, 25));
    EXPECT_NEAR(centre.x(), 200, 1);
    EXPECT_NEAR(centre.y(), 150, 1);
}

TEST(LayerCanvas, ZoomToSelectedWithoutSelectionChangesNothing)
{
    MLayerCanvas canvas;
    auto* layer = new BoxLayer(QRectF(0, 0, 100, 50));
    canvas.AddLayer(layer, 0);
    ShowSized(canvas, 402, 302);
    canvas.GetSelectionRectItem()->setRect(QRectF(1, 1, 5, 5));
    canvas.GetSelectionRectItem()->show();
    const QTransform before = canvas.transform();
    QMetaObject::invokeMethod(&canvas, "ZoomToSelected");
    EXPECT_EQ(canvas.transform(), before);
    EXPECT_TRUE(canvas.GetSelectionRectItem()->isVisible());

    layer->selection = QRectF(10, 10, 20, 10);
    QMetaObject::invokeMethod(&canvas, "ZoomToSelected");
    EXPECT_FALSE(canvas.IsZoomedToFit());
    EXPECT_FALSE(canvas.GetSelectionRectItem()->isVisible());
    EXPECT_TRUE(canvas.GetVisibleRect().adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(QRectF(10, 10, 20, 10)));
}

class MapLayerTest : public MapFixture
{
};

TEST_F(MapLayerTest, DefaultsFollowTheGeometry)
{
    MMapLayer polygons(MLayer::Polygons, squares);
    MMapLayer points(MLayer::Points, wells);
    const MLayerProperties p = polygons.GetProperties();
    const MLayerProperties q = points.GetProperties();
    EXPECT_EQ(polygons.GetLayerType(), MLayer::Polygons);
    EXPECT_EQ(points.GetLayerType(), MLayer::Points);
    QColor color;
    int brush = 0, pen = 0;
    ASSERT_TRUE(polygons.GetFillColorScheme().GetColor(0, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(100, 100, 100));
    ASSERT_TRUE(points.GetFillColorScheme().GetColor(0, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(128, 128, 128));
    ASSERT_TRUE(points.GetLineColorScheme().GetColor(0, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(Qt::black));
    EXPECT_FALSE(p.linkMissingAttributes);
    EXPECT_TRUE(q.linkMissingAttributes);
    EXPECT_EQ(p.missingFillPattern, 14);
    EXPECT_EQ(q.missingFillPattern, 1);
    EXPECT_TRUE(p.drawSelectedLineWidth);
    EXPECT_EQ(p.selectedLineWidth, 1);
    EXPECT_TRUE(q.drawSelectedPointSize);
    EXPECT_EQ(q.selectedPointSize, 10);
    EXPECT_EQ(p.selectedLineColor, kHighlight);
    EXPECT_EQ(p.rasterMissingColor, QColor(255, 255, 255));
    EXPECT_EQ(polygons.GetTimeStamp(), TimeStamp(0, 100, true, true));
}

TEST_F(MapLayerTest, ItemsOnePerObservationHiddenUntilShown)
{
    MMapLayer layer(MLayer::Polygons, squares);
    ASSERT_TRUE(layer.CreateGraphicsItems());
    ASSERT_EQ(layer.GetObjectCount(), 3);
    for (const QVector<MGraphicsBase*>& group : layer.GetItems()) {
        ASSERT_EQ(group.size(), 1);
        EXPECT_FALSE(dynamic_cast<QGraphicsItem*>(group[0])->isVisible());
    }
    EXPECT_EQ(layer.GetBounds().xmax, 50);
    EXPECT_EQ(layer.GetTimeStamp(), TimeStamp(0, 100, true, true));
}

TEST_F(MapLayerTest, TimeComesFromTheAnimatedWindowOnly)
{
    StandInMapWindow window;
    FillMap(window);
    EXPECT_EQ(squareLayer->GetTime(), 50);
    window.time = 70;
    EXPECT_EQ(squareLayer->GetTime(), 70);

    Recorded<MCanvasWindow> still;
    auto* canvas = new MMapCanvas(&still);
    auto* layer = new MMapLayer(MLayer::Polygons, squares);
    canvas->AddGeoLayer(layer, 0);
    EXPECT_EQ(layer->GetTime(), -1) << "a canvas window that does not animate";
    ASSERT_TRUE(squares->SetStatic(true));
    EXPECT_EQ(layer->GetTime(), 0);
    EXPECT_EQ(squareLayer->GetTime(), 0) << "static whatever the window's time";
}

TEST_F(MapLayerTest, PairLinksAreReusedReplacedAndGoWithTheLayer)
{
    StandInMapWindow window;
    FillMap(window);
    squareLayer->ShowPairLinks({ { 0, 1 }, { 1, 2 } });
    ASSERT_EQ(squareLayer->GetPairLinkCount(), 2);
    QList<QGraphicsLineItem*> lines;
    for (QGraphicsItem* item : window.canvas->scene()->items())
        if (auto* line = dynamic_cast<QGraphicsLineItem*>(item))
            lines << line;
    ASSERT_EQ(lines.size(), 2);
    // From the second object's centre to the first's.
    QGraphicsLineItem* firstLink = nullptr;
    for (QGraphicsLineItem* line : lines)
        if (line->line() == QLineF(QPointF(25, 5), QPointF(5, 5)))
            firstLink = line;
    ASSERT_TRUE(firstLink);
    EXPECT_EQ(firstLink->pen().color(), QColor(150, 150, 150));
    EXPECT_TRUE(firstLink->pen().isCosmetic());

    // The kept pair keeps its line; the other goes, a new one comes.
    squareLayer->ShowPairLinks({ { 0, 1 }, { 0, 2 } });
    EXPECT_EQ(squareLayer->GetPairLinkCount(), 2);
    EXPECT_TRUE(window.canvas->scene()->items().contains(firstLink));
    squareLayer->ShowPairLinks({});
    EXPECT_EQ(squareLayer->GetPairLinkCount(), 0);

    squareLayer->ShowPairLinks({ { 0, 1 } });
    squareLayer->SetVisible(false);
    EXPECT_EQ(squareLayer->GetPairLinkCount(), 0);
    squareLayer->SetVisible(true);
    EXPECT_EQ(squareLayer->GetPairLinkCount(), 0) << "showing the layer does not bring them back";
    squareLayer->SetVisible(false);
    squareLayer->ShowPairLinks({ { 0, 1 } });
    EXPECT_EQ(squareLayer->GetPairLinkCount(), 0) << "a hidden layer draws none";
}

TEST_F(MapLayerTest, NeighbourListingNamesObjectsFromOne)
{
    StandInMapWindow window;
    FillMap(window);
    ASSERT_TRUE(squares->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(squares, false)));
    const int weights = squares->GetSpatialWeightsIds().first();
    squares->GetAttributes(0)->SetAttribute(1, 1u, true);

    squareLayer->UpdateView();
    EXPECT_TRUE(controller.log.isEmpty()) << "no listing while the display is off";

    squareLayer->SetSelectedObjectWeightSetId(weights);
    squareLayer->UpdateView();
    ASSERT_EQ(controller.log.size(), 1);
    // The squares do not touch: B, object 1, has no neighbour.
    EXPECT_TRUE(controller.log[0].startsWith(QStringLiteral("Neighbor ids of object 2 using spatial weight set, ")))
        << controller.log[0].toStdString();
    EXPECT_TRUE(controller.log[0].endsWith(QStringLiteral(":\n(None)\n\n"))) << controller.log[0].toStdString();

    // The same menu entry twice switches the display on and off.
    QAction entry(nullptr);
    entry.setData((squareLayer->GetLayerId() << 16) | (weights & 0xFFFF));
    squareLayer->SetSelectedObjectWeightSetId(-1);
    QMetaObject::invokeMethod(window.canvas, "SelectedObjectAdjacencyTypeChanged", Q_ARG(QAction*, &entry));
    EXPECT_TRUE(squareLayer->GetUseSelectedObjectWeightSet());
    EXPECT_EQ(squareLayer->GetSelectedObjectWeightSetId(), weights);
    QMetaObject::invokeMethod(window.canvas, "SelectedObjectAdjacencyTypeChanged", Q_ARG(QAction*, &entry));
    EXPECT_FALSE(squareLayer->GetUseSelectedObjectWeightSet());
}

TEST_F(MapLayerTest, ShuttingDownStopsWorkersAndForgetsTheScenesItems)
{
    StandInMapWindow window;
    FillMap(window);
    squareLayer->ShowPairLinks({ { 0, 1 } });
    window.canvas->ShutDownLayers();
    EXPECT_EQ(squareLayer->GetObjectCount(), 0);
    EXPECT_EQ(pointLayer->GetObjectCount(), 0);
    EXPECT_EQ(squareLayer->GetPairLinkCount(), 0);
    // Only the rubber band is left, hidden.
    ASSERT_EQ(window.canvas->scene()->items().size(), 1);
    EXPECT_EQ(window.canvas->scene()->items().first(), window.canvas->GetSelectionRectItem());
    window.canvas->HideSelectionRect();
}
