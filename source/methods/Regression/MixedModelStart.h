#pragma once
// Starting values of the covariance parameters from one solve of moment equations of the
// minimum-variance quadratic unbiased kind, evaluated at the G passed in (G = 0 makes them those of
// the least-squares residuals): the solution is added to G. The linear fits estimate sigma2 beside
// G (ML and REML members); the generalised fits have sigma2 fixed at 1 or estimated (dispersion).
// Unstructured members solve for every element of G, variance-components members for one value per
// variance group. A sigma2 that comes out zero or negative is refused, G and sigma2 untouched.

#include "MixedModelData.h"

bool InitialCovarianceML(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G, double& sigma2,
                         char& stop);
bool InitialVarianceComponentsML(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                 const velt_vector& beta, velt_matrix& G, double& sigma2, char& stop);
bool InitialCovarianceREML(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G, double& sigma2,
                           char& stop);
bool InitialVarianceComponentsREML(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                   const velt_vector& beta, velt_matrix& G, double& sigma2, char& stop);

// The random-coefficient list receives b_i = G c_i of every subject with the G on entry.
bool InitialGeneralizedCovariance(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G,
                                  QVector<velt_vector>& randomCoefficients, char& stop);
bool InitialGeneralizedVarianceComponents(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                          const velt_vector& beta, velt_matrix& G,
                                          QVector<velt_vector>& randomCoefficients, char& stop);
bool InitialGeneralizedCovarianceDispersion(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G,
                                            QVector<velt_vector>& randomCoefficients, double& sigma2, char& stop);
bool InitialGeneralizedVarianceComponentsDispersion(const MixedModelSubjects& subjects,
                                                    const QVector<QVector<int>>& groups, const velt_vector& beta,
                                                    velt_matrix& G, QVector<velt_vector>& randomCoefficients,
                                                    double& sigma2, char& stop);
