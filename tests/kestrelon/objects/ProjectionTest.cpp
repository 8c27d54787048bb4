// Projecting the vertices of points, lines and polygons through a PROJ handle.
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "KRProjectionInfo.h"
#include "ProjBridge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
template <typename Object>
class Projected : public Object
{
public:
    using Object::Object;
    using Object::TransformVertices;
};

// Degrees on the geographic side, metres on the planar side, Mercator on a sphere of radius 6378137.
struct Mercator
{
    Mercator() : bridge("+proj=merc +R=6378137")
    {
        info.SetAngularUnit(9102);
        info.SetLinearUnit(9001);
    }
    KRProjectionInfo info;
    ProjBridge bridge;
};

// x = R * longitude in radians: 6378137 * pi / 2 at 90 degrees east.
const double kQuarter = 6378137 * 1.5707963267948966;
} // namespace

TEST(ProjectionTest, VerticesForwardAndBack)
{
    Mercator m;
    ASSERT_TRUE(m.bridge.IsValid());

    Projected<KRPoint> point(90, 0);
    ASSERT_TRUE(point.TransformVertices(&m.bridge, m.info, true));
    EXPECT_NEAR(point.x(), kQuarter, 1e-6);
    EXPECT_NEAR(point.y(), 0, 1e-6);
    EXPECT_TRUE(point.IsDirty());
    ASSERT_TRUE(point.TransformVertices(&m.bridge, m.info, false));
    EXPECT_NEAR(point.x(), 90, 1e-9);

    Projected<KRLine> line(QVector<QPointF> { { 0, 0 }, { 90, 0 } });
    EXPECT_EQ(line.Length(), 90);
    ASSERT_TRUE(line.TransformVertices(&m.bridge, m.info, true));
    EXPECT_TRUE(line.IsDirty());
    // The segments are rebuilt from the projected vertices.
    EXPECT_NEAR(line.Length(), kQuarter, 1e-6);

    Projected<KRPolygon> polygon(QVector<QPointF> { { 0, 0 }, { 90, 0 }, { 90, 10 }, { 0, 10 } });
    const double before = polygon.GetArea();
    EXPECT_EQ(before, 900);
    ASSERT_TRUE(polygon.TransformVertices(&m.bridge, m.info, true));
    EXPECT_TRUE(polygon.IsDirty());
    EXPECT_NEAR(polygon.GetObjectBounds().xmax, kQuarter, 1e-6);
}

TEST(ProjectionTest, AFailingVertexLeavesTheObjectUnchanged)
{
    Mercator m;
    // No projection takes a latitude beyond the pole.
    Projected<KRPoint> point(10, 95);
    EXPECT_FALSE(point.TransformVertices(&m.bridge, m.info, true));
    EXPECT_EQ(point.y(), 95);
    EXPECT_FALSE(point.IsDirty());

    Projected<KRLine> line(QVector<QPointF> { { 0, 0 }, { 10, 95 } });
    EXPECT_FALSE(line.TransformVertices(&m.bridge, m.info, true));
    EXPECT_EQ(line.GetVertices()[0][1].y(), 95);
    EXPECT_FALSE(line.IsDirty());

    Projected<KRPolygon> polygon(QVector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 95 } });
    EXPECT_FALSE(polygon.TransformVertices(&m.bridge, m.info, true));
    EXPECT_EQ(polygon.GetArea(), 475);
    EXPECT_FALSE(polygon.TransformVertices(nullptr, m.info, true));
}
