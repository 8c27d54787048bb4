// The focus statistics Qf of five focus objects among the baltim persons against the brute-force
// figures of tests/data/qstat/reference_focus.R: Qfit of every focus object at every interval in
// which it exists, Qfi, mean Qfi over all the analysis intervals, Qft, the global and the normalised
// global Qf, for k nearest neighbours with continuous exposure and a range with retrospective exposure.

#include "ExpectedStatistics.h"
#include "QTimes.h"

namespace {
struct FocusScenario
{
    const char* name;
    const char* exposure;
    bool kNearest;
};

const FocusScenario FocusScenarios[] = {
    { "focus_k5", "Continuous", true },
    { "focus_retrospective_r10", "Retrospective", false },
};

std::ostream& operator<<(std::ostream& out, const FocusScenario& scenario) { return out << scenario.name; }

QVector<ResidenceRow> FocusRows()
{
    QVector<ResidenceRow> rows;
    for (const QStringList& row : QStatRows(QStringLiteral("focus.csv")))
        rows.append({ row[0].toInt(), row[1].toDouble(), row[2].toDouble(), qint64(row[3].toDouble()),
                      qint64(row[4].toDouble()) });
    return rows;
}
} // namespace

class FocusReferenceTest : public QStatTest, public ::testing::WithParamInterface<FocusScenario>
{
protected:
    void SetUp() override
    {
        QStatTest::SetUp();
        qint64 start = 0;
        qint64 end = 0;
        mFocus = PointChains(FocusRows(), start, end);
        ASSERT_GE(mFocus, 0);
        mParameters = BaltimParameters();
        // Wider than every time: the window narrows to the times both geographies share.
        mParameters.start = std::min(start, mStart) - 1000;
        mParameters.end = std::max(end, mEnd) + 1000;
        mParameters.kNearest = GetParam().kNearest;
        mParameters.range = 10;
        mParameters.exposure = QString::fromUtf8(GetParam().exposure);
        mParameters.diagnosisFromLast = false;
        mParameters.exposureYears = 10;
        mParameters.latencyYears = 5;
        mParameters.randomizations = 19;
        mParameters.folder = QStringLiteral("Qf(%1)").arg(mParameters.exposure);
        mExpected = ReadExpected(QStringLiteral("expected_focus.csv"), QString::fromUtf8(GetParam().name));
        ASSERT_FALSE(mExpected.intervals.isEmpty());
    }

    int mFocus = -1;
    QParameters mParameters;
    Expected mExpected;
};

TEST_P(FocusReferenceTest, KernelsGiveTheScriptsQfitAndSums)
{
    VELT_Progress progress("Qf", "Calculating Qf statistics...", "Cancel");
    TolvernQRun run(mParameters.FocusValues(mFocus), &report, QfLayout);
    ASSERT_TRUE(run.Prepare());
    const ObservedQ observed = ObservedQStatistics(run.Inputs());
    ExpectScriptsObservedStatistics(mExpected, observed);
}

TEST_P(FocusReferenceTest, DatasetsOnTheFocusGeographyHoldTheScriptsStatistics)
{
    ASSERT_TRUE(RunQf(mParameters, mFocus)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    const QString suffix = mParameters.kNearest ? QStringLiteral(" (k=5)") : QStringLiteral(" (r=10.000000)");
    const int qfi = Result(QStringLiteral("Qfi") + suffix);
    const int meanQfi = Result(QStringLiteral("mean Qfi") + suffix);
    const int qft = Result(QStringLiteral("Qft") + suffix);
    const int qfit = Result(QStringLiteral("Qfit") + suffix);
    for (int id : { qfi, meanQfi, qft, qfit }) {
        ASSERT_GE(id, 0);
        EXPECT_EQ(mFocus, VELT_GetGeographyId(id));
        // The folder itself, not a folder below the case-control dataset.
        EXPECT_EQ(QStringLiteral("/") + mParameters.folder, VELT_GetDatasetProperties(id).hierarchyPath);
    }
    qint64 t = std::numeric_limits<qint64>::max();
    for (const QString& key : mExpected.intervals)
        t = std::min(t, qint64(key.split(QLatin1Char(' '))[0].toLongLong()));
    ExpectScriptsObjectDatasets(mExpected, qfi, meanQfi, qfit, t);
    ASSERT_TRUE(globals.contains(0));
    ExpectClose(mExpected.global, globals[0][0], "global Qf");
    EXPECT_TRUE(LogHas(QString::asprintf("Global Qf: %f case-years.", mExpected.global / 31536000)));
    EXPECT_TRUE(LogHas(QStringLiteral("Most significant Qfi cluster: focus object ")));
}

INSTANTIATE_TEST_SUITE_P(Baltim, FocusReferenceTest, ::testing::ValuesIn(FocusScenarios));
