/*
 * Carries vector data from one dataset to another and checks what arrives: ConvertDataset changes
 * the data type, ImportDataset picks objects through an id list, and IsNormalScoreDataset judges
 * the values in place. Sources are filled by SliceDataset or by inserting series straight into a
 * realization's maps; results are read back with FirstSlice or from the maps. The type codes 1, 2
 * and 4 stand for double, int and text, and the code given to a dataset must fit the map that is
 * filled. A conversion works through the realizations in turn, so one that stops early leaves
 * finished ones behind.
 */
#include "MVectorDataset.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

class DatasetConversion : public FreshBlockStore
{
};

// The start belongs to the stamp and the end does not, so S(0, 5) and S(5, 9) can follow each
// other in one series without sharing an instant.
TimeStamp S(qint64 a, qint64 b) { return TimeStamp(a, b, true, false); }

// Builds a dataset of one realization with a single slice at S(0, 10). The caller owns the result
// and must pass the type code that belongs to T, since nothing here compares the two.
template <typename T>
MVectorDataset* SliceDataset(DataType type, const QVector<T>& values, const QSet<int>& missing)
{
    auto* dataset = new MVectorDataset(nullptr, MVectorDataset::TimeSlice, 1, type, QStringLiteral("source"), QString(),
                                       values.size(), 1);
    // Never pointed at anything: its type alone selects the map for T.
    T* tag = nullptr;
    dataset->GetRealizationData(0)->SliceMap(tag).insert(S(0, 10), new TimeSliceData<T>(values, missing));
    return dataset;
}

// Gives the values and missing ids of the earliest slice of type T. An empty map yields an empty
// pair, because first() may not be called on a map without entries.
template <typename T>
QPair<QVector<T>, QSet<int>> FirstSlice(MVectorDataset& dataset)
{
    T* tag = nullptr;
    const auto& slices = dataset.GetRealizationData(0)->SliceMap(tag);
    if (slices.isEmpty())
        return {};
    return { slices.first()->GetValues(), slices.first()->GetMissingIds() };
}

} // namespace

TEST_F(DatasetConversion, ValuesBetweenTypes)
{
    // Object 3 is missing but still carries 3.9. The value is converted like the others and the
    // missing mark goes along with it.
    std::unique_ptr<MVectorDataset> decimals(SliceDataset<double>(1, { 2.9, -2.9, 3.14159, 3.9 }, { 3 }));
    MVectorDataset integers(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("i"), QString(), 4, 1);
    ASSERT_TRUE(integers.ConvertDataset(decimals.get(), 0));
    EXPECT_EQ((QVector<int> { 2, -2, 3, 3 }), FirstSlice<int>(integers).first); // truncated toward zero
    EXPECT_EQ(QSet<int> { 3 }, FirstSlice<int>(integers).second);
    MVectorDataset texts(nullptr, MVectorDataset::TimeSlice, 3, 4, QStringLiteral("t"), QString(), 4, 1);
    // For text the second argument is the number of decimals: with 2, 2.9 becomes "2.90" and
    // 3.14159 becomes "3.14".
    ASSERT_TRUE(texts.ConvertDataset(decimals.get(), 2));
    EXPECT_EQ((QVector<QString> { "2.90", "-2.90", "3.14", "3.90" }), FirstSlice<QString>(texts).first);
    MVectorDataset whole(nullptr, MVectorDataset::TimeSlice, 4, 4, QStringLiteral("w"), QString(), 4, 1);
    // Zero decimals cut the fraction off instead of rounding. Ordinary number formatting would
    // turn 2.9 into "3" and 3.9 into "4"; here they must agree with the integer conversion above.
    ASSERT_TRUE(whole.ConvertDataset(decimals.get(), 0));
    EXPECT_EQ((QVector<QString> { "2", "-2", "3", "3" }), FirstSlice<QString>(whole).first);

    // Text that is no number becomes missing, not 0.
    std::unique_ptr<MVectorDataset> words(SliceDataset<QString>(4, { "abc", "1.5", "-7.8", "" }, { 3 }));
    MVectorDataset numbers(nullptr, MVectorDataset::TimeSlice, 5, 1, QStringLiteral("n"), QString(), 4, 1);
    ASSERT_TRUE(numbers.ConvertDataset(words.get(), 0));
    // Object 0 is missing because "abc" does not parse, object 3 because it was missing in the
    // source.
    EXPECT_EQ((QSet<int> { 0, 3 }), FirstSlice<double>(numbers).second);
    EXPECT_EQ(1.5, FirstSlice<double>(numbers).first[1]);
    MVectorDataset counts(nullptr, MVectorDataset::TimeSlice, 6, 2, QStringLiteral("c"), QString(), 4, 1);
    ASSERT_TRUE(counts.ConvertDataset(words.get(), 0));
    EXPECT_EQ(-7, FirstSlice<int>(counts).first[2]);
    // The conversion fills the frequency table too, with converted values and without the missing
    // objects: 1.5 counts as 1, -7.8 as -7.
    EXPECT_EQ((QMap<int, int> { { -7, 1 }, { 1, 1 } }), *counts.GetIntegerFrequencies());

    // Equal types: nothing converted.
    MVectorDataset same(nullptr, MVectorDataset::TimeSlice, 7, 1, QStringLiteral("s"), QString(), 4, 1);
    // The result is true although no slice is written, so success alone does not tell a caller
    // that the target holds data.
    EXPECT_TRUE(same.ConvertDataset(decimals.get(), 0));
    EXPECT_TRUE(same.GetRealizationData(0)->timeSliceDecimalData.isEmpty());

    // Series keep their stamps; a value that does not convert leaves its time empty.
    MVectorDataset series(nullptr, MVectorDataset::TimeSeries, 8, 4, QStringLiteral("s"), QString(), 2, 1);
    series.GetRealizationData(0)->timeSeriesStringData.insert(
        1, new TimeSeriesData<QString>(QVector<QPair<TimeStamp, QString>> { { S(0, 1), "4" }, { S(1, 2), "x" } }));
    MVectorDataset seriesNumbers(nullptr, MVectorDataset::TimeSeries, 9, 2, QStringLiteral("n"), QString(), 2, 1);
    ASSERT_TRUE(seriesNumbers.ConvertDataset(&series, 0));
    EXPECT_EQ((QVector<QPair<TimeStamp, int>> { { S(0, 1), 4 } }),
              seriesNumbers.GetRealizationData(0)->timeSeriesIntegerData.value(1)->GetValues());
}

TEST_F(DatasetConversion, SubsetsOfAnotherDataset)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::unique_ptr<MVectorDataset> source(SliceDataset<double>(1, { 10, 11, 12, inf }, {}));
    source->SetShortDescription(QStringLiteral("short"));
    MVectorDataset target(nullptr, MVectorDataset::TimeSlice, 2, 1, QStringLiteral("target"), QString(), 4, 1);
    // The position in the list is the target object and the entry is the source object, with -1
    // for none. Target 0 takes source 2 (12), target 2 takes source 0 (10), and target 3 takes the
    // infinite value of source 3.
    ASSERT_TRUE(target.ImportDataset(source.get(), { 2, -1, 0, 3 }));
    const auto slice = FirstSlice<double>(target);
    EXPECT_EQ(12.0, slice.first[0]);
    EXPECT_EQ(10.0, slice.first[2]);
    EXPECT_EQ((QSet<int> { 1, 3 }), slice.second); // no source object, and an infinite value
    EXPECT_EQ("target", target.GetDisplayName());
    EXPECT_EQ("short", target.GetShortDescription());
    EXPECT_TRUE(target.GetLongDescription().startsWith("Subsetted from dataset (\"source\") on "));
    EXPECT_FALSE(target.ImportDataset(nullptr, {}));
}

TEST_F(DatasetConversion, NormalScores)
{
    // qnorm((i - 0.5) / 10) for i = 1..10, as R gives them, in a shuffled object order.
    QVector<double> scores { 1.0364333894937898,   -1.6448536269514729, -0.6744897501960817, 0.38532046640756773,
                             -0.12566134685507402, 0.12566134685507402, 1.6448536269514722,  -0.38532046640756773,
                             0.6744897501960817,   -1.0364333894937898 };
    std::unique_ptr<MVectorDataset> dataset(SliceDataset<double>(1, scores, {}));
    EXPECT_TRUE(dataset->IsNormalScoreDataset(5, 0));
    // A common shift keeps the order and the spacing of the scores, so a check of ranks or
    // differences alone would still accept them.
    for (double& v : scores)
        v += 0.001;
    std::unique_ptr<MVectorDataset> shifted(SliceDataset<double>(1, scores, {}));
    EXPECT_FALSE(shifted->IsNormalScoreDataset(5, 0));
    std::unique_ptr<MVectorDataset> integers(SliceDataset<int>(2, { 0, 0 }, {}));
    EXPECT_FALSE(integers->IsNormalScoreDataset(5, 0));
    // The dataset has realization 0 only; an index past it answers false.
    EXPECT_FALSE(dataset->IsNormalScoreDataset(5, 1));
}

TEST_F(DatasetConversion, CancellingInTheSecondRealizationKeepsTheFirst)
{
    // Progress is reported where (element index + elements per object * object id) is a multiple of
    // 100: the one element of object 1 (0 + 1 * 1 = 1) is not reported, the first element of
    // object 0 is (0 + 1 * 0 = 0). So the cancel is seen only in realization 1.
    MVectorDataset source(nullptr, MVectorDataset::TimeSeries, 1, 1, QStringLiteral("s"), QString(), 2, 2);
    source.GetRealizationData(0)->timeSeriesDecimalData.insert(
        1, new TimeSeriesData<double>(QVector<QPair<TimeStamp, double>> { { S(0, 5), 2.5 } }));
    source.GetRealizationData(1)->timeSeriesDecimalData.insert(
        0, new TimeSeriesData<double>(QVector<QPair<TimeStamp, double>> { { S(0, 5), 7.5 } }));
    MVectorDataset target(nullptr, MVectorDataset::TimeSeries, 2, 2, QStringLiteral("t"), QString(), 2, 2);
    {
        // The dialog has to exist while ConvertDataset runs, and the inner scope removes it before
        // the second conversion further down, which must find none.
        VELT_Progress progress("Converting", "Converting", "Cancel");
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(target.ConvertDataset(&source, 0));
    }
    const auto& first = target.GetRealizationData(0)->timeSeriesIntegerData;
    ASSERT_TRUE(first.contains(1));
    // The false result does not mean an untouched target: 2.5 has already arrived as 2.
    EXPECT_EQ((QVector<QPair<TimeStamp, int>> { { S(0, 5), 2 } }), first.value(1)->GetValues());
    EXPECT_TRUE(target.GetRealizationData(1)->timeSeriesIntegerData.isEmpty());

    // Without a dialog nothing is reported and both realizations convert.
    MVectorDataset whole(nullptr, MVectorDataset::TimeSeries, 3, 2, QStringLiteral("w"), QString(), 2, 2);
    ASSERT_TRUE(whole.ConvertDataset(&source, 0));
    EXPECT_EQ((QVector<QPair<TimeStamp, int>> { { S(0, 5), 7 } }),
              whole.GetRealizationData(1)->timeSeriesIntegerData.value(0)->GetValues());
}

TEST_F(DatasetConversion, SeriesSubsetsAreCopiedAsTheyAre)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    MVectorDataset source(nullptr, MVectorDataset::TimeSeries, 1, 1, QStringLiteral("s"), QString(), 3, 1);
    source.GetRealizationData(0)->timeSeriesDecimalData.insert(
        0, new TimeSeriesData<double>(QVector<QPair<TimeStamp, double>> { { S(0, 5), 1.0 }, { S(5, 9), 2.0 } }));
    source.GetRealizationData(0)->timeSeriesDecimalData.insert(
        2, new TimeSeriesData<double>(QVector<QPair<TimeStamp, double>> { { S(3, 4), nan } }));
    MVectorDataset target(nullptr, MVectorDataset::TimeSeries, 2, 1, QStringLiteral("t"), QString(), 3, 1);
    ASSERT_TRUE(target.ImportDataset(&source, { 2, -1, 0 }));
    const auto& series = target.GetRealizationData(0)->timeSeriesDecimalData;
    // Target 0 receives the series of source 2 and target 2 that of source 0. An object without a
    // series gets no map entry, rather than an empty series.
    EXPECT_EQ((QList<int> { 0, 2 }), series.keys()); // object 1 takes nothing
    EXPECT_EQ((QVector<QPair<TimeStamp, double>> { { S(0, 5), 1.0 }, { S(5, 9), 2.0 } }), series.value(2)->GetValues());
    ASSERT_EQ(1, series.value(0)->GetValues().size());
    EXPECT_TRUE(std::isnan(series.value(0)->GetValues()[0].second)) << "series values are not tested for finiteness";
}
