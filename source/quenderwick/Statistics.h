#pragma once
// The numerical helpers behind the statistics functions of the method plug-ins (StatisticsAPI.h):
// the inverse normal distribution function, the normal-score test and ln Gamma.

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
