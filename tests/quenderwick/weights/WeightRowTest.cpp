/*
 * Checks how a row of neighbours becomes bytes, is stored as a block and is read back. EncodeBlock
 * and DecodeBlock convert between neighbours and bytes, while an egoNeighbors built from
 * neighbours saves them at once and keeps the block id that GetNeighbors reads through. Copies
 * share that id, so removing the block of one row also affects its copies. The last two tests
 * cover stream forms: a row as its block id, and an older neighbour record whose layout depends on
 * the version being loaded.
 */
#include "ProjectDataStore.h"
#include "VersionNumbers.h"
#include "egoNeighbors.h"

#include <QBuffer>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

// Block bytes are built by hand from the record layout: a big-endian qint32 count, then per
// neighbour a qint32 id and three 8-byte IEEE doubles (floats under the default double precision).

namespace {
class WeightRows : public ::testing::Test
{
protected:
    // The tests save blocks and expect some ids to be unreadable, so the store is reset on both
    // sides of each test.
    void SetUp() override { ResetDataManager(); }
    void TearDown() override { ResetDataManager(); }
};

// The arguments follow the order of the stored record: id, weight, angle, distance.
neighborDatum Datum(qint32 id, float weight, float angle, float distance)
{
    neighborDatum d;
    d.id = id;
    d.weight = weight;
    d.angle = angle;
    d.distance = distance;
    return d;
}

// Compares position by position with exact float equality. A row holding a NaN is never equal to
// itself, and -0.0 equals 0.0, so those values need checks of their own.
bool SameNeighbors(const QVector<neighborDatum>& a, const QVector<neighborDatum>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].weight != b[i].weight || a[i].angle != b[i].angle
            || a[i].distance != b[i].distance)
            return false;
    return true;
}
} // namespace

TEST_F(WeightRows, DefaultDatumAndRow)
{
    const neighborDatum d;
    EXPECT_EQ(0, d.id);
    EXPECT_EQ(1.0f, d.weight);
    EXPECT_EQ(0.0f, d.angle);
    EXPECT_EQ(0.0f, d.distance);
    egoNeighbors row;
    EXPECT_EQ(-1, row.mBlockId);
    // Starts with one entry to show that reading a row without a block succeeds and empties the
    // output.
    QVector<neighborDatum> out = { d };
    EXPECT_TRUE(row.GetNeighbors(out));
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(WeightRows, BlockRecordBytes)
{
    // One neighbour takes 4 + 4 + 3 * 8 = 32 bytes.
    const QByteArray bytes = egoNeighbors::EncodeBlock({ Datum(7, 0.5f, 0.0f, 2.0f) });
    // 1; 7; 0.5 = 3FE0...; 0.0; 2.0 = 4000...
    const QByteArray expected = QByteArray::fromHex("00000001"
                                                    "00000007"
                                                    "3FE0000000000000"
                                                    "0000000000000000"
                                                    "4000000000000000");
    EXPECT_EQ(expected.toHex(), bytes.toHex());
    // An empty row is still a record: a count of zero, which differs from no bytes at all.
    EXPECT_EQ(QByteArray::fromHex("00000000"), egoNeighbors::EncodeBlock({}));
}

// Each float goes down as the double it converts to, whatever its class: signed zero, the smallest
// subnormal (2^-149), the largest float, infinity, a quiet NaN and values that do not end in binary
// (bytes worked out with Python's struct: pack('>d', unpack('>f', pack('>f', x))[0])).
TEST_F(WeightRows, BlockRecordBytesForEveryKindOfNumber)
{
    struct Case
    {
        // The one neighbour of the case, followed by its 28 bytes in hex without the leading
        // count.
        neighborDatum datum;
        const char* bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { Datum(-1, -0.0f, std::numeric_limits<float>::infinity(), nan), "FFFFFFFF"
                                                                         "8000000000000000"
                                                                         "7FF0000000000000"
                                                                         "7FF8000000000000" },
        { Datum(2147483647, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), 0.1f),
          "7FFFFFFF"
          "36A0000000000000"
          "47EFFFFFE0000000"
          "3FB99999A0000000" },
        { Datum(256, -1.5f, 1.0f / 3.0f, -std::numeric_limits<float>::infinity()), "00000100"
                                                                                   "BFF8000000000000"
                                                                                   "3FD5555560000000"
                                                                                   "FFF0000000000000" },
    };
    // Gathers the cases into one block of three, whose bytes should be the count 3 and then the
    // three records with nothing between them.
    QVector<neighborDatum> row;
    QByteArray expected = QByteArray::fromHex("00000003");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The count is joined on as hex text before decoding. For 0.1f the last field is
        // 3FB99999A0000000, the widened float, and not 3FB999999999999A, the double nearest to
        // 0.1.
        EXPECT_EQ(QByteArray::fromHex(QByteArray("00000001") + c.bytes).toHex(),
                  egoNeighbors::EncodeBlock({ c.datum }).toHex());
        row.append(c.datum);
        expected += QByteArray::fromHex(c.bytes);
    }
    EXPECT_EQ(expected.toHex(), egoNeighbors::EncodeBlock(row).toHex());
    // Rows stored by earlier versions were written by the data stream: the same bytes.
    QByteArray streamed;
    // Keeps the default stream version and precision, under which a float is written as 8 bytes;
    // single precision would write 4 and the bytes would differ.
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << qint32(row.size());
    for (const neighborDatum& datum : row)
        stream << datum;
    EXPECT_EQ(streamed.toHex(), egoNeighbors::EncodeBlock(row).toHex());
    // They read back, the NaN as a NaN.
    QVector<neighborDatum> decoded;
    // Fatal on failure, since the lines below index into the result.
    ASSERT_TRUE(egoNeighbors::DecodeBlock(egoNeighbors::EncodeBlock(row), decoded));
    ASSERT_EQ(3, decoded.size());
    // NaN compares unequal to everything and -0.0f == 0.0f is true, so only isnan and signbit can
    // tell that these two survived.
    EXPECT_TRUE(std::isnan(decoded[0].distance));
    EXPECT_TRUE(std::signbit(decoded[0].weight));
    EXPECT_EQ(std::numeric_limits<float>::denorm_min(), decoded[1].weight);
    // Widening a float to double and narrowing it again loses nothing, so exact equality holds.
    EXPECT_EQ(1.0f / 3.0f, decoded[2].angle);
}

TEST_F(WeightRows, StoredRowReadsBackAndKeepsNothingInMemory)
{
    const QVector<neighborDatum> neighbors = { Datum(3, 0.25f, 1.5f, 9.0f), Datum(8, 0.75f, -0.5f, 16.0f) };
    egoNeighbors row(neighbors);
    // The constructor has already saved the block: the row has an id and its neighbour list is
    // empty before any read.
    EXPECT_GE(row.mBlockId, 0);
    EXPECT_TRUE(row.mNeighbors.isEmpty());
    QVector<neighborDatum> out;
    ASSERT_TRUE(row.GetNeighbors(out));
    EXPECT_TRUE(SameNeighbors(neighbors, out));
    EXPECT_TRUE(row.mNeighbors.isEmpty()) << "released after the read";
    QByteArray block;
    ASSERT_TRUE(ReadDataBlock(row.mBlockId, block));
    EXPECT_EQ(egoNeighbors::EncodeBlock(neighbors), block);
}

TEST_F(WeightRows, CopiesShareTheBlockAndAssignmentReplacesIt)
{
    egoNeighbors first({ Datum(1, 1.0f, 0.0f, 0.0f) });
    egoNeighbors copy(first);
    // Copying duplicates the id and the mutex pointer, not the block, so both rows lock the same
    // mutex for the same data.
    EXPECT_EQ(first.mBlockId, copy.mBlockId);
    EXPECT_EQ(first.mMutex, copy.mMutex);

    // Taken now, because the assignment below overwrites the id.
    const int oldBlock = first.mBlockId;
    // Deletes the block first had, even though copy still refers to it: a copy does not keep a
    // block alive. The temporary on the right is gone after this statement, yet its block stays
    // readable through first.
    first = egoNeighbors({ Datum(2, 1.0f, 0.0f, 0.0f) });
    QByteArray bytes;
    EXPECT_FALSE(ReadDataBlock(oldBlock, bytes)) << "the replaced row's block is deleted";
    QVector<neighborDatum> out;
    EXPECT_FALSE(copy.GetNeighbors(out)) << "the copy referred to the deleted block";
    ASSERT_TRUE(first.GetNeighbors(out));
    ASSERT_EQ(1, out.size());
    EXPECT_EQ(2, out[0].id);

    // Assigning a row from a copy of itself, or itself, keeps the block.
    egoNeighbors again(first);
    // Both sides hold the same block id here, so deleting the old block as in the assignment above
    // would destroy the very row being assigned.
    first = again;
    first = first;
    ASSERT_TRUE(first.GetNeighbors(out));
    EXPECT_EQ(2, out[0].id);
}

TEST_F(WeightRows, DuplicateHasABlockOfItsOwn)
{
    egoNeighbors original({ Datum(4, 0.5f, 0.1f, 3.0f) });
    // Unlike a copy, this saves the neighbours again under a new id with a new mutex, so deleting
    // the block of the original leaves it readable.
    egoNeighbors duplicate = original.Duplicate();
    EXPECT_NE(original.mBlockId, duplicate.mBlockId);
    EXPECT_NE(original.mMutex, duplicate.mMutex);
    // DeleteBlock sets the id back to -1, so it is kept for the check that the block is gone.
    const int originalBlock = original.mBlockId;
    original.DeleteBlock();
    EXPECT_EQ(-1, original.mBlockId);
    QVector<neighborDatum> out;
    ASSERT_TRUE(duplicate.GetNeighbors(out));
    ASSERT_EQ(1, out.size());
    EXPECT_EQ(4, out[0].id);
    QByteArray bytes;
    EXPECT_FALSE(ReadDataBlock(originalBlock, bytes));
}

TEST_F(WeightRows, DamagedBlocksReadAsFailures)
{
    // Two neighbours: 4 + 2 * 28 = 60 bytes. The damaged cases below are partly cut from these.
    const QByteArray good = egoNeighbors::EncodeBlock({ Datum(1, 1, 0, 0), Datum(2, 1, 0, 0) });
    QVector<neighborDatum> out;
    ASSERT_TRUE(egoNeighbors::DecodeBlock(good, out));
    EXPECT_EQ(2, out.size());

    // The count has to agree with the bytes that follow. 7FFFFFFF announces 2147483647 records of
    // 28 bytes, about 60 GB, and mid(4, 28) is exactly the first record after the count.
    const QByteArray cases[] = {
        QByteArray(),                                      // no count
        QByteArray::fromHex("0000"),                       // short count
        good.left(good.size() - 1),                        // last number cut
        QByteArray::fromHex("7FFFFFFF"),                   // a huge count and nothing after it
        QByteArray::fromHex("FFFFFFFF"),                   // a negative count
        QByteArray::fromHex("00000002") + good.mid(4, 28), // two announced, one present
    };
    for (const QByteArray& bad : cases) {
        // Filled before each call to show that a failed decode also clears what the caller had in
        // the vector.
        out = { Datum(9, 1, 0, 0) };
        EXPECT_FALSE(egoNeighbors::DecodeBlock(bad, out)) << bad.toHex().constData();
        EXPECT_TRUE(out.isEmpty());
    }

    egoNeighbors row;
    // Setting the id by hand puts a damaged block behind a row, so the failure is seen through
    // GetNeighbors as well.
    row.mBlockId = SaveDataBlock(QByteArray::fromHex("7FFFFFFF"));
    EXPECT_FALSE(row.GetNeighbors(out));
    EXPECT_TRUE(out.isEmpty());
    egoNeighbors unknown;
    // No block was saved under this id, so the read itself fails, before there is anything to
    // decode.
    unknown.mBlockId = 4242;
    EXPECT_FALSE(unknown.GetNeighbors(out));
}

TEST_F(WeightRows, RowStreamFormIsTheBlockId)
{
    egoNeighbors row;
    // No block exists under this id, and none is needed: streaming handles the number alone. Its
    // four different bytes make the byte order visible.
    row.mBlockId = 0x01020304;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << row;
    }
    EXPECT_EQ(QByteArray::fromHex("01020304"), bytes);
    QDataStream in(bytes);
    egoNeighbors back;
    in >> back;
    EXPECT_EQ(0x01020304, back.mBlockId);
}

TEST_F(WeightRows, OldNeighbourRecordsReadFloatsOrDoubles)
{
    // Before version 130000 two doubles follow the id: 1.5 = 3FF8..., -2 = C000....
    SetQuenderwickVersionLoading(QStringLiteral("1.20.0"));
    {
        // 4 + 8 + 8 = 20 bytes. Read as two 4-byte floats, the first value would come out as
        // 1.9375 and the second as 0.
        QDataStream in(QByteArray::fromHex("00000005"
                                           "3FF8000000000000"
                                           "C000000000000000"));
        pre201042NeighborDatum d;
        in >> d;
        EXPECT_EQ(QDataStream::Ok, in.status());
        EXPECT_EQ(5, d.id);
        EXPECT_EQ(1.5, d.first);
        EXPECT_EQ(-2.0, d.second);
    }
    // From 130000 on two floats: 4-byte singles in a stream of data version 8 (1.5 = 3FC00000,
    // -2 = C0000000), 8-byte doubles under the double precision of later stream versions.
    SetQuenderwickVersionLoading(QStringLiteral("1.80.3"));
    {
        // Only 12 bytes, so reading doubles here would run past the end and the status would no
        // longer be Ok.
        QDataStream in(QByteArray::fromHex("00000006"
                                           "3FC00000"
                                           "C0000000"));
        // Must come before the read. Streams older than version Qt_4_6 store a float in 4 bytes;
        // later ones follow the precision setting, which is double by default.
        in.setVersion(QDataStream::Qt_4_2);
        pre201042NeighborDatum d;
        in >> d;
        EXPECT_EQ(QDataStream::Ok, in.status());
        EXPECT_EQ(6, d.id);
        EXPECT_EQ(1.5, d.first);
        EXPECT_EQ(-2.0, d.second);
    }
    {
        // The same 20-byte layout as in the first case, but reached by reading floats at the
        // default precision.
        QDataStream in(QByteArray::fromHex("00000006"
                                           "3FF8000000000000"
                                           "C000000000000000"));
        pre201042NeighborDatum d;
        in >> d;
        EXPECT_EQ(QDataStream::Ok, in.status());
        EXPECT_EQ(1.5, d.first);
        EXPECT_EQ(-2.0, d.second);
    }
    // The loading version outlasts this test, so it is set to a later one again. The checks above
    // are EXPECT, so a failed one does not skip this line.
    SetQuenderwickVersionLoading(QStringLiteral("4.00.021"));
}
