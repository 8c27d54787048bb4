// The Q statistics of 60 persons living at baltim's points against the brute-force figures of
// tests/data/qstat/reference.R: Qit of every case at every analysis interval, Qi, mean Qi, Qt, the
// global and the normalised global Q, for k nearest neighbours and a distance range and for
// continuous, retrospective (from dates of diagnosis and from last observations) and cohort
// exposure, all to 1e-12; once from the kernels, once through the method's datasets.

#include "QStatFixture.h"

#include "ExpectedStatistics.h"
#include "QTimes.h"

namespace {
// One parameter set of the suite. Parameters() copies its fields over the fixture's defaults, so a
// value unused by an exposure type still has to be given.
struct Scenario
{
    // Picks the scenario's rows of expected.csv, so it must match the name written there.
    const char* name;
    const char* exposure;
    bool kNearest;
    double exposureYears;
    double latencyYears;
    bool diagnosisFromLast;
};

const Scenario Scenarios[] = {
    { "continuous_k5", "Continuous", true, 0, 0, true },
    { "continuous_r10", "Continuous", false, 0, 0, true },
    { "retrospective_k5", "Retrospective", true, 10, 5, false },
    { "lastobs_r10", "Retrospective", false, 5, 2, true },
    { "cohort_k5", "By cohort", true, 0, 0, true },
};

// Lets gtest print a failing scenario by its name; without it the parameter would be shown as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

} // namespace

class ReferenceTest : public QStatTest, public ::testing::WithParamInterface<Scenario>
{
protected:
    // Sets k and range together, and kNearest decides which of the two counts. No P value is
    // compared in these tests, so 19 randomizations are enough.
    QParameters Parameters()
    {
        const Scenario& scenario = GetParam();
        QParameters p = BaltimParameters();
        p.kNearest = scenario.kNearest;
        p.k = 5;
        p.range = 10;
        p.exposure = QString::fromUtf8(scenario.exposure);
        p.exposureYears = scenario.exposureYears;
        p.latencyYears = scenario.latencyYears;
        p.diagnosisFromLast = scenario.diagnosisFromLast;
        p.startDate = VELT_ConstructTime(DateOnly, 1995, 1, 1, 0, 0, 0);
        p.endDate = VELT_ConstructTime(DateOnly, 2003, 6, 30, 0, 0, 0);
        p.randomizations = 19;
        return p;
    }
};

TEST_P(ReferenceTest, KernelsGiveTheScriptsQitAndSums)
{
    const Expected expected = ReadExpected(QStringLiteral("expected.csv"), QString::fromUtf8(GetParam().name));
    // A scenario name that matches no row would otherwise leave nothing to compare.
    ASSERT_FALSE(expected.intervals.isEmpty());
    const QVector<MethodParameter> values = Parameters().Values();
    VELT_Progress progress("Q", "Calculating Q statistics...", "Cancel");
    TolvernQRun run(values, &report);
    ASSERT_TRUE(run.Prepare());
    const ObservedQ observed = ObservedQStatistics(run.Inputs());

    ExpectScriptsObservedStatistics(expected, observed);
}

TEST_P(ReferenceTest, DatasetsHoldTheScriptsStatistics)
{
    const Expected expected = ReadExpected(QStringLiteral("expected.csv"), QString::fromUtf8(GetParam().name));
    const QParameters p = Parameters();
    ASSERT_TRUE(RunQ(p));
    // The range is written with six decimals in the dataset name, so 10 becomes "r=10.000000".
    const QString suffix = p.kNearest ? QStringLiteral(" (k=5)") : QStringLiteral(" (r=10.000000)");
    const int qi = Result(QStringLiteral("Qi") + suffix);
    const int meanQi = Result(QStringLiteral("mean Qi") + suffix);
    const int qt = Result(QStringLiteral("Qt") + suffix);
    const int qit = Result(QStringLiteral("Qit") + suffix);
    ASSERT_GE(qi, 0);
    ASSERT_GE(meanQi, 0);
    ASSERT_GE(qt, 0);
    ASSERT_GE(qit, 0);
    const qint64 t = mStart;
    ExpectScriptsObjectDatasets(expected, qi, meanQi, qit, t);
    // Qt is read from the object of one case, the lowest person number among the expected Qi.
    const int someCase = expected.qi.firstKey();
    for (auto it = expected.qt.begin(); it != expected.qt.end(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char(' '));
        // The key holds start, end and two 0/1 flags for the ends, separated by blanks: "0 100 1
        // 0" is [0, 100).
        const Interval interval = QTimes::Make(parts[0].toLongLong(), parts[1].toLongLong(),
                                               parts[2] == QLatin1String("1"), parts[3] == QLatin1String("1"));
        // Intervals of a single instant are not looked up in the dataset.
        if (interval.startTime == interval.endTime)
            continue;
        ExpectClose(it.value(), Value(qt, someCase, QTimes::TimePoint(interval)),
                    "Qt dataset at " + it.key().toStdString());
    }
    // Checked first because operator[] would insert an empty vector for a missing key, and the
    // read of element 0 would then run past its end. Element 0 is the global Q, element 1 its P
    // value.
    ASSERT_TRUE(globals.contains(0));
    ExpectClose(expected.global, globals[0][0], "global Q");
    // The sum is in case-seconds and the log in years of 365 days: 63072000 would be logged as
    // 2.000000 case-years.
    EXPECT_TRUE(LogHas(QString::asprintf("Global Q: %f case-years.", expected.global / 31536000)));
    EXPECT_TRUE(LogHas(QString::asprintf("Normalized global Q: %f cases.", expected.normalized)));
}

// Five scenarios through two tests give ten test runs.
INSTANTIATE_TEST_SUITE_P(Baltim, ReferenceTest, ::testing::ValuesIn(Scenarios));
