#pragma once
// The traces and sums over A^-1 = (I - rW)^-1 that the variances and tests of the lag and error
// fits take, with solves A^-1 M. When W has a symmetric similar form D W D^-1 = S on a narrow band
// (contiguity sets, symmetric or row-standardised), I - rS is factored on the band and A^-1 is
// gone through a block of columns at a time, each column summed and dropped: no N x N matrix is
// formed and the blocks run on the thread pool. Otherwise from the dense inverse.

#include "SpatialWeightMatrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

struct ShiftedInverseSums
{
    // tr(W A^-1).
    double trace = 0.0;
    // tr((W A^-1)'(W A^-1)) = tr(W'W (A A')^-1).
    double frobenius = 0.0;
    // The sum of W A^-1 times A^-1 element by element, tr(W (A'A)^-1).
    double withInverse = 0.0;
    // tr((W A^-1)^2), which is minus the second derivative of log|I - rW| in r.
    double squareOfProduct = 0.0;
    // tr(W W A^-1) and tr(W'W A^-1).
    double squareTrace = 0.0;
    double crossTrace = 0.0;
    // diag(W A^-1).
    velt_vector diagonal;
};

// The sums at r, and A^-1 M in solved when M is given. False when I - rW is singular.
bool SumShiftedInverse(const SparseWeights& W, double r, const velt_matrix* M, ShiftedInverseSums& sums,
                       velt_matrix* solved);
