#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MVectorDataSource.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "RasterRecordFixtures.h"

#include <QDataStream>

#include <gtest/gtest.h>

namespace {

class DataSourceRasterRecord : public FreshBlockStore
{
};

// The common data-source record: kind, next dataset id, one dataset with its class code.
QByteArray SourceRecord(qint32 sourceKind, qint32 classCode, const QByteArray& dataset)
{
    return RecordBytes().i32(sourceKind).i32(0x30002).i32(1).i32(classCode).raw(dataset).bytes();
}

bool Read(MDataSource& source, const QByteArray& bytes)
{
    QDataStream in(bytes);
    LoadingVersionScope version(serializationVersionNumber);
    return source.RestoreFromStream(in);
}

} // namespace

TEST_F(DataSourceRasterRecord, ARasterSourceMakesARasterDatasetForClassCode2)
{
    int blocks[3];
    const QByteArray dataset = CurrentFixture(blocks).bytes;
    RasterTestSource source;
    ASSERT_TRUE(Read(source, SourceRecord(0, 2, dataset)));
    EXPECT_EQ(QList<DataId> { DataId(0x30001) }, source.GetDatasetIds());
    const auto* raster = dynamic_cast<const MRasterDataset*>(source.GetDataset(0x30001));
    ASSERT_TRUE(raster);
    EXPECT_EQ(16, raster->GetRasterBitDepth());
    EXPECT_EQ(2, raster->GetRasterIntervals(0).size());
    EXPECT_EQ(0x30002, source.GetNextDatasetId());
}

TEST_F(DataSourceRasterRecord, KindsOfSourceAndDatasetMustAgree)
{
    int blocks[3];
    const QByteArray dataset = CurrentFixture(blocks).bytes;
    // A raster dataset in a record of a vector source, and a vector class code in a raster one.
    RasterTestSource raster;
    EXPECT_FALSE(Read(raster, SourceRecord(1, 2, dataset)));
    EXPECT_FALSE(Read(raster, SourceRecord(0, 1, dataset)));
    // A vector source refuses the record of a raster source, which would fill it with raster datasets.
    MVectorDataSource vector(QString(), 1, 0);
    EXPECT_FALSE(Read(vector, SourceRecord(0, 2, dataset)));
    EXPECT_TRUE(vector.GetDatasetIds().isEmpty());
}

TEST_F(DataSourceRasterRecord, EveryCutRecordFails)
{
    int blocks[3];
    const QByteArray record = SourceRecord(0, 2, CurrentFixture(blocks).bytes);
    for (int n = 0; n < record.size(); ++n) {
        RasterTestSource source;
        EXPECT_FALSE(Read(source, record.left(n))) << n;
    }
}

TEST_F(DataSourceRasterRecord, TheRasterDataSourceReadsItsDatasetsThenItsGrid)
{
    int blocks[3];
    const QByteArray dataset = CurrentFixture(blocks).bytes;
    // The grid of the fixture: west, south, east, north, 3 columns, 2 rows, display size and step.
    const QByteArray record = RecordBytes()
                                  .raw(SourceRecord(0, 2, dataset))
                                  .f64(0.0)
                                  .f64(0.0)
                                  .f64(30.0)
                                  .f64(20.0)
                                  .i32(3)
                                  .i32(2)
                                  .i32(2000)
                                  .f64(1.0)
                                  .bytes();
    MRasterDataSource source(QString(), 0);
    ASSERT_TRUE(Read(source, record));
    unsigned columns = 0;
    unsigned rows = 0;
    source.GetRasterDims(columns, rows);
    EXPECT_EQ(3u, columns);
    EXPECT_EQ(2u, rows);
    const auto* raster = dynamic_cast<const MRasterDataset*>(source.GetDataset(0x30001));
    ASSERT_TRUE(raster);
    double value = 0.0;
    EXPECT_TRUE(raster->GetValue(1, 2, 1, 25, value));
    EXPECT_EQ(2.0, value);

    // Written back, the record is the one read.
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        ASSERT_TRUE(source.SaveToStream(out));
    }
    EXPECT_EQ(record.toHex(), written.toHex());
}

TEST_F(DataSourceRasterRecord, AnOldRecordWithAnUnknownSourceKindFails)
{
    // The layout before version 130000 starts with the kind and the next dataset id; a kind that
    // names no kind of source is damage, refused before it is taken as one (UBSan reported the cast).
    for (const qint32 kind : { -1, 3, 7, 0x7fffffff }) {
        RasterTestSource source;
        const QByteArray record = RecordBytes().i32(kind).i32(0x30002).bytes();
        QDataStream in(record);
        LoadingVersionScope version(120000);
        EXPECT_FALSE(source.RestoreFromStream(in)) << kind;
        EXPECT_EQ(QDataStream::ReadCorruptData, in.status()) << kind;
    }
}
