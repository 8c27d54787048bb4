#pragma once
// One interval of a spatial regression: the least-squares fit, or the lag or error model by maximum
// likelihood with rho or lambda found by bisection on the concentrated likelihood's derivative
// between the poles that the extreme eigenvalues of W set, then the standard errors, tests,
// information criteria and the values per object that the report and the datasets take.

#include "SpatialDiagnostics.h"
#include "SpatialWeightMatrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QString>
#include <QVector>

#include <limits>
#include <memory>

class SparseJacobian;

enum class SpatialRegressionType { Lag, Error, OLS };

// "Spatial lag" and "Spatial error", compared exactly; any other text is least squares.
SpatialRegressionType SpatialRegressionTypeOf(const QString& text);

struct CoefficientTest
{
    double estimate = 0.0;
    double standardError = 0.0;
    double z = 0.0;
    double p = 0.0;
};

struct SpatialRegressionFit
{
    SpatialRegressionType type = SpatialRegressionType::OLS;
    QVector<CoefficientTest> coefficients;
    // rho for the lag model, lambda for the error model.
    CoefficientTest spatial;
    double sigma2ML = 0.0;
    double sigma2 = 0.0;
    double rss = 0.0, r2 = 0.0, adjustedR2 = 0.0, F = 0.0, Fp = 0.0;
    double spatialR2 = 0.0, squaredCorrelation = 0.0;
    double logLikelihood = 0.0, olsLogLikelihood = 0.0;
    double aic = 0.0, sic = 0.0;
    TestResult likelihoodRatio;
    // Least squares.
    OLSDependenceTests dependence;
    MoranResult moran;
    double conditionNumber = 0.0;
    TestResult jarqueBera;
    int whiteColumns = 0;
    TestResult white;
    HeteroskedasticityTests heteroskedasticity;
    // Lag and error: the spatial Breusch-Pagan test and the Lagrange multiplier test the model leaves.
    TestResult spatialBreuschPagan;
    TestResult remainingDependence;
    // Degrees of freedom of the Breusch-Pagan tests.
    int bpDf = 0;
    velt_vector estimatedMean, lesagePace, residuals, meanStandardErrors;
};

struct SpatialRegressionInput
{
    velt_matrix X;
    velt_vector y;
    SparseWeights W;
    // W's eigenvalues, or, for a large W with a symmetric similar form, its sparse log-determinant
    // (then the eigenvalues are left empty).
    QVector<double> realParts, imaginaryParts;
    std::shared_ptr<SparseJacobian> sparseJacobian;
    SpatialRegressionType type = SpatialRegressionType::OLS;
    bool zeroIntercept = false;
    // The interval and its middle time as the messages show them.
    QString intervalText, timeText;
};

enum class EstimationOutcome { Fitted, Skipped, Cancelled };

// Logs why an interval is skipped or the run cancelled. The progress section the caller pushed for
// the interval is popped once, when the parameters are found or on a way out before that.
EstimationOutcome EstimateSpatialRegression(const SpatialRegressionInput& input, SpatialRegressionFit& fit);

// The bounds 1 / min + 0.0001 and 1 / max - 0.0001 of the search; false when an extreme real part
// is below 1e-12 in absolute value.
bool SearchBounds(const QVector<double>& realParts, double& lower, double& upper);
bool SearchBounds(double smallest, double largest, double& lower, double& upper);

// Bisection on the sign of the derivative: starts on the side of 0 the derivative at 0 points to
// and halves until the half-width is at most 1e-8. progress(i) is called with the iteration
// number and false cancels. False for a cancel or a failed evaluation (failed set).
bool Bisect(double lower, double upper, const std::function<bool(double, double&)>& derivative,
            const std::function<bool(int)>& progress, double& estimate, bool& failed);

// Bisect's steps and estimate for a derivative g + h where g, the slope of log|I - rW| for a real
// spectrum, falls with r and costs a factorisation, and h costs little: g(m) >= g(p) for m < p and
// g(m) <= g(p) for m > p, so a step's sign is settled without g wherever g at a point already taken
// settles it beyond rounding, and g is taken at the step only where it does not. The secant on
// g + h takes its first points near the root, which settle most steps, starting with Newton's step
// when g'(0) is given. evaluations, when given, counts the points where g was taken.
bool BisectBySlopeBounds(double lower, double upper, const std::function<bool(double, double&)>& logDetSlope,
                         const std::function<bool(double, double&)>& rest, const std::function<bool(int)>& progress,
                         double& estimate, bool& failed, int* evaluations = nullptr,
                         double logDetCurvatureAtZero = std::numeric_limits<double>::quiet_NaN());
