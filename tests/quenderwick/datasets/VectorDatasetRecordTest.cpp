/*
 * Fixes the stream layouts of a vector dataset: today's record is written and compared with
 * hand-built bytes, and records of earlier versions are built by hand and read. The helpers put
 * the bytes together field by field; Read sets the loading version, restores a shell dataset from
 * them and reports success through a flag. Today's realization records hold time stamps and block
 * ids while the values stay in the block store, so a round trip needs that store restored first or
 * the original still alive. Inline layouts hold the values themselves. Damaged records must fail
 * without leaving a half-read realization.
 */
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "StatsRealization.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "LoadingVersionScope.h"
#include "StreamBytes.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class VectorDatasetRecord : public FreshBlockStore
{
};

typedef std::function<void(QDataStream&)> Writer;

// A time stamp in its 24-byte stream form.
void Stamp(QDataStream& out, qint64 start, qint64 end, bool startIncluded, bool endIncluded)
{
    // Two bounds of 8 bytes and two flags of 4 make up the 24. The casts matter, as QDataStream
    // writes a plain bool as a single byte.
    out << qint64(start) << qint64(end) << qint32(startIncluded) << qint32(endIncluded);
}

// A byte array holding an inner stream.
void Wrapped(QDataStream& out, const Writer& inner) { out << StreamBytes(inner); }

// An empty QMap is streamed as nothing but its count of 0, whatever its key and value types, so
// one loop can stand for maps of different kinds.
void NoMaps(QDataStream& out, int count)
{
    for (int i = 0; i < count; ++i)
        out << quint32(0);
}

// Reads bytes that follow the dataset kind, as the data source hands them over.
std::unique_ptr<MVectorDataset> Read(const QByteArray& bytes, int version, bool* ok)
{
    // Has to stay alive until the return, so that the version is in force while RestoreFromStream
    // runs.
    LoadingVersionScope scope(version);
    std::unique_ptr<MVectorDataset> dataset(new MVectorDataset(nullptr, QStringLiteral("shell")));
    QDataStream in(bytes);
    *ok = dataset->RestoreFromStream(in);
    // Handed back after a failed read as well, so that tests can look at what a broken record left
    // behind.
    return dataset;
}

// The base part of the layouts 130000 to 170003, built field by field: id, name, old tags, two
// descriptions, time bounds, folders, realization and statistics counts, variogram models.
void OldBase(QDataStream& out, int realizations)
{
    // The name and descriptions are plain strings in this layout; Base180 has a metadata object in
    // their place.
    out << qint32(9) << QStringLiteral("old") << quint32(0) << QStringLiteral("s") << QStringLiteral("l");
    Stamp(out, 0, 100, true, true);
    // The second number is the realization count. It has to match the realization blocks that the
    // caller appends after the base part.
    out << qint32(0) << qint32(realizations) << qint32(0) << qint32(0) << qint32(0);
}

// The base part of layouts 180000 to 201000: id, static flag, metadata, time bounds, folders, counts.
void Base180(QDataStream& out, int realizations)
{
    // No data type is written here. Records with this base carry the old type code further on,
    // between the storage type and the object count.
    out << qint32(4) << qint8(0) << MMetaData();
    Stamp(out, 0, 50, true, false);
    out << qint32(0) << qint32(realizations) << qint32(0) << qint32(0) << qint32(0);
}

// Reads the series of one object. value() returns a null pointer for an id without a series and
// inserts nothing, so an absent object shows up as an empty vector and the const_cast changes no
// data.
template <typename T>
QVector<QPair<TimeStamp, T>> Pairs(const MVectorDataset& dataset, int realization, int objectId)
{
    T* tag = nullptr;
    const TimeSeriesData<T>* series =
        const_cast<MVectorDataset&>(dataset).GetRealizationData(realization)->SeriesMap(tag).value(objectId);
    return series ? series->GetValues() : QVector<QPair<TimeStamp, T>>();
}

// Both ends are included unless a test says otherwise, so half-open stamps have to be spelled out
// in the expected values.
TimeStamp S(qint64 a, qint64 b, bool ia = true, bool ib = true) { return TimeStamp(a, b, ia, ib); }

} // namespace

TEST_F(VectorDatasetRecord, TodaysLayoutFieldByFieldAndBackThroughTheProjectStore)
{
    // Kept on the heap because it must be deleted halfway through the test, between saving the
    // store and restoring it.
    auto* original = new MVectorDataset(nullptr, MVectorDataset::TimeSlice, 5, 2, QStringLiteral("d"), QString(), 3, 2);
    auto& slices = original->GetRealizationData(0)->timeSliceIntegerData;
    slices.insert(S(10, 20, true, false), new TimeSliceData<int>({ 1, 2, 3 }, {}));
    slices.insert(S(20, 30, false, true), new TimeSliceData<int>({ 4, 5, 6 }, { 1 }));
    // Counted by hand, as inserting into the maps above does not go through UpdateFrequencies. The
    // table differs from the slices on purpose of the check: 6 is counted twice but stored once,
    // so a table recomputed from the values would be noticed.
    for (const int value : { 1, 6, 6 })
        original->UpdateFrequencies(value, true);
    // Noted now, because the slices are gone by the time the restored ids are compared.
    const int firstBlock = slices.first()->GetBlockId();
    const int secondBlock = slices.last()->GetBlockId();

    QByteArray whole;
    QByteArray base;
    {
        QDataStream out(&whole, QIODevice::WriteOnly);
        EXPECT_TRUE(original->SaveToStream(out));
        QDataStream baseOut(&base, QIODevice::WriteOnly);
        // The qualified call writes the base part alone. Its length tells where the vector part
        // begins in the whole record.
        original->MDataset::SaveToStream(baseOut);
    }
    ASSERT_TRUE(whole.startsWith(base));
    const QByteArray expected = StreamBytes([&](QDataStream& out) {
        // Storage type 1 is the slice form, followed by the object count.
        out << qint32(1) << qint32(3);
        Wrapped(out, [](QDataStream& f) {
            // Integer counts come first, from the largest key down: 6 twice, then 1 once. The two
            // empty tables after them are those for decimals and text.
            f << quint32(2) << qint32(6) << qint32(2) << qint32(1) << qint32(1);
            NoMaps(f, 2);
        });
        out << quint32(2);
        // The realization map also runs from its largest key down, so realization 1 precedes
        // realization 0.
        out << qint32(1);
        Wrapped(out, [](QDataStream& r) { NoMaps(r, 6); }); // an empty realization: six empty maps
        out << qint32(0);
        // Six maps in a fixed order: integer, decimal and text slices, then integer, decimal and
        // text series. Here the first is filled and five empty ones follow.
        Wrapped(out, [&](QDataStream& r) {
            r << quint32(2);
            Stamp(r, 20, 30, false, true); // latest key first
            r << qint32(secondBlock);
            Stamp(r, 10, 20, true, false);
            r << qint32(firstBlock);
            NoMaps(r, 5);
        });
    });
    EXPECT_EQ(expected.toHex(), whole.mid(base.size()).toHex());

    // The values travel in the block store, which a project saves and restores as a whole.
    QByteArray store;
    {
        QDataStream out(&store, QIODevice::WriteOnly);
        ASSERT_TRUE(SaveProjectData(out, false));
    }
    // Deleting a dataset deletes its blocks, so this has to come after the store is saved. After
    // the restore it would be too late, since the restored blocks carry the same ids.
    delete original;
    ResetDataManager();
    {
        QDataStream in(store);
        ASSERT_TRUE(RestoreProjectData(in, false));
    }
    // Taken before the read and compared after it, to show that reading today's layout allocates
    // no block.
    const int nextBlock = ProjectDataManager().NextBlockId();
    bool ok = false;
    auto restored = Read(whole.mid(4), serializationVersionNumber, &ok); // the kind is the source's to read
    ASSERT_TRUE(ok);
    EXPECT_EQ(nextBlock, ProjectDataManager().NextBlockId()); // nothing written
    EXPECT_EQ(MVectorDataset::TimeSlice, restored->GetStorageType());
    EXPECT_EQ(3, restored->GetObjectCount());
    EXPECT_EQ(2, restored->GetDataType());
    EXPECT_EQ((QMap<int, int> { { 1, 1 }, { 6, 2 } }), *restored->GetIntegerFrequencies());
    const auto& read = restored->GetRealizationData(0)->timeSliceIntegerData;
    // Ascending again, although the record lists the latest stamp first. The two stamps touch at
    // 20, which neither includes.
    ASSERT_EQ((QList<TimeStamp> { S(10, 20, true, false), S(20, 30, false, true) }), read.keys());
    EXPECT_EQ(S(20, 30, false, true), read.lastKey()); // flags kept exactly
    EXPECT_EQ(firstBlock, read.first()->GetBlockId());
    EXPECT_EQ(secondBlock, read.last()->GetBlockId());
    // Looked at before GetValues is called: restoring the record must not leave its blocks checked
    // out.
    EXPECT_EQ(0, read.first()->GetCheckOutCount());
    EXPECT_EQ((QVector<int> { 4, 5, 6 }), read.last()->GetValues());
    EXPECT_EQ((QSet<int> { 1 }), read.last()->GetMissingIds());
    // An empty realization comes back as an existing record, not as a null pointer.
    ASSERT_TRUE(restored->GetRealizationData(1));
    EXPECT_TRUE(restored->GetRealizationData(1)->timeSliceIntegerData.isEmpty());
}

TEST_F(VectorDatasetRecord, TextSeriesRoundTripAndADatasetWithoutRecords)
{
    QByteArray whole;
    int block = -1;
    {
        MVectorDataset original(nullptr, MVectorDataset::TimeSeries, 2, 4, QStringLiteral("t"), QString(), 9, 1);
        auto* series = new TimeSeriesData<QString>(S(1, 2), QStringLiteral("x"));
        block = series->GetBlockId();
        original.GetRealizationData(0)->timeSeriesStringData.insert(7, series);
        QDataStream out(&whole, QIODevice::WriteOnly);
        original.SaveToStream(out);
        // Both datasets name the block now; the second deletion of it finds nothing.
        bool ok = false;
        // Read while the original still lives, because its destructor would take away the block
        // from which the text is fetched.
        auto restored = Read(whole.mid(4), serializationVersionNumber, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(MVectorDataset::TimeSeries, restored->GetStorageType());
        const auto& read = restored->GetRealizationData(0)->timeSeriesStringData;
        ASSERT_EQ(QList<int> { 7 }, read.keys());
        EXPECT_EQ(block, read.first()->GetBlockId());
        EXPECT_EQ(S(1, 2), Pairs<QString>(*restored, 0, 7).value(0).first);
        EXPECT_EQ("x", Pairs<QString>(*restored, 0, 7).value(0).second);
    }

    MVectorDataset none(nullptr, MVectorDataset::TimeSeries, 3, 1, QStringLiteral("n"), QString(), 2, 0);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    none.SaveToStream(out);
    EXPECT_EQ(QByteArray(4, '\0'), bytes.right(4)); // realization map of count 0
}

TEST_F(VectorDatasetRecord, InlineDecimalsBefore103000BecomeSeriesWithTheSliceValuesMerged)
{
    const QByteArray bytes = StreamBytes([](QDataStream& out) {
        out << qint32(1) << qint32(4); // old code 1: decimal; four objects
        out << quint32(2);             // decimal slices
        Stamp(out, 10, 20, true, false);
        // An inline slice is a count, that many values, and then the set of missing ids, empty in
        // this one.
        out << quint32(4) << 5.0 << 6.0 << 7.0 << 8.0 << quint32(0);
        Stamp(out, 0, 10, true, false);
        // Object 1 is missing in this slice, so its 2.0 must not turn up in any series.
        out << quint32(4) << 1.0 << 2.0 << 3.0 << 4.0 << quint32(1) << qint32(1);
        out << quint32(1) << qint32(3) << quint32(2); // object 3's series
        Stamp(out, 30, 40, true, true);
        out << 10.0;
        Stamp(out, 20, 30, true, false);
        out << 9.0;
        // One entry: 4.0 counted twice. The values above contain it once, so the expected table
        // can only come from the record.
        out << quint32(1) << 4.0 << qint32(2); // value counts
        // The statistics: no per-time records; mean 2.5, no deviation, minimum and maximum missing
        // (kind 3 and three empty vectors in this layout), flags.
        out << quint32(0) << 2.5 << 0.0;
        for (int m = 0; m < 2; ++m)
            out << qint32(3) << quint32(0) << quint32(0) << quint32(0);
        out << qint8(0) << qint8(1);
    });
    bool ok = false;
    auto dataset = Read(bytes, 100000, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(1, dataset->GetDataType());
    // The record mixes slices and a series. A slice value can become a series entry of its object,
    // so the series form can hold both.
    EXPECT_EQ(MVectorDataset::TimeSeries, dataset->GetStorageType());
    EXPECT_EQ(1, dataset->GetRealizationCount());
    typedef QVector<QPair<TimeStamp, double>> P;
    const TimeStamp a = S(0, 10, true, false);
    const TimeStamp b = S(10, 20, true, false);
    EXPECT_EQ((P { { a, 1.0 }, { b, 5.0 } }), Pairs<double>(*dataset, 0, 0));
    EXPECT_EQ((P { { b, 6.0 } }), Pairs<double>(*dataset, 0, 1)); // missing in the first slice
    EXPECT_EQ((P { { a, 3.0 }, { b, 7.0 } }), Pairs<double>(*dataset, 0, 2));
    // Object 3 gets one entry from either slice and then its own two, ordered by time although the
    // record stores both kinds latest first.
    EXPECT_EQ((P { { a, 4.0 }, { b, 8.0 }, { S(20, 30, true, false), 9.0 }, { S(30, 40), 10.0 } }),
              Pairs<double>(*dataset, 0, 3));
    EXPECT_EQ((QMap<double, int> { { 4.0, 2 } }), *dataset->GetDoubleFrequencies());
    DataSetStats stats;
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, stats));
    EXPECT_EQ(2.5, stats.mean);
    TimeStamp bounds;
    ASSERT_TRUE(dataset->GetTimeBounds(bounds));
    // This layout has no stored bounds here, so they span the stamps: the start of [0, 10) and the
    // included end of [30, 40].
    EXPECT_EQ(S(0, 40), bounds);
}

TEST_F(VectorDatasetRecord, InlineIntegerSlicesOf110000StaySlices)
{
    const QByteArray bytes = StreamBytes([](QDataStream& out) {
        // The base part of this layout, the statistics: no per-time records, mean, deviation,
        // maximum and minimum missing (kind 3, signed flag, integer, double, text), flags.
        out << quint32(0) << 0.0 << 0.0;
        for (int m = 0; m < 2; ++m)
            out << qint32(3) << qint8(0) << qint64(0) << 0.0 << QString();
        out << qint8(0) << qint8(0);
        out << qint32(0) << qint32(2); // old code 0: integer
        out << quint32(1);
        Stamp(out, 5, 5, true, true);
        out << quint32(2) << qint32(7) << qint32(8) << quint32(0);
        out << quint32(0);                                                     // no series
        // Two pairs of value and count, again with the larger key first: 8 once, 7 once.
        out << quint32(2) << qint32(8) << qint32(1) << qint32(7) << qint32(1); // counts
    });
    bool ok = false;
    auto dataset = Read(bytes, 110000, &ok);
    ASSERT_TRUE(ok);
    // The old codes 0, 1 and 2 are mapped to the data types 2, 1 and 4.
    EXPECT_EQ(2, dataset->GetDataType());
    // With no series in the record there is nothing to merge, so the slices are not taken apart as
    // in the mixed record of version 100000.
    EXPECT_EQ(MVectorDataset::TimeSlice, dataset->GetStorageType());
    const auto& slices = dataset->GetRealizationData(0)->timeSliceIntegerData;
    ASSERT_EQ(QList<TimeStamp> { S(5, 5) }, slices.keys());
    EXPECT_EQ((QVector<int> { 7, 8 }), slices.first()->GetValues());
    EXPECT_EQ((QMap<int, int> { { 7, 1 }, { 8, 1 } }), *dataset->GetIntegerFrequencies());
    TimeStamp bounds;
    ASSERT_TRUE(dataset->GetTimeBounds(bounds));
    EXPECT_EQ(S(5, 5), bounds);
}

// Realization 0 has text slices only, realization 1 text series: both end up as series, so that
// neither is left in a map the dataset does not use.
TEST_F(VectorDatasetRecord, InlineTextRealizationsOf160000And170002KeepEveryRealization)
{
    for (const int version : { 160000, 170002 }) {
        // From 170001 on, the count tables of a realization sit in a byte array of their own, and
        // its six maps in one inside the sized block.
        const bool nested = version >= 170001;
        const auto counts = [&](QDataStream& out, const QMap<QString, int>& texts) {
            const Writer maps = [&](QDataStream& m) {
                NoMaps(m, 2);
                m << texts;
            };
            if (nested)
                Wrapped(out, maps);
            else
                maps(out);
        };
        const auto block = [&](QDataStream& out, const Writer& six) {
            // In the nested form the size written next also covers the length field of the inner
            // byte array, since it is taken after wrapping.
            const QByteArray inner = nested ? StreamBytes([&](QDataStream& n) { Wrapped(n, six); }) : StreamBytes(six);
            out << qint64(inner.size());
            // writeRawData adds no length of its own. Streaming the array with << would put a
            // second, 4-byte length between the size and the data.
            out.writeRawData(inner.constData(), inner.size());
        };
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            OldBase(out, 2);
            out << qint32(2) << qint32(2); // old code 2: text
            out << quint32(2);
            // One table per realization, to be added up: "a" gives 1 + 2 = 3 and "b" stays 1.
            counts(out, { { "a", 1 } });
            counts(out, { { "a", 2 }, { "b", 1 } });
            block(out, [](QDataStream& m) {
                NoMaps(m, 2);
                m << quint32(1);
                Stamp(m, 0, 10, true, true);
                // The explicit length 6 keeps the zero byte and the four letters behind it in the
                // string; without it the literal would already end after "b" and the cut would go
                // untested.
                m << quint32(2) << QStringLiteral("a") << QString::fromUtf8("b\0junk", 6) << quint32(0);
                NoMaps(m, 3);
            });
            block(out, [](QDataStream& m) {
                NoMaps(m, 5);
                m << quint32(1) << qint32(1) << quint32(1);
                Stamp(m, 20, 30, true, true);
                m << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
            });
        });
        bool ok = false;
        auto dataset = Read(bytes, version, &ok);
        ASSERT_TRUE(ok) << version;
        EXPECT_EQ(4, dataset->GetDataType());
        EXPECT_EQ("old", dataset->GetDisplayName());
        EXPECT_EQ(2, dataset->GetRealizationCount());
        EXPECT_EQ(MVectorDataset::TimeSeries, dataset->GetStorageType());
        typedef QVector<QPair<TimeStamp, QString>> P;
        EXPECT_EQ((P { { S(0, 10), "a" } }), Pairs<QString>(*dataset, 0, 0));
        EXPECT_EQ((P { { S(0, 10), "b" } }), Pairs<QString>(*dataset, 0, 1)); // cut at the zero byte
        // Object 1 has series in both realizations after the merge, and they must stay apart: "b"
        // in realization 0, this text in realization 1.
        EXPECT_EQ((P { { S(20, 30), QString::fromUtf8("\xc3\xa9t\xc3\xa9") } }), Pairs<QString>(*dataset, 1, 1));
        EXPECT_EQ((QMap<QString, int> { { "a", 3 }, { "b", 1 } }), *dataset->GetStringFrequencies());
        TimeStamp bounds;
        ASSERT_TRUE(dataset->GetTimeBounds(bounds));
        EXPECT_EQ(S(0, 100), bounds); // as the base part gave them
    }
}

TEST_F(VectorDatasetRecord, ShortRawRealizationBlockEndsTheReadKeepingTheRealizationsBefore)
{
    const QByteArray bytes = StreamBytes([](QDataStream& out) {
        OldBase(out, 2);
        // Old code 0 for integers, one object and no count tables.
        out << qint32(0) << qint32(1) << quint32(0);
        const QByteArray six = StreamBytes([](QDataStream& m) {
            m << quint32(1);
            Stamp(m, 1, 2, true, true);
            m << quint32(1) << qint32(42) << quint32(0);
            NoMaps(m, 5);
        });
        out << qint64(six.size());
        out.writeRawData(six.constData(), six.size());
        // Announces 1000 bytes where 10 follow, so the second realization cannot be complete.
        out << qint64(1000);
        out.writeRawData("0123456789", 10);
    });
    bool ok = true;
    auto dataset = Read(bytes, 150000, &ok);
    EXPECT_FALSE(ok);
    // The storage type is settled from what was read, even though the read as a whole fails.
    EXPECT_EQ(MVectorDataset::TimeSlice, dataset->GetStorageType());
    ASSERT_TRUE(dataset->GetRealizationData(0));
    EXPECT_EQ((QVector<int> { 42 }), dataset->GetRealizationData(0)->timeSliceIntegerData.first()->GetValues());
    EXPECT_FALSE(dataset->GetRealizationData(1));
}

TEST_F(VectorDatasetRecord, PerRealizationCountsMergeUntilATablePassesTenThousand)
{
    const auto record = [](QDataStream& out, int from, int count, int each) {
        Wrapped(out, [&](QDataStream& f) {
            QMap<int, int> integers;
            for (int k = from; k < from + count; ++k)
                integers.insert(k, each);
            f << integers;
            NoMaps(f, 2);
        });
    };
    const QByteArray bytes = StreamBytes([&](QDataStream& out) {
        Base180(out, 0);
        out << qint32(0) << qint32(0) << qint32(0); // series, old code 0, no objects
        // Three count records although the base part names no realization: the two numbers are
        // independent in this layout.
        out << quint32(3);
        record(out, 0, 6000, 1);
        // Covers the keys 5000 to 10000, of which 5000 to 5999 are in the first record too.
        record(out, 5000, 5001, 1); // 11001 values once merged: past the limit, still merged
        record(out, 0, 1, 100);     // skipped
        out << quint32(0);
    });
    bool ok = false;
    auto dataset = Read(bytes, 180050, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(2, dataset->GetDataType());
    const QMap<int, int>& counts = *dataset->GetIntegerFrequencies();
    // 6000 + 5001 keys less the 1000 shared ones. The limit is tested between records, not within
    // one: 6000 still lets the second in whole, 10001 stops the third.
    EXPECT_EQ(10001, counts.size());
    // Would be 101 if the third record had been merged.
    EXPECT_EQ(1, counts.value(0));
    EXPECT_EQ(2, counts.value(5000));
    // The last key of the second record, which shows that merging did not break off at the ten
    // thousandth entry.
    EXPECT_EQ(1, counts.value(10000));
}

// Layouts 180083 to 201000 carry the old type code; text keys are byte strings before 201006.
TEST_F(VectorDatasetRecord, BlockLayoutsWithTypeCodesAndByteStringCounts)
{
    struct Case
    {
        int version;
        bool typeCode;
        QString key;
    };
    // The expected key differs by version while the written one is the same for all: before 201006
    // it ends at the zero byte, from then on it is kept whole.
    const Case cases[] = { { 190000, true, "x" },
                           { 201003, false, "x" },
                           { 201006, false, QString::fromUtf8("x\0y", 3) } };
    for (const Case& c : cases) {
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            // At 190000 the type follows the storage type as an old code, 2 for text. In the later
            // cases it is part of the base, as data type 4.
            if (c.typeCode) {
                Base180(out, 1);
            } else {
                // Today's base part: id, data type, static flag, metadata, bounds, folders, counts.
                out << qint32(4) << qint32(4) << qint8(0) << MMetaData();
                Stamp(out, 0, 50, true, false);
                out << qint32(0) << qint32(1) << qint32(0) << qint32(0) << qint32(0);
            }
            out << qint32(1);
            if (c.typeCode)
                out << qint32(2);
            out << qint32(3);
            Wrapped(out, [](QDataStream& f) {
                NoMaps(f, 2);
                f << QMap<QString, int> { { QString::fromUtf8("x\0y", 3), 5 } };
            });
            out << quint32(1) << qint32(0);
            Wrapped(out, [](QDataStream& r) {
                NoMaps(r, 2);
                r << quint32(1);
                Stamp(r, 3, 4, false, true);
                r << qint32(12345); // a block the store does not hold: never checked out here
                NoMaps(r, 3);
            });
        });
        bool ok = false;
        auto dataset = Read(bytes, c.version, &ok);
        ASSERT_TRUE(ok) << c.version;
        EXPECT_EQ(4, dataset->GetDataType());
        EXPECT_EQ(3, dataset->GetObjectCount());
        EXPECT_EQ((QMap<QString, int> { { c.key, 5 } }), *dataset->GetStringFrequencies()) << c.version;
        const auto& slices = dataset->GetRealizationData(0)->timeSliceStringData;
        ASSERT_EQ(QList<TimeStamp> { S(3, 4, false, true) }, slices.keys());
        // The id is taken over without looking the block up, so a record can be restored even when
        // its values cannot be fetched.
        EXPECT_EQ(12345, slices.first()->GetBlockId());
    }
}

TEST_F(VectorDatasetRecord, CleaningDropsSeriesPastTheObjectCount)
{
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 1, 2, QStringLiteral("c"), QString(), 4, 1);
    auto& series = dataset.GetRealizationData(0)->timeSeriesIntegerData;
    QMap<int, int> blocks;
    // With four objects the valid ids are 0 to 3. Id 4 is the first one past the end and 7 lies
    // well beyond it.
    for (const int id : { 0, 2, 4, 7 }) {
        series.insert(id, new TimeSeriesData<int>(S(id, id), id));
        blocks.insert(id, series.value(id)->GetBlockId());
    }
    dataset.CleanPre201044Data();
    EXPECT_EQ((QList<int> { 0, 2 }), series.keys());
    QByteArray bytes;
    EXPECT_TRUE(ReadDataBlock(blocks[0], bytes));
    // A dropped series takes its block with it; otherwise the store would go on saving values that
    // no dataset names.
    EXPECT_FALSE(ReadDataBlock(blocks[4], bytes));
    EXPECT_FALSE(ReadDataBlock(blocks[7], bytes));

    MVectorDataset slices(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("s"), QString(), 1, 1);
    // Three values for a dataset of one object. Cleaning goes by the ids of series and leaves
    // slices alone, however long they are.
    slices.GetRealizationData(0)->timeSliceIntegerData.insert(S(0, 1), new TimeSliceData<int>({ 1, 2, 3 }, {}));
    slices.CleanPre201044Data();
    EXPECT_EQ(1, slices.GetRealizationData(0)->timeSliceIntegerData.size());
}

TEST_F(VectorDatasetRecord, DamagedRecordsAreRefusedWithoutCrashOrLeak)
{
    // Today's record of a text slice dataset, cut at every length.
    QByteArray whole;
    {
        MVectorDataset original(nullptr, MVectorDataset::TimeSlice, 5, 4, QStringLiteral("d"), QString(), 2, 2);
        // Only realization 1 gets a slice. It is written before realization 0, so some of the cuts
        // below fall after it is complete.
        original.GetRealizationData(1)->timeSliceStringData.insert(S(0, 9),
                                                                   new TimeSliceData<QString>({ "p", "q" }, {}));
        original.UpdateFrequencies(QStringLiteral("p"), true);
        original.UpdateFrequencies(QStringLiteral("q"), true);
        QDataStream out(&whole, QIODevice::WriteOnly);
        original.SaveToStream(out);
    }
    const QByteArray body = whole.mid(4);
    // Stops one short of the full size, so each length is a true prefix, the empty record
    // included, and has to be refused.
    for (int length = 0; length < body.size(); ++length) {
        bool ok = true;
        auto dataset = Read(body.left(length), serializationVersionNumber, &ok);
        EXPECT_FALSE(ok) << length;
        // A realization that came, came whole.
        if (const MVectorDataRealization* record = dataset->GetRealizationData(1)) {
            EXPECT_EQ(1, record->timeSliceStringData.size()) << length;
        }
    }

    // Counts beyond the bytes left, repeated block ids, stamps that overlap, a map out of use.
    const auto record = [](const Writer& realization) {
        // Wraps a realization in an otherwise valid record of today's layout: integer slices, two
        // objects, one realization with id 0. A refusal can then be put down to the realization.
        return StreamBytes([&](QDataStream& out) {
            out << qint32(4) << qint32(2) << qint8(0) << MMetaData();
            Stamp(out, 0, 1, true, true);
            out << qint32(0) << qint32(1) << qint32(0) << qint32(0) << qint32(0);
            out << qint32(1) << qint32(2);
            Wrapped(out, [](QDataStream& f) { NoMaps(f, 3); });
            out << quint32(1) << qint32(0);
            Wrapped(out, realization);
        });
    };
    const Writer damaged[] = {
        [](QDataStream& r) { r << quint32(0x7FFFFFFF); },
        [](QDataStream& r) {
        // The stamps lie apart, so the block id 800 used twice is the sole fault. Two slices
        // sharing a block would both delete it.
        r << quint32(2);
        Stamp(r, 0, 1, true, true);
        r << qint32(800);
        Stamp(r, 5, 6, true, true);
        r << qint32(800);
        NoMaps(r, 5);
        },
        [](QDataStream& r) {
        r << quint32(2);
        // Here the ids differ and [5, 6] lies inside [0, 10], which leaves the overlap as the
        // reason for the refusal.
        Stamp(r, 0, 10, true, true);
        r << qint32(800);
        Stamp(r, 5, 6, true, true);
        r << qint32(801);
        NoMaps(r, 5);
    },
                 [](QDataStream& r) {
        NoMaps(r, 4);
        r << quint32(1) << qint32(0) << qint32(800); // a decimal series in an integer slice dataset
        NoMaps(r, 1);
    },
        [](QDataStream& r) {
        // A single slice with nothing wrong but its negative block id.
        r << quint32(1);
        Stamp(r, 0, 1, true, true);
        r << qint32(-3);
        NoMaps(r, 5);
        },
        };
    int index = 0;
    for (const Writer& realization : damaged) {
        bool ok = true;
        auto dataset = Read(record(realization), serializationVersionNumber, &ok);
        EXPECT_FALSE(ok) << index;
        // Nothing of the realization is kept, not even the entries that were sound before the
        // fault.
        EXPECT_FALSE(dataset->GetRealizationData(0)) << index;
        ++index;
    }
    bool ok = true;
    // The same check for an inline layout: integers, one object, and a slice count with no slices
    // behind it.
    Read(StreamBytes([](QDataStream& out) {
             out << qint32(0) << qint32(1);
             out << quint32(0x7FFFFFFF);
         }),
         100000, &ok);
    EXPECT_FALSE(ok);
}
