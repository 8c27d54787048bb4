/*
 * Kriges many destinations from one Cholesky factor of the neighbours' covariances. Factor screens
 * the system with a cheap condition bound before it factors, then keeps L, the forward-substituted
 * ones and values, and their dot products. Krige only reads that state, so it needs a Factor call
 * that returned true before it.
 */
#include "OrdinaryKrigingFactor.h"

#include "KrigingSolver.h"
#include "QuadLanes.h"

#include <algorithm>
#include <cmath>

namespace {
double Dot(const double* a, const double* b, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}
} // namespace

double OrdinaryKrigingFactor::ReciprocalConditionBound(double floor, double norm, int n, double s)
{
    const double squaredBorder = s * s * n;
    // The second term equals (sqrt(norm^2 + 4 s^2 n) - norm) / 2, written so that no two close
    // numbers are subtracted. With floor, norm, n and s all 1 it is 2 / (sqrt(5) + 1) = 0.618, and
    // the bound is 0.618 / (1.414 x 2) = 0.219.
    const double smallest =
        std::min(floor, 2.0 * squaredBorder / (std::sqrt(norm * norm + 4.0 * squaredBorder) + norm));
    // The 1-norm of the inverse is at most sqrt(n + 1) times its 2-norm, 1 / smallest.
    const double borderedNorm = std::max(norm + s, n * s);
    return smallest / (std::sqrt(double(n + 1)) * borderedNorm);
}

bool OrdinaryKrigingFactor::Factor(const double* covariances, const double* values, int n, double s, double floor)
{
    // Size stays 0 on every failure below. The negated comparisons that follow also turn away NaN.
    mSize = 0;
    double norm = 0.0;
    if (n <= 0 || !(floor > 0.0) || !(s > 0.0) || !std::isfinite(s) || !FiniteOneNorm(covariances, n, norm))
        return false;
    const double margin = KrigingFactorization::ConditionMargin(n + 1);
    if (!(ReciprocalConditionBound(floor, norm, n, s) >= KrigingFactorization::FloorSlack * margin))
        return false;
    mFactor.resize(size_t(n) * n + QuadSlack);
    std::copy(covariances, covariances + size_t(n) * n, mFactor.begin());
    if (!CholeskyLowerInPlace(mFactor.data(), n))
        return false;
    mOnes.assign(size_t(n), 1.0);
    mValues.assign(values, values + n);
    ForwardSubstituteLower(mFactor.data(), n, mOnes.data(), mValues.data());
    mOnesSquared = Dot(mOnes.data(), mOnes.data(), n);
    mValuesOnOnes = Dot(mValues.data(), mOnes.data(), n);
    mSize = n;
    return true;
}

void OrdinaryKrigingFactor::Krige(const double* c, double cvv, double& estimate, double& variance,
                                  double* scratch) const
{
    const int n = mSize;
    double* const y = scratch;
    std::copy(c, c + n, y);
    ForwardSubstituteLower(mFactor.data(), n, y);
    double onOnes = 0.0, onValues = 0.0, squared = 0.0;
    for (int i = 0; i < n; ++i) {
        onOnes += mOnes[size_t(i)] * y[i];
        onValues += mValues[size_t(i)] * y[i];
        squared += y[i] * y[i];
    }
    // The weights are C^-1 c - f C^-1 1 with f = s mu, which makes them sum to 1.
    const double excess = onOnes - 1.0;
    // One neighbour with C = 4, c = 2 and value 10: y = 1, excess = 0.5 - 1 = -0.5, f = -0.5 /
    // 0.25 = -2, and the estimate is 5 + 2 x 2.5 = 10, the neighbour's own value.
    const double f = excess / mOnesSquared;
    estimate = onValues - f * mValuesOnOnes;
    variance = cvv - (squared - f * excess);
}
