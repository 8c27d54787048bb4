#pragma once
// The sums of ShiftedInverseSums from sparse Cholesky factors, for a W with a symmetric similar
// form S = D W D^-1. With C = (I - rS)^-1, every sum is one over a sparse matrix's places of the
// entries of C, of C^2 = ((I - rS)^2)^-1 or of C D^2 C = ((I - rS) D^-2 (I - rS))^-1 there:
// all three matrices live on the pattern of S + S^2, which is analysed once, and the entries of
// their inverses on it come from their factors. The work grows with the factors, not with N^2.

#include "ShiftedInverseSums.h"

// The fewest objects for which the sums come from sparse factors; below it the band's columns
// cost less.
constexpr int SparseInverseSumsMinimumSize = 1500;

// False when W has no symmetric similar form, when its neighbourhoods are so wide that S^2 is far
// from sparse (more than 64 products of links an object), or when I - rW is not positive definite
// (r outside the interval between the poles).
bool SparseShiftedInverseSums(const SparseWeights& W, double r, const velt_matrix* M, ShiftedInverseSums& sums,
                              velt_matrix* solved);
