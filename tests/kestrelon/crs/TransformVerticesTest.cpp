// Points, lines and polygons projected vertex by vertex through a bridge, against PROJ itself.

#include "CrsTestAccess.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"

#include <gtest/gtest.h>

namespace {
// The using-declaration makes TransformVertices public in this struct, whatever access the base
// class gives it, so a test can call it directly. The two structs below do the same.
struct PointAccess : KRPoint
{
    using KRPoint::KRPoint;
    using KRPoint::TransformVertices;
};
struct LineAccess : KRLine
{
    using KRLine::KRLine;
    using KRLine::TransformVertices;
};
struct PolygonAccess : KRPolygon
{
    using KRPolygon::KRPolygon;
    using KRPolygon::TransformVertices;
};

// WGS 84 / UTM zone 31N through our description.
KRProjectionInfo Utm31()
{
    KRProjectionInfo p;
    // This has to come before the method is chosen, because setting a geographic system resets the
    // projection name to "Unprojected".
    p.SetGeographicCS(4326);
    p.SetCoordTransformation(9807);
    p.SetLinearUnit(9001);
    p.AddParameter(8801, 0.0);
    p.AddParameter(8802, 3.0);
    p.AddParameter(8805, 0.9996);
    p.AddParameter(8806, 500000.0);
    p.AddParameter(8807, 0.0);
    return p;
}

// Takes longitude as x and latitude as y, the same order in which the objects hold their vertices.
QPointF Reference(PROJReference& ref, QPointF lonLat)
{
    const PJ_COORD c = ref.Run(PJ_FWD, lonLat.x(), lonLat.y());
    return QPointF(c.xy.x, c.xy.y);
}
} // namespace

TEST(TransformVertices, ObjectsProjectEveryVertexLikePROJ)
{
    const KRProjectionInfo utm = Utm31();
    std::unique_ptr<ProjBridge> bridge = MakeBridge(utm);
    ASSERT_TRUE(bridge);
    PROJReference ref(4326, 32631);
    ASSERT_TRUE(ref.op);

    PointAccess point(2.35, 48.85);
    // The flag is cleared first so that IsDirty below can only be true because of the
    // transformation.
    point.SetDirty(false);
    ASSERT_TRUE(point.TransformVertices(bridge.get(), utm, true));
    const QPointF expected = Reference(ref, QPointF(2.35, 48.85));
    EXPECT_NEAR(expected.x(), point.x(), 1e-3);
    EXPECT_NEAR(expected.y(), point.y(), 1e-3);
    EXPECT_TRUE(point.IsDirty());
    ASSERT_TRUE(point.TransformVertices(bridge.get(), utm, false));
    // The point now holds projected metres, and the inverse must bring it back to degrees. 1e-9
    // degree is about a tenth of a millimetre on the ground.
    EXPECT_NEAR(2.35, point.x(), 1e-9);
    EXPECT_NEAR(48.85, point.y(), 1e-9);

    const QVector<QPointF> path { { 1, 43 }, { 2.5, 45 }, { 4, 47.5 }, { 5.5, 50 } };
    LineAccess line(path);
    ASSERT_TRUE(line.TransformVertices(bridge.get(), utm, true));
    const QVector<QPointF> projected = line.GetVertices().at(0);
    ASSERT_EQ(path.size(), projected.size());
    for (int i = 0; i < path.size(); ++i) {
        EXPECT_NEAR(Reference(ref, path[i]).x(), projected[i].x(), 1e-3);
        EXPECT_NEAR(Reference(ref, path[i]).y(), projected[i].y(), 1e-3);
    }

    // The ring is closed, with its first vertex repeated at the end. All five vertices must come
    // back, the repeated one projected too.
    const QVector<QPointF> ring { { 1, 44 }, { 1, 46 }, { 3, 46 }, { 3, 44 }, { 1, 44 } };
    PolygonAccess polygon(ring);
    ASSERT_TRUE(polygon.TransformVertices(bridge.get(), utm, true));
    const QPolygonF outer = polygon.GetVertices().at(0);
    ASSERT_EQ(ring.size(), outer.size());
    for (int i = 0; i < ring.size(); ++i) {
        EXPECT_NEAR(Reference(ref, ring[i]).x(), outer[i].x(), 1e-3);
        EXPECT_NEAR(Reference(ref, ring[i]).y(), outer[i].y(), 1e-3);
    }
}

// The transformation is all or nothing. The first two vertices can be projected and only the third
// fails, so results must not be written into the object before every vertex has succeeded.
TEST(TransformVertices, OneFailingVertexLeavesTheObjectUnchanged)
{
    // An orthographic view of the hemisphere around 0 E: 170 E is on the far side.
    KRProjectionInfo ortho = Utm31();
    ortho.SetCoordTransformation(9840);
    // Replaces the central meridian of 3 set by Utm31. With the centre at 0 E, 0 N a point is
    // visible up to 90 degrees away, so (10, 10) projects and (170, 0) does not.
    ortho.AddParameter(8802, 0.0);
    std::unique_ptr<ProjBridge> bridge = MakeBridge(ortho);
    ASSERT_TRUE(bridge);
    const QVector<QPointF> path { { 0, 0 }, { 10, 10 }, { 170, 0 } };
    LineAccess line(path);
    EXPECT_FALSE(line.TransformVertices(bridge.get(), ortho, true));
    EXPECT_EQ(path, line.GetVertices().at(0));
    PointAccess point(170, 0);
    EXPECT_FALSE(point.TransformVertices(bridge.get(), ortho, true));
    EXPECT_EQ(170.0, point.x());
}
