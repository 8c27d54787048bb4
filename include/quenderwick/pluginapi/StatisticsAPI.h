#pragma once
// Random deviates, distribution functions, the standard normal quantile and multiple-testing
// corrections offered to the method plug-ins. Deviates draw from the library's random streams (one
// thread at a time); the rest keep no shared state.

#include "quenderwick_export.h"

#include "VELT_MissingData.h"

#include <QVector>

// Deviates.
QUENDERWICK_EXPORT double VELT_GetUniformDeviate();
// The next count uniform deviates at once, the same numbers as count calls of VELT_GetUniformDeviate.
QUENDERWICK_EXPORT void VELT_GetUniformDeviates(double* values, int count);
QUENDERWICK_EXPORT double VELT_GetNormalDeviate();
QUENDERWICK_EXPORT QVector<double> VELT_GetNormalDeviates(int n);
// Symmetric triangular on [centre - width/2, centre + width/2] with its mode at the centre.
QUENDERWICK_EXPORT double VELT_GetTriangularDeviate(double centre, double width);
QUENDERWICK_EXPORT double VELT_GetExponentialDeviate(double mean);
// 0 when the mean is not positive.
QUENDERWICK_EXPORT int VELT_GetPoissonDeviate(double mean);
QUENDERWICK_EXPORT int VELT_GetBinomialDeviate(double p, int n);

// Probabilities: false when the computation fails; the output is then not to be used.
// P(Z <= z).
QUENDERWICK_EXPORT bool VELT_GetNormalP(double z, double& p);
// z with P(Z <= z) = p; false unless 0 < p < 1.
QUENDERWICK_EXPORT bool VELT_GetNormalQuantile(double p, double& z);
// P(-|t| <= T <= |t|) for df degrees of freedom.
QUENDERWICK_EXPORT bool VELT_GetTDistP(double t, int df, double& p);
// P(F(df1, df2) > F).
QUENDERWICK_EXPORT bool VELT_GetFDistP(double F, int df1, int df2, double& p);
// P(chi-square(df) <= x) when lower, else P(chi-square(df) > x).
QUENDERWICK_EXPORT bool VELT_GetChiDistP(double x, int df, bool lower, double& p);
// P(fewer than k events) for a Poisson mean.
QUENDERWICK_EXPORT bool VELT_GetPoissonP(int k, double mean, double& p);
// P(exactly k successes in n trials); a normal approximation when np > 20 and n(1-p) > 20.
QUENDERWICK_EXPORT bool VELT_GetBinomialP(int n, int k, double p, double& probability);
// P(at least k successes in n trials).
QUENDERWICK_EXPORT bool VELT_GetCumBinomialP(int n, int k, double p, double& probability);

// Corrections: the indices of the objects judged significant among those not missing.
QUENDERWICK_EXPORT QVector<int> VELT_PerformBonferroniCorrection(const QVector<double>& pValues,
                                                                 const VELT_MissingData& missing, double alpha);
QUENDERWICK_EXPORT QVector<int> VELT_PerformHolmCorrection(const QVector<double>& pValues,
                                                           const VELT_MissingData& missing, double alpha);
QUENDERWICK_EXPORT QVector<int> VELT_PerformSimesCorrection(const QVector<double>& pValues,
                                                            const VELT_MissingData& missing, double alpha);
QUENDERWICK_EXPORT QVector<int> VELT_PerformFDRCorrection(const QVector<double>& pValues,
                                                          const VELT_MissingData& missing, double alpha);
// flags[r][i]: object i was significant in randomization r.
QUENDERWICK_EXPORT QVector<int> VELT_PerformJEFCorrection(const QVector<QVector<bool>>& flags,
                                                          const VELT_MissingData& missing, double alpha,
                                                          double proportion);
