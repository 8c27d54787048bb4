// The Q statistics with exposure by age against tests/data/qstat/reference_age.R: the residences
// moved to ages from the dates of birth the first observations give, the age-indexed geography
// that holds them with its case-control status, and Qit, Qi, mean Qi, Qt and the global values on
// it, to 1e-12.

#include "ExpectedStatistics.h"
#include "QTimes.h"

namespace {
// The name selects the rows of expected_age.csv, and the ages are whole years.
struct AgeScenario
{
    const char* name;
    bool kNearest;
    int startAge;
    int endAge;
};

const AgeScenario AgeScenarios[] = {
    { "byage_k5", true, 1, 8 },
    { "byage_r10", false, 2, 12 },
};

// GoogleTest prints the parameter of a failing test through this, so the scenario shows by name.
std::ostream& operator<<(std::ostream& out, const AgeScenario& scenario) { return out << scenario.name; }

// 365 days of 86400 s, the year by which ages become times here: age 2 is 63072000.
constexpr qint64 Year = 31536000;
} // namespace

class AgeReferenceTest : public QStatTest, public ::testing::WithParamInterface<AgeScenario>
{
protected:
    void SetUp() override
    {
        QStatTest::SetUp();
        mParameters = BaltimParameters();
        mResidential = VELT_GetGeographyId(mParameters.caseDataset);
        mParameters.kNearest = GetParam().kNearest;
        // Set in both scenarios, though the k-nearest one is told apart by k alone. k stays as
        // BaltimParameters gives it, and the dataset names looked up below need it to be 5.
        mParameters.range = 10;
        mParameters.exposure = QStringLiteral("By age");
        mParameters.startAge = GetParam().startAge;
        mParameters.endAge = GetParam().endAge;
        mParameters.randomizations = 19;
        mExpected = ReadExpected(QStringLiteral("expected_age.csv"), QString::fromUtf8(GetParam().name));
        // ReadExpected returns no intervals when no row carries the scenario's name, so a misspelt
        // name stops here.
        ASSERT_FALSE(mExpected.intervals.isEmpty());
    }

    QParameters mParameters;
    int mResidential = -1;
    Expected mExpected;
};

TEST_P(AgeReferenceTest, KernelsGiveTheScriptsStatisticsOverAges)
{
    VELT_Progress progress("Q", "Calculating Q statistics...", "Cancel");
    TolvernQRun run(mParameters.Values(), &report);
    ASSERT_TRUE(run.Prepare());
    // The inputs are read only after Prepare, which has to move the run off the residential
    // geography.
    EXPECT_NE(mResidential, run.Inputs().geographyId);
    ExpectScriptsObservedStatistics(mExpected, ObservedQStatistics(run.Inputs()));
}

TEST_P(AgeReferenceTest, DatasetsLieOnTheAgeIndexedGeography)
{
    const QVector<int> before = VELT_GetGeographyIds();
    ASSERT_TRUE(RunQ(mParameters)) << recorder.log.join(QLatin1Char('\n')).toStdString();
    const QVector<int> after = VELT_GetGeographyIds();
    ASSERT_EQ(before.size() + 1, after.size());
    // Exactly one geography was added, and its id is taken to be the last in the list.
    const int aged = after.last();
    const GeoProps geography = VELT_GetGeographyProperties(aged);
    EXPECT_EQ(VELT_GetGeographyProperties(mResidential).name + QStringLiteral(" (age-indexed)"), geography.name);
    EXPECT_EQ(60u, geography.objectCount);
    // The status of every person, over the ages of the exposure.
    const int status = VELT_GetDatasetByName(aged, QStringLiteral("case-control status"));
    ASSERT_GE(status, 0);
    // Times on this geography are ages in seconds, so this is the first moment of exposure, when
    // every person must already have a status.
    const qint64 from = GetParam().startAge * Year;
    QVector<qint64> cases;
    for (const QStringList& row : QStatRows(QStringLiteral("status.csv")))
        cases.append(row[1].toLongLong());
    // Row p of status.csv belongs to object p, so the file's order matters.
    for (int p = 0; p < cases.size(); ++p) {
        int value = -1;
        EXPECT_TRUE(VELT_GetDataValue(status, 0, unsigned(p), from, value)) << p;
        EXPECT_EQ(cases[p], value) << p;
    }

    // The range is written with six decimals, and a name that differs at all would not be found.
    const QString suffix = mParameters.kNearest ? QStringLiteral(" (k=5)") : QStringLiteral(" (r=10.000000)");
    const int qi = Result(QStringLiteral("Qi") + suffix);
    const int meanQi = Result(QStringLiteral("mean Qi") + suffix);
    const int qit = Result(QStringLiteral("Qit") + suffix);
    for (int id : { qi, meanQi, qit })
        EXPECT_EQ(aged, VELT_GetGeographyId(id));
    ExpectScriptsObjectDatasets(mExpected, qi, meanQi, qit, from);
    // The global value is compared in case-seconds as the script writes it, while the Qi datasets
    // above are in case-years.
    ExpectClose(mExpected.global, globals[0][0], "global Q");
}

INSTANTIATE_TEST_SUITE_P(Baltim, AgeReferenceTest, ::testing::ValuesIn(AgeScenarios));
