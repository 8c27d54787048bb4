#pragma once
// All eigenvalues of a symmetric tridiagonal matrix by bisection on Sturm counts. Each eigenvalue's
// interval is halved on its own path from the same starting interval, so that its value does not
// depend on how the intervals are shared out: the threads split the spectrum between them and the
// result has the same bits on any number of threads. The counts of several points are taken in one
// pass over the matrix, which keeps the divider busy.

// diagonal: n values; offDiagonal: n - 1 values; eigenvalues: n values, ascending. False when an
// entry is not finite. Entries so large that the counts cannot bracket the spectrum go to LAPACK's
// square-root-free QR iteration instead.
bool TridiagonalEigenvalues(int n, const double* diagonal, const double* offDiagonal, double* eigenvalues, int threads);
