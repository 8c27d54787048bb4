/*
 * Checks how values are read from a vector dataset, marked missing, replaced and copied out, for
 * slice and series storage. Reads come one object at a time or as a whole vector, with or without
 * interpolation between neighbouring stamps. Marking values missing splits stamps and must keep
 * the counts equal to a fresh recount. The closing tests follow ownership by counting live blocks:
 * containers the dataset accepts are its to free, while refused ones and copies stay with the
 * caller.
 */
#include "VariogramModel.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"
#include "VectorValuesSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class VectorValues : public FreshBlockStore
{
};

// Stands for a missing value in the expected numbers. NaN is not equal to itself, so it has to be
// recognised with std::isnan and never with ==.
const double missing = std::numeric_limits<double>::quiet_NaN();

// The datum as a number, NaN for the missing value.
double Number(const MDatum& datum) { return datum.IsMissing() ? missing : datum.toDouble(); }

// Compares a datum with an expected number, where NaN means that it must be missing. If a number
// is expected and the datum is missing, Number gives NaN and the comparison fails, so both kinds
// of mismatch are reported.
void ExpectNumber(double expected, const MDatum& actual, const char* what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(actual.IsMissing()) << what;
    else
        EXPECT_DOUBLE_EQ(expected, Number(actual)) << what;
}

QList<TimeStamp> SeriesStamps(const MVectorDataset& dataset, int objectId)
{
    return dataset.GetTimeSeriesIntervals(0, objectId);
}

} // namespace

TEST_F(VectorValues, TheSliceContainingTheTimeAnswers)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    // Open at 10, where the second slice begins closed: time 9 reads 1 and time 10 reads 3.
    AddSlice<int>(*dataset, TimeStamp(0, 10, true, false), { 1, 2 });
    AddSlice<int>(*dataset, TimeStamp(10, 20, true, true), { 3, 4 }, { 1 });
    // Covers both sides of each edge, an object marked missing at 15, and the object ids 2 and -1,
    // which do not exist and must read as missing without an assertion.
    const struct
    {
        qint64 time;
        int object;
        double expected;
    } cases[] = { { 9, 0, 1 },        { 10, 0, 3 }, { 20, 0, 3 },      { 21, 0, missing }, { -1, 0, missing },
                  { 15, 1, missing }, { 5, 1, 2 },  { 5, 2, missing }, { 5, -1, missing } };
    for (const auto& c : cases) {
        const MDatum value = dataset->GetValue(c.object, c.time, 0);
        // The pointer from qPrintable lives until the end of the full expression, which is long
        // enough for this call but not for keeping it in a variable.
        ExpectNumber(c.expected, value, qPrintable(QStringLiteral("t=%1 id=%2").arg(c.time).arg(c.object)));
        EXPECT_EQ(std::isnan(c.expected), dataset->IsMissing(0, c.object, c.time)) << c.time << " " << c.object;
    }
    EXPECT_EQ(MDatum::Integer, dataset->GetValue(0, 9, 0).type());
    EXPECT_TRUE(dataset->GetValue(0, 9, 5).IsMissing()); // no such realization
    // GetValue answers an unknown realization with a missing datum, but IsMissing asserts, so the
    // index must be valid before asking it.
    EXPECT_EQ("Invalid realization index", QuotedAssertion([&] { dataset->IsMissing(5, 0, 0); }));
}

TEST_F(VectorValues, AStaticDatasetAnswersEveryTimeFromItsOneSlice)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 2);
    AddSlice<double>(*dataset, Closed(0, 0), { 1.5, 2.5 });
    ASSERT_TRUE(dataset->SetStatic(false, Closed(0, 0)) && dataset->SetStatic(true));
    for (qint64 time : { qint64(-100), qint64(0), qint64(123456789) }) {
        EXPECT_DOUBLE_EQ(2.5, Number(dataset->GetValue(1, time, 0)));
        // The overload with a bool before the realization takes the interpolation flag. On a
        // static dataset it must give the same value as the plain one.
        EXPECT_DOUBLE_EQ(2.5, Number(dataset->GetValue(1, time, true, 0)));
    }
}

TEST_F(VectorValues, SeriesInterpolateLinearlyBetweenTheirInstants)
{
    // The review's case: 1.0 at [0, 0] and 3.0 at [10, 10].
    auto dataset = MakeDataset(MVectorDataset::TimeSeries, 1, 1);
    AddSeries<double>(*dataset, 0, { { Closed(0, 0), 1.0 }, { Closed(10, 10), 3.0 } });
    // Halfway between the instants: 1 + 5/10 * (3 - 1) = 2.
    EXPECT_DOUBLE_EQ(2.0, Number(dataset->GetValue(0, 5, true, 0)));
    EXPECT_DOUBLE_EQ(3.0, Number(dataset->GetValue(0, 10, true, 0)));
    EXPECT_TRUE(dataset->GetValue(0, 12, true, 0).IsMissing()); // no later value
    // Without interpolation a value is found only inside a stamp, and 5 lies between two instants.
    EXPECT_TRUE(dataset->GetValue(0, 5, false, 0).IsMissing());
}

TEST_F(VectorValues, SliceInterpolationMatchesStraightLinesBetweenInstants)
{
    // Instants at 0, 10, 40 and 100 with values 4, -2, 7.5, 1; every time between them must lie on
    // the straight line through its two neighbours, computed here from the line's own formula.
    const qint64 times[] = { 0, 10, 40, 100 };
    const double values[] = { 4, -2, 7.5, 1 };
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 1);
    for (int k = 0; k < 4; ++k)
        AddSlice<double>(*dataset, Closed(times[k], times[k]), { values[k] });
    for (int k = 0; k < 3; ++k) {
        // Steps of 3 from the left instant hit the right one exactly for the spans of 30 and 60,
        // and stop at 9 in the span of 10, so both the instants and the times between them are
        // tried.
        for (qint64 t = times[k]; t <= times[k + 1]; t += 3) {
            // For t = 25, between -2 at 10 and 7.5 at 40, this is -2 + 9.5 * 15/30 = 2.75.
            const double line =
                values[k] + (values[k + 1] - values[k]) * double(t - times[k]) / double(times[k + 1] - times[k]);
            EXPECT_NEAR(line, Number(dataset->GetValue(0, t, true, 0)), 1e-12) << t;
        }
    }
    // Before the first and after the last instant one neighbour is absent, and nothing is
    // extrapolated.
    EXPECT_TRUE(dataset->GetValue(0, -1, true, 0).IsMissing());
    EXPECT_TRUE(dataset->GetValue(0, 101, true, 0).IsMissing());
}

TEST_F(VectorValues, IntervalSlicesInterpolateFromTheirMidpointsAndSkipMissingNeighbours)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 2);
    // These slices have length, so it matters which time stands for a slice. In the cases below a
    // containing slice counts from its midpoint, and a neighbouring one from its included start.
    AddSlice<double>(*dataset, Closed(0, 10), { 2, 1 });
    // Object 0 is missing here and object 1 in the slice after it, so each object has a different
    // neighbour to do without.
    AddSlice<double>(*dataset, Closed(12, 14), { 9, 0 }, { 0 });
    AddSlice<double>(*dataset, Closed(20, 30), { 6, 5 }, { 1 });
    // By hand. Object 0 inside [0, 10] at 8, past the midpoint 5, leans toward the next slice in
    // which it is present, [20, 30] at its included start 20: 2 + 3/15 * (6 - 2) = 2.8; at 5 the
    // slice's own value.
    EXPECT_DOUBLE_EQ(2.8, Number(dataset->GetValue(0, 8, true, 0)));
    EXPECT_DOUBLE_EQ(2.0, Number(dataset->GetValue(0, 5, true, 0)));
    // At 13 object 0 is missing in the containing slice; the nearest present slices around it are
    // used: 2 + 13/20 * 4 = 4.6.
    EXPECT_DOUBLE_EQ(4.6, Number(dataset->GetValue(0, 13, true, 0)));
    // Between slices only the two adjacent ones count: at 16 object 0 is missing in [12, 14].
    EXPECT_TRUE(dataset->GetValue(0, 16, true, 0).IsMissing());
    // Object 1 at 11, between 1 at 0 and 0 at 12: 1 + 11/12 * (0 - 1) = 1/12.
    EXPECT_DOUBLE_EQ(1.0 / 12.0, Number(dataset->GetValue(1, 11, true, 0)));
    // The slice before 16 has a value for object 1, but the adjacent one after it does not, and no
    // line can be drawn.
    EXPECT_TRUE(dataset->GetValue(1, 16, true, 0).IsMissing());
}

TEST_F(VectorValues, IntegerInterpolationIsDecimalAndTruncatedOnlyInTheVector)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    // The pair of signs separates the ways of rounding: at 5 the values are 2.5 and -2.5, and
    // rounding down would turn the second into -3 where truncation gives -2.
    AddSlice<int>(*dataset, Closed(0, 0), { 2, -2 });
    AddSlice<int>(*dataset, Closed(10, 10), { 3, -3 });
    const MDatum half = dataset->GetValue(0, 5, true, 0);
    // The interpolated datum is a double even though the dataset stores integers.
    EXPECT_EQ(MDatum::Double, half.type());
    EXPECT_DOUBLE_EQ(2.5, Number(half));
    QVector<int> values;
    QSet<int> missingIds;
    ASSERT_TRUE(dataset->GetValues(0, 5, values, missingIds, true));
    EXPECT_EQ(QVector<int>({ 2, -2 }), values); // 2.5 -> 2, -2.5 -> -2
    EXPECT_TRUE(missingIds.isEmpty());
    QVector<double> decimals;
    EXPECT_FALSE(dataset->GetValues(0, 5, decimals, missingIds, false)); // not a decimal dataset
    // The decimal reader converts integers, whereas the plain double overload above refuses an
    // integer dataset.
    ASSERT_TRUE(dataset->GetValuesAsDecimal(0, 10, decimals, missingIds));
    EXPECT_EQ(QVector<double>({ 3, -3 }), decimals);
}

TEST_F(VectorValues, AllValuesAtOneTime)
{
    auto slices = MakeDataset(MVectorDataset::TimeSlice, 1, 3);
    AddSlice<double>(*slices, Closed(0, 9), { 1, 2, 3 }, { 1 });
    QVector<double> values;
    // Filled beforehand with an id that does not exist, to show that the set is replaced.
    QSet<int> missingIds { 7 };
    ASSERT_TRUE(slices->GetValues(0, 4, values, missingIds, false));
    // The vector still carries the stored 2 for object 1 although it is missing. Callers have to
    // look at the ids before they use a value.
    EXPECT_EQ(QVector<double>({ 1, 2, 3 }), values);
    EXPECT_EQ(QSet<int>({ 1 }), missingIds);
    EXPECT_FALSE(slices->GetValues(0, 10, values, missingIds, false));

    auto series = MakeDataset(MVectorDataset::TimeSeries, 4, 3);
    AddSeries<QString>(*series, 0, { { Closed(0, 5), QStringLiteral("a") } });
    AddSeries<QString>(*series, 2, { { Closed(6, 9), QStringLiteral("c") }, { Closed(3, 4), QStringLiteral("b") } });
    QVector<QString> texts;
    ASSERT_TRUE(series->GetValues(0, 4, texts, missingIds));
    EXPECT_EQ(QVector<QString>({ QStringLiteral("a"), QString(), QString() }), texts);
    QVector<double> decimals;
    // Text has no decimal form here, so the call fails instead of delivering zeros.
    EXPECT_FALSE(series->GetValuesAsDecimal(0, 4, decimals, missingIds));
    EXPECT_FALSE(series->GetValues(0, 100, texts, missingIds)); // every object missing
}

TEST_F(VectorValues, TheFirstKnownValueOfAnObject)
{
    auto slices = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    AddSlice<int>(*slices, Closed(0, 0), { 1, 0 }, { 1 });
    AddSlice<int>(*slices, Closed(5, 5), { 2, 7 });
    EXPECT_EQ(MDatum(1), slices->GetIdValue(0, 0));
    // Object 1 is missing in the first slice, so the search goes on to the second one and finds 7.
    EXPECT_EQ(MDatum(7), slices->GetIdValue(0, 1));
    EXPECT_TRUE(slices->GetIdValue(0, 2).IsMissing());
    // An unknown object or realization gives a missing datum, not an assertion.
    EXPECT_TRUE(slices->GetIdValue(3, 0).IsMissing());
    auto series = MakeDataset(MVectorDataset::TimeSeries, 1, 2);
    AddSeries<double>(*series, 1, { { Closed(3, 3), 0.25 }, { Closed(9, 9), 0.5 } });
    EXPECT_EQ(MDatum(0.25), series->GetIdValue(0, 1));
    EXPECT_TRUE(series->GetIdValue(0, 0).IsMissing());
}

TEST_F(VectorValues, SeriesWithValuesOnlyAfterTheTimeAreMissingThen)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSeries, 2, 1);
    AddSeries<int>(*dataset, 0, { { Closed(10, 20), 1 } });
    // Before the first element of a series the object has no value; the later element must not be
    // taken for an answer at 5.
    EXPECT_TRUE(dataset->IsMissing(0, 0, 5));
    EXPECT_FALSE(dataset->IsMissing(0, 0, 15));
}

TEST_F(VectorValues, SetMissingSplitsSeriesElementsAndKeepsCountsExact)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSeries, 2, 1);
    AddSeries<int>(*dataset, 0, { { Closed(0, 10), 4 } });
    // Sets the count of 4 to one, so that the rise to two after the split is visible.
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    // The cut includes 4 and 6, so the pieces left over are open there: [0, 4) and (6, 10].
    ASSERT_TRUE(dataset->SetMissing(0, 0, Closed(4, 6)));
    const QList<TimeStamp> expected { TimeStamp(0, 4, true, false), TimeStamp(6, 10, false, true) };
    EXPECT_EQ(expected, SeriesStamps(*dataset, 0));
    EXPECT_EQ(2, dataset->GetIntegerFrequencies()->value(4)); // two elements of value 4 now
    EXPECT_TRUE(dataset->IsMissing(0, 0, 5));
    EXPECT_FALSE(dataset->IsMissing(0, 0, 3));

    // The stamp also covers the part already missing, which does no harm. Both remaining elements
    // go, and with them the entry for 4.
    ASSERT_TRUE(dataset->SetMissing(0, 0, Closed(0, 10)));
    EXPECT_TRUE(SeriesStamps(*dataset, 0).isEmpty());
    EXPECT_TRUE(dataset->GetIntegerFrequencies()->isEmpty());
    EXPECT_FALSE(dataset->SetMissing(0, 0, Closed(0, 10))); // nothing left to mark
}

TEST_F(VectorValues, SetMissingSplitsSlicesAtTheStampEdges)
{
    // After marking object 0 in the slice [0, 10], slices lists the stamps expected and
    // objectMissing tells, at the same index, whether object 0 is missing there.
    struct Case
    {
        TimeStamp stamp;
        QList<TimeStamp> slices;
        QList<bool> objectMissing;
    };
    // The stamps overlap the end, the start, the middle and the whole of the slice. Parts of a
    // stamp outside [0, 10] create no slices, and a slice covered completely is not split.
    const Case cases[] = {
        { Closed(5, 20), { TimeStamp(0, 5, true, false), Closed(5, 10) }, { false, true } },
        { Closed(-5, 5), { Closed(0, 5), TimeStamp(5, 10, false, true) }, { true, false } },
        { Closed(4, 6),
          { TimeStamp(0, 4, true, false), Closed(4, 6), TimeStamp(6, 10, false, true) },
          { false, true, false } },
        { Closed(-1, 11), { Closed(0, 10) }, { true } },
    };
    for (const Case& c : cases) {
        // Marking changes the stored slices, so each case needs a new dataset.
        auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 3);
        AddSlice<int>(*dataset, Closed(0, 10), { 1, 2, 3 }, { 2 });
        ASSERT_TRUE(dataset->RecalculateFrequencies());
        ASSERT_TRUE(dataset->SetMissing(0, 0, c.stamp));
        EXPECT_EQ(c.slices, dataset->GetTimeSliceIntervals(0));
        for (int k = 0; k < c.slices.size(); ++k) {
            // A time that lies inside the piece. The start would not do, since a piece such as (5,
            // 10] does not contain it.
            const qint64 t = c.slices[k].timeInInterval();
            EXPECT_EQ(c.objectMissing[k], dataset->IsMissing(0, 0, t)) << k;
            // Splitting must carry the other objects into each piece unchanged: object 1 keeps its
            // value and object 2 stays missing.
            EXPECT_FALSE(dataset->IsMissing(0, 1, t));
            EXPECT_TRUE(dataset->IsMissing(0, 2, t));
        }
        // The updated counts equal a fresh count of what is stored.
        const QMap<int, int> updated = *dataset->GetIntegerFrequencies();
        ASSERT_TRUE(dataset->RecalculateFrequencies());
        EXPECT_EQ(*dataset->GetIntegerFrequencies(), updated);
    }
}

TEST_F(VectorValues, TextDatasetsAreMarkedInTheirOwnMaps)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 4, 2);
    AddSlice<QString>(*dataset, Closed(0, 0), { QStringLiteral("x"), QStringLiteral("y") });
    ASSERT_TRUE(dataset->RecalculateFrequencies());
    EXPECT_TRUE(dataset->SetMissing(0, 1, Closed(0, 0)));
    EXPECT_TRUE(dataset->IsMissing(0, 1, 0));
    const QMap<QString, int> expected { { QStringLiteral("x"), 1 } };
    // The only "y" was marked missing, so its entry is gone and not left at zero.
    EXPECT_EQ(expected, *dataset->GetStringFrequencies());
}

TEST_F(VectorValues, SetMissingAlwaysDropsVariogramModelsAndWholeTimeStatistics)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 1);
    AddSlice<double>(*dataset, Closed(0, 0), { 1 });
    VariogramModel model;
    model.datasetId = DataId(dataset->GetId());
    ASSERT_TRUE(dataset->AddVariogramModel(model, true));
    EXPECT_FALSE(dataset->SetMissing(0, 0, Closed(50, 60))); // marks nothing
    // The models are dropped although the call returned false, so false does not mean that the
    // dataset is unchanged.
    EXPECT_TRUE(dataset->GetVariogramModelIds().isEmpty());
    EXPECT_FALSE(dataset->SetMissing(0, 9, Closed(0, 0))); // no such object
    // An unknown object gives false, but an unknown realization asserts.
    EXPECT_EQ("Invalid realization index", QuotedAssertion([&] { dataset->SetMissing(2, 0, Closed(0, 0)); }));
}

TEST_F(VectorValues, ReplacingContainersFreesTheOldOnesAndMovesTheBounds)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSeries, 1, 2);
    ASSERT_TRUE(dataset->SetTimeSeriesData(0, 0, QMap<TimeStamp, double> { { Closed(0, 5), 1.0 } }, true));
    ASSERT_TRUE(dataset->SetTimeSeriesData(1, 0, QMap<TimeStamp, double> { { Closed(50, 60), 2.0 } }, true));
    // One block for each of the two series.
    EXPECT_EQ(2, LiveBlocks());
    // With true as the last argument the counts are already up to date, without a recount.
    EXPECT_EQ(1, dataset->GetDoubleFrequencies()->value(2.0));
    TimeStamp bounds;
    ASSERT_TRUE(dataset->GetTimeBounds(bounds));
    // Setting one object widens the bounds, from [0, 5] to [0, 60], and does not replace them.
    EXPECT_EQ(Closed(0, 60), bounds);

    QMap<int, TimeSeriesData<double>*> replacement;
    // Handed over to the dataset when the call succeeds; the test must not delete it afterwards.
    replacement.insert(1, new TimeSeriesData<double>(Closed(20, 30), 3.0));
    // Replaces the whole realization: object 0, which is not in the map, loses its series too.
    ASSERT_TRUE(dataset->SetTimeSeriesData(0, replacement, true));
    EXPECT_EQ(1, LiveBlocks()); // both old series and their blocks are gone
    ASSERT_TRUE(dataset->GetTimeBounds(bounds));
    EXPECT_EQ(Closed(20, 30), bounds); // the whole map resets the bounds
    EXPECT_DOUBLE_EQ(3.0, Number(dataset->GetValue(1, 25, 0)));
    const QMap<double, int> counts { { 3.0, 1 } };
    EXPECT_EQ(counts, *dataset->GetDoubleFrequencies());

    // Refusals leave the caller's container with the caller.
    auto wrongType = std::make_unique<TimeSeriesData<int>>(Closed(0, 0), 1);
    EXPECT_FALSE(dataset->SetTimeSeriesData(0, 0, wrongType.get(), false));
    auto outside = std::make_unique<TimeSeriesData<double>>(Closed(0, 0), 1.0);
    EXPECT_FALSE(dataset->SetTimeSeriesData(7, 0, outside.get(), false));

    auto slices = MakeDataset(MVectorDataset::TimeSlice, 2, 1);
    AddSlice<int>(*slices, Closed(100, 100), { 5 });
    QMap<TimeStamp, TimeSliceData<int>*> newSlices;
    newSlices.insert(Closed(0, 0), new TimeSliceData<int>({ 1 }, {}));
    // Taken after the new slice was created, so its block is included, and the difference of one
    // is the old slice alone.
    const int before = LiveBlocks();
    ASSERT_TRUE(slices->SetTimeSliceData(0, newSlices, false));
    EXPECT_EQ(before - 1, LiveBlocks()); // the replaced slice and its block are gone
    ASSERT_TRUE(slices->GetTimeBounds(bounds));
    EXPECT_EQ(0, bounds.startTime);                               // widened only
    // The pointers in this map already belong to the other dataset; the refusal leaves them there.
    EXPECT_FALSE(dataset->SetTimeSliceData(0, newSlices, false)); // series storage
}

TEST_F(VectorValues, CopiesAreDeepAndOwnedByTheCaller)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 2);
    AddSlice<int>(*dataset, Closed(0, 0), { 1, 2 }, { 1 });
    QMap<TimeStamp, TimeSliceData<int>*> copy;
    ASSERT_TRUE(dataset->CopyIntegerData(0, copy));
    ASSERT_EQ(1, copy.size());
    TimeSliceData<int>* slice = copy.first();
    // Different block ids show that the copy has storage of its own.
    EXPECT_NE(dataset->GetTimeSliceIntegerData(0)->first()->GetBlockId(), slice->GetBlockId());
    // The stored value of the missing object is copied along with its missing flag.
    EXPECT_EQ(QVector<int>({ 1, 2 }), slice->GetValues());
    EXPECT_EQ(QSet<int>({ 1 }), slice->GetMissingIds());
    // Writing to the copy must not reach the dataset, which still answers 1.
    slice->SetValue(0, 9);
    EXPECT_EQ(MDatum(1), dataset->GetValue(0, 0, 0));
    // Frees the copied slices, which the caller owns. The map keeps the old pointers and must not
    // be used after this.
    qDeleteAll(copy);
    QMap<int, TimeSeriesData<int>*> seriesCopy;
    // Asking slice storage for series fails in the copying call, and the direct getter returns
    // null.
    EXPECT_FALSE(dataset->CopyIntegerData(0, seriesCopy));
    EXPECT_EQ(nullptr, dataset->GetTimeSeriesIntegerData(0));
    const TimeSliceData<int>* found = nullptr;
    EXPECT_TRUE(dataset->GetTimeSliceData(0, 0, found));
    // No slice contains time 1, so the lookup fails and does not fall back to the nearest slice.
    EXPECT_FALSE(dataset->GetTimeSliceData(0, 1, found));
}
