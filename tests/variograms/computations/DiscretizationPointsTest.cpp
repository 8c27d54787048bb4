// The discretization points of polygons and pixels read from geographies of the project, and the
// polygons' centroids, worked by hand: two squares 10 wide, the second one gone after time 40, a
// weight geography of points with a dataset holding a missing value, a weight raster of 5 x 5
// pixels, and the refusals of requests that cannot be met or held.

#include "InstalledController.h"
#include "MersenneTwister.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "SquareGeographies.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "VariogramDiscretizationPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace VariogramFunctions;

namespace {

bool Inside(const DiscretizationPoint& p, const QRectF& box)
{
    return p.x >= box.left() && p.x <= box.right() && p.y >= box.top() && p.y <= box.bottom();
}

class DiscretizationPointsTest : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        // Square 0 over [0, 100], square 1 over [0, 40] only.
        mSquares = SquareGeographies::TwoSquares();
        ASSERT_GE(mSquares, 0);
        mIntervals = { TimeStamp(0, 40, true, true), TimeStamp(60, 100, true, true) };
    }

    // Weight points: (2, 2) weighs 1, (8, 2) 3, (5, 5) has no value, (25, 5) weighs 2 and (50, 5)
    // lies in no square.
    int WeightPoints()
    {
        const int points = PointGeography({ { 2, 2 }, { 8, 2 }, { 5, 5 }, { 25, 5 }, { 50, 5 } });
        EXPECT_GE(points, 0);
        mWeights = VELT_NewVectorDataset(points, QStringLiteral("population"), VectorStorage::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
        EXPECT_TRUE(
            VELT_AddDataValues(mWeights, 0, Span(0, 100), QVector<double> { 1, 3, 0, 2, 7 }, { 2 }, false, false));
        return points;
    }

    DiscretizationRequest Request(bool weighted, int weightGeography = -1) const
    {
        DiscretizationRequest request;
        request.geographyId = mSquares;
        request.weighted = weighted;
        request.weightGeographyId = weightGeography;
        request.weightDatasetId = weighted ? DataId(mWeights) : DataId();
        request.pointCount = 16;
        request.timeStamps = mIntervals;
        return request;
    }

    int mSquares = -1;
    int mWeights = -1;
    QList<TimeStamp> mIntervals;
};

} // namespace

TEST_F(DiscretizationPointsTest, WeightedPointsOfPolygons)
{
    const int points = WeightPoints();
    const DiscretizationPoints result = CalculateDiscretizationPoints(Request(true, points));
    ASSERT_EQ(result.outcome, DiscretizationPoints::Complete);
    ASSERT_EQ(result.pointsPerTime.size(), 2);
    ASSERT_EQ(result.pointsPerTime.at(0).size(), 2);
    // The missing value at (5, 5) leaves that point out.
    const QVector<DiscretizationPoint>& first = result.pointsPerTime.at(0).at(0);
    ASSERT_EQ(first.size(), 2);
    std::vector<std::tuple<double, double, double>> found;
    for (const DiscretizationPoint& p : first)
        found.emplace_back(p.x, p.y, p.weight);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::tuple<double, double, double>> { { 2, 2, 1 }, { 8, 2, 3 } }));
    ASSERT_EQ(result.pointsPerTime.at(0).at(1).size(), 1);
    EXPECT_EQ(result.pointsPerTime.at(0).at(1).at(0).x, 25);
    EXPECT_EQ(result.pointsPerTime.at(0).at(1).at(0).weight, 2);
    EXPECT_EQ(result.extentsPerTime.at(0).at(0), QRectF(0, 0, 10, 10));
    EXPECT_EQ(result.extentsPerTime.at(0).at(1), QRectF(20, 0, 10, 10));
    // Square 1 is gone at 60: no points, no box.
    EXPECT_TRUE(result.pointsPerTime.at(1).at(1).isEmpty());
    EXPECT_TRUE(result.extentsPerTime.at(1).at(1).isNull());
    EXPECT_EQ(result.pointsPerTime.at(1).at(0).size(), 2);
    EXPECT_FALSE(result.invalidPolygons);

    // Without a weight dataset every point inside weighs 1, the one without a value included.
    DiscretizationRequest unit = Request(true, points);
    unit.weightDatasetId = DataId();
    const DiscretizationPoints unweighted = CalculateDiscretizationPoints(unit);
    ASSERT_EQ(unweighted.pointsPerTime.at(0).at(0).size(), 3);
    for (const DiscretizationPoint& p : unweighted.pointsPerTime.at(0).at(0))
        EXPECT_EQ(p.weight, 1.0);

    // The regularization's record of interval 0.
    const VariogramCalcSettings settings = result.Settings(0);
    EXPECT_EQ(settings.mode, VariogramCalcSettings::OwnPoints);
    EXPECT_EQ(settings.objectPoints.size(), 2);
    EXPECT_EQ(settings.objectExtents.at(1), QRectF(20, 0, 10, 10));
}

TEST_F(DiscretizationPointsTest, FallbacksAndThinning)
{
    // Square 0 holds 80 weighted points on a line, square 1 one point whose value is missing.
    QVector<QPointF> places;
    for (int i = 0; i < 80; ++i)
        places.append(QPointF(0.5 + i * 0.1, 3));
    places.append(QPointF(25, 5));
    const int points = PointGeography(places);
    ASSERT_GE(points, 0);
    mWeights = VELT_NewVectorDataset(points, QStringLiteral("w"), VectorStorage::TimeSlice, DataTypeCode::Decimal, 1,
                                     QString());
    ASSERT_TRUE(VELT_AddDataValues(mWeights, 0, Span(0, 100), QVector<double>(81, 1.0), { 80 }, false, false));
    const QRectF square1(20, 0, 10, 10);

    const struct
    {
        int maxPointCount;
        int kept;     // weighted points left in square 0
        int fallback; // random points of square 1, which has no weighted point
    } cases[] = {
        { 0, 80, 20 },
        { 50, 50, 50 },
        { 100, 80, 100 },
        { 1, 1, 1 },
    };
    for (const auto& c : cases) {
        MersenneTwisterSeed(7);
        DiscretizationRequest request = Request(true, points);
        request.timeStamps = { mIntervals.first() };
        request.maxPointCount = c.maxPointCount;
        const DiscretizationPoints result = CalculateDiscretizationPoints(request);
        ASSERT_EQ(result.outcome, DiscretizationPoints::Complete) << c.maxPointCount;
        const QVector<DiscretizationPoint>& kept = result.pointsPerTime.at(0).at(0);
        EXPECT_EQ(kept.size(), c.kept) << c.maxPointCount;
        // Thinning keeps points of the object, each at most once.
        QSet<double> xs;
        for (const DiscretizationPoint& p : kept) {
            EXPECT_EQ(p.y, 3.0);
            xs.insert(p.x);
        }
        EXPECT_EQ(xs.size(), kept.size());
        const QVector<DiscretizationPoint>& random = result.pointsPerTime.at(0).at(1);
        EXPECT_EQ(random.size(), c.fallback) << c.maxPointCount;
        for (const DiscretizationPoint& p : random) {
            EXPECT_TRUE(Inside(p, square1)) << p.x << " " << p.y;
            EXPECT_EQ(p.weight, 1.0);
        }
    }

    // 50 of 80 are chosen at random: another seed keeps other points.
    DiscretizationRequest request = Request(true, points);
    request.timeStamps = { mIntervals.first() };
    request.maxPointCount = 50;
    MersenneTwisterSeed(7);
    const QVector<DiscretizationPoint> a = CalculateDiscretizationPoints(request).pointsPerTime.at(0).at(0);
    MersenneTwisterSeed(8);
    const QVector<DiscretizationPoint> b = CalculateDiscretizationPoints(request).pointsPerTime.at(0).at(0);
    bool differ = false;
    for (int i = 0; i < a.size(); ++i)
        differ = differ || a.at(i).x != b.at(i).x;
    EXPECT_TRUE(differ);
}

TEST_F(DiscretizationPointsTest, RandomPointsAndInvalidPolygons)
{
    // A bow tie crosses itself: no random point can be placed in it.
    const int shapes = BuildGeography(QRectF(0, 0, 40, 10), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, 100))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                         QList<QPointF> { { 20, 0 }, { 30, 10 }, { 30, 0 }, { 20, 10 } }, Span(0, 100));
    });
    ASSERT_GE(shapes, 0);
    DiscretizationRequest request = Request(false);
    request.geographyId = shapes;
    request.timeStamps = { mIntervals.first() };
    const DiscretizationPoints result = CalculateDiscretizationPoints(request);
    ASSERT_EQ(result.outcome, DiscretizationPoints::Complete);
    ASSERT_EQ(result.pointsPerTime.at(0).at(0).size(), 16);
    for (const DiscretizationPoint& p : result.pointsPerTime.at(0).at(0))
        EXPECT_TRUE(Inside(p, QRectF(0, 0, 10, 10)));
    EXPECT_TRUE(result.pointsPerTime.at(0).at(1).isEmpty());
    EXPECT_TRUE(result.invalidPolygons);

    // Random points need a positive count.
    request.pointCount = 0;
    EXPECT_EQ(CalculateDiscretizationPoints(request).outcome, DiscretizationPoints::NoPointCount);
}

TEST_F(DiscretizationPointsTest, PixelsByPatternAndByWeightRaster)
{
    // Two pixels 10 x 10 side by side over [0, 20] x [0, 10].
    const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 1, 2, QRectF(0, 0, 20, 10), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(grid, 0);
    // Without weighting: one pattern inside pixel (0, 0); 8 points in a 10 x 10 pixel make a 2 x 2 grid.
    DiscretizationRequest request;
    request.geographyId = grid;
    request.pointCount = 8;
    request.timeStamps = mIntervals;
    DiscretizationPoints result = CalculateDiscretizationPoints(request);
    ASSERT_EQ(result.outcome, DiscretizationPoints::Complete);
    EXPECT_EQ(result.pixelPattern,
              (QVector<QPointF> {
                  { 10.0 / 3, 10.0 / 3 }, { 20.0 / 3, 10.0 / 3 }, { 10.0 / 3, 20.0 / 3 }, { 20.0 / 3, 20.0 / 3 } }));
    EXPECT_TRUE(result.pointsPerTime.isEmpty());
    EXPECT_EQ(result.Settings(-1).mode, VariogramCalcSettings::SharedPixelPattern);

    // A weight raster of 4 x 2 pixels 5 wide over the same box, row 0 at the top; pixel (3, 1) is
    // missing. Pixel 0 of the grid holds the centres x 2.5 and 7.5, y 2.5 and 7.5.
    const int fine = VELT_CreateNewRasterGeography(QStringLiteral("fine"), 2, 4, QRectF(0, 0, 20, 10), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(fine, 0);
    mWeights = VELT_NewRasterDataset(fine, QStringLiteral("w"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(mWeights, 0, Span(0, 100), QVector<double> { 1, 2, 3, 4, 5, 6, 7, -9 }, -9.0, true,
                                     false));
    request.weighted = true;
    request.weightGeographyId = fine;
    request.weightDatasetId = DataId(mWeights);
    request.timeStamps = { mIntervals.first() };
    result = CalculateDiscretizationPoints(request);
    ASSERT_EQ(result.outcome, DiscretizationPoints::Complete);
    ASSERT_EQ(result.pointsPerTime.at(0).size(), 2);
    auto sorted = [](QVector<DiscretizationPoint> points) {
        std::vector<std::tuple<double, double, double>> out;
        for (const DiscretizationPoint& p : points)
            out.emplace_back(p.x, p.y, p.weight);
        std::sort(out.begin(), out.end());
        return out;
    };
    using Triples = std::vector<std::tuple<double, double, double>>;
    EXPECT_EQ(sorted(result.pointsPerTime.at(0).at(0)),
              (Triples { { 2.5, 2.5, 5 }, { 2.5, 7.5, 1 }, { 7.5, 2.5, 6 }, { 7.5, 7.5, 2 } }));
    EXPECT_EQ(sorted(result.pointsPerTime.at(0).at(1)),
              (Triples { { 12.5, 2.5, 7 }, { 12.5, 7.5, 3 }, { 17.5, 7.5, 4 } }));
    // Pixels keep no box.
    EXPECT_TRUE(result.extentsPerTime.at(0).at(0).isNull());

    // A polygon weighted by the same raster: the pixel centres inside square 0.
    DiscretizationRequest squares = Request(true, fine);
    squares.timeStamps = { mIntervals.first() };
    result = CalculateDiscretizationPoints(squares);
    ASSERT_EQ(result.outcome, DiscretizationPoints::Complete);
    EXPECT_EQ(sorted(result.pointsPerTime.at(0).at(0)),
              (Triples { { 2.5, 2.5, 5 }, { 2.5, 7.5, 1 }, { 7.5, 2.5, 6 }, { 7.5, 7.5, 2 } }));
}

TEST_F(DiscretizationPointsTest, RequestsThatCannotBeMetOrHeld)
{
    const int points = WeightPoints();
    const int lines = BuildGeography(QRectF(0, 0, 10, 10), 0, 100, [] {
        return VELT_AddLineToChain(unsigned(VELT_CreateNewObjectChain()), { { { 0, 0 }, { 5, 5 } } }, Span(0, 100));
    });
    ASSERT_GE(lines, 0);
    const int huge = VELT_CreateNewRasterGeography(QStringLiteral("huge"), 40000, 40000, QRectF(0, 0, 40000, 40000),
                                                   Span(0, 100), DateOnly, QString(), QString());
    ASSERT_GE(huge, 0);

    DiscretizationRequest ofPoints = Request(false);
    ofPoints.geographyId = points;
    DiscretizationRequest byLines = Request(true, lines);
    DiscretizationRequest manyPixels = Request(true, points);
    manyPixels.geographyId = huge;
    DiscretizationRequest manyPoints = Request(false);
    manyPoints.pointCount = 1 << 30;
    DiscretizationRequest hugePattern;
    hugePattern.geographyId = huge;
    hugePattern.pointCount = 1 << 30;
    const struct
    {
        const char* name;
        DiscretizationRequest request;
        DiscretizationPoints::Outcome outcome;
    } cases[] = {
        { "a geography of points", ofPoints, DiscretizationPoints::WrongGeography },
        { "weights from lines", byLines, DiscretizationPoints::WrongGeography },
        { "1.6e9 pixels weighted", manyPixels, DiscretizationPoints::TooLarge },
        { "2^30 random points per polygon", manyPoints, DiscretizationPoints::TooLarge },
        { "a pattern of 2^30 points", hugePattern, DiscretizationPoints::TooLarge },
    };
    for (const auto& c : cases) {
        const DiscretizationPoints result = CalculateDiscretizationPoints(c.request);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_TRUE(result.pointsPerTime.isEmpty()) << c.name;
        EXPECT_TRUE(result.pixelPattern.isEmpty()) << c.name;
    }
}

TEST_F(DiscretizationPointsTest, ProgressAndCancel)
{
    // Two intervals of two objects: after each object (i 100 + N t 100) / (2 N).
    QVector<int> reported;
    DiscretizationPoints result = CalculateDiscretizationPoints(Request(false), [&](int percent) {
        reported.append(percent);
        return true;
    });
    EXPECT_EQ(result.outcome, DiscretizationPoints::Complete);
    EXPECT_EQ(reported, (QVector<int> { 0, 25, 50, 75 }));

    reported.clear();
    result = CalculateDiscretizationPoints(Request(false), [&](int percent) {
        reported.append(percent);
        return reported.size() < 3;
    });
    EXPECT_EQ(result.outcome, DiscretizationPoints::Canceled);
    EXPECT_EQ(reported.size(), 3);
}

TEST_F(DiscretizationPointsTest, PolygonCentroids)
{
    // An L of three unit squares: its centroid is the mean of theirs, (2.5 / 3, 2.5 / 3).
    const int shapes = BuildGeography(QRectF(0, 0, 30, 10), 0, 100, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                      QList<QPointF> { { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } },
                                      Span(0, 100))
               && VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(20, 0, 10, 10), Span(0, 40));
    });
    ASSERT_GE(shapes, 0);
    QMap<TimeStamp, QVector<QPointF>> centroids;
    ASSERT_TRUE(CalculatePolygonCentroids(shapes, mIntervals, centroids));
    ASSERT_EQ(centroids.size(), 2);
    const QVector<QPointF> first = centroids.value(mIntervals.at(0));
    ASSERT_EQ(first.size(), 2);
    EXPECT_NEAR(first.at(0).x(), 2.5 / 3, 1e-12);
    EXPECT_NEAR(first.at(0).y(), 2.5 / 3, 1e-12);
    EXPECT_EQ(first.at(1), QPointF(25, 5));
    // Gone after 40: at infinity, where it pairs with nothing.
    const QVector<QPointF> second = centroids.value(mIntervals.at(1));
    EXPECT_TRUE(std::isinf(second.at(1).x()) && std::isinf(second.at(1).y()));
    EXPECT_NEAR(second.at(0).x(), 2.5 / 3, 1e-12);

    // A cancel in the second interval keeps the first.
    int calls = 0;
    EXPECT_FALSE(CalculatePolygonCentroids(shapes, mIntervals, centroids, [&](int) { return ++calls < 4; }));
    EXPECT_EQ(centroids.keys(), QList<TimeStamp> { mIntervals.at(0) });

    // Only polygons have centroids here.
    const int points = PointGeography({ { 1, 1 } });
    EXPECT_FALSE(CalculatePolygonCentroids(points, mIntervals, centroids));
    EXPECT_TRUE(centroids.isEmpty());
}
