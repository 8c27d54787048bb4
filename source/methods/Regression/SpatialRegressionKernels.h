#pragma once
// The numerical kernels of the spatial lag and error fits: the least-squares fit every model starts
// from, the Jacobian term log|I - rW| with its derivatives from the eigenvalues of W, the lag model's
// concentrated likelihood and the error model's score. Each trial value of the searches costs time
// in proportion to N (and the error score N k): nothing N x N is formed inside a search.

#include "SpatialWeightMatrix.h"
#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QVector>

// 2 pi as every Gaussian log-likelihood of these fits takes it.
constexpr double TwoPi = 6.28318530718;

// Throws the plug-in's velt_error for a failed internal check, naming the condition.
[[noreturn]] void FailCheck(const char* condition);

// a + s b.
velt_vector AddScaled(const velt_vector& a, double s, const velt_vector& b);

// Weighted least squares of y on X with weights D: coefficients, fitted values, covariance
// A^-1 RSS / (N - k), the sum of squares (of the fitted values with fittedSquares, else of the
// residuals) and N - k. False when X'DX cannot be inverted within a forward error bound of 0.001 or
// the coefficient solve fails.
bool SolveWeightedLeastSquares(bool fittedSquares, const velt_matrix& X, const velt_diagonal_matrix& D,
                               const velt_vector& y, velt_vector& beta, velt_vector* fitted, velt_matrix* covariance,
                               double* sumOfSquares, double* df);

struct LogDeterminant
{
    double value = 0.0;
    double first = 0.0;
    double second = 0.0;
};

// log|I - rW| = sum of 0.5 log((1 - r a)^2 + (r b)^2) over the eigenvalues a + ib, and its first two
// derivatives in r. All 0 for no eigenvalues.
LogDeterminant LogDetByEigenvalues(const QVector<double>& realParts, const QVector<double>& imaginaryParts, double r);

struct LagLikelihood
{
    double logLikelihood = 0.0;
    double first = 0.0;
    double second = 0.0;
    double sigma2 = 0.0;
    // One half of the second derivative of log|I - rho W|.
    double halfLogDetSecond = 0.0;
};

// The lag model's log-likelihood concentrated on rho, from the cross-products s00 = e0'e0,
// s01 = e0'eL and s11 = eL'eL of the residuals of y and of Wy on X.
LagLikelihood LagConcentratedLikelihood(const QVector<double>& realParts, const QVector<double>& imaginaryParts,
                                        double rho, double s00, double s01, double s11);
// The same from log|I - rho W| and its derivatives at rho, for N objects.
LagLikelihood LagConcentratedLikelihood(const LogDeterminant& logDet, int n, double rho, double s00, double s01,
                                        double s11);

// The error model's generalised least squares at a trial lambda, from products taken once: with
// Omega = (I - lambda W)'(I - lambda W) = I - lambda (W + W') + lambda^2 W'W, X'Omega X and X'Omega y
// are k x k and k sums of lambda-free products, and u = y - X beta gives Wu = Wy - (WX) beta.
class ErrorModelProducts
{
public:
    ErrorModelProducts(const velt_matrix& X, const velt_vector& y, const SparseWeights& W);

    // beta at lambda, and the matrix X'Omega X it solves with; false when the solve fails.
    bool Coefficients(double lambda, velt_vector& beta, velt_matrix* normalMatrix = nullptr) const;
    // The score: L'(lambda) - (N/2) u'(2 lambda W'W - W - W')u / u'Omega u. False when the solve fails.
    bool Score(const QVector<double>& realParts, const QVector<double>& imaginaryParts, double lambda,
               double& score) const;
    // The same from L'(lambda), for N objects.
    bool Score(double lambda, double logDetSlope, int n, double& score) const;

private:
    velt_matrix mX, mWX;
    velt_vector mY, mWy;
    velt_matrix mXX, mXSX, mXWWX;
    velt_vector mXy, mXSy, mXWWy;
};
