#pragma once
// Newton-Raphson steps of the covariance parameters in the elements of the lower Cholesky factor L
// of G (G = L L', positive semi-definite for any L): the analytic gradient and negative Hessian of
// the (restricted) log-likelihood, with beta and a profiled sigma2 re-estimated at every G, both
// times sigma2, and the trust-region updates that move L by an accepted step.
// Parameters: the lower triangle of L column by column (unstructured), or one per variance group
// (variance components, whose factor stays diagonal).

#include "MixedModelData.h"

struct CovarianceDerivatives
{
    velt_vector g; // sigma2 times the gradient of the log-likelihood
    velt_matrix H; // sigma2 times its negative Hessian
    double sigma2 = 1.0;
    QVector<velt_vector> randomCoefficients; // b_i = G Z_i'V_i^-1 r_i with the G of the call
};

// profileSigma2: sigma2 = Q / n' is profiled out (linear and dispersion fits), else fixed at 1.
// False when a subject's covariance cannot be formed or the user cancels (stop flag set).
bool ComputeCovarianceDerivatives(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                  const velt_vector& beta, const velt_matrix& G, const velt_matrix& L, bool ml, bool vc,
                                  bool profileSigma2, CovarianceDerivatives& out, char& stop);

// Up to 30 trials; radius and damping as the linear fit keeps them between iterations.
CovarianceUpdate TrustRegionCovarianceUpdate(const MixedModelSubjects& subjects, const velt_vector& beta, bool ml,
                                             bool vc, const velt_matrix& H, const velt_vector& g,
                                             const QVector<QVector<int>>& groups, int iteration, velt_matrix& G,
                                             double& savedRadius, double& damping, velt_matrix& L, char& stop);
CovarianceUpdate NewtonRaphsonCovarianceStep(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                             int iteration, const velt_vector& beta, bool ml, bool vc, velt_matrix& G,
                                             double& savedRadius, double& damping, velt_matrix& L, char& stop);

// Up to 10 trials; from the fifth inner iteration a trial within 1e-10 of the objective is taken
// as convergence (converged set). Running out of trials is NoProgress, converged left clear.
CovarianceUpdate GeneralizedTrustRegionCovarianceUpdate(const MixedModelSubjects& subjects, const velt_vector& beta,
                                                        bool ml, bool estimateSigma2, bool vc, const velt_matrix& H,
                                                        const velt_vector& g, const QVector<QVector<int>>& groups,
                                                        bool firstPass, int innerIndex, velt_matrix& G, double& radius,
                                                        velt_matrix& L, char& converged, char& stop);
CovarianceUpdate GeneralizedNewtonRaphsonCovarianceStep(const MixedModelSubjects& subjects,
                                                        const QVector<QVector<int>>& groups, bool firstPass,
                                                        int innerIndex, char& converged, const velt_vector& beta,
                                                        bool ml, bool vc, velt_matrix& G,
                                                        QVector<velt_vector>& randomCoefficients, double& sigma2,
                                                        bool estimateSigma2, double& radius, velt_matrix& L,
                                                        char& stop);
