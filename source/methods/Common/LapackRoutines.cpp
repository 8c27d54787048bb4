/*
 * Wraps LAPACK and BLAS calls for dense, banded and symmetric matrices stored by column. The
 * routines keep no state: a factor routine overwrites its matrix, and the matching solve or
 * condition routine takes that result, with the pivots for LU solves. The LAPACK wrappers return
 * true only when the reported status is 0.
 */
#include "LapackRoutines.h"

#include <cblas.h>
#include <lapacke.h>

#include <vector>

namespace LapackRoutines {

bool FactorQR(int m, int n, double* a, int lda, double* tau)
{
    // This variant allocates its own workspace, unlike the _work calls below.
    return LAPACKE_dgeqrf(LAPACK_COL_MAJOR, m, n, a, lda, tau) == 0;
}

bool FactorCholeskyLower(int n, double* a, int lda)
{
    // Fails when the matrix is not positive definite. Only the lower triangle is read and
    // overwritten.
    return LAPACKE_dpotrf_work(LAPACK_COL_MAJOR, 'L', n, a, lda) == 0;
}

bool SolveCholeskyLower(int n, int columns, const double* factor, int ldf, double* b, int ldb)
{
    return LAPACKE_dpotrs_work(LAPACK_COL_MAJOR, 'L', n, columns, factor, ldf, b, ldb) == 0;
}

bool CholeskyLowerReciprocalCondition(int n, const double* factor, int ldf, double norm, double& reciprocal)
{
    // The estimate needs 3n doubles and n integers of scratch space. The norm is the 1-norm of the
    // matrix before factoring, so it must be taken before the factor overwrites it.
    std::vector<double> work(3 * size_t(n));
    std::vector<int> iwork(static_cast<size_t>(n));
    return LAPACKE_dpocon_work(LAPACK_COL_MAJOR, 'L', n, factor, ldf, norm, &reciprocal, work.data(), iwork.data())
           == 0;
}

bool FactorLU(int m, int n, double* a, int lda, int* pivots)
{
    // An exactly zero pivot gives a positive status and so false, although the factors have been
    // written.
    return LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, m, n, a, lda, pivots) == 0;
}

bool SolveLU(int n, int columns, const double* factors, int ldf, const int* pivots, double* b, int ldb)
{
    return LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, 'N', n, columns, factors, ldf, pivots, b, ldb) == 0;
}

bool LUReciprocalCondition(int n, const double* factors, int ldf, double norm, double& reciprocal)
{
    std::vector<double> work(4 * size_t(n));
    std::vector<int> iwork(static_cast<size_t>(n));
    // The '1' selects the 1-norm, so the norm passed in must be the 1-norm of the unfactored
    // matrix.
    return LAPACKE_dgecon_work(LAPACK_COL_MAJOR, '1', n, factors, ldf, norm, &reciprocal, work.data(), iwork.data())
           == 0;
}

bool FactorBandLU(int m, int n, int kl, int ku, double* band, int ldab, int* pivots)
{
    // Row swaps widen the upper band by kl, so ldab must be at least 2 * kl + ku + 1. A
    // tridiagonal matrix (kl = ku = 1) needs 4 rows, the first left free for fill-in.
    return LAPACKE_dgbtrf_work(LAPACK_COL_MAJOR, m, n, kl, ku, band, ldab, pivots) == 0;
}

bool SolveBandLU(int n, int kl, int ku, int columns, const double* band, int ldab, const int* pivots, double* b,
                 int ldb)
{
    return LAPACKE_dgbtrs_work(LAPACK_COL_MAJOR, 'N', n, kl, ku, columns, band, ldab, pivots, b, ldb) == 0;
}

bool SymmetricEigenvaluesLower(int n, double* a, int lda, double* values)
{
    // Computes eigenvalues only, in ascending order; the contents of a are destroyed.
    return LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'N', 'L', n, a, lda, values) == 0;
}

// d holds the n diagonal entries and receives the eigenvalues; the n - 1 entries of e are
// destroyed.
bool SymmetricTridiagonalEigenvalues(int n, double* d, double* e) { return LAPACKE_dsterf(n, d, e) == 0; }

namespace {

CBLAS_TRANSPOSE Option(Transpose transpose) { return transpose == Transpose::Yes ? CblasTrans : CblasNoTrans; }

} // namespace

void SymmetricRankUpdateLower(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc)
{
    // c becomes alpha * a * aT + beta * c in its lower triangle; the strict upper triangle is left
    // untouched.
    cblas_dsyrk(CblasColMajor, CblasLower, CblasNoTrans, n, k, alpha, a, lda, beta, c, ldc);
}

void SolveTriangularLower(Side side, Transpose transpose, int m, int n, double alpha, const double* l, int ldl,
                          double* b, int ldb)
{
    // m and n are the shape of b, which the solution overwrites. l is m by m on the left side and
    // n by n on the right.
    cblas_dtrsm(CblasColMajor, side == Side::Left ? CblasLeft : CblasRight, CblasLower, Option(transpose), CblasNonUnit,
                m, n, alpha, l, ldl, b, ldb);
}

void MultiplyAdd(Transpose transposeA, int m, int n, int k, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc)
{
    // k is the inner dimension: a is m by k as stored, or k by m when transposed.
    cblas_dgemm(CblasColMajor, Option(transposeA), CblasNoTrans, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

} // namespace LapackRoutines
