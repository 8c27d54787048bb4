// The Q statistics of 60 persons living at baltim's points against the brute-force figures of
// tests/data/qstat/reference.R: Qit of every case at every analysis interval, Qi, mean Qi, Qt, the
// global and the normalised global Q, for k nearest neighbours and a distance range and for
// continuous, retrospective (from dates of diagnosis and from last observations) and cohort
// exposure, all to 1e-12; once from the kernels, once through the method's datasets.

#include "QStatFixture.h"

#include "QTimes.h"

namespace
{
// One row of the parameterised suite. The name must match column 0 of expected.csv exactly, since
// it alone selects the reference rows; a name with no rows leaves the interval list empty and
// stops the kernel test at its first assertion.
struct Scenario
{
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

// Lets GoogleTest print a failing parameter by its name instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

// An interval as the script writes it.
QString Key(qint64 start, qint64 end, bool closedStart, bool closedEnd)
{
    // The flags print as 1 or 0, so an interval from 0 to 86400 that is closed at its start and
    // open at its end becomes "0 86400 1 0". Reference and computed intervals both pass through
    // here, so equal text means equal bounds and equal closure.
    return QStringLiteral("%1 %2 %3 %4").arg(start).arg(end).arg(closedStart).arg(closedEnd);
}
QString Key(const Interval& interval)
{
    return Key(interval.startTime, interval.endTime, interval.inclusiveStart, interval.inclusiveEnd);
}

// Units differ between members: qi is in case-years, while global stays in case-seconds, which is
// why the tests scale one and not the other.
struct Expected
{
    QMap<int, double> qi;
    QMap<int, double> meanQi;
    // person -> interval -> Qit
    QMap<int, QMap<QString, double>> qit;
    QMap<QString, double> qt;
    // Kept beside qt because that map sorts its keys as text, where "10" comes before "9"; this
    // list keeps the order of the rows in the file.
    QStringList intervals;
    double global = 0;
    double normalized = 0;
};

Expected ReadExpected(const QString& scenario)
{
    Expected expected;
    for (const QStringList& row : QStatRows(QStringLiteral("expected.csv"))) {
        if (row[0] != scenario)
            continue;
        const QString& kind = row[1];
        const int person = row[2].toInt();
        const double value = row[7].toDouble();
        // Rows that belong to no interval carry NA. Times are read as doubles first because a form
        // such as 1e+05 is refused by an integer parse but gives 100000 here; whole seconds stay
        // exact in a double up to 2^53.
        const QString key = row[3] == QLatin1String("NA")
            ? QString()
            : Key(qint64(row[3].toDouble()), qint64(row[4].toDouble()), row[5] == QLatin1String("1"),
                  row[6] == QLatin1String("1"));
        if (kind == QLatin1String("qi"))
            expected.qi[person] = value;
        else if (kind == QLatin1String("meanqi"))
            expected.meanQi[person] = value;
        else if (kind == QLatin1String("qit"))
            expected.qit[person][key] = value;
        else if (kind == QLatin1String("qt")) {
            expected.qt[key] = value;
            expected.intervals << key;
        } else if (kind == QLatin1String("global"))
            expected.global = value;
        else if (kind == QLatin1String("normalized"))
            expected.normalized = value;
    }
    return expected;
}

void ExpectClose(double expected, double actual, const std::string& what)
{
    // The tolerance is relative above 1 and absolute below it: an expected 5e8 allows 5e-4, an
    // expected 0.2 allows 1e-12. A NaN result fails, as it compares false.
    EXPECT_LE(std::fabs(actual - expected), 1e-12 * std::max(1.0, std::fabs(expected)))
        << what << ": " << actual << " against " << expected;
}
} // namespace

class ReferenceTest : public QStatTest, public ::testing::WithParamInterface<Scenario>
{
protected:
    QParameters Parameters()
    {
        const Scenario& scenario = GetParam();
        const int geography = Residences(BaltimResidences());
        QVector<qint64> status;
        QVector<qint64> diagnosis;
        // Column 0 is not read: values are handed over by position, so the rows must stand in the
        // same order as the residences.
        for (const QStringList& row : QStatRows(QStringLiteral("status.csv"))) {
            status.append(row[1].toLongLong());
            diagnosis.append(row[2].toLongLong());
        }
        QParameters p;
        p.caseDataset = IntegerDataset(geography, status, QStringLiteral("case"));
        p.diagnosisDataset = IntegerDataset(geography, diagnosis, QStringLiteral("diagnosis"));
        p.start = mStart;
        p.end = mEnd;
        // Both k and range are always filled in; this flag decides which of them applies.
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
    const Expected expected = ReadExpected(QString::fromUtf8(GetParam().name));
    ASSERT_FALSE(expected.intervals.isEmpty());
    const QVector<MethodParameter> values = Parameters().Values();
    VELT_Progress progress("Q", "Calculating Q statistics...", "Cancel");
    TolvernQRun run(values, &report);
    ASSERT_TRUE(run.Prepare());
    const ObservedQ observed = ObservedQStatistics(run.Inputs());

    QStringList intervals;
    for (const Interval& interval : observed.times)
        intervals << Key(interval);
    // Compares order as well as content. The loops below rely on it, using one index for both the
    // text keys and the observed arrays.
    ASSERT_EQ(expected.intervals, intervals);
    // Map keys come out ascending, so the observed cases must be in ascending person order too.
    ASSERT_EQ(expected.qi.keys().toVector(), observed.cases);
    const int count = observed.times.size();
    for (int row = 0; row < observed.cases.size(); ++row) {
        const int person = observed.cases[row];
        const QMap<QString, double>& qits = expected.qit[person];
        for (int l = 0; l < count; ++l) {
            // The Qit values lie in one flat array, a row per case: with 3 intervals, row 2 and
            // interval 1 are at index 7. Where the script has no value for a case, the kernel must
            // hold exactly -1.
            const double qit = observed.qits[row * count + l];
            const std::string what = "Qit of person " + std::to_string(person) + " at " + intervals[l].toStdString();
            if (qits.contains(intervals[l]))
                ExpectClose(qits[intervals[l]], qit, what);
            else
                EXPECT_EQ(-1.0, qit) << what;
        }
        // The kernel sums over seconds and the script gives years of 365 days, 365 * 86400 =
        // 31536000 seconds.
        ExpectClose(expected.qi[person] * 31536000, observed.qis[row], "Qi of person " + std::to_string(person));
        ExpectClose(expected.meanQi[person], observed.meanQis[row], "mean Qi of person " + std::to_string(person));
    }
    for (int l = 0; l < count; ++l)
        ExpectClose(expected.qt[intervals[l]], observed.qts[l], "Qt at " + intervals[l].toStdString());
    ExpectClose(expected.global, observed.global, "global Q");
    ExpectClose(expected.normalized, observed.normalizedGlobal, "normalized global Q");
}

TEST_P(ReferenceTest, DatasetsHoldTheScriptsStatistics)
{
    const Expected expected = ReadExpected(QString::fromUtf8(GetParam().name));
    const QParameters p = Parameters();
    ASSERT_TRUE(RunQ(p));
    // The range appears in the dataset name with six decimals, so 10 must be spelled 10.000000 for
    // the lookup to succeed.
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
    for (auto it = expected.qi.begin(); it != expected.qi.end(); ++it) {
        // No factor here, unlike the kernel check: the dataset already holds Qi in years.
        ExpectClose(it.value(), Value(qi, it.key(), t), "Qi dataset, person " + std::to_string(it.key()));
        ExpectClose(expected.meanQi[it.key()], Value(meanQi, it.key(), t),
                    "mean Qi dataset, person " + std::to_string(it.key()));
        QMap<Interval, int> series;
        ASSERT_TRUE(VELT_GetTimeSeriesData(qit, 0, unsigned(it.key()), series));
        const QMap<QString, double>& qits = expected.qit[it.key()];
        // Equal sizes together with the lookup of each key below prove that both sides cover the
        // same intervals, with none missing or extra.
        ASSERT_EQ(qits.size(), series.size()) << "person " << it.key();
        for (auto s = series.begin(); s != series.end(); ++s) {
            const QString key = Key(s.key());
            // A one-point interval is stored closed at both ends, as its analysis interval is.
            ASSERT_TRUE(qits.contains(key)) << key.toStdString();
            // The Qit dataset stores integers, cut toward zero: 3.9 is held as 3.
            EXPECT_EQ(int(std::trunc(qits[key])), s.value()) << key.toStdString();
        }
    }
    // Qt belongs to an interval and not to a person, so it is read back through the first case
    // only.
    const int someCase = expected.qi.firstKey();
    for (auto it = expected.qt.begin(); it != expected.qt.end(); ++it) {
        // Takes the text made by Key apart again, in the same order of fields.
        const QStringList parts = it.key().split(QLatin1Char(' '));
        const Interval interval = QTimes::Make(parts[0].toLongLong(), parts[1].toLongLong(), parts[2] == QLatin1String("1"),
                                               parts[3] == QLatin1String("1"));
        // One-point intervals are passed over here; their Qt is compared in the kernel test.
        if (interval.startTime == interval.endTime)
            continue;
        ExpectClose(it.value(), Value(qt, someCase, QTimes::TimePoint(interval)), "Qt dataset at " + it.key().toStdString());
    }
    ASSERT_TRUE(globals.contains(0));
    ExpectClose(expected.global, globals[0][0], "global Q");
    // The global Q is held in case-seconds and logged in case-years, hence the division.
    EXPECT_TRUE(LogHas(QString::asprintf("Global Q: %f case-years.", expected.global / 31536000)));
    EXPECT_TRUE(LogHas(QString::asprintf("Normalized global Q: %f cases.", expected.normalized)));
}

// Five scenarios through two test bodies give ten tests.
INSTANTIATE_TEST_SUITE_P(Baltim, ReferenceTest, ::testing::ValuesIn(Scenarios));
