#include "MVectorDataset.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class AddingValues : public FreshBlockStore
{
};

TimeStamp S(qint64 a, qint64 b, bool ia = true, bool ib = true)
{
    return TimeStamp(a, b, ia, ib);
}

template <typename T>
QVector<QPair<TimeStamp, T>> Pairs(MVectorDataset& dataset, int objectId)
{
    T* tag = nullptr;
    const auto* series = dataset.GetRealizationData(0)->SeriesMap(tag).value(objectId);
    return series ? series->GetValues() : QVector<QPair<TimeStamp, T>>();
}

} // namespace

TEST_F(AddingValues, SeriesValuesMakeOrMergeTheObjectSeries)
{
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 1, 2, QStringLiteral("i"), QString(), 3, 1);
    VariogramModel model { DataId(1) };
    model.name = QStringLiteral("m");
    ASSERT_TRUE(dataset.AddVariogramModel(model, true));
    DataSetStats stats;
    ASSERT_FALSE(dataset.GetGlobalDataSetStats(0, stats));

    // A new series, counted through the value table.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(10, 20), MDatum(5), true, true));
    EXPECT_EQ((QMap<int, int> { { 5, 1 } }), *dataset.GetIntegerFrequencies());
    EXPECT_TRUE(dataset.GetVariogramModelIds().isEmpty());
    // Replacing inside it splits the old pair: [10, 12) = 5, [12, 18] = 7, (18, 20] = 5.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(12, 18), MDatum(7), true, true));
    typedef QVector<QPair<TimeStamp, int>> P;
    EXPECT_EQ((P { { S(10, 12, true, false), 5 }, { S(12, 18), 7 }, { S(18, 20, false, true), 5 } }), Pairs<int>(dataset, 1));
    EXPECT_EQ((QMap<int, int> { { 5, 2 }, { 7, 1 } }), *dataset.GetIntegerFrequencies());
    // Filling only the free times: (20, 30] = 9.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(15, 30), MDatum(9), false, true));
    EXPECT_EQ(S(20, 30, false, true), Pairs<int>(dataset, 1).last().first);
    TimeStamp bounds;
    ASSERT_TRUE(dataset.GetTimeBounds(bounds));
    EXPECT_EQ(S(10, 30), bounds);
    // The statistics are taken again: (5 * 2 + 7 * 6 + 5 * 2 + 9 * 10) / 20 = 7.6.
    ASSERT_TRUE(dataset.GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(7.6, stats.mean);

    // Refusals: missing value, wrong kind, out of 32-bit range, negative id, no time, no record.
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(QStringLiteral("x")), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(2.5), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(qint64(2147483648LL)), true, true));
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(qint64(-2147483648LL)), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, -1, S(1, 2), MDatum(1), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2, false, false), MDatum(1), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(1, 0, S(1, 2), MDatum(1), true, true));
    MVectorDataset slices(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("s"), QString(), 3, 1);
    EXPECT_FALSE(slices.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(1), true, true));
}

TEST_F(AddingValues, SeveralSeriesValuesAndStaticDatasets)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 1, 1, QStringLiteral("d"), QString(), 2, 1);
    // Only non-finite values: nothing changes.
    EXPECT_TRUE(dataset.AddTimeSeriesValues(0, 0, QVector<QPair<TimeStamp, double>> { { S(0, 1), nan } }, true, true));
    EXPECT_TRUE(Pairs<double>(dataset, 0).isEmpty());
    EXPECT_TRUE(dataset.AddTimeSeriesValues(
        0, 0, QVector<QPair<TimeStamp, double>> { { S(0, 1), 1.5 }, { S(2, 3), nan }, { S(4, 5), 2.5 } }, true, true));
    typedef QVector<QPair<TimeStamp, double>> P;
    EXPECT_EQ((P { { S(0, 1), 1.5 }, { S(4, 5), 2.5 } }), Pairs<double>(dataset, 0));
    EXPECT_FALSE(dataset.AddTimeSeriesValues(0, 0, QVector<QPair<TimeStamp, int>> { { S(0, 1), 1 } }, true, true));
    // An integer becomes a decimal value.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(0, 1), MDatum(3), true, false));
    EXPECT_EQ((P { { S(0, 1), 3.0 } }), Pairs<double>(dataset, 1));

    // A static dataset keeps its one value at [0, 0], where it is read.
    MVectorDataset still(nullptr, MVectorDataset::TimeSeries, 2, 4, QStringLiteral("t"), QString(), 1, 1);
    ASSERT_TRUE(still.SetStatic(true));
    EXPECT_TRUE(still.AddTimeSeriesValue(0, 0, S(50, 60), MDatum(QStringLiteral("é")), true, true));
    EXPECT_EQ((QVector<QPair<TimeStamp, QString>> { { S(0, 0), QStringLiteral("é") } }), Pairs<QString>(still, 0));
    EXPECT_FALSE(still.AddTimeSeriesValues(0, 0, QVector<QPair<TimeStamp, QString>> { { S(0, 1), "a" } }, true, true));
}
