// The vector data source: ids, object count, resizing with roll-back, object removal, checks of
// object indexes, distinct-value counts, the id test and the stream record in its layouts.

#include "MVectorDataSource.h"
#include "VersionNumbers.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture adds nothing to FreshBlockStore. GoogleTest builds a new one for each test, so no
// test sees sources left by another. The class under test is MVectorDataSource.
class VectorDataSource : public FreshBlockStore
{
};

// Closed at the start and open at the end: S(0, 10) holds 0 but not 10, so the reads below at 2
// and 5 fall inside it.
TimeStamp S(qint64 a, qint64 b) { return TimeStamp(a, b, true, false); }

// Writes the order of the resize calls it receives into a shared log; refuses when told to.
class LoggingDataset : public MVectorDataset
{
public:
    // The log is borrowed and must outlive the resize calls. The object count of 5 has to match
    // the one FiveDatasetSource gives its base class.
    LoggingDataset(MDataSource* source, int id, QStringList* log, bool refuse)
        : MVectorDataset(source, MVectorDataset::TimeSlice, id, 2, QStringLiteral("d"), QString(), 5, 1), mLog(log),
          mRefuse(refuse)
    {
    }
    // Logs before it decides, so a refused call shows up too. The mask keeps the low 16 bits of
    // the id: 65536 + 2 resized to 8 is logged as "2:8". When refusing, the base Resize is not
    // reached and the dataset keeps its old count.
    bool Resize(int objectCount) override
    {
        *mLog << QStringLiteral("%1:%2").arg(GetId() & 0xffff).arg(objectCount);
        return !mRefuse && MVectorDataset::Resize(objectCount);
    }

private:
    QStringList* mLog;
    bool mRefuse;
};

// A source of five objects with five logging datasets that share one log, which shows in what
// order the source asks them and how it rolls back.
class FiveDatasetSource : public MVectorDataSource
{
public:
    // The argument is the index, 0 to 4, of the dataset that refuses; -1 matches no index, so they
    // all accept.
    explicit FiveDatasetSource(int refusing) : MVectorDataSource(QString(), 5, 1 << 16)
    {
        for (int i = 0; i < 5; ++i) {
            // Ids start at 1 << 16 and rise by one, so the loop index equals the low part of the
            // id that the log prints.
            const int id = GetNewDatasetId();
            // The new dataset is handed to the source and no pointer is kept here. The log is a
            // member of the derived class and is destroyed before the base part, so nothing run
            // from the base destructor may write to it.
            StoreDataset(new LoggingDataset(this, id, &log, i == refusing));
        }
    }
    QStringList log;
};

// Drops both the return value and the set of missing objects. An unknown id therefore gives an
// empty vector, and a missing object cannot be told from a stored number.
QVector<int> IntegerValues(const MVectorDataSource& source, int id, qint64 time)
{
    QVector<int> values;
    QSet<int> missing;
    source.GetDataValues(id, 0, time, values, missing);
    return values;
}

} // namespace

TEST_F(VectorDataSource, IdsCountUpFromTheGeographyAndAreNeverReused)
{
    // The third argument fixes the first id: 7 << 16 is 458752, and later ids count up from there.
    MVectorDataSource source(QString(), 2, 7 << 16);
    EXPECT_EQ(MDataSource::VectorSource, source.GetType());
    const int first = source.NewVectorDataset(QStringLiteral("a"), 2, MVectorDataset::TimeSlice, 1);
    const int second = source.NewVectorDataset(QStringLiteral("b"), 2, MVectorDataset::TimeSlice, 1);
    EXPECT_EQ(7 * 65536, first);
    EXPECT_EQ(7 * 65536 + 1, second);
    // Removed before the third dataset is made: a source that gave freed ids out again would
    // return 458752 here and not 458754.
    ASSERT_TRUE(source.RemoveDataset(first));
    EXPECT_EQ(7 * 65536 + 2, source.NewVectorDataset(QStringLiteral("c"), 2, MVectorDataset::TimeSlice, 1));
    EXPECT_EQ(nullptr, source.GetVectorDataset(first));
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(nullptr, source.GetVectorDataset(second));
    EXPECT_EQ(2, source.GetVectorDataset(second)->GetObjectCount()) << "datasets take the source's object count";
    EXPECT_EQ(QStringLiteral("b"), source.GetDisplayName(second));
}

TEST_F(VectorDataSource, AResizeThatOneDatasetRefusesIsUndoneForTheEarlierOnes)
{
    FiveDatasetSource refused(2);
    EXPECT_FALSE(refused.Resize(8));
    // The first two go to 8 and back to 5; the third refuses; the last two are never asked.
    EXPECT_EQ((QStringList { "0:8", "1:8", "2:8", "0:5", "1:5" }), refused.log);
    // The source's own count must stay at 5 as well, or it would disagree with its datasets. The
    // dataset read next is the first one, which had already gone to 8.
    EXPECT_EQ(5u, refused.GetObjectCount());
    EXPECT_EQ(5, refused.GetVectorDataset(1 << 16)->GetObjectCount());

    // With no refusal each dataset is asked once, in id order, and no second round follows. This
    // also covers shrinking, from 5 to 3.
    FiveDatasetSource accepted(-1);
    EXPECT_TRUE(accepted.Resize(3));
    EXPECT_EQ((QStringList { "0:3", "1:3", "2:3", "3:3", "4:3" }), accepted.log);
    EXPECT_EQ(3u, accepted.GetObjectCount());
}

TEST_F(VectorDataSource, RemovingObjectsIgnoresIndexesOutsideTheObjects)
{
    MVectorDataSource source(QString(), 5, 1 << 16);
    const int id = source.NewVectorDataset(QStringLiteral("a"), 2, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source.AddTimeSliceValues(id, 0, S(0, 10), QVector<int> { 10, 11, 12, 13, 14 }, {}, true, true));
    // The set is -1, 3 and 10. With objects 0 to 4 only index 3 exists, so one object goes and not
    // three. Its value 13 disappears and 14 moves from index 4 to index 3.
    source.RemoveObjects(QSet<int> { -1, 3, 5 + 5 });
    EXPECT_EQ(4u, source.GetObjectCount());
    EXPECT_EQ((QVector<int> { 10, 11, 12, 14 }), IntegerValues(source, id, 2));
}

TEST_F(VectorDataSource, ObjectIndexesAreCheckedAgainstTheObjectCount)
{
    MVectorDataSource source(QString(), 3, 1 << 16);
    const int id = source.NewVectorDataset(QStringLiteral("a"), 2, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source.AddTimeSliceValues(id, 0, S(0, 10), QVector<int> { 1, 2, 3 }, {}, true, true));

    // Valid indexes are 0 to 2. Whatever has no value is reported as missing, whether the index or
    // the id is at fault.
    EXPECT_TRUE(source.IsMissing(id, 0, 3, 5)) << "index equal to the object count";
    EXPECT_TRUE(source.IsMissing(id + 1, 0, 0, 5)) << "unknown id";
    EXPECT_FALSE(source.IsMissing(id, 0, 2, 5));
    // Writes with a bad index or id are refused by returning false, not by an assertion.
    EXPECT_FALSE(source.SetMissingValue(id, 0, 3, S(0, 10)));
    EXPECT_FALSE(source.SetMissingValue(id + 1, 0, 0, S(0, 10)));
    EXPECT_FALSE(source.AddDataValue(id, 0, 3, S(0, 10), MDatum(9), true, true));
    EXPECT_EQ((QVector<int> { 1, 2, 3 }), IntegerValues(source, id, 5)) << "nothing changed";
    EXPECT_TRUE(source.GetIdDataValue(id, 0, 3).IsMissing());
    EXPECT_TRUE(source.GetIdDataValue(id + 1, 0, 0).IsMissing());
    EXPECT_TRUE(source.GetDataIntervals(id + 1, 0, 0).isEmpty());
    EXPECT_TRUE(source.GetTimeSliceIntervals(id + 1, 0).isEmpty());
    // The 42 is a marker: the failed call must leave the caller's set alone. The successful call
    // further down replaces the contents, giving { 1 } and not { 1, 42 }.
    QSet<int> missing { 42 };
    EXPECT_FALSE(source.GetMissingValues(id + 1, 0, 5, missing));
    EXPECT_EQ(QSet<int> { 42 }, missing);
    EXPECT_FALSE(source.HasMissingValues(id + 1));

    // The stamp equals that of the stored slice, so object 1 is missing at every time in it, 5
    // included.
    ASSERT_TRUE(source.SetMissingValue(id, 0, 1, S(0, 10)));
    EXPECT_TRUE(source.IsMissing(id, 0, 1, 5));
    ASSERT_TRUE(source.GetMissingValues(id, 0, 5, missing));
    EXPECT_EQ(QSet<int> { 1 }, missing);
    EXPECT_TRUE(source.HasMissingValues(id));
}

TEST_F(VectorDataSource, DistinctValuesPerValueType)
{
    MVectorDataSource source(QString(), 3, 1 << 16);
    // The second argument is the value type: 1 takes decimals, 2 integers and 4 texts, as the
    // three calls that add values show.
    const int decimals = source.NewVectorDataset(QStringLiteral("d"), 1, MVectorDataset::TimeSlice, 1);
    const int integers = source.NewVectorDataset(QStringLiteral("i"), 2, MVectorDataset::TimeSlice, 1);
    const int texts = source.NewVectorDataset(QStringLiteral("t"), 4, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source.AddTimeSliceValues(decimals, 0, S(0, 1), QVector<double> { 1, 2, 6 }, {}, true, true));
    ASSERT_TRUE(source.AddTimeSliceValues(integers, 0, S(0, 1), QVector<int> { 4, 4, 5 }, {}, true, true));
    ASSERT_TRUE(source.AddTimeSliceValues(texts, 0, S(0, 1), QVector<QString> { "a", "b", "a" }, {}, true, true));
    EXPECT_EQ(3u, source.GetUniqueCount(decimals));
    EXPECT_EQ(2u, source.GetUniqueCount(integers));
    EXPECT_EQ(2u, source.GetUniqueCount(texts));
    // An unknown id counts as zero distinct values.
    EXPECT_EQ(0u, source.GetUniqueCount(texts + 1));
    // The table maps each value to how often it occurs: "a" is held by objects 0 and 2.
    EXPECT_EQ(2, source.GetStringFrequencies(texts)->value(QStringLiteral("a")));
}

TEST_F(VectorDataSource, AnIdDatasetPastTheTablesLimitIsJudgedByItsValues)
{
    // 6001 objects, more than the table of distinct values can vouch for: 0..5999 with one of
    // them repeated (at the front, at the end, or a text or decimal twin) must be caught, and
    // 6001 distinct values must pass.
    const int count = 6001;
    struct Case
    {
        const char* name;
        int repeatAt; // the object given object 0's value; -1 for none
        int type;
    };
    const Case cases[] = {
        { "integers, last repeats the first", count - 1, 2 },
        { "integers, second repeats the first", 1, 2 },
        { "integers, all distinct", -1, 2 },
        { "decimals, last repeats the first", count - 1, 1 },
        { "decimals, all distinct", -1, 1 },
        { "texts, last repeats the first", count - 1, 4 },
        { "texts, all distinct", -1, 4 },
    };
    for (const Case& c : cases) {
        MVectorDataSource source(QString(), count, 1 << 16);
        const int id = source.NewVectorDataset(QStringLiteral("i"), c.type, MVectorDataset::TimeSlice, 1);
        QVector<int> integers(count);
        for (int i = 0; i < count; ++i)
            integers[i] = i;
        // Overwriting also removes a value. With the repeat at 6000 the values left are 0 to 5999;
        // with the repeat at 1 they are 0 and 2 to 6000. Either way 6000 distinct values stand
        // against 6001 objects.
        if (c.repeatAt >= 0)
            integers[c.repeatAt] = 0;
        bool added = false;
        if (c.type == 2) {
            added = source.AddTimeSliceValues(id, 0, S(0, 1), integers, {}, true, true);
        } else if (c.type == 1) {
            QVector<double> decimals(count);
            // Adding 0.5 is exact for numbers of this size, so different integers stay different
            // and the repeated one gives two equal decimals.
            for (int i = 0; i < count; ++i)
                decimals[i] = integers[i] + 0.5;
            added = source.AddTimeSliceValues(id, 0, S(0, 1), decimals, {}, true, true);
        } else {
            QVector<QString> texts(count);
            for (int i = 0; i < count; ++i)
                texts[i] = QStringLiteral("site %1").arg(integers[i]);
            added = source.AddTimeSliceValues(id, 0, S(0, 1), texts, {}, true, true);
        }
        ASSERT_TRUE(added) << c.name;
        // The data hold 6000 or 6001 distinct values. Only a lower bound is asked for, enough to
        // show that the case lies in the range where the values themselves must be compared.
        EXPECT_GT(source.GetUniqueCount(id), 5000u) << c.name;
        EXPECT_EQ(c.repeatAt < 0, source.CanBeId(id)) << c.name;
    }

    // An object without a value cannot be told from the others either.
    MVectorDataSource gap(QString(), count, 1 << 16);
    // The values are all distinct, so the missing object 17 is the only ground for refusal.
    const int withGap = gap.NewVectorDataset(QStringLiteral("g"), 2, MVectorDataset::TimeSlice, 1);
    QVector<int> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = i;
    ASSERT_TRUE(gap.AddTimeSliceValues(withGap, 0, S(0, 1), values, { 17 }, true, true));
    EXPECT_FALSE(gap.CanBeId(withGap));

    // The same rule for a small dataset: 1, 6, 1 has two distinct values for three objects. An
    // unknown id is no identifier either.
    MVectorDataSource small(QString(), 3, 2 << 16);
    const int repeated = small.NewVectorDataset(QStringLiteral("r"), 2, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(small.AddTimeSliceValues(repeated, 0, S(0, 1), QVector<int> { 1, 6, 1 }, {}, true, true));
    EXPECT_FALSE(small.CanBeId(repeated));
    EXPECT_FALSE(small.CanBeId(repeated + 1));
}

TEST_F(VectorDataSource, TodaysRecordEndsWithTheObjectCount)
{
    MVectorDataSource source(QString(), 7, 3 << 16);
    // A failed ASSERT_TRUE in the lambda leaves only the lambda, so the comparison of the bytes
    // still runs.
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { ASSERT_TRUE(source.SaveToStream(out)); });
    // Type 1, next id 3 << 16 = 0x30000, no dataset, then 7 objects.
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "00030000"
                                  "00000000"
                                  "00000007"),
              bytes);

    LoadingVersionScope version(serializationVersionNumber);
    // Braces are needed: with round brackets this line would declare a function that returns a
    // source.
    MVectorDataSource back { QString() };
    QDataStream in(bytes);
    ASSERT_TRUE(back.RestoreFromStream(in));
    // The reader must use up the whole record, since leftover bytes would put whatever follows in
    // a stream out of step.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(7u, back.GetObjectCount());
    EXPECT_EQ(3 << 16, back.GetNextDatasetId());

    // Tries every proper prefix of the 16 bytes, from none to 15, each on a new source. The
    // longest one lacks only the last byte of the object count.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        MVectorDataSource shortened { QString() };
        QDataStream part(bytes.left(cut));
        EXPECT_FALSE(shortened.RestoreFromStream(part)) << cut;
    }
    MVectorDataSource negative { QString() };
    // Differs from the good record only in the last field, which reads as -1 when taken as a
    // signed 32-bit number.
    QDataStream damaged(QByteArray::fromHex("00000001"
                                            "00030000"
                                            "00000000"
                                            "FFFFFFFF"));
    EXPECT_FALSE(negative.RestoreFromStream(damaged)) << "a negative object count";
}

TEST_F(VectorDataSource, OldRecordsCarryTheObjectCountInTheCommonPartAndMayHoldADiscardedMap)
{
    // Common record before 130000: type, next id, four empty maps (tags, names, short and long
    // descriptions), from 102001 to 120001 one more map, then the object count and no dataset.
    const auto oldRecord = [](int version, qint32 objects, bool discardedMap) {
        return StreamBytes([&](QDataStream& out) {
            out << qint32(1) << qint32(5 << 16) << quint32(0) << quint32(0) << quint32(0) << quint32(0);
            // Both limits belong to the range. The map has one entry, 8 to 9, so a reader that
            // takes it for an empty map would read 8 as the object count.
            if (version >= 102001 && version <= 120001)
                out << quint32(1) << qint32(8) << qint32(9);
            out << objects << qint32(0);
            // Two entries, 1 to 2 and 3 to 4: 4 bytes for the size and 16 for the numbers.
            if (discardedMap)
                out << quint32(2) << qint32(1) << qint32(2) << qint32(3) << qint32(4);
        });
    };
    struct Case
    {
        int version;
        bool map;
    };
    // The versions sit on both sides of each change: 102999 is the last with the trailing map and
    // 103000 the first without, and 120001 is the last with the extra map in the middle.
    const Case cases[] = { { 101000, true },  { 102000, true },  { 102500, true }, { 102999, true },
                           { 103000, false }, { 120001, false }, { 129999, false } };
    for (const Case& c : cases) {
        LoadingVersionScope version(c.version);
        const QByteArray bytes = oldRecord(c.version, 4, c.map);
        MVectorDataSource source { QString() };
        QDataStream in(bytes);
        ASSERT_TRUE(source.RestoreFromStream(in)) << c.version;
        // If the trailing map were left unread, 20 bytes would remain here.
        EXPECT_TRUE(in.atEnd()) << c.version;
        EXPECT_EQ(4u, source.GetObjectCount()) << c.version;
        EXPECT_EQ(5 << 16, source.GetNextDatasetId()) << c.version;
        if (c.map) {
            // The discarded map cut short fails the read.
            MVectorDataSource cut { QString() };
            // Two bytes less halves the last number of the map. The fields before it are whole, so
            // the failure can only come from reading the map.
            QDataStream part(bytes.left(bytes.size() - 2));
            EXPECT_FALSE(cut.RestoreFromStream(part)) << c.version;
        }
    }
}

TEST_F(VectorDataSource, ValueRequestsForAnUnknownIdChangeNothing)
{
    MVectorDataSource source(QString(), 2, 1 << 16);
    const int id = source.NewVectorDataset(QStringLiteral("t"), 4, MVectorDataset::TimeSeries, 1);
    // Only one dataset was made, so the next id has not been given out.
    const int unknown = id + 1;
    EXPECT_FALSE(source.AddDataValue(unknown, 0, 0, S(0, 5), MDatum("a"), true, true));
    EXPECT_FALSE(
        source.AddTimeSeriesValues(unknown, 0, 0, QVector<QPair<TimeStamp, QString>> { { S(0, 5), "a" } }, true, true));
    EXPECT_FALSE(
        source.AddTimeSeriesValues(unknown, 0, 0, QVector<QPair<TimeStamp, int>> { { S(0, 5), 1 } }, true, true));
    EXPECT_FALSE(
        source.AddTimeSeriesValues(unknown, 0, 0, QVector<QPair<TimeStamp, double>> { { S(0, 5), 1.5 } }, true, true));
    // The containers start with markers, so a refused read that cleared or filled the texts would
    // be seen.
    QVector<double> decimals { 9 };
    QVector<int> integers { 9 };
    QVector<QString> texts { "kept" };
    QSet<int> missing { 9 };
    EXPECT_FALSE(source.GetDataValues(unknown, 0, 1, decimals, missing));
    EXPECT_FALSE(source.GetDataValues(unknown, 0, 1, integers, missing));
    EXPECT_FALSE(source.GetDataValues(unknown, 0, 1, texts, missing));
    EXPECT_EQ(QVector<QString> { "kept" }, texts);
    EXPECT_EQ(nullptr, source.GetStringFrequencies(unknown));
    EXPECT_EQ(nullptr, source.GetDecimalFrequencies(unknown));
    EXPECT_TRUE(source.GetDataIntervals(id, 0, 0).isEmpty()) << "the known dataset stayed empty";

    // The known text dataset: its own table, and the typed tables of other types refused.
    ASSERT_TRUE(source.AddDataValue(id, 0, 1, S(0, 5), MDatum("a"), true, true));
    EXPECT_EQ(1, source.GetStringFrequencies(id)->value(QStringLiteral("a")));
    // For a known dataset of another value type the call asserts, whereas an unknown id gives a
    // null pointer.
    EXPECT_EQ("Invalid dataset type", QuotedAssertion([&] { source.GetDecimalFrequencies(id); }));
    EXPECT_EQ("Invalid dataset type", QuotedAssertion([&] { source.GetIntegerFrequencies(id); }));
}
