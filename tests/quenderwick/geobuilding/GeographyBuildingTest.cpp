// Building vector geographies through the plug-in functions: the time brackets, the states of a
// build, the hand-over to the controller, and a round trip of points, lines and polygons with
// several observations per object.

#include "GeographyAccessAPI.h"
#include "GeographyBuildingAPI.h"
#include "InstalledController.h"
#include "KRObjectChain.h"
#include "MGeoData.h"
#include "ObjectGeometryAPI.h"
#include "PluginGeographies.h"
#include "PrivateHome.h"
#include "ControllerInterface.h"
#include "HeadlessAPI.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The tests take a build through its calls: start, create a chain, add shapes to it, then finish
// or abort. The open build is state behind the VELT_ functions and not a member here, so it would
// outlast a test that stops halfway.
class GeographyBuilding : public InstalledController
{
protected:
    // The data folder lies under a home of this suite's own, so temporary files that other test
    // programs write at the same time are not counted as left behind here.
    static void SetUpTestSuite()
    {
        // The home has to be in place before the base set-up runs, so that whatever asks for the
        // data folder from then on finds it under this home.
        home = new PrivateHome;
        InstalledController::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }

    void TearDown() override
    {
        // A test that stops at a failed ASSERT_ can leave its build open, and every start in the
        // next test would then be refused. Without an open build the call just returns false,
        // which is ignored here.
        VELT_AbortNewVectorGeography();
        InstalledController::TearDown();
    }

    // Temporary files of builds left in the data folder.
    static QStringList TemporaryFiles()
    {
        // The folder is shared by the whole suite, so a file left behind by an earlier test would
        // show up in a later one's check as well.
        return QDir(ControllerBase::GetVELTDataPath()).entryList({ QStringLiteral("TMP*.TMP") }, QDir::Files);
    }

    static PrivateHome* home;

    // A geography of one point observed over the interval.
    static int OnePoint(const Interval& interval)
    {
        // The interval has to lie within the build's time of 0 to 100, since observations outside
        // the box are refused. If no chain could be created, the -1 becomes 4294967295 in the
        // cast, which is refused as an unknown chain.
        return BuildGeography(QRectF(0, 0, 10, 10), 0, 100, [&] {
            return VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(1, 2), interval);
        });
    }
};

PrivateHome* GeographyBuilding::home = nullptr;

TEST_F(GeographyBuilding, IntervalsBecomeRangesWithTheirBracketCodes)
{
    // The code is 0xF0 for an included start plus 0x0F for an included end; an instant is closed.
    struct Case
    {
        qint64 start, end;
        bool inclusiveStart, inclusiveEnd;
        unsigned char code;
    };
    // The last two rows are instants. With an open end 15..15 would contain no time at all, so it
    // is stored as 0xFF whatever flags were given.
    const Case cases[] = {
        { 10, 20, true, true, 0xFF },   { 10, 20, true, false, 0xF0 },  { 10, 20, false, true, 0x0F },
        { 10, 20, false, false, 0x00 }, { 15, 15, false, false, 0xFF }, { 15, 15, true, false, 0xFF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " " << c.inclusiveStart << c.inclusiveEnd);
        const int id = OnePoint(Span(c.start, c.end, c.inclusiveStart, c.inclusiveEnd));
        ASSERT_GE(id, 0);
        const Kestrels* store = VectorGeography(id)->GetKestrels();
        // Goes from object index 0 to its chain id and reads the first observation from the store,
        // so the bracket byte itself is checked before the query function turns it back into
        // flags.
        const timeRange range = store->GetChainById(VectorGeography(id)->GetKestreletId(0))->GetObservations()[0].first;
        EXPECT_EQ(double(c.start), range.tmin);
        EXPECT_EQ(double(c.end), range.tmax);
        EXPECT_EQ(c.code, range.closedEnds);
        QVector<Interval> back;
        ASSERT_TRUE(VELT_GetObservationTimes(id, 0, back));
        ASSERT_EQ(1, back.size());
        EXPECT_EQ(c.start, back[0].startTime);
        EXPECT_EQ(c.end, back[0].endTime);
        // The expected flags come from the code and not from the flags handed in, because the two
        // differ for instants: 15..15 with both ends open comes back with both included.
        EXPECT_EQ((c.code & 0xF0) != 0, back[0].inclusiveStart);
        EXPECT_EQ((c.code & 0x0F) != 0, back[0].inclusiveEnd);
    }
}

TEST_F(GeographyBuilding, FunctionsWithoutABuildReportFailure)
{
    // Finishing without a build gives 0, while finishing an open build that has nothing to write
    // gives -1.
    EXPECT_EQ(0, VELT_FinishVectorGeography(QStringLiteral("x"), QString(), DateOnly));
    EXPECT_FALSE(VELT_AbortNewVectorGeography());
    EXPECT_EQ(-1, VELT_CreateNewObjectChain());
    EXPECT_FALSE(VELT_AddPointToChain(0, QPointF(1, 1), Span(0, 1)));
    EXPECT_FALSE(VELT_AddLineToChain(0, { { { 0, 0 }, { 1, 1 } } }, Span(0, 1)));
    EXPECT_FALSE(VELT_AddPolygonToChain(0, RectRing(0, 0, 1, 1), Span(0, 1)));
    EXPECT_TRUE(controller.GetGeoData().isEmpty());
}

TEST_F(GeographyBuilding, ASecondStartIsRefusedAndTheFirstBuildStillFinishes)
{
    ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 10, 10), 0, 100, -1));
    const int chain = VELT_CreateNewObjectChain();
    ASSERT_GE(chain, 0);
    ASSERT_TRUE(VELT_AddPointToChain(unsigned(chain), QPointF(3, 4), Span(0, 100)));
    // Both forms of the start call are tried. A start that replaced the open build would lose the
    // chain made above, and the count of 1 at time 50 would not come out.
    EXPECT_FALSE(VELT_StartNewVectorGeography(QRectF(0, 0, 1, 1), 0, 1, -1));
    EXPECT_FALSE(VELT_StartNewVectorGeography(0));
    const int id = VELT_FinishVectorGeography(QStringLiteral("first"), QStringLiteral("kept"), DateOnly);
    ASSERT_GE(id, 0);
    EXPECT_EQ(QStringLiteral("first"), VELT_GetGeographyProperties(id).name);
    EXPECT_EQ(1u, VELT_GetObjectCount(id, 50));
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

// A plug-in's literal keeps its characters in the plug-in's image, which goes when the plug-in is
// unloaded, while the geography and the views that show its name stay: the name it keeps is a copy.
TEST_F(GeographyBuilding, TheNameHandedInIsKeptAsACopy)
{
    ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 10, 10), 0, 100, -1));
    ASSERT_TRUE(VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(3, 4), Span(0, 100)));
    const QString name = QStringLiteral("meuse samples");
    const int id = VELT_FinishVectorGeography(name, QString(), DateOnly);
    ASSERT_GE(id, 0);
    const QString kept = controller.GetGeoData().value(id)->GetName();
    EXPECT_EQ(kept, name);
    // Copies of a QString share their characters until one is changed, so a plain assignment would
    // give the same pointer. Equal text at a different address shows that the characters were
    // copied. constData() does not detach, so looking at the pointers makes no copy of its own.
    EXPECT_NE(kept.constData(), name.constData());
}

TEST_F(GeographyBuilding, FinishingWithoutChainsGivesMinusOneAndClosesTheBuild)
{
    ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 10, 10), 0, 100, -1));
    EXPECT_EQ(-1, VELT_FinishVectorGeography(QStringLiteral("none"), QString(), DateOnly));
    // A false result here means there is no build left to abort: the failed finish has closed it,
    // and the caller has to start again instead of adding a chain and retrying.
    EXPECT_FALSE(VELT_AbortNewVectorGeography());
    EXPECT_TRUE(controller.GetGeoData().isEmpty());
}

TEST_F(GeographyBuilding, AFinishThatWritesNothingRemovesItsTemporaryFile)
{
    // A chain without observations: the builder has a chain but no record to write.
    ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 10, 10), 0, 100, -1));
    ASSERT_GE(VELT_CreateNewObjectChain(), 0);
    EXPECT_EQ(-1, VELT_FinishVectorGeography(QStringLiteral("empty"), QString(), DateOnly));
    // Finish has to remove the file itself, because the build is closed by then and the abort
    // below finds nothing to clean up.
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    EXPECT_FALSE(VELT_AbortNewVectorGeography());
    EXPECT_TRUE(controller.GetGeoData().isEmpty());
}

TEST_F(GeographyBuilding, RefusedShapesLeaveTheBuildOpenWithWhatItHolds)
{
    ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 10, 10), 0, 100, -1));
    const unsigned chain = unsigned(VELT_CreateNewObjectChain());
    const double nan = std::nan("");
    EXPECT_FALSE(VELT_AddPolygonToChain(chain, QList<QList<QPointF>>(), Span(0, 10)));
    // A ring needs three points and a line part needs two. The triangle and the two-point line in
    // the last test show that exactly these numbers are accepted.
    EXPECT_FALSE(VELT_AddPolygonToChain(chain, QList<QPointF> { { 0, 0 }, { 1, 1 } }, Span(0, 10)));
    EXPECT_FALSE(VELT_AddPolygonToChain(chain, QList<QPointF> { { 0, 0 }, { nan, 1 }, { 0, 1 } }, Span(0, 10)));
    EXPECT_FALSE(VELT_AddLineToChain(chain, { { { 0, 0 } } }, Span(0, 10)));
    EXPECT_FALSE(VELT_AddLineToChain(chain, { { { 0, 0 }, { nan, 1 } } }, Span(0, 10)));
    EXPECT_FALSE(VELT_AddPointToChain(chain, QPointF(nan, 1), Span(0, 10)));
    // The interval runs backwards, from 20 to 10.
    EXPECT_FALSE(VELT_AddPointToChain(chain, QPointF(1, 1), Span(20, 10)));
    EXPECT_FALSE(VELT_AddPointToChain(chain + 7, QPointF(1, 1), Span(0, 10)));
    // This is the value -1 takes when cast to unsigned, so the result of a failed chain creation
    // can be passed on and is refused here.
    EXPECT_FALSE(VELT_AddPointToChain(4294967295u, QPointF(1, 1), Span(0, 10)));
    // Outside the build's box (0..10 in x and y, 0..100 in time).
    EXPECT_FALSE(VELT_AddPointToChain(chain, QPointF(20, 5), Span(0, 10)));
    EXPECT_FALSE(VELT_AddPointToChain(chain, QPointF(5, 5), Span(200, 300)));
    // The ring runs from 8 to 14 in x and y and so overlaps the box of 0 to 10. Overlap is not
    // enough; a shape has to lie inside the box.
    EXPECT_FALSE(VELT_AddPolygonToChain(chain, RectRing(8, 8, 6, 6), Span(0, 10)));
    EXPECT_FALSE(VELT_AddLineToChain(chain, { { { -9, -9 }, { -8, -8 } } }, Span(0, 10)));
    ASSERT_TRUE(VELT_AddPolygonToChain(chain, RectRing(1, 1, 2, 2), Span(0, 10)));
    const int id = VELT_FinishVectorGeography(QStringLiteral("kept"), QString(), DateOnly);
    ASSERT_GE(id, 0);
    // The chain survived all the refusals and holds only the polygon. Had a refused shape entered
    // it, such as the point (5,5), the bounds below could differ from the polygon's own.
    EXPECT_EQ(1u, VELT_GetObjectCount(id, 5));
    QRectF bounds;
    ASSERT_TRUE(VELT_GetObjectBounds(id, 0, 5, bounds));
    EXPECT_EQ(QRectF(1, 1, 2, 2), bounds);
}

TEST_F(GeographyBuilding, StartsNeedAVectorGeographyForTheirCoordinateSystemOrBox)
{
    const int raster = controller.AddNewRasterGeography(QStringLiteral("grid"), 4, 3, QRectF(0, 0, 4, 3),
                                                        TimeStamp(0, 10, true, true), DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    // An id of -1 stands for no reference geography and is accepted. A raster's id or an unknown
    // one fails the start in both forms, even when the box itself is valid.
    EXPECT_FALSE(VELT_StartNewVectorGeography(QRectF(0, 0, 1, 1), 0, 1, raster));
    EXPECT_FALSE(VELT_StartNewVectorGeography(raster));
    EXPECT_FALSE(VELT_StartNewVectorGeography(raster + 1000));
    EXPECT_FALSE(VELT_StartNewVectorGeography(QRectF(0, 0, 1, 1), 0, 1, raster + 1000));
    // Here the reference is fine and the box is not: a NaN width is refused.
    EXPECT_FALSE(VELT_StartNewVectorGeography(QRectF(0, 0, std::nan(""), 1), 0, 1, -1));

    const int points = PointGeography({ { -5, 2 }, { 7, 30 } }, 3, 40);
    ASSERT_GE(points, 0);
    ASSERT_TRUE(VELT_StartNewVectorGeography(points));
    ASSERT_TRUE(VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(0, 0), Span(3, 40)));
    const int copy = VELT_FinishVectorGeography(QStringLiteral("like"), QString(), DateOnly);
    ASSERT_GE(copy, 0);
    // The new geography starts from the old one's box and holds only what was added.
    const RectInT box = VectorGeography(copy)->GetKestrels()->GetBoundingRect();
    // The added point (0,0) can account for neither -5 nor 30, so these limits must come from the
    // old geography. They are compared as inequalities because the box may be wider than the
    // points it was made from.
    EXPECT_EQ(1u, VELT_GetObjectCount(copy, 10));
    EXPECT_LE(box.xmin, -5);
    EXPECT_GE(box.ymax, 30);

    // The same box that was refused with a raster as reference is accepted with a vector
    // geography. The abort returns true because this time a build is open.
    EXPECT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 1, 1), 0, 1, points));
    EXPECT_TRUE(VELT_AbortNewVectorGeography());
}

TEST_F(GeographyBuilding, TheTestingSetUpsControllerTakesTheGeography)
{
    VELT_InitializeForTesting();
    // Inside the fixture the bare name means the base class, so the leading :: is needed to call
    // the function of that name.
    ControllerBase* own = ::InstalledController();
    const int id = PointGeography({ { 1, 1 }, { 2, 2 } });
    ASSERT_GE(id, 0);
    EXPECT_TRUE(own->GetGeoData().contains(id));
    EXPECT_FALSE(controller.GetGeoData().contains(id));
    EXPECT_EQ(2u, VELT_GetObjectCount(id, 50));
    EXPECT_TRUE(TemporaryFiles().isEmpty());
    VELT_DoneWithTesting();
    // The testing set-up had put its own controller in place. The fixture's controller is
    // installed again so that the tear-down meets the state the set-up left.
    InitializeCInterface(&controller);
}

TEST_F(GeographyBuilding, BuiltObjectsComeBackAsTheyWereAdded)
{
    // Object 0: a point that moves; 1: a line of two parts, then one part; 2: a polygon with a
    // hole, then a triangle.
    const QList<QList<QPointF>> line1 { { { 0, 0 }, { 2, 1 }, { 3, 3 } }, { { 5, 5 }, { 6, 4 } } };
    const QList<QList<QPointF>> line2 { { { 1, 8 }, { 4, 9 } } };
    const QList<QList<QPointF>> holed { RectRing(10, 10, 6, 6), { { 12, 12 }, { 12, 14 }, { 14, 14 }, { 14, 12 } } };
    // The ring does not repeat its first point at the end, and the same three points are expected
    // back.
    const QList<QPointF> triangle { { 20, 0 }, { 26, 0 }, { 23, 5 } };
    const int id = BuildGeography(QRectF(0, 0, 30, 30), 0, 100, [&] {
        const unsigned point = unsigned(VELT_CreateNewObjectChain());
        const unsigned line = unsigned(VELT_CreateNewObjectChain());
        const unsigned polygon = unsigned(VELT_CreateNewObjectChain());
        // The && chain stops at the first refused shape and makes the whole callback false. The
        // point's two observations meet at 10 without overlapping, since the first leaves 10 out
        // and the second includes it.
        return VELT_AddPointToChain(point, QPointF(1, 2), Span(0, 10, true, false))
               && VELT_AddPointToChain(point, QPointF(4, 6), Span(10, 20))
               && VELT_AddLineToChain(line, line1, Span(5, 15))
               && VELT_AddLineToChain(line, line2, Span(30, 40, false, true))
               && VELT_AddPolygonToChain(polygon, holed, Span(0, 50))
               && VELT_AddPolygonToChain(polygon, triangle, Span(60, 60));
    });
    ASSERT_GE(id, 0);
    EXPECT_EQ(GeoProps::Mixed, VELT_GetGeographyProperties(id).geoType);
    EXPECT_EQ(3u, VELT_GetGeographyProperties(id).objectCount);

    struct Observed
    {
        unsigned object;
        qint64 start, end;
        bool inclusiveStart, inclusiveEnd;
    };
    // Rows of one object must stay in time order, because the loop below matches them to the
    // returned intervals by counting.
    const Observed observed[] = { { 0, 0, 10, true, false },  { 0, 10, 20, true, true }, { 1, 5, 15, true, true },
                                  { 1, 30, 40, false, true }, { 2, 0, 50, true, true },  { 2, 60, 60, true, true } };
    QMap<unsigned, QVector<Interval>> times;
    for (unsigned object = 0; object < 3; ++object)
        ASSERT_TRUE(VELT_GetObservationTimes(id, object, times[object]));
    QMap<unsigned, int> seen;
    for (const Observed& o : observed) {
        // A new counter in the map starts at 0. value() gives a default interval when the index is
        // past the end, so a missing observation shows up as failed comparisons instead of a read
        // outside the list.
        const Interval& i = times[o.object].value(seen[o.object]++);
        EXPECT_EQ(o.start, i.startTime) << o.object;
        EXPECT_EQ(o.end, i.endTime) << o.object;
        EXPECT_EQ(o.inclusiveStart, i.inclusiveStart) << o.object;
        EXPECT_EQ(o.inclusiveEnd, i.inclusiveEnd) << o.object;
    }
    // The loop looks only at the expected observations; the sizes catch any extra ones.
    EXPECT_EQ(2, times[0].size());
    EXPECT_EQ(2, times[1].size());
    EXPECT_EQ(2, times[2].size());

    QPointF point;
    ASSERT_TRUE(VELT_GetPointVertex(id, 0, 5, point));
    EXPECT_EQ(QPointF(1, 2), point);
    // Time 10 belongs to the second observation alone, so the point has already moved to (4,6).
    ASSERT_TRUE(VELT_GetPointVertex(id, 0, 10, point));
    EXPECT_EQ(QPointF(4, 6), point);
    EXPECT_FALSE(VELT_GetPointVertex(id, 0, 25, point));
    // Other shapes give the centre of their box.
    ASSERT_TRUE(VELT_GetPointVertex(id, 2, 60, point));
    EXPECT_EQ(QPointF(23, 2.5), point);
    ASSERT_TRUE(VELT_GetPointVertex(id, 1, 15, point));
    // Both parts count towards the box: x from 0 to 6 and y from 0 to 5 give (3,2.5). The first
    // part alone would give (1.5,1.5).
    EXPECT_EQ(QPointF(3, 2.5), point);

    QList<QVector<QPointF>> parts;
    ASSERT_TRUE(VELT_GetLineVertices(id, 1, 15, parts));
    ASSERT_EQ(2, parts.size());
    EXPECT_EQ(line1[0].toVector(), parts[0]);
    EXPECT_EQ(line1[1].toVector(), parts[1]);
    // The second observation includes its end at 40 but not its start at 30, so the query at 30
    // further down fails.
    ASSERT_TRUE(VELT_GetLineVertices(id, 1, 40, parts));
    ASSERT_EQ(1, parts.size());
    EXPECT_EQ(line2[0].toVector(), parts[0]);
    EXPECT_FALSE(VELT_GetLineVertices(id, 1, 30, parts));
    // The polygon exists at time 0, but the line query does not answer for other shapes.
    EXPECT_FALSE(VELT_GetLineVertices(id, 2, 0, parts));

    for (qint64 t : { 0, 60 }) {
        const VELT_Object polygon = VELT_GetObject(id, 2, t);
        ASSERT_FALSE(polygon.isEmpty());
        QList<QVector<QPointF>> rings;
        // A fatal check here would leave the test with the object still held; this one lets the
        // return below run. The rings are read after the object has gone back, so they must hold
        // their own points.
        EXPECT_TRUE(VELT_GetPolygonVertices(polygon, rings));
        VELT_ReturnObject(polygon);
        if (t == 0) {
            ASSERT_EQ(2, rings.size());
            EXPECT_EQ(holed[0].toVector(), rings[0]);
            EXPECT_EQ(holed[1].toVector(), rings[1]);
        } else {
            ASSERT_EQ(1, rings.size());
            EXPECT_EQ(triangle.toVector(), rings[0]);
        }
    }
    QRectF bounds;
    ASSERT_TRUE(VELT_GetObjectBounds(id, 2, 60, bounds));
    EXPECT_EQ(QRectF(20, 0, 6, 5), bounds);
    ASSERT_TRUE(VELT_GetObjectBounds(id, 1, 5, bounds));
    // At the included start of 5 the bounds again span both parts of the line.
    EXPECT_EQ(QRectF(0, 0, 6, 5), bounds);
}
} // namespace
