/*
 * Exercises MVectorDataset directly: nested check-outs, removal of objects, the switch between
 * static and timed storage, and the return of data blocks. The tests insert TimeSliceData and
 * TimeSeriesData objects straight into the maps reached through GetRealizationData, call the
 * dataset, and then look at the same containers again. Inserted containers belong to the dataset,
 * which frees them and their blocks on destruction; one taken out of a map has to be deleted by
 * the test. Calls that break a precondition run inside QuotedAssertion, whose returned text is
 * compared with the expected condition or message.
 */
#include "DatasetLoader.h"
#include "MDataSource.h"
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class VectorDataset : public FreshBlockStore
{
};

// Blocks the store still holds, cached or in its file.
int LiveBlocks()
{
    int live = 0;
    // Block ids run from 0 up to NextBlockId(), so this probes freed ids as well; those fail to
    // read and add nothing. The count covers the whole store, not one dataset.
    for (int id = 0; id < ProjectDataManager().NextBlockId(); ++id) {
        QByteArray bytes;
        live += ReadDataBlock(id, bytes) ? 1 : 0;
    }
    return live;
}

// An integer time-slice dataset of 3 objects with slices [10, 20), [20, 30) and [30, 40) in realization 0.
MVectorDataset* SliceDataset(MDataSource* source, int realizations = 1)
{
    // The caller owns the result. Realization 0 is filled below, so the realization count must be
    // at least 1; further realizations stay without slices.
    auto* dataset =
        new MVectorDataset(source, MVectorDataset::TimeSlice, 1, 2, QStringLiteral("d"), QString(), 3, realizations);
    auto& slices = dataset->GetRealizationData(0)->timeSliceIntegerData;
    // Each value equals its slice number: k = 2 gives [20, 30) with 2, 2, 2, so a value shows
    // which slice it came from.
    for (int k = 1; k <= 3; ++k)
        slices.insert(TimeStamp(k * 10, k * 10 + 10, true, false), new TimeSliceData<int>({ k, k, k }, {}));
    return dataset;
}

} // namespace

TEST_F(VectorDataset, NestedCheckOutsShareOneLoadedSliceAndTheLastCheckInWritesIt)
{
    // A cache far smaller than a block: the slices live in the temporary file between loads.
    ProjectDataManager().SetCacheBudget(16);
    std::unique_ptr<MVectorDataset> dataset(SliceDataset(nullptr));
    // The single time 25 finds the key [20, 30): the map's ordering treats an instant and the
    // stamp around it as the same key.
    TimeSliceData<int>* slice = dataset->GetRealizationData(0)->timeSliceIntegerData.value(TimeStamp(qint64(25)));
    ASSERT_TRUE(slice);
    EXPECT_TRUE(dataset->CheckOutTimeSlice(0, 25, 0));
    EXPECT_TRUE(dataset->CheckOutRealization(0, 0)); // nests with the slice's own check-out
    EXPECT_EQ(2, slice->GetCheckOutCount());
    slice->SetValue(1, 99);
    EXPECT_TRUE(dataset->CheckInRealization(0, 0));
    EXPECT_EQ(1, slice->GetCheckOutCount());
    EXPECT_TRUE(slice->IsDirty()); // still in memory, not yet written
    // Time 29 lies in [20, 30) just as 25 does, so it releases the same slice. The count falls
    // from 1 to 0, and only then is the changed value written.
    EXPECT_TRUE(dataset->CheckInTimeSlice(0, 29, 0));
    EXPECT_EQ(0, slice->GetCheckOutCount());
    EXPECT_FALSE(slice->IsDirty());
    // Values survive the trip through the file.
    for (int k = 0; k < 5; ++k)
        dataset->GetRealizationData(0)->timeSliceIntegerData.first()->GetValues();
    // Reading another slice in between competes for the tiny cache, so the 99 has to come back
    // from the file.
    EXPECT_EQ((QVector<int> { 2, 99, 2 }), slice->GetValues());

    // 40 is the excluded end of [30, 40), 5 lies before the first slice, and realization 3 does
    // not exist. These give false, whereas asking for the wrong storage kind asserts.
    EXPECT_FALSE(dataset->CheckOutTimeSlice(0, 40, 0)); // no slice there
    EXPECT_FALSE(dataset->CheckInTimeSlice(0, 5, 0));
    EXPECT_FALSE(dataset->CheckOutTimeSlice(3, 25, 0));
    EXPECT_EQ("mStorageType == TimeSeries", QuotedAssertion([&] { dataset->CheckOutTimeSeries(0, 0, 0); }));
}

TEST_F(VectorDataset, RealizationsWithoutRecordsOrContainers)
{
    MVectorDataset none(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("d"), QString(), 3, 0);
    EXPECT_FALSE(none.CheckOutRealization(0, 0));
    // The same index that check-out answers with false makes check-in assert.
    EXPECT_EQ("Invalid realization index", QuotedAssertion([&] { none.CheckInRealization(0, 0); }));
    EXPECT_TRUE(none.GetMetaData(QStringLiteral("Creation date")).isValid());
    EXPECT_EQ(1, none.GetDatasetType());

    MVectorDataset empty(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("d"), QString(), 3, 2);
    // A realization that exists but holds no containers cannot be checked out, yet its check-in
    // succeeds, so the two results need not agree.
    EXPECT_FALSE(empty.CheckOutRealization(1, 0));
    EXPECT_TRUE(empty.CheckInRealization(1, 0));
    EXPECT_FALSE(empty.CheckOutAllRealizations(0));
    EXPECT_FALSE(empty.CheckOutRealization(-1, 0));

    struct Kind
    {
        int type;
        bool numeric, decimal, integer;
    };
    for (const Kind& k :
         { Kind { 1, true, true, false }, Kind { 2, true, false, true }, Kind { 4, false, false, false } }) {
        MVectorDataset typed(nullptr, MVectorDataset::TimeSlice, 1, k.type, QStringLiteral("d"), QString(), 1, 1);
        EXPECT_EQ(k.numeric, typed.IsNumeric()) << k.type;
        EXPECT_EQ(k.decimal, typed.IsDecimal()) << k.type;
        EXPECT_EQ(k.integer, typed.IsInteger()) << k.type;
    }

    // Type 3 is none of the kinds above. The constructor accepts it, and the assertion comes only
    // when a check-out has to pick a container map.
    MVectorDataset badType(nullptr, MVectorDataset::TimeSlice, 1, 3, QStringLiteral("d"), QString(), 3, 1);
    EXPECT_EQ("Invalid data type", QuotedAssertion([&] { badType.CheckOutRealization(0, 0); }));
}

TEST_F(VectorDataset, SeriesCheckOutAndObjectRemoval)
{
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 1, 1, QStringLiteral("d"), QString(), 5, 1);
    EXPECT_FALSE(dataset.CheckInTimeSeries(0, 2, 0)); // no series yet
    EXPECT_TRUE(dataset.CheckOutTimeSeries(0, 2, 0)); // creates an empty one with its own block
    auto& series = dataset.GetRealizationData(0)->timeSeriesDecimalData;
    ASSERT_TRUE(series.contains(2));
    EXPECT_GE(series[2]->GetBlockId(), 0);
    EXPECT_TRUE(dataset.CheckInTimeSeries(0, 2, 0));
    EXPECT_EQ(0, series[2]->GetCheckOutCount());
    EXPECT_EQ("id < mObjectCount", QuotedAssertion([&] { dataset.CheckOutTimeSeries(0, 5, 0); }));
    EXPECT_EQ("id < mObjectCount", QuotedAssertion([&] { dataset.CheckOutTimeSeries(0, -1, 0); }));
    EXPECT_FALSE(dataset.CheckOutTimeSeries(4, 0, 0)); // realizations from outside are range-checked

    // The value is the id plus 0.5, so it still tells where a series came from after renumbering.
    // Object 2 keeps the empty series made by its check-out.
    for (int id : { 0, 1, 3, 4 })
        series.insert(id, new TimeSeriesData<double>(TimeStamp(qint64(id)), id + 0.5));
    const int blocks = LiveBlocks();
    // One series still held is enough to stop the removal before it changes anything, even though
    // object 3 is free.
    dataset.CheckOutTimeSeries(0, 1, 0);
    EXPECT_EQ("Time series still in use", QuotedAssertion([&] { dataset.RemoveObjects({ 1, 3 }); }));
    EXPECT_EQ(5, series.size()); // left as it was
    dataset.CheckInTimeSeries(0, 1, 0);

    // Id 17 is past the object count and is ignored, so 5 - 2 = 3 objects remain. The survivors
    // close up: 0, 2 and 4 become 0, 1 and 2.
    dataset.RemoveObjects({ 1, 3, 17 });
    EXPECT_EQ(3, dataset.GetObjectCount());
    EXPECT_EQ((QList<int> { 0, 1, 2 }), series.keys());
    EXPECT_EQ(0.5, series[0]->GetValues()[0].second);
    EXPECT_TRUE(series[1]->GetValues().isEmpty()); // the old object 2
    EXPECT_EQ(4.5, series[2]->GetValues()[0].second);
    EXPECT_EQ(blocks - 2, LiveBlocks()); // two series deleted with their blocks
}

TEST_F(VectorDataset, SliceObjectRemovalAndStatistics)
{
    std::unique_ptr<MVectorDataset> dataset(SliceDataset(nullptr));
    // The first slice becomes 1, 1, 7. Removing object 0 leaves 1, 7; removing the last object by
    // mistake would leave 1, 1.
    dataset->GetRealizationData(0)->timeSliceIntegerData.first()->SetValue(2, 7);
    dataset->RemoveObjects({ 0 });
    EXPECT_EQ(2, dataset->GetObjectCount());
    EXPECT_EQ((QVector<int> { 1, 7 }), dataset->GetRealizationData(0)->timeSliceIntegerData.first()->GetValues());
    dataset->RemoveObjects({});
    EXPECT_EQ(2, dataset->GetObjectCount());
}

TEST_F(VectorDataset, StaticSwitchKeepsValues)
{
    std::unique_ptr<MVectorDataset> dataset(SliceDataset(nullptr));
    // Three slices cannot become one static slice without dropping values: refused.
    EXPECT_FALSE(dataset->SetStatic(true));
    EXPECT_FALSE(dataset->IsStatic());
    EXPECT_EQ(3, dataset->GetRealizationData(0)->timeSliceIntegerData.size());

    auto& slices = dataset->GetRealizationData(0)->timeSliceIntegerData;
    // take() only unlinks the slice, so the delete is needed to free it. Afterwards [10, 20) is
    // the one slice left.
    delete slices.take(TimeStamp(qint64(25)));
    delete slices.take(TimeStamp(qint64(35)));
    // Counted after the deletes, so that an equal count at the end shows that both switches
    // neither leak nor lose a block.
    const int blocks = LiveBlocks();
    EXPECT_TRUE(dataset->SetStatic(true));
    EXPECT_TRUE(dataset->IsStatic());
    ASSERT_EQ(1, slices.size());
    EXPECT_EQ(TimeStamp(qint64(0)), slices.firstKey());
    TimeStamp bounds;
    EXPECT_TRUE(dataset->GetTimeBounds(bounds));
    EXPECT_EQ(TimeStamp(qint64(0)), bounds);
    // A static dataset reaches its one slice at any time.
    EXPECT_TRUE(dataset->CheckOutTimeSlice(0, 123456, 0));
    EXPECT_TRUE(dataset->CheckInTimeSlice(0, -5, 0));

    // The stamp given here becomes the key of the one slice, and the time bounds follow it.
    EXPECT_TRUE(dataset->SetStatic(false, TimeStamp(100, 200, true, true)));
    EXPECT_EQ(TimeStamp(100, 200, true, true), slices.firstKey());
    EXPECT_EQ((QVector<int> { 1, 1, 1 }), slices.first()->GetValues());
    EXPECT_TRUE(dataset->GetTimeBounds(bounds));
    EXPECT_EQ(TimeStamp(100, 200, true, true), bounds);
    EXPECT_EQ(blocks, LiveBlocks());
    EXPECT_TRUE(dataset->SetStatic(false)); // no change

    MVectorDataset series(nullptr, MVectorDataset::TimeSeries, 1, 4, QStringLiteral("d"), QString(), 2, 1);
    auto& map = series.GetRealizationData(0)->timeSeriesStringData;
    map.insert(0, new TimeSeriesData<QString>(TimeStamp(5, 9, true, true), QStringLiteral("a")));
    map.insert(1, new TimeSeriesData<QString>(TimeStamp(1, 2, true, false), QStringLiteral("b")));
    map[1]->SetValues(map[1]->GetValues() << qMakePair(TimeStamp(qint64(3)), QStringLiteral("c")));
    EXPECT_FALSE(series.SetStatic(true)); // object 1 has two values
    map[1]->SetValues({ qMakePair(TimeStamp(qint64(3)), QStringLiteral("c")) });
    EXPECT_TRUE(series.SetStatic(true));
    EXPECT_EQ(TimeStamp(qint64(0)), map[0]->GetValues()[0].first);
    EXPECT_EQ(QStringLiteral("c"), map[1]->GetValues()[0].second);
    // With no stamp given, the value is spread over the whole time axis.
    EXPECT_TRUE(series.SetStatic(false));
    EXPECT_EQ(MVectorDataset::WholeTime(), map[0]->GetValues()[0].first);
}

TEST_F(VectorDataset, DestructionReturnsEveryBlockAndLoadersBalance)
{
    // Declared before the datasets that point to it, so it is destroyed after them.
    MDataSource source(QString(), 0);
    std::unique_ptr<MVectorDataset> dataset(SliceDataset(&source, 1));
    EXPECT_EQ(3, LiveBlocks());
    {
        // Without a source the loader finds no dataset, and its destructor has to cope with the
        // null pointer when this scope ends.
        DatasetLoader loader(nullptr, 1, 0);
        EXPECT_EQ(nullptr, loader.dataset);
    }
    dataset.reset();
    EXPECT_EQ(0, LiveBlocks());

    std::unique_ptr<MVectorDataset> other(SliceDataset(&source));
    const DatasetProps props = other->GetProperties(nullptr);
    EXPECT_EQ(2, props.dataType);
    EXPECT_EQ(1, props.storageType);
}
