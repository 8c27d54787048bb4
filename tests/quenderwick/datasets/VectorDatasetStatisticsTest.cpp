#include "MVectorDataset.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

class VectorStatistics : public FreshBlockStore
{
};

TimeStamp S(qint64 a, qint64 b, bool ia = true, bool ib = false) { return TimeStamp(a, b, ia, ib); }

// A decimal time-slice dataset with one slice per entry.
std::unique_ptr<MVectorDataset> Decimals(const QList<QPair<TimeStamp, QVector<double>>>& slices, int objects,
                                         QSet<int> missingInFirst = {})
{
    std::unique_ptr<MVectorDataset> dataset(
        new MVectorDataset(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("d"), QString(), objects, 1));
    bool first = true;
    for (const auto& slice : slices) {
        const QSet<int> missing = first ? missingInFirst : QSet<int>();
        dataset->GetRealizationData(0)->timeSliceDecimalData.insert(slice.first,
                                                                    new TimeSliceData<double>(slice.second, missing));
        first = false;
        for (int id = 0; id < slice.second.size(); ++id) {
            if (!missing.contains(id))
                dataset->UpdateFrequencies(slice.second[id], true);
        }
    }
    return dataset;
}

} // namespace

TEST_F(VectorStatistics, MeanOverAllTimesIsWeightedByStampLength)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // (10 * 100 + 20 * 300) / 400 = 17.5; the same values at two instants give (10 + 20) / 2 = 15.
    auto spans = Decimals({ { S(0, 100), { 10, nan } }, { S(100, 400), { 20, inf } } }, 2);
    DataSetStats stats;
    ASSERT_TRUE(spans->GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(17.5, stats.mean);
    EXPECT_EQ(10.0, stats.minimum.toDouble());
    EXPECT_EQ(20.0, stats.maximum.toDouble());
    auto instants = Decimals({ { S(0, 0, true, true), { 10 } }, { S(1, 1, true, true), { 20 } } }, 1);
    ASSERT_TRUE(instants->GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(15.0, stats.mean);

    // Series: an instant weighs nothing beside a span: (4 * 10) / 10 = 4.
    MVectorDataset series(nullptr, MVectorDataset::TimeSeries, 2, 2, QStringLiteral("i"), QString(), 2, 1);
    series.GetRealizationData(0)->timeSeriesIntegerData.insert(
        0, new TimeSeriesData<int>(QVector<QPair<TimeStamp, int>> { { S(0, 10), 4 }, { S(20, 20, true, true), -7 } }));
    ASSERT_TRUE(series.GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(4.0, stats.mean);
    EXPECT_EQ(-7.0, stats.minimum.toDouble());
    EXPECT_EQ(4.0, stats.maximum.toDouble());

    // The whole time axis as one stamp does not overflow the weights.
    MVectorDataset wide(nullptr, MVectorDataset::TimeSeries, 3, 2, QStringLiteral("w"), QString(), 1, 1);
    wide.GetRealizationData(0)->timeSeriesIntegerData.insert(
        0, new TimeSeriesData<int>(MVectorDataset::WholeTime(), 2000000000));
    ASSERT_TRUE(wide.CalcMinMaxMean(0));
    ASSERT_TRUE(wide.GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(2e9, stats.mean);

    // No values: false and missing extremes.
    auto empty = Decimals({ { S(0, 1), { nan } } }, 1);
    EXPECT_FALSE(empty->CalcMinMaxMean(0));
    EXPECT_FALSE(empty->GetGlobalDataSetStats(0, stats));
    MVectorDataset text(nullptr, MVectorDataset::TimeSeries, 4, 4, QStringLiteral("t"), QString(), 1, 1);
    EXPECT_EQ("Invalid data type", QuotedAssertion([&] { text.CalcMinMaxMean(0); }));
    EXPECT_FALSE(text.CalcMinMaxMean(3));
}

TEST_F(VectorStatistics, StatisticsAtOneTimeAndThePopulationDeviation)
{
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, population standard deviation 2 (sum of squares 32 over 8).
    auto dataset =
        Decimals({ { S(0, 10), { 2, 4, 4, 4, 5, 5, 7, 9, 100 } }, { S(10, 20), { 1, 1, 1, 1, 1, 1, 1, 1, 1 } } }, 8);
    DataSetStats stats;
    ASSERT_TRUE(dataset->GetDataSetStats(0, 5, stats)); // object 8 lies past the object count
    EXPECT_DOUBLE_EQ(5.0, stats.mean);
    EXPECT_EQ(2.0, stats.minimum.toDouble());
    EXPECT_EQ(9.0, stats.maximum.toDouble());
    double deviation = 0;
    ASSERT_TRUE(dataset->GetStdDev(0, 5, deviation));
    EXPECT_DOUBLE_EQ(2.0, deviation);

    // Kept: a changed value is not seen until the statistics of that time are taken again.
    TimeSliceData<double>* slice = dataset->GetRealizationData(0)->timeSliceDecimalData.first();
    slice->SetValue(0, 10.0);
    ASSERT_TRUE(dataset->GetStdDev(0, 5, deviation));
    EXPECT_DOUBLE_EQ(2.0, deviation);
    ASSERT_TRUE(dataset->CalcMinMaxMean(0, 5));
    ASSERT_TRUE(dataset->GetStdDev(0, 5, deviation));
    // 10, 4, 4, 4, 5, 5, 7, 9: mean 6, squares 16+4+4+4+1+1+1+9 = 40, deviation sqrt(5).
    EXPECT_DOUBLE_EQ(std::sqrt(5.0), deviation);

    EXPECT_FALSE(dataset->GetStdDev(0, 25, deviation)); // no slice
    EXPECT_FALSE(dataset->CalcMinMaxMean(0, 20));       // [10, 20) ends before 20

    // The slice goes: the kept entry loses its extremes and gives no deviation.
    ASSERT_TRUE(dataset->CalcMinMaxMean(0, 15));
    delete dataset->GetRealizationData(0)->timeSliceDecimalData.take(S(10, 20));
    EXPECT_FALSE(dataset->GetStdDev(0, 15, deviation));
    ASSERT_TRUE(dataset->GetDataSetStats(0, 15, stats));
    EXPECT_TRUE(stats.minimum.IsMissing());
}

TEST_F(VectorStatistics, SeriesAtOneTimeOnlyCountObjectsBelowTheObjectCount)
{
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 1, 2, QStringLiteral("s"), QString(), 2, 1);
    auto& series = dataset.GetRealizationData(0)->timeSeriesIntegerData;
    series.insert(0, new TimeSeriesData<int>(QVector<QPair<TimeStamp, int>> { { S(0, 10), 3 }, { S(10, 20), 8 } }));
    series.insert(1, new TimeSeriesData<int>(S(5, 15), 6));
    series.insert(2, new TimeSeriesData<int>(S(0, 20), 1000));
    DataSetStats stats;
    ASSERT_TRUE(dataset.GetDataSetStats(0, 12, stats));
    EXPECT_DOUBLE_EQ(7.0, stats.mean); // (8 + 6) / 2
    double deviation = 0;
    ASSERT_TRUE(dataset.GetStdDev(0, 12, deviation));
    EXPECT_DOUBLE_EQ(1.0, deviation);
    EXPECT_FALSE(dataset.GetDataSetStats(0, 30, stats));
}

TEST_F(VectorStatistics, ClassBreaksFromTheValueCounts)
{
    auto dataset =
        Decimals({ { S(0, 1), { 0, 1, 2, 3, 4, 5, 6, 7, 8, std::numeric_limits<double>::infinity() } } }, 10);
    EXPECT_EQ((QList<double> { 0, 2, 4, 6, 8 }), dataset->GetIntervalBreaks(0, 5, MDataset::EqualIntervals, false));
    EXPECT_EQ((QList<double> { 8 }), dataset->GetIntervalBreaks(0, 1, MDataset::EqualIntervals, false));
    // Eight distinct values in two classes of four: {0..3} and {4..7}; the list is every lower
    // bound and the last upper bound, so that [0, 4) and [4, 7] hold four values each.
    auto eight = Decimals({ { S(0, 1), { 7, 6, 5, 4, 3, 2, 1, 0 } } }, 8);
    EXPECT_EQ((QList<double> { 0, 4, 7 }), eight->GetIntervalBreaks(0, 3, MDataset::Quantiles, false));

    // Jenks: [1, 2, 3, 10, 11, 12] in two classes breaks at (3 + 10) / 2.
    auto jenks = Decimals({ { S(0, 1), { 1, 2, 3, 10, 11, 12 } } }, 6);
    EXPECT_EQ((QList<double> { 1, 6.5, 12 }), jenks->GetIntervalBreaks(0, 3, MDataset::JenksIntervals, true));

    // A value that the counts miss (a sampled table) still bounds the equal intervals.
    auto sampled = Decimals({ { S(0, 1), { 0, 4 } } }, 3);
    sampled->GetRealizationData(0)->timeSliceDecimalData.first()->SetValue(1, 40.0);
    EXPECT_EQ((QList<double> { 0, 20, 40 }), sampled->GetIntervalBreaks(0, 3, MDataset::EqualIntervals, false));

    MVectorDataset text(nullptr, MVectorDataset::TimeSlice, 2, 4, QStringLiteral("t"), QString(), 1, 1);
    EXPECT_EQ("Invalid data type", QuotedAssertion([&] { text.GetIntervalBreaks(0, 3, MDataset::Quantiles, false); }));
}

TEST_F(VectorStatistics, WidthsKeepEverySignificantDecimal)
{
    struct Case
    {
        double low;
        double high;
        int width;
        int decimals;
    };
    const Case cases[] = {
        { 0.05, 0.5, 4, 3 },  // below 1: trunc(|log10 x| + 3) wide, one decimal less
        { 1, 1000, 7, 1 },    // whole: trunc(3 + 3 + 1)
        { 2.5, 2.5, 18, 15 }, // the larger with a fraction keeps 15 decimals
        { -3.25, 120, 6, 2 }, // -3.25 needs two decimals
        { 0.123456, 0.5, 7, 6 }, { 0, 0, 2, 1 },
    };
    for (const Case& c : cases) {
        auto dataset = Decimals({ { S(0, 1), { c.low, c.high } } }, 2);
        int width = -1;
        int decimals = -1;
        dataset->GetDataWidths(width, decimals);
        EXPECT_EQ(c.width, width) << c.low << " " << c.high;
        EXPECT_EQ(c.decimals, decimals) << c.low << " " << c.high;
    }
    MVectorDataset integers(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("i"), QString(), 1, 1);
    int width = -1;
    int decimals = -1;
    integers.GetDataWidths(width, decimals);
    EXPECT_EQ(11, width);
    EXPECT_EQ(0, decimals);
    MVectorDataset texts(nullptr, MVectorDataset::TimeSeries, 3, 4, QStringLiteral("t"), QString(), 2, 1);
    texts.GetRealizationData(0)->timeSeriesStringData.insert(
        1,
        new TimeSeriesData<QString>(QVector<QPair<TimeStamp, QString>> { { S(0, 1), "abc" }, { S(1, 2), "abcdefg" } }));
    texts.GetDataWidths(width, decimals);
    EXPECT_EQ(7, width);
    EXPECT_EQ(0, decimals);
    auto none = Decimals({}, 1);
    none->GetDataWidths(width, decimals);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, decimals);
}

TEST_F(VectorStatistics, WidthsKeepTheDecimalsOfValuesBetweenTheExtremes)
{
    // A value between the smallest and the largest may need more decimals than either: 1.125
    // between 0 and 10 needs 3, and its field then holds "-10.125" (7 characters); 0.123456 between
    // 0.1 and 0.75 needs 6 ("-0.123456", 9); 7.0625 between -3.25 and 120 needs 4 ("-120.0000", 9).
    // A value that needs no more leaves the extremes' figures: 2.5 between 1 and 1000 gives 7 and 1.
    struct Case
    {
        QVector<double> values;
        int width;
        int decimals;
    };
    const Case cases[] = {
        { { 0, 1.125, 10 }, 7, 3 },
        { { 0.1, 0.123456, 0.75 }, 9, 6 },
        { { -3.25, 7.0625, 120 }, 9, 4 },
        { { 1, 2.5, 1000 }, 7, 1 },
    };
    for (const Case& c : cases) {
        auto dataset = Decimals({ { S(0, 1), c.values } }, 3);
        int width = -1;
        int decimals = -1;
        dataset->GetDataWidths(width, decimals);
        EXPECT_EQ(c.width, width) << c.values[1];
        EXPECT_EQ(c.decimals, decimals) << c.values[1];
    }
}
TEST_F(VectorStatistics, AllUniqueValuesNeedsOneKnownValuePerObject)
{
    auto distinct = Decimals({ { S(0, 10), { 1, 2, 3 } } }, 3);
    bool capped = true;
    EXPECT_TRUE(distinct->AllUniqueValues(0, &capped));
    EXPECT_FALSE(capped);
    auto repeated = Decimals({ { S(0, 10), { 1, 1, 3 } } }, 3);
    EXPECT_FALSE(repeated->AllUniqueValues(0, nullptr));
    // As many table entries as objects, but object 1 never has a value.
    auto gap = Decimals({ { S(0, 10), { 1, 2, 3 } } }, 3, { 1 });
    EXPECT_FALSE(gap->AllUniqueValues(0, nullptr));
    // The first known value counts: object 1 has one in the later slice.
    auto later = Decimals({ { S(0, 10), { 1, 0, 3 } }, { S(10, 20), { 1, 2, 3 } } }, 3, { 1 });
    EXPECT_TRUE(later->AllUniqueValues(0, nullptr));
    EXPECT_EQ(0, later->GetRealizationData(0)->timeSliceDecimalData.first()->GetCheckOutCount());

    MVectorDataset none(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("n"), QString(), 0, 1);
    EXPECT_EQ("ts.size()", QuotedAssertion([&] { none.AllUniqueValues(0, nullptr); }));
}

TEST_F(VectorStatistics, EditsMakeTheStatisticsAtEachTimeStale)
{
    // Objects 1, 2, 6 in [0, 10): mean 3 at time 5; each edit below changes what time 5 sees.
    const auto atFive = [](MVectorDataset& dataset) {
        DataSetStats stats;
        EXPECT_TRUE(dataset.GetDataSetStats(0, 5, stats));
        return QVector<double>({ stats.mean, stats.minimum.toDouble(), stats.maximum.toDouble() });
    };
    auto dataset = Decimals({ { S(0, 10), { 1, 2, 6 } } }, 3);
    EXPECT_EQ(QVector<double>({ 3, 1, 6 }), atFive(*dataset));

    ASSERT_TRUE(dataset->SetMissing(0, 2, S(0, 10))); // 1, 2: mean 1.5
    EXPECT_EQ(QVector<double>({ 1.5, 1, 2 }), atFive(*dataset));

    ASSERT_TRUE(dataset->AddTimeSliceValue(0, 2, S(0, 10), MDatum(9.0), true, true)); // 1, 2, 9: mean 4
    EXPECT_EQ(QVector<double>({ 4, 1, 9 }), atFive(*dataset));

    QMap<TimeStamp, TimeSliceData<double>*> replaced;
    replaced.insert(S(0, 10), new TimeSliceData<double>({ 5, 5, 8 }, {})); // mean 6
    ASSERT_TRUE(dataset->SetTimeSliceData(0, replaced, true));
    EXPECT_EQ(QVector<double>({ 6, 5, 8 }), atFive(*dataset));
    DataSetStats all;
    ASSERT_TRUE(dataset->GetGlobalDataSetStats(0, all));
    EXPECT_DOUBLE_EQ(6.0, all.mean);
}
