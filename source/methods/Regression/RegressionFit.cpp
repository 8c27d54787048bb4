#include "RegressionFit.h"

#include "MatrixAPI.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// An iteration that has not settled after this many updates does not converge; the update that
// settles must come before it.
constexpr int MaximumUpdates = 30;
// Every estimate's change relative to the estimate itself, measured against the estimate's size
// plus EstimateFloor so that an estimate of exactly 0, whose relative change is undefined, settles
// when its change is below 1e-18.
constexpr double EstimateTolerance = 1e-10;
constexpr double EstimateFloor = 1e-8;

// Numerically stable ln(1 + e^eta).
double Log1pExp(double eta) { return eta > 0.0 ? eta + std::log1p(std::exp(-eta)) : std::log1p(std::exp(eta)); }

double Logistic(double eta)
{
    return eta >= 0.0 ? 1.0 / (1.0 + std::exp(-eta)) : std::exp(eta) / (1.0 + std::exp(eta));
}

bool AllFinite(const velt_vector& v)
{
    for (int i = 0; i < v.size(); ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

bool Invert(const velt_matrix& m, bool direct, velt_matrix& inverse)
{
    return direct ? VELT_InvertMatrix(m, inverse) : GuardedInverse(m, inverse);
}

// No degrees of freedom left means the caller skipped its check of rows against columns.
void CheckDegreesOfFreedom(const double* df, double residualDf)
{
    if (df && residualDf <= 0)
        throw std::logic_error("*df > 0");
}

void WriteFit(const velt_vector& beta, const velt_vector& means, double statistic, double residualDf,
              velt_vector& estimates, velt_vector* meanEstimates, double* fitStatistic, double* df)
{
    estimates = beta;
    if (meanEstimates)
        *meanEstimates = means;
    if (fitStatistic)
        *fitStatistic = statistic;
    if (df)
        *df = residualDf;
}

bool FitLinear(bool zeroIntercept, const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y,
               velt_vector& estimates, velt_vector* meanEstimates, velt_matrix* covariance, double* fitStatistic,
               double* df)
{
    const int n = X.rows();
    const int k = X.cols();
    const velt_matrix B = (~X) * W;
    const velt_matrix A = B * X;
    velt_matrix inverse;
    if (!GuardedInverse(A, inverse))
        return false;
    velt_vector beta;
    if (!VELT_SolveMatrixEquation(A, B * y, beta, true) || !AllFinite(beta))
        return false;
    const velt_vector fitted = X * beta;
    double residualSquares = 0.0;
    double fittedSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        residualSquares += W(i) * (y[i] - fitted[i]) * (y[i] - fitted[i]);
        fittedSquares += W(i) * fitted[i] * fitted[i];
    }
    const double residualDf = n - k;
    CheckDegreesOfFreedom(df, residualDf);
    if (covariance) {
        if (!df)
            throw std::logic_error("df");
        if (!meanEstimates)
            throw std::logic_error("meanEstimates");
    }
    WriteFit(beta, fitted, zeroIntercept ? fittedSquares : residualSquares, residualDf, estimates, meanEstimates,
             fitStatistic, df);
    if (covariance)
        *covariance = inverse * (residualSquares / residualDf);
    return true;
}

// Iteratively reweighted least squares with the canonical link of the kind. The iteration ends when
// every estimate has settled, and fails as not converging when an estimate becomes infinite or
// undefined, when the information matrix no longer inverts once the estimates have moved, or when
// the limit of updates is reached. Data that a direction of the estimates separates (its linear
// predictor never below 0 where y is 1 and never above 0 where y is 0) have no finite estimates:
// the estimates grow along that direction at every update, so they meet one of these ends.
bool FitIteratively(RegressionKind kind, bool zeroIntercept, const velt_matrix& X, const velt_diagonal_matrix& W,
                    const velt_vector& y, velt_vector& estimates, bool invertDirectly, bool* converged,
                    velt_vector* meanEstimates, velt_matrix* covariance, double* fitStatistic, double* df)
{
    const bool logistic = kind == RegressionKind::Logistic;
    const int n = X.rows();
    const int k = X.cols();
    const velt_matrix B = (~X) * W;
    velt_matrix inverse;
    if (!VELT_InvertMatrix(B * X, inverse))
        return false;
    velt_vector z(n);
    for (int i = 0; i < n; ++i)
        z[i] = logistic ? std::log(y[i] / (1.5 - y[i]) + 0.5) : std::log(y[i] + 0.5);
    velt_vector beta = inverse * (B * z);

    const auto notConverged = [converged] {
        if (converged)
            *converged = false;
        return false;
    };
    velt_vector mean(n);
    velt_diagonal_matrix variance(n);
    // The variances times the working response, v(eta + (y - mean)/v) = v eta + (y - mean), formed
    // without the division so that a variance that rounds to 0 does not turn 0/0 into the estimates.
    velt_vector weightedResponse(n);
    // Means, variances and the weighted working response at beta; the statistic is the kind's fit
    // statistic there. A logistic mean's complement is taken from -eta, so that the variance and
    // the residual of a probability next to 1 keep their digits.
    const auto evaluate = [&](double& statistic) {
        const velt_vector eta = X * beta;
        statistic = 0.0;
        for (int i = 0; i < n; ++i) {
            double residual = 0.0;
            if (logistic) {
                const double p = Logistic(eta[i]);
                const double q = Logistic(-eta[i]);
                mean[i] = p;
                variance(i) = p * q;
                residual = y[i] * q - (1.0 - y[i]) * p;
                statistic += -2.0 * W(i) * (y[i] * eta[i] - Log1pExp(eta[i]));
            } else {
                mean[i] = std::exp(eta[i]);
                variance(i) = mean[i];
                residual = y[i] - mean[i];
                statistic += W(i) * (y[i] * eta[i] - mean[i]);
            }
            weightedResponse[i] = variance(i) * eta[i] + residual;
        }
    };

    double statistic = 0.0;
    bool settled = false;
    for (int updates = 0;;) {
        evaluate(statistic);
        const velt_matrix BV = B * variance;
        if (!Invert(BV * X, invertDirectly, inverse))
            return updates == 0 ? false : notConverged();
        if (settled)
            break;
        const velt_vector next = inverse * (B * weightedResponse);
        if (!AllFinite(next))
            return notConverged();
        settled = true;
        for (int j = 0; j < k; ++j)
            if (!(std::fabs(next[j] - beta[j]) <= EstimateTolerance * (std::fabs(beta[j]) + EstimateFloor)))
                settled = false;
        beta = next;
        if (++updates == MaximumUpdates)
            return notConverged();
    }
    if (!std::isfinite(statistic) || !AllFinite(mean))
        return notConverged();

    const int m = zeroIntercept ? k : k - 1;
    const double residualDf = n - m - 1;
    CheckDegreesOfFreedom(df, residualDf);
    WriteFit(beta, mean, statistic, residualDf, estimates, meanEstimates, fitStatistic, df);
    if (covariance)
        *covariance = inverse;
    return true;
}

} // namespace

RegressionKind RegressionKindOf(const QString& type)
{
    if (type == QLatin1String("Linear"))
        return RegressionKind::Linear;
    if (type == QLatin1String("Logistic"))
        return RegressionKind::Logistic;
    if (type == QLatin1String("Poisson"))
        return RegressionKind::Poisson;
    return RegressionKind::Unknown;
}

bool GuardedInverse(const velt_matrix& m, velt_matrix& inverse)
{
    const int n = m.rows();
    if (n == 0 || m.cols() != n)
        return false;
    velt_matrix identity(n, n);
    for (int i = 0; i < n; ++i)
        identity(i, i) = 1.0;
    velt_matrix solution;
    QVector<double> bounds;
    if (!VELT_SolveMatrixEquations(m, identity, solution, bounds))
        return false;
    for (double bound : bounds)
        if (!(bound <= 0.001))
            return false;
    inverse = solution;
    return true;
}

bool FitRegressionModel(const QString& type, bool zeroIntercept, const velt_matrix& X, const velt_diagonal_matrix& W,
                        const velt_vector& y, velt_vector& estimates, bool invertDirectly, bool* converged,
                        velt_vector* meanEstimates, velt_matrix* covariance, double* fitStatistic, double* df)
{
    const RegressionKind kind = RegressionKindOf(type);
    if (kind == RegressionKind::Unknown || X.cols() == 0 || X.rows() != y.size() || W.rows() != y.size())
        return false;
    if (kind == RegressionKind::Linear)
        return FitLinear(zeroIntercept, X, W, y, estimates, meanEstimates, covariance, fitStatistic, df);
    return FitIteratively(kind, zeroIntercept, X, W, y, estimates, invertDirectly, converged, meanEstimates, covariance,
                          fitStatistic, df);
}

void FindCollinearColumns(const velt_matrix& X, int& deficiency, std::set<int>& columns)
{
    const int n = X.cols();
    columns.clear();
    velt_matrix u, v;
    velt_diagonal_matrix s;
    if (n == 0 || !VELT_SVD(X, u, v, s, false)) {
        deficiency = n;
        return;
    }
    int rank = 0;
    for (int i = 0; i < n; ++i)
        if (std::fabs(s(i) / s(0)) > 1e-12)
            ++rank;
    deficiency = n - rank;
    for (int j = 0; j < n; ++j)
        for (int i = rank; i < n; ++i)
            if (std::fabs(v(i, j)) > 1e-12)
                columns.insert(j);
}

bool RemoveCollinearColumns(velt_matrix& X, QVector<int>& removed)
{
    removed.clear();
    const int startColumns = X.cols();
    int deficiency = 0;
    std::set<int> candidates;
    FindCollinearColumns(X, deficiency, candidates);
    while (deficiency > 0) {
        // Each candidate is tried once against the current matrix, the highest position first; a
        // pass in which no single removal lowers the deficiency ends the removal.
        int chosen = -1;
        velt_matrix reduced;
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            velt_matrix copy(X);
            copy.repose();
            if (!VELT_RemoveMatrixCol(copy, *it))
                continue;
            int reducedDeficiency = 0;
            std::set<int> unused;
            FindCollinearColumns(copy, reducedDeficiency, unused);
            if (reducedDeficiency < deficiency) {
                chosen = *it;
                reduced = copy;
                break;
            }
        }
        if (chosen < 0)
            return false;
        X = reduced;
        removed.append(chosen);
        if (chosen == 0 || removed.size() >= startColumns)
            return false;
        FindCollinearColumns(X, deficiency, candidates);
    }
    return true;
}

QVector<int> OriginalPositions(const QVector<int>& removed, int columnCount)
{
    QVector<int> remaining;
    for (int c = 0; c < columnCount; ++c)
        remaining.append(c);
    QVector<int> original;
    for (int position : removed) {
        if (position < 0 || position >= remaining.size())
            break;
        original.append(remaining[position]);
        remaining.remove(position);
    }
    return original;
}
