#include "QuotedAssertion.h"
#include "RasterDatasetFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class RasterStatistics : public RasterDatasets
{
};

const float FloatMissing = std::numeric_limits<float>::max();
const float Inf = std::numeric_limits<float>::infinity();

MissingFlag FloatMarker()
{
    MissingFlag m;
    m.kind = 0x200;
    m.valueFloat = FloatMissing;
    return m;
}

// The standard normal quantile by Newton's method on P(Z <= x) = erfc(-x / sqrt 2) / 2, independent
// of the library's rational approximation.
double NormalQuantile(double p)
{
    double x = 0.0;
    for (int i = 0; i < 100; ++i) {
        const double cdf = 0.5 * std::erfc(-x / std::sqrt(2.0));
        const double density = std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI);
        x -= (cdf - p) / density;
    }
    return x;
}

} // namespace

TEST_F(RasterStatistics, MinimumMaximumMeanAndDeviationOfAnImage)
{
    // 2 x 2 floats 1, 2, 3 and the missing value: by hand minimum 1, maximum 3, mean 2 and
    // population deviation sqrt(((1-2)^2 + 0 + (3-2)^2) / 3) = sqrt(2/3).
    auto dataset = Dataset(2, 2, 256, 32);
    dataset->SetMissingFlag(FloatMarker());
    AddImage<float>(*dataset, 0, 5, { 1.0f, 2.0f, 3.0f, FloatMissing });
    DataSetStats stats;
    ASSERT_TRUE(dataset->GetDataSetStats(0, 5, stats));
    EXPECT_EQ(1.0, stats.minimum.toDouble());
    EXPECT_EQ(3.0, stats.maximum.toDouble());
    EXPECT_EQ(MDatum::Double, stats.maximum.type());
    EXPECT_DOUBLE_EQ(2.0, stats.mean);
    double deviation = 0.0;
    ASSERT_TRUE(dataset->GetStdDev(0, 5, deviation));
    EXPECT_DOUBLE_EQ(std::sqrt(2.0 / 3.0), deviation);
    ASSERT_TRUE(dataset->GetDataSetStats(0, 5, stats));
    EXPECT_TRUE(stats.stdDevValid);

    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(2.0, stats.mean);
    EXPECT_EQ(3.0, stats.maximum.toDouble());

    EXPECT_FALSE(dataset->GetDataSetStats(0, 6, stats)); // no image at 6
    EXPECT_FALSE(dataset->GetStdDev(0, 6, deviation));
    EXPECT_FALSE(dataset->GetStdDev(1, 5, deviation)); // no such realization
}

TEST_F(RasterStatistics, NonFiniteValuesAreLeftOutOfEveryStatistic)
{
    // Floats 1, 3, +infinity and the missing value: mean 2, extremes 1 and 3, deviation 1 from the
    // two finite values; the overall statistics agree.
    auto dataset = Dataset(2, 2, 256, 32);
    dataset->SetMissingFlag(FloatMarker());
    AddImage<float>(*dataset, 0, 0, { 1.0f, 3.0f, Inf, FloatMissing });
    DataSetStats stats;
    ASSERT_TRUE(dataset->GetDataSetStats(0, 0, stats));
    EXPECT_DOUBLE_EQ(2.0, stats.mean);
    EXPECT_EQ(3.0, stats.maximum.toDouble());
    double deviation = 0.0;
    ASSERT_TRUE(dataset->GetStdDev(0, 0, deviation));
    EXPECT_DOUBLE_EQ(1.0, deviation);
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(2.0, stats.mean);
    EXPECT_EQ(3.0, stats.maximum.toDouble());

    // Half floats 0x7C00 (+infinity), 0x7E00 (not a number), 0xC000 (-2), 0x4400 (4): mean 1.
    auto halves = Dataset(2, 2, 256, 16);
    AddImage<quint16>(*halves, 0, 0, { 0x7C00, 0x7E00, 0xC000, 0x4400 });
    ASSERT_TRUE(halves->GetDataSetStats(0, 0, stats));
    EXPECT_DOUBLE_EQ(1.0, stats.mean);
    EXPECT_EQ(-2.0, stats.minimum.toDouble());
    ASSERT_TRUE(halves->GetGlobalDataSetStats(0, stats));
    EXPECT_EQ(4.0, stats.maximum.toDouble());
    ASSERT_TRUE(halves->GetStdDev(0, 0, deviation));
    EXPECT_DOUBLE_EQ(3.0, deviation);
}

TEST_F(RasterStatistics, OverallStatisticsCoverEveryImageOfTheRealization)
{
    // Doubles, all negative: images -5, -2 at 0 and -3, -4 at 10: maximum -2, minimum -5, mean -3.5.
    auto dataset = Dataset(2, 1, 256, 64, 2);
    AddImage<double>(*dataset, 0, 0, { -5.0, -2.0 });
    AddImage<double>(*dataset, 0, 10, { -3.0, -4.0 });
    DataSetStats stats;
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_EQ(-2.0, stats.maximum.toDouble());
    EXPECT_EQ(-5.0, stats.minimum.toDouble());
    EXPECT_DOUBLE_EQ(-3.5, stats.mean);
    // Realization 1 has no image: no statistics, and its overall extremes are empty.
    EXPECT_FALSE(dataset->GetGlobalDataSetStats(1, stats));
    EXPECT_FALSE(dataset->CalcMinMaxMean(1));
}

TEST_F(RasterStatistics, IntegerResultsKeepTheirKindAndWidth)
{
    // Signed 16-bit -70, 5, the missing value 32767, 20: minimum -70, maximum 20, mean -15.
    auto signedImage = Dataset(2, 2, 512, 16);
    MissingFlag m;
    m.kind = 0x2000;
    m.valueInt16 = 32767;
    signedImage->SetMissingFlag(m);
    AddImage<qint16>(*signedImage, 0, 0, { -70, 5, 32767, 20 });
    DataSetStats stats;
    ASSERT_TRUE(signedImage->GetDataSetStats(0, 0, stats));
    EXPECT_EQ(MDatum(static_cast<long long>(-70)), stats.minimum);
    EXPECT_TRUE(stats.minimum.IsSigned());
    EXPECT_DOUBLE_EQ(-15.0, stats.mean);
    double deviation = 0.0;
    // By hand: deviations -55, 20, 35; squares 3025 + 400 + 1225 = 4650; sqrt(4650 / 3).
    ASSERT_TRUE(signedImage->GetStdDev(0, 0, deviation));
    EXPECT_DOUBLE_EQ(std::sqrt(1550.0), deviation);

    // Unsigned 64-bit: 2^64 - 2 survives as the exact maximum.
    auto wide = Dataset(2, 1, 1024, 64);
    AddImage<quint64>(*wide, 0, 0, { 3, ~quint64(0) - 1 });
    ASSERT_TRUE(wide->GetGlobalDataSetStats(0, stats));
    EXPECT_FALSE(stats.maximum.IsSigned());
    EXPECT_EQ(~quint64(0) - 1, quint64(stats.maximum));
    EXPECT_EQ(3u, quint64(stats.minimum));

    // Colour indices have statistics but no deviation; boolean rasters have none.
    auto colour = Dataset(2, 1, 4096, 8);
    AddImage<quint8>(*colour, 0, 0, { 1, 3 });
    ASSERT_TRUE(colour->GetDataSetStats(0, 0, stats));
    EXPECT_DOUBLE_EQ(2.0, stats.mean);
    EXPECT_EQ("Invalid raster type", QuotedAssertion([&] { colour->GetStdDev(0, 0, deviation); }));
    auto boolean = Dataset(2, 1, 2048, 8);
    AddImage<quint8>(*boolean, 0, 0, { 1, 0 });
    EXPECT_FALSE(boolean->GetDataSetStats(0, 0, stats));
    EXPECT_FALSE(boolean->GetGlobalDataSetStats(0, stats));
    EXPECT_FALSE(boolean->GetStdDev(0, 0, deviation));
    // 1-bit rasters are outside the statistics' pixel kinds.
    auto bits = Dataset(8, 1, 1024, 1);
    const char packed[2] = { char(0x0F), 0 };
    bits->AddRasterValues(0, TimeStamp(0, 0, true, true), MRasterBand(8, 1, 1024, 1, packed, {}), true, false);
    EXPECT_EQ("Invalid bit depth", QuotedAssertion([&] { bits->CalcMinMaxMean(0, 0); }));
}

TEST_F(RasterStatistics, ChangedPixelsAreNotAnsweredFromTheCache)
{
    // Doubles 1, 3: mean 2, deviation 1. Pixel 1 set to 5: mean 3, maximum 5, deviation 2 (by hand).
    auto dataset = Dataset(2, 1, 256, 64);
    AddImage<double>(*dataset, 0, 0, { 1.0, 3.0 });
    DataSetStats stats;
    double deviation = 0.0;
    ASSERT_TRUE(dataset->GetDataSetStats(0, 0, stats));
    ASSERT_TRUE(dataset->GetStdDev(0, 0, deviation));
    EXPECT_DOUBLE_EQ(1.0, deviation);
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(2.0, stats.mean);

    ASSERT_TRUE(dataset->SetValue(0, 5.0, 1, 0, TimeStamp(0, 0, true, true)));
    ASSERT_TRUE(dataset->GetDataSetStats(0, 0, stats));
    EXPECT_DOUBLE_EQ(3.0, stats.mean);
    EXPECT_EQ(5.0, stats.maximum.toDouble());
    ASSERT_TRUE(dataset->GetStdDev(0, 0, deviation));
    EXPECT_DOUBLE_EQ(2.0, deviation);
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(3.0, stats.mean);

    // A replacing image 10, 20: mean 15.
    AddImage<double>(*dataset, 0, 0, { 10.0, 20.0 });
    ASSERT_TRUE(dataset->GetDataSetStats(0, 0, stats));
    EXPECT_DOUBLE_EQ(15.0, stats.mean);
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_EQ(20.0, stats.maximum.toDouble());
}

TEST_F(RasterStatistics, AnImageWithoutValuesHasNoStatistics)
{
    auto dataset = Dataset(2, 1, 256, 32);
    dataset->SetMissingFlag(FloatMarker());
    AddImage<float>(*dataset, 0, 0, { FloatMissing, FloatMissing });
    DataSetStats stats;
    EXPECT_FALSE(dataset->GetDataSetStats(0, 0, stats));
    EXPECT_FALSE(dataset->GetGlobalDataSetStats(0, stats));
    double deviation = 0.0;
    EXPECT_FALSE(dataset->GetStdDev(0, 0, deviation));
}

TEST_F(RasterStatistics, ClassBreaks)
{
    // Equal intervals, 5 limits over values from 0 to 100: 0, 25, 50, 75, 100 (by hand).
    auto dataset = Dataset(5, 1, 256, 64);
    AddImage<double>(*dataset, 0, 0, { 0.0, 100.0, 40.0, 60.0, 100.0 });
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_EQ((QList<double> { 0, 25, 50, 75, 100 }),
              dataset->GetIntervalBreaks(0, 5, MDataset::EqualIntervals, false));
    EXPECT_EQ((QList<double> { 100 }), dataset->GetIntervalBreaks(0, 1, MDataset::EqualIntervals, false));
    EXPECT_EQ("Invalid dataset type",
              QuotedAssertion([&] { dataset->GetIntervalBreaks(0, 5, MDataset::ClassificationType(3), false); }));

    // Half floats -2, -1, 1, 0.5 (patterns 0xC000, 0xBC00, 0x3C00, 0x3800): by value, not by
    // pattern: equal intervals of 3 limits give -2, -0.5, 1.
    auto halves = Dataset(4, 1, 256, 16);
    AddImage<quint16>(*halves, 0, 0, { 0xC000, 0xBC00, 0x3C00, 0x3800 });
    ASSERT_TRUE(halves->RecalculateFrequencies());
    EXPECT_EQ((QList<double> { -2.0, -0.5, 1.0 }), halves->GetIntervalBreaks(0, 3, MDataset::EqualIntervals, false));

    // Quantiles: 1 .. 8 in 4 classes of two values each: limits 1, 3, 5, 7, 8 (by hand), each
    // class [b_i, b_i+1) holding two values, the last closed.
    auto ranks = Dataset(8, 1, 512, 32);
    AddImage<qint32>(*ranks, 0, 0, { 8, 7, 6, 5, 4, 3, 2, 1 });
    ASSERT_TRUE(ranks->RecalculateFrequencies());
    EXPECT_EQ((QList<double> { 1, 3, 5, 7, 8 }), ranks->GetIntervalBreaks(0, 5, MDataset::Quantiles, false));

    // Natural breaks: 1, 1, 2 | 10, 11, 12 in two classes; the inner limit is the mean of 2 and 10.
    auto groups = Dataset(6, 1, 1024, 8);
    AddImage<quint8>(*groups, 0, 0, { 10, 1, 12, 2, 11, 1 });
    ASSERT_TRUE(groups->RecalculateFrequencies());
    EXPECT_EQ((QList<double> { 1, 6, 12 }), groups->GetIntervalBreaks(0, 3, MDataset::JenksIntervals, true));

    // Nothing but missing values: no limits.
    auto empty = Dataset(2, 1, 256, 32);
    empty->SetMissingFlag(FloatMarker());
    AddImage<float>(*empty, 0, 0, { FloatMissing, FloatMissing });
    ASSERT_TRUE(empty->RecalculateFrequencies());
    EXPECT_TRUE(empty->GetIntervalBreaks(0, 5, MDataset::EqualIntervals, false).isEmpty());
    EXPECT_TRUE(empty->GetIntervalBreaks(0, 5, MDataset::JenksIntervals, false).isEmpty());
}

TEST_F(RasterStatistics, ValidAndMissingValues)
{
    auto dataset = Dataset(2, 1, 256, 32);
    dataset->SetMissingFlag(FloatMarker());
    AddImage<float>(*dataset, 0, 0, { FloatMissing, Inf });
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_FALSE(dataset->IsValid()); // only the missing value and an infinity
    // The missing pixel is found although the rebuilt maps leave it out.
    EXPECT_TRUE(dataset->HasMissing(0));

    auto full = Dataset(2, 1, 512, 8);
    MissingFlag m;
    m.kind = 0x1000;
    m.valueInt8 = 127;
    full->SetMissingFlag(m);
    AddImage<qint8>(*full, 0, 0, { 3, -4 });
    ASSERT_TRUE(full->RecalculateFrequencies());
    EXPECT_TRUE(full->IsValid());
    EXPECT_FALSE(full->HasMissing(0));
    full->UpdateInt8Frequencies(127, true); // a pixel written with the missing value
    EXPECT_TRUE(full->HasMissing(0));
    full->SetMissingFlag(MissingFlag());
    EXPECT_FALSE(full->HasMissing(0)); // no marker, no missing value

    auto bits = Dataset(8, 1, 1024, 1);
    EXPECT_FALSE(bits->IsValid());
    EXPECT_FALSE(bits->HasMissing(0));
}

TEST_F(RasterStatistics, NormalScoreImages)
{
    // 1000 pixels holding the standard normal quantiles of (k + 0.5) / 1000 pass; shifted by 0.001
    // (the mean moves) or stretched by 1% (the mean stays 0, the 10% quantile moves by 0.013) fail.
    std::vector<double> scores(1000);
    for (int k = 0; k < 1000; ++k)
        scores[size_t(k)] = NormalQuantile((k + 0.5) / 1000.0);
    std::vector<double> shuffled(scores.rbegin(), scores.rend());
    auto dataset = Dataset(100, 10, 256, 64);
    AddImage(*dataset, 0, 0, shuffled);
    EXPECT_TRUE(dataset->IsNormalScoreDataset(0, 0));
    EXPECT_FALSE(dataset->IsNormalScoreDataset(0, 1));
    EXPECT_FALSE(dataset->IsNormalScoreDataset(3, 0)); // no image at 3

    std::vector<double> shifted = scores;
    for (double& v : shifted)
        v += 0.001;
    auto moved = Dataset(100, 10, 256, 64);
    AddImage(*moved, 0, 0, shifted);
    EXPECT_FALSE(moved->IsNormalScoreDataset(0, 0));

    std::vector<double> stretched = scores;
    for (double& v : stretched)
        v *= 1.01;
    auto wider = Dataset(100, 10, 256, 64);
    AddImage(*wider, 0, 0, stretched);
    EXPECT_FALSE(wider->IsNormalScoreDataset(0, 0));

    auto integers = Dataset(2, 1, 512, 32);
    AddImage<qint32>(*integers, 0, 0, { -1, 1 });
    EXPECT_FALSE(integers->IsNormalScoreDataset(0, 0));
}
