/*
 * Checks the VELT_ functions that read and write dataset values by numeric id, through typed,
 * datum and container overloads. Each test starts from the fixture's datasets, adds what it needs
 * through the same functions or through source, and reads the result back. Arguments usually run
 * dataset id, realization, object, time, and a refused call returns false. The tests also pin down
 * what happens to the output arguments, since some calls replace a set or map and others add to
 * it. Intervals are turned into TimeStamp for comparison.
 */
#include "DatasetValuesAPI.h"

#include "DatasetAccessFixture.h"

#include <cstring>

// The fixture's slices dataset: [0,10) = 1 2 3, [10,20) = 4 - 6 (object 1 missing); its series
// dataset (integer, three realizations): object 0 = 7 over [0,5) and 8 over [5,8), object 1 = 9 over [2,4).
using DatasetValues = DatasetAccess;

TEST_F(DatasetValues, FailuresLeaveOutputsUntouched)
{
    // An id holds the geography in its upper bits and the dataset number in the lower 16. If
    // vector were 3, the second id would be 3 * 65536 + 999 = 197607: a known geography without
    // such a dataset.
    const int unknownGeography = (vector + 50) << 16;
    const int unknownDataset = (vector << 16) + 999;
    // 42 and 99 do not occur in the fixture's vector data, so a call that writes to an output
    // before failing is noticed.
    QVector<double> decimals { 42 };
    QSet<int> missing { 99 };
    QVector<int> integers { 42 };
    double decimal = 42;
    int integer = 42;
    // The integer series dataset is in this list because decimal reads do not convert; the next
    // loop refuses the decimal slices for integer reads in the same way.
    for (int id : { unknownGeography, unknownDataset, image, series }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(VELT_GetTimeSliceData(id, 0, 5, decimals, missing));
        EXPECT_FALSE(VELT_GetDataValues(id, 0, 5, decimals, missing));
        EXPECT_FALSE(VELT_GetDataValue(id, 0, 0, 5, decimal));
    }
    for (int id : { unknownGeography, unknownDataset, image, slices }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(VELT_GetDataValues(id, 0, 5, integers, missing));
        EXPECT_FALSE(VELT_GetDataValue(id, 0, 0, 5, integer));
    }
    EXPECT_EQ(decimals, QVector<double> { 42 });
    EXPECT_EQ(integers, QVector<int> { 42 });
    EXPECT_EQ(missing, QSet<int> { 99 });
    EXPECT_EQ(decimal, 42);
    EXPECT_EQ(integer, 42);
}

TEST_F(DatasetValues, TimeSlicesAndValuesAtATime)
{
    QVector<double> values;
    QSet<int> missing { 99 };
    ASSERT_TRUE(VELT_GetTimeSliceData(slices, 0, 15, values, missing));
    EXPECT_EQ(values.size(), 3);
    // values[1] is not compared: object 1 is missing here, so its slot carries no meaning and only
    // the set tells that.
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[2], 6);
    EXPECT_EQ(missing, QSet<int> { 1 });                                 // replaced, not added to
    EXPECT_FALSE(VELT_GetTimeSliceData(slices, 0, 25, values, missing)); // no slice holds 25

    // GetDataValues adds the missing ids to the set.
    missing = { 99 };
    ASSERT_TRUE(VELT_GetDataValues(slices, 0, 15, values, missing));
    EXPECT_EQ(missing, (QSet<int> { 1, 99 }));
    EXPECT_EQ(values[0], 4);

    QVector<datum> datums;
    missing.clear();
    ASSERT_TRUE(VELT_GetDataValues(slices, 0, 5, datums, missing));
    ASSERT_EQ(datums.size(), 3);
    EXPECT_EQ(datums[1].type, datum::Decimal);
    EXPECT_EQ(datums[1].decimal, 2);
    // At time 3 object 0 is in [0, 5) and object 1 in [2, 4). The result still has one entry per
    // object, so an index is an object id even where there is no series.
    ASSERT_TRUE(VELT_GetDataValues(series, 0, 3, datums, missing));
    ASSERT_EQ(datums.size(), 3);
    EXPECT_EQ(datums[0].type, datum::Integer);
    EXPECT_EQ(datums[0].integer, 7);
    EXPECT_EQ(datums[1].integer, 9);
    EXPECT_TRUE(missing.contains(2)); // object 2 has no series
}

TEST_F(DatasetValues, NumericValuesConvertIntegersAndRefuseText)
{
    QVector<double> values { 42 };
    QSet<int> missing { 99 };
    // Time 6 falls in [5, 8) for object 0, whose integer 8 comes back as the double 8.0.
    ASSERT_TRUE(VELT_GetNumericValues(series, 0, 6, values, missing));
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0], 8.0);
    EXPECT_EQ(missing, (QSet<int> { 1, 2 })); // [2,4) is over by 6; replaced, not added

    // Type 4 stores text, which has no numeric form; the refusal below must leave the 42 in place.
    const int names = source->NewVectorDataset(QStringLiteral("names"), 4, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(VELT_AddDataValues(names, 0, Span(0, 10), QVector<QString> { "a", "b", "c" }, {}, true, false));
    values = { 42 };
    EXPECT_FALSE(VELT_GetNumericValues(names, 0, 5, values, missing));
    EXPECT_EQ(values, QVector<double> { 42 });
}

TEST_F(DatasetValues, OneValueKeepsItsType)
{
    double decimal = 0;
    int integer = 0;
    datum value;
    EXPECT_FALSE(VELT_GetDataValue(series, 0, 0, 3, decimal)); // integers are not converted
    // The datum overload carries the type along with the value, so it accepts the integer that the
    // double overload has just refused.
    ASSERT_TRUE(VELT_GetDataValue(series, 0, 0, 3, value));
    EXPECT_EQ(value.type, datum::Integer);
    EXPECT_EQ(value.integer, 7);
    ASSERT_TRUE(VELT_GetDataValue(series, 0, 0, 3, integer));
    EXPECT_EQ(integer, 7);
    ASSERT_TRUE(VELT_GetDataValue(slices, 0, 2, 15, decimal));
    EXPECT_EQ(decimal, 6);
    EXPECT_FALSE(VELT_GetDataValue(slices, 0, 1, 15, value)); // missing
    EXPECT_FALSE(VELT_GetDataValue(slices, 0, 3, 5, value));  // only three objects

    const int names = source->NewVectorDataset(QStringLiteral("names"), 4, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(VELT_AddDataValues(names, 0, Span(0, 10), QVector<QString> { "abcdef", QString::fromUtf8("é"), "" }, {},
                                   true, false));
    char buffer[6];
    // Filling with 'x' makes each byte the call writes visible, and memcmp, unlike strcmp, also
    // compares what follows the first zero.
    std::memset(buffer, 'x', sizeof buffer);
    // The size 4 includes the closing zero, which leaves room for three bytes of "abcdef". Cutting
    // the text short is not reported: the call still returns true.
    ASSERT_TRUE(VELT_GetDataValue(names, 0, 0, 5, 4, buffer));
    EXPECT_EQ(std::memcmp(buffer, "abc\0xx", 6), 0); // three bytes, a zero, the rest untouched
    std::memset(buffer, 'x', sizeof buffer);
    // The length is counted in UTF-8 bytes, not characters: é takes two, and the other four of the
    // six are set to zero.
    ASSERT_TRUE(VELT_GetDataValue(names, 0, 1, 5, 6, buffer));
    EXPECT_EQ(std::memcmp(buffer, "\xC3\xA9\0\0\0\0", 6), 0); // UTF-8 of é, zero-filled
    EXPECT_FALSE(VELT_GetDataValue(slices, 0, 0, 5, 6, buffer));
    ASSERT_TRUE(VELT_GetDataValue(names, 0, 1, 5, value));
    EXPECT_EQ(value.type, datum::Text);
    EXPECT_EQ(value.text, QString::fromUtf8("é"));
}

TEST_F(DatasetValues, ObjectValuesSkipMissingIntervals)
{
    // Object 1 of the slices: 2 over [0,10), missing over [10,20); add 5 over [20,30).
    ASSERT_TRUE(VELT_AddDataValues(slices, 0, Span(20, 30), QVector<double> { 0, 5, 0 }, {}, true, false));
    QVector<Interval> intervals;
    QVector<datum> values;
    // The interval [10, 20) is left out of both lists, which stay parallel: intervals[1] is [20,
    // 30) and values[1] is its 5.
    ASSERT_TRUE(VELT_GetObjectDataValues(slices, 0, 1, intervals, values));
    ASSERT_EQ(intervals.size(), 2);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(TimeStamp(intervals[0]), TimeStamp(0, 10, true, false));
    EXPECT_EQ(TimeStamp(intervals[1]), TimeStamp(20, 30, true, false));
    EXPECT_EQ(values[0].decimal, 2);
    EXPECT_EQ(values[1].decimal, 5);

    // An unknown dataset in a known geography gives true and empties both lists, so true alone
    // does not prove that the dataset exists. The image dataset below gives false.
    ASSERT_TRUE(VELT_GetObjectDataValues((vector << 16) + 999, 0, 1, intervals, values));
    EXPECT_TRUE(intervals.isEmpty());
    EXPECT_TRUE(values.isEmpty());
    EXPECT_FALSE(VELT_GetObjectDataValues(image, 0, 1, intervals, values));
}

TEST_F(DatasetValues, TimeSeriesRoundTrip)
{
    // The entry at [90, 91) must be gone after the read: two entries, not three, show that the map
    // is replaced.
    QMap<Interval, int> got { { Span(90, 91), 1 } };
    ASSERT_TRUE(VELT_GetTimeSeriesData(series, 0, 0, got));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(TimeStamp(got.firstKey()), TimeStamp(0, 5, true, false));
    EXPECT_EQ(got.first(), 7);
    EXPECT_EQ(got.last(), 8);
    EXPECT_FALSE(VELT_GetTimeSeriesData(series, 0, 2, got)); // object 2 has no series
    EXPECT_FALSE(VELT_GetTimeSeriesData(series, 3, 0, got)); // no realization 3
    QMap<Interval, double> decimals;
    EXPECT_FALSE(VELT_GetTimeSeriesData(slices, 0, 0, decimals)); // slice storage

    // Listed out of order on purpose; QMap sorts by key, so [10, 20) is the first entry when read
    // back.
    const QMap<Interval, int> written { { Span(30, 40), 11 }, { Span(10, 20), 10 } };
    ASSERT_TRUE(VELT_SetTimeSeriesData(series, 1, 2, written));
    ASSERT_TRUE(VELT_GetTimeSeriesData(series, 1, 2, got));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(TimeStamp(got.firstKey()), TimeStamp(10, 20, true, false));
    EXPECT_EQ(got.first(), 10);
    EXPECT_EQ(TimeStamp(got.lastKey()), TimeStamp(30, 40, true, false));
    EXPECT_EQ(got.last(), 11);
    // The double values match the decimal dataset, so it is the slice storage that gets refused
    // here.
    EXPECT_FALSE(VELT_SetTimeSeriesData(slices, 0, 0, decimals));
}

TEST_F(DatasetValues, AddsReachTheRightPlace)
{
    // A series add from t to t stores a point closed at both ends.
    Interval point = Span(12, 12);
    // With both ends open, an interval from 12 to 12 would contain no time at all, not even 12.
    point.inclusiveStart = point.inclusiveEnd = false;
    ASSERT_TRUE(VELT_AddDataValues(series, 0, 2, QVector<QPair<Interval, int>> { { point, 5 } }, true, false));
    QVector<Interval> intervals;
    // The object comes before the realization here: 2, 0 means object 2 in realization 0, the
    // reverse of the order in the add above.
    ASSERT_TRUE(VELT_GetDataIntervals(series, 2, 0, intervals));
    ASSERT_EQ(intervals.size(), 1);
    EXPECT_EQ(TimeStamp(intervals[0]), TimeStamp(12, 12, true, true));

    // One value into realization 2 only.
    ASSERT_TRUE(VELT_AddDataValue(series, 2, 1, Span(30, 40), 21, true, false));
    int value = 0;
    ASSERT_TRUE(VELT_GetDataValue(series, 2, 1, 35, value));
    EXPECT_EQ(value, 21);
    // In realization 0 object 1 ends at 4, so a value at 35 would mean that the add had reached
    // the wrong realization.
    EXPECT_FALSE(VELT_GetDataValue(series, 0, 1, 35, value));

    // Negative intervals are refused by slice and single-value adds, with nothing added.
    EXPECT_FALSE(VELT_AddDataValues(slices, 0, Span(-1, 30), QVector<double> { 1, 2, 3 }, {}, true, false));
    EXPECT_FALSE(VELT_AddDataValue(series, 0, 1, Span(-5, -1), 3, true, false));
    QVector<Interval> sliceIntervals;
    ASSERT_TRUE(VELT_GetTimeSliceDataIntervals(slices, 0, sliceIntervals));
    EXPECT_EQ(sliceIntervals.size(), 2);
    // Slice adds are vector-only and type-checked by the data source.
    EXPECT_FALSE(VELT_AddDataValues(image, 0, Span(0, 50), QVector<double> { 1, 2, 3, 4 }, {}, true, false));
    // The time is free and the count of three is right; only the integer type is at odds with the
    // decimal dataset.
    EXPECT_FALSE(VELT_AddDataValues(slices, 0, Span(40, 50), QVector<int> { 1, 2, 3 }, {}, true, false));
}

TEST_F(DatasetValues, StaticDatasetAnswersEveryTimeWithItsSlice)
{
    const int fixed = source->NewVectorDataset(QStringLiteral("fixed"), 2, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(VELT_AddDataValues(fixed, 0, Span(0, 10), QVector<int> { 3, 4, 5 }, { 2 }, true, false));
    ASSERT_TRUE(source->GetVectorDataset(fixed)->SetStatic(true));
    // 5 lies inside the interval the slice was added with, 500 after it and -7 before it. Negative
    // times are refused when adding, but reading a static dataset accepts them.
    for (qint64 time : { qint64(0), qint64(5), qint64(500), qint64(-7) }) {
        SCOPED_TRACE(time);
        QVector<int> values;
        QSet<int> missing;
        ASSERT_TRUE(VELT_GetTimeSliceData(fixed, 0, time, values, missing));
        // Only objects 0 and 1 are compared, because object 2 was added as missing and its 5 is
        // not a known value.
        EXPECT_EQ(values.mid(0, 2), (QVector<int> { 3, 4 }));
        EXPECT_EQ(missing, QSet<int> { 2 });
    }
}

TEST_F(DatasetValues, ContainerAddNeedsOneValuePerObjectAndNoNegativeTime)
{
    // The container brings its own missing set, so the 8 for object 1 is not a known value.
    VELT_DataContainer three(VELT_DataContainer::VectorDouble, QVector<double> { 7, 8, 9 },
                             VELT_MissingData(QSet<int> { 1 }));
    VELT_DataContainer two(VELT_DataContainer::VectorDouble, QVector<double> { 7, 8 });
    // Two values cannot cover three objects. The valid add further down uses the same interval, so
    // it also shows that this refusal does not block a later add.
    EXPECT_FALSE(VELT_AddDataValues(slices, 0, Span(30, 40), two, true, false));
    EXPECT_FALSE(VELT_AddDataValues(slices, 0, Span(-2, 40), three, true, false));
    ASSERT_TRUE(VELT_AddDataValues(slices, 0, Span(30, 40), three, true, false));
    QVector<double> values;
    QSet<int> missing;
    ASSERT_TRUE(VELT_GetTimeSliceData(slices, 0, 35, values, missing));
    EXPECT_EQ(values[2], 9);
    EXPECT_EQ(missing, QSet<int> { 1 });
}
