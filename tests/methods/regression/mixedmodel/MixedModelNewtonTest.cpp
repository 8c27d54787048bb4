// Newton-Raphson steps of the covariance parameters: the analytic gradient and negative Hessian
// against central differences of minus one half of the objective, beta re-estimated at every G
// (linear ML and REML, generalised with the scale fixed or profiled, unstructured and grouped);
// fits run to convergence meet lme4's and nlme's estimates on sleepstudy and Orthodont; steps
// that only raise the objective end as no progress with the parameters untouched.

#include "MixedModelFitCases.h"
#include "MixedModelStatistics.h"
#include "PoolSizes.h"

#include <random>

namespace {

using NewtonSteps = LinearFitProject;

// Minus twice the log-likelihood at the factor of L plus a step in parameter order, beta
// re-estimated for the G it gives.
double ObjectiveAt(const MixedModelSubjects& s, const velt_matrix& L, const QVector<QVector<int>>& groups,
                   const QVector<double>& step, bool ml, bool generalised, bool estimateSigma2)
{
    // L is taken as lower triangular. The step is added to a copy of it, so a caller can probe
    // many steps around one fixed point.
    const int q = L.rows();
    velt_matrix trial = L;
    int k = 0;
    // Without groups the parameters are the entries of the lower triangle, column by column: for q
    // = 2, step[0] moves (0, 0), step[1] moves (1, 0) and step[2] moves (1, 1). The step must
    // therefore hold q(q + 1)/2 values in that order, the order of g and H.
    if (groups.isEmpty()) {
        for (int b = 0; b < q; ++b)
            for (int a = b; a < q; ++a)
                trial(a, b) += step[k++];
    } else {
        // With groups there is one parameter per group, added to each diagonal entry the group
        // lists. For { { 0, 1 } } step[0] moves both entries together, so its derivative is the
        // sum over the two.
        for (int u = 0; u < groups.size(); ++u)
            for (int t : groups[u])
                trial(t, t) += step[u];
    }
    // Stepping the factor rather than G keeps G symmetric and free of negative eigenvalues for
    // steps of either sign.
    const velt_matrix G = ProductWithItsTranspose(trial);
    velt_vector beta;
    char stop = 0;
    double value = 0.0, sigma2 = 0.0;
    // These checks are EXPECT, not ASSERT, because a fatal googletest assertion can only be used
    // in a function that returns void.
    if (generalised) {
        EXPECT_TRUE(EstimateGeneralizedFixedCoefficients(s, beta, G));
        EXPECT_TRUE(ComputeGeneralizedMinus2LogLikelihood(s, beta, G, ml, estimateSigma2, value, sigma2, stop));
    } else {
        EXPECT_TRUE(EstimateFixedCoefficients(s, beta, G, stop));
        EXPECT_TRUE(ComputeMinus2LogLikelihood(s, beta, G, ml, value, sigma2));
    }
    return value;
}

TEST_F(NewtonSteps, DerivativesAreThoseOfCentralDifferences)
{
    // Only the data of this case are used; the likelihood, the groups and the scale handling come
    // from the table below.
    const LinearFitCase base = LinearFitCases()[0];
    MixedModelSubjects s = Subjects(base);
    struct Case
    {
        const char* name;
        bool ml;
        QVector<QVector<int>> groups;
        bool generalised;
        bool estimateSigma2;
    };
    const Case cases[] = {
        { "linear ML unstructured", true, {}, false, true },
        { "linear REML unstructured", false, {}, false, true },
        { "linear ML components", true, { { 0 }, { 1 } }, false, true },
        { "linear REML one group", false, { { 0, 1 } }, false, true },
        { "fixed scale ML unstructured", true, {}, true, false },
        { "fixed scale REML components", false, { { 0 }, { 1 } }, true, false },
        { "dispersion REML unstructured", false, {}, true, true },
    };
    // This gives G = L L' with 0.81 and 0.0425 on the diagonal and 0.045 off it. The point is not
    // an optimum, so the gradient is not expected to vanish and its comparison has something to
    // measure.
    velt_matrix Lfull(2, 2);
    Lfull(0, 0) = 0.9;
    Lfull(1, 0) = 0.05;
    Lfull(1, 1) = 0.2;
    // The fixed seed makes the weights the same from run to run. One diagonal matrix is drawn per
    // subject, sized by its response.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(0.5, 2.0);
    QVector<velt_diagonal_matrix> weights;
    for (const velt_vector& y : s.y) {
        velt_diagonal_matrix W(y.size());
        for (int j = 0; j < W.rows(); ++j)
            W(j) = uniform(random);
        weights << W;
    }
    for (const Case& c : cases) {
        // The subjects are shared by all the cases, so W is set on each pass; a linear case after
        // a generalised one would otherwise inherit its weights.
        s.W = c.generalised ? weights : QVector<velt_diagonal_matrix>();
        velt_matrix L = Lfull;
        // Grouped parameters move only the diagonal, so the starting factor must be diagonal too.
        // A single group also needs equal entries, because one parameter stands for both: L
        // becomes 0.9 and 0.9.
        if (!c.groups.isEmpty())
            L(1, 0) = 0.0;
        if (c.groups.size() == 1)
            L(1, 1) = L(0, 0);
        const velt_matrix G = ProductWithItsTranspose(L);
        velt_vector beta;
        char stop = 0;
        if (c.generalised) {
            ASSERT_TRUE(EstimateGeneralizedFixedCoefficients(s, beta, G));
        } else {
            ASSERT_TRUE(EstimateFixedCoefficients(s, beta, G, stop));
        }
        CovarianceDerivatives d;
        // The derivatives are taken with beta estimated at this same G, which is what the
        // differences around L see at step zero.
        ASSERT_TRUE(
            ComputeCovarianceDerivatives(s, c.groups, beta, G, L, c.ml, !c.groups.isEmpty(), c.estimateSigma2, d, stop))
            << c.name;
        const int P = d.g.size();
        // Three is the lower triangle of a 2 by 2 factor; otherwise the count is that of the
        // groups, 2 or 1 here.
        ASSERT_EQ(P, c.groups.isEmpty() ? 3 : c.groups.size()) << c.name;
        const double h = 1e-4;
        // Minus half of the objective is the log-likelihood itself, so g points uphill in f and H
        // is minus the matrix of second derivatives.
        auto f = [&](const QVector<double>& step) {
            return -0.5 * ObjectiveAt(s, L, c.groups, step, c.ml, c.generalised, c.estimateSigma2);
        };
        // The largest entry of H sets the tolerance for all of them, since a small entry carries
        // the rounding error of differences of the whole objective.
        double scale = 0.0;
        for (int k = 0; k < P; ++k)
            for (int l = 0; l < P; ++l)
                scale = std::max(scale, std::fabs(d.H(k, l)));
        for (int k = 0; k < P; ++k) {
            // A smaller step for the first derivative, whose truncation error grows as (h / L)^2.
            const double hg = 1e-6;
            QVector<double> plus(P), minus(P);
            plus[k] = hg;
            minus[k] = -hg;
            const double gradient = (f(plus) - f(minus)) / (2 * hg);
            // g and H carry a factor of sigma2, which is divided out before they are compared with
            // derivatives of the log-likelihood. The tolerance is absolute for gradients below 1
            // and relative above.
            EXPECT_NEAR(d.g[k] / d.sigma2, gradient, 1e-6 * std::max(1.0, std::fabs(gradient))) << c.name << " g" << k;
            for (int l = 0; l < P; ++l) {
                // On the diagonal, k = l, the two h add up: pp is 2h, mm is -2h, and pm and mp
                // cancel to zero. The formula is then the usual second difference (f(2h) - 2 f(0)
                // + f(-2h)) / (2h)^2, so no separate case is needed.
                QVector<double> pp(P), pm(P), mp(P), mm(P);
                pp[k] += h, pp[l] += h;
                pm[k] += h, pm[l] -= h;
                mp[k] -= h, mp[l] += h;
                mm[k] -= h, mm[l] -= h;
                const double second = (f(pp) - f(pm) - f(mp) + f(mm)) / (4 * h * h);
                EXPECT_NEAR(d.H(k, l) / d.sigma2, -second, 1e-5 * scale / d.sigma2) << c.name << " H" << k << l;
            }
        }
    }
}

TEST_F(NewtonSteps, FitsMeetLme4AndNlme)
{
    for (const LinearFitCase& c : LinearFitCases()) {
        const MixedModelSubjects s = Subjects(c);
        const MixedReference& r = Reference(c.reference);
        const LinearFit fit = FitLinear(s, c.groups, c.ml);
        EXPECT_TRUE(fit.converged) << c.reference << " after " << fit.iterations;
        EXPECT_LT(RelativeDifference(fit.objective, r.Value(QStringLiteral("objective"))), 1e-10) << c.reference;
        const QVector<double> beta = r[QStringLiteral("beta")];
        for (int k = 0; k < beta.size(); ++k)
            EXPECT_LT(RelativeDifference(fit.beta[k], beta[k]), 1e-6) << c.reference << " beta " << k;
        // The objective is flat at the optimum: an objective met to 1e-10 leaves the parameters of
        // either program about 1e-5 / 1e-6 apart, so the covariance parameters are compared on
        // the scale of the largest one, and ours is shown to be no worse an optimum than R's.
        EXPECT_LE(fit.objective, r.Value(QStringLiteral("objective")) * (1 + 1e-12)) << c.reference;
        const QVector<double> covpar = r[QStringLiteral("covpar")];
        const QVector<double> ours = CovarianceParameters(fit, c.groups);
        // The sizes are asserted first because the loop below indexes both lists by the same k.
        ASSERT_EQ(ours.size(), covpar.size()) << c.reference;
        double scale = 0.0;
        for (double value : covpar)
            scale = std::max(scale, std::fabs(value));
        for (int k = 0; k < covpar.size(); ++k)
            EXPECT_NEAR(ours[k], covpar[k], 1e-6 * scale) << c.reference << " covariance " << k;
    }
}

TEST_F(NewtonSteps, StepsThatOnlyRaiseTheObjectiveEndAsNoProgress)
{
    const LinearFitCase c = LinearFitCases()[1];
    const MixedModelSubjects s = Subjects(c);
    velt_matrix L(2, 2);
    L(0, 0) = 0.9;
    L(1, 0) = 0.05;
    L(1, 1) = 0.2;
    velt_matrix G = ProductWithItsTranspose(L);
    velt_vector beta;
    char stop = 0;
    ASSERT_TRUE(EstimateFixedCoefficients(s, beta, G, stop));
    CovarianceDerivatives d;
    ASSERT_TRUE(ComputeCovarianceDerivatives(s, {}, beta, G, L, false, false, true, d, stop));
    // The gradient turned around: every trial step goes uphill, in the linear fit's 30 trials and
    // the generalised fit's 10.
    velt_vector uphill(d.g.size());
    for (int k = 0; k < uphill.size(); ++k)
        uphill[k] = -d.g[k];
    // The starting matrices are kept to be compared entry by entry with EXPECT_EQ: untouched means
    // the same bits, not merely close.
    const velt_matrix G0 = G, L0 = L;
    double radius = 0.7, damping = 0.0;
    EXPECT_EQ(TrustRegionCovarianceUpdate(s, beta, false, false, d.H, uphill, {}, 2, G, radius, damping, L, stop),
              CovarianceUpdate::NoProgress);
    EXPECT_EQ(radius, 0.7);
    char converged = 0;
    // This call goes on with the G, L and radius the first one leaves behind, so the comparisons
    // after it cover both updates.
    EXPECT_EQ(GeneralizedTrustRegionCovarianceUpdate(s, beta, false, true, false, d.H, uphill, {}, false, 2, G, radius,
                                                     L, converged, stop),
              CovarianceUpdate::NoProgress);
    // Running out of trial steps must not be mistaken for convergence, nor for a request to stop.
    EXPECT_EQ(converged, 0);
    EXPECT_EQ(stop, 0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(G(i, j), G0(i, j));
            EXPECT_EQ(L(i, j), L0(i, j));
        }
}

} // namespace

namespace {

TEST_F(NewtonSteps, DerivativesAndStatisticsAreTheSameBitsOnAnyNumberOfThreads)
{
    const LinearFitCase c = LinearFitCases()[1];
    const MixedModelSubjects s = Subjects(c);
    velt_matrix L(2, 2);
    L(0, 0) = 0.9;
    L(1, 0) = 0.05;
    L(1, 1) = 0.2;
    const velt_matrix G = ProductWithItsTranspose(L);
    QVector<double> first;
    for (int threads : PoolSizes()) {
        // The scope object lives until the end of this pass, so both the estimates and the
        // derivatives below run at this pool size.
        const PoolSizeScope size(threads);
        velt_vector beta;
        char stop = 0;
        ASSERT_TRUE(EstimateFixedCoefficients(s, beta, G, stop));
        CovarianceDerivatives d;
        ASSERT_TRUE(ComputeCovarianceDerivatives(s, {}, beta, G, L, false, false, true, d, stop));
        QVector<double> estimates, errors, fixedErrors;
        QVector<QVector<double>> b, bErrors;
        velt_matrix inverse;
        ASSERT_TRUE(ComputeCovarianceParameterStatistics(s, {}, beta, G, false, false, estimates, errors, b, bErrors,
                                                         fixedErrors, inverse, stop));
        // The values are joined in a fixed order, so index k means the same quantity on each pass.
        QVector<double> all = estimates + errors + fixedErrors;
        for (int k = 0; k < d.g.size(); ++k) {
            all << d.g[k];
            for (int l = 0; l < d.g.size(); ++l)
                all << d.H(k, l);
        }
        // The first pass supplies the reference and is compared with itself; later passes are held
        // to its values.
        if (first.isEmpty())
            first = all;
        ASSERT_EQ(all.size(), first.size());
        // Equality is exact on purpose: adding the subjects' contributions in another order could
        // change the last bits, which a tolerance would hide. A NaN fails as well, even on the
        // first pass.
        for (int k = 0; k < all.size(); ++k)
            EXPECT_EQ(all[k], first[k]) << threads << " threads, value " << k;
    }
}

} // namespace
