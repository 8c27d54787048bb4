/*
 * Feeds hand-written records of older data versions to the raster dataset reader and checks what
 * the dataset holds afterwards. The shared fixtures compose the bytes, and ReadRecord sets the
 * loading version for the length of one read and returns null when the read fails. Versions before
 * 180050 carry their pixels inside the record, while later ones name blocks that must already be
 * in the store. Further tests cover the merging of value counts over realizations, the refusal of
 * damaged pixel blocks, and a save and reload in the current layout.
 */
#include "MRasterDataset.h"
#include "MRasterObservation.h"

#include "FreshBlockStore.h"
#include "RasterRecordFixtures.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// ReadRecord creates its datasets in this source by pointer, so the source is a member that
// outlives the datasets held by a test body.
class RasterOldLayouts : public FreshBlockStore
{
protected:
    RasterTestSource source;
};

// The pixel bytes and colour map of the image of the realization at the time.
QByteArray Pixels(const MRasterDataset& dataset, int realization, qint64 time)
{
    const MRasterObservation* image = dataset.GetConstRasterInfo(realization, time);
    // An absent image gives an empty array, so a comparison with expected bytes fails instead of
    // dereferencing null.
    if (!image)
        return QByteArray();
    // The scope must stay open while the bytes are copied. The QByteArray built from pointer and
    // length is a deep copy, so the result remains valid after check-in.
    MRasterObservation::CheckOutScope scope(*image);
    return QByteArray(image->GetData(), image->GetByteLength());
}

// Old frequency records (data version 180050, wrapped, five maps), one per realization, each with
// the 32-bit keys first..last counted once; the dataset has no realizations of images.
QByteArray FrequencyVector(const QVector<QPair<quint32, quint32>>& ranges)
{
    RecordBytes r = BaseRecord(180050, 0, 0);
    // In order: data-type code 1, 32 bits, one row, one column, then two empty sets of missing
    // values.
    r.i32(1).i32(32).i32(1).i32(1).i32(0).i32(0);
    r.i32(ranges.size());
    for (const auto& range : ranges) {
        RecordBytes maps;
        // Two empty maps come before the 32-bit one, whose entry count follows. The range 0..10000
        // gives 10001.
        maps.i32(0).i32(0).i32(range.second - range.first + 1);
        // Keys run downwards, as in the other fixtures. The test precedes the decrement, so 1..3
        // starts at 4 and yields 3, 2, 1, and a range starting at 0 still ends although the key is
        // unsigned.
        for (quint32 key = range.second + 1; key-- > range.first;)
            maps.i32(key).i32(1);
        // Two more empty maps complete the five.
        maps.i32(0).i32(0);
        // The maps are wrapped, which means a 32-bit byte length goes before them.
        r.array(maps.bytes());
    }
    // The realization map is empty, so the counts are all that the record supplies.
    r.i32(0);
    return r.bytes();
}

} // namespace

TEST_F(RasterOldLayouts, Version150000KeepsItsInlinePixelsAsNewBlocks)
{
    const RecordFixture fixture = Fixture150000();
    // Taken before the read, because the block made for the inline pixels is expected to get the
    // next free id.
    const int firstNewBlock = ProjectDataManager().NextBlockId();
    bool atEnd = false;
    auto dataset = ReadRecord(&source, fixture.bytes, fixture.version, &atEnd);
    ASSERT_TRUE(dataset);
    // Reaching the end shows that every field was taken at its right width; a misread field would
    // leave bytes over.
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(256, dataset->GetDataType()); // code 0
    EXPECT_EQ(32, dataset->GetRasterBitDepth());
    EXPECT_EQ(QStringLiteral("r"), dataset->GetDisplayName());
    // The start flag 0x0101 is read by its low byte: closed.
    EXPECT_EQ(QList<TimeStamp> { TimeStamp(0, 0, true, true) }, dataset->GetRasterIntervals(0));
    const MRasterObservation* image = dataset->GetConstRasterInfo(0, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(256, image->Type());
    EXPECT_EQ(firstNewBlock, image->GetBlockId());
    // The pixel bytes stay in the record's little-endian order: 0000C03F is 0x3FC00000, or 1.5.
    EXPECT_EQ(QByteArray::fromHex("0000C03F003C1CC6"), Pixels(*dataset, 0, 0));
    const MissingFlag missing = dataset->GetMissingFlag();
    EXPECT_EQ(0x200, missing.kind);
    // The record has a single decimal entry, yet both the double and the float field must carry
    // it.
    EXPECT_EQ(-9999.0, missing.valueDouble);
    EXPECT_EQ(-9999.0f, missing.valueFloat);
    double value = 0.0;
    // The arguments are realization, column, row and time, followed by the output.
    EXPECT_TRUE(dataset->GetValue(0, 0, 0, 0, value));
    EXPECT_EQ(1.5, value);
    EXPECT_FALSE(dataset->GetValue(0, 1, 0, 0, value)); // -9999, the float marker
    // These counts come from the record's own map and not from the pixels, neither of which is
    // 2.5.
    EXPECT_EQ((QMap<double, int> { { 2.5, 2 } }), dataset->Counts().doubleFrequencies);
}

TEST_F(RasterOldLayouts, Version175000ReadsColourTablesAndMergesFrequenciesOfRealizations)
{
    const RecordFixture fixture = Fixture175000();
    bool atEnd = false;
    auto dataset = ReadRecord(&source, fixture.bytes, fixture.version, &atEnd);
    ASSERT_TRUE(dataset);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(4096, dataset->GetDataType()); // code 3
    EXPECT_EQ(8, dataset->GetRasterBitDepth());
    EXPECT_EQ(2, dataset->GetRealizationCount());
    // The record lists [10, 20) first, but the intervals come back in time order.
    EXPECT_EQ((QList<TimeStamp> { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false) }),
              dataset->GetRasterIntervals(0));
    // A realization without images still counts towards the two above.
    EXPECT_TRUE(dataset->GetRasterIntervals(1).isEmpty());
    const MRasterObservation* image = dataset->GetConstRasterInfo(0, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(4096, image->Type());
    EXPECT_EQ(QVector<unsigned int> { 0xFF123456u }, image->GetColorMap());
    EXPECT_EQ(QByteArray::fromHex("0105FF07"), Pixels(*dataset, 0, 5));
    EXPECT_EQ(QByteArray::fromHex("02060806"), Pixels(*dataset, 0, 15));
    // The set's 255 marks the 8-bit pixels holding 255.
    quint64 value = 0;
    EXPECT_TRUE(dataset->GetValue(0, 1, 0, 5, value));
    EXPECT_EQ(5u, value);
    // Column 0 of row 1 is byte 1 * 2 + 0 = 2 of 0105FF07, which is FF.
    EXPECT_FALSE(dataset->GetValue(0, 0, 1, 5, value));
    // {1: 2, 5: 1} and {1: 3, 7: 1} added key by key.
    EXPECT_EQ((QMap<unsigned char, int> { { 1, 5 }, { 5, 1 }, { 7, 1 } }), dataset->Counts().int8Frequencies);
}

TEST_F(RasterOldLayouts, Version180002ReadsColourVectorsAndKeepsPixelsOfEveryValue)
{
    const RecordFixture fixture = Fixture180002();
    auto dataset = ReadRecord(&source, fixture.bytes, fixture.version);
    ASSERT_TRUE(dataset);
    EXPECT_EQ(1024, dataset->GetDataType()); // code 1
    const MRasterObservation* image = dataset->GetConstRasterInfo(0, 5);
    ASSERT_TRUE(image);
    EXPECT_EQ(1024, image->Type());
    EXPECT_EQ((QVector<unsigned int> { 0xFF000000u, 0xFFFFFFFFu }), image->GetColorMap());
    // With both sets empty no value is marked missing, so 65535, the highest 16-bit value, must
    // read as an ordinary pixel below.
    EXPECT_EQ(0, dataset->GetMissingFlag().kind);
    quint64 value = 0;
    EXPECT_TRUE(dataset->GetValue(0, 2, 0, 5, value));
    EXPECT_EQ(65535u, value);
    EXPECT_TRUE(dataset->GetValue(0, 0, 0, 5, value));
    EXPECT_EQ(2u, value);
}

TEST_F(RasterOldLayouts, Version180050ReadsImageRecordsWithOldTypeCodes)
{
    int block = 0;
    const RecordFixture fixture = Fixture180050(&block);
    auto dataset = ReadRecord(&source, fixture.bytes, fixture.version);
    ASSERT_TRUE(dataset);
    EXPECT_EQ(2048, dataset->GetDataType());
    EXPECT_EQ(1, dataset->GetRasterBitDepth());
    // Time 2 is the end of the stamp 1..2, which is closed there and so includes it.
    const MRasterObservation* image = dataset->GetConstRasterInfo(0, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(2048, image->Type());
    // The image keeps the id of the block the fixture saved; nothing is copied into a new one.
    EXPECT_EQ(block, image->GetBlockId());
    // Byte 0xFF then bit 0 of 0x01: pixel 8 (column 2, row 2) is 1.
    quint64 value = 0;
    EXPECT_TRUE(dataset->GetValue(0, 2, 2, 1, value));
    EXPECT_EQ(1u, value);
}

TEST_F(RasterOldLayouts, Versions201000And306013ReadOneFrequencyRecordAndSets)
{
    int block = 0;
    RecordFixture fixture = Fixture201000(&block);
    auto unsignedRaster = ReadRecord(&source, fixture.bytes, fixture.version);
    ASSERT_TRUE(unsignedRaster);
    EXPECT_EQ(1024, unsignedRaster->GetDataType());
    // Both sets are empty here too, but unlike the 16-bit raster of 180002 this one gets a marker,
    // the largest 64-bit value.
    EXPECT_EQ(0x4400, unsignedRaster->GetMissingFlag().kind);
    EXPECT_EQ(std::numeric_limits<quint64>::max(), unsignedRaster->GetMissingFlag().valueUInt64);
    EXPECT_EQ((QMap<quint64, int> { { 7, 1 } }), unsignedRaster->Counts().int64Frequencies);
    quint64 value = 0;
    EXPECT_TRUE(unsignedRaster->GetValue(0, 0, 0, 0, value));
    EXPECT_EQ(7u, value);

    // The block variable is only an output of the fixtures, so it can be reused while the first
    // raster is alive.
    fixture = Fixture306013(&block);
    auto decimalRaster = ReadRecord(&source, fixture.bytes, fixture.version);
    ASSERT_TRUE(decimalRaster);
    EXPECT_EQ(256, decimalRaster->GetDataType()); // the base record's old code 16
    EXPECT_EQ(0x100, decimalRaster->GetMissingFlag().kind);
    // The empty decimal set yields negative infinity as the marker, which the second pixel holds.
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), decimalRaster->GetMissingFlag().valueDouble);
    EXPECT_EQ((QMap<double, int> { { 1.5, 1 } }), decimalRaster->Counts().doubleFrequencies);
    double decimal = 0.0;
    EXPECT_TRUE(decimalRaster->GetValue(0, 0, 0, 0, decimal));
    EXPECT_EQ(1.5, decimal);
    EXPECT_FALSE(decimalRaster->GetValue(0, 1, 0, 0, decimal)); // -infinity
}

TEST_F(RasterOldLayouts, MergingStopsAfterTheRealizationThatTakesAMapPast10000Keys)
{
    // 10001 keys after the first realization: the second is not merged.
    auto past = ReadRecord(&source, FrequencyVector({ { 0, 10000 }, { 20000, 20000 } }), 180050);
    ASSERT_TRUE(past);
    // The limit is tested between realizations, so a single map of 10001 keys is kept whole.
    EXPECT_EQ(10001, past->Counts().int32Frequencies.size());
    EXPECT_FALSE(past->Counts().int32Frequencies.contains(20000));
    // 10000 keys are not past the limit.
    auto at = ReadRecord(&source, FrequencyVector({ { 1, 10000 }, { 20000, 20000 }, { 30000, 30000 } }), 180050);
    ASSERT_TRUE(at);
    // The second realization is merged at 10000 keys and brings the map to 10001, so the third,
    // with key 30000, is left out.
    EXPECT_EQ(10001, at->Counts().int32Frequencies.size());
    EXPECT_TRUE(at->Counts().int32Frequencies.contains(20000));
    EXPECT_FALSE(at->Counts().int32Frequencies.contains(30000));
    // Sums of equal keys over realizations.
    auto sums = ReadRecord(&source, FrequencyVector({ { 1, 3 }, { 2, 4 } }), 180050);
    ASSERT_TRUE(sums);
    // Keys 1..3 and 2..4 overlap in 2 and 3, which are therefore counted twice.
    EXPECT_EQ((QMap<unsigned int, int> { { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 1 } }), sums->Counts().int32Frequencies);
}

TEST_F(RasterOldLayouts, DamagedInlinePixelsAreRefusedBeforeAnythingIsAllocated)
{
    // Fixture150000 with its realization block replaced.
    const QByteArray whole = Fixture150000().bytes;
    const RecordBytes band = RecordBytes().i32(1).stamp(0, 0, 1, 1);
    // The block is the last 64 bytes: its length (8), image count (4), stamp (24), rows, columns,
    // bit depth and colour count (16), pixel length (4) and pixels (8). A change to the layout of
    // Fixture150000 must be followed here.
    const int blockStart = whole.size() - (8 + 4 + 24 + 16 + 4 + 8);
    auto withBlock = [&](const QByteArray& block) {
        return RecordBytes().raw(whole.left(blockStart)).raw(block).bytes();
    };
    // Prefixes the true length, so that in cases built with it the damage lies inside the block
    // and not in its size.
    auto inner = [&](const QByteArray& bytes) { return RecordBytes().i64(bytes.size()).raw(bytes).bytes(); };
    // An intact block built with the same helpers has to load first, otherwise the refusals below
    // could stem from the helpers themselves.
    ASSERT_TRUE(ReadRecord(
        &source,
        withBlock(
            inner(RecordBytes().raw(band.bytes()).i32(1).i32(2).i32(32).i32(0).array(QByteArray(8, '\0')).bytes())),
        150000));

    struct Case
    {
        const char* name;
        // Includes the 64-bit length, so a case can also give a wrong one.
        QByteArray block;
    };
    // A 1 x 2 grid of 32 bits needs 8 bytes, so 7 are too few. The huge grid needs 2^30 * 2^30 *
    // 2^6 = 2^66 bits, which would wrap to 0 in 64-bit arithmetic and make any pixel length look
    // sufficient. In the repeated stamp both images are complete by themselves, so only their
    // combination is refused.
    const Case cases[] = {
        { "length past the stream", RecordBytes().i64(qint64(1) << 40).i32(0).bytes() },
        { "negative length", RecordBytes().i64(-1).i32(0).bytes() },
        // The block is whole but its own record is cut.
        { "cut band", inner(RecordBytes().raw(band.bytes()).i32(1).i32(2).i32(32).bytes()) },
        { "pixels shorter than the grid",
          inner(RecordBytes().raw(band.bytes()).i32(1).i32(2).i32(32).i32(0).array(QByteArray(7, '\0')).bytes()) },
        { "grid past any byte array", inner(RecordBytes()
                                                .raw(band.bytes())
                                                .i32(0x40000000)
                                                .i32(0x40000000)
                                                .i32(64)
                                                .i32(0)
                                                .array(QByteArray(8, '\0'))
                                                .bytes()) },
        { "no rows", inner(RecordBytes().raw(band.bytes()).i32(0).i32(2).i32(32).i32(0).array(QByteArray()).bytes()) },
        { "image count past the block", inner(RecordBytes().i32(1000).bytes()) },
        { "colour count past the block", inner(RecordBytes().raw(band.bytes()).i32(1).i32(2).i32(32).i32(-2).bytes()) },
        { "one stamp twice", inner(RecordBytes()
                                       .i32(2)
                                       .stamp(0, 0)
                                       .i32(1)
                                       .i32(2)
                                       .i32(32)
                                       .i32(0)
                                       .array(QByteArray(8, '\0'))
                                       .stamp(0, 0)
                                       .i32(1)
                                       .i32(2)
                                       .i32(32)
                                       .i32(0)
                                       .array(QByteArray(8, '\0'))
                                       .bytes()) },
    };
    for (const Case& c : cases) {
        const int firstNewBlock = ProjectDataManager().NextBlockId();
        EXPECT_FALSE(ReadRecord(&source, withBlock(c.block), 150000)) << c.name;
        // Images read before the damage are gone with their blocks.
        QByteArray bytes;
        // Goes over each id handed out during the failed read; if there was none, the loop does
        // nothing.
        for (int id = firstNewBlock; id < ProjectDataManager().NextBlockId(); ++id)
            EXPECT_FALSE(ReadDataBlock(id, bytes)) << c.name << " block " << id;
    }
}

TEST_F(RasterOldLayouts, AnOldProjectSavedAgainKeepsItsPixelsColoursAndCounts)
{
    QByteArray project;
    {
        // The old dataset lives only in this inner scope, so it is destroyed before the data
        // manager is reset.
        const RecordFixture fixture = Fixture175000();
        auto old = ReadRecord(&source, fixture.bytes, fixture.version);
        ASSERT_TRUE(old);
        QDataStream out(&project, QIODevice::WriteOnly);
        // Project data goes out before the dataset, and the restore below has to take them in the
        // same order.
        ASSERT_TRUE(SaveProjectData(out, false));
        ASSERT_TRUE(old->SaveToStream(out));
    }
    ResetDataManager();
    QDataStream in(project);
    ASSERT_TRUE(RestoreProjectData(in, false));
    // SaveToStream puts a class code before the base record. ReadRecord expects bytes without it,
    // so it is taken off here.
    qint32 classCode = 0;
    in >> classCode;
    EXPECT_EQ(2, classCode);
    const QByteArray record = project.mid(int(in.device()->pos()));
    // Saving writes the current layout whatever version was loaded, hence the current version
    // number.
    auto saved = ReadRecord(&source, record, serializationVersionNumber);
    ASSERT_TRUE(saved);
    EXPECT_EQ(4096, saved->GetDataType());
    EXPECT_EQ((QList<TimeStamp> { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false) }),
              saved->GetRasterIntervals(0));
    EXPECT_EQ(QByteArray::fromHex("0105FF07"), Pixels(*saved, 0, 5));
    EXPECT_EQ(QByteArray::fromHex("02060806"), Pixels(*saved, 0, 15));
    EXPECT_EQ(QVector<unsigned int> { 0xFF123456u }, saved->GetConstRasterInfo(0, 15)->GetColorMap());
    // The old set with its one entry 255 is now a flag with an 8-bit value.
    EXPECT_EQ(0x1400, saved->GetMissingFlag().kind);
    EXPECT_EQ(255u, saved->GetMissingFlag().valueUInt8);
    quint64 value = 0;
    EXPECT_FALSE(saved->GetValue(0, 0, 1, 5, value)); // 255 is still missing
    EXPECT_TRUE(saved->GetValue(0, 1, 0, 5, value));
    // The merged counts survive as one record: key 1 stays at 2 + 3 = 5 and is not added up again.
    EXPECT_EQ((QMap<unsigned char, int> { { 1, 5 }, { 5, 1 }, { 7, 1 } }), saved->Counts().int8Frequencies);
}
