#include "RegressionFit.h"

#include "MatrixAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr int MaximumUpdates = 30;
constexpr double EstimateTolerance = 1e-10;
constexpr double DevianceTolerance = 1e-8;
// A fitted probability this close to 0 or 1 means the data separate: the estimates only grow.
constexpr double SeparationMargin = 1e-8;

// Numerically stable ln(1 + e^eta).
double Log1pExp(double eta)
{
    return eta > 0.0 ? eta + std::log1p(std::exp(-eta)) : std::log1p(std::exp(eta));
}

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

// Iteratively reweighted least squares with the canonical link of the kind.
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
    velt_vector eta, mean;
    velt_diagonal_matrix variance(n);
    // Linear predictor, means and variances at beta; the statistic is the kind's fit statistic there.
    const auto evaluate = [&](double& statistic) {
        eta = X * beta;
        mean = velt_vector(n);
        statistic = 0.0;
        for (int i = 0; i < n; ++i) {
            if (logistic) {
                mean[i] = Logistic(eta[i]);
                variance(i) = mean[i] * (1.0 - mean[i]);
                statistic += -2.0 * W(i) * (y[i] * eta[i] - Log1pExp(eta[i]));
            } else {
                mean[i] = std::exp(eta[i]);
                variance(i) = mean[i];
                statistic += W(i) * (y[i] * eta[i] - mean[i]);
            }
        }
    };

    double statistic = 0.0;
    double previousStatistic = std::numeric_limits<double>::quiet_NaN();
    bool done = false;
    for (int updates = 0;; ++updates) {
        evaluate(statistic);
        const velt_matrix BV = B * variance;
        if (!Invert(BV * X, invertDirectly, inverse))
            return false;
        if (done)
            break;
        if (updates == MaximumUpdates)
            return notConverged();
        for (int i = 0; i < n; ++i)
            z[i] = eta[i] + (y[i] - mean[i]) / variance(i);
        if (!AllFinite(z))
            return notConverged();
        const velt_vector next = inverse * (BV * z);
        if (!AllFinite(next))
            return notConverged();
        bool estimatesSettled = true;
        for (int j = 0; j < k; ++j)
            if (!(std::fabs(next[j] - beta[j]) <= EstimateTolerance * (std::fabs(beta[j]) + 1e-8)))
                estimatesSettled = false;
        const bool statisticSettled = std::isfinite(previousStatistic)
            && std::fabs(statistic - previousStatistic) <= DevianceTolerance * (std::fabs(statistic) + 0.1);
        previousStatistic = statistic;
        beta = next;
        done = estimatesSettled || statisticSettled;
    }
    if (logistic)
        for (int i = 0; i < n; ++i)
            if (!(mean[i] > SeparationMargin && mean[i] < 1.0 - SeparationMargin))
                return notConverged();
    if (!std::isfinite(statistic))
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
    return FitIteratively(kind, zeroIntercept, X, W, y, estimates, invertDirectly, converged, meanEstimates,
                          covariance, fitStatistic, df);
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
