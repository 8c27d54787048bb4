#pragma once
// Hand-written raster dataset records of every data version that changed the layout, each with the
// blocks its image records name, and the raster data source the datasets are read into.

#include "MDataSource.h"
#include "MRasterDataset.h"
#include "ProjectDataStore.h"
#include "RecordBytes.h"
#include "VersionNumbers.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVector>

#include <memory>

// The common record reader makes raster datasets only in a source of this kind.
class RasterTestSource : public MDataSource
{
public:
    RasterTestSource() : MDataSource(QString(), 0) { mType = RasterSource; }
};

// A raster dataset whose value counts a test can read.
class InspectedRaster : public MRasterDataset
{
public:
    using MRasterDataset::MRasterDataset;
    const RealizationRasterDataFrequencies& Counts() const { return mFrequencies; }
};

// The dataset base record as a reader of the version takes it (no class code): dataset id 0x30001,
// the name "r" where the version keeps it apart, no metadata, time bounds [0, 100), no folder, no
// statistics and no variogram models.
inline RecordBytes BaseRecord(int version, qint32 dataType, qint32 realizations)
{
    RecordBytes b;
    b.i32(0x30001);
    if (version >= 201001)
        b.i32(dataType);
    if (version >= 170006)
        b.i8(0);
    if (version < 170009)
        b.i32(2).hex("0072");
    if (version < 180000)
        b.i32(0);
    if (version >= 170004)
        b.i32(0);
    else
        b.i32(-1).i32(-1);
    b.stamp(0, 100, 1, 0);
    b.i32(0);
    b.i32(realizations).i32(0).i32(0).i32(0);
    return b;
}

// An image record: rows, columns, data type, bit depth, colour map and block id.
inline RecordBytes& ImageRecord(RecordBytes& b, qint32 rows, qint32 columns, qint32 type, qint32 bitDepth,
                                const QVector<quint32>& colors, qint32 block)
{
    b.i32(rows).i32(columns).i32(type).i32(bitDepth).i32(colors.size());
    for (quint32 color : colors)
        b.i32(color);
    return b.i32(block);
}

// n maps without entries.
inline QByteArray EmptyMaps(int n)
{
    RecordBytes b;
    for (int k = 0; k < n; ++k)
        b.i32(0);
    return b.bytes();
}

// A record and the data version it is read at.
struct RecordFixture
{
    const char* name;
    int version;
    QByteArray bytes;
};

// Dataset blocks in a fresh store; fixtures ask for them before composing their image records.
inline int Block(const char* hex) { return SaveDataBlock(QByteArray::fromHex(hex)); }

// Current layout: a 3 x 2 half-float dataset with two realizations, three images in all.
// Blocks: [10, 20) and [20, 30) of realization 0, then [20, 30) of realization 1; the pixels of
// each are 1.0 (0x3C00), then the missing pattern 0x7BFF, then 2.0 (0x4000) four times.
inline RecordFixture CurrentFixture(int blocks[3])
{
    for (int k = 0; k < 3; ++k)
        blocks[k] = Block("003CFF7B0040004000400040");
    RecordBytes r = BaseRecord(serializationVersionNumber, 256, 2);
    r.i32(16).i32(2).i32(3);
    r.i32(0x3000).i32(0x7BFF);
    // seven maps; only the half-float one holds keys: 0x4000 once, 0x3C00 four times
    r.array(RecordBytes().raw(EmptyMaps(6)).i32(2).i16(0x4000).i32(1).i16(0x3C00).i32(4).bytes());
    r.i32(2);
    r.i32(1).i32(1).stamp(20, 30, 1, 0);
    ImageRecord(r, 2, 3, 256, 16, {}, blocks[2]);
    r.i32(0).i32(2).stamp(20, 30, 1, 0);
    ImageRecord(r, 2, 3, 256, 16, {}, blocks[1]).stamp(10, 20, 1, 0);
    ImageRecord(r, 2, 3, 256, 16, {}, blocks[0]);
    return { "current", serializationVersionNumber, r.bytes() };
}

// Data version 150000: bands without a data type (decimal), a data-type code, sets of missing
// values, one unwrapped frequency record per realization, pixels inside the record. A 2 x 1 float
// raster whose missing value is -9999; the pixels are 1.5 and -9999 as little-endian floats.
inline RecordFixture Fixture150000()
{
    RecordBytes band;
    band.i32(1);
    band.stamp(0, 0, 0x0101, 1);
    band.i32(1).i32(2).i32(32).i32(0).array(QByteArray::fromHex("0000C03F003C1CC6"));
    RecordBytes r = BaseRecord(150000, 0, 1);
    r.i32(0).i32(32).i32(1).i32(2);
    r.i32(1).f64(-9999.0).i32(0);
    // five unwrapped maps; the double one holds 2.5 twice
    r.i32(1).raw(EmptyMaps(4)).i32(1).f64(2.5).i32(2);
    r.i64(band.size()).raw(band.bytes());
    return { "150000", 150000, r.bytes() };
}

// The pixels' colour table of 175000 as QColor records (colour model 1 = RGB, 16-bit channels): opaque
// 0x12, 0x34, 0x56, whose 32-bit value is 0xFF123456.
inline QByteArray OneColor()
{
    return RecordBytes().i8(1).i16(0xFFFF).i16(0x1212).i16(0x3434).i16(0x5656).i16(0).bytes();
}

// Data version 175000: bands with a data-type code and a QColor table, wrapped frequency records
// (five maps) per realization. A 2 x 2 colour-index raster of 8 bits, two realizations: the first
// with images written latest first, the second empty. Missing value 255.
inline RecordFixture Fixture175000()
{
    RecordBytes images;
    images.i32(2);
    images.stamp(10, 20, 1, 0)
        .i32(2)
        .i32(2)
        .i32(3)
        .i32(8)
        .i32(1)
        .raw(OneColor())
        .array(QByteArray::fromHex("02060806"));
    images.stamp(0, 10, 1, 0).i32(2).i32(2).i32(3).i32(8).i32(1).raw(OneColor()).array(QByteArray::fromHex("0105FF07"));
    const QByteArray none = RecordBytes().i32(0).bytes();
    RecordBytes r = BaseRecord(175000, 0, 2);
    r.i32(3).i32(8).i32(2).i32(2);
    r.i32(0).i32(1).u64(255);
    // 8-bit maps {1: 2, 5: 1} and {1: 3, 7: 1}, each in its own byte array
    r.i32(2);
    r.array(RecordBytes().i32(2).i8(5).i32(1).i8(1).i32(2).raw(EmptyMaps(4)).bytes());
    r.array(RecordBytes().i32(2).i8(7).i32(1).i8(1).i32(3).raw(EmptyMaps(4)).bytes());
    r.i64(images.size()).raw(images.bytes());
    r.i64(none.size()).raw(none);
    return { "175000", 175000, r.bytes() };
}

// Data version 180002: bands with a colour vector. A 3 x 1 unsigned 16-bit raster without missing
// values (both sets empty); pixels 2, 2, 65535.
inline RecordFixture Fixture180002()
{
    RecordBytes images;
    images.i32(1).stamp(5, 5, 1, 1);
    images.i32(1)
        .i32(3)
        .i32(1)
        .i32(16)
        .i32(2)
        .i32(0xFF000000)
        .i32(0xFFFFFFFF)
        .array(QByteArray::fromHex("02000200FFFF"));
    RecordBytes r = BaseRecord(180002, 0, 1);
    r.i32(1).i32(16).i32(1).i32(3);
    r.i32(0).i32(0);
    r.i32(1).array(RecordBytes().i32(0).i32(0).i32(0).i32(0).raw(EmptyMaps(1)).bytes());
    r.i64(images.size()).raw(images.bytes());
    return { "180002", 180002, r.bytes() };
}

// Data version 180050: the realization map with image records (old type codes), and still a
// vector of frequency records. A 3 x 3 boolean raster of 1 bit: 9 pixels take 2 bytes.
inline RecordFixture Fixture180050(int* block)
{
    *block = Block("FF01");
    RecordBytes r = BaseRecord(180050, 0, 1);
    r.i32(2).i32(1).i32(3).i32(3);
    r.i32(0).i32(0);
    r.i32(0);
    r.i32(1).i32(0).i32(1).stamp(1, 2, 1, 1);
    ImageRecord(r, 3, 3, 2, 1, {}, *block);
    return { "180050", 180050, r.bytes() };
}

// Data version 201000: one wrapped frequency record of five maps, the data-type code still apart.
// A 1 x 1 unsigned 64-bit raster with an empty set of missing values; the 64-bit map holds 7 once.
inline RecordFixture Fixture201000(int* block)
{
    *block = Block("0700000000000000");
    RecordBytes r = BaseRecord(201000, 0, 1);
    r.i32(1).i32(64).i32(1).i32(1);
    r.i32(0).i32(0);
    r.array(RecordBytes().raw(EmptyMaps(3)).i32(1).u64(7).i32(1).raw(EmptyMaps(1)).bytes());
    r.i32(1).i32(0).i32(1).stamp(0, 0, 1, 1);
    ImageRecord(r, 1, 1, 1, 64, {}, *block);
    return { "201000", 201000, r.bytes() };
}

// Data version 306013: the base record carries the data type in its old code (16 = decimal),
// missing values still as sets. A 2 x 1 double raster with an empty decimal set.
inline RecordFixture Fixture306013(int* block)
{
    *block = Block("000000000000F83F000000000000F0FF");
    RecordBytes r = BaseRecord(306013, 16, 1);
    r.i32(64).i32(1).i32(2);
    r.i32(0).i32(0);
    r.array(RecordBytes().raw(EmptyMaps(4)).i32(1).f64(1.5).i32(1).bytes());
    r.i32(1).i32(0).i32(1).stamp(0, 0, 1, 1);
    ImageRecord(r, 1, 2, 256, 64, {}, *block);
    return { "306013", 306013, r.bytes() };
}

// Reads a record at its version into a new dataset of the source; null when the read fails.
inline std::unique_ptr<InspectedRaster> ReadRecord(MDataSource* source, const QByteArray& bytes, int version,
                                                   bool* atEnd = nullptr)
{
    const int previous = loadingVersionNumber;
    loadingVersionNumber = version;
    std::unique_ptr<InspectedRaster> dataset(new InspectedRaster(source, QString()));
    QDataStream in(bytes);
    const bool read = dataset->RestoreFromStream(in);
    loadingVersionNumber = previous;
    if (atEnd)
        *atEnd = in.atEnd();
    if (!read)
        dataset.reset();
    return dataset;
}
