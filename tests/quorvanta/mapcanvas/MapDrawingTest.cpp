// The map canvas on the known geography, grabbed offscreen: fills at interior pixels, background
// in the hole and outside, marker colours at the points; world points on the pixels the fit, the
// 1.2 zoom about a clicked pixel and a pan put them; selection by click, by a click on empty
// ground and by a rubber band, seen in the outline colour.

#include "MapFixture.h"

#include "layers/MLayerProperties.h"
#include "schemes/MSingleColorScheme.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QMouseEvent>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The fitted view: the world widened or heightened to the viewport's aspect less a 10-pixel margin
// all round, at the scale that puts its width into W - 20 pixels; y grows upward.
struct FitView
{
    FitView(const QRectF& world, const QSize& viewport)
    {
        const double W = viewport.width();
        const double H = viewport.height();
        const double aspect = (W - 20) / (H - 20);
        copy = world;
        if (world.width() / world.height() < aspect) {
            const double width = aspect * world.height();
            copy.setX(world.x() - (width - world.width()) / 2);
            copy.setWidth(width);
        } else {
            const double height = world.width() / aspect;
            copy.setY(world.y() - (height - world.height()) / 2);
            copy.setHeight(height);
        }
        scale = (W - 20) / copy.width();
    }
    QPointF Pixel(const QPointF& world) const
    {
        return QPointF(10 + (world.x() - copy.x()) * scale, 10 + (copy.y() + copy.height() - world.y()) * scale);
    }
    QRectF copy;
    double scale;
};

QColor At(const QImage& image, const QPointF& pixel) { return image.pixelColor(pixel.toPoint()); }

QColor Blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Within two units per channel: blends round either way.
bool Near(const QColor& a, const QColor& b)
{
    const bool near =
        std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    if (!near)
        qWarning("%s is not near %s", qPrintable(a.name()), qPrintable(b.name()));
    return near;
}

bool Selected(MGeoVectorData* geography, int object)
{
    return geography->GetAttributes(0)->GetAttribute(1, unsigned(object));
}

} // namespace

class MapDrawingTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        window.resize(522, 222);
        FillMap(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(*window.canvas, *squareLayer), 10000);
    }

    // The workers stop before the block store goes.
    void TearDown() override
    {
        window.canvas->ShutDownLayers();
        MapFixture::TearDown();
    }

    QPoint PixelOf(const QPointF& world) const { return window.canvas->mapFromScene(world); }

    StandInMapWindow window;
};

TEST_F(MapDrawingTest, FittedMapShowsFillsHoleBackgroundAndMarkers)
{
    MMapCanvas* canvas = window.canvas;
    EXPECT_TRUE(canvas->IsZoomedToFit());
    EXPECT_EQ(canvas->GetWorldRect(), QRectF(0, 0, 50, 10));
    const FitView fit(canvas->GetWorldRect(), canvas->viewport()->size());
    EXPECT_DOUBLE_EQ(canvas->transform().m11(), fit.scale);
    EXPECT_DOUBLE_EQ(canvas->transform().m22(), -fit.scale);

    const QImage image = Grab(*canvas);
    const struct
    {
        const char* what;
        QPointF world;
        QColor color;
    } cases[] = {
        { "inside A", { 5, 5 }, kFillA },
        { "inside B, left of the hole", { 21.5, 5 }, kFillB },
        { "inside B, below the hole", { 25, 1.5 }, kFillB },
        { "inside C", { 45, 5 }, kFillC },
        { "the hole of B", { 25, 5 }, kBackground },
        { "between A and B, above the point", { 15, 9 }, kBackground },
        { "above the squares", { 25, 13 }, kBackground },
        { "the point between A and B", { 15, 5 }, QColor(128, 128, 128) },
        { "the point between B and C", { 35, 5 }, QColor(128, 128, 128) },
    };
    for (const auto& c : cases) {
        const QPointF pixel = fit.Pixel(c.world);
        EXPECT_LE((QPointF(PixelOf(c.world)) - pixel).manhattanLength(), 2) << c.what;
        EXPECT_EQ(At(image, pixel), c.color) << c.what << " at " << pixel.x() << ", " << pixel.y();
    }
}

TEST_F(MapDrawingTest, ZoomAtClickedPixelThenPanMovesWorldPointsAsTheTransformSays)
{
    MMapCanvas* canvas = window.canvas;
    QWidget* viewport = canvas->viewport();
    const QSize fitted = viewport->size();
    const FitView fit(canvas->GetWorldRect(), fitted);

    // The zoom-in tool clicked on the hole's centre.
    canvas->SetToolMode(MLayerCanvas::ZoomInMode);
    const QPoint clicked = fit.Pixel(QPointF(25, 5)).toPoint();
    const QPointF centre = canvas->mapToScene(clicked);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, clicked);
    EXPECT_FALSE(canvas->IsZoomedToFit());
    const double zoomed = 1.2 * fit.scale;
    EXPECT_DOUBLE_EQ(canvas->transform().m11(), zoomed);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*canvas, *squareLayer), 10000);

    // The clicked point sits where the centre of the viewport was when the view centred on it
    // (the scroll bars that the zoom brings take their room from the right and the bottom); any
    // other point lies at the zoomed scale from it.
    const QPointF middle(fitted.width() / 2.0, fitted.height() / 2.0);
    const auto zoomedPixel = [&](const QPointF& world) {
        return middle + QPointF((world.x() - centre.x()) * zoomed, -(world.y() - centre.y()) * zoomed);
    };
    QImage image = Grab(*canvas);
    const QPointF a(5, 5);
    const QPointF c(45, 5);
    for (const QPointF& world : { a, c, QPointF(25, 1.5) })
        EXPECT_LE((QPointF(PixelOf(world)) - zoomedPixel(world)).manhattanLength(), 2)
            << world.x() << ", " << world.y();
    EXPECT_EQ(At(image, zoomedPixel(QPointF(8, 5))), kFillA);
    EXPECT_EQ(At(image, zoomedPixel(QPointF(42, 5))), kFillC);
    EXPECT_EQ(At(image, zoomedPixel(QPointF(25, 5))), kBackground);

    // A pan by (-30, -8) pixels: everything moves with the mouse.
    canvas->SetToolMode(MLayerCanvas::PanMode);
    const QPoint from = zoomedPixel(QPointF(25, 5)).toPoint();
    const QPoint offset(-30, -8);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    DragTo(viewport, from + offset);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + offset);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*canvas, *squareLayer), 10000);
    image = Grab(*canvas);
    const auto pannedPixel = [&](const QPointF& world) { return zoomedPixel(world) + QPointF(offset); };
    for (const QPointF& world : { a, c })
        EXPECT_LE((QPointF(PixelOf(world)) - pannedPixel(world)).manhattanLength(), 2)
            << world.x() << ", " << world.y() << " at " << PixelOf(world).x() << ", " << PixelOf(world).y();
    EXPECT_EQ(At(image, pannedPixel(QPointF(8, 5))), kFillA);
    EXPECT_EQ(At(image, pannedPixel(QPointF(21.5, 5))), kFillB);
    EXPECT_EQ(At(image, pannedPixel(QPointF(25, 5))), kBackground);
}

// The extent in pixels of what is not the background along the row and the column through the
// pixel.
QSize Extent(const QImage& image, const QPoint& centre)
{
    int left = centre.x();
    int right = centre.x();
    int top = centre.y();
    int bottom = centre.y();
    while (left > 0 && image.pixelColor(left - 1, centre.y()) != kBackground)
        --left;
    while (right + 1 < image.width() && image.pixelColor(right + 1, centre.y()) != kBackground)
        ++right;
    while (top > 0 && image.pixelColor(centre.x(), top - 1) != kBackground)
        --top;
    while (bottom + 1 < image.height() && image.pixelColor(centre.x(), bottom + 1) != kBackground)
        ++bottom;
    return QSize(right - left + 1, bottom - top + 1);
}

TEST_F(MapDrawingTest, MarkersKeepTheirPixelsAndAreClickedByThemWhenZoomedIn)
{
    MMapCanvas* canvas = window.canvas;
    QWidget* viewport = canvas->viewport();
    const double fitScale = canvas->transform().m11();
    const QPointF well(15, 5);
    const QSize fitted = Extent(Grab(*canvas), PixelOf(well));
    EXPECT_GE(fitted.width(), 4);
    EXPECT_LE(fitted.width(), 20);

    // Eight clicks of the zoom-in tool on the point: 1.2 to the eighth, about 4.3 times.
    canvas->SetToolMode(MLayerCanvas::ZoomInMode);
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, PixelOf(well));
    EXPECT_NEAR(canvas->transform().m11() / fitScale, std::pow(1.2, 8), 1e-9);
    // The marker lands on the nearest whole pixel either way: its extent may differ by one.
    const QSize zoomed = Extent(Grab(*canvas), PixelOf(well));
    EXPECT_LE(std::abs(zoomed.width() - fitted.width()), 1) << zoomed.width() << " " << fitted.width();
    EXPECT_LE(std::abs(zoomed.height() - fitted.height()), 1) << zoomed.height() << " " << fitted.height();

    // A click two pixels off the centre picks the point; one beyond the marker clears it.
    canvas->SetToolMode(MLayerCanvas::SelectMode);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, PixelOf(well) + QPoint(2, -1));
    EXPECT_TRUE(Selected(wells, 0));
    EXPECT_FALSE(Selected(wells, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, PixelOf(well) + QPoint(fitted.width() + 4, 0));
    EXPECT_FALSE(Selected(wells, 0));
}

TEST_F(MapDrawingTest, AnItemThatChangesIsRepaintedOnTheScreen)
{
    // Read from the window's own pixels, not from a fresh rendering: the item's change alone must
    // bring the repaint of its area.
    MMapCanvas* canvas = window.canvas;
    const QPoint insideB = canvas->viewport()->mapTo(&window, PixelOf(QPointF(21.5, 5)));
    const QPoint point = canvas->viewport()->mapTo(&window, PixelOf(QPointF(35, 5)));
    auto onScreen = [&](const QPoint& pixel) {
        return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().pixelColor(pixel);
    };
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(insideB), kFillB, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(point), QColor(128, 128, 128), 5000);

    squareLayer->GetItems()[1][0]->AsGraphicsItem()->hide();
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(insideB), kBackground, 5000);
    pointLayer->GetItems()[1][0]->AsGraphicsItem()->hide();
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(point), kBackground, 5000);
    squareLayer->GetItems()[1][0]->AsGraphicsItem()->show();
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(insideB), kFillB, 5000);
}

TEST_F(MapDrawingTest, APartOfTheViewDrawsTheMarkersAndOutlinesThatReachIntoIt)
{
    // The part starts two pixels right of the point between A and B and one pixel right of A's
    // right edge: neither the point's position nor A's box lies in it, but the marker and A's
    // outline reach into its first columns.
    MMapCanvas* canvas = window.canvas;
    const QPoint well = PixelOf(QPointF(15, 5));
    const QPoint aEdge = PixelOf(QPointF(10, 5));
    const QImage whole = Grab(*canvas);
    const QColor marker = whole.pixelColor(well + QPoint(2, 0));
    ASSERT_EQ(marker, QColor(128, 128, 128)) << "the marker reaches two pixels right of its centre";
    ASSERT_NE(whole.pixelColor(aEdge), kFillA) << "the outline darkens A's edge pixel";

    for (const QPoint& corner : { well + QPoint(2, -10), aEdge + QPoint(0, -10) }) {
        const QRect part(corner, QSize(20, 20));
        QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(kBackground);
        {
            QPainter painter(&image);
            painter.setRenderHints(canvas->renderHints());
            canvas->render(&painter, QRectF(image.rect()), part);
        }
        EXPECT_EQ(image.pixelColor(0, 10), whole.pixelColor(corner + QPoint(0, 10)))
            << "the part's first column as in the whole view, at " << corner.x();
        EXPECT_NE(image.pixelColor(0, 10), kBackground) << corner.x();
    }
}

TEST_F(MapDrawingTest, ClickSelectsTheSquareAndEmptyGroundClears)
{
    MMapCanvas* canvas = window.canvas;
    QWidget* viewport = canvas->viewport();
    const FitView fit(canvas->GetWorldRect(), viewport->size());
    int selectionSignals = 0;
    QObject::connect(canvas, &MLayerCanvas::selectionChangedSignal, [&] { ++selectionSignals; });

    // The points lie on top: the squares layer goes first to be the one clicked.
    canvas->MoveLayer(squareLayer->GetLayerId(), 0);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, fit.Pixel(QPointF(21.5, 5)).toPoint());
    EXPECT_FALSE(Selected(squares, 0));
    EXPECT_TRUE(Selected(squares, 1));
    EXPECT_FALSE(Selected(squares, 2));
    EXPECT_GT(selectionSignals, 0);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*canvas, *squareLayer), 10000);
    const QImage image = Grab(*canvas);
    // B's outline takes the selection colour on its left edge; A's keeps black.
    // The edges lie on pixel borders, so each one-pixel outline covers half of the pixels either
    // side: B's is the even blend of the selection colour with the background outside and with B's
    // fill inside; A's the blend of black with them.
    const QPoint bEdge = fit.Pixel(QPointF(20, 5)).toPoint();
    const QPoint aEdge = fit.Pixel(QPointF(0, 5)).toPoint();
    EXPECT_TRUE(Near(image.pixelColor(bEdge - QPoint(1, 0)), Blend(kHighlight, kBackground)));
    EXPECT_TRUE(Near(image.pixelColor(bEdge), Blend(kHighlight, kFillB)));
    EXPECT_TRUE(Near(image.pixelColor(aEdge - QPoint(1, 0)), Blend(Qt::black, kBackground)));
    EXPECT_TRUE(Near(image.pixelColor(aEdge), Blend(Qt::black, kFillA)));
    EXPECT_EQ(At(image, fit.Pixel(QPointF(21.5, 5))), kFillB) << "the fill stays";

    // The hole is empty ground.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, fit.Pixel(QPointF(25, 5)).toPoint());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Selected(squares, i)) << i;
    QTRY_VERIFY_WITH_TIMEOUT(Near(Grab(*canvas).pixelColor(bEdge), Blend(Qt::black, kFillB)), 5000);
}

TEST_F(MapDrawingTest, ASelectedSquareRisesAboveEveryLayerOfTheCanvas)
{
    // A grey cover over all three squares, on top of the points and the squares: three layers, the
    // squares at z 0. B, selected while the squares layer draws selections with a fill of its own,
    // takes z 3 + 2 and shows the selection colour through the cover; A stays under it.
    const QColor kCover(120, 120, 120);
    VELTBuilder builder(RectInT(Rect2D { -5, 55, -5, 15 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    builder.CreateChain(
        { new KRPolygon(QPolygonF(QVector<QPointF> { { -5, -5 }, { 55, -5 }, { 55, 15 }, { -5, 15 } })) },
        { Range("[0,100]") }, 0);
    MGeoVectorData* cover = Register(builder, QStringLiteral("cover"));
    ASSERT_TRUE(cover);
    MMapCanvas* canvas = window.canvas;
    auto* coverLayer = new MMapLayer(MLayer::Polygons, cover);
    ASSERT_TRUE(coverLayer->CreateGraphicsItems());
    canvas->AddGeoLayer(coverLayer, 0);
    coverLayer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(kCover, 1, 1), DataId(-1)));
    canvas->UpdateTime(window.time, DateOnly);
    MLayerProperties properties = squareLayer->GetProperties();
    properties.drawSelectedFill = true;
    properties.selectedFillColor = kHighlight;
    properties.selectedFillPattern = 1;
    squareLayer->SetProperties(properties);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*canvas, *squareLayer) && Settled(*canvas, *coverLayer), 10000);
    const QPointF insideA(5, 5), insideB(21.5, 5);
    EXPECT_EQ(Grab(*canvas).pixelColor(PixelOf(insideB)), kCover);

    // Clicked with the squares on top, as the canvas selects in its first layer, then put back
    // at the bottom.
    canvas->MoveLayer(squareLayer->GetLayerId(), 0);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(insideB));
    ASSERT_TRUE(Selected(squares, 1));
    canvas->MoveLayer(squareLayer->GetLayerId(), 2);
    ASSERT_EQ(canvas->GetLayers().last(), squareLayer);
    EXPECT_EQ(squareLayer->GetZValue(), 0);
    auto* itemB = dynamic_cast<QGraphicsItem*>(squareLayer->GetItems()[1][0]);
    ASSERT_TRUE(itemB);
    EXPECT_EQ(itemB->zValue(), 5.0);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*canvas, *squareLayer) && Settled(*canvas, *coverLayer), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Grab(*canvas).pixelColor(PixelOf(insideB)), kHighlight, 5000);
    EXPECT_EQ(Grab(*canvas).pixelColor(PixelOf(insideA)), kCover);
}

TEST_F(MapDrawingTest, RubberBandSelectsExactlyTheSquaresItMeets)
{
    MMapCanvas* canvas = window.canvas;
    QWidget* viewport = canvas->viewport();
    const FitView fit(canvas->GetWorldRect(), viewport->size());
    canvas->MoveLayer(squareLayer->GetLayerId(), 0);

    // From above A's left half to below the gap between B and C: A and B, not C.
    const QPoint from = fit.Pixel(QPointF(2, 12)).toPoint();
    const QPoint to = fit.Pixel(QPointF(35, -2)).toPoint();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    DragTo(viewport, from + QPoint(5, 5));
    EXPECT_EQ(canvas->GetDragState(), MLayerCanvas::NoDrag) << "ten pixels make no rubber band";
    DragTo(viewport, from + QPoint(6, 5));
    EXPECT_EQ(canvas->GetDragState(), MLayerCanvas::DrawingRect) << "eleven do";
    DragTo(viewport, to);
    EXPECT_EQ(canvas->GetDragState(), MLayerCanvas::DrawingRect);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(Selected(squares, 0));
    EXPECT_TRUE(Selected(squares, 1));
    EXPECT_FALSE(Selected(squares, 2));
    // The dragged corner was clipped to the world; the pressed one stays where it was.
    const QRectF band = canvas->GetSelectionRectItem()->rect();
    EXPECT_DOUBLE_EQ(band.top(), 0);
    EXPECT_GT(band.bottom(), 11);

    // A second band over C alone, without Shift, replaces the selection.
    const QPoint second = fit.Pixel(QPointF(38, 12)).toPoint();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, second);
    DragTo(viewport, fit.Pixel(QPointF(52, -2)).toPoint());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, fit.Pixel(QPointF(52, -2)).toPoint());
    EXPECT_FALSE(Selected(squares, 0));
    EXPECT_FALSE(Selected(squares, 1));
    EXPECT_TRUE(Selected(squares, 2));
}

TEST_F(MapDrawingTest, ZoomedToOneSquareTheOthersGiveTheirRingsBack)
{
    MMapCanvas* canvas = window.canvas;
    QWidget* viewport = canvas->viewport();
    const FitView fit(canvas->GetWorldRect(), viewport->size());
    const auto polygon = [&](int object) { return static_cast<MMapPolygon*>(squareLayer->GetItems()[object][0]); };
    for (int object = 0; object < 3; ++object)
        ASSERT_FALSE(polygon(object)->GetRings().isEmpty()) << "fitted, every square holds its rings";

    // The zoom-in tool's band over the upper-left part of A.
    canvas->SetToolMode(MLayerCanvas::ZoomInMode);
    const QPoint from = fit.Pixel(QPointF(-0.5, 11)).toPoint();
    const QPoint to = fit.Pixel(QPointF(6, 4)).toPoint();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    DragTo(viewport, from + QPoint(6, 5));
    DragTo(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_FALSE(canvas->IsZoomedToFit());
    const QRectF visible = canvas->mapToScene(viewport->rect()).boundingRect();
    ASSERT_LT(visible.right(), 20) << "B and C are out of view";

    // A is rebuilt for the new view; B and C, out of it, hold no rings once the worker is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!polygon(0)->IsQueued() && polygon(0)->GetTransform() == canvas->transform()
                                 && polygon(1)->GetRings().isEmpty() && polygon(2)->GetRings().isEmpty(),
                             10000);
    EXPECT_EQ(polygon(0)->GetRings().size(), 1);
    EXPECT_EQ(At(Grab(*canvas), canvas->mapFromScene(QPointF(5, 5))), kFillA);
}
