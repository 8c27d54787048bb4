/*
 * Builds point trees from raster and vector geographies and checks the stored points and ids
 * against hand-worked values. The fixture writes small vector geographies to a temporary folder
 * and registers them with the controller; the tests hand the resulting geography ids to the tree
 * functions and read the trees back through queries. Trees are reached by integer handles and are
 * not owned by the fixture, so the tests delete the ones they create. Handles also serve as
 * evidence: two empty trees with consecutive handles around a failed creation show that the
 * failure used none.
 */
#include "PointTreeAPI.h"

#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "MVectorData.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include "GeographyFixtures.h"
#include "InstalledController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

// Expected points and ids are worked by hand from the fixtures' coordinates.

namespace {
// Default construction gives the identity: the tests using it expect coordinates to be stored
// unchanged.
const PT_RotationMatrix kIdentity;

class GeographyPointTree : public InstalledController
{
protected:
    // One chain per entry, chain id = object index, each over [0,100].
    int AddVector(const QString& name, const QVector<TreeObject*>& objects)
    {
        // The name is also the file name, so two calls with the same name in one test would write
        // to the same path.
        const std::string path = dir.filePath(name).toStdString();
        // The time span 0 to 100 is what makes time 50 valid and time 500 invalid in the tests
        // below.
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < objects.size(); ++i)
            builder.CreateChain({ objects[i] }, { Range("[0,100]") }, i);
        // The builder has to finish the file before OpenGeography reads it back.
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MVectorData(name, DateAndTime, QString());
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        // The tree functions take only the id, so the geography must be in the controller's
        // collection before a test uses it.
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography->GetId();
    }

    // The folder and its files are removed when the fixture object is destroyed, after the test
    // body has run.
    QTemporaryDir dir;
};

// Every stored point, sorted by id.
QVector<QPair<int, QPointF>> Content(int handle)
{
    QVector<ptTreeQueryResult> results;
    // The rectangle covers -1000 to 1000 on both axes; a fixture point beyond that would be
    // missing from the result.
    EXPECT_TRUE(VELT_QueryPointTreeWithRect(handle, QRectF(-1000, -1000, 2000, 2000), results));
    QVector<QPair<int, QPointF>> content;
    for (const ptTreeQueryResult& r : results)
        content.append({ r.id, r.point });
    // Sorting makes the comparison independent of the order in which the query returns points.
    // Comparing ids alone is enough because each tree read this way has distinct ids.
    std::sort(content.begin(), content.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return content;
}
} // namespace

TEST_F(GeographyPointTree, RasterGivesPixelCentresTopRowFirst)
{
    // 2 columns by 2 rows over (0, 0)-(2, 1): pixels 1 x 0.5; the top row (r = 0) has y = 1 - 0.25.
    const int raster =
        controller.AddNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 2, 1),
                                         TimeStamp(10, 20, true, false), DateAndTime, QString(), QString());
    // Time 15 lies inside the raster's time stamp of 10 to 20.
    const int handle = VELT_CreatePointTreeFromGeography(raster, 15, kIdentity);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Content(handle), (QVector<QPair<int, QPointF>> { { 0, QPointF(0.5, 0.75) },
                                                               { 1, QPointF(1.5, 0.75) },
                                                               { 2, QPointF(0.5, 0.25) },
                                                               { 3, QPointF(1.5, 0.25) } }));
    EXPECT_TRUE(VELT_DeletePointTree(handle));
}

TEST_F(GeographyPointTree, PointsAndCentroidsWithObjectIndexes)
{
    // The centroid of a point object is the point itself, so only the matrix moves these
    // coordinates.
    const int points = AddVector(QStringLiteral("points"), { new KRPoint(3, 4), new KRPoint(10, 10) });
    // Matrix [[2, 0], [0, 1]]: (3, 4) -> (6, 4), (10, 10) -> (20, 10).
    int handle = VELT_CreatePointTreeFromCentroids(points, 50, { 2, 0, 0, 1 });
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Content(handle), (QVector<QPair<int, QPointF>> { { 0, QPointF(6, 4) }, { 1, QPointF(20, 10) } }));
    EXPECT_TRUE(VELT_DeletePointTree(handle));

    // Unit squares at (0, 0) and (5, 2): centroids (0.5, 0.5) and (5.5, 2.5).
    const int squares = AddVector(QStringLiteral("squares"), { UnitSquare(0, 0), UnitSquare(5, 2) });
    handle = VELT_CreatePointTreeFromCentroids(squares, 50, kIdentity);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Content(handle), (QVector<QPair<int, QPointF>> { { 0, QPointF(0.5, 0.5) }, { 1, QPointF(5.5, 2.5) } }));

    // Points in a polygon object: a separate tree over a 3 x 3 lattice; square 1 spans (5, 2)-(6, 3).
    QVector<QPair<QPointF, int>> lattice;
    // The id encodes the position, x * 10 + y, so 52 is the point (5, 2) and failures can be read
    // directly.
    for (int x = 4; x <= 6; ++x)
        for (int y = 1; y <= 3; ++y)
            lattice.append({ QPointF(x, y), x * 10 + y });
    const int latticeTree = VELT_CreatePointTreeFromPoints(lattice, kIdentity);
    QVector<ptTreeQueryResult> inside;
    EXPECT_TRUE(VELT_QueryPointTreeWithPolygon(latticeTree, squares, 1, 50, inside));
    QVector<int> ids;
    for (const ptTreeQueryResult& r : inside) {
        ids.append(r.id);
        // A polygon query has no reference point to measure from: the distance is reported as -1
        // and each hit has full weight.
        EXPECT_EQ(r.weight, 1.0);
        EXPECT_EQ(r.squaredDistance, -1.0);
    }
    std::sort(ids.begin(), ids.end());
    // All four hits are corners of the square, so points on the boundary count as inside.
    EXPECT_EQ(ids, (QVector<int> { 52, 53, 62, 63 }));

    // Not polygons, no such object, not at that time, no such geography, no such tree.
    inside.clear();
    // The list was emptied first and is shared by the failing calls, so the isEmpty check at the
    // end shows that none of them added a result.
    EXPECT_FALSE(VELT_QueryPointTreeWithPolygon(latticeTree, points, 0, 50, inside));
    EXPECT_FALSE(VELT_QueryPointTreeWithPolygon(latticeTree, squares, 2, 50, inside));
    EXPECT_FALSE(VELT_QueryPointTreeWithPolygon(latticeTree, squares, 1, 500, inside));
    EXPECT_FALSE(VELT_QueryPointTreeWithPolygon(latticeTree, squares + points + 100, 1, 50, inside));
    EXPECT_TRUE(VELT_DeletePointTree(latticeTree));
    // The same arguments succeeded above; only the deletion of the tree makes the call fail now.
    EXPECT_FALSE(VELT_QueryPointTreeWithPolygon(latticeTree, squares, 1, 50, inside));
    EXPECT_TRUE(inside.isEmpty());
    EXPECT_TRUE(VELT_DeletePointTree(handle));
}

// A geography of lines and an unknown id both give -1 instead of an exception. The empty trees
// created before and after must have adjacent handles.
TEST_F(GeographyPointTree, UnsuitableGeographiesUseNoHandle)
{
    const int lines = AddVector(QStringLiteral("lines"), { new KRLine(QVector<QPointF> { { 0, 0 }, { 1, 1 } }) });
    const int before = VELT_CreatePointTree();
    EXPECT_EQ(VELT_CreatePointTreeFromCentroids(lines, 50, kIdentity), -1);
    EXPECT_EQ(VELT_CreatePointTreeFromCentroids(lines + 100, 50, kIdentity), -1);
    EXPECT_EQ(VELT_CreatePointTree(), before + 1);
    EXPECT_TRUE(VELT_DeletePointTree(before));
    EXPECT_TRUE(VELT_DeletePointTree(before + 1));
}

// The valid square comes first, so one flat polygon among good objects is enough to fail the whole
// creation. Unlike an unsuitable geography, this raises an exception, and it must not use up a
// handle either.
TEST_F(GeographyPointTree, FlatPolygonWithoutCentroidRaisesInvalidPointBounds)
{
    // Three collinear vertices: no area, hence no centroid, and a box that is a segment.
    const int flat = AddVector(QStringLiteral("flat"),
                               { UnitSquare(0, 0), new KRPolygon(QVector<QPointF> { { 1, 1 }, { 2, 2 }, { 3, 3 } }) });
    const int before = VELT_CreatePointTree();
    try {
        VELT_CreatePointTreeFromCentroids(flat, 50, kIdentity);
        ADD_FAILURE() << "no exception";
    } catch (const velt_error& e) {
        // Only a part of the message is compared, so text around it may vary.
        EXPECT_NE(std::string(e.what()).find("Invalid point bounds"), std::string::npos) << e.what();
    }
    EXPECT_EQ(VELT_CreatePointTree(), before + 1);
    EXPECT_TRUE(VELT_DeletePointTree(before));
    EXPECT_TRUE(VELT_DeletePointTree(before + 1));
}

// Both ways of building a tree must notice a pending cancel, even for a single point, and return
// -1 without taking a handle.
TEST_F(GeographyPointTree, CancelRegistersNothing)
{
    const int raster =
        controller.AddNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 2, 1),
                                         TimeStamp(10, 20, true, false), DateAndTime, QString(), QString());
    const int before = VELT_CreatePointTree();
    {
        // The scope ends the progress, and the cancel with it, before the next tree is created.
        VELT_Progress progress("Point tree", "Building point tree...", "Cancel");
        VELT_Progress::RequestCancel();
        EXPECT_EQ(VELT_CreatePointTreeFromPoints({ { QPointF(1, 1), 1 } }, kIdentity), -1);
        EXPECT_EQ(VELT_CreatePointTreeFromGeography(raster, 15, kIdentity), -1);
    }
    EXPECT_EQ(VELT_CreatePointTree(), before + 1);
    EXPECT_TRUE(VELT_DeletePointTree(before));
    EXPECT_TRUE(VELT_DeletePointTree(before + 1));
}
