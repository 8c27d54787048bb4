// Centroids of polygons and pixels weighted by a dataset of another geography, worked by hand:
// two squares 10 wide, the second one gone after time 40, weighted by points (one value missing,
// one point outside both), by points that all weigh 0 or lie elsewhere, and by a raster of 4 x 2
// pixels 5 wide; a raster of two pixels weighted the same ways; refusals, progress and a cancel;
// and the time ranges the export gives the intervals.

#include "InstalledController.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "../../variograms/computations/SquareGeographies.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "VariogramDiscretizationPoints.h"
#include "variogram/WeightedCentroidsExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VariogramFunctions;

namespace {

constexpr double gone = std::numeric_limits<double>::quiet_NaN();

bool SamePlace(const QPointF& a, const QPointF& b)
{
    if (std::isnan(b.x()) || std::isnan(b.y()))
        return std::isnan(a.x()) && std::isnan(a.y());
    return std::abs(a.x() - b.x()) < 1e-12 && std::abs(a.y() - b.y()) < 1e-12;
}

class CustomCentroidsTest : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        mSquares = SquareGeographies::TwoSquares();
        ASSERT_GE(mSquares, 0);
        // Two pixels 10 x 10 over [0, 20] x [0, 10].
        mPixels = VELT_CreateNewRasterGeography(QStringLiteral("pixels"), 1, 2, QRectF(0, 0, 20, 10), Span(0, 100),
                                                DateOnly, QString(), QString());
        ASSERT_GE(mPixels, 0);
        mIntervals = { TimeStamp(0, 40, true, true), TimeStamp(60, 100, true, true) };
    }

    static int PointWeights(const QVector<QPointF>& places, const QVector<double>& weights, const QSet<int>& missing)
    {
        const int points = PointGeography(places);
        EXPECT_GE(points, 0);
        const int dataset = VELT_NewVectorDataset(points, QStringLiteral("w"), VectorStorage::TimeSlice,
                                                  DataTypeCode::Decimal, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(dataset, 0, Span(0, 100), weights, missing, false, false));
        return dataset;
    }

    // 4 x 2 pixels 5 wide over [0, 20] x [0, 10], row 0 at the top; pixel (3, 1) is missing.
    static int RasterWeights()
    {
        const int fine = VELT_CreateNewRasterGeography(QStringLiteral("fine"), 2, 4, QRectF(0, 0, 20, 10), Span(0, 100),
                                                       DateOnly, QString(), QString());
        EXPECT_GE(fine, 0);
        const int dataset =
            VELT_NewRasterDataset(fine, QStringLiteral("w"), DataTypeCode::RasterDecimal, 64, 1, QString());
        EXPECT_TRUE(VELT_AddRasterValues(dataset, 0, Span(0, 100), QVector<double> { 1, 2, 3, 4, 5, 6, 7, -9 }, -9.0,
                                         true, false));
        return dataset;
    }

    int mSquares = -1;
    int mPixels = -1;
    QList<TimeStamp> mIntervals;
};

} // namespace

TEST_F(CustomCentroidsTest, WeightedMeansAndTheirFallbacks)
{
    // (2, 2) weighs 1, (8, 2) 3, (5, 5) has no value, (25, 5) 2, (50, 5) lies in no object.
    const int points = PointWeights({ { 2, 2 }, { 8, 2 }, { 5, 5 }, { 25, 5 }, { 50, 5 } }, { 1, 3, 0, 2, 7 }, { 2 });
    const int zeros = PointWeights({ { 2, 2 }, { 8, 2 }, { 5, 5 }, { 25, 5 } }, { 0, 0, 0, 0 }, {});
    const int elsewhere = PointWeights({ { 50, 5 }, { 60, 5 } }, { 1, 1 }, {});
    const int raster = RasterWeights();
    const struct
    {
        const char* name;
        bool pixels;
        int weights;
        QVector<QPointF> first;  // at [0, 40]
        QVector<QPointF> second; // at [60, 100]
    } cases[] = {
        // Square 0: (2 + 3 * 8) / 4 = 6.5, (2 + 3 * 2) / 4 = 2; square 1 only (25, 5), gone later.
        { "squares by points", false, points, { { 6.5, 2 }, { 25, 5 } }, { { 6.5, 2 }, { gone, gone } } },
        { "weights adding up to 0", false, zeros, { { 5, 5 }, { 25, 5 } }, { { 5, 5 }, { gone, gone } } },
        { "no weight inside", false, elsewhere, { { 5, 5 }, { 25, 5 } }, { { 5, 5 }, { gone, gone } } },
        // Square 0 holds the centres (2.5, 7.5) 1, (7.5, 7.5) 2, (2.5, 2.5) 5, (7.5, 2.5) 6: weights 14,
        // x (2.5 + 15 + 12.5 + 45) / 14, y (7.5 + 15 + 12.5 + 15) / 14. Square 1 lies beyond the raster.
        { "squares by a raster",
          false,
          raster,
          { { 75.0 / 14, 50.0 / 14 }, { 25, 5 } },
          { { 75.0 / 14, 50.0 / 14 }, { gone, gone } } },
        // Pixel 1 holds (12.5, 7.5) 3, (17.5, 7.5) 4, (12.5, 2.5) 7 and the missing (17.5, 2.5).
        { "pixels by a raster",
          true,
          raster,
          { { 75.0 / 14, 50.0 / 14 }, { 195.0 / 14, 5 } },
          { { 75.0 / 14, 50.0 / 14 }, { 195.0 / 14, 5 } } },
        // Pixel 1 holds no point: its centre.
        { "pixels by points", true, points, { { 6.5, 2 }, { 15, 5 } }, { { 6.5, 2 }, { 15, 5 } } },
    };
    for (const auto& c : cases) {
        QMap<TimeStamp, QVector<QPointF>> centroids;
        EXPECT_EQ(CalculateCustomCentroids(c.pixels ? mPixels : mSquares, DataId(c.weights), mIntervals, centroids),
                  CustomCentroidsOutcome::Complete)
            << c.name;
        ASSERT_EQ(centroids.keys(), mIntervals) << c.name;
        for (const auto& [stamp, expected] :
             { std::make_pair(mIntervals.at(0), c.first), std::make_pair(mIntervals.at(1), c.second) }) {
            const QVector<QPointF> found = centroids.value(stamp);
            ASSERT_EQ(found.size(), 2) << c.name;
            for (int k = 0; k < 2; ++k)
                EXPECT_TRUE(SamePlace(found.at(k), expected.at(k)))
                    << c.name << " object " << k << " at " << stamp.startTime << ": " << found.at(k).x() << ", "
                    << found.at(k).y();
        }
    }
}

TEST_F(CustomCentroidsTest, RefusalsProgressAndCancel)
{
    const int weights = PointWeights({ { 2, 2 } }, { 1 }, {});
    const int lines = BuildGeography(QRectF(0, 0, 10, 10), 0, 100, [] {
        return VELT_AddLineToChain(unsigned(VELT_CreateNewObjectChain()), { { { 0, 0 }, { 5, 5 } } }, Span(0, 100));
    });
    ASSERT_GE(lines, 0);
    const int lineWeights = VELT_NewVectorDataset(lines, QStringLiteral("w"), VectorStorage::TimeSlice,
                                                  DataTypeCode::Decimal, 1, QString());
    const int points = DataId(weights).GeoId();
    const struct
    {
        const char* name;
        int geography;
        int weights;
    } refused[] = {
        { "a geography of points", points, weights },
        { "weights of lines", mSquares, lineWeights },
        { "no weight dataset", mSquares, -1 },
    };
    for (const auto& c : refused) {
        QMap<TimeStamp, QVector<QPointF>> centroids;
        EXPECT_EQ(CalculateCustomCentroids(c.geography, DataId(c.weights), mIntervals, centroids),
                  CustomCentroidsOutcome::WrongGeography)
            << c.name;
        EXPECT_TRUE(centroids.isEmpty()) << c.name;
    }

    // Two intervals of two objects: 0 first, then (i / 2 + t) 100 / 2 after each object.
    QVector<int> reported;
    QMap<TimeStamp, QVector<QPointF>> centroids;
    EXPECT_EQ(CalculateCustomCentroids(
                  mSquares, DataId(weights), mIntervals, centroids,
                  [&](int percent) {
        reported.append(percent);
        return true;
                  }),
              CustomCentroidsOutcome::Complete);
    EXPECT_EQ(reported, (QVector<int> { 0, 0, 25, 50, 75 }));
    // Stopped after the first object of the second interval: the first interval stays whole.
    reported.clear();
    EXPECT_EQ(CalculateCustomCentroids(
                  mSquares, DataId(weights), mIntervals, centroids,
                  [&](int percent) {
        reported.append(percent);
        return percent < 50;
                  }),
              CustomCentroidsOutcome::Canceled);
    ASSERT_TRUE(centroids.contains(mIntervals.at(0)));
    EXPECT_EQ(centroids.value(mIntervals.at(0)), (QVector<QPointF> { { 2, 2 }, { 25, 5 } }));
}

TEST(WeightedCentroidsExportRanges, BracketsFollowTheInterval)
{
    const struct
    {
        TimeStamp interval;
        bool startIncluded;
        bool endIncluded;
    } cases[] = {
        { TimeStamp(0, 10, true, true), true, true },
        { TimeStamp(0, 10, true, false), true, false },
        { TimeStamp(0, 10, false, true), false, true },
        { TimeStamp(0, 10, false, false), false, false },
        // One instant is a closed range whatever its brackets say.
        { TimeStamp(5, 5, false, false), true, true },
    };
    for (const auto& c : cases) {
        const TimeStamp back(WeightedCentroidsExport::ToTimeRange(c.interval));
        EXPECT_EQ(back.startTime, c.interval.startTime);
        EXPECT_EQ(back.endTime, c.interval.endTime);
        EXPECT_EQ(back.inclusiveStart, c.startIncluded) << c.interval.startTime << " " << c.interval.endTime;
        EXPECT_EQ(back.inclusiveEnd, c.endIncluded) << c.interval.startTime << " " << c.interval.endTime;
    }
}
