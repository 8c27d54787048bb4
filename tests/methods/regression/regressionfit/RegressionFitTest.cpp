// The fitting core against R: each case's design matrix comes from R's model.matrix, and every
// estimate, covariance, fitted mean, fit statistic and test is R's (lm, glm, car::Anova,
// confint.default, anova(test = "Rao"), cov.wt), written by tests/data/regression/fits.R. The edge
// cases are worked by hand.

#include "FullModelStatistics.h"
#include "ReferenceCases.h"
#include "RegressionFit.h"
#include "SubsetFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

const QMap<QString, ReferenceCase>& Cases()
{
    static const QMap<QString, ReferenceCase> cases = ReadReferenceCases();
    return cases;
}

const ReferenceCase& Case(const char* name)
{
    const auto it = Cases().find(QString::fromLatin1(name));
    if (it == Cases().end())
        throw std::runtime_error(std::string("missing reference case ") + name);
    return *it;
}

void ExpectRelative(double expected, double actual, double tolerance, const std::string& what)
{
    const double scale = std::max(std::fabs(expected), 1e-300);
    EXPECT_LE(std::fabs(actual - expected) / scale, tolerance)
        << what << ": expected " << expected << " got " << actual;
}

// Near-zero entries (R's 1e-17 covariances of orthogonal sum-coded columns) are compared against
// the scale of the whole vector.
void ExpectVectorNear(const QVector<double>& expected, const QVector<double>& actual, double tolerance,
                      const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    double scale = 0.0;
    for (double e : expected)
        scale = std::max(scale, std::fabs(e));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_LE(std::fabs(actual[i] - expected[i]), tolerance * std::max(std::fabs(expected[i]), scale * 1e-6))
            << what << "[" << i << "]: expected " << expected[i] << " got " << actual[i];
}

QVector<double> Values(const velt_vector& v)
{
    QVector<double> out;
    for (int i = 0; i < v.size(); ++i)
        out.append(v[i]);
    return out;
}

QVector<double> RowByRow(const velt_matrix& m)
{
    QVector<double> out;
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c)
            out.append(m(r, c));
    return out;
}

FittedModel Model(const ReferenceCase& c)
{
    FittedModel model;
    model.type = c.type;
    model.zeroIntercept = c.zeroIntercept;
    model.X = c.X();
    model.W = c.W();
    model.y = c.Y();
    return model;
}

struct FitCase
{
    const char* name;
    // lm within 1e-9, glm within 1e-6 (R stops its iteration at its own tolerance).
    double tolerance;
    // The key of R's figure that the fit statistic equals.
    const char* statisticKey;
};

class ReferenceFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(ReferenceFit, EstimatesCovarianceMeansAndStatisticAreR)
{
    const FitCase& fit = GetParam();
    const ReferenceCase& c = Case(fit.name);
    FittedModel model = Model(c);
    bool converged = true;
    ASSERT_TRUE(FitModel(model, &converged)) << fit.name;
    EXPECT_TRUE(converged);
    ExpectVectorNear(c.Figure(QStringLiteral("beta")), Values(model.estimates), fit.tolerance, "beta");
    ExpectVectorNear(c.Figure(QStringLiteral("vcov")), RowByRow(model.covariance), fit.tolerance, "vcov");
    ExpectVectorNear(c.Figure(QStringLiteral("fitted")), Values(model.means), fit.tolerance, "fitted");
    EXPECT_EQ(c.Value(QStringLiteral("df")), model.df);
    if (model.kind == RegressionKind::Linear && c.zeroIntercept) {
        // The zero-intercept statistic is the regression sum of squares about zero: Σwy² - RSS.
        double total = 0.0;
        for (int i = 0; i < c.n(); ++i)
            total += c.w[i] * c.y[i] * c.y[i];
        ExpectRelative(total - c.Value(QStringLiteral("rss")), model.statistic, fit.tolerance, "statistic");
    } else {
        ExpectRelative(c.Value(QString::fromLatin1(fit.statisticKey)), model.statistic, fit.tolerance, "statistic");
    }
    const QVector<ParameterTest> tests = ComputeParameterTests(model);
    const QVector<double> p =
        c.Figure(model.kind == RegressionKind::Linear ? QStringLiteral("tp") : QStringLiteral("zp"));
    ASSERT_EQ(p.size(), tests.size());
    for (int j = 0; j < tests.size(); ++j) {
        ExpectRelative(std::sqrt(c.Figure(QStringLiteral("vcov"))[j * c.k() + j]), tests[j].standardError,
                       fit.tolerance, "standard error");
        // R prints P values of 0 where they underflow (the Poisson intercept); so must we, within rounding.
        if (p[j] == 0.0)
            EXPECT_LT(tests[j].p, 1e-300);
        else
            ExpectRelative(p[j], tests[j].p, std::max(fit.tolerance, 1e-8), "p");
    }
}

INSTANTIATE_TEST_SUITE_P(
    R, ReferenceFit,
    ::testing::Values(FitCase { "columbus_lm", 1e-9, "rss" }, FitCase { "columbus_lm_zero", 1e-9, "rss" },
                      FitCase { "columbus_wlm", 1e-9, "rss" }, FitCase { "warpbreaks_lm_sum", 1e-9, "rss" },
                      FitCase { "birthwt_logit", 1e-6, "deviance" }, FitCase { "warpbreaks_pois_sum", 1e-6, "loglik" },
                      FitCase { "warpbreaks_pois_treatment", 1e-6, "loglik" }),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(LinearStatistics, RSquaredAndFTestAreSummaryLm)
{
    for (const char* name : { "columbus_lm", "columbus_wlm", "warpbreaks_lm_sum", "columbus_lm_zero" }) {
        const ReferenceCase& c = Case(name);
        FittedModel model = Model(c);
        bool converged = true;
        ASSERT_TRUE(FitModel(model, &converged));
        const LinearStatistics s = ComputeLinearStatistics(model);
        if (c.zeroIntercept) {
            EXPECT_TRUE(std::isnan(s.rSquared)) << name;
            EXPECT_EQ(c.k(), s.modelDf) << name;
        } else {
            ExpectRelative(c.Value(QStringLiteral("r2")), s.rSquared, 1e-9, std::string(name) + " r2");
            ExpectRelative(c.Value(QStringLiteral("adjr2")), s.adjustedRSquared, 1e-9, std::string(name) + " adjr2");
        }
        ExpectRelative(c.Value(QStringLiteral("F")), s.f, 1e-9, std::string(name) + " F");
        ExpectRelative(c.Value(QStringLiteral("Fp")), s.p, 1e-8, std::string(name) + " p");
    }
}

TEST(LinearStatistics, TypeIIISumsOfSquaresAreThoseOfSumCodedFitsAndCar)
{
    const ReferenceCase& c = Case("warpbreaks_lm_sum");
    FittedModel model = Model(c);
    bool converged = true;
    ASSERT_TRUE(FitModel(model, &converged));
    const QVector<TypeIIIRow> rows = ComputeTypeIII(model, c.termColumns);
    ASSERT_EQ(c.termNames.size(), rows.size());
    for (int t = 0; t < rows.size(); ++t) {
        const QVector<double> byHand = c.Figure(QStringLiteral("typeIII_") + c.termNames[t]);
        const QVector<double> car = c.Figure(QStringLiteral("car_") + c.termNames[t]);
        const std::string term = c.termNames[t].toStdString();
        EXPECT_TRUE(rows[t].fitted) << term;
        EXPECT_EQ(int(byHand[0]), rows[t].df) << term;
        EXPECT_EQ(int(car[0]), rows[t].df) << term;
        ExpectRelative(byHand[1], rows[t].ss, 1e-9, term + " SS");
        ExpectRelative(car[1], rows[t].ss, 1e-9, term + " SS (car)");
        ExpectRelative(byHand[2], rows[t].meanSquare, 1e-9, term + " MS");
        ExpectRelative(car[2], rows[t].f, 1e-9, term + " F");
        ExpectRelative(car[3], rows[t].p, 1e-8, term + " p");
    }
}

TEST(LogisticStatistics, LikelihoodRatioOddsRatiosAndScoreAreGlm)
{
    const ReferenceCase& c = Case("birthwt_logit");
    FittedModel model = Model(c);
    bool converged = true;
    ASSERT_TRUE(FitModel(model, &converged));
    LikelihoodStatistics s;
    ASSERT_TRUE(ComputeLikelihoodStatistics(model, s, &converged));
    ExpectRelative(c.Value(QStringLiteral("nulldeviance")), s.nullStatistic, 1e-6, "null deviance");
    ExpectRelative(c.Value(QStringLiteral("aic")), s.aic, 1e-6, "AIC");
    ExpectRelative(c.Value(QStringLiteral("sic")), s.sic, 1e-6, "SIC");
    ExpectRelative(c.Figure(QStringLiteral("lr"))[0], s.chiSquare, 1e-6, "LR");
    ExpectRelative(c.Figure(QStringLiteral("lr"))[1], s.p, 1e-6, "LR p");
    EXPECT_EQ(c.k() - 1, s.chiSquareDf);
    ExpectRelative(c.Value(QStringLiteral("coxsnell")), s.coxSnell, 1e-6, "Cox & Snell");
    ExpectRelative(c.Value(QStringLiteral("nagelkerke")), s.nagelkerke, 1e-6, "Nagelkerke");
    ExpectRelative(c.Value(QStringLiteral("score")), ComputeScoreStatistic(model, s.nullMeans), 1e-6, "score");

    const QVector<ParameterTest> tests = ComputeParameterTests(model);
    EXPECT_TRUE(std::isnan(tests[0].oddsRatio));
    for (int j = 1; j < tests.size(); ++j) {
        ExpectRelative(c.Figure(QStringLiteral("oddsratio"))[j - 1], tests[j].oddsRatio, 1e-6, "odds ratio");
        ExpectRelative(c.Figure(QStringLiteral("oddslower"))[j - 1], tests[j].lower, 1e-6, "lower limit");
        ExpectRelative(c.Figure(QStringLiteral("oddsupper"))[j - 1], tests[j].upper, 1e-6, "upper limit");
    }
}

TEST(PoissonStatistics, DevianceAndScoreAreGlm)
{
    for (const char* name : { "warpbreaks_pois_sum", "warpbreaks_pois_treatment" }) {
        const ReferenceCase& c = Case(name);
        FittedModel model = Model(c);
        bool converged = true;
        ASSERT_TRUE(FitModel(model, &converged));
        const PoissonFit fit = ComputePoissonFit(model);
        ExpectRelative(c.Value(QStringLiteral("deviance")), fit.deviance, 1e-6, std::string(name) + " deviance");
        EXPECT_EQ(c.n() - c.k(), fit.df);
        LikelihoodStatistics s;
        ASSERT_TRUE(ComputeLikelihoodStatistics(model, s, &converged));
        ExpectRelative(c.Value(QStringLiteral("score")), ComputeScoreStatistic(model, s.nullMeans), 1e-6,
                       std::string(name) + " score");
    }
}

TEST(Correlations, WeightedCoefficientsAreCovWt)
{
    const ReferenceCase& c = Case("columbus_wlm");
    QVector<velt_vector> variables;
    variables.append(c.Y());
    for (int j = 1; j < c.k(); ++j) {
        velt_vector v(c.n());
        for (int i = 0; i < c.n(); ++i)
            v[i] = c.columns[j][i];
        variables.append(v);
    }
    const QVector<QVector<double>> r = WeightedCorrelations(variables, c.W());
    QVector<double> flat;
    for (const QVector<double>& row : r)
        flat += row;
    ExpectVectorNear(c.Figure(QStringLiteral("correlation")), flat, 1e-9, "correlation");
}

// Hand-worked: x = -1, -1, 1, 1 with responses symmetric about x = 0 make the slope exactly 0, which
// the relative change of an estimate cannot measure. Logistic y = 0, 1, 0, 1: p = 1/2, the
// information XᵀVX = diag(1, 1), so the covariance is the identity. Poisson y = 1, 3, 1, 3: mean 2,
// intercept ln 2, information 2·diag(4, 4).
TEST(IterativeFit, AnEstimateOfExactlyZeroConverges)
{
    struct ZeroCase
    {
        const char* type;
        double y[4];
        double intercept;
        double variance;
    };
    const ZeroCase cases[] = { { "Logistic", { 0, 1, 0, 1 }, 0.0, 1.0 },
                               { "Poisson", { 1, 3, 1, 3 }, std::log(2.0), 0.125 } };
    for (const ZeroCase& z : cases) {
        velt_matrix X(4, 2, 1.0);
        X(0, 1) = X(1, 1) = -1.0;
        velt_vector y(4);
        for (int i = 0; i < 4; ++i)
            y[i] = z.y[i];
        velt_vector beta, means;
        velt_matrix covariance;
        double statistic = 0.0, df = 0.0;
        bool converged = true;
        ASSERT_TRUE(FitRegressionModel(QString::fromLatin1(z.type), false, X, velt_diagonal_matrix(4, 1.0), y, beta,
                                       false, &converged, &means, &covariance, &statistic, &df))
            << z.type;
        EXPECT_TRUE(converged);
        EXPECT_NEAR(z.intercept, beta[0], 1e-12) << z.type;
        EXPECT_NEAR(0.0, beta[1], 1e-12) << z.type;
        EXPECT_NEAR(z.variance, covariance(0, 0), 1e-12) << z.type;
        EXPECT_NEAR(z.variance, covariance(1, 1), 1e-12) << z.type;
        EXPECT_NEAR(0.0, covariance(0, 1), 1e-12) << z.type;
        EXPECT_EQ(2.0, df);
    }
}

// y = 0 below x = 0 and 1 above: the likelihood grows without bound, so the fit reports no
// convergence instead of estimates; one observation on the wrong side makes it an ordinary fit.
TEST(IterativeFit, SeparatedDataDoNotConverge)
{
    struct SeparationCase
    {
        double y[6];
        bool fits;
    };
    const SeparationCase cases[] = { { { 0, 0, 0, 1, 1, 1 }, false },
                                     { { 0, 0, 1, 1, 1, 1 }, false },
                                     { { 0, 1, 0, 1, 0, 1 }, true } };
    for (const SeparationCase& s : cases) {
        velt_matrix X(6, 2, 1.0);
        velt_vector y(6);
        for (int i = 0; i < 6; ++i) {
            X(i, 1) = i - 2.5;
            y[i] = s.y[i];
        }
        velt_vector beta, untouched(2, 7.0);
        beta = untouched;
        bool converged = true;
        EXPECT_EQ(s.fits, FitRegressionModel(QStringLiteral("Logistic"), false, X, velt_diagonal_matrix(6, 1.0), y,
                                             beta, false, &converged, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(s.fits, converged);
        if (!s.fits) {
            EXPECT_EQ(7.0, beta[0]);
        }
    }
}

// Logistic fits whose fitted probabilities come within 1e-8 of 0 or 1 and sets that a direction
// separates, from glm (tests/data/regression/logistic-extremes.R). A probability next to 0 or 1 is
// no reason to refuse a fit that converges: each such case is glm's maximum to 1e-9. A separated
// set has no finite estimates, and its fit reports no convergence, which a candidate of a selection
// logs as the Newton-Raphson line.
const ReferenceCase& ExtremeCase(const char* name)
{
    static const QMap<QString, ReferenceCase> cases =
        ReadReferenceCases(QStringLiteral("regression/logistic-extremes.txt"));
    const auto it = cases.find(QString::fromLatin1(name));
    if (it == cases.end())
        throw std::runtime_error(std::string("missing reference case ") + name);
    return *it;
}

class ExtremeProbabilityFit : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ExtremeProbabilityFit, ConvergesToTheEstimatesOfGlm)
{
    const ReferenceCase& c = ExtremeCase(GetParam());
    const double extreme = c.Value(QStringLiteral("extreme"));
    FittedModel model = Model(c);
    bool converged = true;
    ASSERT_TRUE(FitModel(model, &converged));
    EXPECT_TRUE(converged);
    ExpectVectorNear(c.Figure(QStringLiteral("beta")), Values(model.estimates), 1e-9, "beta");
    ExpectVectorNear(c.Figure(QStringLiteral("vcov")), RowByRow(model.covariance), 1e-9, "vcov");
    ExpectVectorNear(c.Figure(QStringLiteral("fitted")), Values(model.means), 1e-9, "fitted");
    ExpectRelative(c.Value(QStringLiteral("deviance")), model.statistic, 1e-9, "deviance");
    EXPECT_EQ(c.Value(QStringLiteral("df")), model.df);
    // The probability nearest 0 or 1 keeps its distance from there to 1e-6 of that distance.
    double nearest = 1.0, fittedNearest = 0.0;
    for (int i = 0; i < model.means.size(); ++i) {
        const double m = model.means[i];
        if (std::min(m, 1.0 - m) < nearest) {
            nearest = std::min(m, 1.0 - m);
            fittedNearest = m;
        }
    }
    ExpectRelative(std::min(extreme, 1.0 - extreme), nearest, 1e-6, "distance of the extreme probability");
    EXPECT_EQ(extreme > 0.5, fittedNearest > 0.5);
}

INSTANTIATE_TEST_SUITE_P(Glm, ExtremeProbabilityFit,
                         ::testing::Values("eleven_points", "near_one", "near_zero_weighted",
                                           "overlap_by_weight_half"));

// The one-covariate quasi-complete set drives the information matrix so near to singular that the
// guarded inversion fails after 27 updates, which is the iteration running away as well.
TEST(IterativeFit, SeparatedSetsReportNoConvergenceAndCandidatesLogIt)
{
    for (const char* name :
         { "complete", "quasi_complete", "separated_but_weight_zero", "quasi_complete_one_covariate" }) {
        const ReferenceCase& c = ExtremeCase(name);
        ASSERT_EQ(c.k(), c.Figure(QStringLiteral("separated")).size()) << name;
        for (bool direct : { false, true }) {
            velt_vector beta(c.k(), 7.0), means(1, 7.0);
            double statistic = 7.0;
            bool converged = true;
            EXPECT_FALSE(FitRegressionModel(c.type, false, c.X(), c.W(), c.Y(), beta, direct, &converged, &means,
                                            nullptr, &statistic, nullptr))
                << name;
            EXPECT_FALSE(converged) << name << (direct ? " inverted directly" : "");
            EXPECT_EQ(7.0, beta[0]) << name;
            EXPECT_EQ(1, means.size()) << name;
            EXPECT_EQ(7.0, statistic) << name;
        }
        // Every covariate a term of its own, all in one candidate.
        QVector<QVector<int>> terms;
        for (int j = 1; j < c.k(); ++j)
            terms.append(QVector<int> { j });
        SubsetDesign design(c.type, false, c.X(), c.W(), c.Y(), terms);
        ASSERT_EQ(SubsetFitFailure::None, design.Prepare()) << name;
        SubsetFitSummary summary;
        const SubsetFitFailure failure = design.Fit(QVector<bool>(terms.size(), true), summary);
        EXPECT_EQ(SubsetFitFailure::NotConverged, failure) << name;
        EXPECT_EQ("Stepwise regression: Newton-Raphson iteration failed to converge in the interval [0, 1].",
                  SubsetFailureText(failure, QStringLiteral("[0, 1]")).toStdString());
        // x2 alone overlaps the two responses (y = 1 at x2 = 1, y = 0 at x2 = 3) and fits.
        if (c.k() == 3) {
            EXPECT_EQ(SubsetFitFailure::None, design.Fit({ false, true }, summary)) << name;
        }
    }
}

TEST(FitRegressionModel, RefusalsAndInternalChecks)
{
    velt_matrix X(3, 2, 1.0);
    X(1, 1) = 2.0;
    X(2, 1) = 4.0;
    velt_vector y(3);
    y[0] = 1.0;
    y[1] = 2.0;
    y[2] = 2.0;
    const velt_diagonal_matrix W(3, 1.0);
    velt_vector beta(2, 5.0);
    velt_vector means;
    velt_matrix covariance;
    double df = 0.0, statistic = -1.0;
    bool converged = true;

    EXPECT_FALSE(FitRegressionModel(QStringLiteral("Probit"), false, X, W, y, beta, false, &converged, &means,
                                    &covariance, &statistic, &df));
    EXPECT_EQ(5.0, beta[0]);
    EXPECT_EQ(-1.0, statistic);
    EXPECT_TRUE(converged);

    // n = k + 1 leaves one degree of freedom; y = 1, 2, 2 on x = 1, 2, 4: Sxy = 4/3 and Sxx = 14/3
    // about the means 7/3 and 5/3, so the slope is 2/7 and the intercept 1.
    ASSERT_TRUE(FitRegressionModel(QStringLiteral("Linear"), false, X, W, y, beta, false, &converged, &means,
                                   &covariance, &statistic, &df));
    EXPECT_EQ(1.0, df);
    EXPECT_NEAR(1.0, beta[0], 1e-12);
    EXPECT_NEAR(2.0 / 7.0, beta[1], 1e-12);

    const auto message = [&](const velt_matrix& x, double* d, velt_vector* m) {
        try {
            FitRegressionModel(QStringLiteral("Linear"), false, x, velt_diagonal_matrix(x.rows(), 1.0),
                               velt_vector(x.rows(), 1.0), beta, false, &converged, m, &covariance, nullptr, d);
        } catch (const std::logic_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    velt_matrix square(2, 2, 1.0);
    square(1, 1) = 3.0;
    EXPECT_EQ("*df > 0", message(square, &df, &means));
    EXPECT_EQ("df", message(X, nullptr, nullptr));
    EXPECT_EQ("meanEstimates", message(X, &df, nullptr));
}

// Collinear designs, each worked by hand: which columns go, in what order, and whether the rest is usable.
TEST(RemoveCollinearColumns, RemovesDependentColumnsOneAtATimeAndAlwaysEnds)
{
    struct CollinearCase
    {
        const char* what;
        QVector<QVector<double>> columns;
        bool result;
        QVector<int> removed;
        int remaining;
    };
    const QVector<double> ones { 1, 1, 1, 1, 1 };
    const QVector<double> x { 1, 2, 3, 5, 8 };
    const QVector<double> z { 2, 0, 1, 0, 3 };
    const QVector<double> zero { 0, 0, 0, 0, 0 };
    const CollinearCase cases[] = {
        { "independent", { ones, x, z }, true, {}, 3 },
        { "two identical columns", { ones, x, x, z }, true, { 2 }, 3 },
        { "two all-zero columns", { ones, x, zero, zero }, true, { 3, 2 }, 2 },
        { "a first column of zeros", { zero, x, z }, false, { 0 }, 2 },
        { "a single zero column", { zero }, false, {}, 1 },
        { "a column the intercept already spans", { ones, x, { 4, 4, 4, 4, 4 } }, true, { 2 }, 2 },
    };
    for (const CollinearCase& c : cases) {
        velt_matrix X(5, c.columns.size());
        for (int j = 0; j < c.columns.size(); ++j)
            for (int i = 0; i < 5; ++i)
                X(i, j) = c.columns[j][i];
        QVector<int> removed { 99 };
        EXPECT_EQ(c.result, RemoveCollinearColumns(X, removed)) << c.what;
        EXPECT_EQ(c.removed, removed) << c.what;
        EXPECT_EQ(c.remaining, X.cols()) << c.what;
    }
}

TEST(RemoveCollinearColumns, RecordedPositionsMapBackToTheColumnsPassedIn)
{
    EXPECT_EQ((QVector<int> { 3, 2 }), OriginalPositions({ 3, 2 }, 4));
    EXPECT_EQ((QVector<int> { 1, 3 }), OriginalPositions({ 1, 2 }, 4));
    EXPECT_EQ((QVector<int> { 0, 1, 2 }), OriginalPositions({ 0, 0, 0 }, 3));
}

// A zero-intercept model of one column: removing the term would leave no column, so the term's
// sum of squares is the whole regression sum of squares. x = 1, 2, 3, y = 1, 2, 2: S = (Σxy)²/Σx² =
// 121/14, E = Σy² - S = 5/14, F = S / (E / 2) = 48.4. A term whose columns all went has no test.
TEST(LinearStatistics, TypeIIIOfTheOnlyColumnAndOfAnEmptyTerm)
{
    FittedModel model;
    model.type = QStringLiteral("Linear");
    model.zeroIntercept = true;
    model.X = velt_matrix(3, 1);
    model.y = velt_vector(3);
    for (int i = 0; i < 3; ++i)
        model.X(i, 0) = i + 1;
    model.y[0] = 1;
    model.y[1] = 2;
    model.y[2] = 2;
    model.W = velt_diagonal_matrix(3, 1.0);
    bool converged = true;
    ASSERT_TRUE(FitModel(model, &converged));
    const QVector<TypeIIIRow> rows = ComputeTypeIII(model, { { 0 }, {} });
    ASSERT_EQ(2, rows.size());
    EXPECT_TRUE(rows[0].keptLastColumn);
    EXPECT_EQ(1, rows[0].df);
    EXPECT_NEAR(121.0 / 14.0, rows[0].ss, 1e-12);
    EXPECT_NEAR(48.4, rows[0].f, 1e-10);
    EXPECT_EQ(0, rows[1].df);
    EXPECT_EQ(1.0, rows[1].p);
    EXPECT_TRUE(std::isnan(rows[1].f));
}

} // namespace
