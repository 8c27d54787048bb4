/*
 * Tests the functions that merge a value into a time series and look up pairs or slices by time.
 * Merging is checked first against cases worked by hand, then against random input compared with a
 * map holding one value per integer time. Times are whole numbers, so an open end excludes exactly
 * one instant, and two stamps may overlap as written yet share no instant. The lookup tests use
 * small fixed series with gaps and probe inside, between, before and after the entries.
 */
#include "MVectorDataset.h"
#include "TimeSeriesEditing.h"

#include "FreshBlockStore.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

typedef QPair<TimeStamp, QString> TextPair;
typedef QVector<TextPair> TextPairs;

// googletest builds a new fixture object for each test, so the dataset's time bounds collect only
// the stamps merged within that test.
class SeriesEditing : public FreshBlockStore
{
protected:
    MVectorDataset dataset { nullptr, MVectorDataset::TimeSeries, 1, 4, QStringLiteral("d"), QString(), 1, 1 };
};

// Both ends are inclusive unless stated: S(10, 20) covers 10 to 20, while S(10, 20, false, true)
// covers 11 to 20.
TimeStamp S(qint64 a, qint64 b, bool ia = true, bool ib = true) { return TimeStamp(a, b, ia, ib); }

// Leaves the instants 21 to 29 uncovered, the gap that many cases below aim at.
TextPairs TwoPairs() { return { { S(10, 20), QStringLiteral("a") }, { S(30, 40), QStringLiteral("b") } }; }

// Writes each pair with its brackets, for example "[10,15)=a", so a comparison also catches an end
// that has the right time but the wrong inclusiveness.
QString Show(const TextPairs& pairs)
{
    QString text;
    for (const TextPair& p : pairs)
        text += (p.first.inclusiveStart ? "[" : "(") + QString::number(p.first.startTime) + ","
                + QString::number(p.first.endTime) + (p.first.inclusiveEnd ? "]" : ")") + "=" + p.second + " ";
    return text.trimmed();
}

} // namespace

// The merge cases worked by hand from the rules on leading and trailing parts.
TEST_F(SeriesEditing, MergeCasesWorkedByHand)
{
    struct Case
    {
        const char* name;
        TextPairs before;
        TimeStamp stamp;
        bool replace;
        const char* after;
        bool added;
        // Compared as a whole map, so a value whose last pair disappears must lose its key:
        // replacing [10,20]=a exactly leaves only c = 1, not a = 0 beside it.
        QMap<QString, int> countsAfter; // from a = 1 and b = 1 where present
    };
    const TextPairs a1020 = { { S(10, 20), QStringLiteral("a") } };
    // The merged value is "c" throughout. Replacing [12,18] inside [10,20]=a cuts it into [10,12)
    // and (18,20], so a counts twice. Filling (0,30) around the same pair adds c on both sides, so
    // c counts twice. In the touching cases, [5,20) ends at instant 19 and (19,30] starts at 20,
    // so nothing is lost; only the wording of an end may change, as when [5,20) becomes [5,19].
    const Case cases[] = {
        { "replace across the gap",
          TwoPairs(),
          S(15, 35),
          true,
          "[10,15)=a [15,35]=c (35,40]=b",
          true,
          { { "a", 1 }, { "b", 1 }, { "c", 1 } } },
        { "fill across the gap",
          TwoPairs(),
          S(15, 35),
          false,
          "[10,20]=a (20,30)=c [30,40]=b",
          true,
          { { "a", 1 }, { "b", 1 }, { "c", 1 } } },
        { "replace inside the gap",
          TwoPairs(),
          S(22, 25),
          true,
          "[10,20]=a [22,25]=c [30,40]=b",
          true,
          { { "a", 1 }, { "b", 1 }, { "c", 1 } } },
        { "replace inside a pair",
          a1020,
          S(12, 18),
          true,
          "[10,12)=a [12,18]=c (18,20]=a",
          true,
          { { "a", 2 }, { "c", 1 } } },
        { "replace exactly a pair", a1020, S(10, 20), true, "[10,20]=c", true, { { "c", 1 } } },
        { "fill with nothing uncovered",
          { { S(10, 20), "a" }, { S(21, 30), "b" } },
          S(10, 30),
          false,
          "[10,20]=a [21,30]=b",
          false,
          { { "a", 1 }, { "b", 1 } } },
        { "fill one missing instant",
          { { S(10, 20, true, false), "a" }, { S(20, 30, false, true), "b" } },
          S(10, 30),
          false,
          "[10,20)=a [20,20]=c (20,30]=b",
          true,
          { { "a", 1 }, { "b", 1 }, { "c", 1 } } },
        { "append after every pair",
          TwoPairs(),
          S(50, 60),
          false,
          "[10,20]=a [30,40]=b [50,60]=c",
          true,
          { { "a", 1 }, { "b", 1 }, { "c", 1 } } },
        { "fill before and past both ends",
          a1020,
          S(0, 30, false, false),
          false,
          "(0,10)=c [10,20]=a (20,30)=c",
          true,
          { { "a", 1 }, { "c", 2 } } },
        { "replace a leading pair whose end touches by instants",
          { { S(5, 20, true, false), "a" } },
          S(19, 30, false, true),
          true,
          "[5,19]=a (19,30]=c",
          true,
          { { "a", 1 }, { "c", 1 } } },
        { "a touching stamp is kept beside the pair",
          { { S(19, 30, false, true), "a" } },
          S(5, 20, true, false),
          true,
          "[5,20)=c (19,30]=a",
          true,
          { { "a", 1 }, { "c", 1 } } },
    };
    for (const Case& c : cases) {
        TimeSeriesData<QString> series(c.before);
        // The merge adjusts existing counts and does not recount the series, so they must match
        // the starting pairs before the call.
        QMap<QString, int> counts;
        for (const TextPair& p : c.before)
            ++counts[p.second];
        const bool added = MergeTimeSeriesValue(dataset, series, c.stamp, QStringLiteral("c"), counts, c.replace, true);
        EXPECT_EQ(c.added, added) << c.name;
        EXPECT_EQ(QString(c.after), Show(series.GetValues())) << c.name;
        EXPECT_EQ(c.countsAfter, counts) << c.name;
        // The merge must give back every check-out it takes, including when it adds nothing.
        EXPECT_EQ(0, series.GetCheckOutCount()) << c.name;
    }
    // Every stamp merged, also the fill that added nothing, lies inside the bounds.
    TimeStamp bounds;
    // The dataset is shared by all the cases, so its bounds are the union of their stamps: the
    // open start 0 comes from (0,30) and the closed end 60 from [50,60].
    ASSERT_TRUE(dataset.GetTimeBounds(bounds));
    EXPECT_EQ(S(0, 60, false, true), bounds);
}

TEST_F(SeriesEditing, FrequenciesLeftAloneWhenNotAsked)
{
    TimeSeriesData<int> series(QVector<QPair<TimeStamp, int>> { { S(10, 20), 1 } });
    QMap<int, int> counts { { 1, 1 } };
    // The merge still splits the pair into three, which would give counts of 2 for value 1 and 1
    // for value 7; with the last argument false the map stays as it was.
    EXPECT_TRUE(MergeTimeSeriesValue(dataset, series, S(12, 18), 7, counts, true, false));
    EXPECT_EQ((QMap<int, int> { { 1, 1 } }), counts);
    EXPECT_EQ(3, series.GetValues().size());
}

TEST_F(SeriesEditing, StampWithoutTimeIsRefused)
{
    TimeSeriesData<double> series(QVector<QPair<TimeStamp, double>> { { S(10, 20), 1.5 } });
    QMap<double, int> counts;
    // Between the open ends 10 and 11 there is no whole instant: the first would be 11 and the
    // last 10. Even a replace must then leave both the series and the counts untouched.
    EXPECT_FALSE(MergeTimeSeriesValue(dataset, series, S(10, 11, false, false), 2.0, counts, true, true));
    EXPECT_FALSE(MergeTimeSeriesValue(dataset, series, TimeStamp::Invalid, 2.0, counts, true, true));
    EXPECT_EQ(1, series.GetValues().size());
    EXPECT_TRUE(counts.isEmpty());
}

// Random merges over times 0..60 with random open and closed ends, against a plain map from each
// integer time to its value: replace overwrites the stamp's times, fill only the free ones.
TEST_F(SeriesEditing, MergesAgreeWithAnInstantModel)
{
    // The fixed seed repeats the same engine output on each run, so a reported run and step can be
    // reproduced.
    std::mt19937 random(12345);
    for (int run = 0; run < 200; ++run) {
        TimeSeriesData<int> series;
        std::map<qint64, int> model;
        QMap<int, int> counts;
        // The series, model and counts carry over between steps, so later merges meet a series
        // already split by earlier ones.
        for (int step = 0; step < 12; ++step) {
            qint64 a = random() % 61;
            qint64 b = random() % 61;
            if (a > b)
                std::swap(a, b);
            const TimeStamp stamp(a, b, random() % 2, random() % 2);
            // With only four values, repeats are frequent and the counts go above 1.
            const int value = int(random() % 4);
            const bool replace = random() % 2;
            // Skips stamps that cover no integer time, such as (7,8) or (7,7];
            // StampWithoutTimeIsRefused covers those.
            if (FirstInstant(stamp) > LastInstant(stamp))
                continue;
            bool freeTime = false;
            for (qint64 t = FirstInstant(stamp); t <= LastInstant(stamp); ++t) {
                // Must be read before the model is written, because the write makes the time count
                // as taken.
                freeTime = freeTime || !model.count(t);
                if (replace || !model.count(t))
                    model[t] = value;
            }
            const bool added = MergeTimeSeriesValue(dataset, series, stamp, value, counts, replace, true);
            // A replace always adds its value; a fill adds it only when at least one instant of
            // the stamp was free.
            EXPECT_EQ(replace || freeTime, added);

            const auto pairs = series.GetValues();
            std::map<qint64, int> seen;
            QMap<int, int> pairCounts;
            for (int i = 0; i < pairs.size(); ++i) {
                ++pairCounts[pairs[i].second];
                ASSERT_LE(FirstInstant(pairs[i].first), LastInstant(pairs[i].first));
                if (i > 0) {
                    // In time order by the times covered; [5, 20) may sit before (19, 30].
                    ASSERT_LT(LastInstant(pairs[i - 1].first), FirstInstant(pairs[i].first)) << run << " " << step;
                }
                for (qint64 t = FirstInstant(pairs[i].first); t <= LastInstant(pairs[i].first); ++t)
                    seen[t] = pairs[i].second;
            }
            // The pairs were just shown to be disjoint, so no time in seen was overwritten;
            // equality therefore rules out both lost and surplus instants.
            ASSERT_EQ(model, seen) << "run " << run << " step " << step;
            ASSERT_EQ(pairCounts, counts) << "run " << run << " step " << step;
            // The lookups agree with the model at every time.
            for (qint64 t = -1; t <= 62; ++t) {
                TimeStamp at;
                int v = -1;
                series.CheckOut();
                const bool has = series.GetValueAt(t, at, v);
                series.CheckIn();
                ASSERT_EQ(model.count(t) == 1, has) << t;
                // The guard also protects the model: operator[] would insert a missing time and
                // spoil the comparisons of later steps.
                if (has) {
                    ASSERT_EQ(model[t], v);
                }
                int containing = 0;
                int next = 0;
                FindTimeSeriesIndexes(pairs, t, containing, next);
                // Only covered times are checked, since past the last pair containing still names
                // that pair although it does not hold the instant.
                if (model.count(t)) {
                    ASSERT_TRUE(containing >= 0 && pairs[containing].first.contains(t));
                }
            }
        }
    }
}

TEST(SeriesLookups, IndexesAroundAnInstant)
{
    const TextPairs pairs = TwoPairs();
    struct Case
    {
        qint64 time;
        int containing;
        // The first pair that has not ended before the instant, so inside a pair it equals
        // containing; it is -1 past the last pair.
        int next;
    };
    // The last pair counts as containing once the instant lies past every pair.
    const Case cases[] = { { 15, 0, 0 }, { 25, -1, 1 }, { 45, 1, -1 }, { 5, -1, 0 },
                           { 10, 0, 0 }, { 20, 0, 0 },  { 30, 1, 1 },  { 40, 1, 1 } };
    for (const Case& c : cases) {
        // 7 is not an index of the list, so a result left unwritten would show up.
        int containing = 7;
        int next = 7;
        FindTimeSeriesIndexes(pairs, c.time, containing, next);
        EXPECT_EQ(c.containing, containing) << c.time;
        EXPECT_EQ(c.next, next) << c.time;
    }
    int containing = 7;
    int next = 7;
    // An empty series has no last pair to fall back on, so both results are -1.
    FindTimeSeriesIndexes(TextPairs(), 3, containing, next);
    EXPECT_EQ(-1, containing);
    EXPECT_EQ(-1, next);
    // Open ends: at 10 of (10, 20] the instant is in front of the pair.
    FindTimeSeriesIndexes(TextPairs { { S(10, 20, false, true), "a" } }, 10, containing, next);
    EXPECT_EQ(-1, containing);
    EXPECT_EQ(0, next);
}

TEST(SeriesLookups, TextAtAnInstantAndOtherQueries)
{
    const TextPairs pairs = TwoPairs();
    TimeStamp stamp;
    QString value;
    EXPECT_TRUE(FindTimeSeriesValue(pairs, 35, stamp, value));
    EXPECT_EQ(S(30, 40), stamp);
    EXPECT_EQ("b", value);
    value = "x";
    EXPECT_FALSE(FindTimeSeriesValue(pairs, 25, stamp, value));
    EXPECT_EQ(S(30, 40), stamp); // written even though the instant lies in the gap
    EXPECT_EQ("x", value);
    // A marker stamp found in no pair: past the last pair the lookup must leave it alone.
    stamp = S(1, 1);
    EXPECT_FALSE(FindTimeSeriesValue(pairs, 41, stamp, value));
    EXPECT_EQ(S(1, 1), stamp);

    // The last pair still covers 40, the first instant of [40,50]. With an open start the first
    // instant is 41, and nothing reaches that far.
    EXPECT_TRUE(HasValueNotBefore(pairs, S(40, 50)));
    EXPECT_FALSE(HasValueNotBefore(pairs, S(40, 50, false, true)));
    EXPECT_FALSE(HasValueNotBefore(TextPairs(), S(0, 1)));
    EXPECT_EQ((QList<TimeStamp> { S(10, 20), S(30, 40) }), GetTimeSeriesStamps(pairs));

    QMap<TimeStamp, QString> map;
    // Inserted latest first: QMap orders by key, so the pairs must still come out in time order.
    map.insert(S(30, 40), "b");
    map.insert(S(10, 20), "a");
    EXPECT_EQ(pairs, TimeSeriesFromMap(map));
}

TEST_F(SeriesEditing, SlicesAroundAnInstantAndOverlappingAStamp)
{
    // The map holds plain pointers to the local slices below and does not own them; the tests
    // compare these addresses, not the slice contents.
    QMap<TimeStamp, TimeSliceData<int>*> slices;
    TimeSliceData<int> first({ 1 }, {});
    TimeSliceData<int> second({ 2 }, {});
    TimeSliceData<int> third({ 3 }, {});
    typedef QMap<TimeStamp, TimeSliceData<int>*>::const_iterator It;
    It before;
    It notBefore;
    FindSlicesAround(slices, 5, before, notBefore);
    // constEnd stands for "no such slice" in both results.
    EXPECT_TRUE(before == slices.constEnd() && notBefore == slices.constEnd());

    slices.insert(S(10, 20), &first);
    slices.insert(S(30, 40), &second);
    struct Case
    {
        qint64 time;
        TimeSliceData<int>* atOrBefore;
        TimeSliceData<int>* notBefore;
    };
    const Case cases[] = { { 25, &first, &second },
                           { 45, &second, nullptr },
                           { 5, nullptr, &first },
                           { 10, &first, &first },
                           { 40, &second, &second } };
    // Turns an end iterator into nullptr, so the expected slice can be written as a plain pointer.
    // The end is asked for on each call because the map grows later.
    const auto at = [&](It it) { return it == slices.constEnd() ? nullptr : it.value(); };
    for (const Case& c : cases) {
        FindSlicesAround(slices, c.time, before, notBefore);
        EXPECT_EQ(c.atOrBefore, at(before)) << c.time;
        EXPECT_EQ(c.notBefore, at(notBefore)) << c.time;
    }
    // Added only now because the case at 45 above needs an instant past every slice, and this
    // slice would contain it.
    slices.insert(S(40, 50, false, true), &third);

    // Null pointers mean that no overlap is expected; the function must then return false and set
    // both iterators to the end.
    struct Run
    {
        TimeStamp stamp;
        TimeSliceData<int>* first;
        TimeSliceData<int>* last;
    };
    const Run runs[] = {
        { S(15, 35), &first, &second },
        { S(0, 60), &first, &third },
        { S(21, 29), nullptr, nullptr },
        { S(40, 40), &second, &second }, // (40, 50] starts after 40
        { S(35, 41), &second, &third },
        { S(20, 30), &first, &second }, // both inclusive ends meet inclusive starts
        { S(20, 30, false, false), nullptr, nullptr },
        { S(60, 70), nullptr, nullptr },
    };
    It from;
    It to;
    for (const Run& r : runs) {
        // The second iterator points at the last overlapping slice itself, not one past it:
        // [15,35] gives first and second. A loop over the range must include it.
        const bool found = FindOverlappingSlices(slices, r.stamp, from, to);
        EXPECT_EQ(r.first != nullptr, found);
        EXPECT_EQ(r.first, at(from));
        EXPECT_EQ(r.last, at(to));
    }
}
