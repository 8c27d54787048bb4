/*
 * Reads raster dataset records, from hand-laid bytes and from a saved project, and checks the
 * fields, images and value counts that come back. Records name their image blocks by id, so the
 * blocks have to exist before a record is read: the tests create them first, or restore the
 * project data ahead of the dataset. ReadRecord gives a null dataset for a cut or damaged record,
 * whereas an unknown marker kind ends in an assertion. The remaining tests break one part of a
 * good record at a time and convert the old sets of missing values.
 */
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"
#include "RasterRecordFixtures.h"
#include "StreamBytes.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class RasterDatasetRecord : public FreshBlockStore
{
protected:
    // Parent of the datasets read in the tests. As a fixture member it outlives the datasets,
    // which are locals of the test bodies.
    RasterTestSource source;
};

// Names the type of a braced list for EXPECT_EQ; the parentheses of the call also keep its commas
// from splitting the macro's arguments.
QList<TimeStamp> Stamps(std::initializer_list<TimeStamp> stamps) { return QList<TimeStamp>(stamps); }

} // namespace

TEST_F(RasterDatasetRecord, CurrentLayoutReadsEveryFieldAndIsWrittenBackByteForByte)
{
    // Receives the ids of the three image blocks, which are compared further down with the blocks
    // that the intervals lead to.
    int blocks[3];
    const RecordFixture fixture = CurrentFixture(blocks);
    bool atEnd = false;
    auto dataset = ReadRecord(&source, fixture.bytes, fixture.version, &atEnd);
    ASSERT_TRUE(dataset);
    // The reader has to stop exactly where the record ends, since other data can follow it in a
    // stream.
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(0x30001, dataset->GetId());
    EXPECT_EQ(256, dataset->GetDataType());
    EXPECT_EQ(16, dataset->GetRasterBitDepth());
    unsigned columns = 0;
    unsigned rows = 0;
    dataset->GetRasterDims(columns, rows);
    EXPECT_EQ(3u, columns);
    EXPECT_EQ(2u, rows);
    EXPECT_EQ(2, dataset->GetRealizationCount());
    EXPECT_EQ(0x3000, dataset->GetMissingFlag().kind);
    // A 16-bit decimal raster keeps its marker as a half pattern in the 32-bit integer member,
    // hence kind 0x3000 and not the half kind 0x300.
    EXPECT_EQ(0x7BFF, dataset->GetMissingFlag().valueInt32);
    // The keys are half patterns, not numbers: 1.0 was counted four times and 2.0 once.
    const QMap<unsigned short, int> halves { { 0x3C00, 4 }, { 0x4000, 1 } };
    EXPECT_EQ(halves, dataset->Counts().halfFloatFrequencies);

    // Written greatest first, read back in ascending order.
    EXPECT_EQ(Stamps({ TimeStamp(10, 20, true, false), TimeStamp(20, 30, true, false) }),
              dataset->GetRasterIntervals(0));
    EXPECT_EQ(Stamps({ TimeStamp(20, 30, true, false) }), dataset->GetRasterIntervals(1));
    // Time 15 falls in [10, 20) and time 25 in [20, 30), so each lookup has just one candidate
    // image.
    EXPECT_EQ(blocks[0], dataset->GetConstRasterInfo(0, 15)->GetBlockId());
    EXPECT_EQ(blocks[1], dataset->GetConstRasterInfo(0, 25)->GetBlockId());
    EXPECT_EQ(blocks[2], dataset->GetConstRasterInfo(1, 25)->GetBlockId());
    double value = 0.0;
    EXPECT_TRUE(dataset->GetValue(0, 0, 0, 15, value));
    EXPECT_EQ(1.0, value);                               // half pattern 0x3C00
    EXPECT_FALSE(dataset->GetValue(0, 1, 0, 15, value)); // the marker's pattern 0x7BFF
    // The arguments are realization, column, row and time, so this is the last pixel of the 3 x 2
    // grid.
    EXPECT_TRUE(dataset->GetValue(1, 2, 1, 25, value));
    EXPECT_EQ(2.0, value); // 0x4000

    // The writer puts the class code before the record it reads.
    const QByteArray written = StreamBytes([&](QDataStream& out) { EXPECT_TRUE(dataset->SaveToStream(out)); });
    // Hex text makes a mismatch readable in the failure message. Equality also requires the writer
    // to put the images back in descending order of time, although the dataset lists them
    // ascending.
    EXPECT_EQ(RecordBytes().i32(2).raw(fixture.bytes).bytes().toHex(), written.toHex());
}

TEST_F(RasterDatasetRecord, DatasetWithImagesComesBackFromTheProjectStreamAndItsBlocks)
{
    MRasterDataSource grid(QString(), 2, 3, QRectF(0, 0, 30, 20), 0x50000);
    QByteArray project;
    {
        // The inner scope destroys this dataset before the data manager is reset, so the values
        // checked later have to come from the project bytes.
        MRasterDataset dataset(&grid, 0x50000, 512, QStringLiteral("d"), QString(), 32, 2);
        // -70000 does not fit in 16 bits, so a narrowed pixel would show, and the final -1 equals
        // the missing value set below.
        const qint32 first[6] = { -70000, 1, 2, 3, 4, -1 };
        const qint32 second[6] = { 7, 7, 7, 7, 7, 7 };
        const MRasterBand a(3, 2, 512, 32, reinterpret_cast<const char*>(first), {});
        const MRasterBand b(3, 2, 512, 32, reinterpret_cast<const char*>(second), {});
        MissingFlag missing;
        missing.kind = 0x3000;
        missing.valueInt32 = -1;
        dataset.SetMissingFlag(missing);
        ASSERT_TRUE(dataset.AddRasterValues(0, TimeStamp(0, 10, true, true), a, true, false));
        ASSERT_TRUE(dataset.AddRasterValues(0, TimeStamp(20, 30, false, true), b, true, false));
        // Only this last call passes true at the end, which leaves the counting to a single
        // rebuild once all three images are in place.
        ASSERT_TRUE(dataset.AddRasterValues(1, TimeStamp(0, 10, true, true), b, true, true));
        project = StreamBytes([&](QDataStream& out) {
            // The blocks go out ahead of the dataset that refers to them, and the reading side
            // below keeps the same order.
            ASSERT_TRUE(SaveProjectData(out, false));
            ASSERT_TRUE(dataset.SaveToStream(out));
        });
    }
    ResetDataManager();
    LoadingVersionScope version(serializationVersionNumber);
    QDataStream in(project);
    ASSERT_TRUE(RestoreProjectData(in, false));
    // The class code is written by SaveToStream but not read by RestoreFromStream, so the caller
    // has to take it off the stream first.
    qint32 classCode = 0;
    in >> classCode;
    EXPECT_EQ(2, classCode);
    InspectedRaster back(&source, QString());
    ASSERT_TRUE(back.RestoreFromStream(in));
    EXPECT_TRUE(in.atEnd());

    EXPECT_EQ(512, back.GetDataType());
    EXPECT_EQ(32, back.GetRasterBitDepth());
    EXPECT_EQ(0x3000, back.GetMissingFlag().kind);
    EXPECT_EQ(-1, back.GetMissingFlag().valueInt32);
    EXPECT_EQ(Stamps({ TimeStamp(0, 10, true, true), TimeStamp(20, 30, false, true) }), back.GetRasterIntervals(0));
    EXPECT_EQ(Stamps({ TimeStamp(0, 10, true, true) }), back.GetRasterIntervals(1));
    qint64 value = 0;
    EXPECT_TRUE(back.GetValue(0, 0, 0, 5, value));
    EXPECT_EQ(-70000, value);
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5, the last value of the first array.
    EXPECT_FALSE(back.GetValue(0, 2, 1, 5, value)); // -1 is the missing value
    EXPECT_TRUE(back.GetValue(0, 1, 1, 25, value));
    EXPECT_EQ(7, value);
    // The rebuild after the last image counted 5 + 6 + 6 non-missing pixels exactly (17 < 5000).
    const QMap<unsigned int, int> counts { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 7, 12 }, { quint32(-70000), 1 } };
    EXPECT_EQ(counts, back.Counts().int32Frequencies);
}

TEST_F(RasterDatasetRecord, AnUnknownMarkerKindIsRefusedAsAnInvalidDataType)
{
    RecordBytes r = BaseRecord(serializationVersionNumber, 256, 0);
    // Apart from the kind 0x500 the record is complete: an 8-byte value, seven empty maps and no
    // realizations follow, so nothing else can cause the refusal.
    r.i32(64).i32(1).i32(1).i32(0x500).f64(0.0).array(EmptyMaps(7)).i32(0);
    EXPECT_EQ("Invalid data type",
              QuotedAssertion([&] { ReadRecord(&source, r.bytes(), serializationVersionNumber); }));
}

TEST_F(RasterDatasetRecord, EveryCutRecordOfEveryLayoutFails)
{
    int blocks[3];
    int block = 0;
    const QVector<RecordFixture> fixtures { CurrentFixture(blocks), Fixture150000(),       Fixture175000(),
                                            Fixture180002(),        Fixture180050(&block), Fixture201000(&block),
                                            Fixture306013(&block) };
    for (const RecordFixture& fixture : fixtures) {
        // The whole record must be readable first, otherwise the failures of its cut forms would
        // prove nothing.
        ASSERT_TRUE(ReadRecord(&source, fixture.bytes, fixture.version)) << fixture.name;
        for (int n = 0; n < fixture.bytes.size(); ++n)
            EXPECT_FALSE(ReadRecord(&source, fixture.bytes.left(n), fixture.version))
                << fixture.name << " cut at " << n;
    }
}

TEST_F(RasterDatasetRecord, DamagedRealizationMapsAreRefused)
{
    // The pixel bytes are little-endian doubles: this block holds 1.0 and the next one 2.0.
    const int block = Block("000000000000F03F");
    const int other = Block("0000000000000040");
    const int v = serializationVersionNumber;
    // A 1 x 1 double raster with the realization map that the case appends.
    auto record = [&](const std::function<void(RecordBytes&)>& map) {
        RecordBytes r = BaseRecord(v, 256, 2);
        // In order: bit depth, columns, rows, marker kind 0 without a value, and seven empty maps.
        r.i32(64).i32(1).i32(1).i32(0).array(EmptyMaps(7));
        map(r);
        return r.bytes();
    };
    const QByteArray good = record([&](RecordBytes& r) {
        // The map holds one realization, number 0, with two images. The later stamp [5, 9] comes
        // first, followed by [0, 4].
        r.i32(1).i32(0).i32(2).stamp(5, 9, 1, 1);
        ImageRecord(r, 1, 1, 256, 64, {}, other).stamp(0, 4, 1, 1);
        ImageRecord(r, 1, 1, 256, 64, {}, block);
    });
    // This is the control for the cases below, which change the map while the part before it stays
    // the same.
    ASSERT_TRUE(ReadRecord(&source, good, v));

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "overlapping stamps", record([&](RecordBytes& r) {
              // Both stamps are closed and share the instant 4; the good record starts its later
              // image at 5.
              r.i32(1).i32(0).i32(2).stamp(4, 9, 1, 1);
              ImageRecord(r, 1, 1, 256, 64, {}, other).stamp(0, 4, 1, 1);
              ImageRecord(r, 1, 1, 256, 64, {}, block);
          }) },
        { "one realization twice", record([&](RecordBytes& r) {
              // Two entries both carry the number 0. Their stamps are disjoint and their blocks
              // differ, so the repeated number alone is wrong.
              r.i32(2).i32(0).i32(1).stamp(5, 9, 1, 1);
              ImageRecord(r, 1, 1, 256, 64, {}, other).i32(0).i32(1).stamp(0, 4, 1, 1);
              ImageRecord(r, 1, 1, 256, 64, {}, block);
          }) },
        { "one block for two images", record([&](RecordBytes& r) {
              // Realizations 1 and 0 are distinct, but both images name the same block.
              r.i32(2).i32(1).i32(1).stamp(5, 9, 1, 1);
              ImageRecord(r, 1, 1, 256, 64, {}, block).i32(0).i32(1).stamp(0, 4, 1, 1);
              ImageRecord(r, 1, 1, 256, 64, {}, block);
          }) },
        { "image of another grid", record([&](RecordBytes& r) {
              // The image claims 2 columns in a dataset that has 1.
              r.i32(1).i32(0).i32(1).stamp(5, 9, 1, 1);
              ImageRecord(r, 2, 1, 256, 64, {}, block);
          }) },
        { "image of another bit depth", record([&](RecordBytes& r) {
              // The image claims 32 bits where the dataset has 64.
              r.i32(1).i32(0).i32(1).stamp(5, 9, 1, 1);
              ImageRecord(r, 1, 1, 256, 32, {}, block);
          }) },
        { "realization count past the bytes", record([&](RecordBytes& r) { r.i32(-1); }) },
        { "image count past the bytes", record([&](RecordBytes& r) { r.i32(1).i32(0).i32(0x10000000); }) },
        { "colour count past the bytes", record([&](RecordBytes& r) {
              // The image is spelled out field by field to get the false count in. 0x40000000
              // colours of 4 bytes make 2^32 bytes, which is 0 in 32-bit arithmetic, so a wrapped
              // product would not give the count away.
              r.i32(1).i32(0).i32(1).stamp(5, 9, 1, 1).i32(1).i32(1).i32(256).i32(64).i32(0x40000000).i32(block);
          }) },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadRecord(&source, c.bytes, v)) << c.name;
}

// Records before 306014 kept sets of missing values. The value goes to the member that the
// dataset's pixel element is compared with, under the kind that names it; an empty set gives
// -infinity to decimals, all bits set to unsigned 64-bit pixels and no missing value to the other
// integers.
TEST_F(RasterDatasetRecord, OldSetsOfMissingValuesBecomeTheMarkerOfThePixelElement)
{
    struct Case
    {
        const char* name;
        qint32 typeCode; // as the base record of 306013 writes it: 16 decimal, 32 signed, 128 colour
        qint32 bitDepth;
        QVector<double> decimals;
        // Values are kept as 64-bit patterns for signed pixels too, so a negative one appears here
        // as a large unsigned number.
        QVector<quint64> integers;
        // Starts from a default flag, so a member it does not set is expected to keep its default.
        std::function<void(MissingFlag&)> expect;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Half and unsigned 16-bit pixels both end up under kind 0x3000 in valueInt32: 65504.0 as the
    // pattern 0x7BFF, and 65535 as a positive number, not -1.
    const Case cases[] = {
        { "double", 16, 64, { -9999.0 }, {}, [](MissingFlag& f) { f.kind = 0x100; f.valueDouble = -9999.0; } },
        { "double, no value", 16, 64, {}, {}, [&](MissingFlag& f) { f.kind = 0x100; f.valueDouble = -inf; } },
        { "float", 16, 32, { -1.0 }, {}, [](MissingFlag& f) { f.kind = 0x200; f.valueDouble = -1.0; f.valueFloat = -1.0f; } },
        { "float, no value", 16, 32, {}, {}, [&](MissingFlag& f) {
              f.kind = 0x200; f.valueDouble = -inf; f.valueFloat = -float(inf); } },
        // 65504 is the largest half, pattern 0x7BFF; -infinity is 0xFC00 (IEEE 754 binary16)
        { "half", 16, 16, { 65504.0 }, {}, [](MissingFlag& f) { f.kind = 0x3000; f.valueDouble = 65504.0; f.valueInt32 = 0x7BFF; } },
        { "half, no value", 16, 16, {}, {}, [&](MissingFlag& f) { f.kind = 0x3000; f.valueDouble = -inf; f.valueInt32 = 0xFC00; } },
        { "signed 8", 32, 8, {}, { 0xFFFFFFFFFFFFFF80ull }, [](MissingFlag& f) {
              // The low 8 bits are 0x80, which is -128 as a signed byte, while valueUInt64 keeps
              // the full pattern from the record.
              f.kind = 0x1000; f.valueUInt64 = 0xFFFFFFFFFFFFFF80ull; f.valueInt8 = -128; } },
        { "signed 16", 32, 16, {}, { 32767 }, [](MissingFlag& f) { f.kind = 0x2000; f.valueUInt64 = 32767; f.valueInt16 = 32767; } },
        { "signed 32", 32, 32, {}, { 0xFFFFFFFFull }, [](MissingFlag& f) {
              // The upper half of this pattern is zero, yet its low 32 bits alone make -1, so the
              // value needs no sign extension in the record.
              f.kind = 0x3000; f.valueUInt64 = 0xFFFFFFFFull; f.valueInt32 = -1; } },
        { "signed 64", 32, 64, {}, { quint64(-5) }, [](MissingFlag& f) { f.kind = 0x4000; f.valueUInt64 = quint64(-5); f.valueInt64 = -5; } },
        { "signed 16, no value", 32, 16, {}, {}, [](MissingFlag&) {} },
        { "unsigned 8", 1024, 8, {}, { 255 }, [](MissingFlag& f) { f.kind = 0x1400; f.valueUInt64 = 255; f.valueUInt8 = 255; } },
        { "unsigned 16", 1024, 16, {}, { 65535 }, [](MissingFlag& f) { f.kind = 0x3000; f.valueUInt64 = 65535; f.valueInt32 = 65535; } },
        { "unsigned 32", 1024, 32, {}, { 4294967295u }, [](MissingFlag& f) {
              f.kind = 0x3400; f.valueUInt64 = 4294967295u; f.valueUInt32 = 4294967295u; } },
        { "unsigned 64", 1024, 64, {}, { 9 }, [](MissingFlag& f) { f.kind = 0x4400; f.valueUInt64 = 9; } },
        { "unsigned 64, no value", 1024, 64, {}, {}, [](MissingFlag& f) { f.kind = 0x4400; f.valueUInt64 = ~0ull; } },
        { "unsigned 8, no value", 1024, 8, {}, {}, [](MissingFlag&) {} },
        { "colour 8", 128, 8, {}, { 0 }, [](MissingFlag& f) { f.kind = 0x1400; } },
        { "boolean 1", 64, 1, {}, { 1 }, [](MissingFlag& f) { f.kind = 0x4400; f.valueUInt64 = 1; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordBytes r = BaseRecord(306013, c.typeCode, 0);
        r.i32(c.bitDepth).i32(1).i32(1);
        // The old layout holds two sets in a row, decimals and then integers, each led by its
        // count. Both counts are written even when a set is empty.
        r.i32(c.decimals.size());
        for (double d : c.decimals)
            r.f64(d);
        r.i32(c.integers.size());
        for (quint64 u : c.integers)
            r.u64(u);
        // This layout has five maps where the current one has seven; the closing 0 says that no
        // realization follows.
        r.array(EmptyMaps(5)).i32(0);
        auto dataset = ReadRecord(&source, r.bytes(), 306013);
        // The check has to stop the test here, because the marker is read through this pointer
        // below.
        ASSERT_TRUE(dataset);
        MissingFlag expected;
        c.expect(expected);
        const MissingFlag read = dataset->GetMissingFlag();
        EXPECT_EQ(expected.kind, read.kind);
        // Infinity equals itself, so plain equality also covers the empty decimal sets.
        EXPECT_EQ(expected.valueDouble, read.valueDouble);
        EXPECT_EQ(expected.valueFloat, read.valueFloat);
        EXPECT_EQ(expected.valueUInt64, read.valueUInt64);
        EXPECT_EQ(expected.valueUInt32, read.valueUInt32);
        EXPECT_EQ(expected.valueUInt8, read.valueUInt8);
        EXPECT_EQ(expected.valueInt64, read.valueInt64);
        EXPECT_EQ(expected.valueInt32, read.valueInt32);
        EXPECT_EQ(expected.valueInt16, read.valueInt16);
        EXPECT_EQ(expected.valueInt8, read.valueInt8);
    }
}
