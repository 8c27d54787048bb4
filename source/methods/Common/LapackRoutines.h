#pragma once
// The LAPACK and BLAS routines the plug-ins' numerical kernels call, on column-major arrays with
// their leading dimensions. Only the plug-ins that link LAPACK compile this file; every other
// source of theirs reaches the library through it.

namespace LapackRoutines {

// Each factorization and solve is true when LAPACK reports success.

// QR factors of the m x n matrix a in place, with the min(m, n) reflector scales in tau (dgeqrf).
bool FactorQR(int m, int n, double* a, int lda, double* tau);

// The Cholesky factor L of the symmetric positive definite n x n matrix whose lower triangle a
// holds, in place (dpotrf).
bool FactorCholeskyLower(int n, double* a, int lda);
// Solves A X = B from A's lower Cholesky factor; the n x columns B becomes X (dpotrs).
bool SolveCholeskyLower(int n, int columns, const double* factor, int ldf, double* b, int ldb);
// The reciprocal condition number of A in the 1-norm from its lower Cholesky factor and the
// 1-norm of A (dpocon).
bool CholeskyLowerReciprocalCondition(int n, const double* factor, int ldf, double norm, double& reciprocal);

// LU factors with partial pivoting of the m x n matrix a in place, the min(m, n) row
// interchanges 1-based in pivots (dgetrf).
bool FactorLU(int m, int n, double* a, int lda, int* pivots);
// Solves A X = B from A's LU factors; the n x columns B becomes X (dgetrs).
bool SolveLU(int n, int columns, const double* factors, int ldf, const int* pivots, double* b, int ldb);
// The reciprocal condition number of A in the 1-norm from its LU factors and the 1-norm of A (dgecon).
bool LUReciprocalCondition(int n, const double* factors, int ldf, double norm, double& reciprocal);

// LU factors of the m x n band matrix with kl subdiagonals and ku superdiagonals, in LAPACK's band
// storage of 2 kl + ku + 1 rows, in place (dgbtrf).
bool FactorBandLU(int m, int n, int kl, int ku, double* band, int ldab, int* pivots);
// Solves A X = B from the band LU factors; the n x columns B becomes X (dgbtrs).
bool SolveBandLU(int n, int kl, int ku, int columns, const double* band, int ldab, const int* pivots, double* b,
                 int ldb);

// The eigenvalues, ascending, of the symmetric n x n matrix whose lower triangle a holds; a is
// overwritten (dsyevd without vectors).
bool SymmetricEigenvaluesLower(int n, double* a, int lda, double* values);
// The eigenvalues, ascending into d, of the symmetric tridiagonal matrix with diagonal d and
// off-diagonal e; e is overwritten (dsterf).
bool SymmetricTridiagonalEigenvalues(int n, double* d, double* e);

enum class Transpose { No, Yes };
enum class Side { Left, Right };

// C = alpha A A' + beta C on the lower triangle of the n x n C, A n x k (dsyrk).
void SymmetricRankUpdateLower(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc);
// Solves op(L) X = alpha B (left) or X op(L) = alpha B (right) with L lower triangular; the m x n
// B becomes X (dtrsm).
void SolveTriangularLower(Side side, Transpose transpose, int m, int n, double alpha, const double* l, int ldl,
                          double* b, int ldb);
// C = alpha op(A) B + beta C, with op(A) m x k and B k x n (dgemm).
void MultiplyAdd(Transpose transposeA, int m, int n, int k, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc);

} // namespace LapackRoutines
