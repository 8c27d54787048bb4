// Map lines and polygons rebuilt for the view from the spatial tree: pixel thinning, ring closing,
// the dash of a polygon smaller than a pixel, the zoom limit of queued rings, and time ranges.

#include "ItemFixtures.h"
#include "KRLine.h"
#include "KRPolygon.h"
#include "WidgetApplication.h"
#include "layers/MMapLine.h"
#include "layers/MMapPolygon.h"
#include "layers/PixelThinning.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

const QColor kFill(10, 200, 30);
const QColor kLine(200, 10, 30);

QTransform Scale(double s) { return QTransform::fromScale(s, s); }

TEST(PixelThinning, KeepsAVertexOnlyOnANewPixel)
{
    // At scale 10 the vertices fall on pixels (0,0) (1,0) (1,0) (5,0) (5,0): the third and fifth
    // round to the pixel kept before them.
    const QVector<QPointF> part { { 0, 0 }, { 0.1, 0 }, { 0.14, 0.01 }, { 0.5, 0 }, { 0.52, 0 } };
    EXPECT_EQ(PixelThinning::Thin(part, Scale(10)), (QVector<QPointF> { { 0, 0 }, { 0.1, 0 }, { 0.5, 0 } }));
    EXPECT_TRUE(PixelThinning::Thin({}, Scale(10)).isEmpty());
}

TEST(MapLine, PolylineOnOnePixelGivesNoPartAndDrawsNothing)
{
    // Every vertex rounds to pixel (5, 5) at scale 1.
    ItemGeography geography({ new KRLine(QVector<QPointF> { { 5.0, 5.0 }, { 5.2, 5.1 }, { 5.4, 4.9 } }),
                              new KRLine(QVector<QPointF> { { 1, 1 }, { 1.2, 1 }, { 9, 1 } }) });
    ASSERT_TRUE(geography.Tree());
    MMapLine dot(nullptr, QRectF(5, 4.9, 0.4, 0.2), 0, timeRange(0, 100, true, true), geography.RecordOf(0),
                 geography.Tree());
    dot.Recalculate(QTransform());
    EXPECT_TRUE(dot.GetPolylines().isEmpty());

    MMapLine line(nullptr, QRectF(1, 1, 8, 0), 1, timeRange(0, 100, true, true), geography.RecordOf(1),
                  geography.Tree());
    line.Recalculate(QTransform());
    EXPECT_EQ(line.GetPolylines(), (QList<QVector<QPointF>> { { { 1, 1 }, { 9, 1 } } }));

    // A line recalculates every time, also with the transform it holds.
    line.ReleaseGeometry();
    line.RecalculateGeometry(QTransform());
    EXPECT_EQ(line.GetPolylines().size(), 1);

    SingleLook look(kFill, kLine);
    auto attributes = Attributes(2);
    dot.ApplyLook(look, attributes.get());
    const QImage image = RenderItems({ &dot }, 12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(MapPolygon, RingsAreClosedUnlessTheirEndsAgreeWithin1e12)
{
    // The last vertex of each ring has a pixel of its own, so thinning keeps it. Ring one ends 1e-13
    // off its start: taken as closed, nothing appended. Ring two ends 1e-11 off and ring three is
    // open: both get their start appended.
    const QList<QPolygonF> rings[] = {
        { Ring({ { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10 + 1e-13, 10 } }) },
        { Ring({ { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10 + 1e-11, 10 } }) },
        { Ring({ { 40, 40 }, { 50, 40 }, { 50, 50 } }) },
    };
    const int expectedSizes[] = { 4, 5, 4 };
    ItemGeography geography({ new KRPolygon(rings[0], -1), new KRPolygon(rings[1], -1), new KRPolygon(rings[2], -1) });
    ASSERT_TRUE(geography.Tree());
    for (int i = 0; i < 3; ++i) {
        MMapPolygon polygon(nullptr, rings[i][0].boundingRect(), i, timeRange(0, 100, true, true),
                            geography.RecordOf(i), geography.Tree());
        polygon.Recalculate(QTransform());
        ASSERT_EQ(polygon.GetRings().size(), 1) << i;
        const QPolygonF ring = polygon.GetRings()[0];
        EXPECT_EQ(ring.size(), expectedSizes[i]) << i;
        EXPECT_EQ(ring.mid(0, rings[i][0].size()), rings[i][0]) << i;
        EXPECT_EQ(ring.back(), expectedSizes[i] > rings[i][0].size() ? rings[i][0].front() : rings[i][0].back()) << i;
        EXPECT_FALSE(polygon.IsCollapsed());
    }
}

class CollapsedPolygon : public ::testing::Test
{
protected:
    // A polygon inside one pixel at scale 1, its bounds' top-left corner at (6, 7).
    CollapsedPolygon()
        : geography({ new KRPolygon(QVector<QPointF> { { 6.0, 7.0 }, { 6.3, 7.0 }, { 6.3, 7.3 }, { 6.0, 7.3 } }) }),
          polygon(nullptr, QRectF(6, 7, 0.3, 0.3), 0, timeRange(0, 100, true, true), geography.RecordOf(0),
                  geography.Tree())
    {
        scene.addItem(&polygon);
    }
    ~CollapsedPolygon() override { scene.removeItem(&polygon); }

    ItemGeography geography;
    MMapPolygon polygon;
    QGraphicsScene scene;
};

TEST_F(CollapsedPolygon, DrawsAOnePixelDashInTheOutlineColour)
{
    polygon.Recalculate(QTransform());
    EXPECT_TRUE(polygon.IsCollapsed());
    EXPECT_TRUE(polygon.GetRings().isEmpty());
    // Still picked by its bounds.
    EXPECT_TRUE(polygon.shape().contains(QPointF(6.1, 7.1)));

    auto attributes = Attributes(1);
    polygon.ApplyLook(SingleLook(kFill, kLine), attributes.get());
    const QImage image = Render(scene, 12, 12);
    EXPECT_EQ(image.pixelColor(6, 7), kLine);
    EXPECT_EQ(image.pixelColor(8, 7), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(6, 8), QColor(Qt::white));
}

TEST_F(CollapsedPolygon, DrawsTheDashInTheFillColourWithoutAValidOutline)
{
    polygon.Recalculate(QTransform());
    auto attributes = Attributes(1);
    polygon.ApplyLook(SingleLook(kFill, QColor()), attributes.get());
    EXPECT_EQ(Render(scene, 12, 12).pixelColor(6, 7), kFill);
}

TEST(MapPolygon, QueuedRingsAreNotDrawnBeyondFiveTimesTheirZoom)
{
    // A 4 x 4 square at (2, 2) thinned at scale 1; painted at scale 5 and just above.
    ItemGeography geography({ new KRPolygon(QVector<QPointF> { { 2, 2 }, { 6, 2 }, { 6, 6 }, { 2, 6 } }) });
    MMapPolygon polygon(nullptr, QRectF(2, 2, 4, 4), 0, timeRange(0, 100, true, true), geography.RecordOf(0),
                        geography.Tree());
    auto attributes = Attributes(1);
    polygon.ApplyLook(SingleLook(kFill, kLine), attributes.get());
    polygon.Recalculate(QTransform());
    polygon.SetQueued(true);
    // Interior point (4, 4) lands on pixel (20, 20) at scale 5.
    EXPECT_EQ(RenderItems({ &polygon }, 40, 40, Scale(5)).pixelColor(20, 20), kFill);
    EXPECT_EQ(RenderItems({ &polygon }, 40, 40, Scale(5.001)).pixelColor(20, 20), QColor(Qt::white));
    // Once applied, it is drawn at any zoom.
    polygon.ApplyTransform(QTransform());
    EXPECT_FALSE(polygon.IsQueued());
    EXPECT_EQ(RenderItems({ &polygon }, 40, 40, Scale(5.001)).pixelColor(20, 20), kFill);
}

TEST(MapPolygon, RecalculatingWithTheHeldTransformKeepsTheRings)
{
    ItemGeography geography({ new KRPolygon(QVector<QPointF> { { 2, 2 }, { 6, 2 }, { 6, 6 }, { 2, 6 } }) });
    MMapPolygon polygon(nullptr, QRectF(2, 2, 4, 4), 0, timeRange(0, 100, true, true), geography.RecordOf(0),
                        geography.Tree());
    polygon.Recalculate(QTransform());
    const QList<QPolygonF> rings = polygon.GetRings();
    ASSERT_EQ(rings.size(), 1);
    // At scale 0.05 the square (corners 0.1 .. 0.3) thins to pixel (0, 0); with the held transform
    // nothing is read.
    polygon.RecalculateGeometry(QTransform());
    EXPECT_EQ(polygon.GetRings(), rings);
    polygon.RecalculateGeometry(Scale(0.05));
    EXPECT_TRUE(polygon.GetRings().isEmpty());
    EXPECT_TRUE(polygon.IsCollapsed());
    // Released geometry goes back to the identity transform.
    polygon.ApplyTransform(Scale(3));
    polygon.ReleaseGeometry();
    EXPECT_EQ(polygon.GetTransform(), QTransform());
}

TEST(GraphicsBase, ExistsAtTimeFollowsTheBracketCode)
{
    struct Case
    {
        timeRange range;
        qint64 t;
        bool exists;
    } cases[] = {
        { timeRange(10, 20, false, true), 10, false }, // open start
        { timeRange(10, 20, false, true), 20, true },  // closed end
        { timeRange(10, 20, true, false), 20, false }, // open end
        { timeRange(10, 20, true, false), 10, true },  // closed start
        { timeRange(10, 20, false, false), 15, true }, // inside
        { timeRange(10, 20, true, true), 9, false },   { timeRange(10, 20, true, true), 21, false },
        { timeRange(7, 7, false, false), 7, true }, // an instant includes itself (0xFF)
    };
    for (const Case& c : cases) {
        MMapLine line(nullptr, QRectF(), 0, c.range, -1, nullptr);
        EXPECT_EQ(line.ExistsAtTime(c.t), c.exists) << int(c.range.closedEnds) << " at " << c.t;
    }
}

} // namespace
