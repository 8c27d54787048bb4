/*
 * Tests the read-only container over raster datasets, from creating the geography to reading
 * single pixels. A test makes a raster geography in the controller, adds a dataset to its source
 * and images over time stamps, and loads the container for a time; the image covering that time
 * supplies the pixels. Kind and bit depth decide the type code, and the code decides which reads
 * are accepted. Each loaded image is checked out until its container ends, so several tests count
 * check-outs around copies and scopes. The last test loads a vector dataset by id to cover
 * interpolation.
 */
#include "AssertionText.h"
#include "GeographyFixtures.h"
#include "InstalledController.h"
#include "KRPoint.h"
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "RasterAPI.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VELT_MissingValueChecker.h"
#include "VELTBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// Expected values are worked by hand: pixel p is column p mod columns, row p div columns; colour
// channels are the bit fields of the pixel written out in hexadecimal; binary16 0x3E00 is
// 1.5 (sign 0, exponent 15 - 15 = 0, mantissa 0x200 / 0x400 = 0.5).

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Fixes the arguments of the base constructor, so that Points can create a geography with a plain
// new.
class PointGeography : public MVectorData
{
public:
    PointGeography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
};

// The start belongs to the stamp and the end does not, so Over(0, 10) and Over(10, 20) meet
// without overlapping and time 10 falls in the second.
TimeStamp Over(qint64 start, qint64 end) { return TimeStamp(start, end, true, false); }

// The helpers build everything inside the controller's registry. The pointers they return are
// borrowed from there, and the tests do not delete them.
class RasterContainer : public InstalledController
{
protected:
    // A raster geography of rows x columns pixels, observed over [0, 100).
    int Grid(unsigned rows, unsigned columns)
    {
        // The rectangle is as wide as the column count and as high as the row count, so each pixel
        // covers one unit by one unit.
        const int id = VELT_CreateNewRasterGeography(QStringLiteral("r"), rows, columns, QRectF(0, 0, columns, rows),
                                                     Interval { 0, 100, true, false }, DateOnly, QString(), QString());
        // A negative id reports failure. The expectation records it but lets the helper return, so
        // the caller receives the bad id.
        EXPECT_GE(id, 0);
        return id;
    }
    MRasterDataSource* Source(int geographyId)
    {
        // Gives null when the id is not registered or belongs to something other than a raster
        // geography, since the cast fails in both cases.
        auto* raster = dynamic_cast<MRasterData*>(controller.GetGeoData().value(geographyId));
        return raster ? raster->GetRasterDataSource() : nullptr;
    }
    // A dataset of the kind and depth on the geography, known to its source.
    MRasterDataset* Dataset(int geographyId, DataType kind, int bitDepth, int realizations = 1)
    {
        const int id = VELT_NewRasterDataset(geographyId, QStringLiteral("d"), kind, bitDepth, realizations, QString());
        EXPECT_GE(id, 0);
        // A failed creation returns null instead of looking up a negative id.
        return id < 0 ? nullptr : Source(geographyId)->GetRasterDataset(id);
    }
    // Adds one image of the given pixels (their bytes in order) over the stamp.
    template <typename T>
    void AddImage(MRasterDataset& dataset, const TimeStamp& stamp, const QVector<T>& pixels,
                  const QVector<unsigned int>& colorMap = {})
    {
        // The size comes from the dataset, while the band receives a bare pointer without a
        // length. The caller must therefore pass rows x columns elements whose type has the
        // dataset's bit depth: a 1 x 4 dataset of 16 bits needs four 16-bit values, 8 bytes.
        unsigned columns = 0, rows = 0;
        dataset.GetRasterDims(columns, rows);
        const MRasterBand band(int(columns), int(rows), dataset.GetDataType(), dataset.GetRasterBitDepth(),
                               reinterpret_cast<const char*>(pixels.constData()), colorMap);
        // A failed ASSERT leaves this helper but not the calling test, which goes on without the
        // image.
        ASSERT_TRUE(dataset.AddRasterValues(0, stamp, band, true, true));
    }
    // Two points observed over [0, 100], owned by the controller.
    MVectorData* Points()
    {
        const std::string path = dir.filePath(QStringLiteral("g")).toStdString();
        // The bounds enclose both chains below in space and time; the points (1, 1) and (2, 2) lie
        // within 0 to 10 on each axis.
        VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRPoint(1, 1) }, { Range("[0,100]") }, 0);
        builder.CreateChain({ new KRPoint(2, 2) }, { Range("[0,100]") }, 1);
        // The builder has to finish writing the file before it can be opened as a geography.
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new PointGeography();
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        // Registered under its own id, so that a container given a packed dataset id can find the
        // geography again.
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }
    // Asks for the image of realization 0 that covers the time, so a time inside the stamp is
    // enough. The result -1 means that no image covers it, 0 that the image is not in use.
    static int CheckOuts(const MRasterDataset& dataset, qint64 time)
    {
        const MRasterObservation* image = dataset.GetConstRasterInfo(0, time);
        return image ? image->GetCheckOutCount() : -1;
    }

    // Holds the block file written by Points and removes it when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(RasterContainer, DecimalPixelsAreReadInPlaceWithTheMissingMarker)
{
    const int geography = Grid(2, 3);
    MRasterDataset* dataset = Dataset(geography, 256, 64);
    MissingFlag flag;
    // The marker's kind is the same as the dataset's, and the value goes into the member that fits
    // its pixels, here the double.
    flag.kind = 256;
    flag.valueDouble = -9999.0;
    dataset->SetMissingFlag(flag);
    AddImage<double>(*dataset, Over(0, 50), { 1.5, -9999.0, 2.0, notANumber, 4.0, -0.5 });
    {
        const VELT_ConstDataContainer c(dataset, 10, 0);
        ASSERT_TRUE(c.isValid());
        EXPECT_EQ(dataset->GetId(), c.id());
        EXPECT_EQ(VELT_DataContainer::RasterDouble, c.type());
        EXPECT_TRUE(c.isRasterData());
        EXPECT_EQ(6, c.count());
        EXPECT_EQ(MissingData::Raster, c.getMissingData().kind());
        EXPECT_EQ(1, CheckOuts(*dataset, 10));
        // Only the marker counts as missing; the NaN pixel is present.
        EXPECT_EQ(5, c.validCount());
        EXPECT_TRUE(c.isMissing(1));
        EXPECT_FALSE(c.isMissing(3));
        EXPECT_EQ(1.5, c.value(0));
        // Pixel 5 is column 5 mod 3 = 2 in row 5 div 3 = 1, the last of the grid.
        EXPECT_EQ(-0.5, c[5]);
        EXPECT_EQ("Missing data value", AssertionCondition([&] { c.value(1); }));
        EXPECT_EQ("id>=0 and id<nObjects", AssertionCondition([&] { c.value(6); }));
        // Decimal pixels are not converted for the integer accessors, even where the number is
        // whole.
        EXPECT_EQ("Invalid data type", AssertionCondition([&] { c.intvalue(0); }));
        EXPECT_EQ("Invalid data type", AssertionCondition([&] { c.uintvalue(0); }));
        unsigned short a, r, g, b;
        EXPECT_EQ("Invalid data type", AssertionCondition([&] { c.colorValues(0, a, r, g, b); }));
        EXPECT_EQ("Invalid data type", AssertionCondition([&] { c.strvalue(0); }));

        // The pixel bytes themselves, not a copy.
        const auto* pixels = static_cast<const double*>(c.getNumericDataPtr());
        EXPECT_EQ(static_cast<const void*>(dataset->GetConstRasterInfo(0, 10)->GetData()), c.getNumericDataPtr());
        EXPECT_EQ(2.0, pixels[2]);

        // Missing 1 and NaN 3 left out: -0.5, 1.5, 2.0, 4.0.
        QVector<int> order;
        c.getSortedIndices(order);
        EXPECT_EQ((QVector<int> { 5, 0, 2, 4 }), order);
        // The marked pixel orders after a present one although its stored -9999.0 is the smallest
        // number; compared with itself it is equal.
        EXPECT_EQ(1, c.compareValues(1, 0));
        EXPECT_EQ(-1, c.compareValues(5, 0));
        EXPECT_EQ(0, c.compareValues(1, 1));

        // The owned copy takes the pixels in their own type.
        const VELT_DataContainer owned(c);
        EXPECT_EQ(4.0, owned.value(4));
        EXPECT_TRUE(owned.getMissingData().isMissing(1));

        // The pixel mask joins a checker; the dataset hands out the same load.
        VELT_MissingValueChecker checker(c);
        EXPECT_FALSE(checker.checkId(1));
        EXPECT_TRUE(checker.checkId(3));
        VELT_ConstDataContainer asked;
        ASSERT_TRUE(dataset->GetData(0, 10, asked));
        // The second container adds its own check-out to the first. Both end with the block, which
        // brings the count back to 0 below.
        EXPECT_EQ(2, CheckOuts(*dataset, 10));
        EXPECT_EQ(4.0, asked.value(4));
    }
    EXPECT_EQ(0, CheckOuts(*dataset, 10));

    // No image at the time: loaded, every pixel missing, nothing checked out.
    const VELT_ConstDataContainer later(dataset, 70, 0);
    EXPECT_TRUE(later.isValid());
    EXPECT_EQ(VELT_DataContainer::RasterDouble, later.type());
    EXPECT_EQ(6, later.count());
    EXPECT_TRUE(later.getMissingData().isAllMissing());
    EXPECT_EQ(0, later.validCount());
    EXPECT_EQ("Missing data value", AssertionCondition([&] { later.value(0); }));
    // The stale entry shows that the list is emptied when there is nothing to sort.
    QVector<int> none { 9 };
    later.getSortedIndices(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(RasterContainer, CopiesHoldTheirOwnCheckOut)
{
    const int geography = Grid(1, 2);
    MRasterDataset* dataset = Dataset(geography, 256, 32);
    AddImage<float>(*dataset, Over(0, 50), { 0.25f, 8.0f });
    // Held by a pointer so that the original can be destroyed while its copy lives on.
    auto first = std::make_unique<VELT_ConstDataContainer>(dataset, 20, 0);
    VELT_ConstDataContainer copy = *first;
    EXPECT_EQ(2, CheckOuts(*dataset, 20));
    first.reset();
    EXPECT_EQ(1, CheckOuts(*dataset, 20));
    // The image stays in memory for the copy.
    EXPECT_EQ(8.0, copy.value(1));
    EXPECT_EQ(VELT_DataContainer::RasterFloat, copy.type());
    // Assigning an empty container gives up the last check-out and leaves the copy invalid.
    copy = VELT_ConstDataContainer();
    EXPECT_EQ(0, CheckOuts(*dataset, 20));
    EXPECT_FALSE(copy.isValid());
}

TEST_F(RasterContainer, KindAndBitDepthChooseTheCode)
{
    const int geography = Grid(1, 2);
    struct Case
    {
        DataType kind;
        int depth;
        VELT_DataContainer::DataType code;
        // An empty text means that the combination loads with the given code. Otherwise it is the
        // expected condition, and the code column is not used.
        const char* failure;
    };
    // The depth is judged within a kind: 8 bits suit kinds 512, 1024 and 4096 but not 256. Kind
    // 2048 is refused with the type message at both depths, so there the kind itself is the
    // obstacle.
    const Case cases[] = {
        { 256, 16, VELT_DataContainer::RasterHalf, "" },
        { 256, 32, VELT_DataContainer::RasterFloat, "" },
        { 256, 64, VELT_DataContainer::RasterDouble, "" },
        { 256, 8, VELT_DataContainer::Untyped, "Invalid bit depth" },
        { 512, 8, VELT_DataContainer::RasterInt8, "" },
        { 512, 64, VELT_DataContainer::RasterInt64, "" },
        { 512, 12, VELT_DataContainer::Untyped, "Invalid bit depth" },
        { 1024, 16, VELT_DataContainer::RasterUInt16, "" },
        { 1024, 64, VELT_DataContainer::RasterUInt64, "" },
        { 1024, 1, VELT_DataContainer::Untyped, "Invalid bit depth" },
        { 4096, 8, VELT_DataContainer::RasterColor8, "" },
        { 4096, 64, VELT_DataContainer::RasterColor64, "" },
        { 2048, 8, VELT_DataContainer::Untyped, "Invalid data type" },
        { 2048, 1, VELT_DataContainer::Untyped, "Invalid data type" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.depth);
        // Built directly on the source, without the API call, so that refused combinations can be
        // tried as well. The id packs the geography number into the upper 16 bits and a dataset
        // number into the lower ones.
        MRasterDataset dataset(Source(geography), (geography << 16) | 0x7000, c.kind, QStringLiteral("x"), QString(),
                               c.depth, 1);
        if (*c.failure) {
            EXPECT_EQ(c.failure, AssertionCondition([&] { VELT_ConstDataContainer(&dataset, 0, 0); }));
            continue;
        }
        // The dataset has no image, yet code and count are known from the dataset and its 1 x 2
        // grid; all the pixels are missing.
        const VELT_ConstDataContainer loaded(&dataset, 0, 0);
        EXPECT_EQ(c.code, loaded.type());
        EXPECT_EQ(2, loaded.count());
        EXPECT_EQ(0, loaded.validCount());
    }
}

TEST_F(RasterContainer, IntegerPixelsWidenByTheirSign)
{
    const int geography = Grid(1, 4);

    MRasterDataset* int8 = Dataset(geography, 512, 8);
    MissingFlag flag8;
    flag8.kind = 512;
    flag8.valueInt8 = -128;
    int8->SetMissingFlag(flag8);
    // 0x80 is -128 sign-extended, so it matches the marker held widened to 32 bits.
    AddImage<qint8>(*int8, Over(0, 100), { -3, qint8(0x80), 127, 0 });
    const VELT_ConstDataContainer small(int8, 5, 0);
    EXPECT_EQ(-3, small.intvalue(0));
    EXPECT_EQ(-3.0, small.value(0));
    EXPECT_EQ("Data value is missing", AssertionCondition([&] { small.intvalue(1); }));
    // Pixel 1 is missing, but the type is tested first, so the message is about the type.
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { small.uintvalue(1); }));
    EXPECT_EQ(-1, small.compareValues(0, 3));
    QVector<int> order;
    small.getSortedIndices(order);
    // The order is -3, 0, 127. The marker pixel at 1 is left out, although as a number it would
    // come first.
    EXPECT_EQ((QVector<int> { 0, 3, 2 }), order);

    MRasterDataset* int64 = Dataset(geography, 512, 64);
    MissingFlag flag64;
    flag64.kind = 512;
    flag64.valueInt64 = -1;
    int64->SetMissingFlag(flag64);
    AddImage<qint64>(*int64, Over(0, 100), { 4294967296LL, 1, -1, (qint64(1) << 53) + 1 });
    // The first pixel is 2^32, whose low 32 bits are all zero. A comparison narrowed to 32 bits
    // would rank it below the 1 next to it, and a read through a double would lose the last digit
    // of 2^53 + 1.
    const VELT_ConstDataContainer wide(int64, 5, 0);
    EXPECT_EQ(4294967296LL, wide.intvalue(0));
    EXPECT_EQ((qint64(1) << 53) + 1, wide.intvalue(3));
    EXPECT_EQ(1, wide.compareValues(0, 1)); // whole 64-bit values
    EXPECT_EQ(1, wide.compareValues(2, 1)); // missing orders last
    EXPECT_EQ(0, wide.compareValues(2, 2));
    EXPECT_EQ(-1, wide.compareValues(1, 2));
    EXPECT_EQ("id1>=0 and id1<nObjects", AssertionCondition([&] { wide.compareValues(4, 0); }));

    MRasterDataset* uint16 = Dataset(geography, 1024, 16);
    MissingFlag flag16;
    flag16.kind = 1024;
    flag16.valueInt32 = 7; // unsigned 16-bit pixels compare with the 32-bit member
    uint16->SetMissingFlag(flag16);
    AddImage<quint16>(*uint16, Over(0, 100), { 65535, 7, 3, 0 });
    const VELT_ConstDataContainer unsigned16(uint16, 5, 0);
    // The bits of 65535 are all ones and would read as -1 in a signed 16-bit number, so the
    // widening must not extend the sign.
    EXPECT_EQ(65535u, unsigned16.uintvalue(0));
    EXPECT_EQ(65535.0, unsigned16.value(0));
    EXPECT_EQ("Data value is missing", AssertionCondition([&] { unsigned16.uintvalue(1); }));
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { unsigned16.intvalue(0); }));
    // Comparing two unsigned pixels is refused, although sorting them is accepted below.
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { unsigned16.compareValues(0, 2); }));
    EXPECT_FALSE(unsigned16.hasColorTable());
    // Ordered as unsigned numbers: 0, 3, 65535.
    unsigned16.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 3, 2, 0 }), order);

    MRasterDataset* uint64 = Dataset(geography, 1024, 64);
    AddImage<quint64>(*uint64, Over(0, 100), { ~quint64(0), 0, 1, 2 });
    // This dataset has no marker, so the pixel with all bits set is an ordinary value.
    const VELT_ConstDataContainer unsigned64(uint64, 5, 0);
    EXPECT_EQ(~quint64(0), unsigned64.uintvalue(0));
    EXPECT_DOUBLE_EQ(1.8446744073709552e19, unsigned64.value(0)); // 2^64 - 1 rounds to 2^64
}

TEST_F(RasterContainer, HalfPixelsAndTheirMarkerUseTheBitPattern)
{
    const int geography = Grid(1, 3);
    MRasterDataset* dataset = Dataset(geography, 256, 16);
    MissingFlag flag;
    flag.kind = 256;
    flag.valueInt32 = 0x7C00; // +infinity's pattern
    dataset->SetMissingFlag(flag);
    // 1.5, +infinity (missing), -2.0 (0xC000: sign 1, exponent 16 - 15 = 1, mantissa 0).
    AddImage<quint16>(*dataset, Over(0, 100), { 0x3E00, 0x7C00, 0xC000 });
    const VELT_ConstDataContainer c(dataset, 0, 0);
    EXPECT_EQ(VELT_DataContainer::RasterHalf, c.type());
    EXPECT_EQ(1.5, c.value(0));
    EXPECT_EQ(-2.0, c.value(2));
    EXPECT_TRUE(c.isMissing(1));
    // The comparison uses decoded numbers: 1.5 is greater than -2.0, although its pattern 0x3E00
    // is the smaller unsigned word.
    EXPECT_EQ(1, c.compareValues(0, 2));
    QVector<int> order;
    c.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 2, 0 }), order);
}

TEST_F(RasterContainer, ColourPixelsDecodeIntoChannels)
{
    const int geography = Grid(1, 2);
    // The channels are output arguments in the order alpha, red, green, blue, which is not the
    // order of the bytes in a pixel. The return value is separate from them.
    unsigned short a = 0, r = 0, g = 0, b = 0;

    // Bytes from the lowest 0x10, 0x40, 0xFF, 0x80.
    MRasterDataset* colour32 = Dataset(geography, 4096, 32);
    AddImage<quint32>(*colour32, Over(0, 100), { 0x80FF4010u, 0 });
    const VELT_ConstDataContainer c32(colour32, 0, 0);
    EXPECT_EQ(VELT_DataContainer::RasterColor32, c32.type());
    EXPECT_EQ(0x80FF4010u, c32.colorValues(0, a, r, g, b));
    EXPECT_EQ(0x10, r);
    EXPECT_EQ(0x40, g);
    EXPECT_EQ(0xFF, b);
    EXPECT_EQ(0x80, a);
    EXPECT_FALSE(c32.hasColorTable());
    // Colours are not numbers to the container: reading as a value, the numeric pointer, comparing
    // and sorting are all refused.
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { c32.value(0); }));
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { c32.uintvalue(0); }));
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { c32.getNumericDataPtr(); }));
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { c32.compareValues(0, 1); }));
    QVector<int> order;
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { c32.getSortedIndices(order); }));

    // 4-bit fields from the lowest 10, 1, 2, 15: 0xF21A; red 10 x 16, green 16, blue 32, alpha 240.
    MRasterDataset* colour16 = Dataset(geography, 4096, 16);
    AddImage<quint16>(*colour16, Over(0, 100), { 0xF21A, 0 });
    const VELT_ConstDataContainer c16(colour16, 0, 0);
    EXPECT_EQ(0xF21Au, c16.colorValues(0, a, r, g, b));
    EXPECT_EQ(160, r);
    EXPECT_EQ(16, g);
    EXPECT_EQ(32, b);
    // The 4-bit field is multiplied by 16, so a full field of 15 gives 240 and not 255.
    EXPECT_EQ(240, a);

    // 16-bit channels red 0x1234, green 0xABCD, blue 0x00FF, alpha 0xFFFF keep their high bytes.
    MRasterDataset* colour64 = Dataset(geography, 4096, 64);
    AddImage<quint64>(*colour64, Over(0, 100), { 0xFFFF00FFABCD1234ull, 0 });
    const VELT_ConstDataContainer c64(colour64, 0, 0);
    EXPECT_EQ(0xFFFF00FFABCD1234ull, c64.colorValues(0, a, r, g, b));
    EXPECT_EQ(0x12, r);
    EXPECT_EQ(0xAB, g);
    // The low byte is cut off without rounding, so 0x00FF becomes 0.
    EXPECT_EQ(0x00, b);
    EXPECT_EQ(0xFF, a);

    // An 8-bit image with a colour map of 256 entries: channels and result from the entry.
    QVector<unsigned int> map(256, 0xFF000000u);
    // Table entries lay out their channels differently from 32-bit pixels. Here the bytes from the
    // highest are alpha 0x11, red 0x22, green 0x33 and blue 0x44, whereas a 32-bit pixel keeps red
    // in its lowest byte and blue in the third.
    map[5] = 0x11223344u;
    MRasterDataset* colour8 = Dataset(geography, 4096, 8);
    MissingFlag flag;
    flag.kind = 4096;
    flag.valueUInt8 = 255;
    colour8->SetMissingFlag(flag);
    AddImage<quint8>(*colour8, Over(0, 100), { 5, 255 }, map);
    const VELT_ConstDataContainer c8(colour8, 0, 0);
    EXPECT_EQ(VELT_DataContainer::RasterColor8, c8.type());
    EXPECT_TRUE(c8.hasColorTable());
    EXPECT_EQ(256, c8.getColorTable().size());
    // For an 8-bit pixel the result is the table entry and not the index 5.
    EXPECT_EQ(0x11223344u, c8.colorValues(0, a, r, g, b));
    EXPECT_EQ(0x11, a);
    EXPECT_EQ(0x22, r);
    EXPECT_EQ(0x33, g);
    EXPECT_EQ(0x44, b);
    // Index 255 has an entry in the table, but the marker takes precedence and the pixel cannot be
    // read as a colour.
    EXPECT_EQ("Data value is missing", AssertionCondition([&] { c8.colorValues(1, a, r, g, b); }));

    // Owned copies keep colour pixels and the table.
    const VELT_DataContainer owned32(c32), owned8(c8);
    EXPECT_EQ(VELT_DataContainer::RasterColor32, owned32.type());
    // The copy holds the raw pixels, neither decoded nor replaced by table entries: the 32-bit
    // word is unchanged and the 8-bit pixel is still the index 5.
    EXPECT_EQ(0x80FF4010u, static_cast<const quint32*>(owned32.getDataPtr())[0]);
    EXPECT_EQ(5, static_cast<const quint8*>(owned8.getDataPtr())[0]);
    EXPECT_EQ(map, owned8.getColorTable());
    EXPECT_TRUE(owned8.getMissingData().isMissing(1));

    // A 16-bit pixel with a table: channels from the entry, result the pixel.
    MRasterDataset* table16 = Dataset(geography, 4096, 16);
    // The table has entries 0 to 255, so pixel 5 can be decoded and pixel 300 cannot.
    AddImage<quint16>(*table16, Over(0, 100), { 5, 300 }, map);
    const VELT_ConstDataContainer t16(table16, 0, 0);
    EXPECT_EQ(5u, t16.colorValues(0, a, r, g, b));
    EXPECT_EQ(0x22, r);
    // Past the table's end: a catchable error instead of a stopped program.
    EXPECT_EQ("Color index outside the color table", AssertionCondition([&] { t16.colorValues(1, a, r, g, b); }));

    // An 8-bit colour image without a map cannot be decoded.
    MRasterDataset* bare8 = Dataset(geography, 4096, 8);
    AddImage<quint8>(*bare8, Over(0, 100), { 1, 2 });
    const VELT_ConstDataContainer b8(bare8, 0, 0);
    // An 8-bit pixel has no channel fields of its own, so the missing table is reported by its own
    // condition instead of as a wrong type.
    EXPECT_EQ("hasColorTable()", AssertionCondition([&] { b8.colorValues(0, a, r, g, b); }));

    // Unsigned 8-bit images carry their map too.
    MRasterDataset* uint8 = Dataset(geography, 1024, 8);
    AddImage<quint8>(*uint8, Over(0, 100), { 1, 2 }, map);
    const VELT_ConstDataContainer u8(uint8, 0, 0);
    EXPECT_TRUE(u8.hasColorTable());
    // With a map the pixels still read as numbers; the result is the pixel 2, not a table entry.
    EXPECT_EQ(2u, u8.uintvalue(1));
}

TEST_F(RasterContainer, CompareDataByImageOrByPixels)
{
    const int geography = Grid(1, 3);
    MRasterDataset* dataset = Dataset(geography, 512, 32);
    // Without this, the containers for times 10 and 90 below would not be served by the one image
    // stamped at 0.
    ASSERT_TRUE(dataset->SetStatic(true));
    AddImage<qint32>(*dataset, Over(0, 0), { 1, 2, 3 });
    // A static dataset: two times read the same image.
    const VELT_ConstDataContainer at10(dataset, 10, 0);
    const VELT_ConstDataContainer at90(dataset, 90, 0);
    EXPECT_EQ(2, at10.intvalue(1));
    EXPECT_TRUE(at10.compareData(at90));

    // Two images with equal pixels and no missing ones differ (only the image identity counts);
    // with a missing pixel they are compared value by value.
    MRasterDataset* varying = Dataset(geography, 512, 32);
    MissingFlag flag;
    flag.kind = 512;
    flag.valueInt32 = -1;
    varying->SetMissingFlag(flag);
    AddImage<qint32>(*varying, Over(0, 10), { 4, 5, 6 });
    AddImage<qint32>(*varying, Over(10, 20), { 4, 5, 6 });
    AddImage<qint32>(*varying, Over(20, 30), { 4, -1, 6 });
    AddImage<qint32>(*varying, Over(30, 40), { 4, -1, 6 });
    AddImage<qint32>(*varying, Over(40, 50), { 4, -1, 7 });
    // The times 5 to 45 each fall inside one of the five images, while 70 lies after the last one
    // and gives a container with every pixel missing.
    const VELT_ConstDataContainer a(varying, 5, 0), b(varying, 15, 0), c(varying, 25, 0), d(varying, 35, 0),
        e(varying, 45, 0), gone(varying, 70, 0);
    EXPECT_FALSE(a.compareData(b));
    EXPECT_TRUE(a.compareData(a));
    EXPECT_FALSE(a.compareData(c)); // missing counts differ
    // These are different images, but the marked pixel leads to a comparison by value, and 4 and 6
    // agree. The next pair has 6 against 7 and differs.
    EXPECT_TRUE(c.compareData(d));
    EXPECT_FALSE(d.compareData(e));
    // One pixel is missing in e and all three in the other.
    EXPECT_FALSE(e.compareData(gone));
    // Two times without an image count as equal, since both are wholly missing.
    EXPECT_TRUE(gone.compareData(VELT_ConstDataContainer(varying, 80, 0)));
    EXPECT_FALSE(a.compareData(at10)); // another dataset
}

TEST_F(RasterContainer, WideRastersAreSampledOnTheDisplayGrid)
{
    // Displays are at most 2000 pixels wide: 4000 columns give a step of 4000 / 2000 = 2.
    const VELT_ConstDataContainer wide(Dataset(Grid(1, 4000), 1024, 8), 0, 0);
    // The index is the linear pixel number, while row and column carry the position on the display
    // grid with its fraction. All three start at zero and must be passed on unchanged between
    // calls.
    double index = 0, row = 0, column = 0;
    wide.incSampleIndex(index, row, column);
    EXPECT_EQ(2.0, index);
    wide.incSampleIndex(index, row, column);
    EXPECT_EQ(4.0, index);

    // 500 columns fit: every pixel.
    const VELT_ConstDataContainer narrow(Dataset(Grid(3, 500), 1024, 8), 0, 0);
    // All three are reset together, because a leftover column from the previous raster would shift
    // the new walk.
    index = row = column = 0;
    narrow.incSampleIndex(index, row, column);
    EXPECT_EQ(1.0, index);

    // 5000 / 2000 = 2.5: columns 2.5, 5, 7.5 give indices 2, 5, 7; past the row's end the walk
    // moves to row 2.5 (index 2 x 5000) and on to column 2.5 there.
    const VELT_ConstDataContainer thinned(Dataset(Grid(3, 5000), 1024, 8), 0, 0);
    // Fractions stay in column and only the index is cut to a whole pixel. Adding 2.5 to the
    // truncated 2 would give 4 next, not 5.
    index = row = column = 0;
    const double expected[] = { 2, 5, 7 };
    for (double e : expected) {
        thinned.incSampleIndex(index, row, column);
        EXPECT_EQ(e, index);
    }
    // Jumps to the last sample of the row. The next step gives 4997.5 + 2.5 = 5000, which is the
    // column count, so the column returns to 0 and the row grows by 2.5.
    column = 4997.5;
    thinned.incSampleIndex(index, row, column);
    EXPECT_EQ(10000.0, index);
    EXPECT_EQ(2.5, row);
    EXPECT_EQ(0.0, column);
    thinned.incSampleIndex(index, row, column);
    // Row 2.5 and column 2.5 are both cut to 2, which gives 2 x 5000 + 2.
    EXPECT_EQ(10002.0, index);
}

TEST_F(RasterContainer, LoadsByPackedDatasetId)
{
    const int geography = Grid(1, 2);
    MRasterDataset* dataset = Dataset(geography, 256, 64);
    AddImage<double>(*dataset, Over(0, 100), { 0.5, 6.0 });

    // The packed id is enough to find the dataset: its upper 16 bits name the geography in the
    // controller. The last argument asks for interpolation.
    const VELT_ConstDataContainer byId(dataset->GetId(), 40, 0, false);
    ASSERT_TRUE(byId.isValid());
    EXPECT_EQ(dataset->GetId(), byId.id());
    EXPECT_EQ(40, byId.time());
    EXPECT_EQ(6.0, byId.value(1));
    EXPECT_EQ(1, CheckOuts(*dataset, 40));

    // A negative id gives an invalid container without an assertion, in contrast to an id whose
    // geography is not registered, which raises one below.
    EXPECT_FALSE(VELT_ConstDataContainer(-1, 40, 0, false).isValid());
    // A dataset number the geography does not hold.
    EXPECT_FALSE(VELT_ConstDataContainer(dataset->GetId() + 50, 40, 0, false).isValid());
    EXPECT_EQ("Invalid geography id",
              AssertionCondition([&] { VELT_ConstDataContainer((geography + 77) << 16, 40, 0, false); }));
    // Interpolation is refused for raster datasets.
    EXPECT_EQ("!(interp and rds)", AssertionCondition([&] { VELT_ConstDataContainer(dataset->GetId(), 40, 0, true); }));
    // The failed loads took no check-out, or gave it back; the one left belongs to byId.
    EXPECT_EQ(1, CheckOuts(*dataset, 40));

    // A registry entry without a geography object.
    controller.GetGeoData().insert(geography + 5, nullptr);
    // Here the key exists but holds a null pointer, and this ends in an invalid container, not in
    // the assertion for an unknown geography.
    EXPECT_FALSE(VELT_ConstDataContainer((geography + 5) << 16, 40, 0, false).isValid());
}

TEST_F(RasterContainer, VectorDatasetsByIdPassTheInterpolationOn)
{
    MVectorDataSource* source = Points()->GetVectorDataSource();
    // One realization of decimal values, stored as a time series for each position so that there
    // is something to interpolate between.
    const int id = source->NewVectorDataset(QStringLiteral("d"), 1, MVectorDataset::TimeSeries, 1, QString());
    MVectorDataset* dataset = source->GetVectorDataset(id);
    QMap<TimeStamp, double> first, second;
    // Position 0 has values at the instants 10 and 20 and nothing between them, while position 1
    // has one value that holds from 0 to 100.
    first.insert(TimeStamp(10, 10, true, true), 1.0);
    first.insert(TimeStamp(20, 20, true, true), 3.0);
    second.insert(TimeStamp(0, 100, true, true), 7.0);
    ASSERT_TRUE(dataset->SetTimeSeriesData(0, 0, first, false));
    ASSERT_TRUE(dataset->SetTimeSeriesData(1, 0, second, false));

    // 1 + (3 - 1) x (15 - 10) / (20 - 10) = 2.
    const VELT_ConstDataContainer interpolated(id, 15, 0, true);
    ASSERT_TRUE(interpolated.isValid());
    EXPECT_EQ(VELT_DataContainer::VectorDouble, interpolated.type());
    EXPECT_EQ(2, interpolated.count());
    EXPECT_DOUBLE_EQ(2.0, interpolated.value(0));
    // The stamp of this position already covers time 15, so its value is taken as it is.
    EXPECT_EQ(7.0, interpolated.value(1));

    const VELT_ConstDataContainer plain(id, 15, 0, false);
    // Without interpolation no stamp of position 0 covers time 15, so it is missing, while
    // position 1 reads the same as before.
    EXPECT_TRUE(plain.isMissing(0));
    EXPECT_EQ(7.0, plain.value(1));
}
