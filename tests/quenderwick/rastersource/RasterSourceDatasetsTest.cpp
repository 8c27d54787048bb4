/*
 * Exercises the requests that MRasterDataSource answers for a dataset id: creating and removing
 * datasets, reading and writing pixels, looking up images by time, testing for missing values, and
 * statistics, frequencies and paths. The usual route is to create a dataset, set its missing flag,
 * add a band under a time stamp and then ask the source by id, realization, pixel and time.
 * GoogleTest builds a new fixture object for each test, so ids start again at 5 << 16. Many tests
 * repeat their requests with an id that was not handed out and pin down the answer, which differs
 * from request to request.
 */
#include "MRasterDataSource.h"

#include "MRasterBand.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"

#include "FreshBlockStore.h"
#include "PathLevels.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <cstring>

namespace {

// Three columns by two rows; pixel index = column + 3 row.
class RasterSourceDatasets : public FreshBlockStore
{
protected:
    // Rows come before columns here. The base class is constructed before this member and
    // destroyed after it, so the source lives entirely within the lifetime of FreshBlockStore.
    MRasterDataSource source { QString(), 2, 3, QRectF(0.0, 0.0, 30.0, 20.0), 5 << 16 };
    // The two flags close the start and the end, so times 10 and 20 both belong to the image.
    const TimeStamp tenToTwenty { 10, 20, true, true };

    // A band of six pixels from their values in index order, as the element type T.
    template <typename T>
    static MRasterBand Band(DataType type, int bitDepth, std::initializer_list<T> values)
    {
        // The element type fixes the byte count: six qint16 values make 12 bytes.
        QByteArray bytes(int(values.size() * sizeof(T)), '\0');
        std::memcpy(bytes.data(), values.begin(), size_t(bytes.size()));
        // The band is given 3 columns and 2 rows whatever the length of the list, so callers must
        // pass six values, and T must have the width named by bitDepth.
        return MRasterBand(3, 2, type, bitDepth, bytes.constData(), QVector<unsigned int>());
    }

    // A dataset of the kind with one image [10, 20] of the six values.
    template <typename T>
    int WithImage(DataType type, int bitDepth, std::initializer_list<T> values, const MissingFlag& missing = {})
    {
        // The fourth argument is the number of realizations; with one, realization 0 is the one
        // the tests use.
        const int id = source.NewRasterDataset(QStringLiteral("d"), type, bitDepth, 1, QString());
        // The flag is set before the image is added, so whatever the dataset works out from the
        // arriving pixels can already take it into account.
        source.GetRasterDataset(id)->SetMissingFlag(missing);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value
        // and does not compile in a function returning int.
        EXPECT_TRUE(source.AddRasterValues(id, 0, tenToTwenty, Band<T>(type, bitDepth, values), true, true));
        return id;
    }
};

// An id 99 above the base. The largest test here makes 21 datasets, so the counter does not reach
// it; a test making a hundred would need a higher number.
constexpr int kAbsent = (5 << 16) + 99;

TEST_F(RasterSourceDatasets, NewDatasetsTakeTheNextIdsTheGridAndThePath)
{
    int added = 0;
    // Counts emissions of the signal. The count stays at 0 below: creating raster datasets through
    // this call does not announce them.
    QObject::connect(&source, &MDataSource::DatasetsAddedSignal, [&] { ++added; });
    // Type 256 is decimal and 4096 colour; further down 512 is signed, 1024 unsigned and 2048
    // boolean. The number after the type is the bit depth.
    const int first = source.NewRasterDataset(QStringLiteral("elevation"), 256, 32, 2, QStringLiteral("terrain/dem"));
    const int second = source.NewRasterDataset(QStringLiteral("land use"), 4096, 8, 1, QString());
    EXPECT_EQ(first, 5 << 16);
    EXPECT_EQ(second, (5 << 16) + 1);
    EXPECT_EQ(added, 0);
    ASSERT_NE(source.GetRasterDataset(first), nullptr);
    const MRasterDataset* dataset = source.GetRasterDataset(first);
    unsigned columns = 0;
    unsigned rows = 0;
    dataset->GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(dataset->GetDataType(), 256);
    EXPECT_EQ(dataset->GetRealizationCount(), 2);
    // Each level of the folder path as "/" and its name.
    EXPECT_EQ(dataset->GetHierarchyPathAsString(), QStringLiteral("/terrain/dem"));
    EXPECT_EQ(source.GetRasterBitDepth(first), 32);
    EXPECT_EQ(source.GetRasterBitDepth(second), 8);
    // An unknown id gives depth 0 and a null dataset, so callers have to test for these before
    // using the result.
    EXPECT_EQ(source.GetRasterBitDepth(kAbsent), 0);
    EXPECT_EQ(source.GetRasterDataset(kAbsent), nullptr);
    EXPECT_TRUE(source.IsDatasetIdValid(second));
    EXPECT_FALSE(source.IsDatasetIdValid(kAbsent));
}

TEST_F(RasterSourceDatasets, PixelValuesInTheFormOfTheDatasetType)
{
    // The kind selects which member of the flag holds the marker; 0x100 goes with valueDouble.
    MissingFlag missing;
    missing.kind = 0x100;
    missing.valueDouble = -9999.0;
    // The marker sits at index 4, which is column 1 + 3 * row 1.
    const int decimal = WithImage<double>(256, 64, { 0.5, 1.5, 2.5, 3.5, -9999.0, 5.5 }, missing);
    const int signedInts = WithImage<qint16>(512, 16, { -3, -2, -1, 0, 1, 2 });
    const int unsignedInts = WithImage<quint8>(1024, 8, { 10, 20, 30, 40, 50, 250 });

    // The type of the last argument picks the overload: double for decimal, qint64 for signed and
    // quint64 for unsigned datasets. The false result covers a missing pixel, a time without an
    // image and an unknown id alike.
    double value = 0.0;
    EXPECT_TRUE(source.GetRasterValue(decimal, 0, 2, 0, 15, value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(source.GetRasterValue(decimal, 0, 1, 1, 15, value)); // pixel 4 is missing
    EXPECT_FALSE(source.GetRasterValue(decimal, 0, 2, 0, 25, value)); // no image at 25
    EXPECT_FALSE(source.GetRasterValue(kAbsent, 0, 2, 0, 15, value));
    qint64 signedValue = 0;
    EXPECT_TRUE(source.GetRasterValue(signedInts, 0, 0, 0, 15, signedValue));
    EXPECT_EQ(signedValue, -3);
    quint64 unsignedValue = 0;
    EXPECT_TRUE(source.GetRasterValue(unsignedInts, 0, 2, 1, 15, unsignedValue));
    EXPECT_EQ(unsignedValue, 250u);

    struct Case
    {
        const char* what;
        int id;
        unsigned column, row;
        qint64 time;
        MDatum expected;
    };
    // The form that returns an MDatum has no flag to report failure. A missing pixel, a time
    // without an image and a pixel outside the grid give the missing value, but an unknown id
    // gives an empty text. Column 3 of row 0 would be index 3 with value 3.5 if the column were
    // not checked.
    const Case cases[] = {
        { "decimal", decimal, 2, 0, 15, MDatum(2.5) },
        { "missing decimal", decimal, 1, 1, 15, MDatum() },
        { "no image", decimal, 0, 0, 25, MDatum() },
        { "outside the grid", decimal, 3, 0, 15, MDatum() },
        { "signed", signedInts, 0, 0, 15, MDatum(qint64(-3)) },
        { "unsigned", unsignedInts, 2, 1, 15, MDatum(quint64(250)) },
        { "absent id", kAbsent, 0, 0, 15, MDatum("") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MDatum datum = source.GetRasterValue(c.id, 0, c.column, c.row, c.time);
        // Type and signedness are compared for the missing value too, because the equality test
        // further down cannot confirm it.
        EXPECT_EQ(datum.type(), c.expected.type());
        EXPECT_EQ(datum.IsSigned(), c.expected.IsSigned());
        // The missing value equals nothing, itself included.
        if (!c.expected.IsMissing()) {
            EXPECT_TRUE(datum == c.expected);
        }
    }
    EXPECT_EQ(QString::fromUtf8(source.GetRasterValue(kAbsent, 0, 0, 0, 15).charstr()), QString());
}

TEST_F(RasterSourceDatasets, SettingPixelsGoesToTheImageUnderTheStamp)
{
    const int decimal = WithImage<double>(256, 64, { 0.5, 1.5, 2.5, 3.5, 4.5, 5.5 });
    const int signedInts = WithImage<qint32>(512, 32, { 1, 2, 3, 4, 5, 6 });
    const int unsignedInts = WithImage<quint32>(1024, 32, { 1, 2, 3, 4, 5, 6 });
    // Pixel (1, 1) is index 4, so 4.5 becomes 42.25. The stamp passed is the one the image was
    // added under.
    EXPECT_TRUE(source.SetRasterValue(decimal, 0, 1, 1, tenToTwenty, 42.25));
    EXPECT_TRUE(source.SetRasterValue(signedInts, 0, 0, 1, tenToTwenty, qint64(-7)));
    EXPECT_FALSE(source.SetRasterValue(unsignedInts, 0, 0, 1, tenToTwenty, quint64(7)));
    EXPECT_FALSE(source.SetRasterValue(kAbsent, 0, 0, 1, tenToTwenty, 1.0));
    EXPECT_FALSE(source.SetRasterValue(kAbsent, 0, 0, 1, tenToTwenty, qint64(1)));
    // A value of the wrong kind for the dataset is refused by it.
    EXPECT_FALSE(source.SetRasterValue(signedInts, 0, 0, 1, tenToTwenty, 1.0));

    double value = 0.0;
    // Writing names the whole stamp, whereas reading takes one time within it: 12 here, and the
    // closed end 20 for the integers.
    EXPECT_TRUE(source.GetRasterValue(decimal, 0, 1, 1, 12, value));
    EXPECT_EQ(value, 42.25);
    qint64 signedValue = 0;
    EXPECT_TRUE(source.GetRasterValue(signedInts, 0, 0, 1, 20, signedValue));
    EXPECT_EQ(signedValue, -7);
    quint64 unsignedValue = 0;
    EXPECT_TRUE(source.GetRasterValue(unsignedInts, 0, 0, 1, 20, unsignedValue));
    // Pixel (0, 1) is index 3, which still holds the 4 it was built with after the refused write.
    EXPECT_EQ(unsignedValue, 4u);
}

TEST_F(RasterSourceDatasets, MissingPixelsAndAbsentIds)
{
    MissingFlag missing;
    // Kind 0x1400 goes with valueUInt8, the member used for 8-bit unsigned pixels.
    missing.kind = 0x1400;
    missing.valueUInt8 = 255;
    const int id = WithImage<quint8>(1024, 8, { 1, 255, 3, 4, 5, 6 }, missing);
    EXPECT_FALSE(source.IsMissing(id, 0, 0, 0, 15));
    EXPECT_TRUE(source.IsMissing(id, 0, 1, 0, 15));
    // Without a check of the column this would land on index 3, whose value 4 is not missing.
    EXPECT_TRUE(source.IsMissing(id, 0, 3, 0, 15)); // outside the grid
    EXPECT_TRUE(source.IsMissing(id, 0, 0, 0, 25)); // no image
    EXPECT_TRUE(source.IsMissing(kAbsent, 0, 0, 0, 15));
    // For an unknown id the two requests differ: a single pixel counts as missing, yet the dataset
    // reports no missing values.
    EXPECT_FALSE(source.HasMissingValues(kAbsent));
}

TEST_F(RasterSourceDatasets, ImagesAndTheirStamps)
{
    const int id = WithImage<double>(256, 64, { 0, 1, 2, 3, 4, 5 });
    const MRasterBand later = Band<double>(256, 64, { 5, 4, 3, 2, 1, 0 });
    // The open start leaves time 20 to the first image, so the two stamps touch without sharing a
    // time.
    ASSERT_TRUE(source.AddRasterValues(id, 0, TimeStamp(20, 30, false, true), later, true, true));
    EXPECT_FALSE(source.AddRasterValues(kAbsent, 0, TimeStamp(40, 50, true, true), later, true, true));

    EXPECT_EQ(source.GetRasterIntervals(id, 0),
              (QList<TimeStamp> { TimeStamp(10, 20, true, true), TimeStamp(20, 30, false, true) }));
    EXPECT_TRUE(source.GetRasterIntervals(kAbsent, 0).isEmpty());

    struct Case
    {
        qint64 time;
        bool found;
        TimeStamp stamp;
    };
    // Time 20 finds the first image and 21 the second; 9 and 31 lie outside both. With one dataset
    // asked for, the common stamp is the same as the containing one.
    const Case cases[] = {
        { 10, true, TimeStamp(10, 20, true, true) },
        { 20, true, TimeStamp(10, 20, true, true) },
        { 21, true, TimeStamp(20, 30, false, true) },
        { 9, false, TimeStamp() },
        { 31, false, TimeStamp() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        TimeStamp containing;
        EXPECT_EQ(source.GetContainingTimeStamp(id, 0, c.time, containing), c.found);
        TimeStamp common;
        EXPECT_EQ(source.GetCommonTimeStamp(id, 0, c.time, common), c.found);
        // After a failed search the content of the two stamps is left unchecked, so callers should
        // not rely on it.
        if (c.found) {
            EXPECT_EQ(containing, c.stamp);
            EXPECT_EQ(common, c.stamp);
        }
    }
    TimeStamp stamp;
    EXPECT_FALSE(source.GetContainingTimeStamp(kAbsent, 0, 15, stamp));
    EXPECT_FALSE(source.GetCommonTimeStamp(kAbsent, 0, 15, stamp));

    EXPECT_NE(source.GetRasterInfo(id, 0, 15), nullptr);
    EXPECT_EQ(source.GetRasterInfo(id, 0, 35), nullptr);
    EXPECT_EQ(source.GetRasterInfo(kAbsent, 0, 15), nullptr);
    // Two times in different images give different pointers, so this compares the images
    // themselves and not their pixels.
    EXPECT_NE(source.GetRasterInfo(id, 0, 15), source.GetRasterInfo(id, 0, 25));

    struct Change
    {
        qint64 first, second;
        bool changed;
    };
    // A change needs an image at the first time and a different one, or none, at the second. The
    // order matters: 25 to 35 counts as a change, but 35 to 15 does not, as there is nothing to
    // change from.
    const Change changes[] = {
        { 12, 18, false }, // one image
        { 15, 25, true },  // two images
        { 25, 35, true },  // an image, then none
        { 35, 15, false }, // no image at the first time
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.second);
        EXPECT_EQ(source.RasterChanged(id, 0, c.first, c.second), c.changed);
    }
    EXPECT_FALSE(source.RasterChanged(kAbsent, 0, 15, 25));
}

TEST_F(RasterSourceDatasets, BoundingBoxSpansTheTimesOfTheDatasets)
{
    const int id = source.NewRasterDataset(QStringLiteral("d"), 256, 64, 1, QString());
    // Closed at 10 and open at 20. The box keeps that in closedEnds: 0xF0 for a closed start with
    // an open end, against 0xFF when both are closed.
    ASSERT_TRUE(source.AddRasterValues(id, 0, TimeStamp(10, 20, true, false),
                                       Band<double>(256, 64, { 0, 1, 2, 3, 4, 5 }), true, true));
    RectInT box = source.GetBoundingRect();
    EXPECT_EQ(box.xmin, 0.0);
    EXPECT_EQ(box.xmax, 30.0);
    EXPECT_EQ(box.ymin, 0.0);
    EXPECT_EQ(box.ymax, 20.0);
    EXPECT_EQ(box.tmin, 10.0);
    EXPECT_EQ(box.tmax, 20.0);
    EXPECT_EQ(box.closedEnds, 0xF0);

    // Time 20 belongs to neither image, yet the span runs across it from 10 to 25. The start keeps
    // the closed end of the first stamp and the end takes the open one of the second.
    ASSERT_TRUE(source.AddRasterValues(id, 0, TimeStamp(20, 25, false, false),
                                       Band<double>(256, 64, { 0, 1, 2, 3, 4, 5 }), true, true));
    box = source.GetBoundingRect();
    EXPECT_EQ(box.tmax, 25.0);
    EXPECT_EQ(box.closedEnds, 0xF0);
}

// With both ends open, an interval from 7 to 7 would hold no time at all, so the box reports it as
// closed although the stamp passes false twice.
TEST_F(RasterSourceDatasets, AnInstantTimeSpanIsClosedAtBothEnds)
{
    const int id = source.NewRasterDataset(QStringLiteral("d"), 256, 64, 1, QString());
    ASSERT_TRUE(source.AddRasterValues(id, 0, TimeStamp(7, 7, false, false),
                                       Band<double>(256, 64, { 0, 1, 2, 3, 4, 5 }), true, true));
    const RectInT box = source.GetBoundingRect();
    EXPECT_EQ(box.tmin, 7.0);
    EXPECT_EQ(box.tmax, 7.0);
    EXPECT_EQ(box.closedEnds, 0xFF);
}

// Whether a value given as a double or as an unsigned 64-bit integer is the missing value of the
// dataset's pixel element.
TEST_F(RasterSourceDatasets, MissingValueTestsByPixelElement)
{
    // Rows of the first table use the decimal member and rows of the second the integer member;
    // the other one is a filler of 0.
    struct Case
    {
        const char* what;
        DataType type;
        int depth;
        MissingFlag flag;
        double decimal;
        quint64 integer;
        bool expected;
    };
    // Builds a flag from its kind and a callable that fills the matching member; the remaining
    // members keep their defaults.
    auto flag = [](qint32 kind, auto set) {
        MissingFlag f;
        f.kind = kind;
        set(f);
        return f;
    };
    const MissingFlag none;
    const MissingFlag minusNines = flag(0x100, [](MissingFlag& f) { f.valueDouble = -9999.0; });
    const MissingFlag tenthFloat = flag(0x200, [](MissingFlag& f) { f.valueFloat = 0.1f; });
    // 1.0 as a half float is 0x3C00 (sign 0, exponent 15, fraction 0).
    const MissingFlag oneHalf = flag(0x3000, [](MissingFlag& f) { f.valueInt32 = 0x3C00; });
    const MissingFlag minusOne8 = flag(0x1000, [](MissingFlag& f) { f.valueInt8 = -1; });
    const MissingFlag minusOne64 = flag(0x4000, [](MissingFlag& f) { f.valueInt64 = -1; });
    const MissingFlag top8 = flag(0x1400, [](MissingFlag& f) { f.valueUInt8 = 255; });
    // Marks 65535 through the same kind and member as the half float above. What the number means
    // therefore depends on the type and depth of the dataset, not on the flag alone.
    const MissingFlag top16 = flag(0x3000, [](MissingFlag& f) { f.valueInt32 = 65535; });
    const MissingFlag top32 = flag(0x3400, [](MissingFlag& f) { f.valueUInt32 = 0xFFFFFFFFu; });
    const MissingFlag top64 = flag(0x4400, [](MissingFlag& f) { f.valueUInt64 = ~quint64(0); });
    // The value is brought to the precision of the pixel before comparing. Halves next to 1.0 lie
    // 2^-10 apart, so 1 + 2^-12 is nearer to 1.0 and matches, while 0.1 as a double differs from
    // the widened 0.1f and does not.
    const Case decimalCases[] = {
        { "double", 256, 64, minusNines, -9999.0, 0, true },
        { "other double", 256, 64, minusNines, -9998.0, 0, false },
        { "no marker", 256, 64, none, 0.0, 0, false },
        // 0.1f widened is 0.100000001490116..., not 0.1.
        { "float widened", 256, 32, tenthFloat, double(0.1f), 0, true },
        { "float as double", 256, 32, tenthFloat, 0.1, 0, false },
        { "half", 256, 16, oneHalf, 1.0, 0, true },
        // 1 + 2^-12 rounds to the same half as 1.0.
        { "half rounded", 256, 16, oneHalf, 1.0 + 1.0 / 4096.0, 0, true },
        { "other half", 256, 16, oneHalf, 2.0, 0, false },
    };
    for (const Case& c : decimalCases) {
        SCOPED_TRACE(c.what);
        // No image is added: the answer depends on the type, the depth and the flag of the
        // dataset.
        const int id = source.NewRasterDataset(QStringLiteral("d"), c.type, c.depth, 1, QString());
        source.GetRasterDataset(id)->SetMissingFlag(c.flag);
        EXPECT_EQ(source.IsMissingFlag(id, c.decimal), c.expected);
    }
    // Bits above the pixel width are dropped: 0x1FF becomes 0xFF, which is -1 as signed 8-bit, and
    // 0x1FFFF becomes 65535 at 16 bits. One-bit rasters match nothing here, even with the low bit
    // set, and without a marker 0 is an ordinary value.
    const Case integerCases[] = {
        // Signed rasters: cut to the width and read as signed.
        { "signed 8", 512, 8, minusOne8, 0, 0xFF, true },
        { "signed 8 cut", 512, 8, minusOne8, 0, 0x1FF, true },
        { "signed 8 other", 512, 8, minusOne8, 0, 0x7F, false },
        { "signed 64", 512, 64, minusOne64, 0, ~quint64(0), true },
        { "signed 1 bit", 512, 1, minusOne8, 0, 0xFF, false },
        // Unsigned, boolean and colour rasters: the low bits against the member of the width.
        { "unsigned 8", 1024, 8, top8, 0, 0x3FF, true },
        { "unsigned 8 other", 1024, 8, top8, 0, 0xFE, false },
        { "unsigned 16 shares the 32-bit signed member", 1024, 16, top16, 0, 0x1FFFF, true },
        { "boolean 32", 2048, 32, top32, 0, 0x1FFFFFFFFull, true },
        { "colour 64", 4096, 64, top64, 0, ~quint64(0), true },
        { "colour 64 other", 4096, 64, top64, 0, 1, false },
        { "no marker", 1024, 8, none, 0, 0, false },
        { "1 bit", 1024, 1, top8, 0, 0xFF, false },
    };
    for (const Case& c : integerCases) {
        SCOPED_TRACE(c.what);
        const int id = source.NewRasterDataset(QStringLiteral("d"), c.type, c.depth, 1, QString());
        source.GetRasterDataset(id)->SetMissingFlag(c.flag);
        EXPECT_EQ(source.IsMissingFlag(id, c.integer), c.expected);
    }
    EXPECT_TRUE(source.IsMissingFlag(kAbsent, 1.0));
    // The cast selects the integer overload; a plain 1 converts equally well to double and to
    // quint64, which makes the call ambiguous.
    EXPECT_TRUE(source.IsMissingFlag(kAbsent, quint64(1)));
}

// Six pixels 0.5, 1.5, 2.5, 3.5, missing, 5.5: by hand the mean of the five values is 13.5 / 5 = 2.7,
// the squared deviations 4.84, 1.44, 0.04, 0.64 and 7.84 sum to 14.8, so the population standard
// deviation is sqrt(14.8 / 5) = sqrt(2.96).
TEST_F(RasterSourceDatasets, StatisticsByIdLeaveTheMissingPixelOut)
{
    MissingFlag missing;
    missing.kind = 0x100;
    missing.valueDouble = -9999.0;
    const int id = WithImage<double>(256, 64, { 0.5, 1.5, 2.5, 3.5, -9999.0, 5.5 }, missing);

    double mean = 0.0;
    // Counting the marker would pull the mean far below zero, and dividing by 6 instead of 5 would
    // give 2.25.
    ASSERT_TRUE(source.GetMean(id, 0, 15, mean));
    EXPECT_DOUBLE_EQ(mean, 2.7);
    double deviation = 0.0;
    ASSERT_TRUE(source.GetStddev(id, 0, 15, deviation));
    EXPECT_DOUBLE_EQ(deviation, std::sqrt(2.96));
    MDatum extreme;
    // The extremes arrive as an MDatum, which the test converts to double for the comparison. The
    // marker would otherwise win as the minimum.
    ASSERT_TRUE(source.GetMax(id, 0, 15, extreme));
    EXPECT_EQ(double(extreme), 5.5);
    ASSERT_TRUE(source.GetMin(id, 0, 15, extreme));
    EXPECT_EQ(double(extreme), 0.5);
    // The global extremes take no time. With a single image they must agree with the extremes of
    // that image.
    ASSERT_TRUE(source.GetGlobalMax(id, 0, extreme));
    EXPECT_EQ(double(extreme), 5.5);
    ASSERT_TRUE(source.GetGlobalMin(id, 0, extreme));
    EXPECT_EQ(double(extreme), 0.5);

    EXPECT_FALSE(source.GetMean(kAbsent, 0, 15, mean));
    EXPECT_FALSE(source.GetStddev(kAbsent, 0, 15, deviation));
    EXPECT_FALSE(source.GetMax(kAbsent, 0, 15, extreme));
    EXPECT_FALSE(source.GetMin(kAbsent, 0, 15, extreme));
    EXPECT_FALSE(source.GetGlobalMax(kAbsent, 0, extreme));
    EXPECT_FALSE(source.GetGlobalMin(kAbsent, 0, extreme));
}

// 8-bit unsigned pixels 10, 20, 20, 30, 255 (missing), 10: counted exactly below 5000 pixels.
TEST_F(RasterSourceDatasets, FrequenciesByIdFromTheMapOfThePixelKind)
{
    MissingFlag missing;
    // Marks 255, the value at index 4, so five of the six pixels are left to count.
    missing.kind = 0x1400;
    missing.valueUInt8 = 255;
    const int id = WithImage<quint8>(1024, 8, { 10, 20, 20, 30, 255, 10 }, missing);
    const int without = WithImage<quint8>(1024, 8, { 1, 2, 3, 4, 5, 6 });

    // Counts for 8-bit pixels are in the map keyed by unsigned char. The 10 occurs at indexes 0
    // and 5, and the three counts add up to 5 because the marker has no entry.
    const QMap<unsigned char, int>* counts = source.GetInt8Frequencies(id);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->value(10), 2);
    EXPECT_EQ(counts->value(20), 2);
    EXPECT_EQ(counts->value(30), 1);
    ASSERT_NE(source.GetDoubleFrequencies(id), nullptr);
    // A map for another pixel kind exists but is empty. A null pointer, as checked below, means
    // that the id is unknown, so callers need to tell the two apart.
    EXPECT_TRUE(source.GetDoubleFrequencies(id)->isEmpty());

    const QMap<MDatum, int> table = source.GetDataFrequencies(id);
    EXPECT_EQ(table.size(), 3);
    // The general table holds the same counts under MDatum keys; the key has to be built as an
    // unsigned value to match the pixels.
    EXPECT_EQ(table.value(MDatum(quint64(10))), 2);
    EXPECT_EQ(table.value(MDatum(quint64(30))), 1);
    EXPECT_EQ(source.GetUniqueValueCount(id), 3);
    EXPECT_TRUE(source.HasMissingValues(id));
    EXPECT_FALSE(source.HasMissingValues(without));

    EXPECT_EQ(source.GetInt8Frequencies(kAbsent), nullptr);
    EXPECT_EQ(source.GetInt16Frequencies(kAbsent), nullptr);
    EXPECT_EQ(source.GetInt32Frequencies(kAbsent), nullptr);
    EXPECT_EQ(source.GetInt64Frequencies(kAbsent), nullptr);
    EXPECT_EQ(source.GetDoubleFrequencies(kAbsent), nullptr);
    EXPECT_EQ(source.GetFloatFrequencies(kAbsent), nullptr);
    EXPECT_EQ(source.GetHalfFloatFrequencies(kAbsent), nullptr);
    EXPECT_TRUE(source.GetDataFrequencies(kAbsent).isEmpty());
    // -1 keeps an unknown id apart from a count of zero.
    EXPECT_EQ(source.GetUniqueValueCount(kAbsent), -1);

    const QList<double> breaks = source.GetIntervalBreaks(id, 0, 2, MDataset::EqualIntervals, false);
    // Compares with the answer of the dataset itself, which shows that the source passes the
    // request on; the break values are not checked here. The next check rules out two empty lists
    // agreeing.
    EXPECT_EQ(breaks, source.GetRasterDataset(id)->GetIntervalBreaks(0, 2, MDataset::EqualIntervals, false));
    EXPECT_FALSE(breaks.isEmpty());
    EXPECT_TRUE(source.GetIntervalBreaks(kAbsent, 0, 2, MDataset::EqualIntervals, false).isEmpty());
}

// The requests that only need the dataset map answer for raster datasets as for any other.
TEST_F(RasterSourceDatasets, PathsTimeBoundsAndKindByIdAsEverySourceAnswersThem)
{
    const int decimal = WithImage<double>(256, 64, { 0, 1, 2, 3, 4, 5 });
    // This dataset gets no image, which matters for the time bounds further down.
    const int colours = source.NewRasterDataset(QStringLiteral("c"), 4096, 8, 1, QStringLiteral("maps"));

    // The text is split at the slash into two levels, and setting a path replaces the empty one
    // given at creation.
    EXPECT_TRUE(source.SetHierarchyPath(decimal, QStringLiteral("a/b")));
    QList<MDataset::pathLevel> path;
    EXPECT_TRUE(source.GetHierarchyPath(decimal, path));
    EXPECT_EQ(Levels(path), "a|b");
    // A level can carry a name or a number. In the text form a numbered level appears in angle
    // brackets, here holding the id of the decimal dataset.
    EXPECT_TRUE(source.SetHierarchyPath(colours, QList<MDataset::pathLevel> { Named("x"), Numbered(decimal) }));
    QString text;
    EXPECT_TRUE(source.GetHierarchyPathAsString(colours, text));
    EXPECT_EQ(text, QStringLiteral("/x/<%1>").arg(decimal));
    EXPECT_FALSE(source.SetHierarchyPath(kAbsent, QStringLiteral("a")));
    EXPECT_FALSE(source.GetHierarchyPath(kAbsent, path));
    EXPECT_FALSE(source.GetHierarchyPathAsString(kAbsent, text));

    TimeStamp bounds;
    EXPECT_TRUE(source.GetTimeBounds(decimal, bounds));
    EXPECT_EQ(bounds, tenToTwenty);
    EXPECT_FALSE(source.GetTimeBounds(kAbsent, bounds));
    // Without an id the source answers for its datasets together. The colour dataset has no image
    // and adds nothing, so the bounds are those of the decimal one.
    EXPECT_EQ(source.GetTimeBounds(), tenToTwenty);

    // Decimal rasters are numeric, colour rasters not.
    EXPECT_TRUE(source.IsNumeric(decimal));
    EXPECT_FALSE(source.IsNumeric(colours));
    EXPECT_FALSE(source.IsNumeric(kAbsent));
}

// Ids come from a counter that does not step back on removal. The new dataset gets first + 1 even
// though the source is empty again, so an id kept from the removed dataset does not end up naming
// the new one.
TEST_F(RasterSourceDatasets, RemovedDatasetsAreGoneAndTheirIdsNotReused)
{
    const int first = source.NewRasterDataset(QStringLiteral("a"), 256, 64, 1, QString());
    ASSERT_TRUE(source.RemoveDataset(DataId(first)));
    EXPECT_EQ(source.GetRasterDataset(first), nullptr);
    EXPECT_EQ(source.NewRasterDataset(QStringLiteral("b"), 256, 64, 1, QString()), first + 1);
}

} // namespace
