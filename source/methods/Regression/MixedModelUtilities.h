#pragma once
// Small routines the mixed-model fits share: the solve of a system whose unknowns are tied in
// variance groups, log-determinants, and the repair of a covariance matrix that has lost
// non-negative definiteness.

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QVector>

// Solves M x = v with the unknowns of each group tied to one value: the groups are taken as
// consecutive blocks of positions of their lists' lengths; every equation and every unknown of a
// block is summed once. x has one entry per column of M, a group's value at each position its list
// holds, 0 elsewhere. False when the collapsed system is singular (x untouched).
bool SolveGroupedSystem(const velt_matrix& M, const velt_vector& v, const QVector<QVector<int>>& groups,
                        velt_vector& x);

// log |det A| as the sum of the logarithms of A's singular values, which come back in decreasing
// order. False when the decomposition fails or a singular value is zero (outputs untouched).
bool LogDeterminantBySVD(const velt_matrix& A, QVector<double>& values, double& logdet);

// A = L D L' without pivoting from the lower triangle of A; a zero pivot leaves values that are
// not numbers.
bool LDLDecomposition(const velt_matrix& A, velt_matrix& L, velt_diagonal_matrix& D);

// Replaces the symmetric A by Q |Lambda| Q', its eigenvalues made non-negative: the matrix
// absolute value, which stays defined for a singular A (a zero variance).
bool ForceNonNegativeDefinite(velt_matrix& A);

// Adds factor * v_i to M(i mod n, i div n) for i < n * n, or with the diagonal flag to M(i, i).
bool AddVectorToMatrix(const velt_vector& v, bool diagonal, int n, velt_matrix& M, double factor);

// The collapse of per-column values onto variance groups (consecutive blocks of their lengths):
// sums of a vector and of a square matrix over the blocks.
QVector<int> GroupBlockStarts(const QVector<QVector<int>>& groups);
