/*
 * Exercises the table of value counts that a vector dataset keeps beside its slices or series.
 * Most tests put containers straight into a realization's maps, call RecalculateFrequencies and
 * compare the typed table with counts worked by hand; others feed UpdateFrequencies one value at a
 * time. Above about 5000 present values the recount draws a sample from the library's global
 * generator, so those tests seed it just before each recount. The last test replays the sampling
 * rule beside the dataset and compares both the tables and the generator's position afterwards.
 */
#include "MVectorDataset.h"
#include "MersenneTwister.h"
#include "VELT_Progress.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class Frequencies : public FreshBlockStore
{
};

// Builds a dataset that holds no slices or series yet; the caller owns it and fills it. The tests
// read type 2 through the integer table, 1 through the double table and 4 through the string
// table, so the type passed here must match the map filled later.
std::unique_ptr<MVectorDataset> Dataset(MVectorDataset::StorageType storage, DataType type, int objects,
                                        int realizations = 1)
{
    return std::make_unique<MVectorDataset>(nullptr, storage, 1, type, QStringLiteral("d"), QString(), objects,
                                            realizations);
}

// Adds up the counts, not the distinct values: a table {0: 3, 1: 2} gives 5, an empty one 0.
int Total(const QMap<int, int>& table)
{
    int total = 0;
    for (int count : table)
        total += count;
    return total;
}

} // namespace

TEST_F(Frequencies, TheTableStopsTakingValuesOnceItHoldsMoreThanTheLimit)
{
    auto dataset = Dataset(MVectorDataset::TimeSlice, 2, 1);
    // Leaves the values 0 to 4999 with a count of one each, so the table holds exactly 5000
    // entries, the last size at which it still takes a new value.
    for (int v = 0; v < 5000; ++v)
        ASSERT_TRUE(dataset->UpdateFrequencies(v, true));
    EXPECT_TRUE(dataset->UpdateFrequencies(7, true));
    // Starts as true so that the false expected below can come from the call alone.
    bool capped = true;
    EXPECT_EQ(5000, dataset->UniqueValueCount(&capped));
    EXPECT_FALSE(capped);
    EXPECT_TRUE(dataset->UpdateFrequencies(5000, true)); // exactly 5000 entries: a new value still enters
    EXPECT_EQ(5001, dataset->UniqueValueCount(&capped));
    EXPECT_TRUE(capped);
    EXPECT_FALSE(dataset->UpdateFrequencies(6000, true));
    EXPECT_FALSE(dataset->UpdateFrequencies(7, true)); // also a value already present
    // The value 7 was counted once in the loop and once after it; the refused third call must
    // leave the count at 2.
    EXPECT_EQ(2, dataset->GetIntegerFrequencies()->value(7));
    EXPECT_EQ(0, dataset->GetIntegerFrequencies()->value(6000));
}

TEST_F(Frequencies, RemovingTheLastCountRemovesTheEntryAndAbsentValuesAreNoFault)
{
    auto dataset = Dataset(MVectorDataset::TimeSlice, 4, 1);
    dataset->UpdateFrequencies(QStringLiteral("a"), true);
    dataset->UpdateFrequencies(QStringLiteral("a"), true);
    dataset->UpdateFrequencies(QStringLiteral("b"), true);
    // The single count of "b" falls to zero here. The map comparison below would notice an entry
    // kept with count 0, so the key itself has to go.
    EXPECT_TRUE(dataset->UpdateFrequencies(QStringLiteral("b"), false));
    EXPECT_TRUE(dataset->UpdateFrequencies(QStringLiteral("zzz"), false));
    const QMap<QString, int> expected { { QStringLiteral("a"), 2 } };
    EXPECT_EQ(expected, *dataset->GetStringFrequencies());
    // A text dataset has no integer or decimal table, and those getters return null. Code that
    // does not know the data type must check before dereferencing.
    EXPECT_EQ(nullptr, dataset->GetIntegerFrequencies());
    EXPECT_EQ(nullptr, dataset->GetDoubleFrequencies());
}

TEST_F(Frequencies, RecalculationCountsEveryPresentValueOfSmallDatasets)
{
    // Two realizations of three objects; slice values by hand: r0 {1, 2, 2} with object 2 missing
    // at the second slice {5, 1, 9}; r1 {2, 2, 2}. Present values: 1, 2, 2, 5, 1, 2, 2, 2 -> 1:2, 2:5, 5:1.
    auto dataset = Dataset(MVectorDataset::TimeSlice, 2, 3, 2);
    auto& r0 = dataset->GetRealizationData(0)->timeSliceIntegerData;
    r0.insert(TimeStamp(0, 0, true, true), new TimeSliceData<int>({ 1, 2, 2 }, {}));
    // Object 2 is listed as missing, so its stored 9 must not reach the table; the lookup of 9
    // further down expects 0.
    r0.insert(TimeStamp(1, 1, true, true), new TimeSliceData<int>({ 5, 1, 9 }, { 2 }));
    dataset->GetRealizationData(1)->timeSliceIntegerData.insert(TimeStamp(0, 0, true, true),
                                                                new TimeSliceData<int>({ 2, 2, 2 }, {}));
    dataset->UpdateFrequencies(77, true); // stale counts go
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    const QMap<int, int> expected { { 1, 2 }, { 2, 5 }, { 5, 1 } };
    EXPECT_EQ(expected, *dataset->GetIntegerFrequencies());

    // The same counts keyed by MDatum, for callers that do not know the value type; it must agree
    // with the typed table.
    const QMap<MDatum, int> asData = dataset->GetDataFrequencies();
    EXPECT_EQ(3, asData.size());
    EXPECT_EQ(5, asData.value(MDatum(2)));
    EXPECT_EQ(5, dataset->GetDatumFrequency(MDatum(2)));
    EXPECT_EQ(0, dataset->GetDatumFrequency(MDatum(9)));
    // A default MDatum is no value at all and is answered with 0 instead of an assertion.
    EXPECT_EQ(0, dataset->GetDatumFrequency(MDatum()));
}

TEST_F(Frequencies, RemovingObjectsAndStaticSwitchesRebuildTheTable)
{
    // One slice {7, 7, 9} of three objects; counts by hand after each step.
    auto dataset = Dataset(MVectorDataset::TimeSlice, 2, 3);
    dataset->GetRealizationData(0)->timeSliceIntegerData.insert(TimeStamp(5, 9, true, true),
                                                                new TimeSliceData<int>({ 7, 7, 9 }, {}));
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    // Takes away the object that held 9. Both sevens stay, and the table must follow without a
    // further call to RecalculateFrequencies.
    dataset->RemoveObjects({ 2 });
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((QMap<int, int> { { 7, 2 } }), *dataset->GetIntegerFrequencies());

    dataset->UpdateFrequencies(77, true); // a stale count, gone once the switch rebuilds the table
    ASSERT_TRUE(dataset->SetStatic(true));
    EXPECT_EQ((QMap<int, int> { { 7, 2 } }), *dataset->GetIntegerFrequencies());

    // Series: object 0 holds 1.5 twice, object 1 holds 2.5; removing object 0 leaves 2.5 once.
    auto series = Dataset(MVectorDataset::TimeSeries, 1, 2);
    auto& map = series->GetRealizationData(0)->timeSeriesDecimalData;
    map.insert(
        0, new TimeSeriesData<double>({ { TimeStamp(0, 1, true, true), 1.5 }, { TimeStamp(2, 3, true, true), 1.5 } }));
    map.insert(1, new TimeSeriesData<double>(TimeStamp(0, 3, true, true), 2.5));
    // Gives {1.5: 2, 2.5: 1} before the removal, so the expected result shows that both elements
    // of object 0 were taken out.
    ASSERT_TRUE(series->RecalculateFrequencies());
    series->RemoveObjects({ 0 });
    EXPECT_EQ((QMap<double, int> { { 2.5, 1 } }), *series->GetDoubleFrequencies());
}

TEST_F(Frequencies, SeriesAreCountedElementByElement)
{
    auto dataset = Dataset(MVectorDataset::TimeSeries, 1, 2);
    auto& series = dataset->GetRealizationData(0)->timeSeriesDecimalData;
    series.insert(
        0, new TimeSeriesData<double>({ { TimeStamp(0, 1, true, true), 0.5 }, { TimeStamp(2, 3, true, true), 1.5 } }));
    // One element spanning the whole time counts once, however long it lasts. With the 0.5 in
    // object 0's first element this makes 2 for 0.5, against 1 for 1.5.
    series.insert(1, new TimeSeriesData<double>(TimeStamp(0, 3, true, true), 0.5));
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    const QMap<double, int> expected { { 0.5, 2 }, { 1.5, 1 } };
    EXPECT_EQ(expected, *dataset->GetDoubleFrequencies());
    EXPECT_EQ(2, dataset->GetDatumFrequency(MDatum(0.5)));
}

TEST_F(Frequencies, LargeDatasetsAreSampledToAboutTheLimit)
{
    // 4 slices of 5000 objects: 20000 values, each kept with probability 1/4. The kept count is
    // binomial(20000, 0.25): mean 5000, standard deviation sqrt(20000 * 0.25 * 0.75) = 61.2.
    auto dataset = Dataset(MVectorDataset::TimeSlice, 2, 5000);
    auto& slices = dataset->GetRealizationData(0)->timeSliceIntegerData;
    // Each slice holds every digit 500 times, so the four slices hold each one 2000 times and a
    // sample of a quarter keeps about 500 of each. That all ten digits appear in the sample is
    // therefore as good as certain.
    QVector<int> values(5000);
    for (int i = 0; i < values.size(); ++i)
        values[i] = i % 10;
    for (int k = 0; k < 4; ++k)
        slices.insert(TimeStamp(k, k, true, true), new TimeSliceData<int>(values, {}));

    MersenneTwisterSeed(11);
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    // A copy, because the next recalculation rebuilds the table that the pointer leads to.
    const QMap<int, int> first = *dataset->GetIntegerFrequencies();
    EXPECT_EQ(10, first.size());
    // Five standard deviations are 306, so totals from 4694 to 5306 pass.
    EXPECT_NEAR(5000, Total(first), 5 * 61.2);

    // Without this second seeding the generator would go on from where the first recount left it
    // and choose another sample.
    MersenneTwisterSeed(11);
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_EQ(first, *dataset->GetIntegerFrequencies()); // the same seed, the same sample
}

TEST_F(Frequencies, DataTypesOutsideTheValueKinds)
{
    auto none = Dataset(MVectorDataset::TimeSlice, 0, 1);
    EXPECT_FALSE(none->RecalculateFrequencies());
    bool capped = true;
    EXPECT_EQ(0, none->UniqueValueCount(&capped));
    EXPECT_FALSE(capped);
    // Type 0 is treated unevenly: the recount returns false and the unique count is 0, but asking
    // for the whole table asserts.
    EXPECT_EQ("Invalid data type", QuotedAssertion([&] { none->GetDataFrequencies(); }));
    auto raster = Dataset(MVectorDataset::TimeSlice, 256, 1);
    // For type 256 the unique count asserts as well, where type 0 was answered with 0.
    EXPECT_EQ("Invalid data type", QuotedAssertion([&] { raster->UniqueValueCount(nullptr); }));
    EXPECT_EQ("Invalid data type", QuotedAssertion([&] { raster->GetDatumFrequency(MDatum(1)); }));
}

TEST_F(Frequencies, CancellingTheProgressDisplayStopsAfterTheCurrentRealization)
{
    // Slices: r0 {1, 2, 2}, r1 {2, 2, 2}; the cancel is seen after r0, so only r0 is counted: 1:1, 2:2.
    auto slices = Dataset(MVectorDataset::TimeSlice, 2, 3, 2);
    slices->GetRealizationData(0)->timeSliceIntegerData.insert(TimeStamp(0, 0, true, true),
                                                               new TimeSliceData<int>({ 1, 2, 2 }, {}));
    slices->GetRealizationData(1)->timeSliceIntegerData.insert(TimeStamp(0, 0, true, true),
                                                               new TimeSliceData<int>({ 2, 2, 2 }, {}));
    // Series: r0 holds 0.5 for object 0, r1 holds 1.5; only 0.5 is counted.
    auto series = Dataset(MVectorDataset::TimeSeries, 1, 1, 2);
    series->GetRealizationData(0)->timeSeriesDecimalData.insert(
        0, new TimeSeriesData<double>(TimeStamp(0, 3, true, true), 0.5));
    series->GetRealizationData(1)->timeSeriesDecimalData.insert(
        0, new TimeSeriesData<double>(TimeStamp(0, 3, true, true), 1.5));

    // Must stay alive across the recounts below, since the cancel request is made while this
    // display is open.
    VELT_Progress progress("Frequencies", "Counting...", "Cancel");
    ASSERT_TRUE(slices->RecalculateFrequencies()); // an open display that nobody cancelled changes nothing
    EXPECT_EQ((QMap<int, int> { { 1, 1 }, { 2, 5 } }), *slices->GetIntegerFrequencies());

    // The request stays in force: both the slice recount and the series recount after it stop
    // early.
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(slices->RecalculateFrequencies());
    // A cancelled recount returns false but still leaves a table, filled with the first
    // realization alone. After a false result the counts are partial, neither empty nor the
    // earlier ones.
    EXPECT_EQ((QMap<int, int> { { 1, 1 }, { 2, 2 } }), *slices->GetIntegerFrequencies());
    EXPECT_FALSE(series->RecalculateFrequencies());
    EXPECT_EQ((QMap<double, int> { { 0.5, 1 } }), *series->GetDoubleFrequencies());
}

// The sample is the rule's, however the draws are taken: in slice order each present value is kept
// when its own draw x of the library's generator has x / 2^32 <= 5000 / (present values), until the
// table holds more than 5000 entries; missing objects take no draw. The rule is worked below one
// value at a time, and the generator is left where the rule leaves it. Which tables fill up was
// worked out apart, with Python's MT19937 loaded with the same state.
TEST_F(Frequencies, SampledTablesFollowTheRuleValueByValue)
{
    // One row is one dataset: its slices, objects per slice, distinct values, ids missing in each
    // slice, the seed, and whether the table passes 5000 entries. Rows with few distinct values
    // cannot fill it; in those with 24000 or more, about 5000 different values are kept and the
    // seed decides.
    const struct
    {
        int slices, objects, distinct;
        QSet<int> missing;
        quint32 seed;
        bool fills;
    } cases[] = {
        { 4, 5000, 10, {}, 11u, false },       { 3, 9000, 9000, { 0, 5, 8999 }, 3u, false },
        { 2, 15000, 30000, { 7 }, 5u, false }, { 6, 4000, 24000, {}, 1u, false },
        { 1, 40000, 40000, {}, 2u, true },     { 2, 15000, 30000, { 7, 14000 }, 7u, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slices << " slices of " << c.objects << ", seed " << c.seed);
        std::vector<QVector<int>> slices;
        for (int k = 0; k < c.slices; ++k) {
            QVector<int> values(c.objects);
            // Values run on from slice to slice and wrap at the distinct count. With 15000 objects
            // and 30000 distinct values, slice 1 starts at 15000 and nothing repeats; with 9000 of
            // each, the three slices are equal.
            for (int i = 0; i < c.objects; ++i)
                values[i] = (k * c.objects + i) % c.distinct;
            slices.push_back(values);
        }
        // Missing objects do not count towards the probability: three slices of 9000 with three
        // ids missing give 3 * 8997 = 26991, hence a probability of about 0.185.
        qint64 present = 0;
        for (const QVector<int>& values : slices)
            present += values.size() - c.missing.size();
        const double probability = 5000.0 / double(present);
        MersenneTwisterSeed(c.seed);
        QMap<int, int> expected;
        // The size is tested before each value, so the walk ends once 5001 entries are in, and
        // later slices end at once without taking a draw.
        for (const QVector<int>& values : slices)
            for (int id = 0; id < values.size() && expected.size() <= 5000; ++id) {
                // Has to come before the draw; a number spent on a missing object would shift the
                // sample of everything after it.
                if (c.missing.contains(id))
                    continue;
                // The comparison is strict, so a draw equal to the probability keeps the value. At
                // a probability of 1 or more the short circuit would take no draw at all.
                if (probability < 1.0 && RandomU0(MersenneTwisterNext()) > probability)
                    continue;
                ++expected[values[id]];
            }
        // The number that follows the rule's last draw marks the generator's position. It has to
        // be taken before the seed is set again below.
        const quint32 next = MersenneTwisterNext();

        auto dataset = Dataset(MVectorDataset::TimeSlice, 2, c.objects);
        auto& stored = dataset->GetRealizationData(0)->timeSliceIntegerData;
        for (int k = 0; k < c.slices; ++k)
            stored.insert(TimeStamp(k, k, true, true), new TimeSliceData<int>(slices[size_t(k)], c.missing));
        // Puts the generator back to where the worked rule started, so the dataset sees the same
        // draws.
        MersenneTwisterSeed(c.seed);
        ASSERT_TRUE(dataset->RecalculateFrequencies());
        EXPECT_EQ(expected, *dataset->GetIntegerFrequencies());
        // Equal tables alone would not show extra draws taken after the last kept value; comparing
        // the next number does.
        EXPECT_EQ(next, MersenneTwisterNext()) << "as many draws as the rule takes";
        EXPECT_EQ(expected.size() > 5000, c.fills) << expected.size();
    }
}
