/*
 * Checks the binary record of MRasterDataSource: its exact bytes, the conversion from stored edges
 * to bounds, and the records a restore must refuse. Write and Read wrap SaveToStream and
 * RestoreFromStream around a byte array, which comes either from a written source or from values
 * streamed by hand. The record has a fixed order: type, next dataset id, dataset count, the
 * datasets, the edges west, south, east and north, then columns, rows, display size and step. Each
 * test that reads opens a LoadingVersionScope first and holds it to its end.
 */
#include "MRasterDataSource.h"

#include "MRasterBand.h"
#include "MRasterDataset.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include <cmath>

namespace {

// A failed save marks the test as failed without stopping it, so the caller still gets whatever
// StreamBytes returns.
QByteArray Write(MRasterDataSource& source)
{
    return StreamBytes([&](QDataStream& out) { EXPECT_TRUE(source.SaveToStream(out)); });
}

// Hands back only the verdict of the restore. QDataStream reads big-endian with 8-byte doubles by
// default, which is the layout the hex text of the first test spells out.
bool Read(const QByteArray& bytes, MRasterDataSource& source)
{
    QDataStream in(bytes);
    return source.RestoreFromStream(in);
}

TEST(RasterSourceRecord, BytesOfAGridWithoutDatasets)
{
    // The constructor takes rows before columns, while the record holds columns first. With the
    // origin at 0, 0 the east and north edges equal the width and height.
    MRasterDataSource source(QString(), 2, 3, QRectF(0.0, 0.0, 30.0, 20.0), 5 << 16);
    // Big-endian: type 0, next id 0x00050000, no datasets; west 0, south 0, east 30
    // (1.875 * 2^4 = 0x403E...), north 20 (1.25 * 2^4 = 0x4034...); 3 columns, 2 rows, display
    // size 2000 = 0x7D0, step 1.0 = 0x3FF0....
    const QByteArray expected = QByteArray::fromHex("00000000"
                                                    "00050000"
                                                    "00000000"
                                                    "0000000000000000"
                                                    "0000000000000000"
                                                    "403E000000000000"
                                                    "4034000000000000"
                                                    "00000003"
                                                    "00000002"
                                                    "000007D0"
                                                    "3FF0000000000000");
    EXPECT_EQ(Write(source).toHex(), expected.toHex());
}

TEST(RasterSourceRecord, ReadingTurnsTheEdgesIntoBounds)
{
    LoadingVersionScope version(400021);
    const QByteArray bytes = StreamBytes([](QDataStream& out) {
        // The casts fix each integer at 4 bytes. A dataset count of 0 lets the edges follow at
        // once.
        out << qint32(0) << qint32(9 << 16) << qint32(0);
        // West 1, south 2, east 4, north 10: bounds (1, 2, 3, 8).
        out << 1.0 << 2.0 << 4.0 << 10.0;
        out << qint32(6) << qint32(4) << qint32(2000) << 1.0;
    });
    // Nothing of the expected grid goes into the constructor, so the values checked below must
    // come from the record.
    MRasterDataSource source(QString(), 0);
    ASSERT_TRUE(Read(bytes, source));
    EXPECT_EQ(source.GetBounds(), QRectF(1.0, 2.0, 3.0, 8.0));
    unsigned columns = 0;
    unsigned rows = 0;
    source.GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 6u);
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(source.GetObjectCount(), 24u);
    EXPECT_EQ(source.GetNextDatasetId(), 9 << 16);
    EXPECT_EQ(source.GetType(), MDataSource::RasterSource);
    // Pixel (5, 3): 1 + 0.5 * 5.5 = 3.75, 10 - 2 * 3.5 = 3.
    QPointF centre;
    // Column comes before row, and rows count down from the north edge: row 3 is the southernmost,
    // its centre half a pixel height (1) above south 2.
    ASSERT_TRUE(source.GetPixelCenter(5, 3, centre));
    EXPECT_EQ(centre, QPointF(3.75, 3.0));
}

TEST(RasterSourceRecord, WrittenAndReadBackGivesTheSameGrid)
{
    LoadingVersionScope version(400021);
    // 3000 columns exceed the display size of 2000, so the step becomes 3000 / 2000 = 1.5 and the
    // 1000 rows shrink to 666.67, cut to 666.
    MRasterDataSource written(QString(), 1000, 3000, QRectF(-10.5, 2.25, 3000.0, 1000.0), 3 << 16);
    MRasterDataSource read(QString(), 0);
    ASSERT_TRUE(Read(Write(written), read));
    EXPECT_EQ(read.GetBounds(), written.GetBounds());
    EXPECT_EQ(read.GetObjectCount(), 3000000u);
    EXPECT_EQ(read.GetMaxDisplaySize(), 2000);
    EXPECT_EQ(read.GetDisplayStep(), 1.5);
    unsigned width = 0;
    unsigned height = 0;
    read.GetDisplayDims(width, height);
    EXPECT_EQ(width, 2000u);
    EXPECT_EQ(height, 666u);
}

TEST(RasterSourceRecord, EveryCutOfTheRecordFailsTheRead)
{
    LoadingVersionScope version(400021);
    MRasterDataSource written(QString(), 2, 3, QRectF(0.0, 0.0, 30.0, 20.0), 5 << 16);
    const QByteArray bytes = Write(written);
    // Three integers, four doubles, three integers and a double: 12 + 32 + 12 + 8 = 64 bytes.
    ASSERT_EQ(bytes.size(), 64);
    // Stops at 63 bytes, since the whole record is valid. A new source for each cut keeps one read
    // from affecting the next.
    for (int size = 0; size < bytes.size(); ++size) {
        MRasterDataSource read(QString(), 0);
        EXPECT_FALSE(Read(bytes.left(size), read)) << size << " bytes";
    }
}

TEST(RasterSourceRecord, CountsAndStepsNoGridHasAreRefused)
{
    LoadingVersionScope version(400021);
    struct Case
    {
        const char* what;
        qint32 columns, rows, displaySize;
        double step;
        bool accepted;
    };
    // Each refused row differs from the sound one in a single field, so that field alone accounts
    // for the refusal.
    const Case cases[] = {
        { "sound", 3, 2, 2000, 1.0, true },
        { "negative columns", -3, 2, 2000, 1.0, false },
        { "negative rows", 3, -1, 2000, 1.0, false },
        { "no display size", 3, 2, 0, 1.0, false },
        { "step not a number", 3, 2, 2000, std::nan(""), false },
        { "infinite step", 3, 2, 2000, HUGE_VAL, false },
        { "negative step", 3, 2, 2000, -1.5, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            out << qint32(0) << qint32(0) << qint32(0) << 0.0 << 0.0 << 30.0 << 20.0;
            out << c.columns << c.rows << c.displaySize << c.step;
        });
        MRasterDataSource read(QString(), 0);
        EXPECT_EQ(Read(bytes, read), c.accepted);
    }
}

TEST(RasterSourceRecord, EdgesWithoutAFiniteRectangleAreRefused)
{
    LoadingVersionScope version(400021);
    struct Case
    {
        const char* what;
        double west, south, east, north;
        bool accepted;
    };
    // The width of 2e300 still lies below the largest double, about 1.8e308, so large edges alone
    // are no reason to refuse.
    const double huge = 1e300;
    const Case cases[] = {
        { "sound", 0.0, 0.0, 30.0, 20.0, true },
        { "huge but finite", -huge, -huge, huge, huge, true },
        { "west not a number", std::nan(""), 0.0, 30.0, 20.0, false },
        { "north not a number", 0.0, 0.0, 30.0, std::nan(""), false },
        { "infinite east", 0.0, 0.0, HUGE_VAL, 20.0, false },
        { "infinite south", 0.0, -HUGE_VAL, 30.0, 20.0, false },
        // Finite edges whose distance is not: east - west overflows to infinity.
        { "width past the largest double", -1.7e308, 0.0, 1.7e308, 20.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            out << qint32(0) << qint32(0) << qint32(0) << c.west << c.south << c.east << c.north;
            out << qint32(3) << qint32(2) << qint32(2000) << 1.0;
        });
        MRasterDataSource read(QString(), 0);
        EXPECT_EQ(Read(bytes, read), c.accepted);
    }
}

TEST(RasterSourceRecord, AVectorDatasetInARasterRecordFailsTheRead)
{
    LoadingVersionScope version(400021);
    // Type 0 with one dataset whose kind is 1 (vector).
    const QByteArray bytes =
        StreamBytes([](QDataStream& out) { out << qint32(0) << qint32(1) << qint32(1) << qint32(1); });
    // The four integers are type 0, next id 1, count 1 and the kind; no grid follows them.
    MRasterDataSource read(QString(), 0);
    EXPECT_FALSE(Read(bytes, read));
}

class RasterSourceRecordWithDatasets : public FreshBlockStore
{
};

TEST_F(RasterSourceRecordWithDatasets, DatasetsComeBackBeforeTheGrid)
{
    LoadingVersionScope version(400021);
    MRasterDataSource written(QString(), 2, 3, QRectF(0.0, 0.0, 30.0, 20.0), 5 << 16);
    const int id = written.NewRasterDataset(QStringLiteral("counts"), 512, 16, 1, QStringLiteral("a"));
    // Six values for 3 columns by 2 rows. MRasterBand takes the columns first, unlike the source's
    // constructor.
    const qint16 pixels[6] = { -3, -2, -1, 0, 1, 2 };
    const MRasterBand band(3, 2, 512, 16, reinterpret_cast<const char*>(pixels), QVector<unsigned int>());
    ASSERT_TRUE(written.AddRasterValues(id, 0, TimeStamp(10, 20, true, true), band, true, true));
    written.NewRasterDataset(QStringLiteral("empty"), 256, 64, 1, QString());

    MRasterDataSource read(QString(), 0);
    ASSERT_TRUE(Read(Write(written), read));
    EXPECT_EQ(read.GetDatasetIds(), (QList<DataId> { DataId(id), DataId(id + 1) }));
    EXPECT_EQ(read.GetNextDatasetId(), id + 2);
    // The grid follows the datasets in the stream, so correct bounds also show that reading the
    // datasets consumed exactly their own bytes.
    EXPECT_EQ(read.GetBounds(), QRectF(0.0, 0.0, 30.0, 20.0));
    EXPECT_EQ(read.GetObjectCount(), 6u);
    EXPECT_EQ(read.GetRasterBitDepth(id), 16);
    qint64 value = 0;
    // Column 2 of row 1 is index 1 * 3 + 2 = 5, the last pixel, and time 15 lies within the
    // image's span from 10 to 20.
    ASSERT_TRUE(read.GetRasterValue(id, 0, 2, 1, 15, value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(read.GetDisplayName(id + 1), QStringLiteral("empty"));
}

} // namespace
