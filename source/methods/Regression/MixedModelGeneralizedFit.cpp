/*
 * Fits a Poisson or logistic mixed model by repeated linearisation. Each outer pass replaces the
 * responses by working responses around the current estimates, and the inner iterations then fit
 * beta and G to that linear mixed model. The first pass finds starting values and refines them by
 * EM steps; later passes use trust-region Newton steps, or EM when the settings ask for it. Once
 * the penalized likelihood settles between passes, the final stage computes the statistics from
 * the last working model and returns the means to the response scale.
 */
#include "MixedModelGeneralizedFit.h"

#include "MixedModelEM.h"
#include "MixedModelFitSteps.h"
#include "MixedModelLikelihood.h"
#include "MixedModelNewton.h"
#include "MixedModelStart.h"
#include "MixedModelStatistics.h"
#include "MixedModelTypeIII.h"
#include "MixedModelUtilities.h"
#include "PluginAPI.h"

#include <cmath>

namespace {

// The mean of a linear predictor under the model's link.
double MeanOf(double eta, bool poisson) { return poisson ? std::exp(eta) : 1.0 / (1.0 + std::exp(-eta)); }

// Holds one fit and is meant for a single call of Fit. The inputs and the result are held by
// reference, so they must outlive the object. Estimates carry over from one linearisation to the
// next through the members and mResult.beta.
class GeneralizedFit
{
public:
    GeneralizedFit(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                   const QVector<QVector<int>>& termColumns, const MixedModelFitSettings& settings,
                   MixedModelFitResult& result)
        : mData(subjects), mGroups(groups), mTermColumns(termColumns), mSettings(settings), mResult(result)
    {
    }

    MixedFitOutcome Fit();

private:
    void Linearise(bool first);
    // A calculation can also return false because the user stopped it, so cancellation is tested
    // before anything is logged; otherwise a cancel would be reported as a numerical failure.
    MixedFitOutcome Failed(const char* text)
    {
        if (mStop || MixedFitCancelled())
            return MixedFitOutcome::Cancelled;
        VELT_AddToLog(QString::fromLatin1(text));
        return MixedFitOutcome::Failed;
    }
    bool StartingValues();
    MixedFitOutcome InnerIterations(int k, bool firstPass);
    MixedFitOutcome FinalStage();

    const MixedModelSubjects& mData;
    const QVector<QVector<int>>& mGroups;
    const QVector<QVector<int>>& mTermColumns;
    const MixedModelFitSettings& mSettings;
    MixedModelFitResult& mResult;
    // The working model of the current linearisation, and the weights of the marginal means.
    MixedModelSubjects mWorking;
    QVector<velt_diagonal_matrix> mMarginalWeights;
    // Random coefficients per subject, from the latest covariance step; the next linearisation
    // expands around them.
    QVector<velt_vector> mRandom;
    velt_matrix mG;
    // The lower factor of mG. Each change of mG by starting values or EM renews it, so that a
    // Newton step receives a factor that matches.
    velt_matrix mL;
    double mSigma2 = 1.0;
    // Handed to each Newton step and kept from one linearisation to the next.
    double mRadius = 0.0;
    // Shared with the calculations that can be interrupted; nonzero makes Failed return Cancelled.
    char mStop = 0;
};

// Builds the working model from the original responses in mData, never from earlier working
// responses. Designs and ids in mWorking stay as copied by Fit, which must come first because the
// responses are replaced by index. Residual factors are rebuilt in each pass, so any W of the
// input is not used.
void GeneralizedFit::Linearise(bool first)
{
    const bool poisson = mSettings.poisson;
    const int p = mData.fixedCount();
    const int q = mData.randomCount();
    double total = 0.0;
    int count = 0;
    for (const velt_vector& y : mData.y) {
        total += y.sum();
        count += y.size();
    }
    const double mean = count > 0 ? total / count : 0.0;
    mWorking.W.clear();
    mMarginalWeights.clear();
    for (int i = 0; i < mData.subjectCount(); ++i) {
        const velt_vector& y = mData.y[i];
        const int n = y.size();
        velt_vector z(n);
        velt_diagonal_matrix W(n, 1.0), S(n, 1.0);
        for (int j = 0; j < n; ++j) {
            if (first) {
                // There are no estimates yet, so the link is applied to shifted responses that
                // avoid the logarithm of 0 at single zero counts and at 0 or 1 outcomes. A
                // logistic y of 0 gives log(0.1), about -2.3, and 1 gives log(10.1), about 2.3. W
                // and S remain 1 in this pass.
                z[j] = poisson ? std::log(mean + y[j]) : std::log(y[j] / (1.1 - y[j]) + 0.1);
                continue;
            }
            double marginal = 0.0, random = 0.0;
            for (int c = 0; c < p; ++c)
                marginal += mData.X[i](j, c) * mResult.beta[c];
            // A subject without a coefficient vector of the right length is expanded around its
            // fixed part alone.
            if (i < mRandom.size() && mRandom[i].size() == q)
                for (int a = 0; a < q; ++a)
                    random += mData.Z[i](j, a) * mRandom[i][a];
            const double eta = marginal + random;
            const double mu = MeanOf(eta, poisson), muMarginal = MeanOf(marginal, poisson);
            // This is the derivative of the link at mu, and also the variance factor of the
            // working response: mu(1 - mu) times the derivative squared is 1 / (mu(1 - mu)). For a
            // logistic eta of 0, mu is 0.5 and W is 4, so y = 1 gives z = 0 + 0.5 * 4 = 2.
            W(j) = poisson ? 1.0 / mu : 1.0 / (mu * (1.0 - mu));
            S(j) = poisson ? 1.0 / muMarginal : 1.0 / (muMarginal * (1.0 - muMarginal));
            z[j] = eta + (y[j] - mu) * W(j);
        }
        mWorking.y[i] = z;
        mWorking.W << W;
        mMarginalWeights << S;
    }
}

bool GeneralizedFit::StartingValues()
{
    if (mSettings.dispersion)
        return mSettings.vc
                   ? InitialGeneralizedVarianceComponentsDispersion(mWorking, mGroups, mResult.beta, mG, mRandom,
                                                                    mSigma2, mStop)
                   : InitialGeneralizedCovarianceDispersion(mWorking, mResult.beta, mG, mRandom, mSigma2, mStop);
    return mSettings.vc ? InitialGeneralizedVarianceComponents(mWorking, mGroups, mResult.beta, mG, mRandom, mStop)
                        : InitialGeneralizedCovariance(mWorking, mResult.beta, mG, mRandom, mStop);
}

// Fitted here means only that the pass ended without an error or a cancel, even if it used up
// maxIterations; Fit decides on convergence.
MixedFitOutcome GeneralizedFit::InnerIterations(int k, bool firstPass)
{
    const int q = mData.randomCount();
    char innerStop = 0;
    for (int j = 0; j < mSettings.maxIterations && !innerStop; ++j) {
        // The model without random effects is refitted for each linearisation, so that
        // nullObjective refers to the same working responses as the final objective. The beta
        // found here is replaced just below by the one for the current mG.
        if (j == 0) {
            const velt_matrix zero(q, q);
            double sigma2 = 0.0;
            if (!EstimateGeneralizedFixedCoefficients(mWorking, mResult.beta, zero))
                return Failed("Estimates for the fixed regression coefficients could not be obtained");
            // Only a stop ends the fit at this point. Another failure does not, since no later
            // iteration reads nullObjective.
            if (!ComputeGeneralizedMinus2LogLikelihood(mWorking, mResult.beta, zero, mSettings.ml, mSettings.dispersion,
                                                       mResult.nullObjective, sigma2, mStop)
                && mStop)
                return MixedFitOutcome::Cancelled;
        }
        if (!EstimateGeneralizedFixedCoefficients(mWorking, mResult.beta, mG))
            return Failed("Estimates for the fixed regression coefficients could not be obtained");
        if (firstPass && j == 0) {
            if (!StartingValues())
                return Failed("Initial values for the covariance parameter calculation could not be obtained");
            // Starting values may lie outside the valid range of a covariance, so they are
            // repaired before being factored.
            ForceNonNegativeDefinite(mG);
            mL = CovarianceFactor(mG, mSettings.vc);
        } else if (firstPass || mSettings.em) {
            if (!MixedModelEMStep(mWorking, mGroups, mSettings.ml, mSettings.vc, mResult.beta, mG, mRandom, mSigma2,
                                  mSettings.dispersion))
                return Failed("The covariance parameter calculation could not be completed");
            if (firstPass)
                ForceNonNegativeDefinite(mG);
            mL = CovarianceFactor(mG, mSettings.vc);
        } else {
            const CovarianceUpdate update = GeneralizedNewtonRaphsonCovarianceStep(
                mWorking, mGroups, firstPass, j, innerStop, mResult.beta, mSettings.ml, mSettings.vc, mG, mRandom,
                mSigma2, mSettings.dispersion, mRadius, mL, mStop);
            if (update == CovarianceUpdate::Failed)
                return Failed("The covariance parameter calculation could not be completed");
            // No trial improves this linearisation: the outer iterations decide on convergence.
            if (update == CovarianceUpdate::NoProgress)
                innerStop = 1;
        }
        // Inner iterations count as fractions of an outer one: with limits of 30 and 100, k = 2
        // and j = 14 give (2 + 0.5) * 100 / 100 = 2.5 percent.
        const double percent = (k + double(j + 1) / mSettings.maxIterations) * 100.0 / mSettings.maxNonlinearIterations;
        if (MixedFitCancelled() || !ShowFitProgress(int(percent), "Performing nonlinear iterations...")) {
            mStop = 1;
            return MixedFitOutcome::Cancelled;
        }
    }
    return MixedFitOutcome::Fitted;
}

MixedFitOutcome GeneralizedFit::FinalStage()
{
    const char* notCompleted = "The covariance parameter calculation could not be completed";
    // Beta is estimated once more because the last covariance step changed mG after beta had been
    // computed.
    if (!EstimateGeneralizedFixedCoefficients(mWorking, mResult.beta, mG)
        || !ComputeGeneralizedMinus2LogLikelihood(mWorking, mResult.beta, mG, mSettings.ml, mSettings.dispersion,
                                                  mResult.objective, mSigma2, mStop))
        return Failed(notCompleted);
    mResult.sigma2 = mSettings.dispersion ? mSigma2 : 1.0;
    mResult.smallCovariance = NearlySingularCovariance(mG, mResult.sigma2);
    ShowFitStage("Calculating covariance parameter standard errors and random coefficients");
    bool done = false;
    if (mSettings.dispersion) {
        // Required by the call but not used afterwards.
        velt_matrix inverseInformation;
        done = ComputeCovarianceParameterStatistics(mWorking, mGroups, mResult.beta, mG, mSettings.ml, mSettings.vc,
                                                    mResult.covarianceEstimates, mResult.covarianceErrors,
                                                    mResult.randomCoefficients, mResult.randomErrors,
                                                    mResult.fixedErrors, inverseInformation, mStop);
    } else {
        done = ComputeGeneralizedCovarianceStatistics(
            mWorking, mGroups, mResult.beta, mG, mSettings.ml, mSettings.vc, mResult.covarianceEstimates,
            mResult.covarianceErrors, mResult.randomCoefficients, mResult.randomErrors, mResult.fixedErrors, mStop);
        // The fixed scale of 1 is no estimate of the fit.
        if (done && mResult.covarianceEstimates.size() > mResult.covarianceErrors.size())
            mResult.covarianceEstimates.removeLast();
    }
    if (!done)
        return Failed(notCompleted);
    // These are still linear predictors. The errors go straight into the result because the
    // weights passed here already bring them to the response scale.
    QVector<velt_vector> marginal, conditional;
    if (!ComputeTypeIIITests(mWorking, mTermColumns, mResult.beta, mG, mSettings.ml, mSettings.dispersion, mResult.F,
                             mResult.df)
        || !ComputeMixedModelMeans(mWorking, mMarginalWeights, mResult.beta, mG, mSettings.ml, mSettings.dispersion,
                                   marginal, conditional, mResult.marginalErrors, mResult.conditionalErrors))
        return Failed(notCompleted);
    // The list is taken by value, so the inverse link is applied to a copy. A Poisson predictor of
    // 0 becomes a mean of 1, a logistic one 0.5.
    const auto means = [this](QVector<velt_vector> predictors) {
        for (velt_vector& eta : predictors)
            for (int j = 0; j < eta.size(); ++j)
                eta[j] = MeanOf(eta[j], mSettings.poisson);
        return predictors;
    };
    mResult.marginal = means(marginal);
    mResult.conditional = means(conditional);
    return MixedFitOutcome::Fitted;
}

MixedFitOutcome GeneralizedFit::Fit()
{
    mResult = MixedModelFitResult();
    const int q = mData.randomCount();
    mWorking = mData;
    mG = velt_matrix(q, q);
    double previous = 0.0;
    for (int k = 0; k < mSettings.maxNonlinearIterations; ++k) {
        const bool firstPass = k == 0;
        Linearise(firstPass);
        const MixedFitOutcome inner = InnerIterations(k, firstPass);
        if (inner != MixedFitOutcome::Fitted)
            return inner;
        double current = 0.0, sigma2 = 0.0;
        if (!ComputeGeneralizedMinus2LogLikelihood(mWorking, mResult.beta, mG, mSettings.ml, mSettings.dispersion,
                                                   current, sigma2, mStop)
            && (mStop || MixedFitCancelled()))
            return MixedFitOutcome::Cancelled;
        // With previous at 0 the first pass gives a change of 1, so a criterion below 1 forces at
        // least a second linearisation. Going from 250 to 200 gives -0.25, hence the absolute
        // value below. If current is 0 the quotient is infinite or NaN, the test fails and the
        // iterations go on.
        const double change = (current - previous) / current;
        VELT_AddToLog(QString::asprintf("Penalized log-likelihood is %f", current));
        VELT_AddToLog(QString::asprintf("Fractional change is %f", change));
        if (std::fabs(change) < mSettings.criterion)
            return FinalStage();
        previous = current;
    }
    // Estimates of a linearisation that has not settled are no fit.
    VELT_AddToLog(QStringLiteral("The nonlinear iteration procedure failed to converge."));
    return MixedFitOutcome::Failed;
}

} // namespace

// The result is cleared at the start and filled along the way, so it is complete only when Fitted
// is returned.
MixedFitOutcome FitGeneralizedMixedModel(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                         const QVector<QVector<int>>& termColumns,
                                         const MixedModelFitSettings& settings, MixedModelFitResult& result)
{
    GeneralizedFit fit(subjects, groups, termColumns, settings, result);
    return fit.Fit();
}
