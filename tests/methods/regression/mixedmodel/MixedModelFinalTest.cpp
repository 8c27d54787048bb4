// Converged linear fits and their final statistics against lme4 and nlme (mixed.R): the standard
// errors of the fixed coefficients (sqrt(diag(vcov))), the random coefficients (ranef), the
// marginal and conditional means (predict(re.form = NA), fitted), and the covariance-parameter
// standard errors from the observed information written with the N x N matrices in the script;
// EM steps iterated to convergence reach the same optimum, under ML as under REML.

#include "MixedModelEM.h"
#include "MixedModelFitCases.h"
#include "MixedModelStatistics.h"

namespace {

using FinalStatistics = LinearFitProject;

// Gives the largest absolute value, used to scale absolute tolerances. It starts from 0.0, so an
// empty list gives 0.0 and the check that uses it then asks for exact equality; { -3, 2 } gives 3.
double Largest(const QVector<double>& values)
{
    double m = 0.0;
    for (double v : values)
        m = std::max(m, std::fabs(v));
    return m;
}

TEST_F(FinalStatistics, ConvergedFitsReportWhatLme4AndNlmeReport)
{
    for (const LinearFitCase& c : LinearFitCases()) {
        const MixedModelSubjects s = Subjects(c);
        const MixedReference& r = Reference(c.reference);
        // FitLinear re-estimates beta at its last G before it returns, so fit.beta and fit.G
        // belong together. The statistics below rely on that pairing.
        const LinearFit fit = FitLinear(s, c.groups, c.ml);
        ASSERT_TRUE(fit.converged) << c.reference;
        QVector<double> estimates, errors, fixedErrors;
        QVector<QVector<double>> coefficients, coefficientErrors;
        velt_matrix inverse;
        char stop = 0;
        ASSERT_TRUE(ComputeCovarianceParameterStatistics(s, c.groups, fit.beta, fit.G, c.ml, !c.groups.isEmpty(),
                                                         estimates, errors, coefficients, coefficientErrors,
                                                         fixedErrors, inverse, stop))
            << c.reference;
        const QVector<double> sebeta = r[QStringLiteral("sebeta")];
        ASSERT_EQ(fixedErrors.size(), sebeta.size());
        for (int k = 0; k < sebeta.size(); ++k)
            EXPECT_LT(RelativeDifference(fixedErrors[k], sebeta[k]), 1e-6) << c.reference << " se beta " << k;
        const QVector<double> covpar = r[QStringLiteral("covpar")];
        ASSERT_EQ(estimates.size(), covpar.size());
        // The tolerance is scaled by the largest parameter, because a covariance close to zero has
        // no useful relative error of its own.
        for (int k = 0; k < covpar.size(); ++k)
            EXPECT_NEAR(estimates[k], covpar[k], 1e-6 * Largest(covpar)) << c.reference << " estimate " << k;
        // The script's standard errors come one per parameter; ours per column of a group.
        const QVector<double> secovpar = r[QStringLiteral("secovpar")];
        // Works on a copy, since the untouched errors are compared with each other further down.
        // With groups { { 0 }, { 1, 2 } } columns 1 and 2 share one variance, so it stands in
        // errors twice; dropping index 2 leaves one entry per parameter and moves the rest down
        // into the script's positions.
        QVector<double> ours = errors;
        if (c.groups.size() == 2 && c.groups[1].size() == 2)
            ours.remove(2);
        ASSERT_EQ(ours.size(), secovpar.size()) << c.reference;
        for (int k = 0; k < secovpar.size(); ++k)
            EXPECT_LT(RelativeDifference(ours[k], secovpar[k]), 1e-5) << c.reference << " se covariance " << k;
        if (c.groups.size() == 2 && c.groups[1].size() == 2) {
            // Columns of one group share a single parameter, so their errors must agree to the
            // last bit and not just within a tolerance.
            EXPECT_EQ(errors[1], errors[2]) << c.reference;
        }
        // The reference is one flat list, subject after subject with q values each: for q = 2 the
        // second coefficient of subject 3 is at 3 * 2 + 1 = 7.
        const QVector<double> ranef = r[QStringLiteral("ranef")];
        const int q = s.randomCount();
        ASSERT_EQ(coefficients.size() * q, ranef.size()) << c.reference;
        for (int i = 0; i < coefficients.size(); ++i)
            for (int a = 0; a < q; ++a)
                EXPECT_NEAR(coefficients[i][a], ranef[i * q + a], 1e-6 * Largest(ranef))
                    << c.reference << " ranef " << i;
        QVector<velt_vector> marginal, conditional, marginalErrors, conditionalErrors;
        ASSERT_TRUE(ComputeMixedModelMeans(s, {}, fit.beta, fit.G, c.ml, true, marginal, conditional, marginalErrors,
                                           conditionalErrors));
        // Means in the order of the data rows, as R gives them.
        const QVector<double> expectedMarginal = r[QStringLiteral("marginal")];
        const QVector<double> expectedConditional = r[QStringLiteral("conditional")];
        for (int i = 0; i < s.subjectCount(); ++i)
            for (int j = 0; j < s.subjectIds[i].size(); ++j) {
                // Results are stored per subject, the reference per data row. If the first subject
                // owns rows { 0, 2 }, its second mean, marginal[0][1], belongs to
                // expectedMarginal[2].
                const int row = s.subjectIds[i][j];
                EXPECT_LT(RelativeDifference(marginal[i][j], expectedMarginal[row]), 1e-6) << c.reference << " " << row;
                EXPECT_LT(RelativeDifference(conditional[i][j], expectedConditional[row]), 1e-6)
                    << c.reference << " " << row;
                // These errors are only required to be positive; they are not compared with
                // reference values.
                EXPECT_GT(marginalErrors[i][j], 0.0);
                EXPECT_GT(conditionalErrors[i][j], 0.0);
            }
    }
}

TEST_F(FinalStatistics, EmStepsReachTheOptimum)
{
    // The three cases all come from sleepstudy with two random columns, which is why the 2 x 2
    // start below fits each of them: unstructured REML, variance components ML, unstructured ML.
    for (int index : { 1, 2, 0 }) {
        const LinearFitCase c = LinearFitCases()[index];
        const MixedModelSubjects s = Subjects(c);
        const MixedReference& r = Reference(c.reference);
        const bool vc = !c.groups.isEmpty();
        // The start needs positive variances. An EM step from a zero variance predicts zero
        // effects with zero spread and so stays at zero.
        velt_matrix G(2, 2);
        G(0, 0) = 1.0;
        G(1, 1) = 0.1;
        velt_vector beta;
        QVector<velt_vector> coefficients;
        double sigma2 = 0.0;
        char stop = 0;
        bool settled = false;
        // EM converges slowly, hence the high limit. Beta depends on G and is estimated again
        // before every step; running into the limit leaves settled false and fails the check after
        // the loop.
        for (int iteration = 0; iteration < 20000 && !settled; ++iteration) {
            ASSERT_TRUE(EstimateFixedCoefficients(s, beta, G, stop));
            // The step overwrites G, so the old value is kept to measure the largest change of an
            // element.
            const velt_matrix before = G;
            ASSERT_TRUE(MixedModelEMStep(s, c.groups, c.ml, vc, beta, G, coefficients, sigma2, true));
            double change = 0.0;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    change = std::max(change, std::fabs(G(a, b) - before(a, b)));
            settled = change < 1e-14;
        }
        EXPECT_TRUE(settled) << c.reference;
        if (vc) {
            EXPECT_EQ(G(0, 1), 0.0);
        }
        // The last beta was estimated before the final change of G, so it is brought up to date
        // before the objective is taken. Near the optimum an error in G enters the objective only
        // to second order, which makes the tight bound reachable.
        ASSERT_TRUE(EstimateFixedCoefficients(s, beta, G, stop));
        double objective = 0.0;
        ASSERT_TRUE(ComputeMinus2LogLikelihood(s, beta, G, c.ml, objective, sigma2));
        EXPECT_LT(RelativeDifference(objective, r.Value(QStringLiteral("objective"))), 1e-10) << c.reference;
        ASSERT_EQ(coefficients.size(), s.subjectCount());
    }
}

} // namespace
