/*
 * Checks how a vector dataset answers questions about time: which stamp is in force, how wide the
 * gap around an empty time is, which values are missing, and when a value changes. Slice storage,
 * series storage and static datasets are asked the same questions, because they answer some of
 * them differently. Later tests cover resizing, validity and unknown realizations. Datasets are
 * filled through the shared AddSlice and AddSeries helpers, and stamps mix open and closed ends so
 * that a shared edge belongs to one side.
 */
#include "VariogramModel.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"
#include "VectorValuesSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TimeStructure : public FreshBlockStore
{
};

// The outer ends of a gap that has no data before or after it.
const qint64 smallest = std::numeric_limits<qint64>::min();
const qint64 largest = std::numeric_limits<qint64>::max();

// Makes the bounds calculated for a single realization available to the tests. The realization
// must exist, since its pointer is dereferenced directly.
class BoundsProbe : public MVectorDataset
{
public:
    using MVectorDataset::MVectorDataset;
    TimeStamp Bounds(int realization) const { return CalculateTimeBounds(*GetRealizationData(realization)); }
};

} // namespace

TEST_F(TimeStructure, TheStampInForceOrTheGapAroundTheTime)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    // Open at 5, where the next slice is closed, so time 5 belongs to the second slice alone.
    AddSlice<int>(*dataset, TimeStamp(1, 5, true, false), { 1, 2 });
    AddSlice<int>(*dataset, Closed(5, 9), { 3, 4 }, { 1 });
    TimeStamp stamp;
    EXPECT_TRUE(dataset->GetCommonTimeStamp(0, 5, stamp));
    EXPECT_EQ(Closed(5, 9), stamp);
    EXPECT_FALSE(dataset->GetCommonTimeStamp(0, 10, stamp));
    // A gap excludes the edge its neighbour includes: 9 still belongs to [5, 9], so the gap is
    // open there and runs on to the largest time.
    EXPECT_EQ(TimeStamp(9, largest, false, true), stamp);
    EXPECT_FALSE(dataset->GetCommonTimeStamp(0, 0, stamp));
    EXPECT_EQ(TimeStamp(smallest, 1, true, false), stamp);
    EXPECT_EQ(2, dataset->GetDataCount(0, 3));
    EXPECT_EQ(1, dataset->GetDataCount(0, 9));
    EXPECT_EQ(0, dataset->GetDataCount(0, 10));
    EXPECT_TRUE(dataset->HasDataAtTime(0, 9));
    EXPECT_FALSE(dataset->HasDataAtTime(0, 10));
    EXPECT_TRUE(dataset->HasMissing(0));
    // The stray id 5 shows that the call replaces the set instead of adding to it.
    QSet<int> missingIds { 5 };
    EXPECT_TRUE(dataset->GetMissingTimeSliceValues(0, 6, missingIds));
    EXPECT_EQ(QSet<int>({ 1 }), missingIds);
    // A time outside all slices also returns true, with an empty set. An empty set therefore does
    // not prove that there are values; HasDataAtTime tells the two apart.
    EXPECT_TRUE(dataset->GetMissingTimeSliceValues(0, 60, missingIds));
    EXPECT_TRUE(missingIds.isEmpty());
    const QList<TimeStamp> stamps { TimeStamp(1, 5, true, false), Closed(5, 9) };
    EXPECT_EQ(stamps, dataset->GetTimeSliceIntervals(0));
    EXPECT_EQ(stamps, dataset->GetCommonTimeStamps(0));
    // Object 1 is missing in [5, 9], yet that stamp is listed: with slices, the intervals are
    // those of the slices, whatever the object's missing flag.
    EXPECT_EQ(stamps, dataset->GetDataIntervals(0, 1));
}

TEST_F(TimeStructure, ASliceWithoutAnyValue)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 2);
    AddSlice<double>(*dataset, Closed(0, 4), { 0, 0 }, { 0, 1 });
    TimeStamp stamp;
    // A slice in which all objects are missing counts as no data, but the stamp returned is the
    // slice's own and not a gap.
    EXPECT_FALSE(dataset->GetCommonTimeStamp(0, 2, stamp));
    EXPECT_EQ(Closed(0, 4), stamp);
    EXPECT_EQ(0, dataset->GetDataCount(0, 2));
}

TEST_F(TimeStructure, StaticDatasetsAnswerForTheirOneSlice)
{
    BoundsProbe dataset(nullptr, MVectorDataset::TimeSlice, 1, 2, QStringLiteral("s"), QString(), 2, 1);
    AddSlice<int>(dataset, Closed(0, 0), { 1, 2 }, { 0 });
    ASSERT_TRUE(dataset.SetStatic(false, Closed(0, 0)) && dataset.SetStatic(true));
    // An arbitrary stamp, to show that a static dataset returns false and leaves the argument
    // untouched.
    TimeStamp stamp(7, 8, false, false);
    EXPECT_FALSE(dataset.GetCommonTimeStamp(0, 0, stamp));
    EXPECT_EQ(TimeStamp(7, 8, false, false), stamp);
    // The time is ignored once the dataset is static; the count is 1 because object 0 is missing.
    EXPECT_EQ(1, dataset.GetDataCount(0, 999));
    QSet<int> missingIds;
    EXPECT_TRUE(dataset.GetMissingTimeSliceValues(0, -999, missingIds));
    EXPECT_EQ(QSet<int>({ 0 }), missingIds);
    EXPECT_EQ(Closed(0, 0), dataset.Bounds(0));
}

TEST_F(TimeStructure, SeriesStorage)
{
    // Three objects, of which the last gets no series, so the answers below also cover an object
    // without data.
    BoundsProbe dataset(nullptr, MVectorDataset::TimeSeries, 1, 1, QStringLiteral("s"), QString(), 3, 1);
    AddSeries<double>(dataset, 0, { { Closed(0, 10), 1.0 } });
    AddSeries<double>(dataset, 1, { { Closed(5, 20), 2.0 }, { Closed(30, 31), 3.0 } });
    TimeStamp stamp;
    EXPECT_TRUE(dataset.GetCommonTimeStamp(0, 7, stamp));
    // The stamps in force at 7 are [0, 10] and [5, 20], and their common part is [5, 10]. Object
    // 2, without a series, does not narrow it.
    EXPECT_EQ(Closed(5, 10), stamp);
    // Merged by hand: [0, 10] and [5, 20] split into their common pieces, then [30, 31].
    const QList<TimeStamp> merged { TimeStamp(0, 5, true, false), Closed(5, 10), TimeStamp(10, 20, false, true),
                                    Closed(30, 31) };
    EXPECT_EQ(merged, dataset.GetCommonTimeStamps(0));
    // No object has a value at 25: the gaps of both objects, (10, largest] and (20, 30), meet in (20, 30).
    EXPECT_FALSE(dataset.GetCommonTimeStamp(0, 25, stamp));
    EXPECT_EQ(TimeStamp(20, 30, false, false), stamp);
    EXPECT_TRUE(dataset.GetTimeSliceIntervals(0).isEmpty());
    QSet<int> missingIds { 4 };
    // Missing sets exist for slices only: series storage returns false and keeps the caller's set
    // as it was.
    EXPECT_FALSE(dataset.GetMissingTimeSliceValues(0, 7, missingIds));
    EXPECT_EQ(QSet<int>({ 4 }), missingIds);
    // False even though object 2 has no value at any time.
    EXPECT_FALSE(dataset.HasMissing(0));
    const QList<TimeStamp> own { Closed(5, 20), Closed(30, 31) };
    EXPECT_EQ(own, dataset.GetDataIntervals(0, 1));
    EXPECT_TRUE(dataset.GetDataIntervals(0, 2).isEmpty());
    EXPECT_EQ(2, dataset.GetDataCount(0, 7));
    EXPECT_EQ(1, dataset.GetDataCount(0, 30));
    // The bounds run from the first start to the last end and take no notice of the hole between
    // 20 and 30.
    EXPECT_EQ(Closed(0, 31), dataset.Bounds(0));
}

TEST_F(TimeStructure, ValueChangesFollowTheStampsInForce)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    AddSlice<int>(*dataset, TimeStamp(0, 5, true, false), { 7, 0 }, { 1 });
    AddSlice<int>(*dataset, Closed(5, 9), { 7, 0 }, { 1 });
    EXPECT_TRUE(dataset->ObjectValueChanged(0, 0, 4, 5)); // the same value in two slices
    // Both times fall in the slice [5, 9]. The answer depends on the stamp in force and not on
    // comparing values, which is why the equal sevens above count as a change.
    EXPECT_FALSE(dataset->ObjectValueChanged(0, 0, 5, 9));
    EXPECT_FALSE(dataset->ObjectValueChanged(0, 1, 4, 5)); // missing at both times
    // Going from a value to no value is a change too.
    EXPECT_TRUE(dataset->ObjectValueChanged(0, 0, 9, 10));

    auto series = MakeDataset(MVectorDataset::TimeSeries, 2, 2);
    AddSeries<int>(*series, 0, { { Closed(0, 3), 1 }, { Closed(4, 8), 1 } });
    EXPECT_TRUE(series->ObjectValueChanged(0, 0, 3, 4));
    EXPECT_FALSE(series->ObjectValueChanged(0, 0, 4, 8));
    EXPECT_FALSE(series->ObjectValueChanged(0, 1, 0, 100)); // no series
}

TEST_F(TimeStructure, ResizeFollowsTheObjectCount)
{
    auto slices = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    AddSlice<int>(*slices, Closed(0, 0), { 1, 2 });
    VariogramModel model;
    model.datasetId = DataId(slices->GetId());
    // Attached so that the resize can be seen to drop the dataset's variogram models.
    ASSERT_TRUE(slices->AddVariogramModel(model, true));
    EXPECT_TRUE(slices->Resize(4));
    EXPECT_EQ(4, slices->GetObjectCount());
    // Objects added by growing are missing in the existing slice, so the data count stays at 2.
    EXPECT_TRUE(slices->IsMissing(0, 3, 0));
    EXPECT_FALSE(slices->IsMissing(0, 1, 0));
    EXPECT_EQ(2, slices->GetDataCount(0, 0));
    EXPECT_TRUE(slices->GetVariogramModelIds().isEmpty());

    auto series = MakeDataset(MVectorDataset::TimeSeries, 2, 3);
    for (int id = 0; id < 3; ++id)
        AddSeries<int>(*series, id, { { Closed(0, 0), id } });
    const int before = LiveBlocks();
    EXPECT_TRUE(series->Resize(1));
    // Shrinking from three objects to one must free the blocks of the two series cut off, one
    // block each.
    EXPECT_EQ(before - 2, LiveBlocks());
    EXPECT_EQ(1, series->GetObjectCount());
    EXPECT_EQ(1, series->GetDataCount(0, 0));
}

TEST_F(TimeStructure, ValidityComesFromTheCounts)
{
    auto decimals = MakeDataset(MVectorDataset::TimeSlice, 1, 2);
    AddSlice<double>(*decimals, Closed(0, 0), { std::numeric_limits<double>::infinity(), std::nan("") });
    // Validity is read from the counts, so they have to be rebuilt after each change to the
    // slices. Infinity and NaN alone do not make the dataset valid.
    ASSERT_TRUE(decimals->RecalculateFrequencies());
    EXPECT_FALSE(decimals->IsValid());
    AddSlice<double>(*decimals, Closed(1, 1), { 1.0, 2.0 });
    ASSERT_TRUE(decimals->RecalculateFrequencies());
    EXPECT_TRUE(decimals->IsValid());
    auto none = MakeDataset(MVectorDataset::TimeSlice, 0, 1);
    EXPECT_FALSE(none->IsValid());
    auto texts = MakeDataset(MVectorDataset::TimeSlice, 4, 1);
    EXPECT_FALSE(texts->IsValid());
}

TEST_F(TimeStructure, UnknownRealizations)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 1);
    // The data count asserts on an unknown realization, while the three queries after it answer
    // with an empty list or false.
    EXPECT_EQ("Invalid realization index", QuotedAssertion([&] { dataset->GetDataCount(3, 0); }));
    EXPECT_TRUE(dataset->GetTimeSliceIntervals(3).isEmpty());
    EXPECT_FALSE(dataset->HasMissing(3));
    TimeStamp stamp;
    EXPECT_FALSE(dataset->GetCommonTimeStamp(3, 0, stamp));
}
