// The report of one fitted interval from fits made up by hand: the counts behind the information
// criteria and the likelihood-ratio test, the covariance rows and their P-values, the "-" cells and
// advice lines; every number worked out by hand or with R's pnorm and pchisq.

#include "LocalStatsFixture.h"
#include "MixedModelReport.h"

#include <cmath>
#include <limits>

namespace {

struct ReportCase
{
    const char* name;
    bool ml;
    bool vc;
    bool scaleEstimated;
    QStringList randomLabels;
    QMap<QString, QString> termOf;
    QStringList randomTerms;
    QVector<double> estimates;
    QVector<double> errors;
    int p;
    bool small;
    // Expected: AIC - m2ll, BIC - m2ll over ln(3 groups), the test's degrees of freedom and P.
    double aicOffset;
    double bicFactor;
    double df;
    double lrP;
    QStringList covarianceRows;
    // One covariance row's P-value, or "" for none.
    QString checkedRow;
    double checkedP;
    QString advice;
    QStringList lines;
};

// The fit: -2 log-likelihood 100 against 110 without random effects, three groups.
const ReportCase ReportCases[] = {
    // REML, variance components, random intercept: q = 2, d = 2, D.F. = 1; pchisq(10, 1) upper.
    { "RemlInterceptOnly",
      false,
      true,
      true,
      { "Intercept" },
      { { "Intercept", "Intercept" } },
      { "Intercept" },
      { 4.0, 2.0 },
      { 1.0, 1.0 },
      2,
      false,
      4.0,
      2.0,
      1.0,
      0.0015654022580025519,
      { "Intercept", "Variance" },
      "Variance",
      0.022750131948179209,
      "",
      {} },
    // ML with p = 3: d = 2 + 3 = 5.
    { "MlThreeFixed",
      true,
      true,
      true,
      { "Intercept" },
      { { "Intercept", "Intercept" } },
      { "Intercept" },
      { 4.0, 2.0 },
      { 1.0, 1.0 },
      3,
      false,
      10.0,
      5.0,
      1.0,
      0.0015654022580025519,
      { "Intercept", "Variance" },
      "Intercept",
      3.1671241833119979e-05,
      "",
      {} },
    // Logistic, unstructured r = 2: q = 3 and no "Variance"; the covariance's P is doubled:
    // 2 * pnorm(-1.96). pchisq(10, 3) upper.
    { "LogisticUnstructured",
      false,
      false,
      false,
      { "Intercept", "x" },
      { { "Intercept", "Intercept" }, { "x", "x" } },
      { "Intercept", "x" },
      { 4.0, -1.96, 1.0 },
      { 1.0, 1.0, 0.5 },
      2,
      false,
      6.0,
      3.0,
      3.0,
      0.018566135463043233,
      { "UN(1,1)", "UN(2,1)", "UN(2,2)" },
      "UN(2,1)",
      0.049995790296440856,
      "",
      {} },
    // A categorical random term of three levels shows one row; a small covariance asks for the
    // term to be fixed; pchisq(10, 2) upper.
    { "ThreeLevelTermAndSmallCovariance",
      false,
      true,
      true,
      { "Intercept", "g=a", "g=b", "g=c" },
      { { "Intercept", "Intercept" }, { "g=a", "g" }, { "g=b", "g" }, { "g=c", "g" } },
      { "Intercept", "g" },
      { 4.0, 1e-9, 1e-9, 1e-9, 2.0 },
      { 1.0, 1.0, 1.0, 1.0, 1.0 },
      2,
      true,
      6.0,
      3.0,
      2.0,
      0.006737946999085467,
      { "Intercept", "g", "Variance" },
      "",
      0.0,
      "Set term status to fixed",
      { "At least one of the covariance parameters is very small" } },
    // A standard error of -1 gives "-" cells and the Hessian lines; unstructured and small: chol.
    { "UndefinedHessian",
      false,
      false,
      true,
      { "Intercept" },
      { { "Intercept", "Intercept" } },
      { "Intercept" },
      { 4.0, 2.0 },
      { -1.0, 1.0 },
      2,
      true,
      4.0,
      2.0,
      1.0,
      0.0015654022580025519,
      { "UN(1,1)", "Variance" },
      "UN(1,1)",
      -std::numeric_limits<double>::infinity(),
      "Set type to chol",
      { "The Hessian is not defined for certain entries", "<td>-</td><td>-</td>",
        "At least one of the eigenvalues of the unstructured covariance matrix is very small ( < 0.000001)" } },
};

class MixedReport : public LocalStatsTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(MixedReport, CountsLabelsAndAdviceAreThePartsOwn)
{
    const ReportCase& c = GetParam();
    MixedModelLayout layout;
    layout.randomLabels = c.randomLabels;
    layout.termOfRandomLabel = c.termOf;
    layout.randomTermNames = c.randomTerms;
    layout.termLabels = QStringList { QStringLiteral("x") };
    MixedModelFitResult fit;
    fit.objective = 100.0;
    fit.nullObjective = 110.0;
    fit.covarianceEstimates = c.estimates;
    fit.covarianceErrors = c.errors;
    fit.beta = velt_vector(c.p, 1.0);
    fit.fixedErrors = QVector<double>(c.p, 0.5);
    fit.F = { 4.0 };
    fit.df = { 1 };
    fit.smallCovariance = c.small;
    fit.randomCoefficients = QVector<QVector<double>>(3, QVector<double>(c.randomLabels.size(), -0.98));
    fit.randomErrors = QVector<QVector<double>>(3, QVector<double>(c.randomLabels.size(), 0.5));
    MixedModelReportInput in;
    in.intervalText = QStringLiteral("[0, 100]");
    in.layout = &layout;
    in.fit = &fit;
    for (int i = 0; i < c.p; ++i)
        in.fixedLabels << QStringLiteral("b%1").arg(i);
    in.groupIds = { 7, 8, 9 };
    in.ml = c.ml;
    in.vc = c.vc;
    in.scaleEstimated = c.scaleEstimated;
    MixedModelReportOutput out;
    WriteMixedModelReport(in, out);

    const auto table = [&out](const char* title) {
        for (const ModelProperties& t : out.tables)
            if (t.title == QLatin1String(title))
                return t.rows;
        return QMap<QString, QVector<double>>();
    };
    const QVector<double> statistics = table("Fit Statistics").value(QStringLiteral("Fit Statistics"));
    ASSERT_EQ(3, statistics.size());
    EXPECT_DOUBLE_EQ(100.0 + c.aicOffset, statistics[1]);
    EXPECT_NEAR(100.0 + c.bicFactor * std::log(3.0), statistics[2], 1e-12);
    const QVector<double> lr = table("Likelihood Ratio").value(QStringLiteral("Likelihood Ratio"));
    ASSERT_EQ(3, lr.size());
    EXPECT_DOUBLE_EQ(10.0, lr[0]);
    EXPECT_DOUBLE_EQ(c.df, lr[1]);
    EXPECT_NEAR(c.lrP, lr[2], 1e-12);
    const auto covariance = table("Covariance Parameter Estimates");
    EXPECT_EQ(c.covarianceRows.size(), covariance.size());
    for (const QString& row : c.covarianceRows)
        EXPECT_TRUE(covariance.contains(row)) << row.toStdString();
    if (!c.checkedRow.isEmpty()) {
        const QVector<double> row = covariance.value(c.checkedRow);
        ASSERT_EQ(3, row.size());
        if (std::isinf(c.checkedP))
            EXPECT_EQ(c.checkedP, row[2]);
        else
            EXPECT_NEAR(c.checkedP, row[2], 1e-12);
    }
    EXPECT_EQ(c.advice, out.advice);
    for (const QString& line : c.lines)
        EXPECT_TRUE(std::any_of(recorder.log.begin(), recorder.log.end(), [&line](const QString& l) {
            return l.contains(line);
        })) << line.toStdString();
    // The random coefficients' two-sided P-values: 2 * pnorm(-1.96).
    ASSERT_EQ(3, out.randomPValues.size());
    EXPECT_NEAR(0.049995790296440856, out.randomPValues[0][0], 1e-12);
    // Logged only when asked.
    EXPECT_FALSE(std::any_of(recorder.log.begin(), recorder.log.end(), [](const QString& l) {
        return l.contains(QLatin1String("Random Coefficients by Group Id"));
    }));
}

INSTANTIATE_TEST_SUITE_P(Tables, MixedReport, ::testing::ValuesIn(ReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

} // namespace
