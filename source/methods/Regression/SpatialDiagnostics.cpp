/*
 * Computes the tests and standard errors reported with least squares, spatial lag and spatial
 * error fits: dependence, heteroskedasticity, normality and R-squared. The functions share no
 * state; each takes the fit's residuals and estimates and writes to a result argument. The
 * variance functions of the lag and error models come before their Breusch-Pagan tests, which need
 * the spillover diagonal and the information term found there. False means a solve or inversion
 * failed or a test has too few objects, while a zero denominator gives NaN in the statistic and
 * its p-value.
 */
#include "SpatialDiagnostics.h"

#include "MatrixAPI.h"
#include "ShiftedInverseSums.h"
#include "SpatialRegressionKernels.h"
#include "StatisticsAPI.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double Dot(const velt_vector& a, const velt_vector& b)
{
    double sum = 0.0;
    for (int i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

double Mean(const velt_vector& v) { return v.size() ? v.sum() / v.size() : NaN; }

// a / b, NaN for a zero denominator, so that the report shows no number there.
double Ratio(double a, double b) { return b == 0.0 ? NaN : a / b; }

double Trace(const velt_matrix& m)
{
    double trace = 0.0;
    for (int i = 0; i < m.rows(); ++i)
        trace += m(i, i);
    return trace;
}

// q'A^-1 q through a solve.
bool QuadraticInverse(const velt_matrix& A, const velt_vector& q, double& value)
{
    velt_vector solution;
    if (!VELT_SolveMatrixEquation(A, q, solution, true))
        return false;
    value = Dot(q, solution);
    return true;
}

// The variance regressors: squares of X's columns, a column of ones first for a zero intercept.
velt_matrix VarianceRegressors(const velt_matrix& X, bool zeroIntercept)
{
    const int offset = zeroIntercept ? 1 : 0;
    velt_matrix Z(X.rows(), X.cols() + offset);
    for (int i = 0; i < X.rows(); ++i) {
        if (zeroIntercept)
            Z(i, 0) = 1.0;
        for (int j = 0; j < X.cols(); ++j)
            Z(i, j + offset) = X(i, j) * X(i, j);
    }
    return Z;
}

// With sigma2 = e'e / n these values sum to 0. A residual of 2 with sigma2 = 2 gives 4 / 2 - 1 =
// 1.
velt_vector ScaledSquares(const velt_vector& e, double sigma2)
{
    velt_vector f(e.size());
    for (int i = 0; i < e.size(); ++i)
        f[i] = e[i] * e[i] / sigma2 - 1.0;
    return f;
}

// 0.5 f'Z G^-1 Z'f.
bool HalfExplained(const velt_matrix& Z, const velt_matrix& G, const velt_vector& f, double& value)
{
    // Zf is Z'f. With G = Z'Z the result is half the sum of squares that a regression of f on Z
    // explains; CorrectedBreuschPagan passes a reduced G instead.
    const velt_vector Zf = (~Z) * f;
    if (!QuadraticInverse(G, Zf, value))
        return false;
    value *= 0.5;
    return true;
}

void CheckSizes(const velt_matrix& X, const SparseWeights& W)
{
    if (W.Size() != X.rows())
        FailCheck("spatial_weight_matrix.rows()==N_obs");
}

} // namespace

double ChiSquareP(double value, int df)
{
    double p = NaN;
    // A NaN or infinite statistic, as from a zero denominator in Ratio, gives a NaN p-value
    // instead of reaching the distribution function.
    if (!std::isfinite(value) || !VELT_GetChiDistP(value, df, false, p))
        return NaN;
    return p;
}

double TwoSidedNormalP(double z)
{
    double p = NaN;
    if (!std::isfinite(z) || !VELT_GetNormalP(z, p))
        return NaN;
    // p is taken as the lower tail, so the tail on z's own side is doubled: z = 1.96 has p near
    // 0.975 and z = -1.96 has p near 0.025, and both give about 0.05.
    return z > 0.0 ? 2.0 * (1.0 - p) : 2.0 * p;
}

bool OLSLagrangeMultiplierTests(const velt_matrix& X, const velt_vector& y, const velt_vector& beta,
                                const velt_vector& e, const SparseWeights& W, double sigma2, OLSDependenceTests& tests)
{
    CheckSizes(X, W);
    const velt_vector We = W.Times(e);
    const double a = Dot(e, We);
    const double c = Dot(e, W.Times(y));
    const velt_vector Wfit = W.Times(X * beta);
    // (W Xb)' M (W Xb) with M = I - X (X'X)^-1 X'.
    double projected = 0.0;
    if (!QuadraticInverse((~X) * X, (~X) * Wfit, projected))
        return false;
    // T = tr(W'W + W W) is the variance term of the error score, and J adds to it the part of W X
    // beta that X does not explain. Hence J - T, the denominator of the robust lag test, is that
    // part alone.
    const double T = W.FrobeniusSquare() + W.TraceOfSquare();
    const double J = (Dot(Wfit, Wfit) - projected) / sigma2 + T;
    const double s4 = sigma2 * sigma2;
    tests.error.value = Ratio((a / sigma2) * (a / sigma2), T);
    tests.lag.value = Ratio(c * c, s4 * J);
    // Each robust score has the other kind of dependence taken out. With sigma2 = 1, a = 4, c = 6,
    // T = 4 and J = 8, error is 4, lag 4.5, robust error (4 - 3)^2 / 2 = 0.5 and robust lag 2^2 /
    // 4 = 1. The joint value is 0.5 + 4.5 = 5, the same as error plus robust lag, and has 2
    // degrees of freedom.
    tests.robustError.value = Ratio((a - c * Ratio(T, J)) * (a - c * Ratio(T, J)) / s4, T - Ratio(T * T, J));
    tests.robustLag.value = Ratio((c - a) * (c - a) / s4, J - T);
    tests.sarma.value = tests.robustError.value + tests.lag.value;
    tests.error.p = ChiSquareP(tests.error.value, 1);
    tests.lag.p = ChiSquareP(tests.lag.value, 1);
    tests.robustError.p = ChiSquareP(tests.robustError.value, 1);
    tests.robustLag.p = ChiSquareP(tests.robustLag.value, 1);
    tests.sarma.p = ChiSquareP(tests.sarma.value, 2);
    return true;
}

// Builds half the information matrix of rho, sigma2 and beta, in that order, and inverts it for
// the standard errors. SumShiftedInverse supplies both the traces and the solves, so a singular I
// - rho W ends the call with false. The reduced mean, the spillover diagonal and the rho term of
// the information are kept for LagSpatialBreuschPaganTest. A false return can leave part of result
// already written.
bool LagModelVariances(const velt_matrix& X, const velt_vector& y, const velt_vector& beta, const velt_vector& e,
                       const SparseWeights& W, double rho, double halfLogDetSecond, double sigma2, LagVariances& result)
{
    CheckSizes(X, W);
    const int n = X.rows();
    const int k = X.cols();
    const velt_vector Xb = X * beta;
    // A^-1 X and A^-1 X beta from one solve, its last column the second.
    velt_matrix design(n, k + 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < k; ++j)
            design(i, j) = X(i, j);
        design(i, k) = Xb[i];
    }
    ShiftedInverseSums sums;
    velt_matrix reduced;
    if (!SumShiftedInverse(W, rho, &design, sums, &reduced))
        return false;
    result.reducedMean = velt_vector(n);
    result.reducedDesign = velt_matrix(n, k);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < k; ++j)
            result.reducedDesign(i, j) = reduced(i, j);
        result.reducedMean[i] = reduced(i, k);
    }
    const velt_vector Wy = W.Times(y);
    result.fittedMean = velt_vector(n);
    for (int i = 0; i < n; ++i)
        result.fittedMean[i] = rho * Wy[i] + Xb[i];
    const velt_vector WAXb = W.Times(result.reducedMean);
    const double H = Dot(WAXb, WAXb) + sigma2 * sums.frobenius;
    const velt_matrix XtX = (~X) * X;
    const velt_vector XWAXb = (~X) * WAXb;
    velt_matrix G(k + 2, k + 2);
    // The caller passes half the second derivative of the log-determinant, or NaN when it came
    // from sparse factors. The sums hold tr((W A^-1)^2), which is minus the full derivative, hence
    // the factor -0.5.
    if (std::isnan(halfLogDetSecond))
        halfLogDetSecond = -0.5 * sums.squareOfProduct;
    G(0, 0) = 0.5 * H / sigma2 - halfLogDetSecond;
    G(0, 1) = G(1, 0) = 0.5 * sums.trace / sigma2;
    G(1, 1) = n / (4.0 * sigma2 * sigma2);
    for (int j = 0; j < k; ++j) {
        G(0, j + 2) = G(j + 2, 0) = 0.5 * XWAXb[j] / sigma2;
        for (int l = 0; l < k; ++l)
            G(j + 2, l + 2) = 0.5 * XtX(j, l) / sigma2;
    }
    velt_matrix V;
    if (!VELT_InvertMatrix(G, V) || !VELT_InvertMatrix(XtX, result.XtXInverse))
        return false;
    result.standardErrors.clear();
    // V inverts half the information, so it is twice the covariance and is halved here. With n =
    // 100 and sigma2 = 2, G(1, 1) is 6.25; were it uncoupled, V would be 0.16 and the variance
    // 0.08, which is 2 sigma2^2 / n.
    for (int j = 0; j < k + 2; ++j)
        result.standardErrors << std::sqrt(0.5 * V(j, j));
    result.rhoStandardError = result.standardErrors[0];
    result.informationRhoRho = G(0, 0);
    const double T = W.FrobeniusSquare() + W.TraceOfSquare();
    const double t = sums.squareTrace + sums.crossTrace;
    const double a = Dot(e, W.Times(e)) / sigma2;
    // 0.5 V(0, 0) is the variance of rho. Taking t^2 times it from T allows for rho having been
    // estimated from the same data.
    result.errorDependence.value = Ratio(a * a, T - t * t * 0.5 * V(0, 0));
    result.errorDependence.p = ChiSquareP(result.errorDependence.value, 1);
    result.spilloverDiagonal = sums.diagonal;
    return true;
}

// Gives the standard errors of beta and lambda and tests the error fit for a remaining lag.
// normalInverse must be the inverse of X'B'BX with B = I - lambda W, not yet multiplied by sigma2,
// since both uses here bring sigma2 in themselves. Unlike the lag function, it takes the whole
// second derivative of the log-determinant, not half.
bool ErrorModelVariances(const velt_matrix& X, const velt_vector& y, const SparseWeights& W, double lambda,
                         double logDetSecond, double sigma2, const velt_vector& beta, const velt_matrix& normalInverse,
                         ErrorVariances& result)
{
    CheckSizes(X, W);
    const int n = X.rows();
    const int k = X.cols();
    result.standardErrors.clear();
    for (int j = 0; j < k; ++j)
        result.standardErrors << std::sqrt(sigma2 * normalInverse(j, j));
    ShiftedInverseSums sums;
    if (!SumShiftedInverse(W, lambda, nullptr, sums, nullptr))
        return false;
    // tr(W'W Omega^-1) = tr((W B^-1)'(W B^-1)); tr(W Omega^-1) = the element-wise product of W B^-1
    // and B^-1.
    const double WBSquare = sums.frobenius;
    const double WOmega = sums.withInverse;
    if (std::isnan(logDetSecond))
        logDetSecond = -sums.squareOfProduct;
    // These are halves of the information for lambda and sigma2. Beta is uncorrelated with both,
    // so a 2 x 2 inverse is enough. Y01 reduces to 0.5 tr(W B^-1) / sigma2, because WOmega -
    // lambda WBSquare is that trace.
    const double Y00 = 0.5 * WBSquare - 0.5 * logDetSecond;
    const double Y01 = -0.25 * (2.0 * lambda * WBSquare - 2.0 * WOmega) / sigma2;
    const double Y11 = n / (4.0 * sigma2 * sigma2);
    const double determinant = Y00 * Y11 - Y01 * Y01;
    if (determinant == 0.0 || !std::isfinite(determinant))
        return false;
    result.lambdaStandardError = std::sqrt(0.5 * Y11 / determinant);
    result.informationLambdaLambda = Y00;
    // B = I - lambda W commutes with W, so B W B^-1 is W itself: tr((B W B^-1)'(B W B^-1)) is the
    // sum of W's squares and tr((W B^-1)'(B W B^-1)) = tr(W'W B^-1).
    const double s = sums.crossTrace + sums.squareTrace;
    const velt_vector v = W.Times(X * beta);
    const velt_vector Bv = AddScaled(v, -lambda, W.Times(v));
    // OmegaV is B'B v, formed by two sparse products, so no N x N Omega is needed. Dot(v, OmegaV)
    // is then the squared length of B v, and projected is the share of it that B X explains.
    const velt_vector OmegaV = AddScaled(Bv, -lambda, W.TransposeTimes(Bv));
    const velt_vector XOmegaV = (~X) * OmegaV;
    double projected = 0.0;
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            projected += XOmegaV[a] * normalInverse(a, b) * XOmegaV[b];
    // The last term is s^2 times the variance of lambda: 1 / (2 (Y00 - Y01^2 / Y11)) equals 0.5
    // Y11 / determinant, the square of the standard error above.
    const double D = W.TraceOfSquare() + W.FrobeniusSquare() + (Dot(v, OmegaV) - projected) / sigma2
                     - Ratio(s * s, 2.0 * (Y00 - Y01 * Y01 / Y11));
    const velt_vector u = y - X * beta;
    const velt_vector epsilon = AddScaled(u, -lambda, W.Times(u));
    const velt_vector Wy = W.Times(y);
    const velt_vector BWy = AddScaled(Wy, -lambda, W.Times(Wy));
    const double score = Dot(epsilon, BWy);
    result.lagDependence.value = Ratio(score * score, sigma2 * sigma2 * D);
    result.lagDependence.p = ChiSquareP(result.lagDependence.value, 1);
    result.spilloverDiagonal = sums.diagonal;
    return true;
}

bool ResidualMoranTest(const velt_matrix& X, const SparseWeights& W, const velt_vector& e, MoranResult& result)
{
    CheckSizes(X, W);
    const int n = X.rows();
    const int k = X.cols();
    velt_matrix A;
    if (!VELT_InvertMatrix((~X) * X, A))
        return false;
    // S = W + W'. The moments of e'We / e'e under independence are those of S / 2, since
    // e'We = e'(S / 2)e: F = A X'SX / 2 and q = tr(F); C = tr(S S) / 2 and t1 = tr(A (SX)'(SX)).
    const velt_matrix SX = W.Times(X) + W.TransposeTimes(X);
    const velt_matrix F = 0.5 * (A * ((~X) * SX));
    const double q = Trace(F);
    QHash<qint64, double> symmetric;
    W.ForEach([&](int r, int c, double w) {
        // Each link adds to both (r, c) and (c, r), so a pair linked both ways meets in one sum:
        // weights 0.5 and 1 give 1.5 at each place and C = 2.25. The key is 64 bits wide because r
        // * N passes the int range from about 46,000 objects.
        symmetric[qint64(r) * W.Size() + c] += w;
        symmetric[qint64(c) * W.Size() + r] += w;
    });
    double C = 0.0;
    for (double value : symmetric)
        C += 0.5 * value * value;
    const double t1 = Trace(A * ((~SX) * SX));
    const double t2 = Trace(F * F);
    const double m = n - k;
    // The moments are those of the unscaled ratio e'We / e'e, with the trace of W taken as 0. The
    // factor n / sum(W) enters I, its mean and its variance alike, so z can be worked out without
    // it.
    const double E = -q / m;
    const double V = (C - t1 + 2.0 * t2 - 2.0 * q * q / m) / (m * (m + 2.0));
    const velt_vector We = W.Times(e);
    const double r = Ratio(Dot(e, We), Dot(e, e));
    const double scale = Ratio(n, W.Sum());
    result.I = scale * r;
    result.expectation = scale * E;
    result.variance = scale * scale * V;
    result.z = V > 0.0 ? (r - E) / std::sqrt(V) : NaN;
    result.p = TwoSidedNormalP(result.z);
    return true;
}

// Regresses the scaled squared residuals on the squared regressors and reports the plain and the
// studentised statistic. One column of Z is the constant, either added for a zero intercept or
// already in X, so the degrees of freedom are one fewer than Z's columns.
bool BreuschPaganTest(const velt_matrix& X, const velt_vector& e, double sigma2, bool zeroIntercept, bool ordinaryFit,
                      HeteroskedasticityTests& result)
{
    const int n = e.size();
    const velt_vector f = ScaledSquares(e, sigma2);
    const velt_matrix Z = VarianceRegressors(X, zeroIntercept);
    double unscaled = 0.0;
    if (!HalfExplained(Z, (~Z) * Z, f, unscaled))
        return false;
    double bp = unscaled;
    // Without an intercept the residuals need not average 0, so the statistic is restated with
    // their variance about the mean. With sigma2 = 1 and v = 0.8 it grows by 1 / 0.64 = 1.5625.
    // The Koenker-Bassett value below starts from unscaled and does not take this factor.
    if (ordinaryFit && zeroIntercept) {
        const double mean = Mean(e);
        double v = 0.0;
        for (int i = 0; i < n; ++i)
            v += (e[i] - mean) * (e[i] - mean);
        v /= n;
        bp *= Ratio(sigma2 * sigma2, v * v);
    }
    double spread = 0.0;
    for (int i = 0; i < n; ++i)
        spread += 0.5 * f[i] * f[i] / n;
    result.df = Z.cols() - 1;
    result.breuschPagan = { bp, ChiSquareP(bp, result.df) };
    // Dividing by the mean of f^2 / 2 replaces the variance that normal errors would have by the
    // observed one. With n = 50 and f'f = 200, spread is 2, and an unscaled value of 6 becomes 3.
    const double kb = Ratio(unscaled, spread);
    result.koenkerBassett = { kb, ChiSquareP(kb, result.df) };
    return true;
}

bool JarqueBeraTest(const velt_vector& e, TestResult& result)
{
    const int n = e.size();
    const double mean = Mean(e);
    double m2 = 0.0, m3 = 0.0, m4 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = e[i] - mean;
        m2 += d * d;
        m3 += d * d * d;
        m4 += d * d * d * d;
    }
    const double v = m2 / n;
    const double S = Ratio(m3, std::sqrt(v) * v * n);
    const double K = Ratio(m4, v * v * n);
    // A normal sample has skewness near 0 and kurtosis near 3. With n = 60, S = 0.5 and K = 4 the
    // value is 60 (0.25 / 6 + 1 / 24) = 5. When v is 0, S and K are NaN and so is p, though the
    // call still returns true.
    result.value = n * (S * S / 6.0 + (K - 3.0) * (K - 3.0) / 24.0);
    result.p = ChiSquareP(result.value, 2);
    return true;
}

// Regresses the squared residuals on the regressors, their squares and their cross products, and
// takes n times R-squared as the statistic. Without zeroIntercept the first column of X must be
// the constant: its products with the other columns then supply the constant and the plain
// regressors. columns is set even when too few objects make the call return false.
bool WhiteTest(const velt_matrix& X, const velt_vector& e, bool zeroIntercept, int& columns, TestResult& result)
{
    if (e.size() != X.rows())
        FailCheck("residuals_to_output.size()==X.rows()");
    const int n = X.rows();
    const int k = X.cols();
    const int expected = zeroIntercept ? k * (k + 1) / 2 + k + 1 : k * (k + 1) / 2;
    QVector<velt_vector> built;
    const auto column = [&](auto value) {
        velt_vector c(n);
        for (int i = 0; i < n; ++i)
            c[i] = value(i);
        built << c;
    };
    if (zeroIntercept) {
        column([](int) { return 1.0; });
        for (int a = 0; a < k; ++a)
            column([&](int i) { return X(i, a); });
    }
    for (int a = 0; a < k; ++a)
        for (int b = a; b < k; ++b)
            column([&](int i) { return X(i, a) * X(i, b); });
    if (built.size() != expected)
        FailCheck("cross_term_count==(col_size)");
    // A regressor equal to a product column (a 0/1 dummy and its square) is left out.
    const int regressors = zeroIntercept ? k : k - 1;
    // built[0] is the constant and the plain regressors follow it, so g + 1 is a regressor and the
    // products start at regressors + 1. For X = (1, a, b) the columns are 1, a, b, aa, ab, bb; if
    // a is a dummy, a is dropped and aa stays. Keeping both would make Z'Z singular.
    QVector<bool> drop(built.size(), false);
    for (int c = regressors + 1; c < built.size(); ++c)
        for (int g = 0; g < regressors; ++g) {
            const double sg = built[g + 1].sum();
            if (std::fabs((sg - built[c].sum()) / sg) < 1e-12)
                drop[g + 1] = true;
        }
    QVector<velt_vector> kept;
    for (int c = 0; c < built.size(); ++c)
        if (!drop[c])
            kept << built[c];
    columns = kept.size();
    // An auxiliary fit without residual degrees of freedom is no test.
    if (columns >= n)
        return false;
    velt_matrix Z(n, columns);
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < n; ++i)
            Z(i, c) = kept[c][i];
    velt_vector squares(n);
    for (int i = 0; i < n; ++i)
        squares[i] = e[i] * e[i];
    velt_diagonal_matrix identity;
    VELT_GetIdentityMatrix(n, identity);
    velt_vector coefficients;
    double rss = 0.0, df = 0.0;
    if (!SolveWeightedLeastSquares(false, Z, identity, squares, coefficients, nullptr, nullptr, &rss, &df))
        return false;
    const double mean = Mean(squares);
    double tss = 0.0;
    for (int i = 0; i < n; ++i)
        tss += (squares[i] - mean) * (squares[i] - mean);
    double r2 = Ratio(tss - rss, tss);
    // Rounding can leave rss slightly above tss, which would give a negative statistic. A NaN from
    // tss = 0 fails this comparison and carries through to the p-value.
    if (r2 < 0.0)
        r2 = 0.0;
    result.value = n * r2;
    result.p = ChiSquareP(result.value, columns - 1);
    return true;
}

namespace {

// 0.5 f'Z (Z'Z - g g' / c)^-1 Z'f with g = Z'd.
bool CorrectedBreuschPagan(const velt_matrix& X, const velt_vector& e, double sigma2, const velt_vector& d, double c,
                           bool zeroIntercept, TestResult& result)
{
    const velt_vector f = ScaledSquares(e, sigma2);
    const velt_matrix Z = VarianceRegressors(X, zeroIntercept);
    velt_matrix G = (~Z) * Z;
    const velt_vector g = (~Z) * d;
    // Taking g g' / c from Z'Z allows for the estimated spatial parameter. c must be on the halved
    // scale of the information that the variance functions return, which matches the 0.5 in
    // HalfExplained.
    for (int a = 0; a < G.rows(); ++a)
        for (int b = 0; b < G.cols(); ++b)
            G(a, b) -= g[a] * g[b] / c;
    if (!HalfExplained(Z, G, f, result.value))
        return false;
    result.p = ChiSquareP(result.value, Z.cols() - 1);
    return true;
}

} // namespace

bool ErrorSpatialBreuschPaganTest(const velt_matrix& X, const velt_vector& e, double sigma2,
                                  const velt_vector& spilloverDiagonal, double informationLambdaLambda,
                                  bool zeroIntercept, TestResult& result)
{
    return CorrectedBreuschPagan(X, e, sigma2, spilloverDiagonal, informationLambdaLambda, zeroIntercept, result);
}

bool LagSpatialBreuschPaganTest(const velt_matrix& X, const velt_vector& e, double sigma2, const SparseWeights& W,
                                const velt_vector& reducedMean, const velt_vector& spilloverDiagonal,
                                double informationRhoRho, bool zeroIntercept, TestResult& result)
{
    CheckSizes(X, W);
    const velt_vector w = (~X) * W.Times(reducedMean);
    double quadratic = 0.0;
    if (!QuadraticInverse((~X) * X, w, quadratic))
        return false;
    // Takes from the rho term the part shared with beta, on the same halved scale; what stays is
    // the information on rho once beta is estimated too.
    const double c = informationRhoRho - 0.5 * quadratic / sigma2;
    return CorrectedBreuschPagan(X, e, sigma2, spilloverDiagonal, c, zeroIntercept, result);
}

// The two measures differ once fitted values are not a least squares projection. For y = (1, 2, 3)
// and fitted = (2, 4, 6), sff = 8, syy = 2 and sfy = 4, so the variance ratio is 4 and the squared
// correlation 1. A constant y makes both NaN.
bool SpatialRSquared(const velt_vector& fitted, const velt_vector& y, double& varianceRatio, double& squaredCorrelation)
{
    if (fitted.size() != y.size())
        FailCheck("meanVals_for_Rsquared.size()==y.size()");
    const double mf = Mean(fitted), my = Mean(y);
    double sff = 0.0, syy = 0.0, sfy = 0.0;
    for (int i = 0; i < y.size(); ++i) {
        sff += (fitted[i] - mf) * (fitted[i] - mf);
        syy += (y[i] - my) * (y[i] - my);
        sfy += (fitted[i] - mf) * (y[i] - my);
    }
    varianceRatio = Ratio(sff, syy);
    squaredCorrelation = Ratio(sfy * sfy, sff * syy);
    return true;
}
