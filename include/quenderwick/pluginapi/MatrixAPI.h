#pragma once
// Linear algebra for method plug-ins on the dense matrix types: identity, row and column access,
// trace, inversion, linear solves, singular value decomposition, conditioning, Cholesky factors and
// eigenvalues. Inputs are never changed; outputs are replaced by assignment.

#include "quenderwick_export.h"

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QVector>

QUENDERWICK_EXPORT bool VELT_GetIdentityMatrix(int n, velt_diagonal_matrix& identity);

QUENDERWICK_EXPORT velt_vector VELT_GetMatrixRow(const velt_matrix& matrix, int row);
QUENDERWICK_EXPORT bool VELT_SetMatrixRow(velt_matrix& matrix, int row, const velt_vector& values);
QUENDERWICK_EXPORT velt_vector VELT_GetMatrixCol(const velt_matrix& matrix, int column);
QUENDERWICK_EXPORT bool VELT_SetMatrixCol(velt_matrix& matrix, int column, const velt_vector& values);
QUENDERWICK_EXPORT bool VELT_RemoveMatrixCol(velt_matrix& matrix, int column);
QUENDERWICK_EXPORT bool VELT_RemoveMatrixRow(velt_matrix& matrix, int row);
// Detaches the matrix (it reads through the writing accessor).
QUENDERWICK_EXPORT void VELT_GetMatrixTrace(velt_matrix& matrix, double& trace);

// False for a singular matrix.
QUENDERWICK_EXPORT bool VELT_InvertMatrix(const velt_matrix& a, velt_matrix& inverse);
// LU solve of A x = b, optionally with one step of iterative refinement; false for a singular A.
QUENDERWICK_EXPORT bool VELT_SolveMatrixEquation(const velt_matrix& a, const velt_vector& b, velt_vector& x,
                                                 bool refine);
// A X = B by LU, or by the pseudo-inverse from the singular value decomposition.
QUENDERWICK_EXPORT bool VELT_SolveMatrixEquations(const velt_matrix& a, const velt_matrix& b, velt_matrix& x,
                                                  bool usePseudoInverse, bool cancellable);
// A X = B by LU with iterative refinement; bounds receives the forward error bound of each column.
QUENDERWICK_EXPORT bool VELT_SolveMatrixEquations(const velt_matrix& a, const velt_matrix& b, velt_matrix& x,
                                                  QVector<double>& bounds);

// A = U * diag(S) * V for an m x n matrix with m >= n: U is m x n, V the n x n transposed right
// singular vectors, S the singular values in decreasing order.
QUENDERWICK_EXPORT bool VELT_SVD(const velt_matrix& a, velt_matrix& u, velt_matrix& v, velt_diagonal_matrix& s,
                                 bool cancellable);
// Smallest over largest singular value above 1e-12.
QUENDERWICK_EXPORT bool VELT_IsWellConditioned(const velt_matrix& a, bool cancellable);

// Lower factor L of a symmetric positive definite A = L L'.
QUENDERWICK_EXPORT bool VELT_Cholesky(const velt_matrix& a, velt_matrix& lower);
// Upper factor U of A = U'U; 0 on success, otherwise the factorization's status.
QUENDERWICK_EXPORT int VELT_Upper_Cholesky(const velt_matrix& a, velt_matrix& upper);

// Eigenvalues of a general square matrix in the order the Hessenberg QR returns them.
QUENDERWICK_EXPORT bool VELT_MatrixEigenvalues(const velt_matrix& a, QVector<double>& realParts,
                                               QVector<double>& imaginaryParts);
