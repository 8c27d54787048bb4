#pragma once
// Wald tests that all fixed coefficients of a model term are zero, from the generalised
// least-squares covariance of the fixed coefficients at the fitted G: F = beta_t' Cov_t^-1 beta_t / k
// with Cov = sigma2 (sum X_i' V_i^-1 X_i)^-1 and k the term's number of fitted columns. sigma2 is
// Q / N under ML, Q / (N - p) under REML, or 1 when the scale is fixed.

#include "MixedModelData.h"

#include <QVector>

// termColumns: per model term the positions of its columns in beta (none: F = 0 with 0 degrees of
// freedom). False when a subject's covariance or the information cannot be inverted; the outputs
// are then empty.
bool ComputeTypeIIITests(const MixedModelSubjects& subjects, const QVector<QVector<int>>& termColumns,
                         const velt_vector& beta, const velt_matrix& G, bool ml, bool estimateSigma2,
                         QVector<double>& F, QVector<int>& df);
