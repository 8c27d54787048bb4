#pragma once
// The factorization of one kriging matrix, solved against any number of right-hand sides. A
// matrix is refused when its smallest singular value is below 1e-12 of its largest. That test
// needs a singular value decomposition, which costs many times a factorization, so it is made only
// when the factorization's own condition estimate comes near the limit; elsewhere the estimate
// alone proves the matrix well inside it.

#include "velt_matrix.h"

#include <vector>

class KrigingFactorization
{
public:
    // Factors a square matrix: by Cholesky when it may be positive definite, else (or when that
    // fails) by LU. False for a singular or ill-conditioned matrix.
    bool Factor(const velt_matrix& a, bool maybePositiveDefinite);
    // Solves the factored matrix against every column of b; false before a successful Factor.
    bool Solve(const velt_matrix& b, velt_matrix& x) const;

    bool IsFactored() const { return mMethod != Method::None; }
    int Size() const { return mSize; }
    // The reciprocal condition estimate (1-norm) of the last factorization.
    double ReciprocalCondition() const { return mReciprocalCondition; }
    // Whether the last verdict needed the singular values.
    bool UsedSingularValues() const { return mUsedSingularValues; }

    // The ratio of the smallest to the largest singular value below which a matrix is refused.
    static constexpr double SingularRatio = 1e-12;

private:
    enum class Method { None, Cholesky, LU, PseudoInverse };

    Method mMethod = Method::None;
    int mSize = 0;
    std::vector<double> mFactors;
    std::vector<int> mPivots;
    velt_matrix mMatrix;
    double mReciprocalCondition = 0.0;
    bool mUsedSingularValues = false;
};
