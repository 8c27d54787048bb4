#include "GWRNormalEquations.h"

#include "MatrixAPI.h"
#include "RegressionFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The guarded inverse accepts a solution whose forward error bound is at most 1e-3; that bound is
// below about 2(k + 3)·ε·κ∞(A), so a condition number up to 1e8 is accepted by it for any width
// the local fits meet, with a margin of hundreds. Beyond, the guarded inverse itself decides.
constexpr double SurelyAcceptedCondition = 1e8;

velt_matrix Reposed(velt_matrix m)
{
    m.repose();
    return m;
}

// The largest absolute row sum of a symmetric k × k matrix stored row by row.
double RowSumNorm(const std::vector<double>& m, int k)
{
    double largest = 0.0;
    for (int i = 0; i < k; ++i) {
        double sum = 0.0;
        for (int j = 0; j < k; ++j)
            sum += std::fabs(m[i * k + j]);
        largest = std::max(largest, sum);
    }
    return largest;
}

// The sums over the rows of column-major x (leading dimension ld) for k columns, added to sums
// (k × k, lower triangle) and right; with K > 0 the width is known when compiled and the sums are
// kept in local accumulators, which lets the few products of each row be unrolled. Each sum adds
// its rows in the same order either way.
template <int K>
void SumRows(int k, int n, const double* x, qint64 ld, const double* w, const double* y, double* sums, double* right,
             double* row)
{
    if constexpr (K > 0) {
        double lower[K * K] = {};
        double products[K] = {};
        double values[K];
        for (int r = 0; r < n; ++r) {
            const double wr = w[r];
            const double yr = y[r];
#pragma GCC unroll 8
            for (int a = 0; a < K; ++a)
                values[a] = x[a * ld + r];
#pragma GCC unroll 8
            for (int a = 0; a < K; ++a) {
                const double wa = wr * values[a];
                products[a] += wa * yr;
#pragma GCC unroll 8
                for (int c = 0; c <= a; ++c)
                    lower[a * K + c] += wa * values[c];
            }
        }
        for (int a = 0; a < K; ++a) {
            right[a] += products[a];
            for (int c = 0; c <= a; ++c)
                sums[a * K + c] += lower[a * K + c];
        }
    } else {
        for (int r = 0; r < n; ++r) {
            const double wr = w[r];
            const double yr = y[r];
            for (int a = 0; a < k; ++a)
                row[a] = x[a * ld + r];
            for (int a = 0; a < k; ++a) {
                const double wa = wr * row[a];
                right[a] += wa * yr;
                for (int c = 0; c <= a; ++c)
                    sums[a * k + c] += wa * row[c];
            }
        }
    }
}

} // namespace

void LocalNormalEquations::Sum(const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y)
{
    // The weights copied once: the diagonal matrix gives its elements one by one only.
    const int n = X.rows();
    std::vector<double> weights(n);
    for (int r = 0; r < n; ++r)
        weights[r] = W(r);
    Sum(X, weights.data(), y);
}

void LocalNormalEquations::Sum(const velt_matrix& X, const double* w, const velt_vector& y)
{
    const int k = X.cols();
    const int n = X.rows();
    mWidth = k;
    mSums.assign(std::size_t(k) * k, 0.0);
    mRight.assign(k, 0.0);
    // Column-major storage read directly: element access through the matrix class is not inlined.
    const velt_matrix plain = X.transposed() ? Reposed(X) : X;
    const double* x = plain.data();
    const qint64 ld = plain.firstDim();
    double* sums = mSums.data();
    double* right = mRight.data();
    mResidual.resize(k);
    double* row = mResidual.data();
    const double* responses = y.data();
    if (n == 0)
        return;
    switch (k) {
    case 1: SumRows<1>(k, n, x, ld, w, responses, sums, right, row); break;
    case 2: SumRows<2>(k, n, x, ld, w, responses, sums, right, row); break;
    case 3: SumRows<3>(k, n, x, ld, w, responses, sums, right, row); break;
    case 4: SumRows<4>(k, n, x, ld, w, responses, sums, right, row); break;
    case 5: SumRows<5>(k, n, x, ld, w, responses, sums, right, row); break;
    case 6: SumRows<6>(k, n, x, ld, w, responses, sums, right, row); break;
    default: SumRows<0>(k, n, x, ld, w, responses, sums, right, row); break;
    }
}

bool LocalNormalEquations::Solve(const std::vector<int>& columns, std::vector<double>& beta,
                                 std::vector<double>* inverse)
{
    const int k = columns.empty() ? mWidth : int(columns.size());
    if (k == 0)
        return false;
    mA.resize(std::size_t(k) * k);
    mB.resize(k);
    for (int i = 0; i < k; ++i) {
        const int ci = columns.empty() ? i : columns[i];
        if (ci < 0 || ci >= mWidth)
            return false;
        mB[i] = mRight[ci];
        for (int j = 0; j < k; ++j) {
            const int cj = columns.empty() ? j : columns[j];
            if (cj < 0 || cj >= mWidth)
                return false;
            mA[i * k + j] = mSums[std::max(ci, cj) * mWidth + std::min(ci, cj)];
        }
    }
    return SolveInPlace(k, beta, inverse) || SolveGuarded(k, beta, inverse);
}

bool LocalNormalEquations::SolveInPlace(int k, std::vector<double>& beta, std::vector<double>* inverse)
{
    // A = L L', L row by row in mFactor.
    mFactor.assign(std::size_t(k) * k, 0.0);
    double* L = mFactor.data();
    const double* A = mA.data();
    for (int j = 0; j < k; ++j) {
        double d = A[j * k + j];
        for (int m = 0; m < j; ++m)
            d -= L[j * k + m] * L[j * k + m];
        if (!(d > 0.0) || !std::isfinite(d))
            return false;
        L[j * k + j] = std::sqrt(d);
        for (int i = j + 1; i < k; ++i) {
            double s = A[i * k + j];
            for (int m = 0; m < j; ++m)
                s -= L[i * k + m] * L[j * k + m];
            L[i * k + j] = s / L[j * k + j];
        }
    }
    // L⁻¹ by forward substitution on the identity, then A⁻¹ = L⁻ᵀ L⁻¹.
    mLowerInverse.assign(std::size_t(k) * k, 0.0);
    double* M = mLowerInverse.data();
    for (int c = 0; c < k; ++c) {
        M[c * k + c] = 1.0 / L[c * k + c];
        for (int i = c + 1; i < k; ++i) {
            double s = 0.0;
            for (int m = c; m < i; ++m)
                s -= L[i * k + m] * M[m * k + c];
            M[i * k + c] = s / L[i * k + i];
        }
    }
    mInverse.resize(std::size_t(k) * k);
    double* V = mInverse.data();
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int m = i; m < k; ++m)
                s += M[m * k + i] * M[m * k + j];
            V[i * k + j] = V[j * k + i] = s;
        }
    if (!(RowSumNorm(mA, k) * RowSumNorm(mInverse, k) <= SurelyAcceptedCondition))
        return false;
    // The estimates from A⁻¹ b with one step of refinement on the residual, as the guarded
    // solution refines its own.
    beta.assign(k, 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            beta[i] += V[i * k + j] * mB[j];
    mResidual.resize(k);
    for (int i = 0; i < k; ++i) {
        double r = mB[i];
        for (int j = 0; j < k; ++j)
            r -= A[i * k + j] * beta[j];
        mResidual[i] = r;
    }
    for (int i = 0; i < k; ++i) {
        double step = 0.0;
        for (int j = 0; j < k; ++j)
            step += V[i * k + j] * mResidual[j];
        beta[i] += step;
        if (!std::isfinite(beta[i]))
            return false;
    }
    if (inverse) {
        // One Newton step V + V(I - A V) takes the inverse to the accuracy of a refined solution.
        std::vector<double>& out = *inverse;
        out.resize(std::size_t(k) * k);
        mResidual.assign(std::size_t(k) * k, 0.0);
        double* R = mResidual.data();
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                double s = i == j ? 1.0 : 0.0;
                for (int m = 0; m < k; ++m)
                    s -= A[i * k + m] * V[m * k + j];
                R[i * k + j] = s;
            }
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                double s = V[i * k + j];
                for (int m = 0; m < k; ++m)
                    s += V[i * k + m] * R[m * k + j];
                out[i * k + j] = s;
            }
        // Kept symmetric, as the covariance built from it must be.
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < i; ++j)
                out[i * k + j] = out[j * k + i] = 0.5 * (out[i * k + j] + out[j * k + i]);
    }
    return true;
}

bool LocalNormalEquations::SolveGuarded(int k, std::vector<double>& beta, std::vector<double>* inverse) const
{
    velt_matrix A(k, k);
    velt_vector b(k);
    for (int i = 0; i < k; ++i) {
        b[i] = mB[i];
        for (int j = 0; j < k; ++j)
            A(i, j) = mA[i * k + j];
    }
    velt_matrix guarded;
    velt_vector solution;
    if (!GuardedInverse(A, guarded) || !VELT_SolveMatrixEquation(A, b, solution, true))
        return false;
    beta.resize(k);
    for (int i = 0; i < k; ++i) {
        beta[i] = solution[i];
        if (!std::isfinite(beta[i]))
            return false;
    }
    if (inverse) {
        inverse->resize(std::size_t(k) * k);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                (*inverse)[i * k + j] = guarded(i, j);
    }
    return true;
}
