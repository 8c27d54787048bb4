/*
 * Fills vector datasets from raster images and checks what arrives for each object. A raster is
 * built from plain lists of pixels, turned into little-endian bytes and added as one band per time
 * stamp. The import then goes through a map that names a pixel for each object, and the result is
 * read back as values and missing ids per stamp. The tests differ in how the pixels are stored,
 * since decimal, half, signed and unsigned pixels are each converted in their own way.
 */
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MVectorDataset.h"

#include "FreshBlockStore.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

// Vector datasets filled from the images of a raster of 3 columns x 4 rows (12 pixels). The
// expected slices are read off the pixel lists by hand through the subset map.

namespace {
// Produces the byte layout the bands are given, whatever the byte order of the machine. Twelve
// floats, for instance, become 48 bytes, with pixel i at byte 4 x i.
template <typename T>
QByteArray LittleEndian(const QVector<T>& values)
{
    QByteArray bytes(int(values.size() * sizeof(T)), '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + i * int(sizeof(T)));
    return bytes;
}

template <typename T>
QMap<TimeStamp, QPair<QVector<T>, QSet<int>>> Slices(MVectorDataset& dataset, int realization = 0)
{
    // Only the type of this pointer matters: it selects the slice map of the dataset's value type.
    // It stays null.
    T* tag = nullptr;
    // Each stamp maps to the values and the set of missing ids. Stamps are kept sorted, so the
    // list of keys comes out in time order.
    QMap<TimeStamp, QPair<QVector<T>, QSet<int>>> result;
    const auto& slices = dataset.GetRealizationData(realization)->SliceMap(tag);
    for (auto it = slices.constBegin(); it != slices.constEnd(); ++it)
        result.insert(it.key(), { it.value()->GetValues(), it.value()->GetMissingIds() });
    return result;
}

// Object i takes pixel i.
const QVector<int> kIdentity { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

class RasterImport : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        geography = std::make_unique<MRasterData>(QStringLiteral("grid"), TimeStamp(0), DateAndTime, QString());
        ASSERT_TRUE(geography->Initialize(4, 3, QRectF(0, 0, 30, 40)));
    }
    void TearDown() override
    {
        // The geography holds the rasters and must go before the base fixture tears down; left to
        // the destructor, it would be released only afterwards.
        geography.reset();
        FreshBlockStore::TearDown();
    }

    // T is how a pixel is stored, and type says how it is to be read: quint16 with DataType(256)
    // means 16-bit decimals, not integers. The same images go into each realization. Callers use
    // the returned dataset but do not delete it.
    template <typename T>
    MRasterDataset* Raster(DataType type, const MissingFlag& missing,
                           const QVector<QPair<TimeStamp, QVector<T>>>& images, int realizations = 1)
    {
        MRasterDataSource* source = geography->GetRasterDataSource();
        const int bits = int(sizeof(T)) * 8;
        const int id = source->NewRasterDataset(QStringLiteral("values"), type, bits, realizations, QString());
        MRasterDataset* dataset = source->GetRasterDataset(id);
        dataset->SetMissingFlag(missing);
        for (int r = 0; r < realizations; ++r) {
            for (const auto& image : images) {
                // Kept in a variable because the band is handed a bare pointer to the bytes, which
                // must stay valid until the call has finished.
                const QByteArray bytes = LittleEndian(image.second);
                EXPECT_TRUE(dataset->AddRasterValues(r, image.first,
                                                     MRasterBand(3, 4, type, bits, bytes.constData(), {}), true, true));
            }
        }
        return dataset;
    }

    std::unique_ptr<MRasterData> geography;
};

TEST_F(RasterImport, APixelCountOtherThanTheObjectCountImportsNothing)
{
    MRasterDataset* raster =
        Raster<double>(DataType(256), MissingFlag(), { { TimeStamp(0, 10, true, false), QVector<double>(12, 1.0) } });
    // The target has 11 objects against 12 pixels. The map itself has 12 entries, so it is the
    // object count that does not fit.
    MVectorDataset target(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("target"), QString(), 11, 1);
    EXPECT_FALSE(target.ImportDataset(raster, kIdentity));
    EXPECT_TRUE(Slices<double>(target).isEmpty());

    // A decimal raster goes into decimal datasets only.
    MVectorDataset integers(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("integers"), QString(), 12, 1);
    EXPECT_FALSE(integers.ImportDataset(raster, kIdentity));
    EXPECT_TRUE(Slices<int>(integers).isEmpty());
}

TEST_F(RasterImport, EachImageBecomesASliceUnderItsStamp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MissingFlag missing;
    // The kind and the value field belong together: this kind goes with valueFloat, as the pixels
    // are floats.
    missing.kind = 0x200;
    missing.valueFloat = -1.0f;
    // The first two stamps touch without overlapping: 10 is outside a and inside b. The third is
    // closed at both ends.
    const TimeStamp a(0, 10, true, false);
    const TimeStamp b(10, 20, true, false);
    const TimeStamp c(20, 30, true, true);
    MRasterDataset* raster = Raster<float>(DataType(256), missing,
                                           { { a, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
                                             { b, { -1, float(nan), float(inf), 3, 4, 5, 6, 7, 8, 9, 10, 0.25 } },
                                             { c, QVector<float>(12, 2.5f) } });
    raster->GetMetaData().setTag(QStringLiteral("Units"), QStringLiteral("mm"));
    MVectorDataset target(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("target"), QString(), 12, 1);
    // Object 0 takes pixel 11, object 1 no pixel, object 2 pixel 0, object 3 pixel 1, object 4
    // pixel 2, the rest their own pixel.
    const QVector<int> map { 11, -1, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11 };
    ASSERT_TRUE(target.ImportDataset(raster, map));

    const auto slices = Slices<double>(target);
    ASSERT_EQ(slices.keys(), (QList<TimeStamp> { a, b, c }));
    // Object 1 has no pixel (-1), so it is missing in all three slices whatever the image holds.
    EXPECT_EQ(slices[a].second, QSet<int> { 1 });
    EXPECT_EQ(slices[a].first[0], 11.0);
    EXPECT_EQ(slices[a].first[2], 0.0);
    EXPECT_EQ(slices[a].first[4], 2.0);
    // At b pixel 0 holds the missing value, pixel 1 NaN and pixel 2 infinity: objects 2, 3, 4.
    EXPECT_EQ(slices[b].second, (QSet<int> { 1, 2, 3, 4 }));
    // Object 0 reads pixel 11, the last of the list, which is 0.25 in this image.
    EXPECT_EQ(slices[b].first[0], 0.25);
    EXPECT_EQ(slices[c].second, QSet<int> { 1 });
    EXPECT_EQ(slices[c].first[7], 2.5);

    // A decimal raster's tags come along; the dataset keeps its own name.
    EXPECT_EQ(target.GetDisplayName(), QStringLiteral("target"));
    EXPECT_EQ(target.GetMetaData(QStringLiteral("Units")).toString(), QStringLiteral("mm"));
    // Only the fixed beginning is compared; the text goes on after it.
    EXPECT_TRUE(target.GetLongDescription().startsWith(QStringLiteral("Subsetted from dataset (\"values\") on ")));
}

TEST_F(RasterImport, HalfFloatPixelsAreWidened)
{
    // Half patterns: 0x3C00 = 1, 0x3E00 = 1.5, 0xC000 = -2, 0x7C00 = +infinity; 0x7BFF (65504) is
    // the missing value, compared as raw bits.
    MissingFlag missing;
    missing.kind = 0x3000;
    missing.valueInt32 = 0x7BFF;
    // The patterns are stored as plain 16-bit integers. 0x3E00 has the exponent bits 15, which
    // means 2^0, and the fraction 512/1024, which gives 1.5.
    QVector<quint16> halves(12, 0x3C00);
    halves[1] = 0x3E00;
    halves[2] = 0xC000;
    halves[3] = 0x7C00;
    halves[4] = 0x7BFF;
    const TimeStamp t(0, 5, true, true);
    MRasterDataset* raster = Raster<quint16>(DataType(256), missing, { { t, halves } });
    MVectorDataset target(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("target"), QString(), 12, 1);
    ASSERT_TRUE(target.ImportDataset(raster, kIdentity));
    const auto slice = Slices<double>(target).value(t);
    // Object 3 is missing because infinity is not a usable value, object 4 because its bits equal
    // the missing pattern.
    EXPECT_EQ(slice.second, (QSet<int> { 3, 4 }));
    EXPECT_EQ(slice.first[0], 1.0);
    EXPECT_EQ(slice.first[1], 1.5);
    EXPECT_EQ(slice.first[2], -2.0);
}

TEST_F(RasterImport, IntegerPixelsKeepTheirLow32Bits)
{
    MissingFlag signedMissing;
    signedMissing.kind = 0x4000;
    signedMissing.valueInt64 = -9;
    QVector<qint64> wide(12, 1);
    wide[0] = 0x100000005LL; // low 32 bits: 5
    wide[1] = -2;            // 0xFFFFFFFE: -2
    wide[2] = -9;
    const TimeStamp t(0, 5, true, true);
    MRasterDataset* signedRaster = Raster<qint64>(DataType(512), signedMissing, { { t, wide } });
    MVectorDataset signedTarget(nullptr, MVectorDataset::TimeSlice, 1, 2, QStringLiteral("s"), QString(), 12, 1);
    ASSERT_TRUE(signedTarget.ImportDataset(signedRaster, kIdentity));
    auto slice = Slices<int>(signedTarget).value(t);
    // The first two show both directions: 2^32 + 5 loses its upper half and leaves 5, while -2
    // keeps its sign.
    EXPECT_EQ(slice.first.mid(0, 2), (QVector<int> { 5, -2 }));
    EXPECT_EQ(slice.second, QSet<int> { 2 });

    MissingFlag unsignedMissing;
    unsignedMissing.kind = 0x1400;
    unsignedMissing.valueUInt8 = 255;
    QVector<quint8> bytes(12, 7);
    bytes[0] = 200;
    bytes[1] = 255;
    MRasterDataset* unsignedRaster = Raster<quint8>(DataType(1024), unsignedMissing, { { t, bytes } });
    MVectorDataset unsignedTarget(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("u"), QString(), 12, 1);
    ASSERT_TRUE(unsignedTarget.ImportDataset(unsignedRaster, kIdentity));
    slice = Slices<int>(unsignedTarget).value(t);
    // The byte is read as unsigned; taken as signed, 200 would arrive as -56.
    EXPECT_EQ(slice.first[0], 200);
    EXPECT_EQ(slice.first[2], 7);
    EXPECT_EQ(slice.second, QSet<int> { 1 });
    // Integer rasters bring no tags, only the line on where the values came from.
    EXPECT_TRUE(unsignedTarget.GetLongDescription().startsWith(QStringLiteral("Subsetted from dataset")));
}

TEST_F(RasterImport, EveryRealizationIsImported)
{
    const TimeStamp t(0, 5, true, true);
    MRasterDataset* raster = Raster<double>(DataType(256), MissingFlag(), { { t, QVector<double>(12, 4.0) } }, 2);
    // The target is created with 2 realizations, as many as the raster has.
    MVectorDataset target(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("target"), QString(), 12, 2);
    ASSERT_TRUE(target.ImportDataset(raster, kIdentity));
    for (int r = 0; r < 2; ++r) {
        // Each realization is read on its own, so values that reached only the first would be
        // noticed.
        const auto slices = Slices<double>(target, r);
        ASSERT_EQ(slices.keys(), QList<TimeStamp> { t }) << r;
        EXPECT_EQ(slices[t].first, QVector<double>(12, 4.0)) << r;
        EXPECT_TRUE(slices[t].second.isEmpty()) << r;
    }
}

} // namespace
