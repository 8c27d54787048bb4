/*
 * Checks the binary record of weight rows keyed by time stamp against bytes written by hand. One
 * small map and its hex text serve both directions: saving the map must give exactly those bytes,
 * and reading them must give the map back. The same bytes cut short, and records with impossible
 * counts, must make reading fail. The last test feeds older layouts to the skipping reader, which
 * goes by the loading version, a setting made outside the stream that has to be in place before
 * the reader runs.
 */
#include "VersionNumbers.h"
#include "WeightRowsRecord.h"

#include <gtest/gtest.h>

// Record bytes are written out by hand from the layout: qint32 counts, stamps as two qint64 times
// and two qint32 flags, rows as qint32 block ids, all big-endian; the last stamp comes first.

namespace {
// Sets the block id alone, since that is the one part of a row the record holds.
egoNeighbors RowWithBlock(qint32 id)
{
    egoNeighbors row;
    row.mBlockId = id;
    return row;
}

WeightRowsRecord::RowsByTime TwoStamps()
{
    WeightRowsRecord::RowsByTime rows;
    rows.insert(TimeStamp(10, 20, true, false), { RowWithBlock(5), RowWithBlock(-1) });
    rows.insert(TimeStamp(30, 30, true, true), { RowWithBlock(7) });
    return rows;
}

// The stamp at 30 (1E) leads although the map holds it last, followed by its row count 1 and block
// id 7. The stamp from 10 (0A) to 20 (14) comes next with flags 1 and 0, and FFFFFFFF is block id
// -1. In all that is 4 + 32 + 36 = 72 bytes.
const char* const kTwoStampsHex = "00000002"
                                  "000000000000001E"
                                  "000000000000001E"
                                  "00000001"
                                  "00000001"
                                  "00000001"
                                  "00000007"
                                  "000000000000000A"
                                  "0000000000000014"
                                  "00000001"
                                  "00000000"
                                  "00000002"
                                  "00000005"
                                  "FFFFFFFF";
} // namespace

TEST(WeightRowsRecord, BytesFromTheLastStampToTheFirst)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        WeightRowsRecord::Save(out, TwoStamps());
    }
    // toHex gives lower-case digits, so the expected text is lowered to match.
    EXPECT_EQ(QByteArray(kTwoStampsHex).toLower(), bytes.toHex());
}

TEST(WeightRowsRecord, RestoresEveryStampAndBlockId)
{
    QDataStream in(QByteArray::fromHex(kTwoStampsHex));
    WeightRowsRecord::RowsByTime rows;
    ASSERT_TRUE(WeightRowsRecord::Restore(in, rows));
    ASSERT_EQ(2, rows.size());
    // Keys come out in ascending order although the record runs backwards, so index 0 is the stamp
    // from 10 to 20.
    const QList<TimeStamp> stamps = rows.keys();
    EXPECT_EQ(TimeStamp(10, 20, true, false), stamps[0]);
    EXPECT_EQ(TimeStamp(30, 30, true, true), stamps[1]);
    const QVector<egoNeighbors>& first = rows.first();
    ASSERT_EQ(2, first.size());
    EXPECT_EQ(5, first[0].mBlockId);
    EXPECT_EQ(-1, first[1].mBlockId);
    EXPECT_EQ(7, rows.last()[0].mBlockId);

    // A count of zero is a whole record: it reads as success with an empty map, not as a failure.
    QDataStream empty(QByteArray::fromHex("00000000"));
    WeightRowsRecord::RowsByTime none;
    EXPECT_TRUE(WeightRowsRecord::Restore(empty, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(WeightRowsRecord, ShortOrDamagedRecordsFail)
{
    const QByteArray good = QByteArray::fromHex(kTwoStampsHex);
    // Cuts at 0 to 71 bytes fall inside every field and on each boundary between fields. The full
    // 72 bytes are left out because that length reads well.
    for (int length = 0; length < good.size(); ++length) {
        QDataStream in(good.left(length));
        WeightRowsRecord::RowsByTime rows;
        EXPECT_FALSE(WeightRowsRecord::Restore(in, rows)) << "cut at " << length;
    }
    // Adjacent literals join, so these are four records. In the last two the stamp is whole and
    // just the row count is wrong.
    const char* const damaged[] = {
        "7FFFFFFF", // stamp count beyond the bytes
        "FFFFFFFF", // negative stamp count
        "00000001"
        "0000000000000001"
        "0000000000000002"
        "00000001"
        "00000001"
        "7FFFFFFF", // row count beyond
        "00000001"
        "0000000000000001"
        "0000000000000002"
        "00000001"
        "00000001"
        "80000000", // negative row count
    };
    for (const char* hex : damaged) {
        QDataStream in(QByteArray::fromHex(hex));
        WeightRowsRecord::RowsByTime rows;
        EXPECT_FALSE(WeightRowsRecord::Restore(in, rows)) << hex;
    }
}

TEST(WeightRowsRecord, OldRowsAreReadPastAndDropped)
{
    // One stamp [1, 2]; two rows: the first with one neighbour (id 9, numbers 0.5 and 1), the
    // second with none; then a marker the caller reads next.
    const QByteArray stamp = QByteArray::fromHex("00000001"
                                                 "0000000000000001"
                                                 "0000000000000002"
                                                 "00000001"
                                                 "00000001");
    // Getting this value next shows that the skip ended exactly at the end of the record; a byte
    // too few or too many would give another number.
    const QByteArray marker = QByteArray::fromHex("12345678");

    // Before version 130000 the numbers are doubles.
    SetQuenderwickVersionLoading(QStringLiteral("1.20.0"));
    {
        // A row is its neighbour count, then an id and two numbers for each neighbour. With 8-byte
        // numbers the first row takes 4 + 4 + 16 = 24 bytes, and the empty one just its 4-byte
        // count.
        QDataStream in(stamp
                       + QByteArray::fromHex("00000002"
                                             "00000001"
                                             "00000009"
                                             "3FE0000000000000"
                                             "3FF0000000000000"
                                             "00000000")
                       + marker);
        ASSERT_TRUE(WeightRowsRecord::SkipLegacy(in));
        qint32 next = 0;
        in >> next;
        EXPECT_EQ(0x12345678, next);
    }
    // From 130000 on floats, 4 bytes each in the streams of that time (data version 8).
    SetQuenderwickVersionLoading(QStringLiteral("1.80.0"));
    {
        const QByteArray record = stamp
                                  + QByteArray::fromHex("00000002"
                                                        "00000001"
                                                        "00000009"
                                                        "3F000000"
                                                        "3F800000"
                                                        "00000000");
        QDataStream in(record + marker);
        // From data version Qt_4_6 on, QDataStream reads a float as 8 bytes by default. Without
        // the older version here the two 4-byte numbers would be taken as one.
        in.setVersion(QDataStream::Qt_4_2);
        ASSERT_TRUE(WeightRowsRecord::SkipLegacy(in));
        qint32 next = 0;
        in >> next;
        EXPECT_EQ(0x12345678, next);

        // The record is 28 + 24 = 52 bytes. The longest cut, 51, loses one byte of the last row's
        // zero count, so even an empty row must be read in full.
        for (int length = 0; length < record.size(); ++length) {
            QDataStream cut(record.left(length));
            cut.setVersion(QDataStream::Qt_4_2);
            EXPECT_FALSE(WeightRowsRecord::SkipLegacy(cut)) << "cut at " << length;
        }
        // One row claims 2147483647 neighbours and the stream ends there.
        QDataStream huge(stamp
                         + QByteArray::fromHex("00000001"
                                               "7FFFFFFF"));
        EXPECT_FALSE(WeightRowsRecord::SkipLegacy(huge));
    }
    // The loading version outlives the streams above, so it is moved off the old value before
    // other tests run.
    SetQuenderwickVersionLoading(QStringLiteral("4.00.021"));
}
