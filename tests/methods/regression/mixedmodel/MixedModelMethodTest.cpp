// Mixed model regression run as the mixed model tab runs it, on lme4's sleepstudy imported from the
// dBASE table mixed.R wrote: the datasets and every table of the report against lmer's fit and the
// figures the script works out by hand from it (mixed.txt).

#include "MixedModelMethodFixture.h"

namespace {

// Runs linear mixed models through the method and compares the datasets it writes and the tables
// of its report with reference fits. The parameterised test covers ML and REML with two covariance
// structures and checks every table. The single tests after it cover a text-valued term, constant
// weights and the EM algorithm. All of them build a model in the store, run it by its id, and then
// read results back from the project by dataset name and from the workspace by table title and row
// label.
struct SleepCase
{
    const char* fit;    // lmer's estimates
    const char* report; // the report's figures by hand
    const char* procedure;
    const char* structure;
    // In the order of the reference's covariance parameters, since the test pairs the two by
    // index. Unstructured has four, with UN(2,1) the covariance of intercept and slope; variance
    // components has no covariance and so three.
    QStringList covarianceLabels;
};

const SleepCase SleepCases[] = {
    { "sleep_us_ml", "method_sleep_us_ml", "ML", "Unstructured", { "UN(1,1)", "UN(2,1)", "UN(2,2)", "Variance" } },
    { "sleep_us_reml",
      "method_sleep_us_reml",
      "REML",
      "Unstructured",
      { "UN(1,1)", "UN(2,1)", "UN(2,2)", "Variance" } },
    { "sleep_vc_ml", "method_sleep_vc_ml", "ML", "Variance components", { "Intercept", "Days", "Variance" } },
    { "sleep_vc_reml", "method_sleep_vc_reml", "REML", "Variance components", { "Intercept", "Days", "Variance" } },
};

class SleepstudyRun : public MixedMethodProject, public ::testing::WithParamInterface<SleepCase>
{
};

TEST_P(SleepstudyRun, DatasetsAndReportAreLmers)
{
    const SleepCase& c = GetParam();
    const MixedReference& fit = Reference(c.fit);
    const MixedReference& hand = Reference(c.report);
    Import(QStringLiteral("sleepstudy.dbf"));
    const int model = Model(mGeography, mIds["Reaction"], { mIds["Days"] }, { true }, true, mIds["Subject"]);
    // Taken before the run, so that the comparison after it shows whether the run altered the
    // stored model.
    const QByteArray stored = StoredBytes(mGeography, model);
    // Taken once the inputs exist, so the difference after the run is the run's own output.
    const int before = DatasetCount(mGeography);
    MixedRunSettings settings;
    settings.procedure = QString::fromLatin1(c.procedure);
    settings.structure = QString::fromLatin1(c.structure);
    // The tightest criterion the tab takes: lmer's optimum is met to far below 1e-6.
    settings.criterion = 1e-12;
    ASSERT_TRUE(RunMixedModelRegression(Parameters(mGeography, model, settings), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored, StoredBytes(mGeography, model));

    // The six datasets of the observations, and none per random column: the subjects are values.
    EXPECT_EQ(before + 6, DatasetCount(mGeography));
    EXPECT_EQ(6, report.datasetIds.size());
    const QVector<double> y = mTable["Reaction"];
    QVector<double> marginalResiduals, conditionalResiduals;
    for (int j = 0; j < y.size(); ++j) {
        // The marginal mean uses the fixed part only, while the conditional mean adds the
        // subject's random effects, so the two residuals differ by those effects.
        marginalResiduals << y[j] - fit["marginal"][j];
        conditionalResiduals << y[j] - fit["conditional"][j];
    }
    const struct
    {
        // Matched exactly, including case, so the lower-case start of "conditional residuals"
        // matters.
        const char* name;
        QVector<double> expected;
    } datasets[] = {
        { "Estimated marginal mean", fit["marginal"] },     { "Marginal residuals", marginalResiduals },
        { "Std err of marginal mean", hand["semarginal"] }, { "Estimated conditional mean", fit["conditional"] },
        { "conditional residuals", conditionalResiduals },  { "Std err of conditional mean", hand["seconditional"] },
    };
    // Residuals are as close as the means they come from.
    for (const auto& d : datasets) {
        const int id = Output(mGeography, QString::fromLatin1(d.name));
        // Output gives -1 when no dataset has the name; stopping here keeps that from being read
        // as an id.
        ASSERT_GE(id, 0) << d.name;
        // Scaling by the largest response keeps small residuals from being held to a tighter limit
        // than the means: with a largest response of 400, a residual of 2 may be off by 4e-4
        // instead of 2e-6.
        ExpectNear(d.expected, Values(id, 50), 1e-6, d.name, Largest(y));
    }

    // Can be held to 1e-9 because the likelihood is stationary at the optimum: a small error in
    // the parameters changes it only by about the square of that error.
    ExpectNear(hand["fit"], Row("Fit Statistics", QStringLiteral("Fit Statistics")), 1e-9, "fit statistics");
    const QVector<double> lrt = Row("Likelihood Ratio", QStringLiteral("Likelihood Ratio"));
    ASSERT_EQ(3, lrt.size());
    ExpectNear(hand["lrt"].mid(0, 2), lrt.mid(0, 2), 1e-6, "null model test");
    // P is compared relatively. ExpectNear never scales below 1, so with 1e-6 it would accept any
    // value at all near a P of 1e-10.
    EXPECT_LE(RelativeDifference(lrt[2], hand["lrt"][2]), 1e-5) << "null model P " << lrt[2];
    // Row finds a table by its title and would not notice an extra one, so the number of tables is
    // checked by itself.
    ASSERT_EQ(6, workspace.modelProperties.size());
    const QVector<double> estimates = fit["covpar"], errors = fit["secovpar"], pValues = hand["covp"];
    for (int k = 0; k < c.covarianceLabels.size(); ++k) {
        const QVector<double> row = Row("Covariance Parameter Estimates", c.covarianceLabels[k]);
        ASSERT_EQ(3, row.size()) << c.covarianceLabels[k].toStdString();
        // The estimate and its error share one scale, the largest covariance parameter, as small
        // ones are determined less sharply. The P value is checked apart, on an absolute scale.
        ExpectNear({ estimates[k], errors[k] }, { row[0], row[1] }, 1e-6, c.covarianceLabels[k].toStdString(),
                   Largest(estimates));
        EXPECT_NEAR(pValues[k], row[2], 1e-6) << c.covarianceLabels[k].toStdString();
    }
    const QStringList fixedLabels { QStringLiteral("Intercept"), QStringLiteral("Days") };
    for (int i = 0; i < 2; ++i)
        ExpectNear({ fit["beta"][i], fit["sebeta"][i], hand["fixp"][i] }, Row("Fixed Coefficients", fixedLabels[i]),
                   1e-6, fixedLabels[i].toStdString());
    const QVector<double> typeIII = hand["typeIII"];
    const QVector<double> days = Row("Type III tests of fixed coefficients", QStringLiteral("Days"));
    ASSERT_EQ(3, days.size());
    // The reference holds these two figures in the opposite order to the report, hence the swapped
    // indices.
    ExpectNear({ typeIII[1], typeIII[0] }, days.mid(0, 2), 1e-6, "type III");
    EXPECT_LE(RelativeDifference(days[2], typeIII[2]), 1e-5) << "type III P " << days[2];
    const QVector<double> subjects = fit["ranef"];
    QVector<double> groups = mTable["Subject"];
    std::sort(groups.begin(), groups.end());
    // Leaves each subject once in ascending order, the order in which the reference lists the
    // random effects; the sort is needed because std::unique only drops neighbours.
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    // Each subject has two effects, intercept then slope, stored side by side: the slope of the
    // third subject (s = 2, k = 1) is at index 5.
    ASSERT_EQ(2 * groups.size(), subjects.size());
    for (int s = 0; s < groups.size(); ++s)
        for (int k = 0; k < 2; ++k) {
            // The term's name and the subject's number without a separator, such as Days308.
            const QString label = fixedLabels[k] + QString::number(int(groups[s]));
            const QVector<double> row = Row("Random Coefficients", label);
            ASSERT_EQ(3, row.size()) << label.toStdString();
            ExpectNear({ subjects[2 * s + k], hand["seranef"][2 * s + k] }, { row[0], row[1] }, 1e-6,
                       label.toStdString(), Largest(subjects));
            EXPECT_NEAR(hand["ranefp"][2 * s + k], row[2], 1e-6) << label.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Sleepstudy, SleepstudyRun, ::testing::ValuesIn(SleepCases));

} // namespace

namespace {

// Orthodont's Sex as text, "Male" the reference: the run codes it by effects, as lmer's contr.sum
// with the reference last, whatever coding the stored model has; the store keeps its own.
TEST_F(MixedMethodProject, ACategoricalTermIsEffectCodedAndTestedAsLmersContrSum)
{
    const MixedReference& r = Reference("ortho_sex_effect");
    Import(QStringLiteral("orthodont.dbf"));
    QVector<QString> sex;
    // Turns the table's 0/1 column into text in the same observation order, so that the term is
    // truly categorical.
    for (double male : mTable["Male"])
        sex << (male == 1.0 ? QStringLiteral("Male") : QStringLiteral("Female"));
    const int sexId = VELT_NewVectorDataset(mGeography, QStringLiteral("Sex"), MVectorDataset::TimeSlice,
                                            DataTypeCode::Text, 1, QString());
    // Covers 0 to 100, the range of the default settings, so the run finds a sex for every
    // observation.
    ASSERT_TRUE(VELT_AddDataValues(sexId, 0, Span(0, 100), sex, QSet<int>(), true, true));
    RegressionTerm age, bySex;
    age.datasetIds = { mIds["age"] };
    bySex.datasetIds = { sexId };
    // The reference level gets no column of its own, so only Female appears among the
    // coefficients.
    bySex.referenceValues = { QStringLiteral("Male") };
    // The flags say fixed when true: age has a random slope and Sex does not. The intercept is
    // random as well.
    auto* model =
        new MixedRegressionModel(mGeography, QStringLiteral("sex"), mIds["distance"], true, mIds["Subject"], -1, true,
                                 { mIds["age"], sexId }, { age, bySex }, { { age, false }, { bySex, true } }, false);
    RegressionModelManager::instance->AddMixedRegressionModel(mGeography, model);
    const QByteArray stored = StoredBytes(mGeography, model->GetId());
    MixedRunSettings settings;
    settings.criterion = 1e-12;
    ASSERT_TRUE(RunMixedModelRegression(Parameters(mGeography, model->GetId(), settings), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored, StoredBytes(mGeography, model->GetId()));
    // The second term is Sex. Its coding in the store must still be 0 although the run used
    // effects, so a later run or an edit sees what was saved.
    EXPECT_EQ(0, model->GetTerms()[1].parameterization);

    // With effect coding Female is 1 and Male is -1. If at some age the means were 22 and 25, the
    // intercept part would be 23.5 and the Sex=Female coefficient -1.5, half the difference and
    // not all of it.
    const QStringList labels { "Intercept", "age", "Sex=Female" };
    for (int i = 0; i < labels.size(); ++i) {
        const QVector<double> row = Row("Fixed Coefficients", labels[i]);
        ASSERT_EQ(3, row.size()) << labels[i].toStdString();
        ExpectNear({ r["beta"][i], r["sebeta"][i] }, row.mid(0, 2), 1e-6, labels[i].toStdString());
    }
    // An empty row means that the label is absent from the table.
    EXPECT_TRUE(Row("Fixed Coefficients", QStringLiteral("Sex=Male")).isEmpty()) << "the reference level is no column";
    const QVector<double> wald = r["typeIII"];
    const char* terms[] = { "age", "Sex" };
    for (int t = 0; t < 2; ++t) {
        const QVector<double> row = Row("Type III tests of fixed coefficients", QString::fromLatin1(terms[t]));
        ASSERT_EQ(3, row.size()) << terms[t];
        // Both terms have one column and so one degree of freedom. The reference lists the two
        // statistics first and then the two P values, so Sex (t = 1) uses entries 1 and 3.
        ExpectNear({ 1.0, wald[t] }, row.mid(0, 2), 1e-6, terms[t]);
        EXPECT_LE(RelativeDifference(row[2], wald[2 + t]), 1e-5) << terms[t];
    }
}

} // namespace

namespace {

// A decimal weight w makes an observation's residual variance sigma2 / w. Every weight 2 is the
// same model with the residual variance doubled: Cov(y) = s2 (Z G Z' + I / 2) = (s2 / 2) (Z (2 G)
// Z' + I), so the fixed coefficients and the random-effect variances are lmer's unweighted ones
// and the residual variance twice lmer's.
TEST_F(MixedMethodProject, ConstantWeightsOfTwoDoubleOnlyTheResidualVariance)
{
    const MixedReference& fit = Reference("sleep_vc_ml");
    Import(QStringLiteral("sleepstudy.dbf"));
    // One weight per observation over the analysed interval.
    const int weights = Dataset(mGeography, QVector<double>(180, 2.0), 0, 100, QStringLiteral("w"));
    const int model = Model(mGeography, mIds["Reaction"], { mIds["Days"] }, { true }, true, mIds["Subject"]);
    MixedRunSettings settings;
    settings.procedure = QStringLiteral("ML");
    settings.structure = QStringLiteral("Variance components");
    settings.criterion = 1e-12;
    QVector<MethodParameter> values = Parameters(mGeography, model, settings);
    // Parameters fills these two places with No and -1, so they are replaced by position; a change
    // to the order there must be carried over here.
    values[9] = TextValue(QStringLiteral("Yes"));
    values[10] = IntegerValue(weights);
    ASSERT_TRUE(RunMixedModelRegression(values, &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    const QVector<double> covariance = fit["covpar"];
    ExpectNear({ covariance[0] }, Row("Covariance Parameter Estimates", QStringLiteral("Intercept")).mid(0, 1), 1e-6,
               "intercept variance", Largest(covariance));
    ExpectNear({ covariance[1] }, Row("Covariance Parameter Estimates", QStringLiteral("Days")).mid(0, 1), 1e-6,
               "slope variance", Largest(covariance));
    // From s2 / 2 = sigma2 follows s2 = 2 sigma2: an unweighted residual variance of 650 must be
    // reported as 1300.
    ExpectNear({ 2.0 * covariance[2] }, Row("Covariance Parameter Estimates", QStringLiteral("Variance")).mid(0, 1),
               1e-6, "residual variance");
    // The standard error is unchanged too, as it depends on Cov(y), which is the same matrix in
    // both models.
    ExpectNear({ fit["beta"][0], fit["sebeta"][0] }, Row("Fixed Coefficients", QStringLiteral("Intercept")).mid(0, 2),
               1e-6, "intercept");
    // The doubled residual variance and the weights cancel in the predicted random effects, so the
    // conditional means stay as they were.
    ExpectNear(fit["conditional"], Values(Output(mGeography, QStringLiteral("Estimated conditional mean")), 50), 1e-6,
               "conditional mean");
}

} // namespace

namespace {

// EM steps converge linearly: when the objective's fractional change falls below 1e-12 the
// estimates are lmer's to about 1e-5.
TEST_F(MixedMethodProject, EmStepsReachLmersOptimum)
{
    const MixedReference& fit = Reference("sleep_vc_ml");
    Import(QStringLiteral("sleepstudy.dbf"));
    const int model = Model(mGeography, mIds["Reaction"], { mIds["Days"] }, { true }, true, mIds["Subject"]);
    MixedRunSettings settings;
    settings.procedure = QStringLiteral("ML");
    settings.structure = QStringLiteral("Variance components");
    settings.algorithm = QStringLiteral("EM method");
    settings.criterion = 1e-12;
    // Linear convergence takes many more steps than Newton-Raphson, for which the default limit of
    // 30 is meant to do; running into the limit would fail the test.
    settings.maxIterations = 200;
    ASSERT_TRUE(RunMixedModelRegression(Parameters(mGeography, model, settings), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    // Compared at 1e-5, looser than the 1e-6 used for Newton-Raphson, because a tiny change per EM
    // step can still leave a larger distance to the optimum.
    const QVector<double> covariance = fit["covpar"];
    const QStringList labels { "Intercept", "Days", "Variance" };
    for (int k = 0; k < 3; ++k)
        ExpectNear({ covariance[k] }, Row("Covariance Parameter Estimates", labels[k]).mid(0, 1), 1e-5,
                   labels[k].toStdString(), Largest(covariance));
    // value(0) gives 0 for a missing row, so an absent coefficient shows up as a failed comparison
    // and not as an access out of range.
    ExpectNear({ fit["beta"][0], fit["beta"][1] },
               { Row("Fixed Coefficients", QStringLiteral("Intercept")).value(0),
                 Row("Fixed Coefficients", QStringLiteral("Days")).value(0) },
               1e-5, "fixed coefficients");
    ExpectNear(fit["conditional"], Values(Output(mGeography, QStringLiteral("Estimated conditional mean")), 50), 1e-5,
               "conditional mean");
}

} // namespace
