// Mixed model regression refuses or abandons bad input with its message: nothing is claimed as a
// success and no dataset is left in the project.

#include "MixedModelMethodFixture.h"

namespace {

// Runs the regression on sleepstudy once per row of a table of bad inputs, and checks that the run
// returns false, logs the row's message and leaves the dataset count unchanged. Each row's
// callback builds the model and adjusts the settings, which the shared test body then turns into
// the parameter vector. The callback type takes the fixture class by reference, hence the
// declaration ahead of it. Two tests stand beside the table: one passes a vector one value short,
// the other has data missing in one interval only, where the run must succeed.
class MixedBadInput;

struct BadInput
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold letters
    // and digits only.
    const char* name;
    // Makes the model in the project and adjusts the run; returns the model id.
    std::function<int(MixedBadInput&, MixedRunSettings& s)> prepare;
    // Looked for as a part of a log line, so any prefix or markup around it does not matter.
    const char* message;
    // Null leaves the recorder's setting untouched, so the run goes on to its own end.
    const char* cancelOnLog = nullptr;
};

// The callbacks in the table are not members and cannot reach the fixture's protected Model, so
// these public wrappers open what they need.
class MixedBadInput : public MixedMethodProject, public ::testing::WithParamInterface<BadInput>
{
public:
    // Sleepstudy's Days as the one term, random or fixed, on the dependent (Reaction when -1).
    int SleepModel(bool randomDays, bool randomIntercept, int dependent = -1, int subject = -1)
    {
        // The default ids are looked up at call time, so Import must have filled mIds before a
        // callback runs.
        return Model(mGeography, dependent < 0 ? mIds["Reaction"] : dependent, { mIds["Days"] }, { randomDays },
                     randomIntercept, subject < 0 ? mIds["Subject"] : subject);
    }
    // Takes one value per observation, 180 for sleepstudy, over the times 0 to 100 that the
    // default settings analyse.
    int Response(const QVector<double>& values) { return Dataset(mGeography, values, 0, 100, QStringLiteral("y")); }
    const QMap<QString, int>& Ids() const { return mIds; }
};

const BadInput BadInputs[] = {
    { "SubjectIsTheDependent", [](MixedBadInput& p, MixedRunSettings&) {
         // The dependent is left at -1 and so becomes Reaction too, which gives both roles the
         // same dataset id.
         return p.SleepModel(true, true, -1, p.Ids()["Reaction"]);
     },
      "The subject field and dependent variable cannot be the same" },
    { "LogisticDependentNotZeroAndOne",
      [](MixedBadInput& p, MixedRunSettings& s) {
          // Reaction stays the dependent; it holds reaction times in milliseconds, far from 0 and
          // 1.
          s.type = QStringLiteral("Logistic with dispersion");
          return p.SleepModel(true, true);
      },
      "Dependent variable for logistic regression can only contain values of 0 and 1." },
    { "LogisticDependentOfZeroOneAndTwo",
      [](MixedBadInput& p, MixedRunSettings& s) {
          s.type = QStringLiteral("Logistic");
          QVector<double> y;
          // Gives 0, 1, 2, 0, 1, 2 and so on: 120 of the 180 values are valid, so a check that
          // only looks for zeros and ones being present would let this through.
          for (int j = 0; j < 180; ++j)
              y << j % 3;
          return p.SleepModel(true, true, p.Response(y));
      },
      "Dependent variable for logistic regression can only contain values of 0 and 1." },
    { "NoRandomTerm", [](MixedBadInput& p, MixedRunSettings&) { return p.SleepModel(false, false); },
      "If there are no random terms (i.e. all terms are fixed) general regression should be used" },
    { "AllPoissonResponsesZero",
      [](MixedBadInput& p, MixedRunSettings& s) {
          // The intercept is random here, so the zero responses are what is wrong and not a lack
          // of random terms.
          s.type = QStringLiteral("Poisson");
          return p.SleepModel(false, true, p.Response(QVector<double>(180, 0.0)));
      },
      "All responses are zero, so a Poisson model cannot be fitted" },
    { "IterationLimitReached",
      [](MixedBadInput& p, MixedRunSettings& s) {
          // One step cannot bring the change below the default criterion of 1e-10, so the limit is
          // what ends the fit.
          s.maxIterations = 1;
          return p.SleepModel(true, true);
      },
      "Newton-Raphson iteration procedure failed to converge." },
    { "NonlinearIterationLimitReached",
      [](MixedBadInput& p, MixedRunSettings& s) {
          s.type = QStringLiteral("Poisson");
          // Limits the outer loop of the nonlinear fit; maxIterations keeps its default, which
          // tells this case from the one above.
          s.maxNonlinearIterations = 2;
          QVector<double> counts;
          // Makes whole, non-negative counts that a Poisson model accepts: a reaction of 320 gives
          // floor(6.4) = 6.
          for (double v : p.Table()["Reaction"])
              counts << std::floor(v / 50.0);
          return p.SleepModel(false, true, p.Response(counts));
      },
      "The nonlinear iteration procedure failed to converge." },
    { "TimeRangeWithoutData",
      [](MixedBadInput& p, MixedRunSettings& s) {
          // The range lies wholly after the data's times, so there is nothing to fit. The message
          // says completed, yet the run must still return false.
          s.start = 200;
          s.end = 300;
          return p.SleepModel(true, true);
      },
      "Mixed model regression completed but could not create any valid (non-empty) datasets" },
    { "CancelDuringTheFit",
      [](MixedBadInput& p, MixedRunSettings& s) {
          // The only row with a fourth value: its log text is handed to the recorder, so that the
          // cancel comes once the fit is under way and not before it.
          s.structure = QStringLiteral("Variance components");
          s.procedure = QStringLiteral("ML");
          return p.SleepModel(true, true);
      },
      "Mixed model regression canceled", "Log-likelihood is" },
};

TEST_P(MixedBadInput, IsToldAndLeavesNoDataset)
{
    const BadInput& c = GetParam();
    Import(QStringLiteral("sleepstudy.dbf"));
    MixedRunSettings settings;
    // Must follow Import, whose ids the callback uses, and precede Parameters, which reads the
    // settings it changes.
    const int model = c.prepare(*this, settings);
    if (c.cancelOnLog)
        recorder.cancelOnLog = QString::fromLatin1(c.cancelOnLog);
    // Counted after the callback, because rows that call Response add a dataset of their own; an
    // earlier count would be one too low.
    const int before = DatasetCount(mGeography);
    EXPECT_FALSE(RunMixedModelRegression(Parameters(mGeography, model, settings), &report, &workspace));
    EXPECT_TRUE(Logged(QString::fromLatin1(c.message))) << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Logged(QStringLiteral("New datasets created")));
    EXPECT_EQ(before, DatasetCount(mGeography));
    // Ids the report did collect must no longer resolve; a negative id in the properties marks a
    // dataset that is gone.
    for (int id : report.datasetIds)
        EXPECT_LT(VELT_GetDatasetProperties(id).id, 0) << "dataset " << id << " left behind";
}

INSTANTIATE_TEST_SUITE_P(Refused, MixedBadInput, ::testing::ValuesIn(BadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(MixedMethodProject, AShortParameterVectorIsRefused)
{
    Import(QStringLiteral("sleepstudy.dbf"));
    const int model = Model(mGeography, mIds["Reaction"], { mIds["Days"] }, { true }, true, mIds["Subject"]);
    QVector<MethodParameter> values = Parameters(mGeography, model);
    // Drops randomToLog, the last of the 15 values, which gives the 14 in the message.
    values.removeLast();
    const int before = DatasetCount(mGeography);
    EXPECT_FALSE(RunMixedModelRegression(values, &report, &workspace));
    EXPECT_TRUE(Logged(
        QStringLiteral("<b>Mixed model regression:</b> incorrect number of input parameters (14 instead of 15)")));
    EXPECT_EQ(before, DatasetCount(mGeography));
}

} // namespace

namespace {

// An interval in which the dependent variable has no value is told and skipped; the others are
// fitted and written.
TEST_F(MixedMethodProject, AnIntervalWithoutTheDependentIsSkippedAndTheOthersFitted)
{
    Import(QStringLiteral("sleepstudy.dbf"));
    // Reuses the Days values at 101 to 200, where Reaction has none; no term refers to this
    // dataset.
    const int later = Dataset(mGeography, mTable["Days"], 101, 200, QStringLiteral("later"));
    const int model = Model(mGeography, mIds["Reaction"], { mIds["Days"] }, { true }, true, mIds["Subject"]);
    // Serves only as the source of the terms and their fixed flags for the second model, which is
    // the one that is run.
    const auto* stored = RegressionModelManager::instance->GetMixedRegressionModel(mGeography, model);
    // The later dataset is among the model's datasets, so its times [101, 200] are analysed too.
    auto* withLater =
        new MixedRegressionModel(mGeography, QStringLiteral("later"), mIds["Reaction"], true, mIds["Subject"], -1, true,
                                 { mIds["Days"], later }, stored->GetTerms(), stored->GetTermFixed(), false);
    RegressionModelManager::instance->AddMixedRegressionModel(mGeography, withLater);
    MixedRunSettings settings;
    // The default end of 100 would leave the later interval outside the run, and nothing would be
    // skipped.
    settings.end = 200;
    const QVector<MethodParameter> values = Parameters(mGeography, withLater->GetId(), settings);
    ASSERT_TRUE(RunMixedModelRegression(values, &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("Mixed model regression: Insufficient data for time interval")));
    // Two intervals are analysed but only the fitted one may leave its tables.
    EXPECT_EQ(1, workspace.mixedTablesByInterval.size());
    // Time 50 lies in the fitted interval, which must hold a mean for each of the 180
    // observations.
    const QVector<double> means = Values(Output(mGeography, QStringLiteral("Estimated conditional mean")), 50);
    ASSERT_EQ(180, means.size());
    EXPECT_TRUE(std::isfinite(means[0]));
}

} // namespace
