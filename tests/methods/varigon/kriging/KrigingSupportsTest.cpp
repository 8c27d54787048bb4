// Where the kriging engine places objects per time interval, how it turns polygons and cells into
// weighted points and how it groups destinations by the source object that holds them. Every
// expected location and point is worked by hand from the fixture's shapes.

#include "KrigingDiscretization.h"
#include "KrigingGeometry.h"
#include "ObjectLocations.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Plays two parts: a missing coordinate in expected locations, and in Values a value to be marked
// as missing. NaN is unequal to itself, so both are tested with IsMissingPoint or std::isnan, not
// with ==.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Fixture whose helpers create small geographies and datasets under the installed controller and
// return their ids, which the tests pass to the kriging functions. Shapes and values last from 0
// to 100 unless a test says otherwise, so an interval other than that in a result comes from the
// times the test itself chose.
class KrigingSupports : public InstalledController
{
protected:
    // Axis-parallel squares (x, y, side), each over the whole period.
    static int Squares(const QVector<QRectF>& squares, qint64 start = 0, qint64 end = 100)
    {
        // Each square goes into a chain of its own, so the tests can use its position in the list
        // as its object index. Squares are expected to lie within -1000 to 1000 on both axes, the
        // extent given here.
        return BuildGeography(QRectF(-1000, -1000, 2000, 2000), start, end, [&] {
            for (const QRectF& r : squares)
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                            RectRing(r.x(), r.y(), r.width(), r.height()), Span(start, end)))
                    return false;
            // Reached once every square has been added; the first one that fails ends the callback
            // with false.
            return true;
        });
    }

    // A geography with a single line object, the kind that the location, discretization and
    // grouping functions refuse.
    static int Lines()
    {
        return BuildGeography(QRectF(-10, -10, 20, 20), 0, 100, [] {
            return VELT_AddLineToChain(unsigned(VELT_CreateNewObjectChain()), { { { 0, 0 }, { 1, 1 } } }, Span(0, 100));
        });
    }

    // Decimal values over the intervals; NaN values are missing.
    static int Values(int geography, const QVector<double>& values, const QVector<Interval>& times = { Span(0, 100) })
    {
        // One decimal dataset per call. Values are matched to objects by index, so the list needs
        // one entry per object of the geography, with NaN where an object has none.
        const int id = VELT_NewVectorDataset(geography, QStringLiteral("w"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        QSet<int> missing;
        for (int i = 0; i < values.size(); ++i)
            if (std::isnan(values[i]))
                missing.insert(i);
        // The same values and the same missing set are stored for every interval; a test whose
        // weights change over time has to add its values itself. EXPECT is used because ASSERT
        // cannot return from a function with a result.
        for (const Interval& t : times)
            EXPECT_TRUE(VELT_AddDataValues(id, 0, t, values, missing, false, false));
        return id;
    }

    // Rows come before columns, and the cell size follows from the box: 2 rows and 3 columns over
    // 6 x 4 give cells of 2 x 2.
    static int Raster(int rows, int columns, const QRectF& box)
    {
        return VELT_CreateNewRasterGeography(QStringLiteral("r"), unsigned(rows), unsigned(columns), box, Span(0, 100),
                                             DateOnly, QString(), QString());
    }

    // Takes the expected point second: if that is missing, the found one must be missing too. A
    // found NaN against a real expected point fails as well, since comparisons with NaN are false.
    static bool Near(const QPointF& a, const QPointF& b)
    {
        if (IsMissingPoint(b))
            return IsMissingPoint(a);
        return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
    }

    static QString Text(const QVector<QPointF>& points)
    {
        QString text;
        for (const QPointF& p : points)
            text += QStringLiteral("(%1, %2) ").arg(p.x()).arg(p.y());
        return text;
    }

    // The size check ends this helper before the loop could index past the shorter list, but it
    // does not end the calling test. A mismatch prints the whole found list, which shows at once
    // whether objects were swapped or shifted.
    static void ExpectLocations(const QVector<QPointF>& found, const QVector<QPointF>& expected, const char* what)
    {
        ASSERT_EQ(found.size(), expected.size()) << what;
        for (int i = 0; i < found.size(); ++i)
            EXPECT_TRUE(Near(found[i], expected[i])) << what << ": object " << i << " at " << Text(found).toStdString();
    }

    // The default lifetime of the fixture's shapes. The tests expect it back as the key
    // TimeStamp(0, 100, true, true), closed at both ends.
    static Interval Whole() { return Span(0, 100); }

    // The service needs an open bar; tests cancel through it.
    VELT_Progress progress { "Kriging", "", "Cancel" };
};

} // namespace

// Locations without weights: false and -1 stand for no weighting and no weight dataset. The second
// square spans x 4 to 8 and y 0 to 2, hence its centroid (6, 1).
TEST_F(KrigingSupports, PointsPolygonsAndPixelsLieAtTheirPositionsCentroidsAndCentres)
{
    const int points = PointGeography({ { 1, 2 }, { -3, 4 } });
    const int squares = Squares({ QRectF(0, 0, 2, 2), QRectF(4, 0, 4, 2) });
    // 3 columns by 2 rows of 2 x 2 cells: index 4 is column 1 of row 1, centred at (3, 1).
    const int raster = Raster(2, 3, QRectF(0, 0, 6, 4));
    const struct
    {
        int geography;
        QVector<QPointF> expected;
        const char* what;
    } cases[] = {
        { points, { { 1, 2 }, { -3, 4 } }, "points" },
        { squares, { { 1, 1 }, { 6, 1 } }, "polygon centroids" },
        { raster, { { 1, 3 }, { 3, 3 }, { 5, 3 }, { 1, 1 }, { 3, 1 }, { 5, 1 } }, "pixel centres, row 0 on top" },
    };
    for (const auto& c : cases) {
        LocationMap map;
        // A stale entry under an unrelated time. If the calculation added to the map instead of
        // emptying it first, the size below would be 2.
        map.insert(TimeStamp(500), {});
        ASSERT_TRUE(CalculateObjectLocations(c.geography, false, -1, map)) << c.what;
        ASSERT_EQ(map.size(), 1) << c.what << ": emptied first";
        EXPECT_EQ(map.firstKey(), TimeStamp(0, 100, true, true)) << c.what;
        ExpectLocations(map.first(), c.expected, c.what);
    }
}

// The result is split wherever the set of shapes changes, here at 50, and every interval has one
// slot per object. An absent object keeps its slot with missing coordinates, so that indices go on
// matching object ids.
TEST_F(KrigingSupports, ObjectsAbsentInAnIntervalLieNowhereAndMovedPointsWhereTheyAre)
{
    // Object 0 moves at 50; object 1 exists only from 50.
    const int moving = BuildGeography(QRectF(-10, -10, 20, 20), 0, 100, [] {
        // A chain holds the successive shapes of one object. The first shape ends open at 50 and
        // the second starts closed there, so the moment 50 belongs to the second alone and the
        // intervals do not overlap.
        const unsigned first = unsigned(VELT_CreateNewObjectChain());
        const unsigned second = unsigned(VELT_CreateNewObjectChain());
        return VELT_AddPointToChain(first, { 1, 1 }, Span(0, 50, true, false))
               && VELT_AddPointToChain(first, { 5, 5 }, Span(50, 100))
               && VELT_AddPointToChain(second, { 2, 2 }, Span(50, 100));
    });
    ASSERT_GE(moving, 0);
    LocationMap map;
    ASSERT_TRUE(CalculateObjectLocations(moving, false, -1, map));
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.firstKey(), TimeStamp(0, 50, true, false));
    ExpectLocations(map.first(), { { 1, 1 }, { NaN, NaN } }, "before 50");
    ExpectLocations(map.last(), { { 5, 5 }, { 2, 2 } }, "from 50");
}

// Covers the weighted mean of the points inside an object and the cases that leave no usable mean:
// no points inside, and weights that add up to 0.
TEST_F(KrigingSupports, WeightedCentroidsAreWeightedMeansOrFallBackToTheObjectsOwnLocation)
{
    const int squares =
        Squares({ QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10), QRectF(40, 0, 10, 10), QRectF(60, 0, 10, 10) });
    // By square: the first holds (2, 2) and (8, 8), the second none, the third (42, 5) and (48,
    // 5), the fourth the last three.
    const int weights = PointGeography({ { 2, 2 }, { 8, 8 }, { 42, 5 }, { 48, 5 }, { 61, 1 }, { 69, 9 }, { 65, 5 } });
    // Weights 2 and 0 give the first point; 1 and -1 add up to 0; (65, 5) cannot be read.
    const int w = Values(weights, { 2, 0, 1, -1, 1, 3, NaN });
    LocationMap map;
    ASSERT_TRUE(CalculateObjectLocations(squares, true, w, map));
    ASSERT_EQ(map.size(), 1);
    // The fourth square gives x = (1 * 61 + 3 * 69) / 4 = 67 and y = (1 * 1 + 3 * 9) / 4 = 7. The
    // second has no points and the third a weight sum of 0, where a division would fail, so both
    // keep their own centroids.
    ExpectLocations(map.first(), { { 2, 2 }, { 25, 5 }, { 45, 5 }, { 67, 7 } }, "polygons");

    // Two cells of 2 x 2: the first holds (0.5, 0.5) weighing 1 and (1.5, 1.5) weighing 3.
    const int raster = Raster(1, 2, QRectF(0, 0, 4, 2));
    const int cellPoints = PointGeography({ { 0.5, 0.5 }, { 1.5, 1.5 } });
    // The weighted step is called directly here, with the map still filled from the polygons. The
    // first cell gives (1 * 0.5 + 3 * 1.5) / 4 = 1.25 on both axes; the empty second cell falls
    // back to its centre (3, 1).
    ASSERT_TRUE(CalculateWeightedCentroids(raster, Values(cellPoints, { 1, 3 }), map));
    ASSERT_EQ(map.size(), 1);
    ExpectLocations(map.first(), { { 1.25, 1.25 }, { 3, 1 } }, "raster cells");
}

TEST_F(KrigingSupports, WeightedLocationsFollowTheWeightsTimesAndPointsKeepTheirOwn)
{
    const int points = PointGeography({ { 1, 2 }, { 3, 4 } });
    // The points themselves never change, so the split at 40 can come from the weights alone.
    const int w = Values(points, { 1, 1 }, { Span(0, 40, true, false), Span(40, 100) });
    LocationMap map;
    ASSERT_TRUE(CalculateObjectLocations(points, true, w, map));
    // Two keys although the geography has one interval: the intervals of the weight dataset decide
    // the keys of the result.
    ASSERT_EQ(map.keys(), (QList<TimeStamp> { TimeStamp(0, 40, true, false), TimeStamp(40, 100, true, true) }));
    for (const QVector<QPointF>& at : map)
        ExpectLocations(at, { { 1, 2 }, { 3, 4 } }, "points repeated per interval");

    // The weights change at 40: the square's centroid moves with them.
    const int square = Squares({ QRectF(0, 0, 10, 10) });
    const int weightPoints = PointGeography({ { 2, 2 }, { 8, 8 } });
    const int changing = VELT_NewVectorDataset(weightPoints, QStringLiteral("w"), MVectorDataset::TimeSlice,
                                               DataTypeCode::Decimal, 1, QString());
    // Added by hand because Values would repeat one list for both intervals. Before 40 the second
    // point weighs 0 and the mean is (2, 2); from 40 it is (1 * 2 + 3 * 8) / 4 = 6.5 on both axes.
    ASSERT_TRUE(VELT_AddDataValues(changing, 0, Span(0, 40, true, false), QVector<double> { 1, 0 }, {}, false, false));
    ASSERT_TRUE(VELT_AddDataValues(changing, 0, Span(40, 100), QVector<double> { 1, 3 }, {}, false, false));
    ASSERT_TRUE(CalculateObjectLocations(square, true, changing, map));
    ASSERT_EQ(map.size(), 2);
    ExpectLocations(map.first(), { { 2, 2 } }, "before 40");
    ExpectLocations(map.last(), { { 6.5, 6.5 } }, "from 40");
}

// An unusable geography is reported by an exception, a cancel by the result false; callers have to
// handle the two separately.
TEST_F(KrigingSupports, LinesHaveNoLocationAndACancelStops)
{
    const int lines = Lines();
    const int points = PointGeography({ { 1, 2 } });
    LocationMap map;
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    // ADD_FAILURE covers the case that nothing is thrown.
    try {
        CalculateObjectLocations(lines, false, -1, map);
        ADD_FAILURE() << "lines located";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid geography");
    }
    // Holds no values: that the weights belong to lines is enough for the refusal.
    const int onLines = VELT_NewVectorDataset(lines, QStringLiteral("w"), MVectorDataset::TimeSlice,
                                              DataTypeCode::Decimal, 1, QString());
    EXPECT_THROW(CalculateWeightedCentroids(Squares({ QRectF(0, 0, 1, 1) }), onLines, map), std::logic_error);
    // Comes last because the request would stop the calculations above as well. The points are a
    // valid geography, so false here can only mean the cancel.
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(CalculateObjectLocations(points, false, -1, map));
}

// The thinning takes its random numbers from a callback, so fixed draws make the result exact.
// Each draw u in [0, 1) removes the point at index int(u * size) of the points still left.
TEST_F(KrigingSupports, ThinningRemovesTheDrawnPointOneAtATime)
{
    // The x of each point is its original index, which identifies the survivors after the
    // thinning.
    Discretization twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append({ double(i), 0, 1 });
    // Worked by hand: 0.5 of 12 takes index 6, 0 of 11 the first, 0.99 of 10 the last (11), 0.25
    // of 9 index 2 (3), 0.5 of 8 index 4 (7), 0.9 of 7 index 6 (10), 0.4 of 6 index 2 (4).
    const QVector<double> draws { 0.5, 0, 0.99, 0.25, 0.5, 0.9, 0.4 };
    int next = 0;
    Discretization points = twelve;
    ThinDiscretization(points, 5, [&] { return draws[next++]; });
    // One draw per removed point, 12 - 5 = 7. Further draws would shift the random sequence for
    // whatever uses it next.
    EXPECT_EQ(next, 7);
    QVector<double> left;
    for (const DiscretizationPoint& p : points)
        left.append(p.x);
    EXPECT_EQ(left, (QVector<double> { 1, 2, 5, 8, 9 }));

    // Against erasing from the list itself, on longer random lists.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0, 1);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 1 + int(random() % 300);
        // Ranges from 0 to 39 while n starts at 1, so the trials can include a limit of 0, which
        // removes nothing, and limits at or above the number of points.
        const int limit = int(random() % 40);
        QVector<double> draws2;
        for (int i = 0; i < n; ++i)
            draws2.append(uniform(random));
        Discretization fast;
        QVector<double> slow;
        for (int i = 0; i < n; ++i) {
            fast.append({ double(i), 0, 1 });
            slow.append(i);
        }
        // Separate counters read the same draws from the start, so both methods see an identical
        // sequence.
        int a = 0;
        ThinDiscretization(fast, limit, [&] { return draws2[a++]; });
        int b = 0;
        // The reference method. The test for limit > 0 keeps a limit of 0 meaning no limit;
        // without it the loop would empty the list. Since each draw is below 1, the truncated
        // index stays below the current size.
        while (limit > 0 && slow.size() > limit)
            slow.remove(int(draws2[b++] * slow.size()));
        QVector<double> kept;
        for (const DiscretizationPoint& p : fast)
            kept.append(p.x);
        // Compares the order too: thinning must leave the survivors in their original sequence.
        EXPECT_EQ(kept, slow) << "n " << n << ", limit " << limit;
    }
}

// The point (15, 15) lies in neither square and must not turn up in the result. The second square
// holds no points, so it shows the fallback to random points: 20 without a limit, otherwise as
// many as the limit.
TEST_F(KrigingSupports, ObjectsAreDiscretizedByThePointsInsideThemOrByFallbacks)
{
    const int squares = Squares({ QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10) });
    const int points = PointGeography({ { 1, 1 }, { 2, 2 }, { 3, 3 }, { 15, 15 } });
    const int w = Values(points, { 2, 3, NaN, 1 });
    const struct
    {
        int weights, limit;
        QVector<QPointF> firstPoints;
        QVector<double> firstWeights;
        int secondCount;
        const char* what;
    } cases[] = {
        { -1, 0, { { 1, 1 }, { 2, 2 }, { 3, 3 } }, { 1, 1, 1 }, 20, "unweighted; 20 random points in the empty one" },
        { w, 0, { { 1, 1 }, { 2, 2 } }, { 2, 3 }, 20, "weighted, the unreadable point left out" },
        { -1, 7, { { 1, 1 }, { 2, 2 }, { 3, 3 } }, { 1, 1, 1 }, 7, "the limit's number of random points" },
    };
    for (const auto& c : cases) {
        DiscretizationMap disc;
        BoundsMap bounds;
        ASSERT_TRUE(DiscretizeGeography(squares, points, c.weights, true, { Whole() }, c.limit, 0, disc, bounds));
        ASSERT_EQ(disc.size(), 1) << c.what;
        const QVector<Discretization>& objects = disc.first();
        ASSERT_EQ(objects.size(), 2) << c.what;
        QVector<QPointF> at;
        QVector<double> weights;
        Discretization first = objects[0];
        // The points are compared without regard to their order, so they are sorted by x; the
        // weights are read in the same pass and stay paired with them. The sort needs the copy
        // above, as the result is held by const reference.
        std::sort(first.begin(), first.end(), [](const auto& p, const auto& q) { return p.x < q.x; });
        for (const DiscretizationPoint& p : first) {
            at.append({ p.x, p.y });
            weights.append(p.weight);
        }
        ExpectLocations(at, c.firstPoints, c.what);
        EXPECT_EQ(weights, c.firstWeights) << c.what;
        ASSERT_EQ(objects[1].size(), c.secondCount) << c.what;
        // The random points can only be checked by range. They weigh 1 even in the case with a
        // weight dataset, which has no value for them.
        for (const DiscretizationPoint& p : objects[1])
            EXPECT_TRUE(p.x > 20 && p.x < 30 && p.y > 0 && p.y < 10 && p.weight == 1) << c.what;
        EXPECT_EQ(bounds.first(), (QVector<QRectF> { QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10) })) << c.what;
    }
}

TEST_F(KrigingSupports, CellsTakeTheirPointsOrTheirGridAndRandomPointsFillEachObject)
{
    // Two 2 x 2 cells; the first holds two points, the second none and gets the 4 x 4 grid of 20
    // points at 2 + 2i / 5, 2j / 5.
    const int raster = Raster(1, 2, QRectF(0, 0, 4, 2));
    const int points = PointGeography({ { 0.5, 0.5 }, { 1, 1 } });
    DiscretizationMap disc;
    BoundsMap bounds;
    ASSERT_TRUE(DiscretizeGeography(raster, points, -1, true, { Whole() }, 0, 0, disc, bounds));
    const QVector<Discretization>& cells = disc.first();
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].size(), 2);
    ASSERT_EQ(cells[1].size(), 16);
    for (int k = 0; k < 16; ++k) {
        // The grid runs through y fastest: k = 6 is step 2 in x and step 3 in y, giving (2 + 4 /
        // 5, 6 / 5) = (2.8, 1.2). Steps 1 to 4 of 5 keep the points off the cell's edges.
        EXPECT_DOUBLE_EQ(cells[1][k].x, 2 + 2.0 * (k / 4 + 1) / 5);
        EXPECT_DOUBLE_EQ(cells[1][k].y, 2.0 * (k % 4 + 1) / 5);
    }
    EXPECT_EQ(bounds.first(), QVector<QRectF>(2)) << "raster cells keep no bounds";

    const int squares = Squares({ QRectF(0, 0, 10, 10), QRectF(20, 0, 5, 5) });
    // With false for discretizing by a geography, -1 is accepted in its place and the count of 12
    // applies. The limit of 3 is smaller on purpose: were it applied here, fewer points would come
    // back. Both maps still hold the raster's results and must be replaced.
    ASSERT_TRUE(DiscretizeGeography(squares, -1, -1, false, { Whole() }, 3, 12, disc, bounds));
    ASSERT_EQ(disc.size(), 1);
    for (int g = 0; g < 2; ++g) {
        const QRectF box = bounds.first()[g];
        EXPECT_EQ(box, g == 0 ? QRectF(0, 0, 10, 10) : QRectF(20, 0, 5, 5));
        ASSERT_EQ(disc.first()[g].size(), 12) << "no limit for random points";
        for (const DiscretizationPoint& p : disc.first()[g])
            EXPECT_TRUE(box.contains(p.x, p.y));
    }
}

// The discretizing points exist until 50, while the squares and the requested interval run to 100.
// The result is kept for the common part, 0 to 50, and not under the interval asked for.
TEST_F(KrigingSupports, DiscretizationKeepsToTheTimesOfItsGeographyAndRefusesWhatItCannotUse)
{
    const int squares = Squares({ QRectF(0, 0, 10, 10) });
    const int early = PointGeography({ { 1, 1 } }, 0, 50);
    DiscretizationMap disc;
    BoundsMap bounds;
    ASSERT_TRUE(DiscretizeGeography(squares, early, -1, true, { Whole() }, 0, 0, disc, bounds));
    EXPECT_EQ(disc.keys(), QList<TimeStamp> { TimeStamp(0, 50, true, true) });

    const struct
    {
        int disc;
        bool byGeography;
        int randomPoints;
        const char* message;
    } refusals[] = {
        { Lines(), true, 0, "Invalid discretization geography" },
        { -1, false, 0, "nRandomPts > 0" },
        { -1, false, -3, "nRandomPts > 0" },
    };
    // The message is compared as well as the type, since the refusals all throw std::logic_error
    // and a wrong check could otherwise pass for the right one.
    for (const auto& r : refusals) {
        try {
            DiscretizeGeography(squares, r.disc, -1, r.byGeography, { Whole() }, 0, r.randomPoints, disc, bounds);
            ADD_FAILURE() << r.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
    // Repeats the call that succeeded at the top, so false can only come from the cancel; it
    // stands last because the request would stop the earlier calls too.
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(DiscretizeGeography(squares, early, -1, true, { Whole() }, 0, 0, disc, bounds));
}

TEST_F(KrigingSupports, DestinationsAreGroupedByTheSourceThatHoldsThemAndTheRestStandAlone)
{
    const int squares =
        Squares({ QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10), QRectF(40, 0, 10, 10), QRectF(60, 0, 10, 10) });
    const int points = PointGeography({ { 1, 1 }, { 5, 5 }, { 25, 5 }, { 100, 100 }, { 65, 5 }, { 200, 200 } });
    const GeoProps source = VELT_GetGeographyProperties(squares);
    const GeoProps destination = VELT_GetGeographyProperties(points);
    const TimeStamp whole(Whole());
    // Source 3 lies nowhere: no record, and its destination 4 stands alone; destination 5 lies
    // nowhere and gets none.
    LocationMap srcAt { { whole, { { 5, 5 }, { 25, 5 }, { 45, 5 }, { NaN, NaN } } } };
    // The locations passed in decide which objects take part, whatever the geographies hold: (65,
    // 5) is inside square 3, yet that source is missing here and cannot take it.
    LocationMap destAt { { whole, { { 1, 1 }, { 5, 5 }, { 25, 5 }, { 100, 100 }, { 65, 5 }, { NaN, NaN } } } };
    AreaRecordMap areas;
    ASSERT_TRUE(GroupDestinationsBySource(source, destination, { Whole() }, srcAt, destAt, areas));
    ASSERT_EQ(areas.size(), 1);
    QVector<AreaRecord> records = areas.first();
    // The order of ids within a record is left open, so they are sorted; the order of the records
    // themselves is compared below.
    for (AreaRecord& r : records)
        std::sort(r.ids.begin(), r.ids.end());
    // Each record gives destination ids, location and source. Located sources come first in their
    // own order, even without destinations as source 2; then each destination left over follows
    // alone, at its own location and with source -1.
    const QVector<AreaRecord> expected { { { 0, 1 }, { 5, 5 }, 0 },
                                         { { 2 }, { 25, 5 }, 1 },
                                         { {}, { 45, 5 }, 2 },
                                         { { 3 }, { 100, 100 }, -1 },
                                         { { 4 }, { 65, 5 }, -1 } };
    ASSERT_EQ(records.size(), expected.size());
    for (int i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].ids, expected[i].ids) << "record " << i;
        EXPECT_EQ(records[i].location, expected[i].location) << "record " << i;
        EXPECT_EQ(records[i].source, expected[i].source) << "record " << i;
    }

    // Pixels of a 4 x 1 raster by their centres: the square (0, 0, 2, 1) holds the first two.
    const int raster = Raster(1, 4, QRectF(0, 0, 4, 1));
    const int half = Squares({ QRectF(0, 0, 2, 1) });
    LocationMap halfAt { { whole, { { 1, 0.5 } } } };
    // The destination locations are left empty: the centres of raster pixels follow from the
    // raster itself. They lie at x = 0.5, 1.5, 2.5 and 3.5, so the square up to x = 2 takes pixels
    // 0 and 1, and the other two stand alone.
    ASSERT_TRUE(GroupDestinationsBySource(VELT_GetGeographyProperties(half), VELT_GetGeographyProperties(raster),
                                          { Whole() }, halfAt, {}, areas));
    records = areas.first();
    ASSERT_EQ(records.size(), 3);
    std::sort(records[0].ids.begin(), records[0].ids.end());
    EXPECT_EQ(records[0].ids, (QVector<int> { 0, 1 }));
    EXPECT_EQ(records[1].ids, QVector<int> { 2 });
    EXPECT_EQ(records[1].location, QPointF(2.5, 0.5));
    EXPECT_EQ(records[2].ids, QVector<int> { 3 });
    EXPECT_EQ(records[2].location, QPointF(3.5, 0.5));
}

// Line destinations give false here, whereas an interval without an entry in either location map
// throws. The cancel also gives false and again comes last.
TEST_F(KrigingSupports, GroupingRefusesLinesMissingIntervalsAndStopsOnACancel)
{
    const int squares = Squares({ QRectF(0, 0, 10, 10) });
    const int points = PointGeography({ { 1, 1 } });
    const GeoProps source = VELT_GetGeographyProperties(squares);
    const GeoProps destination = VELT_GetGeographyProperties(points);
    const TimeStamp whole(Whole());
    const LocationMap at { { whole, { { 1, 1 } } } };
    // The key has to match the requested interval: this map has a location, but under 200 to 300,
    // so the lookup for 0 to 100 finds nothing.
    const LocationMap elsewhere { { TimeStamp(200, 300, true, true), { { 1, 1 } } } };
    AreaRecordMap areas;
    EXPECT_FALSE(GroupDestinationsBySource(source, VELT_GetGeographyProperties(Lines()), { Whole() }, at, at, areas));
    const struct
    {
        // References to the maps above, which outlive this array. Each case leaves out the
        // interval on one side only, so the message shows which lookup failed.
        const LocationMap& src;
        const LocationMap& dest;
        const char* message;
    } missing[] = {
        { elsewhere, at, "srcCentroidIt != srcCentroids.end()" },
        { at, elsewhere, "destCentroidIt != destCentroids.end()" },
    };
    for (const auto& m : missing) {
        try {
            GroupDestinationsBySource(source, destination, { Whole() }, m.src, m.dest, areas);
            ADD_FAILURE() << m.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), m.message);
        }
    }
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(GroupDestinationsBySource(source, destination, { Whole() }, at, at, areas));
}
