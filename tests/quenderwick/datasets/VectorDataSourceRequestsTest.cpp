/*
 * Sends requests to a vector data source and checks the answers and the refusals. Each test makes
 * its own source, adds a dataset, fills it with slices or a series, and then asks by the id that
 * NewVectorDataset gave. The type code, object count and storage form fixed at creation decide
 * which values are accepted later. An id without a dataset yields false, an empty list, a missing
 * value, a null pointer or -1, depending on the return type.
 */
#include "MVectorDataSource.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VectorSourceRequests : public FreshBlockStore
{
};

// Closed at the start and open at the end, so S(0, 5) and S(5, 8) meet without sharing time 5.
TimeStamp S(qint64 a, qint64 b) { return TimeStamp(a, b, true, false); }

} // namespace

TEST_F(VectorSourceRequests, SlicesAreCheckedAgainstTheObjectsAndTheValueType)
{
    MVectorDataSource source(QStringLiteral("g"), 3, 5 << 16);
    const int id = source.NewVectorDataset(QStringLiteral("x"), 1, MVectorDataset::TimeSlice, 1, QString());
    ASSERT_GE(id, 0);

    EXPECT_FALSE(source.AddTimeSliceValues(id, 0, S(0, 10), QVector<double> { 1, 2 }, {}, true, true))
        << "one value short";
    // Type code 1 takes doubles here: three whole numbers are refused, not converted.
    EXPECT_FALSE(source.AddTimeSliceValues(id, 0, S(0, 10), QVector<int> { 1, 2, 6 }, {}, true, true)) << "integers";
    EXPECT_FALSE(source.AddTimeSliceValues(id + 1, 0, S(0, 10), QVector<double> { 1, 2, 6 }, {}, true, true));
    // A refused call must leave nothing behind, not even an empty slice.
    EXPECT_TRUE(source.GetTimeSliceIntervals(id, 0).isEmpty());

    ASSERT_TRUE(source.AddTimeSliceValues(id, 0, S(0, 10), QVector<double> { 1, 2, 6 }, {}, true, true));
    EXPECT_EQ((QList<TimeStamp> { S(0, 10) }), source.GetTimeSliceIntervals(id, 0));
    QVector<double> values;
    QSet<int> missing;
    ASSERT_TRUE(source.GetDataValues(id, 0, 4, values, missing));
    EXPECT_EQ((QVector<double> { 1, 2, 6 }), values);
    QVector<int> integers;
    EXPECT_FALSE(source.GetDataValues(id, 0, 4, integers, missing));

    EXPECT_EQ(2.0, source.GetVectorDataValue(id, 0, 1, 4, false).toDouble());
    EXPECT_TRUE(source.GetVectorDataValue(id, 0, 3, 4, false).IsMissing()) << "object index past the objects";
    EXPECT_TRUE(source.GetVectorDataValue(id + 1, 0, 1, 4, false).IsMissing());

    // One value through the data source: the slice [0, 10) is the one of exactly that stamp.
    EXPECT_FALSE(source.AddDataValue(id, 0, 3, S(0, 10), MDatum(4.0), true, true));
    ASSERT_TRUE(source.AddDataValue(id, 0, 1, S(0, 10), MDatum(3.0), true, true));
    EXPECT_EQ(3.0, source.GetVectorDataValue(id, 0, 1, 4, false).toDouble());
}

TEST_F(VectorSourceRequests, StatisticsBreaksAndFrequenciesOfADataset)
{
    MVectorDataSource source(QStringLiteral("g"), 3, 5 << 16);
    const int id = source.NewVectorDataset(QStringLiteral("x"), 1, MVectorDataset::TimeSlice, 1, QString());
    ASSERT_TRUE(source.AddTimeSliceValues(id, 0, S(0, 10), QVector<double> { 1, 2, 6 }, {}, true, true));

    // Mean (1 + 2 + 6) / 3 = 3; population deviation sqrt((4 + 1 + 9) / 3) = sqrt(14 / 3).
    double mean = 0;
    ASSERT_TRUE(source.GetMean(id, 0, 5, mean));
    EXPECT_DOUBLE_EQ(3.0, mean);
    double deviation = 0;
    ASSERT_TRUE(source.GetStddev(id, 0, 5, deviation));
    EXPECT_DOUBLE_EQ(std::sqrt(14.0 / 3.0), deviation);
    MDatum low, high;
    ASSERT_TRUE(source.GetMin(id, 0, 5, low));
    ASSERT_TRUE(source.GetMax(id, 0, 5, high));
    EXPECT_EQ(1.0, low.toDouble());
    EXPECT_EQ(6.0, high.toDouble());
    ASSERT_TRUE(source.GetGlobalMax(id, 0, high));
    EXPECT_EQ(6.0, high.toDouble());
    EXPECT_FALSE(source.GetMean(id + 1, 0, 5, mean));

    // Three equal-interval breaks over 1..6: 1, 3.5, 6.
    EXPECT_EQ((QList<double> { 1, 3.5, 6 }), source.GetIntervalBreaks(id, 0, 3, MDataset::EqualIntervals, false));
    EXPECT_TRUE(source.GetIntervalBreaks(id + 1, 0, 3, MDataset::EqualIntervals, false).isEmpty());

    EXPECT_EQ(3, source.GetUniqueValueCount(id));
    EXPECT_EQ(-1, source.GetUniqueValueCount(id + 1));
    ASSERT_NE(nullptr, source.GetDecimalFrequencies(id));
    EXPECT_EQ(1, source.GetDecimalFrequencies(id)->value(6.0));
    EXPECT_EQ(nullptr, source.GetIntegerFrequencies(id + 1));
    // Asking a decimal dataset for integer frequencies asserts, while an unknown id gives a null
    // pointer, so callers must check the type first.
    EXPECT_EQ("Invalid dataset type", QuotedAssertion([&] { source.GetIntegerFrequencies(id); }));
    EXPECT_TRUE(source.CanBeId(id));
    const int twice = source.NewVectorDataset(QStringLiteral("y"), 1, MVectorDataset::TimeSlice, 1, QString());
    ASSERT_TRUE(source.AddTimeSliceValues(twice, 0, S(0, 10), QVector<double> { 1, 6, 1 }, {}, true, true));
    EXPECT_FALSE(source.CanBeId(twice)) << "1 appears twice";
    // The second dataset took id + 1, as ids are given out in sequence, so an unknown id has to
    // lie further off.
    EXPECT_FALSE(source.CanBeId(id + 7));

    int width = 0, decimals = 0;
    EXPECT_TRUE(source.GetDataWidths(id, width, decimals));
    EXPECT_FALSE(source.GetDataWidths(id + 7, width, decimals));
    EXPECT_TRUE(source.IsNumeric(id));
    EXPECT_FALSE(source.IsNumeric(id + 7));
}

TEST_F(VectorSourceRequests, SeriesValuesGoToTheObjectNamed)
{
    MVectorDataSource source(QStringLiteral("g"), 2, 1 << 16);
    const int id = source.NewVectorDataset(QStringLiteral("s"), 4, MVectorDataset::TimeSeries, 1, QString());
    const QVector<QPair<TimeStamp, QString>> values { { S(0, 5), "a" }, { S(5, 8), "b" } };
    EXPECT_FALSE(source.AddTimeSeriesValues(id, 0, 2, values, true, true)) << "object index past the objects";
    // Type code 4 takes text, so whole numbers are refused here even on a valid object.
    EXPECT_FALSE(source.AddTimeSeriesValues(id, 0, 1, QVector<QPair<TimeStamp, int>> { { S(0, 5), 1 } }, true, true));
    ASSERT_TRUE(source.AddTimeSeriesValues(id, 0, 1, values, true, true));
    EXPECT_EQ((QList<TimeStamp> { S(0, 5), S(5, 8) }), source.GetDataIntervals(id, 0, 1));
    // Intervals are kept for each object; filling object 1 gives object 0 none.
    EXPECT_TRUE(source.GetDataIntervals(id, 0, 0).isEmpty());
    EXPECT_EQ("b", source.GetVectorDataValue(id, 0, 1, 6, false).toString());
    TimeStamp bounds;
    // Spans both pieces, from the closed start of the first to the open end of the last.
    ASSERT_TRUE(source.GetTimeBounds(id, bounds));
    EXPECT_EQ(S(0, 8), bounds);
    // Object 0 has no value at all, and even that does not count as missing here.
    EXPECT_FALSE(source.HasMissingValues(id)) << "series have no missing marks";
}
