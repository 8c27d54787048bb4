/*
 * Checks how values enter a vector dataset, as a series for one object or as a slice over all
 * objects, and how value counts, time bounds, statistics and variogram models follow. The tests
 * add values through the dataset's calls and then read the stored stamps and values back from
 * realization 0, with Pairs for series and ShowSlices for slices. IntegerSlices works the other
 * way round: it puts slices straight into the map, and so has to keep the value table right
 * itself. In the adding calls the first flag decides between replacing stored values and filling
 * only what is still free.
 */
#include "ContainerCheckOut.h"
#include "Kestrels.h"
#include "MVectorDataset.h"
#include "VELT_DataContainer.h"
#include "velt_error.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

class AddingValues : public FreshBlockStore
{
};

// Both ends are closed unless told otherwise, so S(0, 10) and S(10, 20) share the instant 10. Pass
// false to open an end.
TimeStamp S(qint64 a, qint64 b, bool ia = true, bool ib = true) { return TimeStamp(a, b, ia, ib); }

// Reads the stored pairs of one object. T must be the type the dataset stores: double, int or
// QString. An object without a series gives an empty vector, just as an empty series does.
template <typename T>
QVector<QPair<TimeStamp, T>> Pairs(MVectorDataset& dataset, int objectId)
{
    // Only the type of this null pointer matters: it picks the SeriesMap overload and is not
    // dereferenced here.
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
    // The model is there to be lost: the first stored value must drop it, as checked below.
    ASSERT_TRUE(dataset.AddVariogramModel(model, true));
    DataSetStats stats;
    // Without values there are no statistics, so the figures checked later must have been worked
    // out after the adding.
    ASSERT_FALSE(dataset.GetGlobalDataSetStats(0, stats));

    // A new series, counted through the value table.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(10, 20), MDatum(5), true, true));
    // The table counts stored pairs, not time covered: one pair of value 5 counts once, however
    // long it is.
    EXPECT_EQ((QMap<int, int> { { 5, 1 } }), *dataset.GetIntegerFrequencies());
    EXPECT_TRUE(dataset.GetVariogramModelIds().isEmpty());
    // Replacing inside it splits the old pair: [10, 12) = 5, [12, 18] = 7, (18, 20] = 5.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(12, 18), MDatum(7), true, true));
    typedef QVector<QPair<TimeStamp, int>> P;
    EXPECT_EQ((P { { S(10, 12, true, false), 5 }, { S(12, 18), 7 }, { S(18, 20, false, true), 5 } }),
              Pairs<int>(dataset, 1));
    // The split leaves 5 in two pairs, one on each side of 7, so its count rises from 1 to 2.
    EXPECT_EQ((QMap<int, int> { { 5, 2 }, { 7, 1 } }), *dataset.GetIntegerFrequencies());
    // Filling only the free times: (20, 30] = 9.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(15, 30), MDatum(9), false, true));
    // The request starts at 15, but the time up to and including 20 is taken. The new pair
    // therefore begins just after 20, with an open start.
    EXPECT_EQ(S(20, 30, false, true), Pairs<int>(dataset, 1).last().first);
    TimeStamp bounds;
    ASSERT_TRUE(dataset.GetTimeBounds(bounds));
    EXPECT_EQ(S(10, 30), bounds);
    // The statistics are taken again: (5 * 2 + 7 * 6 + 5 * 2 + 9 * 10) / 20 = 7.6.
    ASSERT_TRUE(dataset.GetGlobalDataSetStats(0, stats));
    // Each value weighs as much as the length of its pair: 152 / 20. A plain mean of the four
    // pairs would give 6.5.
    EXPECT_DOUBLE_EQ(7.6, stats.mean);

    // Refusals: missing value, wrong kind, out of 32-bit range, negative id, no time, no record.
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(QStringLiteral("x")), true, true));
    // A decimal is refused for an integer dataset, not rounded.
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(2.5), true, true));
    // One above the largest 32-bit integer is refused, while the smallest one, on the next line,
    // is still accepted.
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(qint64(2147483648LL)), true, true));
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 0, S(1, 2), MDatum(qint64(-2147483648LL)), true, true));
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, -1, S(1, 2), MDatum(1), true, true));
    // Times are whole numbers, so the open interval (1, 2) contains no instant.
    EXPECT_FALSE(dataset.AddTimeSeriesValue(0, 0, S(1, 2, false, false), MDatum(1), true, true));
    // The dataset was made with one realization, so index 1 does not exist.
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
    // Leaving out non-finite values is not a failure: the call returns true although no pair is
    // stored.
    EXPECT_TRUE(Pairs<double>(dataset, 0).isEmpty());
    // The pair with NaN is dropped and its time stays free; the neighbours are not stretched over
    // the gap.
    EXPECT_TRUE(dataset.AddTimeSeriesValues(
        0, 0, QVector<QPair<TimeStamp, double>> { { S(0, 1), 1.5 }, { S(2, 3), nan }, { S(4, 5), 2.5 } }, true, true));
    typedef QVector<QPair<TimeStamp, double>> P;
    EXPECT_EQ((P { { S(0, 1), 1.5 }, { S(4, 5), 2.5 } }), Pairs<double>(dataset, 0));
    // A list of integers is refused by a decimal dataset, although a single integer, as in the
    // next call, is converted.
    EXPECT_FALSE(dataset.AddTimeSeriesValues(0, 0, QVector<QPair<TimeStamp, int>> { { S(0, 1), 1 } }, true, true));
    // An integer becomes a decimal value.
    EXPECT_TRUE(dataset.AddTimeSeriesValue(0, 1, S(0, 1), MDatum(3), true, false));
    EXPECT_EQ((P { { S(0, 1), 3.0 } }), Pairs<double>(dataset, 1));

    // A static dataset keeps its one value at [0, 0], where it is read.
    MVectorDataset still(nullptr, MVectorDataset::TimeSeries, 2, 4, QStringLiteral("t"), QString(), 1, 1);
    // Made static while still empty; from then on the stamp passed in no longer decides where the
    // value is stored.
    ASSERT_TRUE(still.SetStatic(true));
    // The stamp [50, 60] is replaced by [0, 0]. The letter outside ASCII must come back unchanged.
    EXPECT_TRUE(still.AddTimeSeriesValue(0, 0, S(50, 60), MDatum(QStringLiteral("é")), true, true));
    EXPECT_EQ((QVector<QPair<TimeStamp, QString>> { { S(0, 0), QStringLiteral("é") } }), Pairs<QString>(still, 0));
    // The call that takes several pairs is refused for a static dataset, even with one pair in the
    // list.
    EXPECT_FALSE(still.AddTimeSeriesValues(0, 0, QVector<QPair<TimeStamp, QString>> { { S(0, 1), "a" } }, true, true));
}

// Several pairs into a new series: pairs in time order are stored as given; pairs out of order or
// sharing an instant are merged one by one. Expected series worked by hand from the merge rules.
TEST_F(AddingValues, SeveralPairsIntoANewSeries)
{
    typedef QVector<QPair<TimeStamp, int>> P;
    const struct
    {
        const char* what;
        P pairs;
        // With true a later pair cuts the earlier ones; with false it gets only the time they
        // leave. For 1 over [0, 10] and then 2 over [5, 15], replacing gives [0, 5) and [5, 15],
        // filling gives [0, 10] and (10, 15].
        bool replace;
        P expected;
        // How many stored pairs hold each value: 4 over [0, 5] and again over [8, 9] gives 4 a
        // count of 2.
        QMap<int, int> counts;
        // From the earliest start to the latest end, with gaps included: [0, 5] and [8, 9] give
        // [0, 9].
        TimeStamp bounds;
    } cases[] = {
        { "in order, open ends touching, an instant last",
          { { S(0, 10, true, false), 1 }, { S(10, 20, true, false), 2 }, { S(20, 20), 3 } },
          true,
          { { S(0, 10, true, false), 1 }, { S(10, 20, true, false), 2 }, { S(20, 20), 3 } },
          { { 1, 1 }, { 2, 1 }, { 3, 1 } },
          S(0, 20) },
        { "in order with a gap, one value twice",
          { { S(0, 5), 4 }, { S(8, 9), 4 } },
          false,
          { { S(0, 5), 4 }, { S(8, 9), 4 } },
          { { 4, 2 } },
          S(0, 9) },
        { "out of order",
          { { S(10, 20), 2 }, { S(0, 9), 1 } },
          true,
          { { S(0, 9), 1 }, { S(10, 20), 2 } },
          { { 1, 1 }, { 2, 1 } },
          S(0, 20) },
        // Closed ends that touch share the instant 10: the later pair takes it, or only what is free.
        { "closed ends touching, replacing",
          { { S(0, 10), 1 }, { S(10, 20), 2 } },
          true,
          { { S(0, 10, true, false), 1 }, { S(10, 20), 2 } },
          { { 1, 1 }, { 2, 1 } },
          S(0, 20) },
        { "closed ends touching, filling",
          { { S(0, 10), 1 }, { S(10, 20), 2 } },
          false,
          { { S(0, 10), 1 }, { S(10, 20, false, true), 2 } },
          { { 1, 1 }, { 2, 1 } },
          S(0, 20) },
        { "overlapping, replacing",
          { { S(0, 10), 1 }, { S(5, 15), 2 } },
          true,
          { { S(0, 5, true, false), 1 }, { S(5, 15), 2 } },
          { { 1, 1 }, { 2, 1 } },
          S(0, 15) },
        { "overlapping, filling",
          { { S(0, 10), 1 }, { S(5, 15), 2 } },
          false,
          { { S(0, 10), 1 }, { S(10, 15, false, true), 2 } },
          { { 1, 1 }, { 2, 1 } },
          S(0, 15) },
    };
    for (const auto& c : cases) {
        // Names the case in any failure message of this pass.
        SCOPED_TRACE(c.what);
        MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 1, 2, QStringLiteral("i"), QString(), 3, 1);
        VariogramModel model { DataId(1) };
        // Gives each case a model to lose, so that the check for an empty list below means
        // something.
        ASSERT_TRUE(dataset.AddVariogramModel(model, true));
        EXPECT_TRUE(dataset.AddTimeSeriesValues(0, 2, c.pairs, c.replace, true));
        EXPECT_EQ(c.expected, Pairs<int>(dataset, 2));
        EXPECT_EQ(c.counts, *dataset.GetIntegerFrequencies());
        TimeStamp bounds;
        ASSERT_TRUE(dataset.GetTimeBounds(bounds));
        EXPECT_EQ(c.bounds, bounds);
        EXPECT_TRUE(dataset.GetVariogramModelIds().isEmpty());
        // The pairs went to object 2, and its neighbour must not have received a series.
        EXPECT_TRUE(Pairs<int>(dataset, 1).isEmpty());
    }

    // The statistics taken before a new series are taken again after it: 4 over [0, 10], then
    // 1 over [0, 10) and 3 over [10, 20]: (40 + 10 + 30) / 30.
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSeries, 2, 1, QStringLiteral("d"), QString(), 3, 1);
    EXPECT_TRUE(dataset.AddTimeSeriesValues(0, 0, QVector<QPair<TimeStamp, double>> { { S(0, 10), 4.0 } }, true, true));
    DataSetStats stats;
    // Taken before the second series is added, so that figures kept from this moment would show up
    // as a wrong mean below.
    ASSERT_TRUE(dataset.GetGlobalDataSetStats(0, stats));
    EXPECT_DOUBLE_EQ(4.0, stats.mean);
    EXPECT_TRUE(dataset.AddTimeSeriesValues(
        0, 1, QVector<QPair<TimeStamp, double>> { { S(0, 10, true, false), 1.0 }, { S(10, 20), 3.0 } }, true, false));
    ASSERT_TRUE(dataset.GetGlobalDataSetStats(0, stats));
    // The half-open [0, 10) weighs 10, the same as a closed [0, 10]: the kind of end does not
    // change the length.
    EXPECT_DOUBLE_EQ(80.0 / 30.0, stats.mean);
    // A pair without time refuses the call as one by one does, and keeps the pairs that have it.
    EXPECT_FALSE(dataset.AddTimeSeriesValues(
        0, 2, QVector<QPair<TimeStamp, double>> { { S(30, 40), 5.0 }, { S(41, 42, false, false), 6.0 } }, true, false));
    // A false result does not mean that nothing changed: the pair over [30, 40] is stored, and
    // only the one over the empty interval (41, 42) is left out.
    EXPECT_EQ((QVector<QPair<TimeStamp, double>> { { S(30, 40), 5.0 } }), Pairs<double>(dataset, 2));
}

namespace {

// QMap keeps its keys sorted, so walking the map visits the slices in the order of their stamps.
typedef QMap<TimeStamp, TimeSliceData<int>*> IntSlices;

// "[a,b)={1,2,-} ..." for the slice map: stamps and values, "-" for missing.
QString ShowSlices(const IntSlices& slices)
{
    QStringList parts;
    for (auto it = slices.constBegin(); it != slices.constEnd(); ++it) {
        const TimeStamp& k = it.key();
        QStringList values;
        const QVector<int> v = it.value()->GetValues();
        const QSet<int> missing = it.value()->GetMissingIds();
        // The vector holds a number for missing objects too. It is meaningless, so a dash is
        // printed in its place.
        for (int id = 0; id < v.size(); ++id)
            values << (missing.contains(id) ? QStringLiteral("-") : QString::number(v[id]));
        parts << QStringLiteral("%1%2,%3%4={%5}")
                     .arg(k.inclusiveStart ? "[" : "(")
                     .arg(k.startTime)
                     .arg(k.endTime)
                     .arg(k.inclusiveEnd ? "]" : ")")
                     .arg(values.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(' '));
}

// Builds a dataset of three objects with the given slices already stored. Each slice needs three
// values, and the same missing objects apply to every slice. Nothing cuts overlaps here, so the
// stamps passed in must not overlap.
std::unique_ptr<MVectorDataset> IntegerSlices(const QList<QPair<TimeStamp, QVector<int>>>& slices,
                                              QSet<int> missing = {})
{
    std::unique_ptr<MVectorDataset> dataset(
        new MVectorDataset(nullptr, MVectorDataset::TimeSlice, 1, 2, QStringLiteral("s"), QString(), 3, 1));
    for (const auto& slice : slices) {
        // Goes past the adding calls, so the tests start from a known map that does not depend on
        // the code they check. The new slice is handed to the map as a raw pointer.
        dataset->GetRealizationData(0)->timeSliceIntegerData.insert(slice.first,
                                                                    new TimeSliceData<int>(slice.second, missing));
        // A direct insert does not touch the value table, so each present value is counted by
        // hand. Counting a missing one would leave the table with a value that no object has.
        for (int id = 0; id < slice.second.size(); ++id) {
            if (!missing.contains(id))
                dataset->UpdateFrequencies(slice.second[id], true);
        }
    }
    return dataset;
}

} // namespace

// Expected maps and counts worked by hand from the piece rules.
TEST_F(AddingValues, SliceValuesCutTheOverlappedSlices)
{
    const TimeStamp whole = S(0, 10);
    // One value over [3, 5] into [0, 10]: the stored slice before, the stored values with the new
    // one, a copy after; the copy and the new slice count their values.
    auto replaced = IntegerSlices({ { whole, { 1, 2, 3 } } });
    EXPECT_TRUE(replaced->AddTimeSliceValue(0, 1, S(3, 5), MDatum(9), true, true));
    // A reference to the live map, valid only as long as the dataset exists.
    const IntSlices& map = replaced->GetRealizationData(0)->timeSliceIntegerData;
    EXPECT_EQ("[0,3)={1,2,3} [3,5]={1,9,3} (5,10]={1,2,3}", ShowSlices(map));
    // Three slices now hold 1 and 3, two still hold 2, and 9 stands only in the middle one.
    EXPECT_EQ((QMap<int, int> { { 1, 3 }, { 2, 2 }, { 3, 3 }, { 9, 1 } }), *replaced->GetIntegerFrequencies());

    auto kept = IntegerSlices({ { whole, { 1, 2, 3 } } });
    // Object 1 has a value over the whole of [0, 10], so filling finds nothing free. The call
    // returns false and must not split the slice.
    EXPECT_FALSE(kept->AddTimeSliceValue(0, 1, S(3, 5), MDatum(9), false, true));
    EXPECT_EQ("[0,10]={1,2,3}", ShowSlices(kept->GetRealizationData(0)->timeSliceIntegerData));
    auto filled = IntegerSlices({ { whole, { 1, 2, 3 } } }, { 1 });
    // Here object 1 is missing, so [3, 5] is free for it. The pieces on both sides keep it
    // missing.
    EXPECT_TRUE(filled->AddTimeSliceValue(0, 1, S(3, 5), MDatum(9), false, true));
    EXPECT_EQ("[0,3)={1,-,3} [3,5]={1,9,3} (5,10]={1,-,3}",
              ShowSlices(filled->GetRealizationData(0)->timeSliceIntegerData));

    // The exact stamp of a stored slice: set in place.
    auto same = IntegerSlices({ { whole, { 1, 2, 3 } } });
    // Offers the value that is already stored: the call succeeds and the slice looks the same.
    EXPECT_TRUE(same->AddTimeSliceValue(0, 1, whole, MDatum(2), false, true));
    EXPECT_EQ("[0,10]={1,2,3}", ShowSlices(same->GetRealizationData(0)->timeSliceIntegerData));
    EXPECT_TRUE(same->AddTimeSliceValue(0, 1, whole, MDatum(7), true, true));
    EXPECT_EQ("[0,10]={1,7,3}", ShowSlices(same->GetRealizationData(0)->timeSliceIntegerData));
    // The replaced 2 has left the table altogether; an entry with a count of zero would fail this
    // comparison.
    EXPECT_EQ((QMap<int, int> { { 1, 1 }, { 3, 1 }, { 7, 1 } }), *same->GetIntegerFrequencies());
    // Setting 3 to 1 in place leaves two distinct values, 1 twice: no longer an identifier.
    auto ids = IntegerSlices({ { whole, { 1, 2, 3 } } });
    // Asked before the change as well, so an answer remembered from this point would be caught
    // below.
    ASSERT_TRUE(ids->AllUniqueValues(0, nullptr));
    EXPECT_TRUE(ids->AddTimeSliceValue(0, 2, whole, MDatum(1), true, true));
    EXPECT_EQ(2, ids->UniqueValueCount(nullptr));
    EXPECT_FALSE(ids->AllUniqueValues(0, nullptr));

    // A whole slice over the exact stamp, object 2 missing in the new data.
    auto exact = IntegerSlices({ { whole, { 1, 2, 3 } } });
    // The 0 for object 2 only fills its place in the vector: the object is marked missing, so its
    // stored 3 stays.
    EXPECT_TRUE(exact->AddTimeSliceValues(0, whole, QVector<int> { 4, 5, 0 }, { 2 }, true, true));
    EXPECT_EQ("[0,10]={4,5,3}", ShowSlices(exact->GetRealizationData(0)->timeSliceIntegerData));
    // Filling has nothing to do: objects 0 and 1 already have values and object 2 brings none.
    EXPECT_FALSE(exact->AddTimeSliceValues(0, whole, QVector<int> { 8, 8, 0 }, { 2 }, false, true));

    // A complete slice over [0, 20] onto [5, 10]: replace leaves one slice, fill adds the sides.
    auto over = IntegerSlices({ { S(5, 10), { 1, 2, 3 } } });
    // The new slice covers the old one entirely and has a value for each object, so nothing of the
    // old slice survives, nor do its counts.
    EXPECT_TRUE(over->AddTimeSliceValues(0, S(0, 20), QVector<int> { 7, 8, 9 }, {}, true, true));
    EXPECT_EQ("[0,20]={7,8,9}", ShowSlices(over->GetRealizationData(0)->timeSliceIntegerData));
    EXPECT_EQ((QMap<int, int> { { 7, 1 }, { 8, 1 }, { 9, 1 } }), *over->GetIntegerFrequencies());
    auto sides = IntegerSlices({ { S(5, 10), { 1, 2, 3 } } });
    // The stored slice keeps its time. The new values go to the free times [0, 5) and (10, 20], so
    // they are stored twice.
    EXPECT_TRUE(sides->AddTimeSliceValues(0, S(0, 20), QVector<int> { 7, 8, 9 }, {}, false, false));
    EXPECT_EQ("[0,5)={7,8,9} [5,10]={1,2,3} (10,20]={7,8,9}",
              ShowSlices(sides->GetRealizationData(0)->timeSliceIntegerData));

    // Two instants leave no time of [2000, 2001] uncovered.
    auto instants = IntegerSlices({ { S(2000, 2000), { 1, 2, 3 } }, { S(2001, 2001), { 1, 2, 3 } } });
    // With whole-number times [2000, 2001] consists of just these two instants, and object 0 has a
    // value at both.
    EXPECT_FALSE(instants->AddTimeSliceValue(0, 0, S(2000, 2001), MDatum(5), false, true));
    EXPECT_EQ(2, instants->GetRealizationData(0)->timeSliceIntegerData.size());

    // A vector of the wrong length is an assertion, while an object id out of range, tested next,
    // only returns false.
    EXPECT_EQ("Invalid object count",
              QuotedAssertion([&] { over->AddTimeSliceValues(0, S(0, 1), QVector<int> { 1 }, {}, true, true); }));
    EXPECT_FALSE(over->AddTimeSliceValue(0, 3, S(0, 1), MDatum(1), true, true)); // no such object
}

TEST_F(AddingValues, WholeSlicesOfDecimalsAndStaticDatasets)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    MVectorDataset dataset(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("d"), QString(), 2, 1);
    VariogramModel model { DataId(1) };
    ASSERT_TRUE(dataset.AddVariogramModel(model, true));
    EXPECT_TRUE(dataset.AddTimeSliceValues(0, S(0, 1), QVector<double> { nan, std::numeric_limits<double>::infinity() },
                                           {}, true, true));
    // With no finite value in the list no slice is made, yet the call returns true.
    EXPECT_TRUE(dataset.GetRealizationData(0)->timeSliceDecimalData.isEmpty());
    // The model survives because no data changed. It goes only after the next call, which stores
    // 1.5.
    EXPECT_EQ(1, dataset.GetVariogramModelIds().size()); // nothing ran
    EXPECT_TRUE(dataset.AddTimeSliceValues(0, S(0, 1), QVector<double> { 1.5, nan }, {}, true, true));
    // A NaN beside a usable value is not stored as a number: its object is marked missing in the
    // new slice.
    EXPECT_EQ(QSet<int> { 1 }, dataset.GetRealizationData(0)->timeSliceDecimalData.first()->GetMissingIds());
    // The new slice's values are counted, the missing one not.
    EXPECT_EQ((QMap<double, int> { { 1.5, 1 } }), *dataset.GetDoubleFrequencies());
    EXPECT_TRUE(dataset.GetVariogramModelIds().isEmpty());
    EXPECT_FALSE(dataset.AddTimeSliceValues(0, S(0, 1), QVector<int> { 1, 2 }, {}, true, true));

    MVectorDataset still(nullptr, MVectorDataset::TimeSlice, 2, 2, QStringLiteral("s"), QString(), 2, 1);
    ASSERT_TRUE(still.SetStatic(true));
    // As with series, a static dataset ignores the stamp and stores at [0, 0]. The single value
    // added next over [70, 80] thus meets the same slice and changes object 1 from 2 to 5.
    EXPECT_TRUE(still.AddTimeSliceValues(0, S(40, 50), QVector<int> { 1, 2 }, {}, true, true));
    EXPECT_TRUE(still.AddDataValue(0, 1, S(70, 80), MDatum(5), true, true));
    EXPECT_EQ("[0,0]={1,5}", ShowSlices(still.GetRealizationData(0)->timeSliceIntegerData));
}

TEST_F(AddingValues, WholeSlicesFromPluginContainers)
{
    MVectorDataset integers(nullptr, MVectorDataset::TimeSlice, 1, 2, QStringLiteral("i"), QString(), 4, 1);
    // Cleared first, so that the message compared below can only come from what follows.
    Kestrels::sClearKRError();
    // The first two values lie one step outside the 32-bit range, above and below; the last two
    // are its limits and must be kept.
    VELT_DataContainer wide(VELT_DataContainer::VectorInt64,
                            QVector<qint64> { 2147483648LL, -2147483649LL, 2147483647LL, -2147483648LL });
    EXPECT_TRUE(integers.AddTimeSliceValues(0, S(0, 1), wide, true, true));
    EXPECT_EQ("[0,1]={-,-,2147483647,-2147483648}", ShowSlices(integers.GetRealizationData(0)->timeSliceIntegerData));
    // The call succeeds although two values are lost, so this message is how a caller learns of
    // them.
    EXPECT_STREQ("2 values outside the integer range were stored as missing", Kestrels::KRError());
    // Object 3 is marked missing, so its 4 must not appear. The -1 checks that the sign survives
    // the widening from 8 bits.
    VELT_DataContainer bytes(VELT_DataContainer::VectorInt8, QVector<signed char> { -1, 2, 3, 4 },
                             VELT_MissingData(QSet<int> { 3 }));
    EXPECT_TRUE(integers.AddTimeSliceValues(0, S(5, 6), bytes, true, true));
    // Section 1 onwards skips the slice at [0, 1] stored earlier.
    EXPECT_EQ("[5,6]={-1,2,3,-}",
              ShowSlices(integers.GetRealizationData(0)->timeSliceIntegerData).section(QLatin1Char(' '), 1));
    // Three values for four objects: a container of the wrong length is refused with false, where
    // a plain vector asserts.
    VELT_DataContainer shortOne(VELT_DataContainer::VectorInt32, QVector<int> { 1, 2, 3 });
    EXPECT_FALSE(integers.AddTimeSliceValues(0, S(8, 9), shortOne, true, true));
    VELT_DataContainer decimals(VELT_DataContainer::VectorFloat, QVector<float> { 0.5f, 1, 2, 3 });
    EXPECT_FALSE(integers.AddTimeSliceValues(0, S(8, 9), decimals, true, true)); // a decimal slice for integers

    MVectorDataset decimal(nullptr, MVectorDataset::TimeSlice, 2, 1, QStringLiteral("d"), QString(), 4, 1);
    // The container refused above is used again here and must still hold its values. All four are
    // exact as floats, so they compare equal as doubles.
    EXPECT_TRUE(decimal.AddTimeSliceValues(0, S(0, 1), decimals, true, true));
    EXPECT_EQ((QVector<double> { 0.5, 1, 2, 3 }),
              decimal.GetRealizationData(0)->timeSliceDecimalData.first()->GetValues());
}

// A container whose record marks every object missing (as one read at a time without values is)
// stores no value: a decimal slice of nothing is not stored, an integer or text slice holds only
// missing objects.
TEST_F(AddingValues, AContainerMarkedAllMissingStoresNoValue)
{
    VELT_MissingData none(MissingData::Vector, 3);
    // The container has real numbers in each position, so only this mark can keep them from being
    // stored.
    none.setAllMissing(3);
    const struct
    {
        const char* name;
        DataType type;
        VELT_DataContainer values;
        const char* slices;
    } cases[] = {
        { "decimals", 1, VELT_DataContainer(VELT_DataContainer::VectorDouble, QVector<double> { 1.5, 2, 3 }, none),
          "" },
        { "integers", 2, VELT_DataContainer(VELT_DataContainer::VectorInt32, QVector<int> { 1, 2, 3 }, none),
          "[0,1]={-,-,-}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MVectorDataset dataset(nullptr, MVectorDataset::TimeSlice, 1, c.type, QStringLiteral("d"), QString(), 3, 1);
        // A working copy, so the call does not get the entry of the constant table itself.
        VELT_DataContainer values = c.values;
        // Storing no value still counts as success, for both types.
        EXPECT_TRUE(dataset.AddTimeSliceValues(0, S(0, 1), values, true, true));
        for (int id = 0; id < 3; ++id)
            EXPECT_TRUE(dataset.GetValue(id, 0, 0).IsMissing()) << id;
        EXPECT_EQ(0, dataset.GetDataCount(0, 0));
        // The types differ in what is left behind: integers keep a slice with three missing
        // objects, decimals get no slice at all.
        if (c.type == 2)
            EXPECT_EQ(c.slices, ShowSlices(dataset.GetRealizationData(0)->timeSliceIntegerData));
        else
            EXPECT_TRUE(dataset.GetRealizationData(0)->timeSliceDecimalData.isEmpty());
    }
}

// A slice's present count is kept with it between check-outs and follows every change; the value
// table is counted again from it and the slices.
TEST_F(AddingValues, ASlicesPresentCountFollowsItsContents)
{
    // Three objects with object 1 missing, so two are present.
    TimeSliceData<int> slice({ 1, 2, 3 }, { 1 });
    EXPECT_EQ(2, slice.PresentCount());
    {
        // The inner block sets how long the slice is checked out: the count is read once while it
        // is held and once after its release.
        ContainerCheckOut<TimeSliceData<int>> hold(slice);
        // Giving a value to the missing object 1 makes it present.
        slice.SetValue(1, 5);
        EXPECT_EQ(3, slice.PresentCount()) << "while checked out";
    }
    EXPECT_EQ(3, slice.PresentCount());
    // The two added objects start out missing, so the count stays at 3.
    slice.Resize(5);
    EXPECT_EQ(3, slice.PresentCount());
    slice.SetMissing(0);
    EXPECT_EQ(2, slice.PresentCount());
    // Objects 1 and 2 were the present ones; without object 1 a single present object is left.
    slice.RemoveObjects({ 1 });
    EXPECT_EQ(1, slice.PresentCount());

    // Object 0 is missing in both slices, which leaves 2, 3 and 3, 4. If its values were counted
    // as well, 1 would appear and 3 would have a count of 3.
    auto dataset = IntegerSlices({ { S(0, 1), { 1, 2, 3 } }, { S(2, 3), { 3, 3, 4 } } }, { 0 });
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_EQ((QMap<int, int> { { 2, 1 }, { 3, 2 }, { 4, 1 } }), *dataset->GetIntegerFrequencies());
}
