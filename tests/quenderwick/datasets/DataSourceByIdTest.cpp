// Requests by dataset id through the base class: each answers from the dataset named, and an id
// the data source does not hold gets the fixed neutral answer and leaves the outputs alone.

#include "MDataSource.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"

#include "FreshBlockStore.h"
#include "PathLevels.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DataSourceById : public FreshBlockStore
{
};

// Half-open stamp [a, b): the start is included, the end is not.
TimeStamp S(qint64 a, qint64 b) { return TimeStamp(a, b, true, false); }

// Global statistics that hold the missing value as minimum and maximum.
class MissingExtremesDataset : public MVectorDataset
{
public:
    using MVectorDataset::MVectorDataset;
    // The statistics are flagged valid although both extremes are default-made MDatum values,
    // which count as missing. This separates "no statistics" from "statistics whose extreme is
    // missing".
    bool GetGlobalDataSetStats(int, DataSetStats& stats) const override
    {
        stats = DataSetStats();
        stats.minimum = MDatum();
        stats.maximum = MDatum();
        stats.minMaxMeanValid = true;
        return true;
    }
};

class MissingExtremesSource : public MVectorDataSource
{
public:
    MissingExtremesSource() : MVectorDataSource(QString(), 2, 3 << 16)
    {
        // The id is drawn first because the dataset takes it in its constructor. The public member
        // then lets the tests name the dataset.
        id = GetNewDatasetId();
        StoreDataset(
            new MissingExtremesDataset(this, MVectorDataset::TimeSlice, id, 1, QStringLiteral("m"), QString(), 2, 1));
    }
    int id = -1;
};

// A source of neither kind that holds one dataset, to show what the base itself answers.
class PlainSource : public MDataSource
{
public:
    PlainSource() : MDataSource(QString(), 2 << 16)
    {
        id = GetNewDatasetId();
        // The dataset is a vector dataset although the source is of neither kind, which gives the
        // base functions something real to answer from.
        StoreDataset(new MVectorDataset(this, MVectorDataset::TimeSlice, id, 1, QStringLiteral("d"), QString(), 3, 1));
    }
    int id = -1;
};

} // namespace

// One slice with the values 1, 2 and 6 is enough to work out every answer by hand.
TEST_F(DataSourceById, KnownIdsAnswerFromTheDatasetThroughTheBase)
{
    MVectorDataSource vector(QStringLiteral("g"), 3, 5 << 16);
    const int id = vector.NewVectorDataset(QStringLiteral("x"), 1, MVectorDataset::TimeSlice, 1, QString());
    ASSERT_TRUE(vector.AddTimeSliceValues(id, 0, S(0, 10), QVector<double> { 1, 2, 6 }, {}, true, true));
    // Calls go through a base reference, so the test sees what a caller holding only an
    // MDataSource would see.
    MDataSource& source = vector;

    EXPECT_EQ(MDataSource::VectorSource, source.GetType());
    TimeStamp stamp;
    ASSERT_TRUE(source.GetCommonTimeStamp(id, 0, 4, stamp));
    EXPECT_EQ(S(0, 10), stamp);
    EXPECT_FALSE(source.GetCommonTimeStamp(id, 0, 10, stamp)) << "10 lies past the open end of the slice";
    // Equal intervals over 1..6 in two classes: 1, 3.5, 6.
    EXPECT_EQ((QList<double> { 1, 3.5, 6 }), source.GetIntervalBreaks(id, 0, 3, MDataset::EqualIntervals, false));
    // 1, 2 and 6 occur once each, which makes three entries with a count of 1.
    const QMap<MDatum, int> table = source.GetDataFrequencies(id);
    EXPECT_EQ(3, table.size());
    EXPECT_EQ(1, table.value(MDatum(6.0)));
    EXPECT_EQ(3, source.GetUniqueValueCount(id));
    ASSERT_TRUE(source.GetTimeBounds(id, stamp));
    EXPECT_EQ(S(0, 10), stamp);
    // With a single dataset the bounds of the whole source equal those of the dataset.
    EXPECT_EQ(S(0, 10), source.GetTimeBounds());

    // Mean (1 + 2 + 6) / 3 = 3; population deviation sqrt((4 + 1 + 9) / 3).
    double number = 0;
    ASSERT_TRUE(source.GetMean(id, 0, 5, number));
    EXPECT_DOUBLE_EQ(3.0, number);
    ASSERT_TRUE(source.GetStddev(id, 0, 5, number));
    EXPECT_DOUBLE_EQ(std::sqrt(14.0 / 3.0), number);
    MDatum value;
    ASSERT_TRUE(source.GetMin(id, 0, 5, value));
    EXPECT_EQ(1.0, value.toDouble());
    ASSERT_TRUE(source.GetMax(id, 0, 5, value));
    EXPECT_EQ(6.0, value.toDouble());
    // There is only one slice, so the global extremes agree with those at time 5.
    ASSERT_TRUE(source.GetGlobalMin(id, 0, value));
    EXPECT_EQ(1.0, value.toDouble());
    ASSERT_TRUE(source.GetGlobalMax(id, 0, value));
    EXPECT_EQ(6.0, value.toDouble());
    EXPECT_TRUE(source.IsNumeric(id));
    EXPECT_TRUE(source.IsDatasetIdValid(id));
}

TEST_F(DataSourceById, UnknownIdsGetNeutralAnswersAndOutputsStayAsTheyWere)
{
    MVectorDataSource vector(QStringLiteral("g"), 3, 5 << 16);
    const int id = vector.NewVectorDataset(QStringLiteral("x"), 1, MVectorDataset::TimeSlice, 1, QStringLiteral("/a"));
    ASSERT_TRUE(vector.AddTimeSliceValues(id, 0, S(0, 10), QVector<double> { 1, 2, 6 }, {}, true, true));
    MDataSource& source = vector;
    // The source has made one dataset, so the next number has the right geography part but names
    // nothing.
    const int unknown = id + 1;

    // Different from the dataset's own [0, 10), so a stamp written by mistake would show.
    TimeStamp stamp = S(7, 8);
    EXPECT_FALSE(source.GetCommonTimeStamp(unknown, 0, 4, stamp));
    EXPECT_FALSE(source.GetTimeBounds(unknown, stamp));
    EXPECT_EQ(S(7, 8), stamp);
    EXPECT_TRUE(source.GetIntervalBreaks(unknown, 0, 3, MDataset::EqualIntervals, false).isEmpty());
    EXPECT_TRUE(source.GetDataFrequencies(unknown).isEmpty());
    // -1 and not 0, because 0 is the answer for a dataset that exists but has no values yet.
    EXPECT_EQ(-1, source.GetUniqueValueCount(unknown));

    double number = -7;
    EXPECT_FALSE(source.GetMean(unknown, 0, 5, number));
    EXPECT_FALSE(source.GetStddev(unknown, 0, 5, number));
    EXPECT_EQ(-7, number);
    MDatum value(42);
    EXPECT_FALSE(source.GetMin(unknown, 0, 5, value));
    EXPECT_FALSE(source.GetMax(unknown, 0, 5, value));
    EXPECT_FALSE(source.GetGlobalMin(unknown, 0, value));
    EXPECT_FALSE(source.GetGlobalMax(unknown, 0, value));
    EXPECT_EQ(MDatum(42), value);
    EXPECT_FALSE(source.IsNumeric(unknown));
    EXPECT_FALSE(source.IsDatasetIdValid(unknown));

    QList<MDataset::pathLevel> path { Named("kept") };
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(source.GetHierarchyPath(unknown, path));
    EXPECT_FALSE(source.GetHierarchyPathAsString(unknown, text));
    EXPECT_FALSE(source.SetHierarchyPath(unknown, QStringLiteral("/b")));
    EXPECT_FALSE(source.SetHierarchyPath(unknown, QList<MDataset::pathLevel> { Named("b") }));
    EXPECT_EQ("kept", Levels(path));
    EXPECT_EQ(QStringLiteral("kept"), text);
    // Checked after the refused writes of "/b" and "b", to show that neither landed on the dataset
    // that does exist.
    ASSERT_TRUE(source.GetHierarchyPathAsString(id, text));
    EXPECT_EQ(QStringLiteral("/a"), text) << "the known dataset keeps its path";
}

// A path set as text is read back as levels and the other way round. Both forms have to describe
// the same path, including names that contain the marks of the text form.
TEST_F(DataSourceById, HierarchyPathsAsTextAndAsLevels)
{
    MVectorDataSource vector(QStringLiteral("g"), 2, 1 << 16);
    const int id = vector.NewVectorDataset(QStringLiteral("x"), 2, MVectorDataset::TimeSlice, 1, QString());
    MDataSource& source = vector;

    // The text form doubles a "/" inside a name; "<3>" is a numbered level.
    ASSERT_TRUE(source.SetHierarchyPath(id, QStringLiteral("/a/<3>/b//c")));
    QList<MDataset::pathLevel> path;
    ASSERT_TRUE(source.GetHierarchyPath(id, path));
    EXPECT_EQ("a|3:|b/c", Levels(path));
    ASSERT_EQ(3, path.size());
    // A numbered level is told from a named one by its null name.
    EXPECT_TRUE(path[1].name.isNull());
    EXPECT_EQ(3, path[1].number);
    QString text;
    ASSERT_TRUE(source.GetHierarchyPathAsString(id, text));
    EXPECT_EQ(QStringLiteral("/a/<3>/b//c"), text);

    // Setting a path replaces it as a whole, so nothing of the earlier levels remains.
    ASSERT_TRUE(source.SetHierarchyPath(id, QList<MDataset::pathLevel> { Named("x"), Numbered(7) }));
    ASSERT_TRUE(source.GetHierarchyPathAsString(id, text));
    EXPECT_EQ(QStringLiteral("/x/<7>"), text);
    // The same list again changes nothing and still succeeds.
    ASSERT_TRUE(source.GetHierarchyPath(id, path));
    ASSERT_TRUE(source.SetHierarchyPath(id, path));
    ASSERT_TRUE(source.GetHierarchyPathAsString(id, text));
    EXPECT_EQ(QStringLiteral("/x/<7>"), text);

    ASSERT_TRUE(source.SetHierarchyPath(id, QString()));
    ASSERT_TRUE(source.GetHierarchyPathAsString(id, text));
    EXPECT_TRUE(text.isNull()) << "an empty path has no text";

    // A level with an empty name is a broken path; the dataset says so through the source.
    ASSERT_TRUE(source.SetHierarchyPath(id, QList<MDataset::pathLevel> { Named("a"), Named("") }));
    // Storing the broken path succeeded above. The assertion fires only when the levels are turned
    // into text.
    EXPECT_EQ("Dataset path is empty", QuotedAssertion([&] { source.GetHierarchyPathAsString(id, text); }));

    // A new dataset takes its path as levels as well.
    const int second = vector.NewVectorDataset(QStringLiteral("y"), 2, MVectorDataset::TimeSlice, 1,
                                               QList<MDataset::pathLevel> { Numbered(0), Named("<z") });
    // Number 0 is an ordinary numbered level and is written out. Doubling the "<" keeps the name
    // "<z" apart from the start of a numbered level.
    ASSERT_TRUE(source.GetHierarchyPathAsString(second, text));
    EXPECT_EQ(QStringLiteral("/<0>/<<z"), text) << "a leading < of a name is doubled";
}

// The bounds are built up dataset by dataset, so that each step shows what the new one adds. A
// static dataset adds nothing.
TEST_F(DataSourceById, SourceBoundsCoverTheDatasetsThatAreNotStatic)
{
    MVectorDataSource vector(QStringLiteral("g"), 2, 1 << 16);
    MDataSource& source = vector;
    EXPECT_EQ(TimeStamp::Invalid, source.GetTimeBounds()) << "no dataset";

    const int fixed = vector.NewVectorDataset(QStringLiteral("s"), 1, MVectorDataset::TimeSlice, 1, QString());
    ASSERT_TRUE(vector.GetVectorDataset(fixed)->SetStatic(true));
    // This stamp lies at 0. If the static dataset counted, the span at the end would start at 0
    // and not at 5.
    ASSERT_TRUE(vector.AddTimeSliceValues(fixed, 0, S(0, 0), QVector<double> { 1, 2 }, {}, true, true));
    EXPECT_EQ(TimeStamp::Invalid, source.GetTimeBounds()) << "only a static dataset";

    const int slices = vector.NewVectorDataset(QStringLiteral("a"), 1, MVectorDataset::TimeSlice, 1, QString());
    ASSERT_TRUE(vector.AddTimeSliceValues(slices, 0, S(5, 10), QVector<double> { 1, 2 }, {}, true, true));
    // The series begins at 20 and the slice ends at 10. The bounds are one covering span, so the
    // empty stretch between them is included.
    const int series = vector.NewVectorDataset(QStringLiteral("b"), 2, MVectorDataset::TimeSeries, 1, QString());
    ASSERT_TRUE(vector.AddTimeSeriesValues(
        series, 0, 1, QVector<QPair<TimeStamp, int>> { { TimeStamp(20, 30, false, true), 4 } }, true, true));
    // [5, 10) joined with (20, 30]: the covering span [5, 30].
    EXPECT_EQ(TimeStamp(5, 30, true, true), source.GetTimeBounds());
}

// Both functions copy the missing value to the output, but only the minimum reports it as a
// failure. After GetGlobalMax a caller has to ask IsMissing even when the result is true.
TEST_F(DataSourceById, GlobalMinimumFailsOnTheMissingValueWhileTheMaximumDelivers)
{
    MissingExtremesSource holder;
    MDataSource& source = holder;
    MDatum value(5);
    EXPECT_FALSE(source.GetGlobalMin(holder.id, 0, value));
    EXPECT_TRUE(value.IsMissing()) << "the minimum is still copied";
    // Reset to a real value, since the missing one left by the minimum would satisfy the last
    // check by itself.
    value = MDatum(5);
    EXPECT_TRUE(source.GetGlobalMax(holder.id, 0, value));
    EXPECT_TRUE(value.IsMissing());
}

TEST_F(DataSourceById, ASourceOfNeitherKindKnowsNoCommonStampButForwardsTheRest)
{
    PlainSource source;
    EXPECT_EQ(MDataSource::NoSource, source.GetType());
    // The dataset was made for 3 objects, yet the base answers 0: it does not take the count from
    // the datasets it holds.
    EXPECT_EQ(0u, source.GetObjectCount());
    TimeStamp stamp = S(1, 2);
    // The id is known here, so the refusal comes from the base itself, and the output still keeps
    // its old stamp.
    EXPECT_FALSE(source.GetCommonTimeStamp(source.id, 0, 0, stamp));
    EXPECT_EQ(S(1, 2), stamp);
    EXPECT_TRUE(source.IsNumeric(source.id));
    EXPECT_TRUE(source.SetHierarchyPath(source.id, QStringLiteral("/p")));
    QString text;
    ASSERT_TRUE(source.GetHierarchyPathAsString(source.id, text));
    EXPECT_EQ(QStringLiteral("/p"), text);
    EXPECT_EQ(0, source.GetUniqueValueCount(source.id)) << "no values yet";
}
