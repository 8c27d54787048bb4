// The neighbourhood search where the sources come from the data library rather than a point
// tree: the rows of a spatial weight set, also for destinations grouped by the polygon source
// that holds them, and the pixels of a source raster inside the search ellipse around a
// destination of another geography. Expected lists are worked by hand.

#include "KrigingCovarianceCache.h"
#include "KrigingDestinations.h"
#include "KrigingDiscretization.h"
#include "KrigingIntervalFields.h"
#include "KrigingNeighbors.h"
#include "KrigingSettings.h"
#include "SearchSettings.h"
#include "WeightRowsCache.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "GwtWeightSet.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "VELT_Progress.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class KrigingSourcesTest : public InstalledController
{
protected:
    // A weight set read from GWT text (objects numbered from 1) over [0, 100].
    int GwtWeights(int geography, const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("w.gwt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 0 test id\n" + text);
        file.close();
        QString error;
        const int set = AddGwtWeightSet(*VectorGeography(geography), path, QStringLiteral("w"),
                                        TimeStamp(0, 100, true, true), error);
        EXPECT_GE(set, 0) << error.toStdString();
        return set;
    }

    QTemporaryDir dir;
};

VELT_MissingValueChecker Rejecting(int count, const QVector<int>& rejected)
{
    VELT_MissingValueChecker checker(count);
    for (int id : rejected)
        checker.setMissing(id);
    return checker;
}

} // namespace

TEST_F(KrigingSourcesTest, AWeightSetSearchTakesTheRowInOrderWithoutCountsQuotasOrRadius)
{
    // Object 4 lies far away and has no row of its own; object 1 lists itself.
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 50, 0 } });
    ASSERT_GE(geography, 0);
    const int set = GwtWeights(geography, "1 1 1\n1 2 1\n1 3 1\n1 4 1\n2 1 1\n3 1 1\n3 2 1\n");
    ASSERT_GE(set, 0);
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(set, 50, false);
    const WeightRowsCache rows(geography, handle, WeightRowsCache::DefaultByteBudget, VELT_MissingData(QSet<int>()));

    const struct
    {
        int destination;
        bool excludeSelf;
        QVector<int> rejected;       // by the interval's source data
        QVector<int> searchRejected; // by the search's own checker, which this way does not read
        QVector<int> expected;
        bool verdict;
        const char* what;
    } cases[] = {
        { 0, false, {}, {}, { 0, 1, 2, 3 }, true, "the whole row, beyond the radius and the counts" },
        { 0, true, {}, {}, { 1, 2, 3 }, true, "itself left out" },
        { 0, true, { 2 }, {}, { 1, 3 }, true, "missing data skipped" },
        { 0, true, {}, { 1 }, { 1, 2, 3 }, true, "the interval's data decide" },
        { 2, true, { 1 }, {}, { 0 }, true, "one neighbour is enough" },
        { 1, true, { 0 }, {}, {}, false, "every neighbour missing" },
        { 3, false, {}, {}, {}, false, "no row" },
    };
    for (const auto& c : cases) {
        KrigingSettings k;
        k.srcChecker = Rejecting(4, c.rejected);
        SearchSettings s;
        s.useWeightSet = true;
        s.weightRows = &rows;
        s.excludeSelf = c.excludeSelf;
        s.sourceChecker = Rejecting(4, c.searchRejected);
        // None of these may limit a weight-set search.
        s.searchType = SearchSettings::Quadrant;
        s.maxObservations = 1;
        s.minObservations = 3;
        s.radius = 0.5;
        QVector<int> found;
        EXPECT_EQ(FindKrigingNeighbors(c.destination, QPointF(0, 0), k, s, found), c.verdict) << c.what;
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

// Destinations inside polygon sources share their source's neighbourhood: with a weight set it is
// the row of that source, also after a source without location, which has no area record, has
// moved the later records down. Ordinary kriging from one neighbour gives its value.
TEST_F(KrigingSourcesTest, AnAreaTakesTheWeightRowOfTheSourceThatHoldsIt)
{
    const int squares = BuildGeography(QRectF(-10, -10, 80, 30), 0, 100, [] {
        for (double x : { 0.0, 20.0, 40.0 })
            if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(x, 0, 10, 10), Span(0, 100)))
                return false;
        return true;
    });
    ASSERT_GE(squares, 0);
    // Square 1 lists square 0, each other square itself.
    const int set = GwtWeights(squares, "1 1 1\n2 1 1\n3 3 1\n");
    ASSERT_GE(set, 0);
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(set, 50, false);
    const WeightRowsCache rows(squares, handle, WeightRowsCache::DefaultByteBudget, VELT_MissingData(QSet<int>()));
    const int points = PointGeography({ { 5, 5 }, { 45, 5 } });
    const GeoProps source = VELT_GetGeographyProperties(squares);
    const GeoProps destination = VELT_GetGeographyProperties(points);
    const double nan = std::nan("");
    // Square 1 lies nowhere at this time.
    const QVector<QPointF> srcAt = { { 5, 5 }, { nan, nan }, { 45, 5 } };
    const TimeStamp whole(0, 100, true, true);
    VELT_Progress progress("Kriging", "Calculating object containment...", "Cancel");
    AreaRecordMap areas;
    ASSERT_TRUE(GroupDestinationsBySource(source, destination, { Span(0, 100) }, { { whole, srcAt } },
                                          { { whole, { { 5, 5 }, { 45, 5 } } } }, areas));
    ASSERT_EQ(areas.first().size(), 2);
    EXPECT_EQ(areas.first()[1].source, 2);

    KrigingSettings k;
    k.krigingType = 1;
    k.srcGeoProps = source;
    k.destGeoProps = destination;
    k.srcPoints = srcAt;
    k.destPoints = { { 5, 5 }, { 45, 5 } };
    k.destAreas = areas.first();
    VariogramModelAtTProps props;
    VariogramBasicModelProps spherical;
    spherical.modelType = 1;
    spherical.sill = 1;
    spherical.minRange = spherical.maxRange = spherical.effectiveRange = 100;
    props.structures = { spherical };
    k.model = KrigingModel(props);
    const int values = VELT_NewVectorDataset(squares, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(VELT_AddDataValues(values, 0, Span(0, 100), QVector<double> { 1, 2, 3 }, {}, false, false));
    k.srcData = VELT_ConstDataContainer(values, 50, 0, false);
    k.srcChecker = VELT_MissingValueChecker(k.srcData);
    k.destChecker = VELT_MissingValueChecker(destination);
    SetDestinationVariances(k);
    SearchSettings s;
    s.useWeightSet = true;
    s.weightRows = &rows;
    s.sourcePoints = srcAt;
    KrigingCovarianceCache cache(k);
    KrigingResultVectors results(2, 0, 0);
    KrigingDestinationLoop loop(k, s, cache, true, results);
    ASSERT_EQ(int(loop.Run(nullptr)), int(KrigingDestinationLoop::Outcome::Finished));
    EXPECT_EQ(results.missing, (QVector<char> { 0, 0 }));
    EXPECT_DOUBLE_EQ(results.values.estimates[0], 1);
    EXPECT_DOUBLE_EQ(results.values.estimates[1], 3);
}

TEST_F(KrigingSourcesTest, ARasterSourceOffersThePixelsOfTheEllipseNearestFirstInTheSearchSpace)
{
    // 10 x 10 cells of 1 over (0, 0, 10, 10): row 4 spans y 5..6, row 3 y 6..7.
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("r"), 10, 10, QRectF(0, 0, 10, 10), Span(0, 100),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    KrigingSettings k;
    k.srcGeoProps = VELT_GetGeographyProperties(raster);
    ASSERT_EQ(k.srcGeoProps.geoType, GeoProps::Raster);
    k.destGeoProps.id = raster + 1;

    // Ellipse of radii 3 along x and 1 across around (4.6, 5.7): centres of columns 2..7 of row 4
    // and 3..5 of row 3. With y distances counted three times, the keys dx^2 + 9 dy^2 are
    // 44 .37, 45 1.17, 43 1.57, 46 3.97, 42 4.77, 34 5.77, 35 6.57, 33 6.97, 47 8.77.
    // Without the matrix: 44 .05, 34 .65, 45 .85, 43 1.25, 35 1.45, 33 1.85, 46 3.65, ...
    PT_RotationMatrix stretchY;
    stretchY.m22 = 3;
    const struct
    {
        QPointF at;
        PT_RotationMatrix rotation;
        int searchType, maxObservations, minObservations;
        QVector<int> rejected;
        QVector<int> expected;
        bool sortFirst; // ties at the stop: only the set is fixed
        bool verdict;
        const char* what;
    } cases[] = {
        { { 4.6, 5.7 },
          stretchY,
          SearchSettings::NonStratified,
          6,
          1,
          {},
          { 44, 45, 43, 46, 42, 34 },
          false,
          true,
          "keyed through the matrix" },
        { { 4.6, 5.7 },
          {},
          SearchSettings::NonStratified,
          4,
          1,
          {},
          { 44, 34, 45, 43 },
          false,
          true,
          "isotropic keys" },
        { { 4.6, 5.7 },
          stretchY,
          SearchSettings::NonStratified,
          6,
          1,
          { 45, 43 },
          { 44, 46, 42, 34, 35, 33 },
          false,
          true,
          "missing pixels skipped" },
        { { 4.6, 5.7 },
          stretchY,
          SearchSettings::NonStratified,
          20,
          10,
          {},
          { 44, 45, 43, 46, 42, 34, 35, 33, 47 },
          false,
          false,
          "fewer pixels in the ellipse than wanted" },
        // Directions from the untransformed offsets: 44 (-.1, -.2) quadrant 2, 45 (.9, -.2) 3,
        // 43 and 42 2 again, 46 3 again, 34 (-.1, .8) 1: the stop count 3 is reached there.
        { { 4.6, 5.7 },
          stretchY,
          SearchSettings::Quadrant,
          1,
          3,
          {},
          { 44, 45, 34 },
          false,
          true,
          "one per quadrant up to the minimum" },
        // On a centre: its own pixel at direction 0 (quadrant 0); the four at distance 1 tie with
        // the one that fills the list, and each but the one in quadrant 0 has room.
        { { 4.5, 5.5 }, {}, SearchSettings::Quadrant, 1, 2, {}, { 34, 43, 44, 54 }, true, true, "ties after the stop" },
        { { 4.5, 5.5 },
          {},
          SearchSettings::NonStratified,
          3,
          1,
          {},
          { 34, 43, 44, 45, 54 },
          true,
          true,
          "all four ties enter" },
    };
    for (const auto& c : cases) {
        SearchSettings s;
        s.rotation = c.rotation;
        s.majorRadius = 3;
        s.minorRadius = c.at == QPointF(4.5, 5.5) ? 1.2 : 1;
        s.azimuth = 0;
        s.searchType = c.searchType;
        s.maxObservations = c.maxObservations;
        s.minObservations = c.minObservations;
        s.radius = 1e9;
        s.sourceChecker = Rejecting(100, c.rejected);
        QVector<int> found;
        EXPECT_EQ(FindKrigingNeighbors(0, c.at, k, s, found), c.verdict) << c.what;
        if (c.sortFirst)
            std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.what;
    }
}
