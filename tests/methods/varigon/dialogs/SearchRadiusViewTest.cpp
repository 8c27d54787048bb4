// The search-ellipse picture of the kriging tabs: how it fits a geography's extent into its own
// shape, which objects and vertices it draws of a large geography, where the ellipse lies, and what
// the grabbed picture shows, on cases worked out by hand.

#include "SearchRadiusView.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "FreshBlockStore.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "OwnHomeWidgetApplication.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

class SearchView : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
    }
    void TearDown() override
    {
        qDeleteAll(controller.GetGeoData());
        controller.GetGeoData().clear();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // count squares of side 1 in rows of 200, the first ring of `vertices` vertices.
    static int Squares(int count, int vertices = 4)
    {
        return BuildGeography(QRectF(0, 0, 200, 200), 0, 100, [&] {
            for (int k = 0; k < count; ++k) {
                const double x = k % 200, y = k / 200;
                QList<QPointF> ring = RectRing(x, y, 1, 1);
                if (k == 0 && vertices > 4) {
                    ring.clear();
                    for (int v = 0; v < vertices; ++v) {
                        const double a = 2 * M_PI * v / vertices;
                        ring.append({ 0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a) });
                    }
                }
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), ring, Span(0, 100)))
                    return false;
            }
            return true;
        });
    }

    static QList<QGraphicsPolygonItem*> Polygons(const SearchRadiusView& view)
    {
        QList<QGraphicsPolygonItem*> found;
        for (QGraphicsItem* item : view.scene()->items(Qt::AscendingOrder))
            if (auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(item))
                found.append(polygon);
        return found;
    }

    ControllerBase controller;
};

void ExpectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

} // namespace

// The extent is padded to the widget's shape, centred, and given a 5 % margin of the padded size.
TEST_F(SearchView, TheExtentIsPaddedToTheWidgetsShapeWithAMargin)
{
    const int square = BuildGeography(QRectF(0, 0, 100, 100), 0, 100, [] {
        return VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(50, 50), Span(0, 100));
    });
    ASSERT_GE(square, 0);
    struct Case
    {
        QSize widget;
        QRectF scene;
    };
    // 200 x 100: e = (2 * 100 - 100) / 2 = 50, so x = -50, w = 200, then 5 % of 200 and of 100.
    const Case cases[] = {
        { QSize(200, 100), QRectF(-60, -5, 220, 110) },
        { QSize(100, 200), QRectF(-5, -60, 110, 220) },
        { QSize(150, 150), QRectF(-5, -5, 110, 110) },
    };
    SearchRadiusView view;
    view.show();
    view.SetGeography(square);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget.width());
        view.resize(c.widget);
        QCoreApplication::sendPostedEvents();
        ExpectRect(view.sceneRect(), c.scene);
        // The y axis points up: a higher point is drawn nearer the top.
        EXPECT_LT(view.mapFromScene(QPointF(50, 90)).y(), view.mapFromScene(QPointF(50, 10)).y());
    }
}

TEST_F(SearchView, ALargeGeographyIsDrawnFromEveryFewObjectsAndVertices)
{
    struct Case
    {
        int objects, vertices;
        int drawn, step, firstRingPoints;
    };
    const Case cases[] = {
        { 25000, 4, 12500, 2, 4 },
        { 15000, 4, 15000, 1, 4 },
        { 12, 250, 12, 1, 125 }, // vertices 0, 2, ..., 248
        { 12, 100, 12, 1, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        SCOPED_TRACE(c.vertices);
        const int geography = Squares(c.objects, c.vertices);
        ASSERT_GE(geography, 0);
        SearchRadiusView view;
        view.resize(200, 200);
        view.SetGeography(geography);
        const QList<QGraphicsPolygonItem*> polygons = Polygons(view);
        ASSERT_EQ(polygons.size(), c.drawn);
        EXPECT_EQ(polygons.first()->polygon().size(), c.firstRingPoints);
        // The second polygon drawn is object `step`, at column `step` of the first row.
        EXPECT_EQ(polygons[1]->polygon().boundingRect(), QRectF(c.step, 0, 1, 1));
        EXPECT_EQ(polygons.first()->brush().color(), QColor(Qt::lightGray));
        EXPECT_EQ(polygons.first()->pen().widthF(), 0.0);
        EXPECT_EQ(view.scene()->backgroundBrush().color(), QColor(Qt::white));
    }
}

// The maximum radius lies along x and the azimuth turns it counter-clockwise on the screen: a
// minimum of 10 and a maximum of 30 at 90 degrees stand 60 tall and 20 wide around the centre.
TEST_F(SearchView, TheEllipseIsCentredOnTheExtentAndTurnedByTheAzimuth)
{
    const int square = BuildGeography(QRectF(0, 0, 100, 100), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 100, 100), Span(0, 100));
    });
    ASSERT_GE(square, 0);
    SearchRadiusView before;
    before.SetSearchEllipse(1, 2, 0);
    ExpectRect(before.SearchEllipse()->sceneBoundingRect(), QRectF(-2, -1, 4, 2));

    SearchRadiusView view;
    view.resize(200, 100);
    view.show();
    view.SetGeography(square);
    struct Case
    {
        double minimum, maximum, azimuth;
        QRectF bounds;
    };
    const Case cases[] = {
        { 10, 30, 90, QRectF(40, 20, 20, 60) },
        { 10, 30, 0, QRectF(20, 40, 60, 20) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        view.SetSearchEllipse(c.minimum, c.maximum, c.azimuth);
        ExpectRect(view.SearchEllipse()->sceneBoundingRect(), c.bounds);
        EXPECT_EQ(view.SearchEllipse()->zValue(), 1);
    }
    // Equal radii give the same circle at any azimuth.
    view.SetSearchEllipse(25, 25, 37);
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const double a = degrees * M_PI / 180;
        for (const double r : { 24.0, 26.0 }) {
            const QPointF p(50 + r * std::cos(a), 50 + r * std::sin(a));
            EXPECT_EQ(view.SearchEllipse()->contains(view.SearchEllipse()->mapFromScene(p)), r < 25) << degrees;
        }
    }
    // At 30 degrees the point 20 along the maximum axis lies up and to the right of the centre.
    view.SetSearchEllipse(10, 30, 30);
    const QPointF along(50 + 20 * std::cos(M_PI / 6), 50 + 20 * std::sin(M_PI / 6));
    EXPECT_TRUE(view.SearchEllipse()->contains(view.SearchEllipse()->mapFromScene(along)));
    const QPointF across(50 - 20 * std::cos(M_PI / 6), 50 + 20 * std::sin(M_PI / 6));
    EXPECT_FALSE(view.SearchEllipse()->contains(view.SearchEllipse()->mapFromScene(across)));
    // A new geography keeps the ellipse until the next one is set; Clear removes both.
    view.SetGeography(square);
    ASSERT_NE(view.SearchEllipse(), nullptr);
    EXPECT_EQ(Polygons(view).size(), 1);
    view.SetGeography(-1);
    EXPECT_EQ(view.SearchEllipse(), nullptr);
    EXPECT_TRUE(view.scene()->items().isEmpty());
}

// What the user sees: the ellipse's translucent blue over the grey polygon and the white ground,
// worked out from its alpha of 160: c = (160 c_e + 95 c_b) / 255.
TEST_F(SearchView, TheGrabbedPictureShowsTheEllipseOverTheGeography)
{
    const int half = BuildGeography(QRectF(0, 0, 100, 100), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 50, 100), Span(0, 100));
    });
    ASSERT_GE(half, 0);
    SearchRadiusView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(200, 200);
    view.SetGeography(half);
    view.SetSearchEllipse(40, 40, 0);
    view.show();
    const QImage image = view.grab().toImage();
    auto at = [&](double x, double y) { return image.pixelColor(view.mapFromScene(QPointF(x, y))); };
    auto blend = [](int e, int b) { return (160 * e + 95 * b) / 255.0; };
    const struct
    {
        QPointF where;
        QColor expected;
    } cases[] = {
        { { 25, 50 }, QColor(qRound(blend(100, 192)), qRound(blend(100, 192)), qRound(blend(200, 192))) },
        { { 75, 50 }, QColor(qRound(blend(100, 255)), qRound(blend(100, 255)), qRound(blend(200, 255))) },
        { { 25, 3 }, QColor(Qt::lightGray) },
        { { 97, 97 }, QColor(Qt::white) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where.x());
        const QColor seen = at(c.where.x(), c.where.y());
        EXPECT_NEAR(seen.red(), c.expected.red(), 2);
        EXPECT_NEAR(seen.green(), c.expected.green(), 2);
        EXPECT_NEAR(seen.blue(), c.expected.blue(), 2);
    }
}

// A line geography draws nothing and leaves the ground as it was; a raster only turns it grey; a
// one-point geography is given a unit square to fit.
TEST_F(SearchView, LinesDrawNothingRastersTurnTheGroundGreyAndAPointIsGivenRoom)
{
    const int square = BuildGeography(QRectF(0, 0, 100, 100), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 100, 100), Span(0, 100));
    });
    const int lines = BuildGeography(QRectF(0, 0, 10, 10), 0, 100, [] {
        return VELT_AddLineToChain(unsigned(VELT_CreateNewObjectChain()), { { QPointF(0, 0), QPointF(10, 10) } },
                                   Span(0, 100));
    });
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("cells"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 100),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(square, 0);
    ASSERT_GE(lines, 0);
    ASSERT_GE(raster, 0);
    SearchRadiusView view;
    view.resize(100, 100);
    view.SetGeography(raster);
    EXPECT_EQ(view.scene()->backgroundBrush().color(), QColor(100, 100, 100));
    EXPECT_TRUE(view.scene()->items().isEmpty());
    view.SetGeography(lines);
    EXPECT_EQ(view.scene()->backgroundBrush().color(), QColor(100, 100, 100));
    EXPECT_TRUE(view.scene()->items().isEmpty());
    view.SetGeography(square);
    EXPECT_EQ(view.scene()->backgroundBrush().color(), QColor(Qt::white));

    const int point = BuildGeography(QRectF(5, 5, 0, 0), 0, 100, [] {
        return VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(5, 5), Span(0, 100));
    });
    ASSERT_GE(point, 0);
    view.SetGeography(point);
    const QRectF scene = view.sceneRect();
    EXPECT_TRUE(std::isfinite(scene.width()) && scene.width() > 0);
    EXPECT_NEAR(scene.center().x(), 5, 1e-9);
    EXPECT_NEAR(scene.center().y(), 5, 1e-9);
}
