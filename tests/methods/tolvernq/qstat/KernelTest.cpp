// The pieces of the Q statistics on hand-worked cases: integer dates, exposure periods, the
// placing of residences in the analysis intervals, shared ties among k nearest neighbours, range
// neighbours and the sums over time and over cases.

#include "QStatFixture.h"

#include "IntegerDates.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "QRandomizations.h"
#include "QTimes.h"

#include <QThreadPool>

namespace {
struct DateCase
{
    qint64 value;
    TimeFormat format;
    qint64 expected;
};

// Seconds since 14 September 1752 from R: as.numeric(as.Date("2004-07-15") - as.Date("1752-09-14")) * 86400.
const DateCase DateCases[] = {
    { 2004, DateOnly, 7930137600 },
    { 200407, DateOnly, 7945862400 },
    { 20040715, DateOnly, 7947072000 },
    { 20000229, DateOnly, 7809004800 },
    { 20041340, DateOnly, -1 },
    { 20030229, DateOnly, -1 },
    { 123456, TimeOfDay, 12 * 3600 + 34 * 60 + 56 },
    { 20040715013000, DateAndTime, 7947072000 + 5400 },
    { 987654321, PlainNumber, 987654321 },
    // Values from a dataset may be anything: components beyond an int name no date.
    { std::numeric_limits<qint64>::max(), DateOnly, -1 },
    { std::numeric_limits<qint64>::max(), DateAndTime, -1 },
    { std::numeric_limits<qint64>::min(), DateOnly, -1 },
    { -20040715, DateOnly, -1 },
};

History Living(QPointF at, qint64 start, qint64 end, bool closedStart = true, bool closedEnd = true)
{
    Residence residence;
    residence.interval = QTimes::Make(start, end, closedStart, closedEnd);
    residence.location = at;
    return { residence };
}

// Persons present over [0, 100], one analysis interval: the neighbours and the Qit of each case.
struct StaticPersons
{
    QVector<History> histories;
    QVector<char> isCase;
    QVector<Interval> times { QTimes::Make(0, 100) };

    void Add(QPointF at, bool isACase)
    {
        histories.append(Living(at, 0, 100));
        isCase.append(isACase);
    }
    QVector<double> Qits(const NeighbourRule& rule, NeighbourTable& table) const
    {
        const Interval window = QTimes::Make(times.first().startTime, times.last().endTime);
        const QVector<IntervalEvents> events = BuildIntervalEvents(times, histories, window, true);
        EXPECT_TRUE(table.Build(events, times, histories.size(), isCase, false, {}, rule, nullptr));
        const QitKernel kernel(table, times, isCase, false, {});
        return ObservedRun(kernel).qits;
    }
};
} // namespace

class KernelTest : public QStatTest
{
protected:
    // Two cases and a control at 0, 1 and 3 over the first ten hours of a day, and a run over those
    // hours with one nearest neighbour and nine randomizations; no case dataset when the geography
    // could not be made.
    QParameters TenHoursOfThreePoints(const QString& name)
    {
        QParameters p;
        if (!VELT_StartNewVectorGeography(QRectF(-10, -10, 20, 20), 0, 86399, -1))
            return p;
        for (const QPointF& at : { QPointF(0, 0), QPointF(1, 0), QPointF(3, 0) })
            if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), at, Span(0, 36000)))
                return p;
        geography = VELT_FinishVectorGeography(name, QStringLiteral("by a test"), TimeOfDay);
        if (geography < 0)
            return p;
        mStart = 0;
        mEnd = 36000;
        p.caseDataset = IntegerDataset(geography, { 1, 1, 0 }, QStringLiteral("case"));
        p.start = 0;
        p.end = 36000;
        p.k = 1;
        p.randomizations = 9;
        return p;
    }

    int geography = -1;
};

TEST_F(KernelTest, IntegerDatesDecodeByTheTimeFormat)
{
    for (const DateCase& c : DateCases)
        EXPECT_EQ(c.expected, DecodeIntegerDate(c.value, c.format)) << c.value;
}

TEST_F(KernelTest, RetrospectivePeriodEndsTheLatencyBeforeDiagnosis)
{
    const qint64 year = 31536000;
    const qint64 d = 7947072000;
    ExposureSettings settings;
    settings.type = ExposureType::Retrospective;
    settings.exposure = 10 * year;
    settings.latency = 5 * year;
    // The first person lived through the period, the second moved in only after it ended, the
    // third arrived exactly at its end, the fourth has no date.
    const QVector<History> histories = { Living({ 0, 0 }, d - 20 * year, d), Living({ 0, 0 }, d - 4 * year, d),
                                         Living({ 0, 0 }, d - 5 * year, d), Living({ 0, 0 }, d - 20 * year, d) };
    const QVector<Interval> periods = ExposurePeriods(settings, histories, { d, d, d, -1 });
    EXPECT_EQ(d - 15 * year, periods[0].startTime);
    EXPECT_EQ(d - 5 * year, periods[0].endTime);
    EXPECT_TRUE(periods[0].inclusiveStart && periods[0].inclusiveEnd);
    EXPECT_FALSE(QTimes::IsValid(periods[1]));
    EXPECT_TRUE(QTimes::IsValid(periods[2]));
    EXPECT_FALSE(QTimes::IsValid(periods[3]));
}

TEST_F(KernelTest, ResidencesArePlacedInTheRecordsTheyStartAndEndIn)
{
    const QVector<Interval> times = { QTimes::Make(50, 150, true, false), QTimes::Make(150, 300) };
    const Interval window = QTimes::Make(0, 300);
    struct PlacementCase
    {
        const char* what;
        History history;
        int arrival;
        int departure;
    };
    const PlacementCase cases[] = {
        { "open at both ends, placed as [101, 199]", Living({ 1, 1 }, 100, 200, false, false), 0, 1 },
        { "ending on an open end just before the second record", Living({ 2, 2 }, 60, 151, true, false), 0, 1 },
        { "before the first interval", Living({ 3, 3 }, 0, 70), 0, 0 },
        { "past the last interval, cut by the window", Living({ 4, 4 }, 250, 400), 1, 1 },
        { "outside the window", Living({ 5, 5 }, 400, 500), -1, -1 },
        { "within the window but before every interval", Living({ 6, 6 }, 10, 20), -1, -1 },
    };
    QVector<History> histories;
    for (const PlacementCase& c : cases)
        histories.append(c.history);
    const QVector<IntervalEvents> events = BuildIntervalEvents(times, histories, window, true);
    ASSERT_EQ(2, events.size());
    for (int person = 0; person < histories.size(); ++person) {
        int arrival = -1;
        int departure = -1;
        for (int record = 0; record < events.size(); ++record) {
            for (const PersonLocation& entry : events[record].arrivals)
                if (entry.personId == person)
                    arrival = record;
            for (const PersonLocation& entry : events[record].departures)
                if (entry.personId == person)
                    departure = record;
        }
        EXPECT_EQ(cases[person].arrival, arrival) << cases[person].what;
        EXPECT_EQ(cases[person].departure, departure) << cases[person].what;
    }
}

TEST_F(KernelTest, TiesAtTheKthDistanceShareTheLastPlace)
{
    // W at the origin; A at distance 1; B, C and D at distance 2. With k = 2 the three at distance 2
    // share the second place, a third each. B is a case, C and D controls.
    struct TieCase
    {
        bool aIsCase;
        double qitOfW;
        // Qt: W's Qit only when at least 1, plus A's and B's (A's two nearest are W and B, B's are A
        // and W).
        double qt;
        double qiOfW;
    };
    const TieCase cases[] = {
        { true, 1.0 + 1.0 / 3.0, (1.0 + 1.0 / 3.0) + 2 + 2, (1.0 + 1.0 / 3.0) * 100 },
        { false, 1.0 / 3.0, 1, 0 },
    };
    for (const TieCase& c : cases) {
        StaticPersons persons;
        persons.Add({ 0, 0 }, true);
        persons.Add({ 1, 0 }, c.aIsCase);
        persons.Add({ 2, 0 }, true);
        persons.Add({ 0, 2 }, false);
        persons.Add({ -2, 0 }, false);
        NeighbourTable table;
        const QVector<double> qits = persons.Qits({ true, 2, 0.0 }, table);
        EXPECT_DOUBLE_EQ(c.qitOfW, qits[0]) << c.aIsCase;
        const QitKernel kernel(table, persons.times, persons.isCase, false, {});
        const QSums sums = AggregateQits(kernel, qits, false);
        EXPECT_DOUBLE_EQ(c.qt, sums.qts[0]) << c.aIsCase;
        EXPECT_DOUBLE_EQ(c.qiOfW, sums.qis[0]) << c.aIsCase;
        // The interval counts in W's duration even where its Qit adds nothing.
        const QSums means = AggregateQits(kernel, qits, true);
        EXPECT_DOUBLE_EQ(c.qiOfW / 100, means.qis[0]) << c.aIsCase;
    }
}

// 100 intervals of one time unit, swept in ranges on 1 to 8 threads. W (case) lives at the origin
// throughout and B (control) at (5, 0); A (case) lives at (1, 0) until 50, then at (10, 0); C
// (control) moves far off at every interval. W's and A's nearest (k = 1) and in-range (2) neighbour
// is each other until 50, a case; from 50 on, B or nobody. So both Qit are 1 then 0, each row
// two runs whatever the ranges, and Qi = 50 time units, half of the 100.
TEST_F(KernelTest, SweepRangesJoinIntoTheSameRuns)
{
    QVector<Interval> times;
    for (int i = 0; i < 99; ++i)
        times.append(QTimes::Make(i, i + 1, true, false));
    times.append(QTimes::Make(99, 100));
    History a = Living({ 1, 0 }, 0, 50, true, false) + Living({ 10, 0 }, 50, 100);
    History c;
    for (const Interval& interval : times)
        c += Living({ 1000, 1000.0 + interval.startTime }, interval.startTime, interval.endTime,
                    interval.inclusiveStart, interval.inclusiveEnd);
    const QVector<History> histories = { Living({ 0, 0 }, 0, 100), a, Living({ 5, 0 }, 0, 100), c };
    const QVector<char> isCase = { 1, 1, 0, 0 };
    const QVector<IntervalEvents> events = BuildIntervalEvents(times, histories, QTimes::Make(0, 100), true);
    const NeighbourRule rules[] = { { true, 1, 0.0 }, { false, 0, 2.0 } };
    QThreadPool* pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    for (int threads : { 1, 2, 3, 8 })
        for (const NeighbourRule& rule : rules) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << (rule.kNearest ? "k nearest" : "range"));
            pool->setMaxThreadCount(threads);
            NeighbourTable table;
            ASSERT_TRUE(table.Build(events, times, histories.size(), isCase, false, {}, rule, nullptr));
            ASSERT_EQ(QVector<int>({ 0, 1 }), table.Cases());
            const QitKernel kernel(table, times, isCase, false, {});
            const QVector<double> qits = ObservedRun(kernel).qits;
            for (int row = 0; row < 2; ++row) {
                ASSERT_EQ(2, table.Runs(row).size()) << row;
                EXPECT_EQ(0, table.Runs(row)[0].first);
                EXPECT_EQ(49, table.Runs(row)[0].last);
                EXPECT_EQ(50, table.Runs(row)[1].first);
                EXPECT_EQ(99, table.Runs(row)[1].last);
                for (int l = 0; l < 100; ++l)
                    EXPECT_EQ(l < 50 ? 1.0 : 0.0, qits[row * 100 + l]) << row << " at " << l;
            }
            EXPECT_EQ(50.0, AggregateQits(kernel, qits, false).qis[0]);
            EXPECT_EQ(0.5, AggregateQits(kernel, qits, true).qis[1]);
        }
    pool->setMaxThreadCount(poolThreads);
}

TEST_F(KernelTest, RangeNeighboursIncludeTheBoundary)
{
    struct RangeCase
    {
        double range;
        double qitOfW;
    };
    // W at the origin, cases at distances 1 and 2, a control at 2.
    const RangeCase cases[] = { { 0.5, 0 }, { 1.0, 1 }, { 1.999, 1 }, { 2.0, 2 } };
    for (const RangeCase& c : cases) {
        StaticPersons persons;
        persons.Add({ 0, 0 }, true);
        persons.Add({ 1, 0 }, true);
        persons.Add({ 0, 2 }, true);
        persons.Add({ 0, -2 }, false);
        NeighbourTable table;
        EXPECT_EQ(c.qitOfW, persons.Qits({ false, 0, c.range }, table)[0]) << c.range;
    }
}

TEST_F(KernelTest, ZeroLengthIntervalsAddNothing)
{
    StaticPersons persons;
    persons.times = { QTimes::Make(0, 0), QTimes::Make(0, 100, false, true) };
    persons.Add({ 0, 0 }, true);
    persons.Add({ 1, 0 }, true);
    NeighbourTable table;
    const QVector<double> qits = persons.Qits({ true, 1, 0.0 }, table);
    const QitKernel kernel(table, persons.times, persons.isCase, false, {});
    EXPECT_EQ(1.0, qits[0]);
    EXPECT_EQ(1.0, qits[1]);
    EXPECT_EQ(100.0, AggregateQits(kernel, qits, false).qis[0]);
    EXPECT_EQ(1.0, AggregateQits(kernel, qits, true).qis[0]);
}

TEST_F(KernelTest, ImputedDatesComeFromValidDatesInsideTheSpan)
{
    const QVector<History> histories = { Living({ 0, 0 }, 0, 100), Living({ 0, 0 }, 0, 100), Living({ 0, 0 }, 40, 60),
                                         Living({ 0, 0 }, 200, 300) };
    QVector<qint64> dates = { 10, 50, -1, -1 };
    QMap<qint64, int> drawn;
    for (int i = 0; i < 200; ++i) {
        QVector<qint64> imputed = dates;
        ImputeMissingDates(histories, imputed);
        ++drawn[imputed[2]];
        // No valid date lies within the fourth person's span.
        EXPECT_EQ(-1, imputed[3]);
    }
    EXPECT_EQ(QList<qint64>({ 50 }), drawn.keys());
    dates = { 10, 50, -1 };
    drawn.clear();
    const QVector<History> wide = { histories[0], histories[1], Living({ 0, 0 }, 0, 100) };
    for (int i = 0; i < 400; ++i) {
        QVector<qint64> imputed = dates;
        ImputeMissingDates(wide, imputed);
        ++drawn[imputed[2]];
    }
    // Both valid dates are drawn, about half the time each (binomial sd 10).
    EXPECT_EQ(QList<qint64>({ 10, 50 }), drawn.keys());
    EXPECT_NEAR(200, drawn[10], 50);
}

TEST_F(KernelTest, RelabellingsMoveLabelsNotLocations)
{
    // Case 0 at the origin with control 1 as its nearest neighbour; case 2 and control 3 far off.
    StaticPersons persons;
    persons.Add({ 0, 0 }, true);
    persons.Add({ 1, 0 }, false);
    persons.Add({ 50, 50 }, true);
    persons.Add({ 60, 60 }, false);
    const Interval window = persons.times[0];
    const QVector<IntervalEvents> events = BuildIntervalEvents(persons.times, persons.histories, window, true);
    NeighbourTable cases;
    ASSERT_TRUE(cases.Build(events, persons.times, 4, persons.isCase, false, {}, { true, 1, 0.0 }, nullptr));
    // A focus object next to person 1, whose nearest person is person 1 itself.
    NeighbourTable focus;
    ASSERT_TRUE(focus.Build(
        events, persons.times, { 0 },
        [](qint64, const QVector<PersonLocation>&, QVector<NeighbourTable::Focal>& focals) {
        focals.append({ 0, QPointF(1.1, 0), -1 });
        },
        { true, 1, 0.0 }, nullptr));
    struct RelabelCase
    {
        const char* what;
        QVector<int> perm;
        double qitOfCase0;
        double qfitOfFocus;
    };
    const RelabelCase relabellings[] = {
        { "the observed labels", { 0, 1, 2, 3 }, 0, 0 },
        // Position 1 draws case 0's label: the focal case keeps it, so the neighbour takes the label
        // that fell on the focal place (control 1's); around the focus object nobody keeps a label.
        { "case 0's label drawn at 1", { 1, 0, 2, 3 }, 0, 1 },
        { "case 2's label drawn at 1", { 0, 2, 1, 3 }, 1, 1 },
        { "control 3's label drawn at 1", { 0, 3, 2, 1 }, 0, 0 },
    };
    const QitKernel q(cases, persons.times, persons.isCase, false, {}, true);
    const QitKernel qf(focus, persons.times, persons.isCase, false, {}, false);
    for (const RelabelCase& c : relabellings) {
        double qit = 0;
        double qfit = 0;
        q.Row(0, c.perm.constData(), &qit);
        qf.Row(0, c.perm.constData(), &qfit);
        EXPECT_EQ(c.qitOfCase0, qit) << c.what;
        EXPECT_EQ(c.qfitOfFocus, qfit) << c.what;
    }
}

TEST_F(KernelTest, TimesOfDayCountHoursAsYears)
{
    // Two cases and a control over the day; with exposure from the last observation a "year" of
    // exposure is an hour, and the global line reads in case-hours.
    QParameters p = TenHoursOfThreePoints(QStringLiteral("day"));
    ASSERT_GE(p.caseDataset, 0);
    p.exposure = QStringLiteral("Retrospective");
    p.exposureYears = 2;
    p.latencyYears = 0;
    ASSERT_TRUE(RunQ(p)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    // Each case's nearest neighbour is the other case over the 7200 s before 10:00: 7200 case-seconds
    // each, 4 case-hours in all, and one case everywhere on average.
    EXPECT_DOUBLE_EQ(2.0, Value(Result(QStringLiteral("Qi (k=1)")), 0, 0));
    EXPECT_DOUBLE_EQ(1.0, Value(Result(QStringLiteral("mean Qi (k=1)")), 1, 0));
    EXPECT_TRUE(LogHas(QStringLiteral("Global Q: 4.000000 case-hours."))) << recorder.log.join('\n').toStdString();
}

TEST_F(KernelTest, FocusObjectPresentHalfTheTimeIsAveragedOverEveryInterval)
{
    // Cases at 0 and 1, a control at 3, over the first ten hours. Focus object 0 at -0.5 stays all
    // ten hours, focus object 1 at 1.2 only the first five ([0, 18000) s). With k = 1 the nearest
    // person of focus object 0 is the case at 0, that of focus object 1 the case at 1.
    QParameters p = TenHoursOfThreePoints(QStringLiteral("persons"));
    ASSERT_GE(p.caseDataset, 0);
    ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(-10, -10, 20, 20), 0, 86399, -1));
    ASSERT_TRUE(VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(-0.5, 0), Span(0, 36000)));
    ASSERT_TRUE(
        VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(1.2, 0), Span(0, 18000, true, false)));
    const int focus = VELT_FinishVectorGeography(QStringLiteral("focus"), QStringLiteral("by a test"), TimeOfDay);
    ASSERT_GE(focus, 0);
    p.folder = QStringLiteral("Qf(Continuous)");
    ASSERT_TRUE(RunQf(p, focus)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    // The analysis intervals are I0 = [0, 18000) and I1 = [18000, 36000], 18000 s each.
    //   Qfit: focus object 0 is 1 in I0 and in I1; focus object 1 is 1 in I0 and, absent, 0 in I1.
    //   Qfi = sum of Qfit x length: 36000 and 18000 case-seconds, 10 and 5 case-hours.
    //   Qft: 1 + 1 = 2 in I0, 1 + 0 = 1 in I1.
    //   Global Qf = 36000 + 18000 = 54000 case-seconds, 15 case-hours.
    //   Mean Qfi = Qfi over the length of every interval, 36000 s: 36000 / 36000 = 1 and
    //   18000 / 36000 = 0.5 (not 18000 / 18000 = 1, which leaves out the interval without object 1).
    //   Normalized global Qf = 54000 / (2 focus objects x 36000 s) = 0.75.
    const int qfi = Result(QStringLiteral("Qfi (k=1)"));
    const int meanQfi = Result(QStringLiteral("mean Qfi (k=1)"));
    const int qft = Result(QStringLiteral("Qft (k=1)"));
    const int qfit = Result(QStringLiteral("Qfit (k=1)"));
    EXPECT_DOUBLE_EQ(10.0, Value(qfi, 0, 0));
    EXPECT_DOUBLE_EQ(5.0, Value(qfi, 1, 0));
    EXPECT_DOUBLE_EQ(1.0, Value(meanQfi, 0, 0));
    EXPECT_DOUBLE_EQ(0.5, Value(meanQfi, 1, 0));
    EXPECT_DOUBLE_EQ(2.0, Value(qft, 0, 0));
    EXPECT_DOUBLE_EQ(1.0, Value(qft, 0, 20000));
    // Qfit is stored only where its focus object exists.
    QMap<Interval, int> series;
    ASSERT_TRUE(VELT_GetTimeSeriesData(qfit, 0, 1, series));
    ASSERT_EQ(1, series.size());
    const Interval stored = series.firstKey();
    EXPECT_TRUE(stored.startTime == 0 && stored.endTime == 18000 && stored.inclusiveStart && !stored.inclusiveEnd);
    EXPECT_EQ(1, series.first());
    ASSERT_TRUE(globals.contains(0));
    EXPECT_DOUBLE_EQ(54000.0, globals[0][0]);
    EXPECT_TRUE(LogHas(QStringLiteral("Global Qf: 15.000000 case-hours."))) << recorder.log.join('\n').toStdString();
    EXPECT_TRUE(LogHas(QStringLiteral("Normalized global Qf: 0.750000 cases.")))
        << recorder.log.join('\n').toStdString();
}

// Each result dataset names its own statistic in its description, and no description is left
// with a marker for a missing argument.
TEST_F(KernelTest, EachResultIsDescribedByItsOwnStatistic)
{
    const QParameters p = TenHoursOfThreePoints(QStringLiteral("described"));
    ASSERT_GE(p.caseDataset, 0);
    ASSERT_TRUE(RunQ(p)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    MDataSource* source = recorder.GetGeoData().value(geography)->GetDataSource();
    const struct
    {
        const char* name;
        const char* description;
    } results[] = {
        { "Qi (k=1)", "Qi statistic for each object" },
        { "mean Qi (k=1)", "Time-duration weighted average of the Qi statistics" },
        { "Qi P value (k=1)", "P values for Qi statistic for each object" },
        { "Qt (k=1)", "Qt statistic for each time interval" },
        { "Qt P value (k=1)", "P values for Qt statistic for each time interval" },
        { "Qit (k=1)", "Qit statistic for each object in each time interval" },
        { "Qit P value (k=1)", "P values for Qit statistic for each object in each time interval" },
    };
    for (const auto& result : results) {
        const int id = Result(QString::fromUtf8(result.name));
        ASSERT_GE(id, 0) << result.name;
        EXPECT_EQ(QString::fromUtf8(result.description), source->GetShortDescription(id)) << result.name;
    }
    EXPECT_FALSE(RecordedQtWarnings::Have(QStringLiteral("QString::arg")))
        << RecordedQtWarnings::Lines().join('\n').toStdString();
}
