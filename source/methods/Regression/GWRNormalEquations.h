#pragma once
// The weighted normal equations X'WX b = X'Wy of one local design of geographically weighted
// regression, summed once so that the fit on every column and the fits on subsets of the columns
// (the terms' R²) share the sums. A fit is accepted on the same guarded inverse as the plug-in's
// linear fits: a well-conditioned system, which that check always accepts, is solved in place by
// Cholesky; any other goes to the guarded inverse itself, which decides.

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <vector>

class LocalNormalEquations
{
public:
    // Sums over the rows of X with the row weights W and responses y; the buffers are kept for the
    // next sums of the same or a smaller width.
    void Sum(const velt_matrix& X, const velt_diagonal_matrix& W, const velt_vector& y);
    // The same with the row weights given as an array of X's row count.
    void Sum(const velt_matrix& X, const double* W, const velt_vector& y);
    int Width() const { return mWidth; }

    // Weighted least squares on the columns given (positions in X, in order; all when empty): the
    // estimates and, when inverse is not null, the inverse of the columns' X'WX (count × count,
    // row by row). False when the guarded inverse refuses the system or an estimate is not finite.
    bool Solve(const std::vector<int>& columns, std::vector<double>& beta, std::vector<double>* inverse);

private:
    bool SolveInPlace(int k, std::vector<double>& beta, std::vector<double>* inverse);
    bool SolveGuarded(int k, std::vector<double>& beta, std::vector<double>* inverse) const;

    int mWidth = 0;
    // The lower triangle of X'WX row by row (width × width) and X'Wy.
    std::vector<double> mSums, mRight;
    // The system of the chosen columns and the work of its solution.
    std::vector<double> mA, mB, mFactor, mLowerInverse, mInverse, mResidual;
};
