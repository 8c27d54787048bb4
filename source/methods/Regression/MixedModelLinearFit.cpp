/*
 * Fits one interval by alternating two updates: the fixed coefficients at the current G, then G by
 * an EM or Newton-Raphson step at those coefficients. The first pass instead records the null
 * objective and replaces G with starting values. Each pass ends by comparing the objective with
 * the previous one, and on convergence FinalStage recomputes the coefficients and all statistics
 * at the final G. The stop flag, shared by most of the steps, tells a cancel from a numerical
 * failure.
 */
#include "MixedModelLinearFit.h"

#include "MixedModelEM.h"
#include "MixedModelFitSteps.h"
#include "MixedModelLikelihood.h"
#include "MixedModelNewton.h"
#include "MixedModelStart.h"
#include "MixedModelStatistics.h"
#include "MixedModelTypeIII.h"
#include "MatrixAPI.h"
#include "MixedModelUtilities.h"
#include "PluginAPI.h"

#include <cmath>

namespace {

void Log(const QString& text) { VELT_AddToLog(text); }

// Chooses among four estimators by covariance structure and by ML or REML; groups matter only
// under variance components. The sigma2 they deliver is dropped, because the objective calculation
// that follows derives it anew from G.
bool StartingValues(const MixedModelSubjects& s, const QVector<QVector<int>>& groups,
                    const MixedModelFitSettings& settings, const velt_vector& beta, velt_matrix& G, char& stop)
{
    double sigma2 = 0.0;
    if (settings.vc)
        return settings.ml ? InitialVarianceComponentsML(s, groups, beta, G, sigma2, stop)
                           : InitialVarianceComponentsREML(s, groups, beta, G, sigma2, stop);
    return settings.ml ? InitialCovarianceML(s, beta, G, sigma2, stop)
                       : InitialCovarianceREML(s, beta, G, sigma2, stop);
}

// The statistics of the converged fit at its final G, with beta re-estimated at that G so that
// every figure belongs to one estimate.
MixedFitOutcome FinalStage(const MixedModelSubjects& s, const QVector<QVector<int>>& groups,
                           const QVector<QVector<int>>& termColumns, const MixedModelFitSettings& settings,
                           const velt_matrix& G, MixedModelFitResult& result)
{
    const char* notCompleted = "The covariance parameter calculation could not be completed";
    char stop = 0;
    // A copy, so that result.beta changes only after both the re-estimate and the objective have
    // succeeded.
    velt_vector beta = result.beta;
    if (!EstimateFixedCoefficients(s, beta, G, stop)
        || !ComputeMinus2LogLikelihood(s, beta, G, settings.ml, result.objective, result.sigma2)) {
        // ComputeMinus2LogLikelihood has no stop flag, so a cancel during it shows only through
        // MixedFitCancelled.
        if (stop || MixedFitCancelled())
            return MixedFitOutcome::Cancelled;
        Log(QString::fromLatin1(notCompleted));
        return MixedFitOutcome::Failed;
    }
    result.beta = beta;
    // Relies on the sigma2 that the objective calculation above has just written for this G.
    result.smallCovariance = NearlySingularCovariance(G, result.sigma2);
    ShowFitStage("Calculating covariance parameter standard errors and random coefficients");
    velt_matrix inverseInformation;
    if (!ComputeCovarianceParameterStatistics(s, groups, beta, G, settings.ml, settings.vc, result.covarianceEstimates,
                                              result.covarianceErrors, result.randomCoefficients, result.randomErrors,
                                              result.fixedErrors, inverseInformation, stop)) {
        if (stop)
            return MixedFitOutcome::Cancelled;
        Log(QString::fromLatin1(notCompleted));
        return MixedFitOutcome::Failed;
    }
    if (!ComputeTypeIIITests(s, termColumns, beta, G, settings.ml, true, result.F, result.df)
        || !ComputeMixedModelMeans(s, {}, beta, G, settings.ml, true, result.marginal, result.conditional,
                                   result.marginalErrors, result.conditionalErrors)) {
        Log(QString::fromLatin1(notCompleted));
        return MixedFitOutcome::Failed;
    }
    return MixedFitOutcome::Fitted;
}

// The decrease of the objective that a full Newton step promises, g'H^-1 g / sigma2 (g and H
// come scaled by sigma2), is below the criterion's share of the objective.
bool AtStationaryPoint(const MixedModelSubjects& s, const QVector<QVector<int>>& groups,
                       const MixedModelFitSettings& settings, const velt_vector& beta, const velt_matrix& G,
                       const velt_matrix& L, double objective)
{
    CovarianceDerivatives d;
    char stop = 0;
    // Without derivatives or a solvable H nothing shows that the point is an optimum, so the
    // answer is false.
    if (!ComputeCovarianceDerivatives(s, groups, beta, G, L, settings.ml, settings.vc, true, d, stop))
        return false;
    velt_vector step;
    if (d.g.size() == 0 || !VELT_SolveMatrixEquation(d.H, d.g, step, true))
        return false;
    double decrease = 0.0;
    for (int k = 0; k < step.size(); ++k)
        decrease += d.g[k] * step[k];
    decrease /= d.sigma2;
    // With a criterion of 0.000001 and an objective of 500, the promised decrease must stay below
    // 0.0005. The absolute values are needed because the objective can be negative.
    return std::isfinite(decrease) && std::fabs(decrease) < settings.criterion * std::fabs(objective);
}

} // namespace

// result is reset first and filled along the way, so it holds a complete fit only when the outcome
// is Fitted.
MixedFitOutcome FitLinearMixedModel(const MixedModelSubjects& s, const QVector<QVector<int>>& groups,
                                    const QVector<QVector<int>>& termColumns, const MixedModelFitSettings& settings,
                                    MixedModelFitResult& result)
{
    result = MixedModelFitResult();
    const int q = s.randomCount();
    velt_matrix G(q, q), L;
    char stop = 0;
    // These live outside the loop, like G and L, because each Newton step continues from the trust
    // radius, damping and factor that the last one left.
    double previous = 0.0, current = 0.0, radius = 0.0, damping = 0.0;
    // Captures stop by reference and so sees its state at the moment of the call; a cancel returns
    // without logging the failure text.
    const auto failed = [&stop](const char* text) {
        if (stop)
            return MixedFitOutcome::Cancelled;
        Log(QString::fromLatin1(text));
        return MixedFitOutcome::Failed;
    };
    // Iteration 0 sets the starting values and the covariance steps begin with iteration 1. The
    // loop ends only through a return.
    for (int iteration = 0;;) {
        if (!EstimateFixedCoefficients(s, result.beta, G, stop))
            return failed("Could not obtain fixed regression coefficients");
        if (iteration == 0) {
            // previous has to be set here, because the convergence test at the end of this same
            // pass already compares against it.
            if (!ComputeMinus2LogLikelihood(s, result.beta, G, settings.ml, previous, result.sigma2))
                return failed("The log-likelihood could not be calculated.");
            result.nullObjective = previous;
            if (!StartingValues(s, groups, settings, result.beta, G, stop))
                return failed("Could not obtain initial values for covariance parameter calculation");
            // The estimate is made non-negative definite before it is factored, so that L belongs
            // to the G that the steps start from.
            ForceNonNegativeDefinite(G);
            L = CovarianceFactor(G, settings.vc);
        } else if (settings.em) {
            QVector<velt_vector> coefficients;
            // The EM step works on a copy, so result.sigma2 keeps the value of the last objective
            // calculation. The coefficients it returns are not used; FinalStage computes the
            // reported ones.
            double sigma2 = result.sigma2;
            if (!MixedModelEMStep(s, groups, settings.ml, settings.vc, result.beta, G, coefficients, sigma2, true))
                return failed("The covariance parameter calculation could not be completed");
        } else {
            const CovarianceUpdate update = NewtonRaphsonCovarianceStep(s, groups, iteration, result.beta, settings.ml,
                                                                        settings.vc, G, radius, damping, L, stop);
            if (update == CovarianceUpdate::Failed)
                return failed("The covariance parameter calculation could not be completed");
            if (update == CovarianceUpdate::NoProgress) {
                // No trial step lowers the objective. At the optimum up to rounding that is
                // convergence; anywhere else the iterations are stuck.
                if (stop)
                    return MixedFitOutcome::Cancelled;
                if (AtStationaryPoint(s, groups, settings, result.beta, G, L, previous))
                    return FinalStage(s, groups, termColumns, settings, G, result);
                Log(QStringLiteral("Newton-Raphson iteration procedure failed to converge."));
                return MixedFitOutcome::Failed;
            }
        }
        // beta is still the estimate made before G moved. The next pass, or FinalStage if this was
        // the last, estimates it again at the new G.
        if (!ComputeMinus2LogLikelihood(s, result.beta, G, settings.ml, current, result.sigma2)) {
            if (MixedFitCancelled())
                return MixedFitOutcome::Cancelled;
            Log(QStringLiteral("The log-likelihood could not be calculated."));
            return MixedFitOutcome::Failed;
        }
        // Relative to the new value: going from 1000 to 999.9 gives about -0.0001, which meets a
        // criterion of 0.001 but not one of 0.00001. A NaN compares false, so the fit is not taken
        // as converged.
        const double change = (current - previous) / current;
        if (std::fabs(change) < settings.criterion)
            return FinalStage(s, groups, termColumns, settings, G, result);
        ++iteration;
        previous = current;
        Log(std::isfinite(current) ? QString::asprintf("Log-likelihood is %f", current)
                                   : QStringLiteral("The log-likelihood could not be calculated."));
        Log(std::isfinite(change) ? QString::asprintf("Fractional change is %12.11f", change)
                                  : QStringLiteral("The fractional change could not be calculated."));
        const char* text = settings.em ? "Performing EM iterations..." : "Performing Newton-Raphson iterations...";
        if (MixedFitCancelled() || !ShowFitProgress(int(iteration * 100.0 / settings.maxIterations), text))
            return MixedFitOutcome::Cancelled;
        // Tested after convergence, so a fit that converges in the last permitted pass still
        // counts. With maxIterations = 20, passes 0 to 19 can run: the starting values and at most
        // 19 updates.
        if (iteration >= settings.maxIterations) {
            Log(QStringLiteral("Newton-Raphson iteration procedure failed to converge."));
            return MixedFitOutcome::Failed;
        }
    }
}
