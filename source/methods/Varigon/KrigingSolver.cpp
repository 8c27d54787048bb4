#include "KrigingSolver.h"

#include "MatrixAPI.h"

#include <lapacke.h>

#include <algorithm>
#include <cmath>

namespace
{
double OneNorm(const std::vector<double>& a, int n)
{
    double norm = 0.0;
    for (int c = 0; c < n; ++c) {
        double sum = 0.0;
        for (int r = 0; r < n; ++r)
            sum += std::fabs(a[size_t(c) * n + r]);
        norm = std::max(norm, sum);
    }
    return norm;
}
} // namespace

bool KrigingFactorization::Factor(const velt_matrix& a, bool maybePositiveDefinite)
{
    mMethod = Method::None;
    mUsedSingularValues = false;
    mReciprocalCondition = 0.0;
    const int n = a.rows();
    mSize = n;
    if (n == 0 || a.cols() != n)
        return false;
    std::vector<double> plain(size_t(n) * n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            plain[size_t(c) * n + r] = a(r, c);
    for (double v : plain)
        if (!std::isfinite(v))
            return false;
    const double norm = OneNorm(plain, n);
    if (!(norm > 0))
        return false;

    Method method = Method::None;
    if (maybePositiveDefinite) {
        mFactors = plain;
        if (LAPACKE_dpotrf_work(LAPACK_COL_MAJOR, 'L', n, mFactors.data(), n) == 0) {
            std::vector<double> work(3 * size_t(n));
            std::vector<int> iwork(static_cast<size_t>(n));
            if (LAPACKE_dpocon_work(LAPACK_COL_MAJOR, 'L', n, mFactors.data(), n, norm, &mReciprocalCondition,
                                    work.data(), iwork.data()) == 0)
                method = Method::Cholesky;
        }
    }
    if (method == Method::None) {
        mFactors = plain;
        mPivots.assign(size_t(n), 0);
        if (LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, mFactors.data(), n, mPivots.data()) == 0) {
            std::vector<double> work(4 * size_t(n));
            std::vector<int> iwork(static_cast<size_t>(n));
            if (LAPACKE_dgecon_work(LAPACK_COL_MAJOR, '1', n, mFactors.data(), n, norm, &mReciprocalCondition,
                                    work.data(), iwork.data()) == 0)
                method = Method::LU;
        } else {
            mReciprocalCondition = 0.0;
        }
    }
    // The 2-norm condition lies within a factor n of the 1-norm one, and the estimate may miss the
    // 1-norm one by a few times more: within that margin only the singular values decide.
    const double margin = 10.0 * n * SingularRatio;
    if (method == Method::None || !(mReciprocalCondition >= margin)) {
        mUsedSingularValues = true;
        velt_matrix identity(n, n, 0.0);
        for (int i = 0; i < n; ++i)
            identity(i, i) = 1.0;
        velt_matrix inverse;
        if (!VELT_SolveMatrixEquations(a, identity, inverse, true, false))
            return false;
        mMatrix = inverse;
        method = Method::PseudoInverse;
    }
    mMethod = method;
    return true;
}

bool KrigingFactorization::Solve(const velt_matrix& b, velt_matrix& x) const
{
    const int n = mSize;
    if (mMethod == Method::None || b.rows() != n)
        return false;
    const int k = b.cols();
    if (mMethod == Method::PseudoInverse) {
        x = mMatrix * b;
        return true;
    }
    velt_matrix solution(n, k);
    double* out = solution.data();
    for (int c = 0; c < k; ++c)
        for (int r = 0; r < n; ++r)
            out[size_t(c) * n + r] = b(r, c);
    if (k == 0) {
        x = solution;
        return true;
    }
    const int info = mMethod == Method::Cholesky
        ? LAPACKE_dpotrs_work(LAPACK_COL_MAJOR, 'L', n, k, mFactors.data(), n, out, n)
        : LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, 'N', n, k, mFactors.data(), n, mPivots.data(), out, n);
    x = solution;
    return info == 0;
}
