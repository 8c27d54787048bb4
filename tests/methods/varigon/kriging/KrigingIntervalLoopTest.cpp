// What a kriging run sets up before its first interval and at the start of each: the interval's
// locations, data, model and missing marks, the cell variance of a raster grid, the population's
// mean rate, the neighbour tree (rebuilt only when the source geometry changes) and the search
// ellipse. Expected values are worked by hand from the fixture.

#include "KrigingIntervalLoop.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The minor, major and effective ranges are equal, so the structure is isotropic and the tests can
// work out covariances from distance alone.
VariogramBasicModelProps Spherical(double sill, double range)
{
    VariogramBasicModelProps s;
    s.modelType = 1;
    s.sill = sill;
    s.minRange = s.maxRange = s.effectiveRange = range;
    return s;
}

// Supplies the three inputs of a run: a dataset, a variogram model and the arguments. Each test
// gets a fresh fixture, so it must fill the model itself before it constructs a loop from it.
class KrigingLoop : public InstalledController
{
protected:
    // Each slice pairs an interval with one value per object, in object order. A NaN stands for a
    // missing value.
    int Dataset(int geography, const QVector<QPair<Interval, QVector<double>>>& slices)
    {
        const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        for (const auto& slice : slices) {
            QSet<int> missing;
            // Missing entries keep their place in the vector and only have their index recorded,
            // so a value's position still equals its object's id.
            for (int i = 0; i < slice.second.size(); ++i)
                if (std::isnan(slice.second[i]))
                    missing.insert(i);
            // A fatal ASSERT cannot be used in a function that returns a value, so a failed insert
            // is reported here and the test carries on.
            EXPECT_TRUE(VELT_AddDataValues(id, 0, slice.first, slice.second, missing, false, false));
        }
        return id;
    }

    // Sills 1 before 50 and 2 from 50, range 10.
    void TwoModels()
    {
        // The ranges are equal, so the sill alone tells which model an interval received. Time 50
        // belongs to the later model only, since the early stamp excludes its end.
        VariogramModelAtTProps early, late;
        early.structures = { Spherical(1, 10) };
        late.structures = { Spherical(2, 10) };
        model.models.insert(TimeStamp(0, 50, true, false), early);
        model.models.insert(TimeStamp(50, 100, true, true), late);
    }

    // Describes a run over the times 0 to 100 with a circular search wide enough to reach the
    // sources in these small geographies. The destinations coincide with the sources only if the
    // dataset lies on the geography passed here; the polygon test passes a different one.
    KrigingArguments PointsToThemselves(int dataset, int geography)
    {
        KrigingArguments a;
        a.srcDatasetId = dataset;
        a.destGeographyId = geography;
        a.srcDiscScheme = a.destDiscScheme = 1;
        a.estimationType = 0;
        a.basicKrigingType = 1;
        a.startTime = 0;
        a.endTime = 100;
        a.majorRadius = a.minorRadius = 100;
        return a;
    }

    // Starts empty. Tests insert one entry per time stamp, and the stamps have to cover the
    // intervals that the run will visit.
    VariogramModelProps model;
    VELT_Progress progress { "Kriging", "", "Cancel" };
};

// Dataset turns this into a missing mark, so in the value lists below it means an object without
// data.
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Locations, data and model all change at 50, so the period splits into two intervals. The calls
// follow the order a run needs: Prepare, then BeginInterval for an index, and only then Settings
// and Search, which describe the interval begun last.
TEST_F(KrigingLoop, EachIntervalReadsItsOwnLocationsDataAndModel)
{
    // Object 0 moves at 50; object 2 has no value before 50.
    const int moving = BuildGeography(QRectF(-10, -10, 20, 20), 0, 100, [] {
        // The order of creation matters: the value lists and the expectations address these
        // objects as 0, 1 and 2.
        const unsigned first = unsigned(VELT_CreateNewObjectChain());
        const unsigned second = unsigned(VELT_CreateNewObjectChain());
        const unsigned third = unsigned(VELT_CreateNewObjectChain());
        // The first span excludes 50 and the second includes it, so object 0 has exactly one
        // location at every time.
        return VELT_AddPointToChain(first, { 1, 1 }, Span(0, 50, true, false))
               && VELT_AddPointToChain(first, { 5, 5 }, Span(50, 100))
               && VELT_AddPointToChain(second, { 2, 2 }, Span(0, 100))
               && VELT_AddPointToChain(third, { 3, 0 }, Span(0, 100));
    });
    ASSERT_GE(moving, 0);
    const int z = Dataset(moving, { { Span(0, 50, true, false), { 1, 2, NaN } }, { Span(50, 100), { 4, 5, 6 } } });
    TwoModels();
    KrigingIntervalLoop loop(PointsToThemselves(z, moving), model);
    ASSERT_EQ(loop.Prepare(), KrigingIntervalLoop::Outcome::Ready);
    ASSERT_EQ(loop.Intervals().size(), 2);

    const struct
    {
        // One row per interval: where object 0 lies, its value, the model's sill and whether
        // object 2 can be used.
        QPointF first;
        double value, sill;
        bool thirdUsable;
    } expected[] = { { { 1, 1 }, 1, 1, false }, { { 5, 5 }, 4, 2, true } };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(loop.BeginInterval(i), KrigingIntervalLoop::Outcome::Ready);
        const KrigingSettings& k = loop.Settings();
        EXPECT_EQ(k.interval, TimeStamp(loop.Intervals()[i]));
        ASSERT_EQ(k.srcPoints.size(), 3);
        EXPECT_EQ(k.srcPoints[0], expected[i].first);
        EXPECT_EQ(k.destPoints, k.srcPoints) << "one geography";
        EXPECT_EQ(k.srcData.value(0), expected[i].value);
        EXPECT_EQ(k.model.Sill(), expected[i].sill);
        // The destinations are points, so their variance is the full sill: 1 in the first interval
        // and 2 in the second.
        EXPECT_EQ(k.destVariance, expected[i].sill);
        EXPECT_EQ(k.srcChecker.checkId(2), expected[i].thirdUsable);
        // Sources and destinations are the same points, so each estimate has to leave out the
        // value at its own location. That is why excludeSelf must be set as well.
        EXPECT_TRUE(k.crossValidation);
        const SearchSettings& s = loop.Search();
        EXPECT_TRUE(s.excludeSelf);
        // The search holds a checker of its own, which has to follow the interval too; otherwise
        // object 2 would stay barred after 50 or be used before it.
        EXPECT_EQ(s.sourceChecker.checkId(2), expected[i].thirdUsable);
        // The tree holds this interval's locations: the nearest source to (5, 5) is object 0 only
        // once it has moved there.
        QVector<ptTreeQueryResult> nearest;
        // Before 50 the distances to (5, 5) are about 5.7 for object 0, 4.2 for object 1 and 5.4
        // for object 2, so object 1 wins. From 50 on, object 0 is at distance 0.
        ASSERT_TRUE(VELT_GetPointTreeNearestNeighbors(s.pointTreeId, QPointF(5, 5), 1, {}, nearest));
        ASSERT_EQ(nearest.size(), 1);
        EXPECT_EQ(nearest[0].id, i == 0 ? 1 : 0);
    }
}

TEST_F(KrigingLoop, TheTreeIsKeptWhileTheSourceGeometryStaysAndTheEllipseBecomesACircle)
{
    // Objects 1 and 3 share the location (0, 10), so the tree is built with coincident points.
    const int points = PointGeography({ { 0, 0 }, { 0, 10 }, { 5, 0 }, { 0, 10 } });
    // The data has two slices with equal values. They make two intervals although no point moves,
    // which is the situation in which the tree may be kept.
    const int z = Dataset(points, { { Span(0, 50, true, false), { 1, 2, 3, 4 } }, { Span(50, 100), { 1, 2, 3, 4 } } });
    TwoModels();
    KrigingArguments a = PointsToThemselves(z, points);
    // Major radius 10 along 90 degrees, minor 5 across it.
    a.azimuth = 90;
    a.majorRadius = 10;
    a.minorRadius = 5;
    QStringList log;
    KrigingIntervalLoop loop(a, model);
    ASSERT_EQ(loop.Prepare(), KrigingIntervalLoop::Outcome::Ready);
    ASSERT_EQ(loop.Intervals().size(), 2);
    ASSERT_EQ(loop.BeginInterval(0), KrigingIntervalLoop::Outcome::Ready);
    // The id is copied before the second BeginInterval, because Search() then describes the new
    // interval.
    const int tree = loop.Search().pointTreeId;
    ASSERT_EQ(loop.BeginInterval(1), KrigingIntervalLoop::Outcome::Ready);
    EXPECT_EQ(loop.Search().pointTreeId, tree) << "the sources did not move";

    const SearchSettings& s = loop.Search();
    // The ellipse is squeezed along its major axis by 5 / 10, so the search works with a circle of
    // the minor radius.
    EXPECT_EQ(s.radius, 5.0);

    // Searches that keep geographic distances reach the one radius they have, whatever the minor
    // radius holds.
    const struct
    {
        // The first two rows show that this metric leaves the ellipse out whatever the minor
        // radius is, even 0. In the last row the radii are equal, so there is nothing to squeeze.
        int distanceMetric;
        double minor;
        const char* what;
    } unsqueezed[] = { { 1, 0, "variogram distance" },
                       { 1, 5, "variogram distance with an ellipse" },
                       { 0, 10, "a circle" } };
    for (const auto& u : unsqueezed) {
        KrigingArguments b = a;
        b.distanceMetric = u.distanceMetric;
        b.minorRadius = u.minor;
        KrigingIntervalLoop other(b, model);
        ASSERT_EQ(other.Prepare(), KrigingIntervalLoop::Outcome::Ready) << u.what;
        ASSERT_EQ(other.BeginInterval(0), KrigingIntervalLoop::Outcome::Ready) << u.what;
        EXPECT_EQ(other.Search().radius, 10.0) << u.what;
        // The point itself has to come back, not just its length, so the matrix must be the
        // identity and not merely a turn.
        EXPECT_EQ(other.Search().rotation.Apply(QPointF(3, 4)), QPointF(3, 4)) << u.what;
    }
    // The azimuth is given in degrees and kept in radians. The loops above are separate objects,
    // so s still describes the first one.
    EXPECT_NEAR(s.azimuth, M_PI / 2, 1e-15);
    // The end of the major axis (0, 10) and of the minor axis (5, 0) both lie on the circle of 5.
    const struct
    {
        // The major axis runs along y, so y is halved and x is kept: (3, 4) ends up as long as (3,
        // 2), about 3.61.
        QPointF at;
        double length;
    } ends[] = { { { 0, 10 }, 5 }, { { 5, 0 }, 5 }, { { 0, -10 }, 5 }, { { 3, 4 }, std::hypot(3.0, 2.0) } };
    // Only lengths are compared, since a turn left in the matrix would not change which sources
    // fall within the radius.
    for (const auto& e : ends) {
        const QPointF p = s.rotation.Apply(e.at);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), e.length, 1e-12) << e.at.x() << ", " << e.at.y();
    }
}

TEST_F(KrigingLoop, RatesArePooledByPopulationAndARasterCellAveragesItsGrid)
{
    // Rates 0.1 and 0.3 per 100 over populations 100 and 300; a population of 0 makes object 2
    // unusable, and so does object 3's missing one. The mean rate is (0.1 + 0.9) / 400 = 0.0025.
    const int points = PointGeography({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } });
    const int rates = Dataset(points, { { Span(0, 100), { 0.1, 0.3, 0.2, 0.5 } } });
    const int population = Dataset(points, { { Span(0, 100), { 100, 300, 0, NaN } } });
    VariogramModelAtTProps one;
    one.structures = { Spherical(1, 1) };
    model.models.insert(TimeStamp(0, 100, true, true), one);
    KrigingArguments a = PointsToThemselves(rates, points);
    a.populationAdjustment = 1;
    a.populationDatasetId = population;
    a.populationDenominator = 100;
    {
        KrigingIntervalLoop loop(a, model);
        ASSERT_EQ(loop.Prepare(), KrigingIntervalLoop::Outcome::Ready);
        ASSERT_EQ(loop.BeginInterval(0), KrigingIntervalLoop::Outcome::Ready);
        EXPECT_NEAR(loop.Settings().meanRate, 0.0025, 1e-15);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(loop.Settings().srcChecker.checkId(i), i < 2) << i;
        // The exclusion has to reach the search's checker as well as the one in the settings, or
        // object 3 could still be picked as a neighbour.
        EXPECT_EQ(loop.Search().sourceChecker.checkId(3), false);
        EXPECT_FALSE(loop.Settings().crossValidation) << "population adjustment";
    }

    // Unit cells with a 2 x 2 grid at 1/3 and 2/3: 4 pairs at 0, 8 at 1/3 and 4 at sqrt(2)/3, each
    // weighed by the spherical covariance 1 - 1.5 h + 0.5 h^3 of range 1.
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("r"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 100),
                                                     DateOnly, QString(), QString());
    const int values =
        VELT_NewRasterDataset(raster, QStringLiteral("v"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(values, 0, Span(0, 100), QVector<double> { 1, 2, 3, 4 }, NaN, false, false));
    // The formula holds only up to the range. The largest distance here is sqrt(2) / 3, about
    // 0.47, so no cut to 0 is needed.
    const auto C = [](double h) { return 1 - 1.5 * h + 0.5 * h * h * h; };
    // The 16 ordered pairs include each point with itself. C is 1, about 0.519 and about 0.345 at
    // the three distances, which gives (4 + 4.148 + 1.381) / 16, about 0.596, well below the sill
    // of 1.
    const double expected = (4 * C(0) + 8 * C(1.0 / 3) + 4 * C(std::sqrt(2.0) / 3)) / 16;
    KrigingArguments r = PointsToThemselves(values, raster);
    // With this scheme, 4 points per cell become the 2 x 2 grid of the hand calculation; another
    // count would change the expected average.
    r.srcDiscScheme = r.destDiscScheme = 3;
    r.srcRandomPointCount = r.destRandomPointCount = 4;
    // Asks for the variance of each structure as well. The model has a single structure, so its
    // share must equal the whole.
    r.factorial = true;
    KrigingIntervalLoop loop(r, model);
    ASSERT_EQ(loop.Prepare(), KrigingIntervalLoop::Outcome::Ready);
    ASSERT_EQ(loop.BeginInterval(0), KrigingIntervalLoop::Outcome::Ready);
    const KrigingSettings& k = loop.Settings();
    ASSERT_EQ(k.srcCellGrid.size(), 4);
    EXPECT_NEAR(k.srcCellVariance, expected, 1e-12);
    EXPECT_NEAR(k.destCellVariance, expected, 1e-12);
    // For a cell the destination variance is the average within the cell, not the sill that a
    // point destination gets.
    EXPECT_NEAR(k.destVariance, expected, 1e-12);
    ASSERT_EQ(k.destCellStructureVariances.size(), 1);
    EXPECT_NEAR(k.destCellStructureVariances[0], expected, 1e-12);
    EXPECT_TRUE(loop.Search().destinationIsSourceRaster);
    // Neighbours in a raster come from a template of pixel offsets, so a negative tree id is the
    // expected state here.
    EXPECT_FALSE(loop.Search().pixelTemplate.isEmpty());
    EXPECT_LT(loop.Search().pointTreeId, 0) << "raster sources need no tree";
}

TEST_F(KrigingLoop, PolygonSourcesGroupTheirDestinationsAndAPeriodWithoutDataHasNoInterval)
{
    const int squares = BuildGeography(QRectF(-100, -100, 200, 200), 0, 100, [] {
        // The squares are centred on (5, 5) and (25, 5). Of the destinations below, (1, 1) lies in
        // the first, (21, 1) in the second and (50, 50) in neither.
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, 100))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(20, 0, 10, 10), Span(0, 100));
    });
    const int points = PointGeography({ { 1, 1 }, { 50, 50 }, { 21, 1 } });
    const int z = Dataset(squares, { { Span(0, 100), { 1, 2 } } });
    VariogramModelAtTProps one;
    one.structures = { Spherical(1, 10) };
    model.models.insert(TimeStamp(0, 100, true, true), one);
    KrigingArguments a = PointsToThemselves(z, points);
    KrigingIntervalLoop loop(a, model);
    ASSERT_EQ(loop.Prepare(), KrigingIntervalLoop::Outcome::Ready);
    ASSERT_EQ(loop.BeginInterval(0), KrigingIntervalLoop::Outcome::Ready);
    const QVector<AreaRecord>& areas = loop.Settings().destAreas;
    // Records for the source polygons come first, in source order, and destinations outside them
    // follow. That puts destination 2 ahead of destination 1. A polygon's record is located at its
    // centre, an outside point's at the point itself.
    ASSERT_EQ(areas.size(), 3);
    EXPECT_EQ(areas[0].ids, QVector<int> { 0 });
    EXPECT_EQ(areas[0].location, QPointF(5, 5));
    EXPECT_EQ(areas[1].ids, QVector<int> { 2 });
    EXPECT_EQ(areas[2].ids, QVector<int> { 1 });
    EXPECT_EQ(areas[2].location, QPointF(50, 50));
    // The destinations belong to another geography than the sources, so no estimate has a value of
    // its own to leave out.
    EXPECT_FALSE(loop.Settings().crossValidation);

    // The data and the model both end at 100, so this period meets neither. Prepare has to report
    // that itself, since there is no index with which BeginInterval could be called.
    a.startTime = 200;
    a.endTime = 300;
    KrigingIntervalLoop late(a, model);
    EXPECT_EQ(late.Prepare(), KrigingIntervalLoop::Outcome::NoIntervals);
}
