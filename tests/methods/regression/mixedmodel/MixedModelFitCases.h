#pragma once
// The reference data sets of mixed.R in the per-subject form, read through the interval loader,
// and a small fit loop of the kernels as a fit driver runs them: starting values at G = 0, the
// covariance repair, then Newton-Raphson steps with beta re-estimated at every G until the
// objective settles.

#include "MixedModelFixture.h"
#include "MixedModelFitSteps.h"
#include "MixedModelLikelihood.h"
#include "MixedModelNewton.h"
#include "MixedModelStart.h"
#include "MixedModelUtilities.h"

#include "MatrixAPI.h"

struct LinearFitCase
{
    const char* reference;
    const char* table;
    const char* response;
    QVector<DesignColumn> fixed;
    QVector<DesignColumn> random;
    QVector<QVector<int>> groups; // empty: unstructured
    bool ml;
};

inline DesignColumn Centred(const char* name, double centre)
{
    const QString key = QString::fromLatin1(name);
    return [key, centre](const QMap<QString, QVector<double>>& d, int j) { return d[key][j] - centre; };
}

inline DesignColumn CentredTimes(const char* name, double centre, const char* factor, bool when)
{
    const QString key = QString::fromLatin1(name), f = QString::fromLatin1(factor);
    return [=](const QMap<QString, QVector<double>>& d, int j) {
        return (d[f][j] == (when ? 1.0 : 0.0)) ? d[key][j] - centre : 0.0;
    };
}

inline QVector<LinearFitCase> LinearFitCases()
{
    const QVector<DesignColumn> sleep { One(), Field("Days") };
    const QVector<DesignColumn> orthoFixed { One(), Centred("age", 11), Field("Male") };
    const QVector<DesignColumn> orthoSlope { One(), Centred("age", 11) };
    const QVector<DesignColumn> orthoBySex { One(), CentredTimes("age", 11, "Male", true),
                                             CentredTimes("age", 11, "Male", false) };
    return {
        { "sleep_us_ml", "sleepstudy.dbf", "Reaction", sleep, sleep, {}, true },
        { "sleep_us_reml", "sleepstudy.dbf", "Reaction", sleep, sleep, {}, false },
        { "sleep_vc_ml", "sleepstudy.dbf", "Reaction", sleep, sleep, { { 0 }, { 1 } }, true },
        { "sleep_vc_reml", "sleepstudy.dbf", "Reaction", sleep, sleep, { { 0 }, { 1 } }, false },
        { "ortho_us_ml", "orthodont.dbf", "distance", orthoFixed, orthoSlope, {}, true },
        { "ortho_us_reml", "orthodont.dbf", "distance", orthoFixed, orthoSlope, {}, false },
        { "ortho_grouped_ml", "orthodont.dbf", "distance", orthoFixed, orthoBySex, { { 0 }, { 1, 2 } }, true },
        { "ortho_grouped_reml", "orthodont.dbf", "distance", orthoFixed, orthoBySex, { { 0 }, { 1, 2 } }, false },
    };
}

// A project holding one reference case's table, read back into the per-subject form.
class LinearFitProject : public MixedModelProject
{
protected:
    MixedModelSubjects Subjects(const LinearFitCase& c)
    {
        Import(QString::fromLatin1(c.table));
        QVector<double> subject;
        const auto data = Load(QString::fromLatin1(c.response), QStringLiteral("Subject"), subject);
        return SubjectsOf(data, QString::fromLatin1(c.response), subject, c.fixed, c.random);
    }
};

struct LinearFit
{
    bool converged = false;
    int iterations = 0;
    velt_vector beta;
    velt_matrix G;
    velt_matrix L;
    double objective = 0.0;
    double sigma2 = 0.0;
};

// The lower Cholesky factor of a non-negative definite G (a zero pivot gives a zero column).
inline velt_matrix FactorOf(const velt_matrix& G)
{
    velt_matrix copy = G;
    return CovarianceFactor(copy, false);
}

inline LinearFit FitLinear(const MixedModelSubjects& s, const QVector<QVector<int>>& groups, bool ml,
                           int maxIterations = 200)
{
    LinearFit fit;
    const int q = s.randomCount();
    const bool vc = !groups.isEmpty();
    fit.G = velt_matrix(q, q);
    char stop = 0;
    EXPECT_TRUE(EstimateFixedCoefficients(s, fit.beta, fit.G, stop));
    double sigma2 = 0.0;
    bool started = vc ? (ml ? InitialVarianceComponentsML(s, groups, fit.beta, fit.G, sigma2, stop)
                            : InitialVarianceComponentsREML(s, groups, fit.beta, fit.G, sigma2, stop))
                      : (ml ? InitialCovarianceML(s, fit.beta, fit.G, sigma2, stop)
                            : InitialCovarianceREML(s, fit.beta, fit.G, sigma2, stop));
    EXPECT_TRUE(started);
    ForceNonNegativeDefinite(fit.G);
    fit.L = FactorOf(fit.G);
    if (vc)
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j)
                if (i != j)
                    fit.L(i, j) = 0.0, fit.G(i, j) = 0.0;
    double radius = 0.0, damping = 0.0;
    double previous = 0.0;
    for (int iteration = 1; iteration <= maxIterations; ++iteration) {
        EXPECT_TRUE(EstimateFixedCoefficients(s, fit.beta, fit.G, stop));
        EXPECT_TRUE(ComputeMinus2LogLikelihood(s, fit.beta, fit.G, ml, fit.objective, fit.sigma2));
        fit.iterations = iteration;
        if (iteration > 1 && std::fabs(fit.objective - previous) <= 1e-14 * std::fabs(fit.objective)) {
            fit.converged = true;
            break;
        }
        previous = fit.objective;
        const CovarianceUpdate update =
            NewtonRaphsonCovarianceStep(s, groups, iteration, fit.beta, ml, vc, fit.G, radius, damping, fit.L, stop);
        if (update == CovarianceUpdate::Failed)
            break;
        if (update == CovarianceUpdate::NoProgress) {
            // No trial lowers the objective: at the optimum up to rounding when it has settled.
            fit.converged = true;
            break;
        }
    }
    EXPECT_TRUE(EstimateFixedCoefficients(s, fit.beta, fit.G, stop));
    EXPECT_TRUE(ComputeMinus2LogLikelihood(s, fit.beta, fit.G, ml, fit.objective, fit.sigma2));
    return fit;
}

// The reported covariance parameters sigma2 G(k, l), k <= l row by row (unstructured) or the
// diagonal of every group's first column (grouped), then sigma2.
inline QVector<double> CovarianceParameters(const LinearFit& fit, const QVector<QVector<int>>& groups)
{
    QVector<double> out;
    const int q = fit.G.rows();
    if (groups.isEmpty()) {
        for (int k = 0; k < q; ++k)
            for (int l = k; l < q; ++l)
                out << fit.sigma2 * fit.G(k, l);
    } else {
        for (int k = 0; k < q; ++k)
            out << fit.sigma2 * fit.G(k, k);
    }
    out << fit.sigma2;
    return out;
}
