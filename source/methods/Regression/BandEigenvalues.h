#pragma once
// All eigenvalues of a symmetric band matrix: the band is chased down to a tridiagonal matrix by
// the bulge-chasing steps of LAPACK's two-stage reduction (dsb2st_kernels), its reflections applied
// here, sweeps pipelined over threads in the order of LAPACK's own task graph, so that every step
// sees the same data in any thread count; then the tridiagonal matrix's eigenvalues by bisection,
// on any number of threads with the same bits.

// lowerBand: column j holds entries (j, j) .. (j + kd, j) at rows 0 .. kd, leading dimension ldab.
// threads: for the chase; spectrumThreads: for the bisection, whose slices are worth sharing out
// on far smaller matrices. eigenvalues: n values, ascending. False when an entry is not finite.
bool SymmetricBandEigenvalues(int n, int kd, const double* lowerBand, int ldab, double* eigenvalues, int threads,
                              int spectrumThreads);
