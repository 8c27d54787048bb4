#pragma once
// The data library's random deviates, distribution functions and multiple-testing corrections, with
// the numerical helpers behind them: the inverse normal distribution function, the normal-score
// test and ln Gamma.

#include "VELT_MissingData.h"

#include <QVector>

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

// The deviates, probabilities and corrections that StatisticsAPI.h offers the plug-ins under the
// VELT_ names (VELT_GetNormalP is NormalP, VELT_PerformHolmCorrection is HolmCorrection); their
// meanings are given there.
double UniformDeviate();
void UniformDeviates(double* values, int count);
double NormalDeviate();
QVector<double> NormalDeviates(int n);
double TriangularDeviate(double centre, double width);
double ExponentialDeviate(double mean);
int PoissonDeviate(double mean);
int BinomialDeviate(double p, int n);
bool NormalP(double z, double& p);
bool NormalQuantile(double p, double& z);
bool TDistP(double t, int df, double& p);
bool FDistP(double F, int df1, int df2, double& p);
bool ChiDistP(double x, int df, bool lower, double& p);
bool PoissonP(int k, double mean, double& p);
bool BinomialP(int n, int k, double p, double& probability);
bool CumBinomialP(int n, int k, double p, double& probability);
QVector<int> BonferroniCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> HolmCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> SimesCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> FDRCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha);
QVector<int> JEFCorrection(const QVector<QVector<bool>>& flags, const VELT_MissingData& missing, double alpha,
                           double proportion);
