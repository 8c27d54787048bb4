// Input the Q method refuses, each with its message and nothing of the run left in the project:
// all cases, all controls, case weights outside [0, 1] or summing to 0, a window outside the data,
// no valid date of diagnosis, a short parameter vector, and a cancel while the age-indexed
// geography is being built, after which another geography can still be built. A date of diagnosis
// that names no day takes its case out of the case set without stopping the run.

#include "QStatFixture.h"

#include "CoreApplicationEnvironment.h"
#include "GeographyAccessAPI.h"
#include "ProgressCanceller.h"

#include <functional>

namespace {
// Four persons in a row over [0, 100] of a date geography, then four more over [0, 50].
QVector<ResidenceRow> Row()
{
    // Person p lives at (p, 0) with a single residence, so neighbours are one unit apart and the
    // geography spans 0 to 100 although half of the persons leave at 50.
    QVector<ResidenceRow> rows;
    for (int p = 0; p < 8; ++p)
        rows.append({ p, double(p), 0, 0, p < 4 ? 100 : 50 });
    return rows;
}

// Registered during static initialization, so it is in place before gtest runs the first test.
// gtest owns the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);
} // namespace

// The helpers are public because the table's lambdas reach the fixture through a RefusalTest
// reference, and the dataset makers of QStatTest are protected there.
class RefusalTest : public QStatTest
{
public:
    int WeightDataset(int geography, const QVector<double>& weights)
    {
        return DecimalDataset(geography, weights, QStringLiteral("weight"));
    }
    // Persons 0, 2 and 5 the cases, over the whole time.
    QParameters ThreeCases(int geography)
    {
        // What is not set here keeps its default: continuous exposure, k = 5 and 99
        // randomizations.
        QParameters p;
        p.caseDataset = IntegerDataset(geography, { 1, 0, 1, 0, 0, 1, 0, 0 }, QStringLiteral("case"));
        p.start = 0;
        p.end = 100;
        return p;
    }
    int Integers(int geography, const QVector<qint64>& values, const QString& name)
    {
        return IntegerDataset(geography, values, name);
    }
};

TEST_F(RefusalTest, BadInputIsRefusedWithItsMessage)
{
    // One refused input: set changes the otherwise valid parameters, warning is looked for among
    // the recorded Qt warnings and logLine in the log.
    struct Case
    {
        const char* what;
        QVector<qint64> status;
        std::function<void(QParameters&, RefusalTest&, int)> set;
        const char* warning;
        const char* logLine;
    };
    const QVector<qint64> someCases = { 1, 0, 1, 0, 0, 1, 0, 0 };
    // In the first row 2 and -1 stand beside the ones and the set still counts as all cases, so a
    // case is a person whose status is not 0.
    const Case cases[] = {
        { "all cases", { 1, 2, 1, -1, 1, 1, 1, 1 }, [](QParameters&, RefusalTest&, int) {},
          "Invalid case-control dataset: The case-control dataset can't contain all cases or all controls",
          "The case-control dataset can't contain all cases or all controls" },
        { "all controls", { 0, 0, 0, 0, 0, 0, 0, 0 }, [](QParameters&, RefusalTest&, int) {},
          "Invalid case-control dataset: The case-control dataset can't contain all cases or all controls",
          "The case-control dataset can't contain all cases or all controls" },
        { "a case weight of 1.0000001", someCases,
          [](QParameters& p, RefusalTest& t, int g) {
              p.caseWeighted = true;
              // Person 4 is a control, so the range check covers the weights of controls as well
              // as those of cases.
              p.weightDataset = t.WeightDataset(g, { 0, 1, 0.5, 0.5, 1.0000001, 0.2, 0.2, 0.2 });
          },
          "Invalid case weights: One or more case weights were found outside the range [0,1].  The method can't "
          "complete.",
          "Person 4 has a case weight that is outside the interval [0,1]" },
        { "case weights summing to 0", someCases,
          [](QParameters& p, RefusalTest& t, int g) {
              p.caseWeighted = true;
              p.weightDataset = t.WeightDataset(g, { 0, 0, 0, 0, 0, 0, 0, 0 });
          },
          "Invalid case weights: None of the cases have a non-zero weight", "None of the cases have a non-zero weight." },
        { "a window after the data", someCases,
          [](QParameters& p, RefusalTest&, int) {
              // The residences span 0 to 100, so this window begins after the last of them has
              // ended.
              p.start = 200;
              p.end = 300;
          },
          "No data exist in the specified time range", "No data exist in the specified time range" },
        { "a window before the data", someCases,
          [](QParameters& p, RefusalTest&, int) {
              p.start = -300;
              p.end = -200;
          },
          "No data exist in the specified time range", "No data exist in the specified time range" },
        { "no valid date of diagnosis", someCases,
          [](QParameters& p, RefusalTest& t, int g) {
              p.exposure = QStringLiteral("Retrospective");
              p.diagnosisFromLast = false;
              // Each of the three cases gets a number that names no day: month 13 with day 40, 29
              // February of a year that isn't a leap year, and a bare 13. The zeros belong to
              // controls.
              p.diagnosisDataset = t.Integers(g, { 20041340, 0, 20030229, 0, 0, 13, 0, 0 }, QStringLiteral("dx"));
          },
          "Dates of diagnosis: No valid dates of diagnosis were found.  The method can't complete.",
          "No valid dates of diagnosis were found" },
        { "a short parameter vector", someCases, [](QParameters&, RefusalTest&, int) {},
          "<b>Tolvern' Q:</b> incorrect number of input parameters (23 instead of 24)",
          "<b>Tolvern' Q:</b> incorrect number of input parameters (23 instead of 24)" },
    };
    for (const Case& c : cases) {
        // Emptied for each row, or a message left by an earlier row could satisfy a later one; the
        // first two rows expect the same text.
        Warnings().clear();
        recorder.log.clear();
        const int geography = Residences(Row());
        QParameters p;
        p.caseDataset = IntegerDataset(geography, c.status, QStringLiteral("case"));
        p.start = 0;
        p.end = 100;
        // Runs after the common values are filled in, so that a row can override them.
        c.set(p, *this, geography);
        // Taken after the row's input datasets exist, so that any difference afterwards comes from
        // the run itself.
        const QStringList datasetsBefore = DatasetNames(geography);
        const QVector<int> geographiesBefore = VELT_GetGeographyIds();
        report = MethodReport();
        QVector<MethodParameter> values = p.Values();
        // The length can't be expressed in QParameters, so this row is recognised by its text,
        // which must stay the same here and in the table. Cutting 24 values to 23 drops the
        // folder.
        if (QLatin1String(c.what) == QLatin1String("a short parameter vector"))
            values.resize(23);
        // The method is called directly because RunQ would build the vector anew at its full
        // length.
        EXPECT_FALSE(plugin.Method("TolvernQ")(values, &report)) << c.what;
        EXPECT_TRUE(Warned(QString::fromUtf8(c.warning))) << c.what << "\n"
                                                          << Warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(LogHas(QString::fromUtf8(c.logLine))) << c.what;
        EXPECT_EQ(datasetsBefore, DatasetNames(geography)) << c.what;
        EXPECT_EQ(geographiesBefore, VELT_GetGeographyIds()) << c.what;
    }
}

TEST_F(RefusalTest, WeightsOfExactlyZeroAndOneAreTaken)
{
    const int geography = Residences(Row());
    QParameters p = ThreeCases(geography);
    p.caseWeighted = true;
    // Both bounds of [0, 1] occur, and the sum is 3.5, so neither weight check may stop the run.
    p.weightDataset = WeightDataset(geography, { 1, 0, 1, 0, 0, 1, 0.5, 0 });
    p.randomizations = 19;
    EXPECT_TRUE(RunQ(p)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    // The count agrees with Qi, mean Qi, Qt and Qit plus the P values of Qi, Qt and Qit.
    EXPECT_EQ(7, report.datasetIds.size());
}

TEST_F(RefusalTest, AnInvalidDateOfDiagnosisTakesItsCaseOutOfTheCases)
{
    const int geography = Residences(Row());
    QParameters p = ThreeCases(geography);
    p.exposure = QStringLiteral("Retrospective");
    p.diagnosisFromLast = false;
    // The geography's times are seconds after the calendar origin, so day 0 is 14 September 1752.
    p.diagnosisDataset =
        IntegerDataset(geography, { 17520914, 0, 20041340, 0, 0, 17520914, 0, 0 }, QStringLiteral("dx"));
    p.exposureYears = 1;
    p.latencyYears = 0;
    p.randomizations = 19;
    ASSERT_TRUE(RunQ(p)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    const int qi = Result(QStringLiteral("Qi (k=5)"));
    // Value() gives NaN where the dataset has no value. Persons 0 and 5 keep their Qi, while
    // person 2, dated 20041340, has none.
    EXPECT_FALSE(std::isnan(Value(qi, 0, 0)));
    EXPECT_TRUE(std::isnan(Value(qi, 2, 0)));
    EXPECT_FALSE(std::isnan(Value(qi, 5, 0)));
}

TEST_F(RefusalTest, ACancelWhileTheAgeIndexedGeographyIsBuiltLeavesNone)
{
    const int geography = Residences(Row());
    QParameters p = ThreeCases(geography);
    p.exposure = QStringLiteral("By age");
    p.startAge = 0;
    p.endAge = 1;
    // Both lists are taken before the run, as the age-indexed geography would add an id and
    // results would add names.
    const QVector<int> geographiesBefore = VELT_GetGeographyIds();
    const QStringList datasetsBefore = DatasetNames(geography);
    {
        // Pressed once the bar reaches the second pass, in which the geography is being built.
        ProgressCanceller canceller(50);
        EXPECT_FALSE(RunQ(p));
        // Shows that the run got as far as the press; a run refused earlier would return false
        // too.
        EXPECT_EQ(1, canceller.Presses());
    }
    EXPECT_TRUE(LogHas(QStringLiteral("Tolvern' Q canceled")));
    EXPECT_EQ(geographiesBefore, VELT_GetGeographyIds());
    EXPECT_EQ(datasetsBefore, DatasetNames(geography));
    // The canceller is gone by now, and a build left open by the cancel would show up here.
    EXPECT_GE(PointGeography({ { 0, 0 } }), 0) << "a later build";
}

namespace {
// A focus geography of one point over [start, end) in the time format.
int FocusPoint(qint64 start, qint64 end, TimeFormat format)
{
    // Nothing has been started when this fails, so there is nothing to abort.
    if (!VELT_StartNewVectorGeography(QRectF(-100, -100, 200, 200), start, end, -1))
        return -1;
    if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(1.5, 0), Span(start, end, true, false))) {
        // The build is already open here and has to be closed before returning, or it would stand
        // in the way of the next geography.
        VELT_AbortNewVectorGeography();
        return -1;
    }
    return VELT_FinishVectorGeography(QStringLiteral("focus"), QStringLiteral("by a test"), format);
}
} // namespace

TEST_F(RefusalTest, TheFocusStatisticsRefuseWhatTheyCannotCompare)
{
    // One refused focus run; focusEnd is the end of the single focus object, which starts at 0.
    struct FocusCase
    {
        const char* what;
        TimeFormat format;
        qint64 focusEnd;
        // FocusValues() gives 24 - 4 + 1 = 21 values, so 21 leaves the vector as it is.
        int vectorLength;
        const char* warning;
        const char* logLine;
    };
    const FocusCase cases[] = {
        { "a focus geography of times of day", TimeOfDay, 100, 21,
          "Incompatible time formats: The residential and focus geographies must use the same time format.",
          "The residential and focus geographies must use the same time format." },
        { "a focus object only before every exposure period", DateOnly, 10, 21,
          "No overlapping intervals: Warning: No overlap was found between the focus objects and the individuals' "
          "exposure periods.",
          "Tolvern' Qf canceled" },
        { "a vector of the Q method's length", DateOnly, 100, 24,
          "<b>Tolvern' Qf:</b> incorrect number of input parameters (24 instead of 21)",
          "<b>Tolvern' Qf:</b> incorrect number of input parameters (24 instead of 21)" },
    };
    for (const FocusCase& c : cases) {
        Warnings().clear();
        recorder.log.clear();
        const int geography = Residences(Row());
        const int focus = FocusPoint(0, c.focusEnd, c.format);
        ASSERT_GE(focus, 0) << c.what;
        QParameters p = ThreeCases(geography);
        p.exposure = QStringLiteral("By cohort");
        // The exposure period is 50 to 60. A focus object over [0, 10) ends before it, while one
        // over [0, 100) covers it.
        p.startDate = 50;
        p.endDate = 60;
        // Results are looked for on the focus geography, not on the residential one.
        const QStringList datasetsBefore = DatasetNames(focus);
        QVector<MethodParameter> values = p.FocusValues(focus);
        // Growing to 24 appends three default values, so the vector is refused for its length.
        values.resize(c.vectorLength);
        report = MethodReport();
        EXPECT_FALSE(plugin.Method("TolvernQf")(values, &report)) << c.what;
        EXPECT_TRUE(Warned(QString::fromUtf8(c.warning))) << c.what << "\n"
                                                          << Warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(LogHas(QString::fromUtf8(c.logLine))) << c.what;
        EXPECT_EQ(datasetsBefore, DatasetNames(focus)) << c.what;
    }
}

TEST_F(RefusalTest, ACancelDuringTheComputationLeavesNoDataset)
{
    QParameters p = BaltimParameters();
    // BaltimParameters() hands back no geography id, so it is taken from the case dataset.
    const int geography = VELT_GetGeographyId(p.caseDataset);
    p.randomizations = 999;
    const QStringList datasetsBefore = DatasetNames(geography);
    {
        ProgressCanceller canceller(50);
        EXPECT_FALSE(RunQ(p));
        EXPECT_EQ(1, canceller.Presses());
    }
    EXPECT_TRUE(LogHas(QStringLiteral("Tolvern' Q canceled")));
    EXPECT_EQ(datasetsBefore, DatasetNames(geography));
    // A cancelled run must not report a global Q either.
    EXPECT_FALSE(LogHas(QStringLiteral("Global Q:")));
}

// A person's status is its first value: the earliest time at which it has one, whether the dataset
// keeps slices or series. Person 1 has its value only in the second half, person 3 none at all,
// persons 2 and 4 are controls at first and cases later.
TEST_F(RefusalTest, TheCaseStatusIsEachPersonsFirstValue)
{
    // A marker of this test. It never reaches the dataset as a present value, where -1 would make
    // the person a case.
    const int missing = -1;
    const QVector<int> firstHalf = { 1, missing, 0, missing, 0, 1, 0, 0 };
    const QVector<int> secondHalf = { 0, 1, 1, missing, 1, 0, 0, 0 };
    // Time 50 belongs to the second half alone, so the halves don't overlap.
    const Interval halves[] = { Span(0, 50, true, false), Span(50, 100, true, true) };
    // Person 0 goes from 1 to 0 and stays a case, person 2 goes from 0 to 1 and stays a control,
    // and person 1's first value is the 1 of the second half. Person 3, without any value, is not
    // a case.
    const QVector<bool> expectedCases = { true, true, false, false, false, true, false, false };
    for (const auto storage : { VectorStorage::TimeSlice, VectorStorage::TimeSeries }) {
        SCOPED_TRACE(storage == VectorStorage::TimeSlice ? "slices" : "series");
        recorder.log.clear();
        const int geography = Residences(Row());
        const int id =
            VELT_NewVectorDataset(geography, QStringLiteral("case"), storage, DataTypeCode::Integer, 1, QString());
        ASSERT_GE(id, 0);
        int half = 0;
        for (const QVector<int>& values : { firstHalf, secondHalf }) {
            QSet<int> absent;
            // A series takes one value per person and simply skips the missing ones; a slice takes
            // the whole vector at once, with the missing persons listed in absent, so it has to
            // wait until this loop is done.
            for (int i = 0; i < values.size(); ++i) {
                if (values[i] == missing)
                    absent.insert(i);
                else if (storage == VectorStorage::TimeSeries)
                    ASSERT_TRUE(VELT_AddDataValue(id, 0, unsigned(i), halves[half], values[i], true, true));
            }
            if (storage == VectorStorage::TimeSlice)
                ASSERT_TRUE(VELT_AddDataValues(id, 0, halves[half], values, absent, true, true));
            // Keeps the interval in step with the value vector.
            ++half;
        }
        QParameters p;
        p.caseDataset = id;
        p.start = 0;
        p.end = 100;
        // Preparing the run is enough, because the case set can be read from its inputs before any
        // statistic is computed.
        TolvernQRun run(p.Values(), &report);
        ASSERT_TRUE(run.Prepare()) << recorder.log.join(QLatin1Char('\n')).toStdString();
        // nonCases marks the persons who are not cases as missing, hence the negation.
        for (int i = 0; i < expectedCases.size(); ++i)
            EXPECT_EQ(expectedCases[i], !run.Inputs().nonCases.isMissing(i)) << "person " << i;
        EXPECT_TRUE(LogHas(QStringLiteral("Person 3 doesn't have case/control data.")));
        EXPECT_FALSE(LogHas(QStringLiteral("Person 1 doesn't have case/control data.")));
    }
}
