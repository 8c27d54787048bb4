// Point markers in a view that scales and flips its y axis as a map does: the marker keeps its
// pixels at every zoom (compared with the marker drawn straight onto an image at the same device
// point), one whose centre lies just outside the view still shows its inner part, clicks find it
// by its pixels, and its bounds follow the scene units of a pixel. Markers copied from their
// cached image against the marker drawn directly, at every column of a run of pixels; and a view
// that does not save the painter between items against one that does.

#include "ItemFixtures.h"
#include "WidgetApplication.h"
#include "layers/MGraphicsLine.h"
#include "layers/MGraphicsPoint.h"
#include "layers/MGraphicsPolygon.h"
#include "layers/MarkerImages.h"
#include "layers/MarkerSpan.h"
#include "layers/PointMarker.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

const QColor kFill(10, 200, 30);
const QColor kLine(200, 10, 30);
const QColor kWhite(Qt::white);

// A 200 x 150 view without frame or scroll bars, antialiased as the canvas is, over a scene of
// point items.
class MarkerView : public ::testing::Test
{
protected:
    MarkerView() : view(&scene)
    {
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setRenderHint(QPainter::Antialiasing, true);
        view.setBackgroundBrush(Qt::white);
        view.resize(200, 150);
        scene.setSceneRect(-10000, -10000, 20000, 20000);
    }

    ~MarkerView() override { Clear(); }

    void Clear()
    {
        for (const auto& point : points)
            scene.removeItem(point.get());
        points.clear();
    }

    // A map-like transform of the given scale with the scene point (0, 0) at the view's centre;
    // the markers' span follows it.
    void Zoom(double scale)
    {
        view.setTransform(QTransform::fromScale(scale, -scale));
        view.centerOn(0, 0);
        MarkerSpan::Follow(&view);
    }

    // A point item whose position lands on the given device pixel at the current zoom.
    MGraphicsPoint* PointAt(const QPointF& device, int symbol, int size)
    {
        const QPointF position = view.viewportTransform().inverted().map(device);
        points.push_back(
            std::make_unique<MGraphicsPoint>(timeRange(0, 1, true, true), nullptr, 0, position.x(), position.y()));
        auto attributes = Attributes(1);
        SingleLook look(kFill, kLine, size, symbol);
        points.back()->ApplyLook(look, attributes.get());
        scene.addItem(points.back().get());
        return points.back().get();
    }

    QImage Grabbed() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    QGraphicsScene scene;
    QGraphicsView view;
    std::vector<std::unique_ptr<MGraphicsPoint>> points;
};

// The marker drawn straight onto a white image the size of the view, at the device point.
QImage Reference(const QSize& size, const QPoint& device, int symbol, int markerSize)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(device);
    PointMarker::Draw(&painter, symbol, markerSize, kFill, kLine);
    return image;
}

// The largest difference of a colour channel between the two images over the square of the given
// half side around the centre.
int LargestDifference(const QImage& a, const QImage& b, const QPoint& centre, int half)
{
    int largest = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y)
        for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)) });
        }
    return largest;
}

TEST_F(MarkerView, MarkersKeepTheirPixelsAtEveryZoom)
{
    for (double scale : { 1.0, 16.0, 0.01, 3000.0 }) {
        Zoom(scale);
        Clear();
        PointAt(QPointF(60, 70), 0, 12);
        PointAt(QPointF(140, 70), 20, 12);
        const QImage image = Grabbed();
        // The circle's antialiased edge blends twice through the marker's image.
        EXPECT_LE(LargestDifference(image, Reference(image.size(), QPoint(60, 70), 0, 12), QPoint(60, 70), 12), 8)
            << "circle at scale " << scale;
        EXPECT_EQ(LargestDifference(image, Reference(image.size(), QPoint(140, 70), 20, 12), QPoint(140, 70), 12), 0)
            << "X at scale " << scale;
    }
}

TEST_F(MarkerView, AMarkerCentredJustOutsideTheViewShowsItsInnerPart)
{
    // A filled square of size 12: its fill reaches 6 pixels either side of its centre, its
    // outline half a pixel further.
    for (double scale : { 1.0, 16.0, 0.01 }) {
        Zoom(scale);
        PointAt(QPointF(-3, 40), 3, 12);
        PointAt(QPointF(100, 153), 3, 12);
        const QImage image = Grabbed();
        EXPECT_EQ(image.pixelColor(0, 40), kFill) << scale;
        EXPECT_EQ(image.pixelColor(1, 40), kFill) << scale;
        EXPECT_EQ(image.pixelColor(5, 40), kWhite) << scale;
        EXPECT_EQ(image.pixelColor(100, 149), kFill) << scale;
        EXPECT_EQ(image.pixelColor(100, 148), kFill) << scale;
        EXPECT_EQ(image.pixelColor(100, 144), kWhite) << scale;
    }
}

TEST_F(MarkerView, ClicksFindTheMarkerByItsPixels)
{
    // Size 12: the item's pixel bounds run from 6 before the centre to 7 after it.
    for (double scale : { 1.0, 16.0, 0.01 }) {
        Zoom(scale);
        MGraphicsPoint* point = PointAt(QPointF(100, 75), 3, 12);
        const auto found = [&](int dx, int dy) {
            const QRectF pixel = view.mapToScene(QRect(QPoint(100 + dx, 75 + dy), QSize(1, 1))).boundingRect();
            return scene.items(pixel, Qt::IntersectsItemShape, Qt::DescendingOrder, view.transform()).contains(point);
        };
        EXPECT_TRUE(found(0, 0)) << scale;
        EXPECT_TRUE(found(5, 0)) << scale;
        EXPECT_TRUE(found(-5, -5)) << scale;
        EXPECT_FALSE(found(9, 0)) << scale;
        EXPECT_FALSE(found(0, -9)) << scale;
        EXPECT_FALSE(found(-9, 9)) << scale;
        Clear();
    }
}

TEST_F(MarkerView, BoundsCoverTheMarkerAfterZoomingOut)
{
    scene.setBspTreeDepth(7);
    Zoom(16);
    MGraphicsPoint* point = PointAt(QPointF(100, 75), 3, 12);
    Zoom(0.5);
    // The scene's index was rebuilt for the new bounds, at the depth it had, and finds the point.
    EXPECT_EQ(scene.bspTreeDepth(), 7);
    const QPoint at = view.mapFromScene(point->pos());
    EXPECT_TRUE(scene.items(view.mapToScene(QRect(at - QPoint(1, 1), QSize(3, 3))).boundingRect()).contains(point));
    // The marker's 13 pixels at 2 scene units each, inside the bounds, flipped or not.
    const QRectF bounds = point->boundingRect();
    EXPECT_LE(bounds.left(), -7 * 2.0);
    EXPECT_GE(bounds.right(), 7 * 2.0);
    EXPECT_LE(bounds.top(), -7 * 2.0);
    EXPECT_GE(bounds.bottom(), 7 * 2.0);
    EXPECT_TRUE(bounds.contains(point->shape().boundingRect()));
    // New items take the scene's span.
    MGraphicsPoint* later = PointAt(QPointF(50, 50), 3, 12);
    EXPECT_EQ(later->boundingRect().size(), bounds.size());
}

TEST(MarkerSpan, SpanFollowsTheUnitsOfAPixel)
{
    struct Case
    {
        QSizeF current;
        QSizeF needed;
        QSizeF span;
    } cases[] = {
        { QSizeF(), QSizeF(0.5, 0.25), QSizeF(1.25, 0.625) },              // first view: 2.5 times its units
        { QSizeF(1.25, 0.625), QSizeF(0.5, 0.25), QSizeF(1.25, 0.625) },   // the same zoom
        { QSizeF(1.25, 0.625), QSizeF(0.05, 0.025), QSizeF(1.25, 0.625) }, // zoomed in 10 times: kept
        { QSizeF(1.25, 0.625), QSizeF(0.6, 0.3), QSizeF(1.25, 0.625) },    // out a little: kept
        { QSizeF(1.25, 0.625), QSizeF(0.7, 0.25), QSizeF(1.75, 0.625) },   // out along x beyond it
        { QSizeF(1.25, 0.625), QSizeF(0.5, 0.4), QSizeF(1.25, 1) },        // and along y
        { QSizeF(256, 256), QSizeF(0.5, 0.5), QSizeF(1.25, 1.25) },        // 512 times too wide: remade
        { QSizeF(256, 256), QSizeF(0.5, 2), QSizeF(256, 256) },            // too wide along x only: kept
        { QSizeF(1.25, 0.625), QSizeF(), QSizeF(1.25, 0.625) },            // no usable scale
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkerSpan::Next(c.current, c.needed), c.span) << c.needed.width() << " " << c.needed.height();
    EXPECT_EQ(MarkerSpan::UnitsPerPixel(QTransform::fromScale(2, -4)), QSizeF(0.5, 0.25));
    EXPECT_EQ(MarkerSpan::UnitsPerPixel(QTransform(1, 0, 0, -1, 500, 20)), QSizeF(1, 1));
    EXPECT_TRUE(MarkerSpan::UnitsPerPixel(QTransform::fromScale(0, 1)).isEmpty());
    EXPECT_EQ(MarkerSpan::Of(nullptr), QSizeF(1, 1));
}

// Every marker through its image against the marker drawn directly, at a whole device pixel.
// Antialiased edges blend twice (marker onto the clear image, image onto the background) and may
// differ by a few levels.
TEST(MarkerImages, CopiesMatchTheMarkerDrawnDirectly)
{
    for (int size : { 1, 6, 20, MarkerImages::kMaxSize })
        for (int symbol = 0; symbol < PointMarker::kSymbolCount; ++symbol) {
            QImage direct(160, 160, QImage::Format_ARGB32_Premultiplied);
            direct.fill(Qt::white);
            QImage copied = direct;
            QPainter a(&direct);
            a.setRenderHint(QPainter::Antialiasing, true);
            a.translate(80, 80);
            PointMarker::Draw(&a, symbol, size, kFill, kLine);
            a.end();
            QPainter b(&copied);
            b.setRenderHint(QPainter::Antialiasing, true);
            b.translate(80, 80);
            ASSERT_TRUE(MarkerImages::Draw(&b, symbol, size, kFill, kLine));
            b.end();
            EXPECT_LE(LargestDifference(direct, copied, QPoint(80, 80), 79), 8)
                << "symbol " << symbol << " size " << size;
        }
}

// A copy lands alike wherever its rows start on the device: at each of the eight columns of a run
// of pixels that Qt blends together, and cut by the device's left and right edges.
TEST(MarkerImages, CopiesMatchTheMarkerDrawnDirectlyAtEveryColumn)
{
    for (int size : { 6, 20 })
        for (int symbol = 0; symbol < PointMarker::kSymbolCount; ++symbol)
            for (int column : { 80, 81, 82, 83, 84, 85, 86, 87, 2, 157 }) {
                QImage direct(160, 160, QImage::Format_ARGB32_Premultiplied);
                direct.fill(Qt::white);
                QImage copied = direct;
                QPainter a(&direct);
                a.setRenderHint(QPainter::Antialiasing, true);
                a.translate(column, 80);
                PointMarker::Draw(&a, symbol, size, kFill, kLine);
                a.end();
                QPainter b(&copied);
                b.setRenderHint(QPainter::Antialiasing, true);
                b.translate(column, 80);
                ASSERT_TRUE(MarkerImages::Draw(&b, symbol, size, kFill, kLine));
                b.end();
                EXPECT_LE(LargestDifference(direct, copied, QPoint(80, 80), 79), 8)
                    << "symbol " << symbol << " size " << size << " column " << column;
            }
}

TEST(MarkerImages, LeavesToDirectDrawingWhatACopyWouldChange)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(20, 20);
    EXPECT_FALSE(MarkerImages::Draw(&painter, 0, 6, kFill, kLine)); // aliased
    painter.setRenderHint(QPainter::Antialiasing, true);
    EXPECT_FALSE(MarkerImages::Draw(&painter, 0, MarkerImages::kMaxSize + 1, kFill, kLine));
    EXPECT_FALSE(MarkerImages::Draw(&painter, 22, 6, kFill, kLine));
    EXPECT_FALSE(MarkerImages::Draw(&painter, 0, 0, kFill, kLine));
    painter.setOpacity(0.5);
    EXPECT_FALSE(MarkerImages::Draw(&painter, 0, 6, kFill, kLine));
    painter.setOpacity(1);
    painter.scale(2, 2);
    EXPECT_FALSE(MarkerImages::Draw(&painter, 0, 6, kFill, kLine));
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 20), kWhite);
}

// Polygons (with a hole, with a pattern and a wide outline, collapsed to a dash), a line, markers
// of every symbol and the canvas's own rubber band and link lines, painted by a view that saves the
// painter around each item and by one that does not.
TEST(PainterState, ItemsDrawTheSameWithoutThePainterSavedBetweenThem)
{
    QGraphicsScene scene;
    std::vector<std::unique_ptr<QGraphicsItem>> items;
    const auto look = std::make_unique<SingleLook>(kFill, kLine, 9, 0);
    auto attributes = Attributes(1, { 0 });
    auto addPolygon = [&](const QList<QPolygonF>& rings, int brush, int width) {
        QRectF bounds;
        for (const QPolygonF& ring : rings)
            bounds |= ring.boundingRect();
        auto* polygon = new MGraphicsPolygon(timeRange(0, 1, true, true), nullptr, 0, bounds, rings);
        static_cast<MSingleColorScheme*>(look->fillColors.GetScheme())->SetSingleColor(kFill, brush, 1);
        static_cast<MSingleSizeScheme*>(look->lineWidths.GetScheme())->SetSize(width);
        polygon->ApplyLook(*look, nullptr);
        items.emplace_back(polygon);
    };
    addPolygon({ Ring({ { 10, 10 }, { 90, 10 }, { 90, 90 }, { 10, 90 }, { 10, 10 } }),
                 Ring({ { 30, 30 }, { 60, 30 }, { 60, 60 }, { 30, 60 }, { 30, 30 } }) },
               Qt::SolidPattern, 1);
    addPolygon({ Ring({ { 100, 10 }, { 190, 20 }, { 150, 90 }, { 100, 10 } }) }, Qt::Dense4Pattern, 3);
    addPolygon({ Ring({ { 20, 100 }, { 90, 110 }, { 40, 180 }, { 20, 100 } }) }, Qt::DiagCrossPattern, 2);
    auto* line = new MGraphicsLine(timeRange(0, 1, true, true), nullptr, 0, QRectF(100, 100, 90, 80),
                                   { QVector<QPointF> { { 100, 100 }, { 190, 180 }, { 120, 170 } } });
    line->ApplyLook(*look, nullptr);
    items.emplace_back(line);
    for (int symbol = 0; symbol < PointMarker::kSymbolCount; ++symbol) {
        auto* point = new MGraphicsPoint(timeRange(0, 1, true, true), nullptr, 0, 15 + (symbol % 11) * 17,
                                         200 + (symbol / 11) * 20 + 0.3);
        SingleLook pointLook(kFill, kLine, 8 + symbol % 3, symbol);
        point->ApplyLook(pointLook, symbol % 2 ? attributes.get() : nullptr);
        items.emplace_back(point);
    }
    auto* band = new QGraphicsRectItem(QRectF(50, 50, 100, 100));
    QPen cosmetic(Qt::black, 0);
    cosmetic.setCosmetic(true);
    band->setPen(cosmetic);
    band->setBrush(QColor(200, 200, 200, 150));
    band->setZValue(100);
    items.emplace_back(band);
    auto* link = new QGraphicsLineItem(QLineF(10, 230, 190, 190));
    link->setPen(QPen(Qt::blue, 2));
    items.emplace_back(link);
    for (const auto& item : items)
        scene.addItem(item.get());

    QImage images[2];
    for (int saving = 0; saving < 2; ++saving) {
        QGraphicsView view(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setRenderHint(QPainter::Antialiasing, true);
        view.setBackgroundBrush(Qt::white);
        view.setOptimizationFlag(QGraphicsView::DontSavePainterState, saving == 0);
        view.resize(410, 500);
        view.setSceneRect(0, 0, 205, 250);
        view.setTransform(QTransform::fromScale(2, 2));
        MarkerSpan::Follow(&view);
        images[saving] = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    ASSERT_FALSE(images[0].isNull());
    EXPECT_EQ(images[0], images[1]);
    // The images show the items: the first polygon's fill, its hole, and a marker.
    EXPECT_EQ(images[0].pixelColor(40, 40), kFill);
    EXPECT_EQ(images[0].pixelColor(90, 90), kWhite);
    for (const auto& item : items)
        scene.removeItem(item.get());
}

} // namespace
