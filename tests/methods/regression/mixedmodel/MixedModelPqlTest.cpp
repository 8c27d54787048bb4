// The generalised kernels driven to the fixed point of penalised quasi-likelihood, as the
// generalised fit driver linearises the model: MASS's bacteria (logistic, random intercept by ID)
// and epil (Poisson, by subject), read from their dBASE tables through the loader. The
// dispersion types against mixed.R's loop of nlme::lme with varFixed weights (MASS::glmmPQL's
// fixed point, to its own tolerance), the fixed-scale types against the same loop with sigma
// fixed at 1; within 1e-5 at convergence.

#include "MixedModelEM.h"
#include "MixedModelFitCases.h"
#include "MixedModelStatistics.h"

namespace {

// One fit to compare: the reference entry, the table and its subject field, and the model. When
// logistic is false the response is Poisson with a log link; when dispersion is false the scale is
// held at 1.
struct PqlCase
{
    const char* reference;
    const char* table;
    const char* subject;
    bool logistic;
    QVector<DesignColumn> fixed;
    bool ml;
    bool dispersion;
};

DesignColumn Is(const char* name, double value)
{
    // The key is captured by value because the column function is called after this one has
    // returned. The field must be in the map: a missing one gives an empty vector, which cannot be
    // indexed by j.
    const QString key = QString::fromLatin1(name);
    return [key, value](const QMap<QString, QVector<double>>& d, int j) { return d[key][j] == value ? 1.0 : 0.0; };
}

DesignColumn After(const char* name, double value)
{
    const QString key = QString::fromLatin1(name);
    // The comparison is strict, so After("week", 2) gives 0 at week 2 itself and 1 from the next
    // visit on.
    return [key, value](const QMap<QString, QVector<double>>& d, int j) { return d[key][j] > value ? 1.0 : 0.0; };
}

DesignColumn Product(const char* a, const char* b)
{
    const QString ka = QString::fromLatin1(a), kb = QString::fromLatin1(b);
    return [ka, kb](const QMap<QString, QVector<double>>& d, int j) { return d[ka][j] * d[kb][j]; };
}

QVector<PqlCase> PqlCases()
{
    // The order of the columns is the order of beta, so it has to match the coefficients stored in
    // the reference.
    const QVector<DesignColumn> bacteria { One(), Is("trt", 1), Is("trt", 2), After("week", 2) };
    const QVector<DesignColumn> epil { One(),         Field("lbase"), Field("trt"),
                                       Field("lage"), Field("V4"),    Product("lbase", "trt") };
    QVector<PqlCase> cases;
    for (bool dispersion : { false, true })
        for (bool ml : { true, false }) {
            // The names are indexed by the two flags as 0 or 1, dispersion first: b[1][0] is
            // "bacteria_dispersion_reml". Two tables by four settings make eight cases.
            const char* b[2][2] = { { "bacteria_fixed_reml", "bacteria_fixed_ml" },
                                    { "bacteria_dispersion_reml", "bacteria_dispersion_ml" } };
            const char* e[2][2] = { { "epil_fixed_reml", "epil_fixed_ml" },
                                    { "epil_dispersion_reml", "epil_dispersion_ml" } };
            cases << PqlCase { b[dispersion][ml], "bacteria.dbf", "ID", true, bacteria, ml, dispersion };
            cases << PqlCase { e[dispersion][ml], "epil.dbf", "subject", false, epil, ml, dispersion };
        }
    return cases;
}

struct PqlFit
{
    bool converged = false;
    velt_vector beta;
    velt_matrix G;
    double sigma2 = 1.0;
    // The data with the working responses and W of the last pass, which the test needs to compute
    // statistics at the fixed point.
    MixedModelSubjects linearised;
};

// Working responses and variance factors from the linear predictors of every subject.
void Linearise(MixedModelSubjects& s, const QVector<velt_vector>& observed, const QVector<velt_vector>& eta,
               bool logistic)
{
    // Only y and W are rebuilt; the design matrices stay. The observed responses must be a
    // separate list from s.y, which is emptied before they are read.
    s.y.clear();
    s.W.clear();
    for (int i = 0; i < observed.size(); ++i) {
        const int n = observed[i].size();
        velt_vector z(n);
        velt_diagonal_matrix W(n);
        for (int j = 0; j < n; ++j) {
            const double mu = logistic ? 1.0 / (1.0 + std::exp(-eta[i][j])) : std::exp(eta[i][j]);
            // For both links the variance equals the derivative of mu, so the working variance,
            // variance / (dmu/deta)^2, reduces to 1 / variance. A logistic response of 1 at eta =
            // 0 has mu = 0.5 and variance 0.25, giving z = 0 + 0.5 / 0.25 = 2 and W = 4.
            const double variance = logistic ? mu * (1.0 - mu) : mu; // also dmu/deta
            z[j] = eta[i][j] + (observed[i][j] - mu) / variance;
            W(j) = 1.0 / variance;
        }
        s.y << z;
        s.W << W;
    }
}

PqlFit FitPql(const MixedModelSubjects& data, const PqlCase& c)
{
    PqlFit fit;
    fit.linearised = data;
    MixedModelSubjects& s = fit.linearised;
    QVector<velt_vector> eta;
    // The starting predictors come from the responses themselves, shifted by a half so that the
    // logarithm stays finite: a logistic 0 gives log(0.5 / 1.5), about -1.10, a 1 gives +1.10, and
    // a Poisson count of 0 gives log(0.5).
    for (const velt_vector& y : data.y) {
        velt_vector e(y.size());
        for (int j = 0; j < y.size(); ++j)
            e[j] = c.logistic ? std::log((y[j] + 0.5) / (1.5 - y[j])) : std::log(y[j] + 0.5);
        eta << e;
    }
    fit.G = velt_matrix(1, 1);
    velt_matrix L(1, 1);
    char stop = 0;
    // Each pass linearises at the current eta, fits the linear mixed model to the result and
    // derives new predictors from it. If 100 passes do not settle, converged stays false and the
    // test reports it.
    for (int outer = 0; outer < 100 && !fit.converged; ++outer) {
        Linearise(s, data.y, eta, c.logistic);
        if (outer == 0) {
            EXPECT_TRUE(EstimateGeneralizedFixedCoefficients(s, fit.beta, fit.G));
            QVector<velt_vector> start;
            EXPECT_TRUE(c.dispersion
                            ? InitialGeneralizedCovarianceDispersion(s, fit.beta, fit.G, start, fit.sigma2, stop)
                            : InitialGeneralizedCovariance(s, fit.beta, fit.G, start, stop));
            ForceNonNegativeDefinite(fit.G);
            // The first linearisation moves G by EM steps, as the fit driver does: away from the
            // data's own scale the Newton-Raphson steps in L could be drawn to L = 0, where the
            // gradient in L vanishes.
            QVector<velt_vector> coefficients;
            for (int step = 0; step < 500; ++step) {
                // Beta has to follow G, so it is estimated anew before each EM step. The loop ends
                // once G changes by less than one part in 1e10.
                EXPECT_TRUE(EstimateGeneralizedFixedCoefficients(s, fit.beta, fit.G));
                const double before = fit.G(0, 0);
                EXPECT_TRUE(
                    MixedModelEMStep(s, {}, c.ml, false, fit.beta, fit.G, coefficients, fit.sigma2, c.dispersion));
                ForceNonNegativeDefinite(fit.G);
                if (std::fabs(fit.G(0, 0) - before) < 1e-10 * before)
                    break;
            }
            // For a single random effect the factor is the square root of G. L is declared outside
            // the outer loop, so later passes continue from it.
            L(0, 0) = std::sqrt(fit.G(0, 0));
        }
        // The trust radius and the previous objective belong to one linearisation; new working
        // responses make a new objective, so neither is carried over.
        double radius = 0.0, previous = 0.0;
        QVector<velt_vector> coefficients;
        // The condition on outer skips these steps on the first pass, which keeps the G found by
        // EM.
        for (int inner = 0; inner < 200 && outer > 0; ++inner) {
            EXPECT_TRUE(EstimateGeneralizedFixedCoefficients(s, fit.beta, fit.G));
            double objective = 0.0, sigma2 = 0.0;
            EXPECT_TRUE(
                ComputeGeneralizedMinus2LogLikelihood(s, fit.beta, fit.G, c.ml, c.dispersion, objective, sigma2, stop));
            // The threshold is only a few rounding units of a double, so each inner fit is taken
            // as far as the arithmetic allows; a looser one would leave noise in eta above the
            // outer limit of 1e-11.
            if (inner > 0 && std::fabs(objective - previous) <= 1e-15 * std::fabs(objective))
                break;
            previous = objective;
            char converged = 0;
            const CovarianceUpdate update =
                GeneralizedNewtonRaphsonCovarianceStep(s, {}, outer == 0, inner, converged, fit.beta, c.ml, false,
                                                       fit.G, coefficients, fit.sigma2, c.dispersion, radius, L, stop);
            EXPECT_NE(update, CovarianceUpdate::Failed);
            if (update != CovarianceUpdate::Accepted || converged)
                break;
        }
        // The last inner step may have moved G after beta was estimated, so beta and sigma2 are
        // brought up to date with the final G.
        EXPECT_TRUE(EstimateGeneralizedFixedCoefficients(s, fit.beta, fit.G));
        double objective = 0.0;
        EXPECT_TRUE(
            ComputeGeneralizedMinus2LogLikelihood(s, fit.beta, fit.G, c.ml, c.dispersion, objective, fit.sigma2, stop));
        if (!c.dispersion)
            fit.sigma2 = 1.0;
        // The next linear predictors: X beta + Z b with b = G Z'V^-1 r.
        double change = 0.0;
        QVector<double> estimates, errors, fixedErrors;
        QVector<QVector<double>> b, bErrors;
        // Only b is used from these statistics; the variance estimates and errors are computed
        // again by the test once the fit has settled.
        EXPECT_TRUE(ComputeGeneralizedCovarianceStatistics(s, {}, fit.beta, fit.G, c.ml, false, estimates, errors, b,
                                                           bErrors, fixedErrors, stop));
        for (int i = 0; i < s.subjectCount(); ++i)
            for (int j = 0; j < eta[i].size(); ++j) {
                // Z is a single column of ones, so Z b is the subject's one random intercept.
                double e = b[i][0];
                for (int k = 0; k < fit.beta.size(); ++k)
                    e += s.X[i](j, k) * fit.beta[k];
                // Convergence is judged on the largest change of a single linear predictor over
                // all the observations, not on the parameters.
                change = std::max(change, std::fabs(e - eta[i][j]));
                eta[i][j] = e;
            }
        fit.converged = change < 1e-11;
    }
    return fit;
}

class PenalisedQuasiLikelihood : public MixedModelProject
{
};

TEST_F(PenalisedQuasiLikelihood, FixedPointsAreThoseOfTheLmeLoop)
{
    for (const PqlCase& c : PqlCases()) {
        Import(QString::fromLatin1(c.table));
        QVector<double> subject;
        const auto data = Load(QStringLiteral("y"), QString::fromLatin1(c.subject), subject);
        const MixedModelSubjects s = SubjectsOf(data, QStringLiteral("y"), subject, c.fixed, { One() });
        const MixedReference& r = Reference(c.reference);
        const PqlFit fit = FitPql(s, c);
        EXPECT_TRUE(fit.converged) << c.reference;
        const QVector<double> beta = r[QStringLiteral("beta")];
        ASSERT_EQ(fit.beta.size(), beta.size()) << c.reference;
        for (int k = 0; k < beta.size(); ++k)
            EXPECT_NEAR(fit.beta[k], beta[k], 1e-5 * std::max(1.0, std::fabs(beta[k]))) << c.reference << " beta " << k;
        const QVector<double> covpar = r[QStringLiteral("covpar")];
        QVector<double> estimates, errors, fixedErrors;
        QVector<QVector<double>> b, bErrors;
        char stop = 0;
        // The estimated scale goes through the linear model's statistics with one group, the fixed
        // scale through the generalised ones. In the latter there are two estimates but one
        // standard error, since a scale that is held has none.
        if (c.dispersion) {
            velt_matrix inverse;
            ASSERT_TRUE(ComputeCovarianceParameterStatistics(fit.linearised, { { 0 } }, fit.beta, fit.G, c.ml, true,
                                                             estimates, errors, b, bErrors, fixedErrors, inverse,
                                                             stop));
        } else {
            ASSERT_TRUE(ComputeGeneralizedCovarianceStatistics(fit.linearised, {}, fit.beta, fit.G, c.ml, false,
                                                               estimates, errors, b, bErrors, fixedErrors, stop));
            EXPECT_EQ(errors.size(), estimates.size() - 1) << c.reference;
        }
        ASSERT_EQ(estimates.size(), 2) << c.reference;
        EXPECT_NEAR(estimates[0], covpar[0], 1e-5 * covpar[0]) << c.reference;
        EXPECT_NEAR(estimates[1], covpar[1], 1e-5 * covpar[1]) << c.reference;
        const QVector<double> sebeta = r[QStringLiteral("sebeta")];
        for (int k = 0; k < sebeta.size(); ++k)
            EXPECT_NEAR(fixedErrors[k], sebeta[k], 1e-5 * sebeta[k]) << c.reference << " se " << k;
        const QVector<double> ranef = r[QStringLiteral("ranef")];
        ASSERT_EQ(b.size(), ranef.size()) << c.reference;
        // Random effects can lie near zero, so their tolerance is absolute, unlike that of the
        // variances and standard errors.
        for (int i = 0; i < ranef.size(); ++i)
            EXPECT_NEAR(b[i][0], ranef[i], 1e-5) << c.reference << " ranef " << i;
        // glmmPQL fits by maximum likelihood with an estimated scale, so only this pair of
        // settings is comparable with it.
        if (c.dispersion && c.ml) {
            // glmmPQL stops at its own tolerance of 1e-6 on the linear predictor's change.
            const QVector<double> glmmpql = r[QStringLiteral("glmmpql_beta")];
            for (int k = 0; k < glmmpql.size(); ++k)
                EXPECT_NEAR(fit.beta[k], glmmpql[k], 1e-3 * std::max(1.0, std::fabs(glmmpql[k]))) << c.reference;
        }
    }
}

} // namespace
