/*
 * Drives the VELT_ weight set functions as a plug-in would, by integer ids, against a controller
 * that the fixture owns. Each test first adds geographies to that controller, creates weight sets
 * on them through the interface, and then reads the results back through the interface or directly
 * from the AdjacencySet behind an id. A set id carries its geography's id in the bits above the
 * lowest 16, which is how the tests get from one to the other. Failures are expected as -1, false
 * or a handle of null pointers, depending on the function.
 */
#include "WeightSetAPI.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "VELTBuilder.h"

#include "GeographyFixtures.h"
#include "InstalledController.h"
#include "WeightedRow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Expected weights are worked by hand: a row standardized by neighbour count weighs 1 / n.

namespace {
// Stands in for the application's controller. The map call is answered with true and its three ids
// are kept in the order window, geography, weight set, so a test can see what the interface passed
// on without a map window.
class RecordingController : public ControllerBase
{
public:
    bool ShowSpatialWeightsInMap(int windowId, int geographyId, int weightSetId) override
    {
        shown = { windowId, geographyId, weightSetId };
        return true;
    }
    QVector<int> shown;
};

// Gives each test its own controller and temporary folder. The Add functions return geography ids
// that the VELT_ functions can look up, because the geographies are registered with the same
// controller the interface was given.
class WeightSetAccess : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        // Runs after the base set-up, so that from here on the VELT_ functions reach this recorder
        // and the geographies it holds.
        InitializeCInterface(&recording);
    }

    // Writes the objects to a tree file, opens that file again as a geography and registers it.
    // Object i becomes chain i, so an object's index in the tests is its position in the list: the
    // third point of AddPoints is object 2. Names must differ within a test, since the name is
    // also the file name.
    int AddVector(const QString& name, const QVector<TreeObject*>& objects)
    {
        const std::string path = dir.filePath(name).toStdString();
        // The box from -10 to 110 on both axes and the closed time range 0 to 100 cover the
        // coordinates and chain times used by the fixtures here.
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < objects.size(); ++i)
            builder.CreateChain({ objects[i] }, { Range("[0,100]") }, i);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MVectorData(name, DateAndTime, QString());
        // release() hands the opened tree over as a raw pointer; the local smart pointer no longer
        // deletes it.
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        // Without this entry the interface could not find the geography by its id, and creating a
        // set on it would fail as for an unknown one.
        recording.GetGeoData().insert(geography->GetId(), geography);
        return geography->GetId();
    }

    // Four points on a line at x = 0, 10, 20, 30.
    int AddPoints()
    {
        return AddVector(QStringLiteral("points"),
                         { new KRPoint(0, 0), new KRPoint(10, 0), new KRPoint(20, 0), new KRPoint(30, 0) });
    }

    // A 2 x 2 grid of unit squares.
    int AddPolygons()
    {
        return AddVector(QStringLiteral("polygons"),
                         { UnitSquare(0, 0), UnitSquare(1, 0), UnitSquare(0, 1), UnitSquare(1, 1) });
    }

    int AddLines()
    {
        return AddVector(QStringLiteral("lines"), { new KRLine(QVector<QPointF> { { 0, 0 }, { 1, 1 } }),
                                                    new KRLine(QVector<QPointF> { { 1, 1 }, { 2, 0 } }) });
    }

    // 3 columns by 2 rows of 10 x 10 pixels.
    int AddRaster()
    {
        return recording.AddNewRasterGeography(QStringLiteral("grid"), 3, 2, QRectF(0, 0, 30, 20),
                                               TimeStamp(0, 100, true, true), DateAndTime, QString(), QString());
    }

    // Works for ids of existing geographies: the upper bits select the geography, so 0x30002 gives
    // geography 3. An unknown geography yields a null pointer here, which is then dereferenced, so
    // tests check that an id is not -1 before calling this.
    AdjacencySet* Set(int setId) { return recording.GetGeoData().value(setId >> 16)->GetSpatialWeightSet(setId); }

    // Declared before the controller and therefore destroyed after it: the folder with the tree
    // files outlasts the object that holds the geographies.
    QTemporaryDir dir;
    RecordingController recording;
};

// Closed at both ends, 0 to 100, the same span as the chains, so a row stored with it is found at
// the time 50 that the queries use.
Interval Whole()
{
    Interval interval;
    interval.startTime = 0;
    interval.endTime = 100;
    interval.inclusiveStart = true;
    interval.inclusiveEnd = true;
    return interval;
}

// Tries pairs of creation function, geography and weighting. A set is made when the neighbour
// method suits the geography and the weighting can be computed from what that method records;
// other pairs give -1.
TEST_F(WeightSetAccess, CreationAcceptsOnlyItsGeographiesAndSchemes)
{
    const int points = AddPoints();
    const int polygons = AddPolygons();
    const int lines = AddLines();
    const int raster = AddRaster();
    const QString n = QStringLiteral("w");
    using Create = std::function<int(int geography, spatialWeightType weighting)>;
    // The lambdas reduce the creation functions to one signature, so that the table varies just
    // geography and weighting. The other arguments stay fixed: two neighbours here, a distance of
    // 15 for the range sets, order 1 for polygons.
    const Create nearest = [&](int g, spatialWeightType w) {
        return VELT_CreateNearestNeighborWeightSet(g, n, n, 2, w, false, 1, 1);
    };
    const Create range = [&](int g, spatialWeightType w) {
        return VELT_CreateRangeWeightSet(g, n, n, 15.0, w, false, 1, 1);
    };
    const Create polygon = [&](int g, spatialWeightType w) {
        return VELT_CreatePolygonWeightSet(g, n, n, 1, true, w, false, 1, 1);
    };
    const Create rook = [&](int g, spatialWeightType w) {
        return VELT_CreateAdjacentPixelWeightSet(g, n, n, RookPixels, w, false, 1, 1);
    };
    const Create queen = [&](int g, spatialWeightType w) {
        return VELT_CreateAdjacentPixelWeightSet(g, n, n, QueenPixels, w, false, 1, 1);
    };
    const Create byRange = [&](int g, spatialWeightType w) {
        return VELT_CreateAdjacentPixelWeightSet(g, n, n, RangeNeighbors, w, false, 1, 1);
    };
    // The create member points at one of the lambdas above, which must stay alive while the table
    // is used.
    struct Case
    {
        const char* what;
        const Create* create;
        int geography;
        spatialWeightType weighting;
        bool made;
    };
    // With positive ids the sum plus one is larger than each of them, so it matches none: ids 1,
    // 2, 3 and 4 give 11.
    const int unknown = points + polygons + lines + raster + 1;
    const Case cases[] = {
        { "nearest on points, standardized", &nearest, points, StandardizedWeights, true },
        { "nearest on points, inverse distance", &nearest, points, InverseDistanceWeights, true },
        { "nearest on points, border length", &nearest, points, BorderLengthWeights, false },
        { "nearest on points, standardized border", &nearest, points, StandardizedBorderLengthWeights, false },
        { "nearest on points, custom", &nearest, points, CustomWeights, false },
        { "nearest on polygons", &nearest, polygons, StandardizedWeights, false },
        { "nearest on lines", &nearest, lines, StandardizedWeights, false },
        { "nearest on raster", &nearest, raster, StandardizedWeights, false },
        { "nearest, unknown geography", &nearest, unknown, StandardizedWeights, false },
        { "range on points", &range, points, ConstantWeights, true },
        { "range on raster", &range, raster, InverseDistanceRankWeights, true },
        { "range on polygons", &range, polygons, ConstantWeights, false },
        { "range on lines", &range, lines, ConstantWeights, false },
        { "range, border length", &range, points, BorderLengthWeights, false },
        { "polygon on polygons, standardized", &polygon, polygons, StandardizedWeights, true },
        { "polygon on polygons, border length", &polygon, polygons, BorderLengthWeights, true },
        { "polygon on polygons, standardized border", &polygon, polygons, StandardizedBorderLengthWeights, true },
        { "polygon on polygons, inverse distance", &polygon, polygons, InverseDistanceWeights, false },
        // Polygon rows hold no distances, so rank weights could never be computed.
        { "polygon on polygons, distance rank", &polygon, polygons, InverseDistanceRankWeights, false },
        { "polygon on polygons, custom", &polygon, polygons, CustomWeights, false },
        { "polygon on points", &polygon, points, StandardizedWeights, false },
        { "rook on raster", &rook, raster, StandardizedWeights, true },
        { "queen on raster", &queen, raster, ConstantWeights, true },
        { "range method on raster", &byRange, raster, ConstantWeights, false },
        { "rook on points", &rook, points, ConstantWeights, false },
        { "rook, border length", &rook, raster, BorderLengthWeights, false },
    };
    for (const Case& c : cases) {
        const int id = (*c.create)(c.geography, c.weighting);
        // A refused case has no set to inspect, so the checks below are skipped for it.
        if (!c.made) {
            EXPECT_EQ(id, -1) << c.what;
            continue;
        }
        // Must stop the test, not just report: -1 shifted right by 16 is still -1, and Set would
        // follow a null geography pointer.
        ASSERT_GE(id, 0) << c.what;
        EXPECT_EQ(id >> 16, c.geography) << c.what;
        AdjacencySet* set = Set(id);
        ASSERT_NE(set, nullptr) << c.what;
        EXPECT_EQ(set->WeightType(), c.weighting) << c.what;
        EXPECT_EQ(set->GetInformation(), n) << c.what;
        // Creation stores the recipe alone; rows are computed when weights are first asked for or
        // precalculated.
        EXPECT_TRUE(set->IsEmpty()) << c.what;
        EXPECT_FALSE(VELT_IsCustomWeightSet(id)) << c.what;
    }
    // The same range function serves points and rasters; the set takes its geography type from the
    // geography it is created on.
    EXPECT_EQ(Set(VELT_CreateRangeWeightSet(raster, n, n, 15.0, ConstantWeights, false, 1, 1))->GeoType(),
              AdjacencySet::RasterGeography);
}

// Follows one cluster set from creation to removal. Its rows come from the caller, whereas a
// nearest-neighbour set computes its own and therefore refuses added rows.
TEST_F(WeightSetAccess, ClusterSetsTakeRowsFromThePlugIn)
{
    const int points = AddPoints();
    const int cluster = VELT_CreateClusterSet(points, QStringLiteral("hot spots"), QStringLiteral("found by a scan"));
    ASSERT_GE(cluster, 0);
    EXPECT_EQ(cluster >> 16, points);
    AdjacencySet* set = Set(cluster);
    EXPECT_TRUE(set->IsClusterSet());
    EXPECT_FALSE(set->IncludeEgo());
    EXPECT_EQ(set->NeighborType(), CustomNeighbors);
    EXPECT_EQ(set->WeightType(), CustomWeights);
    EXPECT_EQ(set->GetInformation(), QStringLiteral("found by a scan"));
    EXPECT_TRUE(VELT_IsCustomWeightSet(cluster));

    const QVector<neighborDatum> members = WeightedRow({ { 1, 0.5f }, { 2, 0.5f } });
    // Stores a row for object 0 over the whole time span. The two calls after it use the first
    // index past the last object and the first one below zero.
    EXPECT_TRUE(VELT_AddToClusterSet(cluster, 0, Whole(), members));
    EXPECT_FALSE(VELT_AddToClusterSet(cluster, 4, Whole(), members)); // only objects 0 to 3
    EXPECT_FALSE(VELT_AddToClusterSet(cluster, -1, Whole(), members));
    QVector<neighborDatum> row;
    // The vector is an output here; asking at time 50 finds the row stored for 0 to 100, with its
    // members in the order given.
    ASSERT_TRUE(VELT_GetSpatialWeights(cluster, 0, 50, row, VELT_MissingData()));
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row[0].id, 1);
    EXPECT_EQ(row[1].id, 2);
    EXPECT_FLOAT_EQ(row[1].weight, 0.5f);
    // Object 1 was given no row. That is a success with an empty result, unlike an index outside
    // the geography, which fails.
    ASSERT_TRUE(VELT_GetSpatialWeights(cluster, 1, 50, row, VELT_MissingData()));
    EXPECT_TRUE(row.isEmpty());

    const int ordinary = VELT_CreateNearestNeighborWeightSet(points, QStringLiteral("k"), QString(), 2,
                                                             StandardizedWeights, false, 1, 1);
    EXPECT_FALSE(VELT_AddToClusterSet(ordinary, 0, Whole(), members));
    // The refused call must leave no trace, not even an empty entry for the interval.
    EXPECT_TRUE(Set(ordinary)->IsEmpty());

    EXPECT_TRUE(VELT_RemoveClusterSet(cluster));
    // The id died with the first removal, so a second one reports failure.
    EXPECT_FALSE(VELT_RemoveClusterSet(cluster));
    EXPECT_TRUE(VELT_RemoveClusterSet(ordinary)); // any set with the id
    // Both sets are gone from the geography's own list, not merely unreachable by id.
    EXPECT_TRUE(recording.GetGeoData().value(points)->GetSpatialWeightsIds().isEmpty());
}

// Adds several rows in one call. The whole batch is checked before anything is stored, so one bad
// index or a count mismatch keeps the valid rows out as well.
TEST_F(WeightSetAccess, ClusterSetsTakeManyRowsAtOnce)
{
    const int points = AddPoints();
    const int cluster = VELT_CreateClusterSet(points, QStringLiteral("hot spots"), QString());
    const int ordinary = VELT_CreateNearestNeighborWeightSet(points, QStringLiteral("k"), QString(), 2,
                                                             StandardizedWeights, false, 1, 1);
    const QVector<neighborDatum> first = WeightedRow({ { 1, 0.5f }, { 2, 0.5f } });
    const QVector<neighborDatum> second = WeightedRow({ { 0, 0.25f } });
    EXPECT_FALSE(VELT_AddRowsToClusterSet(ordinary, Whole(), { 0 }, { first }));
    EXPECT_TRUE(Set(ordinary)->IsEmpty());
    EXPECT_FALSE(VELT_AddRowsToClusterSet(-1, Whole(), { 0 }, { first }));
    // Object 0 is valid and 4 is not; the emptiness check below shows that row 0 was not stored
    // either.
    EXPECT_FALSE(VELT_AddRowsToClusterSet(cluster, Whole(), { 0, 4 }, { first, second })); // only objects 0 to 3
    // Two objects but one row: the lists are matched by position and must be equally long.
    EXPECT_FALSE(VELT_AddRowsToClusterSet(cluster, Whole(), { 0, 3 }, { first }));
    EXPECT_TRUE(Set(cluster)->IsEmpty());

    // Matched by position, not sorted: the first row goes to object 3 and the second to object 0.
    ASSERT_TRUE(VELT_AddRowsToClusterSet(cluster, Whole(), { 3, 0 }, { first, second }));
    using Pairs = QVector<std::pair<int, float>>;
    // Reads a row back as id and weight pairs. Exact comparison works because 0.5 and 0.25 have
    // exact float values.
    const auto stored = [&](unsigned object) {
        QVector<neighborDatum> row;
        EXPECT_TRUE(VELT_GetSpatialWeights(cluster, object, 50, row, VELT_MissingData()));
        Pairs pairs;
        for (const neighborDatum& member : row)
            pairs.append({ member.id, member.weight });
        return pairs;
    };
    EXPECT_EQ(Pairs({ { 1, 0.5f }, { 2, 0.5f } }), stored(3));
    EXPECT_EQ(Pairs({ { 0, 0.25f } }), stored(0));
    EXPECT_EQ(Pairs(), stored(1));
}

// Compares a computed set with a custom one holding the same rows when a neighbour has no data.
// Both drop the neighbour, but the computed standardized row is scaled again to sum to 1, while
// custom weights are left alone.
TEST_F(WeightSetAccess, MissingNeighboursAreTakenOut)
{
    const int points = AddPoints();
    // Object 0's three nearest: 1, 2, 3 at 10, 20, 30, each 1/3.
    const int nearest = VELT_CreateNearestNeighborWeightSet(points, QStringLiteral("k"), QString(), 3,
                                                            StandardizedWeights, false, 1, 1);
    const int custom = VELT_CreateClusterSet(points, QStringLiteral("c"), QString());
    ASSERT_TRUE(
        VELT_AddToClusterSet(custom, 0, Whole(), WeightedRow({ { 1, 1 / 3.f }, { 2, 1 / 3.f }, { 3, 1 / 3.f } })));
    const VELT_MissingData none;
    const VELT_MissingData twoMissing(QSet<int> { 2 });

    // The last argument is false in both calls; finding the weights already there counts as
    // success.
    EXPECT_TRUE(VELT_PrecalculateSpatialWeights(nearest, 50, false));
    EXPECT_TRUE(VELT_PrecalculateSpatialWeights(nearest, 50, false)); // already held
    QVector<neighborDatum> row;
    ASSERT_TRUE(VELT_GetSpatialWeights(nearest, 0, 50, row, none));
    ASSERT_EQ(row.size(), 3);
    for (const neighborDatum& d : row)
        EXPECT_FLOAT_EQ(d.weight, 1 / 3.f);

    // Object 2 leaves the row of 1, 2 and 3, and each remaining weight goes from 1/3 to 1/2.
    ASSERT_TRUE(VELT_GetSpatialWeights(nearest, 0, 50, row, twoMissing));
    ASSERT_EQ(row.size(), 2);
    for (const neighborDatum& d : row) {
        EXPECT_NE(d.id, 2);
        EXPECT_FLOAT_EQ(d.weight, 0.5f); // standardized again over the two left
    }

    // Objects 1 and 3 stay at 1/3, so this row now sums to 2/3.
    ASSERT_TRUE(VELT_GetSpatialWeights(custom, 0, 50, row, twoMissing));
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row[0].id, 1);
    EXPECT_EQ(row[1].id, 3);
    for (const neighborDatum& d : row)
        EXPECT_FLOAT_EQ(d.weight, 1 / 3.f); // custom weights stay as stored

    // The handle ties a set to its weights at time 50, so the calls below name an object but no
    // set id or time. Both pointers are checked before it is used.
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(nearest, 50, false);
    ASSERT_NE(handle.set, nullptr);
    ASSERT_NE(handle.weights, nullptr);
    ASSERT_TRUE(VELT_GetSpatialWeights(handle, 0, row, twoMissing));
    ASSERT_EQ(row.size(), 2);
    EXPECT_FLOAT_EQ(row[0].weight, 0.5f);
    // The index limit holds through a handle as well as through an id; object 3 is the last.
    EXPECT_FALSE(VELT_GetSpatialWeights(handle, 4, row, none));
    EXPECT_FALSE(VELT_GetSpatialWeights(nearest, 4, 50, row, none));
    int size = 0;
    EXPECT_TRUE(VELT_GetSpatialWeightsSize(handle, size));
    EXPECT_GT(size, 0);

    // Rows read together are the rows read one by one, for a derived and a custom set, with and
    // without missing neighbours; rows past the last come back empty.
    const WeightsAtT customHandle = VELT_GetSpatialWeightsHandle(custom, 50, false);
    for (const WeightsAtT& h : { handle, customHandle })
        for (const VELT_MissingData* missing : { &none, &twoMissing }) {
            QVector<QVector<neighborDatum>> rows;
            // Asks for six rows although there are four objects. The call succeeds and still
            // returns six, the last two empty.
            ASSERT_TRUE(VELT_GetSpatialWeightRows(h, 0, 6, rows, *missing));
            ASSERT_EQ(rows.size(), 6);
            for (int k = 0; k < 4; ++k) {
                // The same vector is passed to each call, so the size check relies on its old
                // contents being replaced: it holds three members in one pass and two in another.
                ASSERT_TRUE(VELT_GetSpatialWeights(h, unsigned(k), row, *missing));
                ASSERT_EQ(rows[k].size(), row.size()) << "row " << k;
                for (int n = 0; n < row.size(); ++n) {
                    EXPECT_EQ(rows[k][n].id, row[n].id);
                    // Compared exactly, without a tolerance: reading rows together must give the
                    // same float values as reading them singly.
                    EXPECT_EQ(rows[k][n].weight, row[n].weight);
                    EXPECT_EQ(rows[k][n].angle, row[n].angle);
                    EXPECT_EQ(rows[k][n].distance, row[n].distance);
                }
            }
            EXPECT_TRUE(rows[4].isEmpty());
            EXPECT_TRUE(rows[5].isEmpty());
        }
    QVector<QVector<neighborDatum>> rows;
    // Just the row of object 0, with neighbour 2 missing: two members at 1/2.
    ASSERT_TRUE(VELT_GetSpatialWeightRows(handle, 0, 1, rows, twoMissing));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), 2);
    EXPECT_FLOAT_EQ(rows[0][0].weight, 0.5f);
    // A default handle refers to no set, and the call reports failure for it.
    EXPECT_FALSE(VELT_GetSpatialWeightRows(WeightsAtT(), 0, 1, rows, none));
}

// Covers both ways an id can be unknown: its geography does not exist, or the geography exists but
// has no such set.
TEST_F(WeightSetAccess, UnknownIdsGiveFailureResults)
{
    const int points = AddPoints();
    // The first id has an unused geography in its upper bits, the second a real geography with an
    // unused set number. With points equal to 1 they are 8 * 65536 = 524288 and 65536 + 999 =
    // 66535.
    const int unknownGeographySet = (points + 7) << 16;
    const int unknownSet = (points << 16) + 999;
    for (int id : { unknownGeographySet, unknownSet }) {
        // Filled, because the add call below reads it; that call fails because of the id, not for
        // want of a row.
        QVector<neighborDatum> row = WeightedRow({ { 1, 1.f } });
        EXPECT_FALSE(VELT_IsCustomWeightSet(id));
        EXPECT_FALSE(VELT_RemoveClusterSet(id));
        EXPECT_FALSE(VELT_AddToClusterSet(id, 0, Whole(), row));
        EXPECT_FALSE(VELT_PrecalculateSpatialWeights(id, 50, false));
        EXPECT_FALSE(VELT_GetSpatialWeights(id, 0, 50, row, VELT_MissingData()));
        // Getting a handle has no success flag; null pointers in it are the sign of failure, and
        // the calls that take such a handle return false.
        const WeightsAtT handle = VELT_GetSpatialWeightsHandle(id, 50, false);
        EXPECT_EQ(handle.set, nullptr);
        EXPECT_EQ(handle.weights, nullptr);
        int size = -5;
        EXPECT_FALSE(VELT_GetSpatialWeightsSize(handle, size));
        EXPECT_FALSE(VELT_GetSpatialWeights(handle, 0, row, VELT_MissingData()));
    }
    EXPECT_EQ(VELT_CreateClusterSet(points + 7, QStringLiteral("c"), QString()), -1);

    // Shown without any check of the ids.
    EXPECT_TRUE(VELT_ShowClusterSetInLayer(3, unknownGeographySet));
    // The geography passed on is derived from the set id by the shift, so an unused id still
    // arrives as points + 7.
    EXPECT_EQ(recording.shown, (QVector<int> { 3, points + 7, unknownGeographySet }));
}
} // namespace
