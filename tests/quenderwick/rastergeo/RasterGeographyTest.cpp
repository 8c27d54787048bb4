/*
 * Exercises a raster geography on its own: the arithmetic between pixel indexes, columns, rows and
 * rectangles, the refusal of unusable grids, and the record it writes and reads. Most tests build
 * the same small grid and compare it with hand-worked numbers. The record tests either send a
 * saved geography through a byte array or assemble the older layouts field by field, since the
 * current writer produces only one layout. Reading depends on the process-wide loading version and
 * changes the next geography id, so the fixture sets the one before each test and puts the other
 * back afterwards.
 */
#include "AdjacencySet.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "VersionNumbers.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "StreamBytes.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

// Expected pixels and rectangles are worked by hand from the grid rule: pixel width = width /
// columns, pixel height = height / rows, column 0 west, row 0 north, index = column + row x columns.

namespace {
// Shared fixture for the grid tests. It guards the two process-wide values that reading records
// depends on or changes, so that the tests can run in any order.
class RasterGeography : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        savedNextId = MGeoData::GetNextId();
        // Records written by the current code are read back under the current version; tests of
        // older layouts override this for their own scope.
        loadingVersionNumber = serializationVersionNumber;
    }
    void TearDown() override
    {
        // Reading a record sets the process's next geography id.
        MGeoData::SetNextId(savedNextId);
        FreshBlockStore::TearDown();
    }

    // 3 columns x 4 rows over (0, 0, 30, 40): pixels of 10 x 10.
    static std::unique_ptr<MRasterData> Grid3x4(const TimeStamp& time = TimeStamp(10, 20, true, false))
    {
        // Initialize takes rows before columns, so the 3 x 4 grid is passed as (4, 3). The
        // expectation only reports a failure; the geography is returned either way.
        auto geography = std::make_unique<MRasterData>(QStringLiteral("grid"), time, DateAndTime, QString());
        EXPECT_TRUE(geography->Initialize(4, 3, QRectF(0, 0, 30, 40)));
        return geography;
    }

    static QByteArray Saved(MRasterData& geography)
    {
        // The check sits inside the callback, so a refused save fails the test although the bytes
        // written so far are still returned.
        return StreamBytes([&](QDataStream& out) { EXPECT_TRUE(geography.SaveToStream(out)); });
    }

    static bool Restore(MRasterData& geography, const QByteArray& bytes)
    {
        // The stream reads the given bytes from their start, and the result tells only whether the
        // geography accepted them. Bytes left over go unnoticed here; a test that cares has to
        // keep its own stream.
        QDataStream in(bytes);
        return geography.RestoreFromStream(in);
    }

    // The geography base record as data versions 103000 to 170003 wrote it (no static flag, no
    // metadata; the name from 130000; the time format as two flags before 107000), with no parent
    // objects and no weight sets.
    static void WriteOldBase(QDataStream& out, int version, const QString& name, qint32 id, qint32 nextId)
    {
        // The reader has no field marks to go by, so each branch must match the version exactly.
        // At 104000 the record starts with the id and carries two one-byte flags; at 111000 it
        // still has no name but has the four-byte format; at 150000 it has both.
        if (version >= 130000)
            out << name;
        out << id << nextId;
        if (version >= 107000)
            out << qint32(DateAndTime);
        else
            out << qint8(1) << qint8(1);
        out << qint32(-1) << quint32(0) << quint32(0);
    }

    // A raster data source record without datasets: 3 columns x 4 rows over x 0..30, y 0..40.
    // Before 130000 the common part held four maps of dataset texts (empty here), from 102001 to
    // 120001 one more map, and the object count.
    static void WriteEmptySource(QDataStream& out, int version, qint32 type = 0)
    {
        // Type 0 is accepted inside a raster geography, while type 1 stands for a vector source
        // and makes the read fail.
        out << type << qint32(0x30000);
        if (version < 130000) {
            out << quint32(0) << quint32(0) << quint32(0) << quint32(0);
            if (version >= 102001 && version <= 120001)
                out << quint32(0);
            // The count is 3 x 4 = 12 and must agree with the dimensions written below.
            out << qint32(12);
        }
        out << qint32(0);
        // Columns come before rows here, the reverse of the argument order of Initialize.
        out << 0.0 << 0.0 << 30.0 << 40.0 << qint32(3) << qint32(4) << qint32(2000) << 1.0;
    }

    int savedNextId = 0;
};

TEST_F(RasterGeography, PixelIndexesColumnsAndRows)
{
    const auto geography = Grid3x4();
    EXPECT_EQ(geography->GetObjectCount(), 12u);
    struct Case
    {
        int index;
        unsigned column;
        unsigned row;
        bool inside;
    };
    // 7 = 1 + 2 x 3; 12 = 0 + 4 x 3 lies on the fifth row of four; 11 is the last pixel.
    const Case cases[] = { { 0, 0, 0, true }, { 7, 1, 2, true }, { 11, 2, 3, true }, { 12, 0, 4, false } };
    // Both outputs start at 99, a value no case expects, so a call that left them alone would
    // show. Index 12 is refused, yet its column and row are still written as 0 and 4.
    for (const Case& c : cases) {
        unsigned column = 99;
        unsigned row = 99;
        EXPECT_EQ(geography->ColRowFromIndex(c.index, column, row), c.inside) << c.index;
        EXPECT_EQ(column, c.column) << c.index;
        EXPECT_EQ(row, c.row) << c.index;
        // The way back makes no range check: (0, 4) gives 0 + 4 x 3 = 12 although that row does
        // not exist.
        EXPECT_EQ(geography->IndexFromColRow(c.column, c.row), c.index);
    }
    unsigned column = 0;
    unsigned row = 0;
    // For negative indexes only the refusal is checked, not what the outputs hold. The smallest
    // int is included because it cannot be negated without overflow.
    EXPECT_FALSE(geography->ColRowFromIndex(-1, column, row));
    EXPECT_FALSE(geography->ColRowFromIndex(std::numeric_limits<int>::min(), column, row));
}

TEST_F(RasterGeography, PixelRectanglesRunFromTheNorthRow)
{
    const auto geography = Grid3x4();
    QRectF rect;
    // Rows count down from the north while y grows upwards, so the lower edge is (rows - 1 - row)
    // x pixel height: for row 0 that is (4 - 1 - 0) x 10 = 30.
    ASSERT_TRUE(geography->GetPixelBounds(0, 0, rect));
    EXPECT_EQ(rect, QRectF(0, 30, 10, 10)); // x 0..10, y 30..40: the top row
    ASSERT_TRUE(geography->GetPixelBounds(2, 3, rect));
    EXPECT_EQ(rect, QRectF(20, 0, 10, 10)); // the south-east pixel
    // Lower edge (4 - 1 - 2) x 10 = 10, left edge 1 x 10 = 10.
    ASSERT_TRUE(geography->GetPixelBounds(1, 2, rect));
    EXPECT_EQ(rect, QRectF(10, 10, 10, 10));

    const QRectF untouched(1, 2, 3, 4);
    // One column too far, one row too far, and the largest unsigned value for both, which would
    // wrap to 0 if 1 were added before the comparison. A refused call must leave the caller's
    // rectangle as it was.
    for (const auto& cell : { std::make_pair(3u, 0u), std::make_pair(0u, 4u), std::make_pair(~0u, ~0u) }) {
        rect = untouched;
        EXPECT_FALSE(geography->GetPixelBounds(cell.first, cell.second, rect));
        EXPECT_EQ(rect, untouched);
    }
}

TEST_F(RasterGeography, ARectangularGridOrdersRowsFirst)
{
    // 2 rows x 5 columns over (100, 200, 50, 8): pixels 10 wide and 4 high.
    MRasterData geography(QStringLiteral("strip"), TimeStamp(0), DateOnly, QString());
    // Unequal dimensions, an origin away from zero and pixels that are not square make any swap of
    // rows and columns or a forgotten offset visible.
    ASSERT_TRUE(geography.Initialize(2, 5, QRectF(100, 200, 50, 8)));
    unsigned columns = 0;
    unsigned rows = 0;
    geography.GetRasterDataSource()->GetRasterDims(columns, rows);
    EXPECT_EQ(columns, 5u);
    EXPECT_EQ(rows, 2u);
    unsigned column = 0;
    unsigned row = 0;
    // 9 = 4 + 1 x 5: the last column of the second row, which is also the last pixel.
    EXPECT_TRUE(geography.ColRowFromIndex(9, column, row));
    EXPECT_EQ(column, 4u);
    EXPECT_EQ(row, 1u);
    QRectF rect;
    // Left edge 100 + 4 x 10 = 140; row 1 is the southern one, so its lower edge is 200 + (2 - 1 -
    // 1) x 4 = 200.
    ASSERT_TRUE(geography.GetPixelBounds(4, 1, rect));
    EXPECT_EQ(rect, QRectF(140, 200, 10, 4));
}

TEST_F(RasterGeography, GridsThatCannotBeSetUpAreRefused)
{
    struct Case
    {
        int rows;
        int columns;
        QRectF bounds;
        const char* why;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite inputs are not enough. In the last case x and width are both representable, but their
    // sum 2e308 exceeds the largest double, about 1.8e308, so the east edge would be infinite.
    const Case cases[] = {
        { 0, 3, QRectF(0, 0, 30, 40), "no rows" },
        { 4, 0, QRectF(0, 0, 30, 40), "no columns" },
        { -4, 3, QRectF(0, 0, 30, 40), "negative rows" },
        { 65536, 32768, QRectF(0, 0, 30, 40), "2^31 pixels, one more than an int indexes" },
        { 4, 3, QRectF(0, 0, 0, 40), "no width" },
        { 4, 3, QRectF(0, 0, 30, -40), "negative height" },
        { 4, 3, QRectF(nan, 0, 30, 40), "x not a number" },
        { 4, 3, QRectF(0, 0, inf, 40), "infinite width" },
        { 4, 3, QRectF(1e308, 0, 1e308, 40), "east edge beyond the doubles" },
    };
    for (const Case& c : cases) {
        // A new geography for each case, so that nothing can carry over from the one before.
        MRasterData geography(QStringLiteral("bad"), TimeStamp(0), DateOnly, QString());
        EXPECT_FALSE(geography.Initialize(c.rows, c.columns, c.bounds)) << c.why;
        // A refused grid leaves no data source behind, and the queries that follow must cope with
        // that: they answer invalid and zero objects.
        EXPECT_EQ(geography.GetRasterDataSource(), nullptr) << c.why;
        EXPECT_FALSE(geography.IsValid()) << c.why;
        EXPECT_EQ(geography.GetObjectCount(), 0u) << c.why;
    }
    // 46340^2 = 2147395600 pixels still fit an int.
    MRasterData large(QStringLiteral("large"), TimeStamp(0), DateOnly, QString());
    // 46340 is the longest side of a square grid that fits: 46341 x 46341 = 2147488281 is above
    // the int limit of 2147483647.
    EXPECT_TRUE(large.Initialize(46340, 46340, QRectF(0, 0, 1, 1)));
    EXPECT_TRUE(large.IsValid());
}

TEST_F(RasterGeography, DatasetIdsCarryTheGeographyId)
{
    const auto geography = Grid3x4();
    EXPECT_TRUE(geography->IsValid());
    // The raster accessor and the general one must return the same object, not two sources.
    EXPECT_EQ(geography->GetRasterDataSource(), geography->GetDataSource());
    // The geography id sits in the upper 16 bits. Geography 3, for example, starts its datasets at
    // 3 x 65536 = 196608, which leaves 65536 numbers before the range of geography 4.
    EXPECT_EQ(geography->GetRasterDataSource()->GetNextDatasetId(), geography->GetId() << 16);
}

TEST_F(RasterGeography, PropertiesDescribeTheGrid)
{
    const auto geography = Grid3x4();
    // The projection is kept as an ordinary metadata tag, so setting the tag is enough for
    // GetProjectionName to find it.
    geography->GetMetaData().setTag(QStringLiteral("Projection"), QStringLiteral("UTM 33N"));
    geography->SetStatic(true);
    const GeoProps props = geography->GetProperties();
    EXPECT_EQ(props.id, geography->GetId());
    EXPECT_EQ(props.name, QStringLiteral("grid"));
    EXPECT_EQ(props.geoType, 8);
    EXPECT_EQ(props.timeFormat, DateAndTime);
    EXPECT_TRUE(props.isStatic);
    EXPECT_EQ(props.metaData.value(QStringLiteral("Projection")).toString(), QStringLiteral("UTM 33N"));
    EXPECT_EQ(props.timeBounds, TimeStamp(10, 20, true, false));
    EXPECT_EQ(props.bounds, QRectF(0, 0, 30, 40));
    EXPECT_EQ(props.objectCount, 12u);
    EXPECT_EQ(props.columns, 3);
    EXPECT_EQ(props.rows, 4);
    EXPECT_DOUBLE_EQ(props.pixelWidth, 10.0);
    EXPECT_DOUBLE_EQ(props.pixelHeight, 10.0);
    EXPECT_TRUE(props.datasetIds.isEmpty());
    EXPECT_TRUE(props.weightSets.isEmpty());
    EXPECT_EQ(geography->GetProjectionName(), QStringLiteral("UTM 33N"));

    // Each weight set of the geography appears under its id.
    auto* set = new AdjacencySet(QStringLiteral("clusters"), geography.get(), true, false);
    // The set has its id from construction; adding it to the geography must not change it, because
    // the properties are looked up by this number.
    const int setId = set->GetId();
    ASSERT_TRUE(geography->AddSpatialWeightSet(set));
    // Properties are taken again because the earlier copy was filled before the set existed.
    const GeoProps withSet = geography->GetProperties();
    ASSERT_EQ(withSet.weightSets.keys(), QList<int> { setId });
    EXPECT_EQ(withSet.weightSets[setId].name, QStringLiteral("clusters"));
    EXPECT_TRUE(withSet.weightSets[setId].isClusterSet);

    // Without the tag the projection name is empty rather than an error.
    MRasterData bare(QStringLiteral("bare"), TimeStamp(0), DateOnly, QString());
    EXPECT_EQ(bare.GetProjectionName(), QString());
}

TEST_F(RasterGeography, TheBoxCarriesTheTimeBoundsAndTheirClosedEnds)
{
    struct Case
    {
        TimeStamp time;
        unsigned char closedEnds;
    };
    // Upper four bits: start closed; lower four: end closed.
    const Case cases[] = {
        { TimeStamp(10, 20, true, false), 0xF0 },
        { TimeStamp(10, 20, false, true), 0x0F },
        { TimeStamp(10, 20, false, false), 0x00 },
        { TimeStamp(-5, 20, true, true), 0xFF },
    };
    for (const Case& c : cases) {
        const auto geography = Grid3x4(c.time);
        // The geography has no datasets, so its bounds are exactly the ones given at construction,
        // including a negative start.
        EXPECT_EQ(geography->GetTimeBounds(), c.time);
        const RectInT box = geography->GetBoundingRect();
        EXPECT_EQ(box.xmin, 0.0);
        EXPECT_EQ(box.xmax, 30.0);
        EXPECT_EQ(box.ymin, 0.0);
        EXPECT_EQ(box.ymax, 40.0);
        EXPECT_EQ(box.tmin, double(c.time.startTime));
        EXPECT_EQ(box.tmax, double(c.time.endTime));
        EXPECT_EQ(box.closedEnds, c.closedEnds);
    }
}

TEST_F(RasterGeography, ARecordComesBackWhole)
{
    const auto geography = Grid3x4(TimeStamp(-100, 250, false, true));
    geography->GetMetaData().setTag(QStringLiteral("History"), QStringLiteral("made by hand"));
    const QByteArray bytes = Saved(*geography);

    // The record ends with the geography's own time bounds: -100, 250, open start, closed end.
    const QByteArray tail =
        StreamBytes([](QDataStream& out) { out << qint64(-100) << qint64(250) << qint32(0) << qint32(1); });
    EXPECT_TRUE(bytes.endsWith(tail));

    // Name, time and format differ from those saved, so matching values afterwards can only have
    // come from the record.
    MRasterData read(QString(), TimeStamp(0), DateOnly, QString());
    ASSERT_TRUE(Restore(read, bytes));
    EXPECT_EQ(read.GetId(), geography->GetId());
    EXPECT_EQ(read.GetName(), QStringLiteral("grid"));
    EXPECT_EQ(read.GetTheTimeFormat(), DateAndTime);
    EXPECT_EQ(read.GetTimeBounds(), TimeStamp(-100, 250, false, true));
    EXPECT_EQ(read.GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("made by hand"));
    EXPECT_TRUE(read.IsValid());
    EXPECT_EQ(read.GetObjectCount(), 12u);
    QRectF rect;
    ASSERT_TRUE(read.GetPixelBounds(2, 3, rect));
    EXPECT_EQ(rect, QRectF(20, 0, 10, 10));
    // Written again it gives the same bytes.
    EXPECT_EQ(Saved(read), bytes);
}

TEST_F(RasterGeography, AGeographyWithoutGridWritesNoRecord)
{
    // Initialize is never called, so there is no data source to write.
    MRasterData geography(QStringLiteral("none"), TimeStamp(0), DateOnly, QString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The device is open and writable, which leaves the missing grid as the reason for the
    // refusal.
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    EXPECT_FALSE(geography.SaveToStream(out));
}

TEST_F(RasterGeography, Version150000TakesTimesFromTheSourceAndTagsFromTheStream)
{
    // Has to be alive while the record is read, since the reader chooses the layout by the loading
    // version.
    const LoadingVersionScope version(150000);
    const QByteArray bytes = StreamBytes([](QDataStream& out) {
        WriteOldBase(out, 150000, QStringLiteral("old grid"), 3, 4);
        WriteEmptySource(out, 150000);
        // At this version the source is followed directly by history and projection; there are no
        // time bounds and no distance unit.
        out << QStringLiteral("imported 2004") << QStringLiteral("Lambert");
    });
    MRasterData read(QString(), TimeStamp(7, 9, true, true), DateOnly, QString());
    ASSERT_TRUE(Restore(read, bytes));
    EXPECT_EQ(read.GetId(), 3);
    EXPECT_EQ(read.GetName(), QStringLiteral("old grid"));
    EXPECT_EQ(read.GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("imported 2004"));
    EXPECT_EQ(read.GetProjectionName(), QStringLiteral("Lambert"));
    EXPECT_FALSE(read.GetMetaData().tagExists(QStringLiteral("Distance unit")));
    // A source without datasets has the empty time bounds, which replace the [7, 9] given.
    EXPECT_EQ(read.GetTimeBounds(), TimeStamp::Invalid);
    EXPECT_EQ(read.GetObjectCount(), 12u);
}

TEST_F(RasterGeography, OlderRecordsByVersion)
{
    // The flags say which optional fields follow the source at a version. They steer both the
    // writing of the record and the expectations.
    struct Case
    {
        int version;
        bool timeBounds;
        bool oldStamp;
        bool projection;
        bool unit;
    };
    // 104000: old stamp, no projection; 111000: neither; 111001: projection; 160000: bounds and
    // unit; 170003: the last with tags in the record.
    const Case cases[] = {
        { 104000, false, true, false, false }, { 111000, false, false, false, false },
        { 111001, false, false, true, false }, { 160000, true, false, true, true },
        { 170003, true, false, true, true },
    };
    for (const Case& c : cases) {
        const LoadingVersionScope version(c.version);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            WriteOldBase(out, c.version, QStringLiteral("g"), 2, 3);
            WriteEmptySource(out, c.version);
            // The order of the fields is fixed: time bounds, history, old stamp, projection, unit.
            // All but the history depend on the version.
            if (c.timeBounds)
                out << qint64(5) << qint64(15) << qint32(0x100) << qint32(0x101); // only the low bytes count
            out << QStringLiteral("history");
            // The stamp of [1, 2] is read past and has no effect: the time bounds expected for
            // 104000 are still the empty ones.
            if (c.oldStamp)
                out << qint64(1) << qint64(2) << qint32(1) << qint32(1);
            if (c.projection)
                out << QStringLiteral("proj");
            if (c.unit)
                out << QStringLiteral("metre");
        });
        MRasterData read(QString(), TimeStamp(0), DateOnly, QString());
        QDataStream in(bytes);
        ASSERT_TRUE(read.RestoreFromStream(in)) << c.version;
        // The whole record must be consumed. An old stamp left unread, for example, would shift
        // everything stored after the geography.
        EXPECT_TRUE(in.atEnd()) << c.version;
        EXPECT_EQ(read.GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("history")) << c.version;
        EXPECT_EQ(read.GetProjectionName(), c.projection ? QStringLiteral("proj") : QString()) << c.version;
        EXPECT_EQ(read.GetMetaData().tagExists(QStringLiteral("Distance unit")), c.unit) << c.version;
        // 0x100 has the low byte 0 and gives an open start; 0x101 has the low byte 1 and gives a
        // closed end.
        EXPECT_EQ(read.GetTimeBounds(), c.timeBounds ? TimeStamp(5, 15, false, true) : TimeStamp::Invalid) << c.version;
    }
}

TEST_F(RasterGeography, CutAndForeignRecordsFail)
{
    const auto geography = Grid3x4();
    const QByteArray bytes = Saved(*geography);
    // Tries each proper prefix, from no bytes at all to one byte short, with a new geography each
    // time. Since the last fields are the time bounds, even a cut in the final flag must be
    // noticed.
    for (int length = 0; length < bytes.size(); ++length) {
        MRasterData read(QString(), TimeStamp(0), DateOnly, QString());
        EXPECT_FALSE(Restore(read, bytes.left(length))) << length;
    }

    // A record of a vector source inside a raster geography is damage.
    const LoadingVersionScope version(150000);
    const QByteArray vector = StreamBytes([](QDataStream& out) {
        WriteOldBase(out, 150000, QStringLiteral("g"), 2, 3);
        WriteEmptySource(out, 150000, 1);
        // The rest of the record is complete for 150000, so only the source type can cause the
        // refusal.
        out << QStringLiteral("history") << QStringLiteral("proj");
    });
    MRasterData read(QString(), TimeStamp(0), DateOnly, QString());
    EXPECT_FALSE(Restore(read, vector));
}

} // namespace
