/*
 * Checks what a data source answers itself and what it passes on to the dataset with the given id.
 * A small vector source with four objects holds one dataset that records the slices it is handed
 * instead of storing them. Counts, times and changes are read from slices placed directly in that
 * dataset, while slices added through the source must first pass its checks of id and value count.
 * Sources without a matching dataset or without objects show the neutral answers.
 */
#include "MDataSource.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "VELT_DataContainer.h"

#include "FreshBlockStore.h"

#include <gtest/gtest.h>

namespace {

// Remembers what reaches it through the data source.
class RecordingDataset : public MVectorDataset
{
public:
    using MVectorDataset::MVectorDataset;
    // Keeps the arguments and stores no slice, so a test that needs readable data has to fill the
    // realization's slice map itself.
    bool AddTimeSliceValues(int realization, const TimeStamp& stamp, VELT_DataContainer& values, bool replace,
                            bool update) override
    {
        ++calls;
        lastRealization = realization;
        lastStamp = stamp;
        lastCount = values.count();
        lastReplace = replace;
        lastUpdate = update;
        return true;
    }
    // The start values differ from what the forwarding test passes (realization 0, four values,
    // replace true, update false), so a field that was never set cannot look like a correct one.
    int calls = 0;
    int lastRealization = -1;
    TimeStamp lastStamp;
    int lastCount = -1;
    bool lastReplace = false;
    bool lastUpdate = true;
};

// A vector source of four objects holding one recording integer dataset.
class FourObjectSource : public MDataSource
{
public:
    // The dataset is made with the id the source has just handed out and is then stored under it.
    // The object count given to it, 4, has to agree with GetObjectCount. The raw pointer is kept
    // for the tests to read the records; this class does not delete it.
    FourObjectSource() : MDataSource(QString(), 5 << 16)
    {
        mType = VectorSource;
        id = GetNewDatasetId();
        dataset = new RecordingDataset(this, MVectorDataset::TimeSlice, id, 2, QStringLiteral("d"), QString(), 4, 1);
        StoreDataset(dataset);
    }
    // The number that the value count of an added slice is compared with.
    unsigned GetObjectCount() const override { return 4; }
    int id = -1;
    RecordingDataset* dataset = nullptr;
};

class DataSourceForwarding : public FreshBlockStore
{
};

TEST_F(DataSourceForwarding, CountsTimesAndChangesComeFromTheDataset)
{
    FourObjectSource source;
    // Two slices by hand: [10, 20) {1, 2, 3, -} with object 3 missing, then [20, 30) {5, 6, 7, 8}.
    auto& slices = source.dataset->GetRealizationData(0)->timeSliceIntegerData;
    const TimeStamp first(10, 20, true, false);
    const TimeStamp second(20, 30, true, false);
    // Inserted straight into the map, because the recording override would drop the slice. The 0
    // at index 3 is a filler: the set { 3 } marks that object as missing, which makes the count 3
    // and not 4.
    slices.insert(first, new TimeSliceData<int>({ 1, 2, 3, 0 }, { 3 }));
    slices.insert(second, new TimeSliceData<int>({ 5, 6, 7, 8 }, {}));

    struct Case
    {
        qint64 time;
        int count;
    };
    // The start of a slice belongs to it and the end does not: 20 falls in the second slice and
    // gives 4, while 30 falls in neither and gives 0.
    const Case cases[] = { { 12, 3 }, { 20, 4 }, { 29, 4 }, { 30, 0 }, { 5, 0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.count, source.GetDataCount(source.id, 0, c.time)) << c.time;
        EXPECT_EQ(c.count > 0, source.HasDataAtTime(source.id, 0, c.time)) << c.time;
    }
    EXPECT_EQ((QList<TimeStamp> { first, second }), source.GetCommonTimeStamps(source.id, 0));
    EXPECT_FALSE(source.ObjectValueChanged(source.id, 0, 1u, 11, 19)); // one slice
    // Object 1 goes from 2 to 6 between these times. With its top bit dropped, 0x80000001 would be
    // this same object and the next check would turn true.
    EXPECT_TRUE(source.ObjectValueChanged(source.id, 0, 1u, 11, 21));  // across slices
    // An object index past int reaches the dataset as no object at all.
    EXPECT_FALSE(source.ObjectValueChanged(source.id, 0, 0x80000001u, 11, 21));

    // An id the source does not hold: neutral answers.
    const int unknown = source.id + 1;
    EXPECT_EQ(0, source.GetDataCount(unknown, 0, 12));
    EXPECT_FALSE(source.HasDataAtTime(unknown, 0, 12));
    EXPECT_TRUE(source.GetCommonTimeStamps(unknown, 0).isEmpty());
    EXPECT_FALSE(source.ObjectValueChanged(unknown, 0, 1u, 11, 21));
}

TEST_F(DataSourceForwarding, AddingASliceNeedsOneValuePerObject)
{
    FourObjectSource source;
    const TimeStamp stamp(40, 50, true, false);

    // One value too few and one too many. The call counter staying at 0 shows that the source
    // refuses both before the dataset is reached.
    VELT_DataContainer three(VELT_DataContainer::VectorInt32, QVector<int> { 1, 2, 3 });
    VELT_DataContainer five(VELT_DataContainer::VectorInt32, QVector<int> { 1, 2, 3, 4, 5 });
    EXPECT_FALSE(source.AddTimeSliceValues(source.id, 0, stamp, three, true, false));
    EXPECT_FALSE(source.AddTimeSliceValues(source.id, 0, stamp, five, true, false));
    EXPECT_EQ(0, source.dataset->calls);

    // Now the count fits, so the first refusal is due to the id alone.
    VELT_DataContainer four(VELT_DataContainer::VectorInt32, QVector<int> { 1, 2, 3, 4 });
    EXPECT_FALSE(source.AddTimeSliceValues(source.id + 1, 0, stamp, four, true, false));
    EXPECT_EQ(0, source.dataset->calls);
    EXPECT_TRUE(source.AddTimeSliceValues(source.id, 0, stamp, four, true, false));
    ASSERT_EQ(1, source.dataset->calls);
    EXPECT_EQ(0, source.dataset->lastRealization);
    EXPECT_EQ(stamp, source.dataset->lastStamp);
    EXPECT_EQ(4, source.dataset->lastCount);
    EXPECT_TRUE(source.dataset->lastReplace);
    EXPECT_FALSE(source.dataset->lastUpdate);

    // A source of neither kind has no objects, so no slice of values fits it.
    MDataSource plain(QString(), 0);
    EXPECT_EQ(0u, plain.GetObjectCount());
    EXPECT_FALSE(plain.AddTimeSliceValues(0, 0, stamp, four, true, false));
}

TEST_F(DataSourceForwarding, DisplayWalksAndIdChecks)
{
    double first = 2.0, second = 3.0, third = 4.0;
    MDataSource plain(QString(), 0);
    // A plain source leaves the index alone, whereas a vector source moves the first number on by
    // one, 2 to 3, and keeps the other two.
    plain.IncDisplayIndex(first, second, third);
    EXPECT_EQ(2.0, first);
    MVectorDataSource vector(QString(), 3u, 1 << 16);
    vector.IncDisplayIndex(first, second, third);
    EXPECT_EQ(3.0, first);
    EXPECT_EQ(3.0, second);
    EXPECT_EQ(4.0, third);

    FourObjectSource source;
    EXPECT_TRUE(source.IsDatasetIdValid(source.id));
    EXPECT_FALSE(source.IsDatasetIdValid(source.id + 1));
    EXPECT_FALSE(plain.IsDatasetIdValid(0));
}

} // namespace
