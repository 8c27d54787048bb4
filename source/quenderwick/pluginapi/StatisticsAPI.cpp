/*
 * Exposes random deviates, distribution probabilities and multiple-test corrections as free
 * functions, each a single call to its counterpart with the same arguments in the same order.
 * Nothing is checked or stored here, so range checks and failure results are whatever the called
 * function makes of them.
 */
#include "StatisticsAPI.h"

#include "Statistics.h"

double VELT_GetUniformDeviate() { return UniformDeviate(); }
// The caller provides the array and passes its length separately; both go on as given.
void VELT_GetUniformDeviates(double* values, int count) { UniformDeviates(values, count); }
double VELT_GetNormalDeviate() { return NormalDeviate(); }
QVector<double> VELT_GetNormalDeviates(int n) { return NormalDeviates(n); }
double VELT_GetTriangularDeviate(double centre, double width) { return TriangularDeviate(centre, width); }
double VELT_GetExponentialDeviate(double mean) { return ExponentialDeviate(mean); }
int VELT_GetPoissonDeviate(double mean) { return PoissonDeviate(mean); }
// The probability comes first here but after the counts in the binomial functions below. Swapping
// the two still compiles, since double and int convert implicitly: 0.3 passed as n would arrive as
// 0.
int VELT_GetBinomialDeviate(double p, int n) { return BinomialDeviate(p, n); }

// From here to the cumulative binomial, the result comes back through the reference and the
// callee's bool is returned, so callers should test it before using the value.
bool VELT_GetNormalP(double z, double& p) { return NormalP(z, p); }
bool VELT_GetNormalQuantile(double p, double& z) { return NormalQuantile(p, z); }
bool VELT_GetTDistP(double t, int df, double& p) { return TDistP(t, df, p); }
bool VELT_GetFDistP(double F, int df1, int df2, double& p) { return FDistP(F, df1, df2, p); }
bool VELT_GetChiDistP(double x, int df, bool lower, double& p) { return ChiDistP(x, df, lower, p); }
bool VELT_GetPoissonP(int k, double mean, double& p) { return PoissonP(k, mean, p); }
bool VELT_GetBinomialP(int n, int k, double p, double& probability) { return BinomialP(n, k, p, probability); }
bool VELT_GetCumBinomialP(int n, int k, double p, double& probability) { return CumBinomialP(n, k, p, probability); }

QVector<int> VELT_PerformBonferroniCorrection(const QVector<double>& pValues, const VELT_MissingData& missing,
                                              double alpha)
{
    return BonferroniCorrection(pValues, missing, alpha);
}

QVector<int> VELT_PerformHolmCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    return HolmCorrection(pValues, missing, alpha);
}

QVector<int> VELT_PerformSimesCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    return SimesCorrection(pValues, missing, alpha);
}

QVector<int> VELT_PerformFDRCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    return FDRCorrection(pValues, missing, alpha);
}

// Works from a grid of flags where the other corrections take p-values, and needs a proportion
// besides alpha. Both are double, so the compiler will not notice if they are swapped.
QVector<int> VELT_PerformJEFCorrection(const QVector<QVector<bool>>& flags, const VELT_MissingData& missing,
                                       double alpha, double proportion)
{
    return JEFCorrection(flags, missing, alpha, proportion);
}
