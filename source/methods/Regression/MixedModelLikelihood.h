#pragma once
// Generalised least-squares fixed coefficients and minus twice the (restricted) log-likelihood of
// a mixed model for a given covariance G of the random coefficients: the linear model with the
// residual variance profiled out, and the linearised generalised models with it fixed at 1 or
// profiled. Every Gaussian term takes 2 pi as 6.28318530718.

#include "MixedModelData.h"

constexpr double MixedTwoPi = 6.28318530718;

// False when the solve fails, a subject's covariance cannot be formed or the user cancels; on a
// cancel the stop flag is set.
bool EstimateFixedCoefficients(const MixedModelSubjects& subjects, velt_vector& beta, const velt_matrix& G, char& stop);
// ML (ml true) or REML objective with sigma2 = Q / n' profiled out. False on a cancel or when a
// log-determinant cannot be formed.
bool ComputeMinus2LogLikelihood(const MixedModelSubjects& subjects, const velt_vector& beta, const velt_matrix& G,
                                bool ml, double& value, double& sigma2);

bool EstimateGeneralizedFixedCoefficients(const MixedModelSubjects& subjects, velt_vector& beta, const velt_matrix& G);
// sigma2 receives Q / n' in both cases; the objective uses it only when estimateSigma2 is set.
// Every failure sets the stop flag.
bool ComputeGeneralizedMinus2LogLikelihood(const MixedModelSubjects& subjects, const velt_vector& beta,
                                           const velt_matrix& G, bool ml, bool estimateSigma2, double& value,
                                           double& sigma2, char& stop);
