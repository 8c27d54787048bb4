/*
 * Checks the plug-in access functions, which look up geographies by id, against small geographies
 * whose content is known exactly. The fixture makes its own controller the target of the C
 * interface, the tests put rasters and vector geographies into it, and the VELT_ calls then answer
 * from that controller. Vector geographies go through a file: a builder writes the chains to a
 * temporary folder and the store is opened again from there. Many expected values sit on the edges
 * of time ranges, so a changed bracket in a fixture changes the results of several tests.
 */
#include "GeographyAccessAPI.h"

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

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

// Expected values are worked by hand from the fixtures' observation ranges and grid sizes.

namespace {
// Counts the removals that reach the controller and still passes them on, so a test can tell an id
// refused beforehand from one the controller was asked about.
class CountingController : public ControllerBase
{
public:
    void RemoveGeography(int geographyId) override
    {
        ++removals;
        ControllerBase::RemoveGeography(geographyId);
    }
    int removals = 0;
};

class GeographyAccess : public InstalledController
{
protected:
    void SetUp() override
    {
        // The controller installed last is the one the VELT_ functions ask, so counting has to be
        // installed after the base set-up has run.
        InstalledController::SetUp();
        InitializeCInterface(&counting);
    }

    // One chain per entry, chain id = object index, each given its objects and ranges.
    int AddVector(const QString& name, const QVector<QVector<TreeObject*>>& objects,
                  const QVector<QVector<timeRange>>& times)
    {
        // The name serves as the file name too, so two geographies in one test need different
        // names or they would share a file.
        const std::string path = dir.filePath(name).toStdString();
        // The builder's box is 0 to 100 in x, y and time, with both time ends included; the shapes
        // and ranges used in these tests lie within it.
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < objects.size(); ++i)
            builder.CreateChain(objects[i], times[i], i);
        // ASSERT_ macros return without a value and cannot stand in a function that returns an
        // int, so a failed step here is reported and the code runs on.
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MVectorData(name, DateAndTime, QString());
        // release() gives up the holder's ownership, so the opened store is not deleted with the
        // temporary and stays usable by the geography.
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        // The geography is entered directly under its own id, which is the key the access
        // functions look up later.
        counting.GetGeoData().insert(geography->GetId(), geography);
        return geography->GetId();
    }

    // Three points: object 0 over [5,9) and [20,30], object 1 over [0,12), object 2 over (8,25].
    int AddPoints()
    {
        // Object 0 has a gap from 9 to 20 between its observations, and the ranges mix open and
        // closed ends. The existence table, the bracket checks and the static intervals are all
        // worked from these values.
        return AddVector(QStringLiteral("points"),
                         { { new KRPoint(0, 0), new KRPoint(1, 1) }, { new KRPoint(10, 10) }, { new KRPoint(5, 5) } },
                         { { Range("[5,9)"), Range("[20,30]") }, { Range("[0,12)") }, { Range("(8,25]") } });
    }

    // Two lines, both over [0,100].
    int AddLines()
    {
        return AddVector(QStringLiteral("lines"),
                         { { new KRLine(QVector<QPointF> { { 0, 0 }, { 1, 1 } }) },
                           { new KRLine(QVector<QPointF> { { 1, 1 }, { 2, 0 } }) } },
                         { { Range("[0,100]") }, { Range("[0,100]") } });
    }

    // 200 columns by 100 rows over 1000 x 500 from time 10 (included) to 20.
    int AddRaster()
    {
        return counting.AddNewRasterGeography(QStringLiteral("grid"), 200, 100, QRectF(0, 0, 1000, 500),
                                              TimeStamp(10, 20, true, false), DateAndTime, QString(), QString());
    }

    // Members are destroyed in reverse order, so the controller and the geographies it still holds
    // go before the folder with their files is removed.
    QTemporaryDir dir;
    CountingController counting;
};

void ExpectInterval(const Interval& i, qint64 start, qint64 end, bool startIncluded, bool endIncluded)
{
    EXPECT_EQ(i.startTime, start);
    EXPECT_EQ(i.endTime, end);
    EXPECT_EQ(i.inclusiveStart, startIncluded);
    EXPECT_EQ(i.inclusiveEnd, endIncluded);
}

TEST_F(GeographyAccess, FindsGeographiesByIdInAscendingOrder)
{
    const int raster = AddRaster();
    const int points = AddPoints();
    ASSERT_GE(raster, 0);
    // Built with qMin and qMax, the expected list does not depend on which geography received the
    // lower id.
    EXPECT_EQ(VELT_GetGeographyIds(), (QVector<int> { qMin(raster, points), qMax(raster, points) }));
    EXPECT_EQ(VELT_GetGeography(points), counting.GetGeoData().value(points));
    // The result is first taken back to MGeoData, the type the controller's map holds, and only
    // then tested for the vector class at run time.
    EXPECT_NE(dynamic_cast<MVectorData*>(static_cast<MGeoData*>(VELT_GetGeography(points))), nullptr);
    // With non-negative ids the sum plus one is larger than either, so it names no geography: ids
    // 0 and 1 give 2.
    EXPECT_EQ(VELT_GetGeography(points + raster + 1), nullptr);

    // The geographies still exist in counting; without an installed controller they can no longer
    // be reached through the interface.
    InitializeCInterface(nullptr);
    EXPECT_TRUE(VELT_GetGeographyIds().isEmpty());
    EXPECT_EQ(VELT_GetGeography(points), nullptr);
}

TEST_F(GeographyAccess, UnknownIdGivesTheEmptyRecord)
{
    const GeoProps props = VELT_GetGeographyProperties(42);
    EXPECT_EQ(props.id, -1);
    EXPECT_TRUE(props.name.isEmpty());
    EXPECT_TRUE(props.metaData.isEmpty());
    EXPECT_TRUE(props.datasetIds.isEmpty());
    EXPECT_TRUE(props.weightSets.isEmpty());
    // Start at the largest value and end at the smallest is an inverted range that contains no
    // time, so it cannot be mistaken for a real one.
    EXPECT_EQ(props.timeBounds.startTime, std::numeric_limits<qint64>::max());
    EXPECT_EQ(props.timeBounds.endTime, std::numeric_limits<qint64>::min());
    EXPECT_EQ(props.bounds, QRectF(0, 0, 0, 0));
}

TEST_F(GeographyAccess, RasterPropertiesAndCounts)
{
    const int raster = AddRaster();
    const GeoProps props = VELT_GetGeographyProperties(raster);
    EXPECT_EQ(props.id, raster);
    EXPECT_EQ(props.name, QStringLiteral("grid"));
    EXPECT_EQ(props.geoType, 8);
    EXPECT_EQ(props.columns, 200);
    EXPECT_EQ(props.rows, 100);
    // 1000 / 200 and 500 / 100.
    EXPECT_DOUBLE_EQ(props.pixelWidth, 5.0);
    EXPECT_DOUBLE_EQ(props.pixelHeight, 5.0);
    EXPECT_EQ(props.bounds, QRectF(0, 0, 1000, 500));
    EXPECT_EQ(props.objectCount, 20000u);

    // Every pixel counts whatever the time, also outside the raster's time bounds.
    for (qint64 t : { qint64(-5), qint64(10), qint64(1000) })
        EXPECT_EQ(VELT_GetObjectCount(raster, t), 20000u) << t;

    // The object-time queries answer for vector geographies only.
    QVector<Interval> intervals { Interval() };
    Interval interval;
    EXPECT_FALSE(VELT_ObjectExistsAtTime(raster, 0, 10));
    EXPECT_FALSE(VELT_GetObservationTimes(raster, 0, intervals));
    EXPECT_FALSE(VELT_GetStaticObjectInterval(raster, 10, interval));
    // The entry put in beforehand is still there, so the refused query neither cleared the list
    // nor appended to it.
    EXPECT_EQ(intervals.size(), 1);
}

TEST_F(GeographyAccess, VectorTypeCodes)
{
    const int points = AddPoints();
    const int lines = AddLines();
    const int polygons =
        AddVector(QStringLiteral("polygons"),
                  { { new KRPolygon(QVector<QPointF> { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 }, { 0, 0 } }) } },
                  { { Range("[0,100]") } });
    // Each shape kind has its own code: 1 for polygons, 2 for points, 4 for lines, and 8 for the
    // raster in the test above.
    EXPECT_EQ(VELT_GetGeographyProperties(points).geoType, 2);
    EXPECT_EQ(VELT_GetGeographyProperties(lines).geoType, 4);
    EXPECT_EQ(VELT_GetGeographyProperties(polygons).geoType, 1);

    const GeoProps props = VELT_GetGeographyProperties(points);
    EXPECT_EQ(props.id, points);
    EXPECT_EQ(props.objectCount, 3u);
    // The grid fields read zero for a vector geography, so the type has to be checked before
    // dividing by a pixel size.
    EXPECT_EQ(props.rows, 0);
    EXPECT_EQ(props.columns, 0);
    EXPECT_EQ(props.pixelWidth, 0.0);
    EXPECT_EQ(props.pixelHeight, 0.0);
}

TEST_F(GeographyAccess, ObjectCountsAndExistenceAtTimes)
{
    const int points = AddPoints();
    // The times sit on range edges. At 8 object 2 is not there yet because its start is open; at 9
    // it is, while object 0 has just left at its open end. At 30 object 0 still counts because
    // that end is closed.
    struct Case
    {
        qint64 time;
        unsigned count;
        bool exists[3];
    };
    // Object 0: [5,9) [20,30]; object 1: [0,12); object 2: (8,25].
    const Case cases[] = {
        { -1, 0, { false, false, false } }, { 0, 1, { false, true, false } },  { 5, 2, { true, true, false } },
        { 8, 2, { true, true, false } },    { 9, 2, { false, true, true } },   { 12, 1, { false, false, true } },
        { 20, 2, { true, false, true } },   { 30, 1, { true, false, false } }, { 31, 0, { false, false, false } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VELT_GetObjectCount(points, c.time), c.count) << c.time;
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(VELT_ObjectExistsAtTime(points, i, c.time), c.exists[i]) << c.time << " object " << i;
    }
    // An unknown geography also counts zero, so the count alone does not tell a missing geography
    // from a moment without objects.
    EXPECT_EQ(VELT_GetObjectCount(points + 100, 5), 0u);
    EXPECT_FALSE(VELT_ObjectExistsAtTime(points + 100, 0, 5));
    // An index past the objects is refused rather than read.
    EXPECT_FALSE(VELT_ObjectExistsAtTime(points, 3, 5));
}

TEST_F(GeographyAccess, ObservationTimesKeepTheBrackets)
{
    const int points = AddPoints();
    // Five entries go in and two come out, which shows that the old content is replaced.
    QVector<Interval> intervals(5);
    ASSERT_TRUE(VELT_GetObservationTimes(points, 0, intervals));
    ASSERT_EQ(intervals.size(), 2);
    ExpectInterval(intervals[0], 5, 9, true, false);
    ExpectInterval(intervals[1], 20, 30, true, true);

    ASSERT_TRUE(VELT_GetObservationTimes(points, 2, intervals));
    ASSERT_EQ(intervals.size(), 1);
    ExpectInterval(intervals[0], 8, 25, false, true);

    EXPECT_FALSE(VELT_GetObservationTimes(points, 3, intervals));
    EXPECT_FALSE(VELT_GetObservationTimes(points + 100, 0, intervals));
    // Both failed queries leave the list from the last successful one in place, so callers must
    // look at the return value.
    EXPECT_EQ(intervals.size(), 1);
}

TEST_F(GeographyAccess, StaticIntervalAroundATime)
{
    const int points = AddPoints();
    Interval interval;
    // At 10: object 0 is in its gap [9,20), object 1 in [0,12), object 2 in (8,25]; together [9,12).
    ASSERT_TRUE(VELT_GetStaticObjectInterval(points, 10, interval));
    ExpectInterval(interval, 9, 12, true, false);
    // At 22: the gap of object 1 after 12 is [12,+inf); with [20,30] and (8,25] that leaves [20,25].
    ASSERT_TRUE(VELT_GetStaticObjectInterval(points, 22, interval));
    ExpectInterval(interval, 20, 25, true, true);

    // The last range ends at 30, so no object exists at 31 and no interval is given.
    EXPECT_FALSE(VELT_GetStaticObjectInterval(points, 31, interval));
    EXPECT_FALSE(VELT_GetStaticObjectInterval(points + 100, 10, interval));
}

TEST_F(GeographyAccess, AllObjectTimesAppendForRastersAndReplaceForVectors)
{
    const int raster = AddRaster();
    const int lines = AddLines();
    // With two entries in the list, the raster's stamp lands at index 2 and makes three; the
    // vector query then drops all three and leaves one. Code that reuses a list has to clear it
    // itself before asking about a raster.
    QVector<Interval> intervals(2);
    ASSERT_TRUE(VELT_GetAllObjectTimes(raster, intervals));
    ASSERT_EQ(intervals.size(), 3);
    ExpectInterval(intervals[2], 10, 20, true, false);

    // Both lines exist over [0,100], so the merged list is that one stamp.
    ASSERT_TRUE(VELT_GetAllObjectTimes(lines, intervals));
    ASSERT_EQ(intervals.size(), 1);
    ExpectInterval(intervals[0], 0, 100, true, true);

    EXPECT_FALSE(VELT_GetAllObjectTimes(lines + raster + 1, intervals));
    EXPECT_EQ(intervals.size(), 1);
}

TEST_F(GeographyAccess, RemovalAsksTheControllerOnlyForKnownIds)
{
    const int raster = AddRaster();
    EXPECT_FALSE(VELT_RemoveGeography(raster + 1));
    EXPECT_EQ(counting.removals, 0);

    // The plain controller only drops the entry; the geography is the caller's to delete.
    std::unique_ptr<MGeoData> geography(counting.GetGeoData().value(raster));
    EXPECT_TRUE(VELT_RemoveGeography(raster));
    EXPECT_EQ(counting.removals, 1);
    EXPECT_FALSE(counting.GetGeoData().contains(raster));
    EXPECT_EQ(VELT_GetGeographyProperties(raster).id, -1);
}
} // namespace
