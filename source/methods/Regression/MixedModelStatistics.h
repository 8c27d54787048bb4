#pragma once
// Final statistics of a converged mixed-model fit: the covariance parameters with standard errors
// from the observed information profiled over beta (REML: of the restricted likelihood), the
// standard errors of the fixed coefficients, and the random coefficients of every subject with
// theirs. A standard error whose variance comes out negative, or that has no invertible
// information behind it, is given as -1.

#include "MixedModelData.h"

#include <QVector>

// Linear fits and the generalised fits with an estimated scale. Estimates (appended): sigma2 G(k, l)
// for k <= l row by row (unstructured) or sigma2 G(k, k) for every column (variance components),
// then sigma2. Standard errors: one per estimate (variance components: a group's on each of its
// columns, 0 for a column in no group). inverseInformation receives the inverse of half the
// information, replaced only when it can be inverted. False on a cancel (stop flag set).
bool ComputeCovarianceParameterStatistics(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                          const velt_vector& beta, const velt_matrix& G, bool ml, bool vc,
                                          QVector<double>& estimates, QVector<double>& standardErrors,
                                          QVector<QVector<double>>& randomCoefficients,
                                          QVector<QVector<double>>& randomErrors, QVector<double>& fixedErrors,
                                          velt_matrix& inverseInformation, char& stop);

// The generalised fits with the scale fixed at 1: estimates G(a, b) in parameter order (or the
// diagonal), then 1.0; the standard errors one shorter.
bool ComputeGeneralizedCovarianceStatistics(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                            const velt_vector& beta, const velt_matrix& G, bool ml, bool vc,
                                            QVector<double>& estimates, QVector<double>& standardErrors,
                                            QVector<QVector<double>>& randomCoefficients,
                                            QVector<QVector<double>>& randomErrors, QVector<double>& fixedErrors,
                                            char& stop);
