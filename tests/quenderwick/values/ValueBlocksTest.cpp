/*
 * Exercises TimeSliceData and TimeSeriesData against the block store: the bytes they write, the
 * check-outs that decide when they write, and their reaction to lost or damaged blocks.
 * Constructing a container stores its record under a block id at once, so a test can read the raw
 * bytes through Block or replace them through UpdateBlock. With no check-out open, a read loads
 * the block again, which is how replaced bytes reach the container. Inside a check-out the values
 * stay in memory, and changes reach the block at the last check-in.
 */
#include "ContainerCheckOut.h"
#include "ProjectDataStore.h"
#include "TimeSeriesData.h"
#include "TimeSliceData.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <memory>

// Expected block bytes are built by hand from the record layouts: counts, missing sets and texts
// big-endian through QDataStream; numbers and series elements as raw little-endian arrays.

namespace {

class ValueBlocks : public FreshBlockStore
{
protected:
    // A failed read is recorded and the test goes on with whatever bytes holds. EXPECT is needed
    // here because gtest's ASSERT macros return without a value, which does not compile in a
    // function that returns QByteArray.
    static QByteArray Block(int id)
    {
        QByteArray bytes;
        EXPECT_TRUE(ReadDataBlock(id, bytes));
        return bytes;
    }
};

} // namespace

TEST_F(ValueBlocks, SliceRecordsByteForByte)
{
    // The record is value count, values, missing count, missing indices. The value 1 appears as
    // 01000000 but the index 1 as 00000001, since only the values are raw.
    TimeSliceData<int> ints({ 1, 2 }, { 1 });
    EXPECT_EQ(QByteArray::fromHex("00000002"
                                  "01000000"
                                  "02000000"
                                  "00000001"
                                  "00000001"),
              Block(ints.GetBlockId()));

    // 1.5 is 0x3FF8000000000000; raw little-endian.
    TimeSliceData<double> doubles({ 1.5 }, {});
    // An empty missing set still writes its count of 0, so the record does not end with the
    // values.
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "000000000000F83F"
                                  "00000000"),
              Block(doubles.GetBlockId()));

    // "ab" as a QString: byte length 4, then UTF-16 big-endian.
    TimeSliceData<QString> texts({ QStringLiteral("ab") }, { 0 });
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "00000004"
                                  "00610062"
                                  "00000001"
                                  "00000000"),
              Block(texts.GetBlockId()));
}

TEST_F(ValueBlocks, SeriesRecordsByteForByte)
{
    // A numeric element is two 8-byte times, two flag bytes and six zero bytes that bring the
    // value to offset 24. The 4-byte int is followed by four more zero bytes, which makes the
    // element 32 bytes long.
    TimeSeriesData<int> ints(TimeStamp(10, 20, true, false), 7);
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "0A00000000000000"
                                  "1400000000000000"
                                  "0100"
                                  "000000000000"
                                  "07000000"
                                  "00000000"),
              Block(ints.GetBlockId()));

    // An 8-byte double fills the element up to 32 bytes, so no zeros follow it.
    TimeSeriesData<double> doubles(TimeStamp(-1, -1, true, true), -2.0);
    // -1 little-endian is eight FF bytes; -2.0 is 0xC000000000000000.
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "FFFFFFFFFFFFFFFF"
                                  "FFFFFFFFFFFFFFFF"
                                  "0101"
                                  "000000000000"
                                  "00000000000000C0"),
              Block(doubles.GetBlockId()));

    // Text elements are streamed field by field instead: the times are big-endian, each flag takes
    // four bytes and there is no padding before the text.
    TimeSeriesData<QString> texts(TimeStamp(10, 20, true, false), QStringLiteral("x"));
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "000000000000000A"
                                  "0000000000000014"
                                  "00000001"
                                  "00000000"
                                  "00000002"
                                  "0078"),
              Block(texts.GetBlockId()));

    // A default-constructed series owns a block too, holding just the zero count.
    TimeSeriesData<int> empty;
    EXPECT_EQ(QByteArray::fromHex("00000000"), Block(empty.GetBlockId()));
}

TEST_F(ValueBlocks, NestedCheckOutsShareOneLoadAndTheLastCheckInWrites)
{
    TimeSliceData<int> slice({ 1, 2, 3 }, { 2 });
    const int id = slice.GetBlockId();
    // Kept to compare with the block while a check-out is still open.
    const QByteArray stored = Block(id);
    EXPECT_EQ(0, slice.GetCheckOutCount());
    EXPECT_FALSE(slice.IsDirty());

    slice.CheckOut();
    slice.CheckOut();
    slice.SetValue(2, 30); // clears the missing mark
    EXPECT_TRUE(slice.IsDirty());
    // The first check-in lowers the count from 2 to 1. The new value can be read through GetValue,
    // but the block still holds the old bytes.
    slice.CheckIn();
    EXPECT_EQ(1, slice.GetCheckOutCount());
    EXPECT_EQ(stored, Block(id)); // not written before the last check-in
    EXPECT_EQ(30, slice.GetValue(2));
    // The count reaches 0, so the block is written and the dirty state cleared. 30 is 1E, and the
    // missing count is 0 because SetValue took index 2 out of the set.
    slice.CheckIn();
    EXPECT_FALSE(slice.IsDirty());
    EXPECT_EQ(QByteArray::fromHex("00000003"
                                  "01000000"
                                  "02000000"
                                  "1E000000"
                                  "00000000"),
              Block(id));
    // The write goes to the same block, so an id taken earlier still names this container's data.
    EXPECT_EQ(id, slice.GetBlockId());

    // A check-in without a check-out changes nothing.
    slice.CheckIn();
    // The count must stay at 0; at -1 the next check-out would start from a wrong count.
    EXPECT_EQ(0, slice.GetCheckOutCount());
    EXPECT_EQ((QVector<int> { 1, 2, 30 }), slice.GetValues());

    // A single change outside a check-out is written at once.
    slice.SetMissing(0);
    EXPECT_EQ((QSet<int> { 0 }), slice.GetMissingIds());
    EXPECT_TRUE(slice.IsMissing(0));
    EXPECT_FALSE(slice.IsDirty());
}

TEST_F(ValueBlocks, ValuesSurviveEvictionFromTheCache)
{
    // A cache far smaller than one block: every block lives in the temporary file.
    ProjectDataManager().SetCacheBudget(64);
    // The pointers let the vectors grow without copying a container, which would create a further
    // block and upset the count below.
    std::vector<std::unique_ptr<TimeSliceData<double>>> slices;
    std::vector<std::unique_ptr<TimeSeriesData<QString>>> series;
    for (int s = 0; s < 40; ++s) {
        // 200 doubles are 1600 bytes of values, 25 times the budget.
        QVector<double> values(200);
        // Every value differs from all others, for example 7005.25 for s = 7 and i = 5, so a block
        // swapped with another shows up. The fraction 0.25 is exact in binary, which permits
        // EXPECT_EQ on doubles.
        for (int i = 0; i < values.size(); ++i)
            values[i] = s * 1000.0 + i + 0.25;
        slices.emplace_back(new TimeSliceData<double>(values, { s % 200 }));
        series.emplace_back(new TimeSeriesData<QString>(TimeStamp(s, s + 1, true, false), QString::number(s)));
    }
    {
        // Slice 7 stays checked out while the other blocks are read, and the scope ends before the
        // loop below looks at its stored values.
        ContainerCheckOut<TimeSliceData<double>> hold(*slices[7]);
        // Index 199 is not the one marked missing in slice 7, so its set { 7 } survives the change
        // and needs no special case below.
        slices[7]->SetValue(199, -1.0);
        for (int s = 0; s < 40; ++s)
            EXPECT_EQ(s * 1000.0 + 5.25, slices[s]->GetValue(5)); // churns the cache meanwhile
    }
    for (int s = 0; s < 40; ++s) {
        const QVector<double> values = slices[s]->GetValues();
        // ASSERT stops here on a wrong size, since reading values[199] from a shorter vector would
        // be out of range.
        ASSERT_EQ(200, values.size());
        EXPECT_EQ(s * 1000.0 + 0.25, values[0]);
        EXPECT_EQ(s == 7 ? -1.0 : s * 1000.0 + 199.25, values[199]);
        EXPECT_EQ((QSet<int> { s % 200 }), slices[s]->GetMissingIds());
        const auto pairs = series[s]->GetValues();
        ASSERT_EQ(1, pairs.size());
        EXPECT_EQ(QString::number(s), pairs[0].second);
        EXPECT_EQ(TimeStamp(s, s + 1, true, false), pairs[0].first);
    }
    // Every container owns one block, and gives it back when it dies.
    EXPECT_EQ(80, ProjectDataManager().BlockCount());
    // The 80 blocks are 40 slices plus 40 series. Clearing the vectors runs the destructors, which
    // must bring the count down to 0.
    slices.clear();
    series.clear();
    EXPECT_EQ(0, ProjectDataManager().BlockCount());
}

TEST_F(ValueBlocks, CopiesOwnTheirBlocks)
{
    TimeSliceData<QString> source({ QStringLiteral("a"), QStringLiteral("b") }, { 1 });
    TimeSliceData<QString> copy(source);
    // With a shared block, a change to one container or its destruction would reach the other.
    EXPECT_NE(source.GetBlockId(), copy.GetBlockId());
    // Copying reads the source but must leave no check-out open on it.
    EXPECT_EQ(0, source.GetCheckOutCount());
    EXPECT_EQ(source.GetValues(), copy.GetValues());
    EXPECT_EQ((QSet<int> { 1 }), copy.GetMissingIds());
    copy.SetValue(0, QStringLiteral("z"));
    EXPECT_EQ(QStringLiteral("a"), source.GetValue(0));

    TimeSeriesData<int> series({ { TimeStamp(1, 2, true, false), 5 } });
    TimeSeriesData<int> seriesCopy(series);
    EXPECT_NE(series.GetBlockId(), seriesCopy.GetBlockId());
    EXPECT_EQ(series.GetValues(), seriesCopy.GetValues());
}

TEST_F(ValueBlocks, GrowShrinkAndRemoveObjects)
{
    TimeSliceData<int> ints({ 4, 5, 6 }, { 0 });
    // Growing appends zeros at indices 3 and 4 and marks them missing, so the filler cannot pass
    // for data. The mark on index 0 is kept.
    ints.Resize(5);
    EXPECT_EQ((QVector<int> { 4, 5, 6, 0, 0 }), ints.GetValues());
    EXPECT_EQ((QSet<int> { 0, 3, 4 }), ints.GetMissingIds());
    // Shrinking has to drop marks 3 and 4 along with their values, or the set would point past the
    // end.
    ints.Resize(3);
    EXPECT_EQ((QSet<int> { 0 }), ints.GetMissingIds());
    EXPECT_EQ(3, ints.size());

    TimeSliceData<QString> texts({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, { 2 });
    texts.Resize(4);
    EXPECT_EQ(QString(), texts.GetValue(3));
    texts.Resize(3);
    // The marks move with their values: once "b" is gone, "c" goes from index 2 to 1 and so does
    // its mark.
    texts.RemoveObjects({ 1 });
    EXPECT_EQ((QVector<QString> { QStringLiteral("a"), QStringLiteral("c") }), texts.GetValues());
    EXPECT_EQ((QSet<int> { 1 }), texts.GetMissingIds());

    TimeSliceData<double> doubles({ 0.5, 1.5, 2.5, 3.5, 4.5 }, { 1, 4 });
    // Both indices count from the state before the call, so 0.5 and 3.5 go. Mark 1 has one removed
    // index below it and becomes 0; mark 4 has two and becomes 2.
    doubles.RemoveObjects({ 0, 3 });
    EXPECT_EQ((QVector<double> { 1.5, 2.5, 4.5 }), doubles.GetValues());
    EXPECT_EQ((QSet<int> { 0, 2 }), doubles.GetMissingIds());
}

TEST_F(ValueBlocks, SeriesLookups)
{
    TimeSeriesData<double> series;
    // One check-out spans the whole test, so the inserts are still unwritten when IsDirty is asked
    // at the end.
    ContainerCheckOut<TimeSeriesData<double>> hold(series);
    // The stamps go in out of time order, yet the lookups must find each one. The two flags tell
    // whether start and end belong to the interval: (0, 10, false, true) leaves out 0 and includes
    // 10.
    series.InsertValue(TimeStamp(20, 30, true, false), 2.0);
    series.InsertValue(TimeStamp(0, 10, false, true), 0.5);
    series.InsertValue(TimeStamp(10, 20, false, false), 1.0);
    struct Case
    {
        qint64 t;
        bool found;
        // Checked on a miss as well: for a time before a pair, as at 0 and -3, the lookup still
        // reports the stamp of the pair that follows.
        TimeStamp stamp;
        double value;
    };
    const Case cases[] = {
        { 0, false, TimeStamp(0, 10, false, true), 0 }, // the open start
        { 5, true, TimeStamp(0, 10, false, true), 0.5 },
        { 10, true, TimeStamp(0, 10, false, true), 0.5 }, // the closed end
        { 15, true, TimeStamp(10, 20, false, false), 1.0 },
        { 20, true, TimeStamp(20, 30, true, false), 2.0 },
        { -3, false, TimeStamp(0, 10, false, true), 0 },
        { 30, false, TimeStamp::Invalid, 0 }, // after every pair: stamp untouched
    };
    for (const Case& c : cases) {
        TimeStamp stamp = TimeStamp::Invalid;
        // A miss must leave value as it was, so -99 is expected there and the 0 in those rows is
        // never compared.
        double value = -99;
        EXPECT_EQ(c.found, series.GetValueAt(c.t, stamp, value)) << c.t;
        EXPECT_EQ(c.stamp, stamp) << c.t;
        EXPECT_EQ(c.found ? c.value : -99, value) << c.t;
        EXPECT_EQ(c.found, series.HasValueAt(c.t)) << c.t;
    }
    EXPECT_TRUE(series.IsDirty());
}

TEST_F(ValueBlocks, FailuresAndDamagedBlocks)
{
    // A slice cannot be constructed without values, whereas an empty series is legal.
    EXPECT_EQ("empty dataset", QuotedAssertion([] { TimeSliceData<QString> empty({}, {}); }));

    // A numeric container whose block is gone reads as empty; a text one fails.
    TimeSliceData<int> ints({ 1, 2 }, { 0 });
    DeleteDataBlock(ints.GetBlockId());
    EXPECT_TRUE(ints.GetValues().isEmpty());
    EXPECT_TRUE(ints.GetMissingIds().isEmpty());
    TimeSliceData<QString> texts({ QStringLiteral("t") }, {});
    DeleteDataBlock(texts.GetBlockId());
    EXPECT_EQ("Invalid block id", QuotedAssertion([&] { texts.GetValues(); }));
    // The failed load must give back its check-out. With the count left at 1, the next check-out
    // would pass for a nested one and load nothing.
    EXPECT_EQ(0, texts.GetCheckOutCount());
    TimeSeriesData<QString> textSeries;
    DeleteDataBlock(textSeries.GetBlockId());
    EXPECT_EQ("Invalid block id", QuotedAssertion([&] { textSeries.GetValues(); }));

    TimeSliceData<QString> zero({ QStringLiteral("t") }, {});
    // These bytes form a complete record with no values and no missing indices, so the failure
    // concerns the size and not damage.
    ProjectDataManager().UpdateBlock(zero.GetBlockId(), QByteArray::fromHex("00000000"
                                                                            "00000000"));
    EXPECT_EQ("size", QuotedAssertion([&] { zero.GetValues(); }));

    // Damaged records: counts beyond the bytes left, truncations, negative counts.
    TimeSliceData<double> doubles({ 1.0, 2.0 }, { 1 });
    TimeSeriesData<int> series(TimeStamp(1, 2, true, true), 3);
    // Both records are saved before the first overwrite, as the loops below cut them to length.
    const QByteArray goodSlice = Block(doubles.GetBlockId());
    const QByteArray goodSeries = Block(series.GetBlockId());
    // Read as counts, these are 2147483647, -1, and 1 with just two bytes behind it.
    const QByteArray damaged[] = { QByteArray::fromHex("7FFFFFFF"), QByteArray::fromHex("FFFFFFFF"),
                                   QByteArray::fromHex("00000001"
                                                       "0000") };
    for (const QByteArray& bytes : damaged) {
        ProjectDataManager().UpdateBlock(doubles.GetBlockId(), bytes);
        EXPECT_EQ("Damaged value block", QuotedAssertion([&] { doubles.GetValues(); })) << bytes.toHex().constData();
        ProjectDataManager().UpdateBlock(series.GetBlockId(), bytes);
        EXPECT_EQ("Damaged value block", QuotedAssertion([&] { series.GetValues(); })) << bytes.toHex().constData();
    }
    // The intact record has 4 + 2 * 8 + 4 + 4 = 28 bytes, so lengths 1 to 27 cut into each field
    // in turn.
    for (int n = 1; n < goodSlice.size(); ++n) {
        ProjectDataManager().UpdateBlock(doubles.GetBlockId(), goodSlice.left(n));
        EXPECT_EQ("Damaged value block", QuotedAssertion([&] { doubles.GetValues(); })) << n;
    }
    // The record has 4 + 32 = 36 bytes. Lengths 32 to 35 already hold the whole int but must fail
    // too, so the zero bytes after it are a required part of the element.
    for (int n = 1; n < goodSeries.size(); ++n) {
        ProjectDataManager().UpdateBlock(series.GetBlockId(), goodSeries.left(n));
        EXPECT_EQ("Damaged value block", QuotedAssertion([&] { series.GetValues(); })) << n;
    }
    // A missing index past the values is dropped.
    ProjectDataManager().UpdateBlock(doubles.GetBlockId(), QByteArray::fromHex("00000001"
                                                                               "000000000000F03F"
                                                                               "00000002"
                                                                               "00000000"
                                                                               "00000009"));
    // The record holds one value, 1.0, and names the indices 0 and 9. The index 9 vanishes without
    // an error, unlike a count that is too large.
    EXPECT_EQ((QSet<int> { 0 }), doubles.GetMissingIds());
    // None of the failed loads above has left a check-out behind.
    EXPECT_EQ(0, doubles.GetCheckOutCount());
}
