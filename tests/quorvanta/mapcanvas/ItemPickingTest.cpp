// Picking through a layer's spatial tree against Qt's own test of every item of the canvas's item
// scene (QGraphicsScene::items, which visits each item of a scene without an index): the same items
// in the same order from the top, for random rectangles from a pixel to most of the view in the
// four selection modes, over random points (some sharing a place, some selected and so drawn
// larger and above the others) and over the squares with a hole; fitted, zoomed in and zoomed out.

#include "MapFixture.h"

#include "layers/MLayerProperties.h"
#include "schemes/MSingleSizeScheme.h"

#include <QGraphicsScene>
#include <QRandomGenerator>

#include <cmath>
#include <functional>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kPoints = 400;
// Points 0 to 149 share five places, 30 at each.
constexpr int kShared = 150;
constexpr int kPlaces = 5;

} // namespace

class ItemPickingTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        QRandomGenerator random(20240611);
        VELTBuilder builder(RectInT(Rect2D { 0, 50, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < kPoints; ++i) {
            const int place = i % kPlaces;
            const QPointF p = i < kShared ? QPointF(5 + 10 * place, 2 + 1.5 * place)
                                          : QPointF(random.bounded(50.0), random.bounded(10.0));
            builder.CreateChain({ new KRPoint(p.x(), p.y()) }, { Range("[0,100]") }, i);
        }
        scattered = Register(builder, QStringLiteral("scattered"));
        ASSERT_TRUE(scattered);
        window.resize(522, 222);
        FillMap(window);
        pickLayer = new MMapLayer(MLayer::Points, scattered);
        ASSERT_TRUE(pickLayer->CreateGraphicsItems());
        window.canvas->AddGeoLayer(pickLayer, 0);
        MLayerProperties properties = pickLayer->GetProperties();
        properties.pointSizeScheme = MLayerSizeScheme(new MSingleSizeScheme(8), DataId(), false);
        properties.drawSelectedPointSize = true;
        properties.selectedPointSize = 15;
        pickLayer->SetProperties(properties);
        window.canvas->UpdateTime(window.time, DateOnly);
        QSet<unsigned> selected;
        for (int i = 0; i < kPoints; i += 3)
            selected.insert(unsigned(i));
        scattered->GetAttributes(0)->SetAttributeIds(1, selected, true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        window.canvas->ShutDownLayers();
        MapFixture::TearDown();
    }

    // The layer's items among those Qt's scene query finds, in its order.
    static QVector<MGraphicsBase*> SceneQuery(MLayerCanvas& canvas, const MLayer* layer, const QRectF& rect,
                                              Qt::ItemSelectionMode mode)
    {
        QVector<MGraphicsBase*> found;
        for (QGraphicsItem* graphics :
             canvas.GetItemScene()->items(rect, mode, Qt::DescendingOrder, canvas.transform())) {
            auto* item = dynamic_cast<MGraphicsBase*>(graphics);
            if (item && item->GetLayer() == layer)
                found << item;
        }
        return found;
    }

    StandInMapWindow window;
    MGeoVectorData* scattered = nullptr;
    MMapLayer* pickLayer = nullptr;
};

TEST_F(ItemPickingTest, TheTreeFindsWhatTheScenesOwnTestFindsInItsOrder)
{
    MMapCanvas* canvas = window.canvas;
    QRandomGenerator random(7);
    const Qt::ItemSelectionMode modes[] = { Qt::ContainsItemShape, Qt::IntersectsItemShape,
                                            Qt::ContainsItemBoundingRect, Qt::IntersectsItemBoundingRect };
    const std::function<void()> views[] = {
        [&] { canvas->ZoomToFit(); },
        [&] { canvas->ZoomToRect(QRectF(4, 1.5, 3, 2)); },
        [&] {
        canvas->ZoomToFit();
        canvas->Zoom(0.2);
        },
    };
    int compared = 0;
    int severalFound = 0;
    int shapeDiffers = 0;
    for (const auto& view : views) {
        view();
        QTRY_VERIFY_WITH_TIMEOUT(ViewSettled(*canvas, *squareLayer), 10000);
        const QRectF visible = canvas->mapToScene(canvas->viewport()->rect()).boundingRect();
        const QSizeF pixel(visible.width() / canvas->viewport()->width(),
                           visible.height() / canvas->viewport()->height());
        for (int i = 0; i < 300; ++i) {
            // From a pixel to most of the view, often around a shared place.
            const QPointF centre = i % 2 == 0 ? QPointF(5 + 10 * (i / 2 % kPlaces), 2 + 1.5 * (i / 2 % kPlaces))
                                              : QPointF(visible.left() + random.bounded(visible.width()),
                                                        visible.top() + random.bounded(visible.height()));
            const double pixels = i % 3 == 0 ? 1 : std::pow(2.0, random.bounded(9.0));
            const QSizeF size(pixel.width() * pixels * (0.5 + random.bounded(1.0)),
                              pixel.height() * pixels * (0.5 + random.bounded(1.0)));
            const QRectF rect(centre - QPointF(size.width() * random.bounded(1.0), size.height() * random.bounded(1.0)),
                              size);
            for (Qt::ItemSelectionMode mode : modes)
                for (const MLayer* layer : { static_cast<MLayer*>(pickLayer), static_cast<MLayer*>(squareLayer) }) {
                    const QVector<MGraphicsBase*> expected = SceneQuery(*canvas, layer, rect, mode);
                    ASSERT_EQ(layer->ItemsPicked(rect, mode), expected)
                        << "view " << (&view - views) << " rect " << i << " mode " << int(mode);
                    ASSERT_EQ(layer->ItemsPicked(rect, mode, 1), expected.mid(0, 1));
                    ++compared;
                    severalFound += expected.size() > 1;
                    if (mode == Qt::IntersectsItemShape)
                        shapeDiffers += expected != SceneQuery(*canvas, layer, rect, Qt::IntersectsItemBoundingRect);
                }
        }
    }
    EXPECT_EQ(compared, 3 * 300 * 4 * 2);
    // The cases find something to order, and the shape modes differ from the box modes.
    EXPECT_GT(severalFound, 500);
    EXPECT_GT(shapeDiffers, 50);
}
