// The empirical variogram of datasets of the project: values, second values and places read from a
// point geography and a raster geography, worked by hand on four points of a 3-4-5 rectangle.

#include "InstalledController.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "VariogramReference.h"
#include "pluginapi/DatasetAccessAPI.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "DatasetVariogram.h"
#include "VariogramRasterWindow.h"

#include <gtest/gtest.h>

namespace {

// Four objects on the corners of a rectangle 3 wide and 4 high, so that the distances between them
// are exactly 3, 4 or 5. SetUp stores a value and a weight for each, Request describes a variogram
// over them that a test then alters, and Calculate runs it and gathers the outputs.
class DatasetVariogramTest : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        mPlaces = { { 0, 0 }, { 3, 0 }, { 0, 4 }, { 3, 4 } };
        mPoints = PointGeography(mPlaces);
        ASSERT_GE(mPoints, 0);
        // Object 3 has no value.
        mValues = VELT_NewVectorDataset(mPoints, QStringLiteral("z"), VectorStorage::TimeSlice, DataTypeCode::Decimal,
                                        1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mValues, 0, Span(0, 100), QVector<double> { 1, 2, 4, 8 }, { 3 }, false, false));
        mWeights = VELT_NewVectorDataset(mPoints, QStringLiteral("n"), VectorStorage::TimeSlice, DataTypeCode::Integer,
                                         1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mWeights, 0, Span(0, 100), QVector<int> { 1, 2, 3, 4 }, {}, false, false));
    }

    // A request that computes as it stands with the Traditional estimator; the estimators that
    // need a second dataset must also be given estimatorDataset.
    VariogramRequest Request(int estimator = Traditional) const
    {
        VariogramRequest request;
        request.dataset = DataId(mValues);
        // Lies within the span 0 to 100 of the stored values. The exclusions and centroids below
        // are keyed by this same time, so a test that moves the time must move them too.
        request.time = 50;
        request.estimator = estimator;
        // Distance 3 falls in the first bin, 4 and 5 in the second.
        request.bins = { { 0, 3.5 }, { 3.5, 6 } };
        // Half a turn takes in every pair, since a pair has the same line whichever end it is
        // measured from.
        request.angles = { { -M_PI / 2, M_PI / 2 } };
        // An empty entry excludes no pair, but the entry itself must be there: without it the
        // calculation reports a problem.
        request.excludedDataPairs.insert(TimeStamp(50), {});
        request.centroids.insert(TimeStamp(50), mPlaces);
        return request;
    }

    using Result = VariogramReference::Outcome;

    // The returned flag and the problem text are separate results: a request can complete and
    // still carry a problem, so tests check both.
    static Result Calculate(const VariogramRequest& request)
    {
        Result result;
        result.completed = DatasetVariogram::Calculate(request, nullptr, result.counts, result.values, result.missing,
                                                       &result.problem);
        return result;
    }

    QVector<QPointF> mPlaces;
    // These ids stay at -1 until SetUp has made what they name.
    int mPoints = -1;
    int mValues = -1;
    int mWeights = -1;
};

} // namespace

// Traditional halves the mean squared difference: bin 1 gives (9 + 4) / (2 x 2) = 13/4. Weighted
// uses the products of the weights: (3 x 9 + 6 x 4) / (2 x 9) = 51/18. Residuals takes value minus
// second value, here 1 - 1, 2 - 2 and 4 - 3.
TEST_F(DatasetVariogramTest, PointsByEstimator)
{
    // Pairs (0,1) at 3 with difference 1, (0,2) at 4 with 3, (1,2) at 5 with 2; object 3 has no value.
    // Weights 1, 2, 3: products 2, 3, 6; Poisson weights 2/3, 3/4, 6/5; with denominator 2 the bias
    // is 2 x (1 + 4 + 12) / 6 = 17/3: bin 0 is negative (0), bin 1 is (27/4 + 24/5 - 34/3) / 3.9 = 1/18.
    const struct
    {
        int estimator;
        bool weights;
        // Expected variogram values of bin 0 and bin 1.
        double first;
        double second;
    } cases[] = {
        { Traditional, false, 0.5, 13.0 / 4.0 },
        { Weighted, true, 0.5, 51.0 / 18.0 },
        { Poisson, true, 0.0, 1.0 / 18.0 },
        { Residuals, true, 0.0, (1.0 + 1.0) / 4.0 }, // residuals 0, 0, 1
    };
    for (const auto& c : cases) {
        VariogramRequest request = Request(c.estimator);
        if (c.weights)
            request.estimatorDataset = DataId(mWeights);
        // Set for every case, but only the Poisson expectation depends on it.
        request.populationDenominator = 2;
        const Result result = Calculate(request);
        EXPECT_TRUE(result.completed);
        EXPECT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
        // Counts are plain numbers of pairs, the same for every estimator.
        EXPECT_EQ(result.counts, QVector<int>({ 1, 2 })) << c.estimator;
        ASSERT_EQ(result.values.size(), 2);
        EXPECT_DOUBLE_EQ(result.values.at(0).first, 3.0);
        // The distance is the unweighted mean of the bin's pairs, (4 + 5) / 2, even for the
        // estimators that weight the differences.
        EXPECT_DOUBLE_EQ(result.values.at(1).first, 4.5);
        EXPECT_NEAR(result.values.at(0).second, c.first, 1e-14) << c.estimator;
        EXPECT_NEAR(result.values.at(1).second, c.second, 1e-14) << c.estimator;
        EXPECT_EQ(result.missing.missingIds(), QSet<int>({ 3 })) << c.estimator;
    }
    // Values 1, 2, 4: mean 7/3, mean square 7.
    EXPECT_DOUBLE_EQ(DatasetVariogram::DataVariance(Request()), 7.0 - 49.0 / 9.0);
}

TEST_F(DatasetVariogramTest, RequestsThatCannotBeComputed)
{
    // Filled beforehand to show that a request without a dataset returns false and leaves the
    // counts and values as they were.
    QVector<int> counts { 9 };
    QVector<QPair<double, double>> values { { 1, 1 } };
    VELT_MissingData missing;
    VariogramRequest request = Request();
    request.dataset = DataId();
    EXPECT_FALSE(DatasetVariogram::Calculate(request, nullptr, counts, values, missing));
    EXPECT_EQ(counts, QVector<int>({ 9 }));
    EXPECT_EQ(values.size(), 1);

    const struct
    {
        const char* name;
        // Makes one change to a fresh request, so no case inherits another's. The last one keeps
        // the geography's number in the high bits and puts 77, a dataset the fixture did not make,
        // in the low ones.
        std::function<void(VariogramRequest&)> change;
        QString problem;
    } cases[] = {
        { "no exclusion record", [](VariogramRequest& r) { r.excludedDataPairs.clear(); },
          QStringLiteral("excludedDataPairs.contains(dataTime)") },
        { "weights without a dataset", [](VariogramRequest& r) { r.estimator = Weighted; },
          QStringLiteral("The estimator needs a mean, weight or population dataset.") },
        { "no values at the time",
          [](VariogramRequest& r) { r.dataset = DataId((VELT_GetGeographyId(r.dataset) << 16) | 77); },
          QStringLiteral("The dataset has no numeric values at this time.") },
    };
    for (const auto& c : cases) {
        VariogramRequest bad = Request();
        c.change(bad);
        const Result result = Calculate(bad);
        // Unlike the request without a dataset, these return true, name the problem and resize the
        // outputs to the bins.
        EXPECT_TRUE(result.completed) << c.name;
        EXPECT_EQ(result.problem, c.problem) << c.name;
        EXPECT_EQ(result.counts, QVector<int>({ 0, 0 })) << c.name;
        // A bin without pairs gets its midpoint as distance: (0 + 3.5) / 2 = 1.75 and (3.5 + 6) /
        // 2 = 4.75.
        EXPECT_EQ(result.values, (QVector<QPair<double, double>> { { 1.75, 0 }, { 4.75, 0 } })) << c.name;
    }
    // Fewer places than objects: those without one never pair and are missing.
    VariogramRequest fewer = Request();
    // Keeps the places of objects 0 and 1, so only their pair at distance 3 is left. Object 2 has
    // a value but no place.
    fewer.centroids[TimeStamp(50)].resize(2);
    const Result result = Calculate(fewer);
    EXPECT_EQ(result.counts, QVector<int>({ 1, 0 }));
    EXPECT_EQ(result.missing.missingIds(), QSet<int>({ 2, 3 }));
}

// Pixels 0, 1 and 2 hold the values of the first three points and lie at the same distances 3, 4
// and 5 from each other, so the results must equal the Traditional ones of the point dataset.
TEST_F(DatasetVariogramTest, RasterByOffsetsAndByCustomCentres)
{
    // Two columns 3 wide and two rows 4 high; pixels in row order, the last one missing.
    const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 6, 8), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(grid, 0);
    const int pixels = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(pixels, 0);
    // The -9 in the data matches the no-data value passed after it, which makes pixel 3 missing.
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Span(0, 50), QVector<double> { 1, 2, 4, -9 }, -9.0, true, false));
    VariogramRequest request = Request();
    request.dataset = DataId(pixels);
    request.time = 20;
    request.excludedDataPairs = { { TimeStamp(20), {} } };
    // Without centroids, the places can come only from the offset tables built next, for pixels 3
    // wide and 4 high.
    request.centroids.clear();
    VariogramRasterWindow::PixelOffsetTables(2, 2, 3.0, 4.0, request.pixelOffsetDistances, request.pixelOffsetAngles);
    // The last argument, 6, equals the upper end of the last bin.
    request.searchExtents = VariogramRasterWindow::SearchExtents(2, 3.0, 4.0, 6.0);
    const Result byOffsets = Calculate(request);
    EXPECT_TRUE(byOffsets.problem.isEmpty()) << byOffsets.problem.toStdString();
    EXPECT_EQ(byOffsets.counts, QVector<int>({ 1, 2 }));
    EXPECT_DOUBLE_EQ(byOffsets.values.at(0).second, 0.5);
    EXPECT_DOUBLE_EQ(byOffsets.values.at(1).second, 13.0 / 4.0);
    EXPECT_TRUE(byOffsets.missing.isMissing(3));
    EXPECT_EQ(byOffsets.missing.missingCount(), 1);

    request.useCustomCentroids = true;
    // The pixel centres in row order, the first row at the larger y, so both ways of measuring see
    // the same distances.
    request.centroids.insert(TimeStamp(20), { { 1.5, 6 }, { 4.5, 6 }, { 1.5, 2 }, { 4.5, 2 } });
    const Result byCentres = Calculate(request);
    EXPECT_EQ(byCentres.counts, byOffsets.counts);
    // Compared without a tolerance: both ways must give identical numbers.
    EXPECT_EQ(byCentres.values, byOffsets.values);

    // After the last image: nothing to pair, every pixel missing.
    request.useCustomCentroids = false;
    // Past the image's span of 0 to 50, though still within the geography's 0 to 100.
    request.time = 70;
    request.excludedDataPairs = { { TimeStamp(70), {} } };
    const Result later = Calculate(request);
    EXPECT_EQ(later.counts, QVector<int>({ 0, 0 }));
}
