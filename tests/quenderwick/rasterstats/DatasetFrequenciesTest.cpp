#include "MersenneTwister.h"
#include "VELT_Progress.h"

#include "RasterDatasetFixture.h"

#include "CountTotal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RasterFrequencies : public RasterDatasets
{
};

MissingFlag DoubleMarker(double value)
{
    MissingFlag m;
    m.kind = 0x100;
    m.valueDouble = value;
    return m;
}

} // namespace

TEST_F(RasterFrequencies, SmallDatasetsAreCountedExactly)
{
    // 80 x 50 = 4000 pixels, no missing value, values p mod 37 (unsigned 16-bit): value v occurs
    // floor((3999 - v) / 37) + 1 times, 109 times for v < 4 (4000 = 108 * 37 + 4) and 108 after.
    auto dataset = Dataset(80, 50, 1024, 16);
    std::vector<quint16> values(4000);
    for (size_t p = 0; p < values.size(); ++p)
        values[p] = quint16(p % 37);
    AddImage(*dataset, 0, 0, values);
    dataset->UpdateInt16Frequencies(999, true); // a stale count goes with the rebuild
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    const QMap<unsigned short, int>& counts = *dataset->GetInt16Frequencies();
    EXPECT_EQ(4000, Total(counts));
    EXPECT_EQ(37, counts.size());
    EXPECT_EQ(109, counts.value(3));
    EXPECT_EQ(108, counts.value(4));
    EXPECT_EQ(109, dataset->GetDatumFrequency(MDatum(0)));
    bool capped = true;
    EXPECT_EQ(37, dataset->UniqueValueCount(&capped));
    EXPECT_FALSE(capped);
    EXPECT_TRUE(dataset->GetInt8Frequencies()->isEmpty()); // only the map of the pixel kind is used
}

TEST_F(RasterFrequencies, MissingPixelsAreNeverCounted)
{
    // 64-bit decimals with the marker -9999: {1.5, -9999, 1.5, 2.5} counts 1.5 twice and 2.5 once.
    auto dataset = Dataset(2, 2, 256, 64);
    dataset->SetMissingFlag(DoubleMarker(-9999.0));
    AddImage<double>(*dataset, 0, 0, { 1.5, -9999.0, 1.5, 2.5 });
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_EQ((QMap<double, int> { { 1.5, 2 }, { 2.5, 1 } }), *dataset->GetDoubleFrequencies());

    dataset->UpdateDoubleFrequencies(-9999.0, true);
    EXPECT_EQ(1, dataset->GetDoubleFrequencies()->value(-9999.0));
    EXPECT_EQ((QMap<MDatum, int> { { MDatum(1.5), 2 }, { MDatum(2.5), 1 } }), dataset->GetDataFrequencies());
    EXPECT_EQ(3, dataset->GetDoubleFrequencies()->size());
    EXPECT_EQ(2, dataset->UniqueValueCount(nullptr));
}

TEST_F(RasterFrequencies, PixelKindsReachTheirMaps)
{
    // A signed byte holding -1 (0xFF); a half float holding 1.0 (pattern 0x3C00).
    auto bytes = Dataset(2, 1, 512, 8);
    AddImage<qint8>(*bytes, 0, 0, { -1, -1 });
    ASSERT_TRUE(bytes->RecalculateFrequencies());
    EXPECT_EQ(2, bytes->GetDataFrequencies().value(MDatum(static_cast<long long>(-1))));
    EXPECT_EQ(2, bytes->GetDatumFrequency(MDatum(-1)));
    EXPECT_EQ(2, bytes->GetDatumFrequency(MDatum(255)));

    auto halves = Dataset(2, 1, 256, 16);
    AddImage<quint16>(*halves, 0, 0, { 0x3C00, 0x4000 });
    ASSERT_TRUE(halves->RecalculateFrequencies());
    EXPECT_EQ((QMap<MDatum, int> { { MDatum(1.0), 1 }, { MDatum(2.0), 1 } }), halves->GetDataFrequencies());
    EXPECT_EQ(1, halves->GetDatumFrequency(MDatum(1.0)));
    EXPECT_EQ(1, halves->GetHalfFloatFrequencies()->value(0x3C00));

    // A 1-bit raster has no map.
    auto bits = Dataset(8, 1, 1024, 1);
    const char packed[2] = { char(0x0F), 0 };
    bits->AddRasterValues(0, TimeStamp(0, 0, true, true), MRasterBand(8, 1, 1024, 1, packed, {}), true, false);
    EXPECT_TRUE(bits->RecalculateFrequencies());
    EXPECT_TRUE(bits->GetDataFrequencies().isEmpty());
    EXPECT_EQ(0, bits->UniqueValueCount(nullptr));
    EXPECT_EQ(0, bits->GetDatumFrequency(MDatum(1)));
}

TEST_F(RasterFrequencies, LargeDatasetsAreSampledFromEveryImage)
{
    // Two realizations of two images of 100 x 50 pixels, a fifth of them missing: N = 16000 present
    // pixels, each kept with probability 5000/16000 = 0.3125. The kept count is
    // binomial(16000, 0.3125): mean 5000, standard deviation sqrt(16000 * 0.3125 * 0.6875) = 58.6.
    auto dataset = Dataset(100, 50, 512, 32, 2);
    MissingFlag m;
    m.kind = 0x3000;
    m.valueInt32 = -1;
    dataset->SetMissingFlag(m);
    std::vector<qint32> values(5000);
    for (int p = 0; p < 5000; ++p)
        values[size_t(p)] = p % 5 == 0 ? -1 : p % 40;
    for (int r = 0; r < 2; ++r) {
        AddImage(*dataset, r, 0, values);
        AddImage(*dataset, r, 10, values);
    }
    MersenneTwisterSeed(7u);
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    const QMap<unsigned int, int> first = *dataset->GetInt32Frequencies();
    EXPECT_NEAR(5000, Total(first), 5 * 58.6);
    EXPECT_FALSE(first.contains(0xFFFFFFFFu));
    EXPECT_EQ(32, first.size()); // 40 values less the 8 multiples of 5
    // The same seed draws the same sample.
    MersenneTwisterSeed(7u);
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_EQ(first, *dataset->GetInt32Frequencies());
}

TEST_F(RasterFrequencies, RebuildsWithoutRealizationsOrCancelled)
{
    auto none = Dataset(2, 2, 256, 64, 0);
    none->UpdateDoubleFrequencies(1.0, true);
    EXPECT_FALSE(none->RecalculateFrequencies());
    EXPECT_TRUE(none->GetDoubleFrequencies()->isEmpty());

    // The cancel is seen after realization 0, whose counts stay: 4.0 twice.
    auto dataset = Dataset(2, 1, 256, 64, 2);
    AddImage<double>(*dataset, 0, 0, { 4.0, 4.0 });
    AddImage<double>(*dataset, 1, 0, { 5.0, 5.0 });
    VELT_Progress progress("Frequencies", "Counting...", "Cancel");
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_EQ((QMap<double, int> { { 4.0, 2 }, { 5.0, 2 } }), *dataset->GetDoubleFrequencies());
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(dataset->RecalculateFrequencies());
    EXPECT_EQ((QMap<double, int> { { 4.0, 2 } }), *dataset->GetDoubleFrequencies());
}
