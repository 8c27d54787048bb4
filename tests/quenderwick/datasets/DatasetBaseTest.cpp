/*
 * Exercises the dataset base class through a small concrete subclass: path text, descriptions,
 * bounds, statistics lookups, and the binary record in its current and older layouts. The subclass
 * counts computations and check-outs, so a test can tell a stored answer from a computed one.
 * Records are written into a byte array, by SaveToStream or field by field, and a second dataset
 * reads them back. A LoadingVersionScope must be alive during the reading, because its version
 * selects the layout. SaveToStream puts a dataset type in front, which the caller takes off before
 * RestoreFromStream.
 */
#include "MDataSource.h"
#include "MDataset.h"
#include "MDatumStream.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QBuffer>
#include <QDataStream>

#include "LoadingVersionScope.h"
#include "PathLevels.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The codes are the ones stored in dataset records and passed by plug-ins, so they may never move.
static_assert(TypeCode<double>() == 1 && TypeCode<int>() == 2 && TypeCode<QString>() == 4);
static_assert(TypeCode<double>() == DataTypeCode::Decimal && TypeCode<int>() == DataTypeCode::Integer
              && TypeCode<QString>() == DataTypeCode::Text);
static_assert(DataTypeCode::RasterDecimal == 256 && DataTypeCode::RasterSigned == 512
              && DataTypeCode::RasterUnsigned == 1024 && DataTypeCode::RasterBoolean == 2048
              && DataTypeCode::RasterImage == 4096);
static_assert(std::is_same_v<decltype(TypeCode<int>()), int>);

// A dataset whose statistics at time t have mean t, computed on request and stored under [t, t].
class CountingDataset : public MDataset
{
public:
    using MDataset::MDataset;
    bool CheckInRealization(int, int) const override { return true; }
    bool IsNumeric() const override { return true; }
    bool IsDecimal() const override { return true; }
    bool IsInteger() const override { return false; }
    bool CheckOutRealization(int r, int) const override
    {
        ++checkOuts;
        return r != refuse;
    }
    bool CalcMinMaxMean(int r, qint64 t) const override
    {
        ++computations;
        if (t < 0)
            return false;
        DataSetStats stats;
        stats.mean = double(t);
        stats.minMaxMeanValid = true;
        // Later lookups at t find this record and compute nothing. It is stored from a const
        // method, so asking for statistics can change mStatistics.
        mStatistics[r].timeStats.insert(TimeStamp(t), stats);
        return true;
    }
    bool CalcMinMaxMean(int r) const override
    {
        ++computations;
        mStatistics[r].globalStats.mean = 42;
        mStatistics[r].globalStats.minMaxMeanValid = true;
        return true;
    }
    void SetBounds(const TimeStamp& bounds) { mTimeBounds = bounds; }
    void StoreStats(int r, const StatsRealization& stats) { mStatistics[r] = stats; }
    void SetDatasetType(int type) { mDatasetType = type; }

    mutable int checkOuts = 0;
    mutable int computations = 0;
    int refuse = -1;
};

} // namespace

// A path level is either a name or a number. In the text a number stands in angle brackets, a
// slash inside a name is doubled, and a name that begins with an opening bracket gets a second one
// in front, so that it can't be taken for a number.
TEST(DatasetBase, FolderPathText)
{
    CountingDataset dataset(nullptr, 1, 2, QStringLiteral("d"), QString(), 1);
    dataset.SetHierarchyPath(QList<MDataset::pathLevel> { Named("A"), Numbered(3), Named("B") });
    EXPECT_EQ(QStringLiteral("/A/<3>/B"), dataset.GetHierarchyPathAsString());
    dataset.SetHierarchyPath(QList<MDataset::pathLevel> {});
    EXPECT_TRUE(dataset.GetHierarchyPathAsString().isNull());

    struct Case
    {
        const char* text;
        const char* levels;
    };
    // The second text is what Levels makes of the result: levels joined by bars, a number followed
    // by a colon. In a/b//c the single slash separates and the double one is part of the name,
    // which gives a and b/c. A closing slash adds no level, an unclosed bracket gives an empty
    // result, and bracketed text that is no number reads as 0.
    const Case cases[] = {
        { "a/b//c", "a|b/c" }, { "/x/<12>/y", "x|12:|y" }, { "<7>z", "7:" },   { "<7", "" }, { "a/", "a" },
        { "//x", "|x" },       { "/<<x>", "<x>" },         { "/a//b", "a/b" }, { "", "" },   { "/", "" },
        { "<q>/b", "0:|b" },   { "<1>/<2>/", "1:|2:" },
    };
    for (const Case& c : cases) {
        dataset.SetHierarchyPath(QString::fromUtf8(c.text));
        EXPECT_EQ(c.levels, Levels(dataset.GetHierarchyPath())) << c.text;
    }
    // The first slash opens the path and the second ends an empty first name. A null name is the
    // mark of a numbered level, so this one has to be empty but not null.
    dataset.SetHierarchyPath(QStringLiteral("//x"));
    EXPECT_FALSE(dataset.GetHierarchyPath()[0].name.isNull()); // empty, not numbered

    // Names with "/" and a leading "<" survive the text form.
    const QList<MDataset::pathLevel> tricky { Named("<x>"), Named("a/b"), Numbered(-4), Named("c//") };
    dataset.SetHierarchyPath(tricky);
    // The name c// becomes c////, which must read back as two doubled slashes and not as closing
    // separators. The -4 shows that the sign of a number is kept.
    EXPECT_EQ(QStringLiteral("/<<x>/a//b/<-4>/c////"), dataset.GetHierarchyPathAsString());
    dataset.SetHierarchyPath(dataset.GetHierarchyPathAsString());
    EXPECT_EQ(Levels(tricky), Levels(dataset.GetHierarchyPath()));

    dataset.SetHierarchyPath(QList<MDataset::pathLevel> { Named("a"), Named("") });
    EXPECT_EQ("Dataset path is empty", QuotedAssertion([&] { dataset.GetHierarchyPathAsString(); }));
    EXPECT_EQ("Dataset path is empty", QuotedAssertion([&] { dataset.GetProperties(nullptr); }));
}

TEST(DatasetBase, NamesBoundsAndProperties)
{
    CountingDataset dataset(nullptr, 0x30002, 2, QStringLiteral("rates"), QStringLiteral("unused"), 3);
    EXPECT_EQ(QStringLiteral("rates"), dataset.GetDisplayName());
    EXPECT_TRUE(dataset.GetShortDescription().isNull());
    dataset.AddToLongDescription(QStringLiteral("ab"));
    dataset.AddToLongDescription(QStringLiteral("ab"));
    EXPECT_EQ(QStringLiteral("abab"), dataset.GetLongDescription());
    // The long description lives in the metadata under this key. Appending to a value that is not
    // text leaves it alone: 7 turned into text would become 7x, for which toInt gives 0.
    dataset.SetMetaData(QStringLiteral("Long description"), 7);
    dataset.AddToLongDescription(QStringLiteral("x"));
    EXPECT_EQ(7, dataset.GetMetaData(QStringLiteral("Long description")).toInt());
    EXPECT_FALSE(dataset.GetMetaData(QStringLiteral("Origin")).isValid());

    TimeStamp bounds;
    EXPECT_FALSE(dataset.GetTimeBounds(bounds));
    EXPECT_EQ(TimeStamp::Invalid, bounds);
    // With both ends open no whole time lies between 5 and 6, so these bounds are refused like
    // unset ones. The single instant 5 is enough to be accepted.
    dataset.SetBounds(TimeStamp(5, 6, false, false));
    EXPECT_FALSE(dataset.GetTimeBounds(bounds));
    dataset.SetBounds(TimeStamp(qint64(5)));
    EXPECT_TRUE(dataset.GetTimeBounds(bounds));

    const DatasetProps props = dataset.GetProperties(nullptr);
    EXPECT_EQ(0x30002, props.id);
    EXPECT_EQ(QStringLiteral("rates"), props.name);
    EXPECT_EQ(2, props.realizationKind);
    EXPECT_EQ(3, props.realizationCount);
    EXPECT_TRUE(props.invalid);
    EXPECT_EQ(QStringLiteral("rates"), props.metaData.value(QStringLiteral("Name")).toString());
    // Both datasets pass 2 as their data type, so the kind comes from the realization count: 3
    // realizations give 2, a single one gives 1.
    EXPECT_EQ(1, CountingDataset(nullptr, 1, 2, QString(), QString(), 1).GetProperties(nullptr).realizationKind);
    EXPECT_EQ(-1, DatasetProps().id);
}

TEST(DatasetBase, StatisticsLookupsAndRealizationLoops)
{
    CountingDataset dataset(nullptr, 1, 1, QStringLiteral("d"), QString(), 2);
    StatsRealization stored;
    stored.timeStats.insert(TimeStamp(95, 105, true, true), DataSetStats());
    stored.timeStats.first().mean = 100;
    dataset.StoreStats(1, stored);
    DataSetStats stats;
    // A time inside a stored stamp uses the stored record, whatever its flags say.
    EXPECT_TRUE(dataset.GetDataSetStats(1, 103, stats));
    EXPECT_EQ(100.0, stats.mean);
    EXPECT_EQ(0, dataset.computations);
    EXPECT_TRUE(dataset.GetDataSetStats(1, 200, stats));
    EXPECT_EQ(200.0, stats.mean);
    EXPECT_TRUE(dataset.GetDataSetStats(1, 200, stats));
    EXPECT_EQ(1, dataset.computations);
    EXPECT_FALSE(dataset.GetDataSetStats(1, -1, stats)); // the computation refuses
    EXPECT_FALSE(dataset.GetDataSetStats(2, 0, stats));
    EXPECT_FALSE(dataset.GetDataSetStats(-1, 0, stats)); // negative realizations are refused
    EXPECT_TRUE(dataset.GetGlobalDataSetStats(0, stats));
    EXPECT_TRUE(dataset.GetGlobalDataSetStats(0, stats));
    EXPECT_EQ(42.0, stats.mean);
    // The three are time 200, the refused time -1 and the first global lookup. Realizations 2 and
    // -1 were turned away before any computation.
    EXPECT_EQ(3, dataset.computations);
    EXPECT_FALSE(dataset.GetGlobalDataSetStats(-3, stats));

    EXPECT_TRUE(dataset.CheckOutAllRealizations(0));
    EXPECT_EQ(2, dataset.checkOuts);
    dataset.refuse = 0;
    EXPECT_FALSE(dataset.CheckOutAllRealizations(0));
    EXPECT_EQ(3, dataset.checkOuts); // stopped at the first refusal
    CountingDataset none(nullptr, 1, 1, QStringLiteral("d"), QString(), 0);
    EXPECT_TRUE(none.CheckOutAllRealizations(0));
    EXPECT_EQ(0, none.checkOuts);
}

TEST(DatasetBase, RecordRoundTripAtTheCurrentVersion)
{
    CountingDataset dataset(nullptr, 0x50007, 1, QStringLiteral("rates"), QString(), 2);
    dataset.SetShortDescription(QStringLiteral("short"));
    dataset.SetHierarchyPath(QStringLiteral("/a/<4>"));
    dataset.SetBounds(TimeStamp(-5, 9, false, true));
    dataset.SetStatic(true);
    StatsRealization stats;
    stats.globalStats.mean = 2.5;
    stats.globalStats.maximum = MDatum(9.5);
    stats.globalStats.minMaxMeanValid = true;
    stats.timeStats.insert(TimeStamp(qint64(3)), stats.globalStats);
    dataset.StoreStats(1, stats);

    LoadingVersionScope version(serializationVersionNumber);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(dataset.SaveToStream(out));
    }
    QDataStream in(bytes);
    qint32 datasetType = -1;
    in >> datasetType; // read by the data source before it makes the dataset
    EXPECT_EQ(0, datasetType);
    CountingDataset back(nullptr, QString());
    ASSERT_TRUE(back.RestoreFromStream(in));
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(0x50007, back.GetId());
    EXPECT_EQ(1, back.GetDataType());
    EXPECT_TRUE(back.IsStatic());
    EXPECT_EQ(QStringLiteral("rates"), back.GetDisplayName());
    EXPECT_EQ(QStringLiteral("short"), back.GetShortDescription());
    EXPECT_EQ(QStringLiteral("/a/<4>"), back.GetHierarchyPathAsString());
    TimeStamp bounds;
    back.GetTimeBounds(bounds);
    EXPECT_EQ(TimeStamp(-5, 9, false, true), bounds);
    EXPECT_EQ(2, back.GetRealizationCount());
    DataSetStats global;
    ASSERT_TRUE(back.GetGlobalDataSetStats(1, global));
    EXPECT_EQ(2.5, global.mean);
    EXPECT_EQ(MDatum(9.5), global.maximum);
    DataSetStats atThree;
    // The record holds time 3 alone, so time 0 has to be computed. A total of 1 also shows that
    // the global lookup above took the stored 2.5.
    ASSERT_TRUE(back.GetDataSetStats(1, 0, atThree)); // static: time 0, computed and stored
    EXPECT_EQ(1, back.computations);

    // Every truncation fails cleanly.
    for (int n = 4; n < bytes.size(); ++n) {
        // Lengths start at 4 because the type in front takes four bytes and is read outside
        // RestoreFromStream. The longest piece lacks just the last byte, so a failed read of the
        // final field has to be noticed too.
        QDataStream cut(bytes.left(n));
        cut >> datasetType;
        CountingDataset partial(nullptr, QString());
        EXPECT_FALSE(partial.RestoreFromStream(cut)) << n;
    }
}

TEST(DatasetBase, OlderRecordLayoutsFromHandBuiltBytes)
{
    // Version 150000: id, old name, old tags, two descriptions, bounds, path, one realization.
    {
        // This layout has no dataset type in front: the id comes first, and nothing is taken off
        // before RestoreFromStream.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(0x10003) << QStringLiteral("old name");
        // Old tags: a map of one integer, one text and one missing value (kind, signed flag, integer,
        // double, bytes).
        out << quint32(3);
        // Kind 3 is a missing value, 2 takes its text from the bytes, 0 takes the integer. All
        // five fields are present whatever the kind, so the reader must consume them all to stay
        // in step.
        out << QStringLiteral("c") << qint32(3) << qint8(0) << qint64(0) << 0.0 << QByteArray();
        out << QStringLiteral("b") << qint32(2) << qint8(0) << qint64(0) << 0.0 << QByteArray("txt");
        out << QStringLiteral("a") << qint32(0) << qint8(1) << qint64(0x100000005LL) << 0.0 << QByteArray();
        out << QStringLiteral("s") << QStringLiteral("l");
        out << qint64(1) << qint64(2) << qint32(1) << qint32(0);
        out << qint32(1) << QStringLiteral("dir") << qint32(0);
        out << qint32(1) << qint32(1);
        // The statistics start with an empty map of times and the mean 1.5. The closing 1 lets the
        // global lookup below use that mean without a computation.
        out << quint32(0) << 1.5 << 0.0 << qint32(3) << qint8(0) << qint64(0) << 0.0 << QByteArray() << qint32(3)
            << qint8(0) << qint64(0) << 0.0 << QByteArray() << qint8(0) << qint8(1);
        out << qint32(6) << qint32(0);

        LoadingVersionScope version(150000);
        QDataStream in(bytes);
        CountingDataset dataset(nullptr, QString());
        ASSERT_TRUE(dataset.RestoreFromStream(in));
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(0x10003, dataset.GetId());
        EXPECT_EQ(0, dataset.GetDataType()); // kept by the subclass before 201001
        EXPECT_FALSE(dataset.IsStatic());
        EXPECT_EQ(QStringLiteral("old name"), dataset.GetDisplayName());
        EXPECT_EQ(5, dataset.GetMetaData(QStringLiteral("a")).toInt()); // low 32 bits
        EXPECT_EQ(QStringLiteral("txt"), dataset.GetMetaData(QStringLiteral("b")).toString());
        EXPECT_FALSE(dataset.GetMetaData(QStringLiteral("c")).isValid());
        EXPECT_EQ(QStringLiteral("s"), dataset.GetShortDescription());
        EXPECT_EQ(QStringLiteral("l"), dataset.GetLongDescription());
        EXPECT_EQ(QStringLiteral("/dir"), dataset.GetHierarchyPathAsString());
        EXPECT_EQ(6, dataset.GetNextVariogramModelId());
        DataSetStats global;
        ASSERT_TRUE(dataset.GetGlobalDataSetStats(0, global));
        EXPECT_EQ(1.5, global.mean);
        EXPECT_EQ(0, dataset.computations);
    }
    // Data type codes between 201001 and 306014.
    struct Case
    {
        int version;
        qint32 stored;
        int read;
    };
    // The old codes are translated one by one, not by a common factor: 16 becomes 256 and 64
    // becomes 2048, while 2 stays. At 306014 the stored code counts as it is, so 64 stays 64.
    const Case cases[] = { { 250000, 64, 2048 }, { 250000, 16, 256 }, { 250000, 2, 2 }, { 306014, 64, 64 } };
    for (const Case& c : cases) {
        CountingDataset source(nullptr, 9, c.stored, QStringLiteral("n"), QString(), 1);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        source.SaveToStream(out);
        // Opened after the writing, so the version affects the reading alone. This works while the
        // layouts agree for this dataset, which has no path, no bounds and no statistics.
        LoadingVersionScope version(c.version);
        QDataStream in(bytes);
        qint32 type;
        in >> type;
        CountingDataset dataset(nullptr, QString());
        ASSERT_TRUE(dataset.RestoreFromStream(in)) << c.version;
        EXPECT_EQ(c.read, dataset.GetDataType()) << c.version << " " << c.stored;
    }
    // Before 120000: no path, one statistics record without a count.
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(0) << 4.0 << 0.0 << qint32(3) << QVector<qint64>() << QVector<double>() << QVector<QString>()
            << qint32(3) << QVector<qint64>() << QVector<double>() << QVector<QString>() << qint8(0) << qint8(1);
        LoadingVersionScope version(102000);
        QDataStream in(bytes);
        CountingDataset dataset(nullptr, QString());
        ASSERT_TRUE(dataset.RestoreFromStream(in));
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(1, dataset.GetRealizationCount());
        DataSetStats global;
        ASSERT_TRUE(dataset.GetGlobalDataSetStats(0, global));
        EXPECT_EQ(4.0, global.mean);
    }
    // Huge counts in a short record fail without allocating.
    {
        LoadingVersionScope version(serializationVersionNumber);
        CountingDataset source(nullptr, 9, 1, QStringLiteral("n"), QString(), 1);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        source.SaveToStream(out);
        // Finds the path count, 0 for this dataset without a path, by the two ones that follow it.
        // The search runs from the end, so the same bytes earlier in the record don't mislead it.
        const int pathCount = bytes.lastIndexOf(QByteArray::fromHex("00000000"
                                                                    "00000001"
                                                                    "00000001"));
        ASSERT_GT(pathCount, 0);
        QByteArray damaged = bytes;
        // 0x7FFFFFFF is the largest qint32, so a test for negative counts would let it through;
        // the reader has to notice that the bytes run out.
        damaged.replace(pathCount, 4, QByteArray::fromHex("7FFFFFFF"));
        QDataStream in(damaged);
        qint32 type;
        in >> type;
        CountingDataset dataset(nullptr, QString());
        EXPECT_FALSE(dataset.RestoreFromStream(in));
        damaged = bytes;
        // Eight bytes on is the second of the two ones. The copy starts again from the intact
        // bytes, so this count is the only damage.
        damaged.replace(pathCount + 8, 4, QByteArray::fromHex("7FFFFFFF"));
        QDataStream in2(damaged);
        in2 >> type;
        EXPECT_FALSE(dataset.RestoreFromStream(in2));
    }
}
