#include "RasterAPI.h"

#include "GeoProps.h"
#include "KRPolygon.h"
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "MVectorData.h"
#include "VELTBuilder.h"

#include "AssertionText.h"
#include "GeographyFixtures.h"
#include "InstalledController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

// Expected values are worked by hand from the grid conventions (column 0 west, row 0 north, pixel
// index column + row * columns, row r spanning y from north - (r + 1) * ph to north - r * ph).
// Pixel areas under rectangles and axis-parallel polygons are products of interval overlaps, as
// shapely's box(pixel).intersection(shape).area gives them.

namespace {
const double kMinusInfinity = -std::numeric_limits<double>::infinity();

Interval Span(qint64 start, qint64 end)
{
    Interval interval;
    interval.startTime = start;
    interval.endTime = end;
    interval.inclusiveStart = true;
    interval.inclusiveEnd = false;
    return interval;
}

class VectorGeography : public MVectorData
{
public:
    VectorGeography() : MVectorData(QStringLiteral("v"), DateOnly, QString()) {}
};

class RasterFunctions : public InstalledController
{
protected:
    // A raster of rows x columns pixels over the bounds, observed over [0, 100), owned by the controller.
    int Raster(unsigned rows, unsigned columns, const QRectF& bounds)
    {
        const int id = VELT_CreateNewRasterGeography(QStringLiteral("r"), rows, columns, bounds, Span(0, 100), DateOnly,
                                                     QStringLiteral("made"), QString());
        EXPECT_GE(id, 0);
        return id;
    }

    MRasterDataSource* Source(int geographyId)
    {
        auto* raster = dynamic_cast<MRasterData*>(controller.GetGeoData().value(geographyId));
        return raster ? raster->GetRasterDataSource() : nullptr;
    }

    MRasterDataset* Dataset(int datasetId) { return Source(datasetId >> 16)->GetRasterDataset(datasetId); }

    // A vector geography of polygons (one chain each, observed over [0, 100]) owned by the controller.
    int Polygons(const std::vector<QVector<QPointF>>& rings)
    {
        const std::string path = dir.filePath(QStringLiteral("v%1").arg(++made)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        int chain = 0;
        for (const QVector<QPointF>& ring : rings)
            builder.CreateChain({ new KRPolygon(ring) }, { Range("[0,100]") }, chain++);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new VectorGeography();
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography->GetId();
    }

    QTemporaryDir dir;
    int made = 0;
};

// The overlap of the pixel (column, row) of a 1-unit grid over (0, 0, 10, 10) with a rectangle.
double Overlap(unsigned column, unsigned row, double x0, double y0, double x1, double y1)
{
    const double left = column, right = column + 1.0, bottom = 10.0 - row - 1.0, top = 10.0 - row;
    const double w = std::min(right, x1) - std::max(left, x0);
    const double h = std::min(top, y1) - std::max(bottom, y0);
    return w > 0 && h > 0 ? w * h : 0.0;
}

QVector<QPointF> Box(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}
} // namespace

TEST_F(RasterFunctions, GeographiesAndDatasetsAreCreatedOnlyOnRasters)
{
    // 2 rows and 3 columns: the grid must not come out transposed.
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    unsigned columns = 0, rows = 0;
    Source(geography)->GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 2u);
    const GeoProps props = controller.GetGeoData().value(geography)->GetProperties();
    EXPECT_EQ(props.metaData.value(QStringLiteral("History")).toString(), QStringLiteral("made"));
    EXPECT_EQ(props.timeBounds, TimeStamp(0, 100, true, false));
    EXPECT_EQ(props.bounds, QRectF(0, 0, 30, 20));

    const int dataset = VELT_NewRasterDataset(geography, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 2,
                                              QStringLiteral("folder"));
    ASSERT_GE(dataset, 0);
    EXPECT_EQ(dataset >> 16, geography);
    ASSERT_NE(Dataset(dataset), nullptr);
    EXPECT_EQ(Dataset(dataset)->GetRasterBitDepth(), 64);
    EXPECT_EQ(Dataset(dataset)->GetRealizationCount(), 2);

    const int vector = Polygons({ Box(0, 0, 1, 1) });
    EXPECT_EQ(VELT_NewRasterDataset(vector, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 1, QString()), -1);
    EXPECT_EQ(
        VELT_NewRasterDataset(geography + 1000, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 1, QString()),
        -1);
    EXPECT_FALSE(controller.GetGeoData().contains(geography + 1000));
}

TEST_F(RasterFunctions, ImagesAreAddedOnlyToDatasetsOfTheirKind)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int d64 =
        VELT_NewRasterDataset(geography, QStringLiteral("d64"), DataTypeCode::RasterDecimal, 64, 1, QString());
    const int d32 =
        VELT_NewRasterDataset(geography, QStringLiteral("d32"), DataTypeCode::RasterDecimal, 32, 1, QString());
    const int i32 =
        VELT_NewRasterDataset(geography, QStringLiteral("i32"), DataTypeCode::RasterSigned, 32, 1, QString());
    const int u64 =
        VELT_NewRasterDataset(geography, QStringLiteral("u64"), DataTypeCode::RasterUnsigned, 64, 1, QString());
    const int c8 = VELT_NewRasterDataset(geography, QStringLiteral("c8"), DataTypeCode::RasterImage, 8, 1, QString());

    // Each overload fits exactly one kind; the marker follows its row of the table.
    EXPECT_FALSE(VELT_AddRasterValues(d32, 0, Span(0, 10), QVector<double>(6, 1.0), -1.0, true, true));
    EXPECT_TRUE(Dataset(d32)->GetRasterIntervals(0).isEmpty());
    EXPECT_FALSE(VELT_AddRasterValues(d64, 0, Span(0, 10), QVector<double>(5, 1.0), -1.0, true, true));
    EXPECT_TRUE(Dataset(d64)->GetRasterIntervals(0).isEmpty());
    EXPECT_EQ(Dataset(d64)->GetMissingFlag().kind, 0);

    // Values beyond columns x rows are not used.
    EXPECT_TRUE(VELT_AddRasterValues(d64, 0, Span(0, 10), QVector<double> { 1, 2, 3, 4, 5, kMinusInfinity, 99 },
                                     kMinusInfinity, true, true));
    EXPECT_EQ(Dataset(d64)->GetMissingFlag().kind, 0x100);
    EXPECT_EQ(Dataset(d64)->GetMissingFlag().valueDouble, kMinusInfinity);
    EXPECT_TRUE(VELT_AddRasterValues(d32, 0, Span(0, 10), QVector<float>(6, 2.5f), -9.0f, true, true));
    EXPECT_EQ(Dataset(d32)->GetMissingFlag().kind, 0x200);
    EXPECT_EQ(Dataset(d32)->GetMissingFlag().valueFloat, -9.0f);
    EXPECT_TRUE(VELT_AddRasterValues(i32, 0, Span(0, 10), QVector<int> { -70000, 1, 2, 3, 4, -1 }, -1, true, true));
    EXPECT_EQ(Dataset(i32)->GetMissingFlag().kind, 0x3000);
    EXPECT_EQ(Dataset(i32)->GetMissingFlag().valueInt32, -1);
    EXPECT_TRUE(VELT_AddRasterValues(u64, 0, Span(0, 10), QVector<quint64>(6, 1ull << 63), 7ull, true, true));
    EXPECT_EQ(Dataset(u64)->GetMissingFlag().kind, 0x4400);
    EXPECT_EQ(Dataset(u64)->GetMissingFlag().valueUInt64, 7ull);
    const QVector<unsigned int> colours { 0xff000000u, 0xffff0000u };
    EXPECT_TRUE(VELT_AddRasterValues(c8, 0, Span(0, 10), QVector<unsigned char>(6, 1), colours, 255, true, true));
    EXPECT_EQ(Dataset(c8)->GetMissingFlag().kind, 0x1400);
    EXPECT_EQ(Dataset(c8)->GetMissingFlag().valueUInt8, 255u);
    const MRasterObservation* image = Dataset(c8)->GetConstRasterInfo(0, 5);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetColorMap(), colours);

    // The image holds the values in pixel order.
    double value = 0;
    EXPECT_TRUE(VELT_GetRasterValue(d64, 0, 1, 1, 5, value));
    EXPECT_EQ(value, 5.0);
    qint64 integer = 0;
    EXPECT_TRUE(VELT_GetRasterValue(i32, 0, 0, 0, 5, integer));
    EXPECT_EQ(integer, -70000);

    // Ids that name no dataset, or no raster geography.
    EXPECT_FALSE(VELT_AddRasterValues(d64 + 77, 0, Span(20, 30), QVector<double>(6, 1.0), -1.0, true, true));
    EXPECT_FALSE(
        VELT_AddRasterValues(((geography + 1000) << 16), 0, Span(20, 30), QVector<double>(6, 1.0), -1.0, true, true));
}

// The narrow signed images: each fits only a signed dataset of its own width, keeps its marker's
// kind and value, and reads back pixel by pixel with the marker missing.
TEST_F(RasterFunctions, NarrowSignedImagesFitDatasetsOfTheirWidth)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int i8 = VELT_NewRasterDataset(geography, QStringLiteral("i8"), DataTypeCode::RasterSigned, 8, 1, QString());
    const int i16 =
        VELT_NewRasterDataset(geography, QStringLiteral("i16"), DataTypeCode::RasterSigned, 16, 1, QString());
    const int i32 =
        VELT_NewRasterDataset(geography, QStringLiteral("i32"), DataTypeCode::RasterSigned, 32, 1, QString());
    EXPECT_FALSE(VELT_AddRasterValues(i32, 0, Span(0, 10), QVector<qint16>(6, 1), qint16(-1), true, true));
    EXPECT_FALSE(VELT_AddRasterValues(i16, 0, Span(0, 10), QVector<qint8>(6, 1), qint8(-1), true, true));
    EXPECT_FALSE(VELT_AddRasterValues(i8, 0, Span(0, 10), QVector<qint8>(5, 1), qint8(-1), true, true));
    EXPECT_TRUE(Dataset(i8)->GetRasterIntervals(0).isEmpty());

    ASSERT_TRUE(VELT_AddRasterValues(i8, 0, Span(0, 10), QVector<qint8> { -128, -127, 0, 1, 126, 127 }, qint8(-128),
                                     true, true));
    EXPECT_EQ(Dataset(i8)->GetMissingFlag().kind, 0x1000);
    EXPECT_EQ(Dataset(i8)->GetMissingFlag().valueInt8, -128);
    ASSERT_TRUE(VELT_AddRasterValues(i16, 0, Span(0, 10), QVector<qint16> { -32768, -32767, 1000, -5, 0, 32767 },
                                     qint16(-32768), true, true));
    EXPECT_EQ(Dataset(i16)->GetMissingFlag().kind, 0x2000);
    EXPECT_EQ(Dataset(i16)->GetMissingFlag().valueInt16, -32768);
    const struct
    {
        int dataset;
        QVector<qint64> pixels;
    } images[] = { { i8, { -127, 0, 1, 126, 127 } }, { i16, { -32767, 1000, -5, 0, 32767 } } };
    for (const auto& image : images) {
        EXPECT_TRUE(VELT_IsRasterDataMissing(image.dataset, 0, 0, 5)) << image.dataset;
        for (int p = 1; p < 6; ++p) {
            qint64 value = 0;
            EXPECT_TRUE(VELT_GetRasterValue(image.dataset, 0, unsigned(p % 3), unsigned(p / 3), 5, value)) << p;
            EXPECT_EQ(image.pixels[p - 1], value) << image.dataset << " pixel " << p;
        }
    }
}

TEST_F(RasterFunctions, TheMissingValueOfADatasetStaysTheOneItsImagesWereStoredWith)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int d = VELT_NewRasterDataset(geography, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 2, QString());
    ASSERT_TRUE(VELT_AddRasterValues(d, 0, Span(0, 10), QVector<double> { kMinusInfinity, -1, 2, 3, 4, 5 },
                                     kMinusInfinity, true, true));
    // The dataset's value table leaves the missing value out.
    const QMap<MDatum, int> counts = Dataset(d)->GetDataFrequencies();
    EXPECT_EQ(counts.size(), 5);
    EXPECT_FALSE(counts.contains(MDatum(kMinusInfinity)));
    EXPECT_EQ(counts.value(MDatum(-1.0)), 1);
    // A second missing value would turn the first image's missing pixel into a value and its -1
    // into a missing pixel: refused, nothing stored.
    EXPECT_FALSE(VELT_AddRasterValues(d, 0, Span(10, 20), QVector<double>(6, -1.0), -1.0, true, true));
    EXPECT_EQ(Dataset(d)->GetRasterIntervals(0).size(), 1);
    EXPECT_EQ(Dataset(d)->GetMissingFlag().valueDouble, kMinusInfinity);
    QSet<int> missing;
    EXPECT_TRUE(VELT_GetMissingPixels(d, 0, 5, missing));
    EXPECT_EQ(missing, (QSet<int> { 0 }));
    // The same missing value is welcome, in any realization.
    EXPECT_TRUE(
        VELT_AddRasterValues(d, 1, Span(10, 20), QVector<double>(6, kMinusInfinity), kMinusInfinity, true, true));
    EXPECT_EQ(Dataset(d)->GetRasterIntervals(1).size(), 1);
}

TEST_F(RasterFunctions, SinglePixelsAreReadAndChangedByKind)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int d = VELT_NewRasterDataset(geography, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 1, QString());
    const int i = VELT_NewRasterDataset(geography, QStringLiteral("i"), DataTypeCode::RasterSigned, 32, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(d, 0, Span(0, 10), QVector<double> { 0.5, 1.5, 2.5, 3.5, 4.5, kMinusInfinity },
                                     kMinusInfinity, true, true));
    ASSERT_TRUE(VELT_AddRasterValues(i, 0, Span(0, 10), QVector<int> { 10, 11, 12, 13, 14, -1 }, -1, true, true));

    // datum reads: type 0 with the double, type 1 with the integer; a missing pixel leaves it alone.
    datum value(123);
    EXPECT_TRUE(VELT_GetRasterValue(d, 0, 2, 0, 3, value));
    EXPECT_EQ(value.type, 0);
    EXPECT_EQ(value.decimal, 2.5);
    EXPECT_TRUE(VELT_GetRasterValue(i, 0, 1, 1, 3, value));
    EXPECT_EQ(value.type, 1);
    EXPECT_EQ(value.integer, 14);
    const datum before(7.25);
    value = before;
    EXPECT_FALSE(VELT_GetRasterValue(d, 0, 2, 1, 3, value));
    EXPECT_FALSE(VELT_GetRasterValue(i, 0, 2, 1, 3, value));
    EXPECT_FALSE(VELT_GetRasterValue(d, 0, 3, 0, 3, value));
    EXPECT_FALSE(VELT_GetRasterValue(d, 0, 0, 0, 50, value));
    EXPECT_EQ(value.type, before.type);
    EXPECT_EQ(value.decimal, before.decimal);

    // Typed reads and writes refuse the other kinds; unsigned forms always answer false.
    double decimal = 0;
    qint64 integer = 0;
    quint64 unsignedValue = 0;
    EXPECT_FALSE(VELT_GetRasterValue(i, 0, 0, 0, 3, decimal));
    EXPECT_FALSE(VELT_GetRasterValue(d, 0, 0, 0, 3, integer));
    EXPECT_FALSE(VELT_GetRasterValue(d, 0, 0, 0, 3, unsignedValue));
    EXPECT_FALSE(VELT_SetRasterValue(d, 0, 0, 0, Span(0, 10), quint64(5)));
    EXPECT_FALSE(VELT_SetRasterValue(i, 0, 0, 0, Span(0, 10), 5.0));
    EXPECT_FALSE(VELT_SetRasterValue(d, 0, 0, 0, Span(0, 10), qint64(5)));

    EXPECT_TRUE(VELT_SetRasterValue(d, 0, 1, 0, Span(0, 10), -8.25));
    EXPECT_TRUE(VELT_GetRasterValue(d, 0, 1, 0, 9, decimal));
    EXPECT_EQ(decimal, -8.25);
    EXPECT_TRUE(VELT_SetRasterValue(i, 0, 0, 1, Span(0, 10), qint64(-70000)));
    EXPECT_TRUE(VELT_GetRasterValue(i, 0, 0, 1, 0, integer));
    EXPECT_EQ(integer, -70000);
    // An interval that overlaps the stored stamp without being it is the dataset's error.
    EXPECT_EQ(AssertionCondition([&] { VELT_SetRasterValue(d, 0, 0, 0, Span(5, 15), 1.0); }), "Time stamp mismatch");
    EXPECT_FALSE(VELT_SetRasterValue(d, 0, 0, 0, Span(20, 30), 1.0));
}

TEST_F(RasterFunctions, MissingPixelsFollowTheMarkerOfTheDataset)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int d = VELT_NewRasterDataset(geography, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(d, 0, Span(0, 10), QVector<double> { kMinusInfinity, 1, 2, 3, kMinusInfinity, 5 },
                                     kMinusInfinity, true, true));
    EXPECT_TRUE(VELT_IsRasterDataMissing(d, 0, 0, 5));
    EXPECT_TRUE(VELT_IsRasterDataMissing(d, 1, 1, 5));
    EXPECT_FALSE(VELT_IsRasterDataMissing(d, 1, 0, 5));
    EXPECT_TRUE(VELT_IsRasterDataMissing(d, 3, 0, 5));  // outside the grid
    EXPECT_TRUE(VELT_IsRasterDataMissing(d, 1, 0, 50)); // no image then
    EXPECT_TRUE(VELT_IsRasterDataMissing((geography + 1000) << 16, 1, 0, 5));

    // The set is added to, not emptied.
    QSet<int> pixels { 99 };
    EXPECT_TRUE(VELT_GetMissingPixels(d, 0, 5, pixels));
    EXPECT_EQ(pixels, (QSet<int> { 99, 0, 4 }));
    EXPECT_FALSE(VELT_GetMissingPixels(d, 0, 50, pixels));
    EXPECT_FALSE(VELT_GetMissingPixels(d + 1, 0, 5, pixels));

    // Without a marker nothing is missing; 1-bit pixels never are.
    const int plain =
        VELT_NewRasterDataset(geography, QStringLiteral("plain"), DataTypeCode::RasterSigned, 8, 1, QString());
    const char zeros[6] = {};
    ASSERT_TRUE(
        Dataset(plain)->AddRasterValues(0, TimeStamp(Span(0, 10)), MRasterBand(3, 2, 512, 8, zeros, {}), true, true));
    pixels.clear();
    EXPECT_TRUE(VELT_GetMissingPixels(plain, 0, 5, pixels));
    EXPECT_TRUE(pixels.isEmpty());
    const int bits =
        VELT_NewRasterDataset(geography, QStringLiteral("bits"), DataTypeCode::RasterUnsigned, 1, 1, QString());
    ASSERT_TRUE(
        Dataset(bits)->AddRasterValues(0, TimeStamp(Span(0, 10)), MRasterBand(3, 2, 1024, 1, zeros, {}), true, true));
    MissingFlag flag;
    flag.kind = 0x1400;
    Dataset(bits)->SetMissingFlag(flag);
    EXPECT_TRUE(VELT_GetMissingPixels(bits, 0, 5, pixels));
    EXPECT_TRUE(pixels.isEmpty());
    // Signed 8-bit pixels are compared with the signed member, sign-extended.
    flag.kind = 0x1000;
    flag.valueInt8 = -128;
    Dataset(plain)->SetMissingFlag(flag);
    const char signedPixels[6] = { 0, -128, 5, -128, 1, 127 };
    ASSERT_TRUE(Dataset(plain)->AddRasterValues(0, TimeStamp(Span(10, 20)), MRasterBand(3, 2, 512, 8, signedPixels, {}),
                                                true, true));
    EXPECT_TRUE(VELT_GetMissingPixels(plain, 0, 15, pixels));
    EXPECT_EQ(pixels, (QSet<int> { 1, 3 }));
}

TEST_F(RasterFunctions, WholeImagesAsDecimalsOrAsTheImagesOwnBuffer)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int d = VELT_NewRasterDataset(geography, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 1, QString());
    const QVector<double> stored { 0.5, -1, 2, 3, -1, 5 };
    ASSERT_TRUE(VELT_AddRasterValues(d, 0, Span(0, 10), stored, -1.0, true, true));

    QVector<double> values;
    MissingFlag marker;
    EXPECT_TRUE(VELT_GetRasterDataAsDecimal(d, 0, 5, values, marker));
    EXPECT_EQ(values, (QVector<double> { 0.5, kMinusInfinity, 2, 3, kMinusInfinity, 5 }));
    EXPECT_EQ(marker.kind, 256);
    EXPECT_EQ(marker.valueDouble, kMinusInfinity);
    EXPECT_FALSE(VELT_GetRasterDataAsDecimal(d, 0, 50, values, marker));

    // The raw buffer is only handed out while the caller holds the image checked out; otherwise it
    // would be an empty buffer.
    const double* data = nullptr;
    EXPECT_FALSE(VELT_GetRasterData(d, 0, 5, data, marker));
    EXPECT_EQ(data, nullptr);
    Dataset(d)->CheckOutRealization(0, 0);
    EXPECT_TRUE(VELT_GetRasterData(d, 0, 5, data, marker));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<double>(data, data + 6), std::vector<double>(stored.begin(), stored.end()));
    EXPECT_EQ(marker.kind, 0x100);
    EXPECT_EQ(marker.valueDouble, -1.0);
    // Other element types and times without an image are refused.
    const qint64* integers = nullptr;
    QSet<quint64> unused;
    EXPECT_FALSE(VELT_GetRasterData(d, 0, 5, integers, unused, marker));
    const unsigned char* bytes = nullptr;
    EXPECT_FALSE(VELT_GetRasterData(d, 0, 5, bytes, marker));
    EXPECT_FALSE(VELT_GetRasterData(d, 0, 50, data, marker));
    Dataset(d)->CheckInRealization(0, 0);

    const int s8 = VELT_NewRasterDataset(geography, QStringLiteral("s8"), DataTypeCode::RasterSigned, 8, 1, QString());
    const char pixels[6] = { -3, -2, -1, 0, 1, 2 };
    ASSERT_TRUE(
        Dataset(s8)->AddRasterValues(0, TimeStamp(Span(0, 10)), MRasterBand(3, 2, 512, 8, pixels, {}), true, true));
    Dataset(s8)->CheckOutRealization(0, 0);
    const signed char* signedData = nullptr;
    EXPECT_TRUE(VELT_GetRasterData(s8, 0, 5, signedData, marker));
    ASSERT_NE(signedData, nullptr);
    EXPECT_EQ(signedData[0], -3);
    EXPECT_EQ(signedData[5], 2);
    Dataset(s8)->CheckInRealization(0, 0);

    const int u8 =
        VELT_NewRasterDataset(geography, QStringLiteral("u8"), DataTypeCode::RasterUnsigned, 8, 1, QString());
    const char bytesIn[6] = { 0, 1, 2, 3, 4, char(255) };
    ASSERT_TRUE(
        Dataset(u8)->AddRasterValues(0, TimeStamp(Span(0, 10)), MRasterBand(3, 2, 1024, 8, bytesIn, {}), true, true));
    const int u64 =
        VELT_NewRasterDataset(geography, QStringLiteral("u64"), DataTypeCode::RasterUnsigned, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(u64, 0, Span(0, 10), QVector<quint64> { 0, 1, 2, 3, 4, ~0ull }, 9ull, true, true));
    Dataset(u8)->CheckOutRealization(0, 0);
    Dataset(u64)->CheckOutRealization(0, 0);
    EXPECT_TRUE(VELT_GetRasterData(u8, 0, 5, bytes, marker));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[5], 255);
    const quint64* wide = nullptr;
    EXPECT_TRUE(VELT_GetRasterData(u64, 0, 5, wide, marker));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[5], ~0ull);
    EXPECT_EQ(marker.valueUInt64, 9ull);
    Dataset(u8)->CheckInRealization(0, 0);
    Dataset(u64)->CheckInRealization(0, 0);
}

TEST_F(RasterFunctions, TimeStampsOfADatasetAscending)
{
    const int geography = Raster(2, 3, QRectF(0, 0, 30, 20));
    const int d = VELT_NewRasterDataset(geography, QStringLiteral("d"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(d, 0, Span(20, 30), QVector<double>(6, 1.0), -1.0, true, true));
    ASSERT_TRUE(VELT_AddRasterValues(d, 0, Span(0, 10), QVector<double>(6, 1.0), -1.0, true, true));
    QVector<Interval> intervals(3);
    EXPECT_TRUE(VELT_GetRasterIntervals(d, 0, intervals));
    ASSERT_EQ(intervals.size(), 2);
    EXPECT_EQ(intervals[0].startTime, 0);
    EXPECT_EQ(intervals[0].endTime, 10);
    EXPECT_TRUE(intervals[0].inclusiveStart);
    EXPECT_FALSE(intervals[0].inclusiveEnd);
    EXPECT_EQ(intervals[1].startTime, 20);
    // A dataset id of an existing raster that names no dataset: true and nothing.
    EXPECT_TRUE(VELT_GetRasterIntervals(d + 5, 0, intervals));
    EXPECT_TRUE(intervals.isEmpty());
    EXPECT_FALSE(VELT_GetRasterIntervals((geography + 1000) << 16, 0, intervals));
}

TEST_F(RasterFunctions, RectangleQueriesWithPixelAreas)
{
    // 10 x 10 unit pixels over (0, 0, 10, 10).
    const int geography = Raster(10, 10, QRectF(0, 0, 10, 10));
    PixelList pixels;
    QVector<double> areas;
    ASSERT_TRUE(VELT_QueryRasterWithRect(geography, QRectF(2.5, 2.5, 3, 3), pixels, &areas));
    ASSERT_EQ(pixels.size(), 16);
    ASSERT_EQ(areas.size(), 16);
    double total = 0;
    int k = 0;
    for (unsigned row = 4; row <= 7; ++row) {
        for (unsigned column = 2; column <= 5; ++column, ++k) {
            EXPECT_EQ(pixels[k], qMakePair(column, row));
            EXPECT_DOUBLE_EQ(areas[k], Overlap(column, row, 2.5, 2.5, 5.5, 5.5)) << column << ", " << row;
            total += areas[k];
        }
    }
    EXPECT_DOUBLE_EQ(total, 9.0);
    EXPECT_EQ(areas[5], 1.0);  // (3, 5), inside
    EXPECT_EQ(areas[0], 0.25); // (2, 4), a corner
    EXPECT_EQ(areas[1], 0.5);  // (3, 4), an edge

    // An east edge on a pixel boundary also lists the column beyond it, with area 0.
    pixels.clear();
    areas.clear();
    ASSERT_TRUE(VELT_QueryRasterWithRect(geography, QRectF(2.5, 2.5, 2.5, 1), pixels, &areas));
    EXPECT_EQ(pixels, (PixelList { { 2, 6 }, { 3, 6 }, { 4, 6 }, { 5, 6 }, { 2, 7 }, { 3, 7 }, { 4, 7 }, { 5, 7 } }));
    EXPECT_EQ(areas[3], 0.0);
    for (int i = 0; i < pixels.size(); ++i)
        EXPECT_DOUBLE_EQ(areas[i], Overlap(pixels[i].first, pixels[i].second, 2.5, 2.5, 5.0, 3.5)) << i;

    // Without areas only the pixels; a rectangle off the grid gives false and an empty list.
    ASSERT_TRUE(VELT_QueryRasterWithRect(geography, QRectF(0.5, 8.5, 1, 1), pixels, nullptr));
    EXPECT_EQ(pixels, (PixelList { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } }));
    EXPECT_FALSE(VELT_QueryRasterWithRect(geography, QRectF(20, 20, 1, 1), pixels, nullptr));
    EXPECT_TRUE(pixels.isEmpty());

    unsigned c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    EXPECT_TRUE(VELT_QueryRasterWithRect(geography, QRectF(2.5, 2.5, 3, 3), c0, r0, c1, r1));
    EXPECT_EQ(std::vector<unsigned>({ c0, r0, c1, r1 }), std::vector<unsigned>({ 2, 4, 5, 7 }));

    // Pixel centres in a rectangle: the list is emptied first.
    pixels = { { 9, 9 } };
    EXPECT_TRUE(VELT_GetPixelCentersInRect(geography, QRectF(1, 1, 2, 2), pixels));
    EXPECT_EQ(pixels, (PixelList { { 1, 7 }, { 1, 8 }, { 2, 7 }, { 2, 8 } }));
    EXPECT_FALSE(VELT_GetPixelCentersInRect(geography + 1000, QRectF(1, 1, 2, 2), pixels));
}

TEST_F(RasterFunctions, CircleAndEllipseQueriesAreTheDataSources)
{
    const int geography = Raster(10, 10, QRectF(0, 0, 10, 10));
    PixelList circle { { 9, 9 } };
    // Centres within 1.2 of (4.5, 5.5), the centre of pixel (4, 4): the pixel and its rook neighbours.
    EXPECT_TRUE(VELT_QueryRasterWithCircle(geography, QPointF(4.5, 5.5), 1.2, circle));
    EXPECT_EQ(circle, (PixelList { { 9, 9 }, { 3, 4 }, { 4, 3 }, { 4, 4 }, { 4, 5 }, { 5, 4 } }));
    PixelList ellipse;
    // Semi-axis 2.2 along x, 0.5 across: the pixel and two on either side in its row.
    EXPECT_TRUE(VELT_QueryRasterWithEllipse(geography, QPointF(4.5, 5.5), 2.2, 0.5, 0.0, false, ellipse));
    EXPECT_EQ(ellipse, (PixelList { { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 4 }, { 6, 4 } }));
    EXPECT_FALSE(VELT_QueryRasterWithCircle(geography + 1000, QPointF(4.5, 5.5), 1.2, circle));
    EXPECT_FALSE(VELT_QueryRasterWithEllipse(geography + 1000, QPointF(4.5, 5.5), 2, 1, 0, false, ellipse));
}

TEST_F(RasterFunctions, PolygonsAcrossPixelsShareTheAreasCutByTheirEdges)
{
    // Triangles whose long edge crosses pixels, worked by hand on the 1-unit grid (row 9 is the
    // bottom row, y from 0 to 1). Under x + y = 5 from (1, 1) the pixels with lower-left corner
    // x0 + y0 = 2 or 3 lie inside and those with x0 + y0 = 4 are halved along their diagonal: 4.5 in
    // all. Under x + y = 3 from (0.5, 0.5): the corner pixel keeps 0.5 x 0.5, the side pixels
    // 1 x 0.5, the diagonal pixel 0.5 and the far ones the integral of 2.5 - x from 2 to 2.5, 0.125: 2
    // in all. Pixels that touch a triangle at a corner only are not listed.
    struct Case
    {
        const char* what;
        QVector<QPointF> ring;
        PixelList pixels; // by column, then row
        QVector<double> areas;
        double total;
    };
    const Case cases[] = {
        { "x + y = 5",
          { { 1, 1 }, { 4, 1 }, { 1, 4 } },
          { { 1, 6 }, { 1, 7 }, { 1, 8 }, { 2, 7 }, { 2, 8 }, { 3, 8 } },
          { 0.5, 1, 1, 0.5, 1, 0.5 },
          4.5 },
        { "x + y = 3",
          { { 0.5, 0.5 }, { 2.5, 0.5 }, { 0.5, 2.5 } },
          { { 0, 7 }, { 0, 8 }, { 0, 9 }, { 1, 8 }, { 1, 9 }, { 2, 9 } },
          { 0.125, 0.5, 0.25, 0.5, 0.5, 0.125 },
          2.0 },
    };
    const int geography = Raster(10, 10, QRectF(0, 0, 10, 10));
    for (const Case& c : cases) {
        PixelList pixels;
        QVector<double> areas;
        ASSERT_TRUE(VELT_QueryRasterWithPolygon(geography, { c.ring }, pixels, &areas)) << c.what;
        EXPECT_EQ(pixels, c.pixels) << c.what;
        ASSERT_EQ(areas.size(), c.areas.size()) << c.what;
        double total = 0;
        for (int k = 0; k < areas.size(); ++k) {
            EXPECT_NEAR(areas[k], c.areas[k], 1e-12) << c.what << " " << k;
            total += areas[k];
        }
        EXPECT_NEAR(total, c.total, 1e-12) << c.what;
    }
}

TEST_F(RasterFunctions, PolygonQueriesWithSharedAreas)
{
    const int geography = Raster(10, 10, QRectF(0, 0, 10, 10));
    // One pixel exactly: only that pixel, with its whole area; its neighbours only share edges.
    PixelList pixels;
    QVector<double> areas;
    ASSERT_TRUE(VELT_QueryRasterWithPolygon(geography, { Box(3, 3, 4, 4) }, pixels, &areas));
    EXPECT_EQ(pixels, (PixelList { { 3, 6 } }));
    EXPECT_EQ(areas, (QVector<double> { 1.0 }));

    // An L of area 5 (not convex): the union of [1.5, 4.5] x [1.5, 2.5] and [1.5, 2.5] x [2.5, 4.5].
    const QVector<QPointF> ell { { 1.5, 1.5 }, { 4.5, 1.5 }, { 4.5, 2.5 }, { 2.5, 2.5 }, { 2.5, 4.5 }, { 1.5, 4.5 } };
    std::map<std::pair<unsigned, unsigned>, double> expected;
    for (unsigned column = 0; column < 10; ++column)
        for (unsigned row = 0; row < 10; ++row) {
            const double area = Overlap(column, row, 1.5, 1.5, 4.5, 2.5) + Overlap(column, row, 1.5, 2.5, 2.5, 4.5);
            if (area > 0)
                expected[{ column, row }] = area;
        }
    for (int form = 0; form < 2; ++form) {
        pixels.clear();
        areas.clear();
        if (form == 0) {
            ASSERT_TRUE(VELT_QueryRasterWithPolygon(geography, { ell }, pixels, &areas));
        } else {
            const int vector = Polygons({ Box(0, 0, 1, 1), ell });
            ASSERT_TRUE(VELT_QueryRasterWithPolygon(geography, vector, 1, 50, pixels, &areas));
        }
        ASSERT_EQ(pixels.size(), static_cast<int>(expected.size()));
        ASSERT_EQ(areas.size(), pixels.size());
        int k = 0;
        double total = 0;
        for (const auto& entry : expected) {
            // By column, then row.
            EXPECT_EQ(pixels[k], qMakePair(entry.first.first, entry.first.second));
            EXPECT_NEAR(areas[k], entry.second, 1e-12);
            total += areas[k++];
        }
        EXPECT_NEAR(total, 5.0, 1e-12);
    }
    // Without areas only the pixels.
    ASSERT_TRUE(VELT_QueryRasterWithPolygon(geography, { ell }, pixels, nullptr));
    EXPECT_EQ(pixels.size(), static_cast<int>(expected.size()));

    // Refused polygons: self-intersecting rings, no rings, an object with no geometry at the time,
    // a geography that is no vector geography.
    const QVector<QPointF> bowTie { { 1, 1 }, { 3, 3 }, { 3, 1 }, { 1, 3 } };
    EXPECT_FALSE(VELT_QueryRasterWithPolygon(geography, { bowTie }, pixels, &areas));
    EXPECT_FALSE(VELT_GetPixelCentersInPolygon(geography, { bowTie }, pixels));
    EXPECT_FALSE(VELT_QueryRasterWithPolygon(geography, {}, pixels, &areas));
    const int vector = Polygons({ Box(2, 2, 4, 4) });
    EXPECT_FALSE(VELT_QueryRasterWithPolygon(geography, vector, 0, 500, pixels, &areas));
    EXPECT_FALSE(VELT_QueryRasterWithPolygon(geography, geography, 0, 50, pixels, &areas));
    EXPECT_FALSE(VELT_QueryRasterWithPolygon(vector, { ell }, pixels, &areas));
}

TEST_F(RasterFunctions, PixelCentresInPolygons)
{
    const int geography = Raster(10, 10, QRectF(0, 0, 10, 10));
    // The square [2, 4] x [2, 4] holds the centres of columns 2, 3 and rows 6, 7, listed column by
    // column, each column north to south.
    const PixelList square { { 2, 6 }, { 2, 7 }, { 3, 6 }, { 3, 7 } };
    PixelList pixels { { 9, 9 } };
    EXPECT_TRUE(VELT_GetPixelCentersInPolygon(geography, { Box(2, 2, 4, 4) }, pixels));
    EXPECT_EQ(pixels, square);
    const int vector = Polygons({ Box(2, 2, 4, 4) });
    pixels.clear();
    EXPECT_TRUE(VELT_GetPixelCentersInPolygon(geography, vector, 0, 50, pixels));
    EXPECT_EQ(pixels, square);
    // A polygon between the centres holds none.
    EXPECT_FALSE(VELT_GetPixelCentersInPolygon(geography, { Box(2.6, 2.6, 3.4, 3.4) }, pixels));
    EXPECT_TRUE(pixels.isEmpty());
    // An object index outside the vector geography is that geography's error.
    EXPECT_FALSE(AssertionText([&] { VELT_GetPixelCentersInPolygon(geography, vector, 5, 50, pixels); }).empty());
}
