#pragma once
// Random deviates, distribution functions, the standard normal quantile and multiple-testing
// corrections offered to the method plug-ins. Deviates draw from the library's random streams (one
// thread at a time); the rest keep no shared state.

#include "VELT_MissingData.h"

#include <QVector>

// Deviates.
double VELT_GetUniformDeviate();
double VELT_GetNormalDeviate();
QVector<double> VELT_GetNormalDeviates(int n);
// Symmetric triangular on [centre - width/2, centre + width/2] with its mode at the centre.
double VELT_GetTriangularDeviate(double centre, double width);
double VELT_GetExponentialDeviate(double mean);
// 0 when the mean is not positive.
int VELT_GetPoissonDeviate(double mean);
int VELT_GetBinomialDeviate(double p, int n);

// Probabilities: false when the computation fails; the output is then not to be used.
// P(Z <= z).
bool VELT_GetNormalP(double z, double& p);
// z with P(Z <= z) = p; false unless 0 < p < 1.
bool VELT_GetNormalQuantile(double p, double& z);
// P(-|t| <= T <= |t|) for df degrees of freedom.
bool VELT_GetTDistP(double t, int df, double& p);
// P(F(df1, df2) > F).
bool VELT_GetFDistP(double F, int df1, int df2, double& p);
// P(chi-square(df) <= x) when lower, else P(chi-square(df) > x).
bool VELT_GetChiDistP(double x, int df, bool lower, double& p);
// P(fewer than k events) for a Poisson mean.
bool VELT_GetPoissonP(int k, double mean, double& p);
// P(exactly k successes in n trials); a normal approximation when np > 20 and n(1-p) > 20.
bool VELT_GetBinomialP(int n, int k, double p, double& probability);
// P(at least k successes in n trials).
bool VELT_GetCumBinomialP(int n, int k, double p, double& probability);

// Corrections: the indices of the objects judged significant among those not missing.
QVector<int> VELT_PerformBonferroniCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> VELT_PerformHolmCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> VELT_PerformSimesCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> VELT_PerformFDRCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
// flags[r][i]: object i was significant in randomization r.
QVector<int> VELT_PerformJEFCorrection(const QVector<QVector<bool>>& flags, const VELT_MissingData& missing,
                                       double alpha, double proportion);

// Library-internal: the inverse of the standard normal distribution function (relative error below
// 1.15e-9). Clears errno; p outside [0, 1] sets EDOM and gives 0, p = 0 or 1 sets ERANGE and gives
// -HUGE_VAL or +HUGE_VAL.
double InverseNormalCDF(double p);
// Library-internal: InverseNormalCDF with p below 0 giving -HUGE_VAL and above 1 giving +HUGE_VAL.
double InverseNormalCDFClamped(double p);
// Library-internal: whether ascending values look like the output of a normal-score transform: the
// values k = n/2 and k = n/10 (counted from 0) lie within 0.00001 of the standard normal quantile of
// (k + 0.5)/n. False for no values.
bool LooksLikeNormalScores(const QVector<double>& ascending);
// Library-internal: ln Gamma(x) for x > 0.
double LogGamma(double x);
