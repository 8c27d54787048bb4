/*
 * Solves the small fits and evaluates the likelihood terms that a search over rho or lambda asks
 * for at each trial value. The eigenvalue overloads first reduce the spectrum to a LogDeterminant
 * and then call the overloads that take the Jacobian terms ready made, so a caller with another
 * source for them shares the same formulas. ErrorModelProducts must be built before a search, as
 * its trials reuse the products its constructor forms.
 */
#include "SpatialRegressionKernels.h"

#include "MatrixAPI.h"
#include "PluginError.h"
#include "RegressionFit.h"

#include <QString>

#include <cmath>

void FailCheck(const char* condition)
{
    throw velt_error(QStringLiteral("\"%1\"\n(SpatialRegression)").arg(QString::fromLatin1(condition)).toStdString(),
                     std::string());
}

velt_vector AddScaled(const velt_vector& a, double s, const velt_vector& b)
{
    velt_vector result(a.size());
    for (int i = 0; i < a.size(); ++i)
        result[i] = a[i] + s * b[i];
    return result;
}

bool SolveWeightedLeastSquares(bool fittedSquares, const velt_matrix& X, const velt_diagonal_matrix& D,
                               const velt_vector& y, velt_vector& beta, velt_vector* fitted, velt_matrix* covariance,
                               double* sumOfSquares, double* df)
{
    // Checked only when the caller asks for df, the divisor of the covariance: 5 rows and 5
    // columns leave 0 and throw.
    if (df && X.rows() - X.cols() <= 0)
        FailCheck("*df > 0");
    if (covariance && !df)
        FailCheck("df");
    if (covariance && !fitted)
        FailCheck("meanEstimates");
    return FitRegressionModel(QStringLiteral("Linear"), fittedSquares, X, D, y, beta, false, nullptr, fitted,
                              covariance, sumOfSquares, df);
}

LogDeterminant LogDetByEigenvalues(const QVector<double>& realParts, const QVector<double>& imaginaryParts, double r)
{
    LogDeterminant result;
    for (int j = 0; j < realParts.size(); ++j) {
        const double a = realParts[j];
        // value(j) gives 0 past the end, so an empty imaginary list stands for a real spectrum.
        const double b = imaginaryParts.value(j);
        const double v = (1.0 - r * a) * (1.0 - r * a) + (r * b) * (r * b);
        const double m = a * a + b * b;
        // Half the derivative of v in r. With a = 0.5, b = 0 and r = 1, v is 0.25 and slope -0.25,
        // so first gains -1 and second 1 - 2 = -1, as -a / (1 - ra) and its derivative give.
        const double slope = r * m - a;
        result.value += 0.5 * std::log(v);
        result.first += slope / v;
        result.second += m / v - 2.0 * slope * slope / (v * v);
    }
    return result;
}

LagLikelihood LagConcentratedLikelihood(const QVector<double>& realParts, const QVector<double>& imaginaryParts,
                                        double rho, double s00, double s01, double s11)
{
    return LagConcentratedLikelihood(LogDetByEigenvalues(realParts, imaginaryParts, rho), realParts.size(), rho, s00,
                                     s01, s11);
}

LagLikelihood LagConcentratedLikelihood(const LogDeterminant& logDet, int objects, double rho, double s00, double s01,
                                        double s11)
{
    const double n = objects;
    // The squared length of e0 - rho eL, so no residual vector is needed per trial: s00 = 10, s01
    // = 4, s11 = 5 and rho = 0.4 give 10 - 3.2 + 0.8 = 7.6.
    const double sse = s00 - 2.0 * rho * s01 + rho * rho * s11;
    // Half the derivative of sse in rho, which is why the factor n / 2 of the likelihood becomes n
    // in first.
    const double f = rho * s11 - s01;
    LagLikelihood result;
    result.logLikelihood = logDet.value - (n / 2.0) * (std::log(sse * TwoPi / n) + 1.0);
    result.first = logDet.first - n * f / sse;
    result.second = 2.0 * n * f * f / (sse * sse) - n * s11 / sse + logDet.second;
    result.sigma2 = sse / n;
    result.halfLogDetSecond = 0.5 * logDet.second;
    return result;
}

namespace {

double Dot(const velt_vector& a, const velt_vector& b)
{
    double sum = 0.0;
    for (int i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace

ErrorModelProducts::ErrorModelProducts(const velt_matrix& X, const velt_vector& y, const SparseWeights& W)
    : mX(X), mWX(W.Times(X)), mY(y), mWy(W.Times(y))
{
    mXX = (~X) * X;
    // X'(W + W')X = (WX)'X + X'(WX); X'(W + W')y = (WX)'y + X'(Wy).
    mXSX = (~mWX) * X + (~X) * mWX;
    mXWWX = (~mWX) * mWX;
    mXy = (~X) * y;
    mXSy = (~mWX) * y + (~X) * mWy;
    mXWWy = (~mWX) * mWy;
}

bool ErrorModelProducts::Coefficients(double lambda, velt_vector& beta, velt_matrix* normalMatrix) const
{
    const velt_matrix A = mXX - lambda * mXSX + (lambda * lambda) * mXWWX;
    velt_vector b(mXy.size());
    for (int j = 0; j < b.size(); ++j)
        b[j] = mXy[j] - lambda * mXSy[j] + lambda * lambda * mXWWy[j];
    // Handed over before the solve, so the caller has the matrix even when false is returned.
    if (normalMatrix)
        *normalMatrix = A;
    return VELT_SolveMatrixEquation(A, b, beta, true);
}

bool ErrorModelProducts::Score(const QVector<double>& realParts, const QVector<double>& imaginaryParts, double lambda,
                               double& score) const
{
    return Score(lambda, LogDetByEigenvalues(realParts, imaginaryParts, lambda).first, realParts.size(), score);
}

bool ErrorModelProducts::Score(double lambda, double logDetSlope, int objects, double& score) const
{
    velt_vector beta;
    if (!Coefficients(lambda, beta))
        return false;
    const velt_vector u = mY - mX * beta;
    const velt_vector Wu = mWy - mWX * beta;
    const double uu = Dot(u, u);
    const double uWu = Dot(u, Wu);
    const double WuWu = Dot(Wu, Wu);
    // u'Omega u, equal to the squared length of u - lambda Wu.
    const double omega = uu - 2.0 * lambda * uWu + lambda * lambda * WuWu;
    // The derivative of omega with beta held fixed. Beta minimises omega at this lambda, so its
    // own change with lambda adds nothing to first order. At lambda = 0 the score is logDetSlope +
    // n uWu / uu.
    const double slope = 2.0 * lambda * WuWu - 2.0 * uWu;
    const double n = objects;
    score = logDetSlope - (n / 2.0) * slope / omega;
    return true;
}
