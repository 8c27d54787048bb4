#pragma once
// The tests a spatial regression reports after its fit: the coefficient variances of the lag and
// error models from their information matrices with the Lagrange multiplier test each leaves over,
// the Lagrange multiplier tests of the least-squares residuals, Moran's I of those residuals, the
// Breusch-Pagan, Koenker-Bassett and White tests, their spatial forms for the lag and error models,
// the Jarque-Bera test and the two R-squared measures. Each returns false when one of its
// inversions or auxiliary fits fails. A statistic whose denominator is zero comes out as NaN.

#include "SpatialWeightMatrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QVector>

struct TestResult
{
    double value = 0.0;
    double p = 0.0;
};

struct OLSDependenceTests
{
    TestResult lag, error, robustLag, robustError, sarma;
};

bool OLSLagrangeMultiplierTests(const velt_matrix& X, const velt_vector& y, const velt_vector& beta,
                                const velt_vector& e, const SparseWeights& W, double sigma2, OLSDependenceTests& tests);

struct LagVariances
{
    // (I - rho W)^-1 X beta and rho W y + X beta.
    velt_vector reducedMean, fittedMean;
    // rho, sigma2, then beta_1 .. beta_k.
    QVector<double> standardErrors;
    double rhoStandardError = 0.0;
    velt_matrix XtXInverse;
    // The (rho, rho) element of the halved information matrix.
    double informationRhoRho = 0.0;
    TestResult errorDependence;
    // (I - rho W)^-1 X, whose rows give the standard errors of the means, and diag(W (I - rho W)^-1).
    velt_matrix reducedDesign;
    velt_vector spilloverDiagonal;
};

// halfLogDetSecond (and logDetSecond below) NaN: taken from the sums over (I - rho W)^-1 the
// variances go through anyway, for a fit that has no eigenvalues of W.
bool LagModelVariances(const velt_matrix& X, const velt_vector& y, const velt_vector& beta, const velt_vector& e,
                       const SparseWeights& W, double rho, double halfLogDetSecond, double sigma2,
                       LagVariances& result);

struct ErrorVariances
{
    QVector<double> standardErrors;
    double lambdaStandardError = 0.0;
    double informationLambdaLambda = 0.0;
    TestResult lagDependence;
    // diag(W (I - lambda W)^-1).
    velt_vector spilloverDiagonal;
};

// beta and the normal matrix X'Omega X at lambda are the fit's; logDetSecond is L''(lambda).
bool ErrorModelVariances(const velt_matrix& X, const velt_vector& y, const SparseWeights& W, double lambda,
                         double logDetSecond, double sigma2, const velt_vector& beta, const velt_matrix& normalInverse,
                         ErrorVariances& result);

struct MoranResult
{
    double I = 0.0;
    // E(I) and Var(I) of least-squares residuals under independence; z does not depend on N / S0.
    double expectation = 0.0;
    double variance = 0.0;
    double z = 0.0;
    double p = 0.0;
};

bool ResidualMoranTest(const velt_matrix& X, const SparseWeights& W, const velt_vector& e, MoranResult& result);

struct HeteroskedasticityTests
{
    TestResult breuschPagan, koenkerBassett;
    int df = 0;
};

// The variance regressors are the squares of X's columns, with a column of ones put first for a
// zero-intercept model; ordinaryFit rescales the zero-intercept least-squares statistic.
bool BreuschPaganTest(const velt_matrix& X, const velt_vector& e, double sigma2, bool zeroIntercept, bool ordinaryFit,
                      HeteroskedasticityTests& result);

bool JarqueBeraTest(const velt_vector& e, TestResult& result);

// columns: the auxiliary design's column count after duplicates went; the test has columns - 1
// degrees of freedom.
bool WhiteTest(const velt_matrix& X, const velt_vector& e, bool zeroIntercept, int& columns, TestResult& result);

// The Breusch-Pagan test of the lag or error model's residuals, its information matrix corrected
// for the spatial parameter; spilloverDiagonal is diag(W (I - r W)^-1) at the estimate.
bool ErrorSpatialBreuschPaganTest(const velt_matrix& X, const velt_vector& e, double sigma2,
                                  const velt_vector& spilloverDiagonal, double informationLambdaLambda,
                                  bool zeroIntercept, TestResult& result);
bool LagSpatialBreuschPaganTest(const velt_matrix& X, const velt_vector& e, double sigma2, const SparseWeights& W,
                                const velt_vector& reducedMean, const velt_vector& spilloverDiagonal,
                                double informationRhoRho, bool zeroIntercept, TestResult& result);

// The variance of the fitted values over that of y, and their squared correlation with y.
bool SpatialRSquared(const velt_vector& fitted, const velt_vector& y, double& varianceRatio,
                     double& squaredCorrelation);

// The upper-tail chi-square probability; NaN for a statistic that is not finite.
double ChiSquareP(double value, int df);
// The two-sided normal probability of z.
double TwoSidedNormalP(double z);
