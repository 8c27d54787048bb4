#pragma once
// The EM update of the random-coefficient covariance G, and the fitted marginal and conditional
// means of every observation with their standard errors.

#include "MixedModelData.h"

// G += mean of b_i b_i' / sigma2 minus the mean conditional covariance (diagonal per variance
// group under variance components, a group's increment summed over its columns). sigma2 = Q / n'
// with n' = N under ML and N - p under REML, or 1 when the scale is fixed. False when a subject's
// covariance cannot be formed.
bool MixedModelEMStep(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups, bool ml, bool vc,
                      const velt_vector& beta, velt_matrix& G, QVector<velt_vector>& randomCoefficients, double& sigma2,
                      bool estimateSigma2);

// One vector per subject: X beta, X beta + Z b, and their standard errors; S scales the marginal
// ones (an empty list: ones). A standard error whose variance comes out negative is given as -1.
bool ComputeMixedModelMeans(const MixedModelSubjects& subjects, const QVector<velt_diagonal_matrix>& S,
                            const velt_vector& beta, const velt_matrix& G, bool ml, bool estimateSigma2,
                            QVector<velt_vector>& marginal, QVector<velt_vector>& conditional,
                            QVector<velt_vector>& marginalErrors, QVector<velt_vector>& conditionalErrors);
