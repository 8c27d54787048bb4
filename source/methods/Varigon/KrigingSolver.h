#pragma once
// The factorization of one kriging matrix, solved against any number of right-hand sides. A
// matrix is refused when its smallest singular value is below 1e-12 of its largest. That test
// needs a singular value decomposition, which costs many times a factorization, so it is made only
// when the factorization's own condition estimate comes near the limit; elsewhere the estimate
// alone proves the matrix well inside it. Systems of the size of a kriging neighbourhood are
// factored here directly: the library's routines take a lock of their own for their workspace on
// every call, which the workers of a parallel map then queue for.

#include "velt_matrix.h"

#include <vector>

class KrigingFactorization
{
public:
    // Factors a square matrix: by Cholesky when it may be positive definite, else (or when that
    // fails) by LU with partial pivoting. False for a singular or ill-conditioned matrix.
    bool Factor(const velt_matrix& a, bool maybePositiveDefinite);
    // The same for an n x n matrix in plain column-major storage.
    bool Factor(const double* a, int n, bool maybePositiveDefinite);
    // Solves the factored matrix against every column of b; false before a successful Factor.
    bool Solve(const velt_matrix& b, velt_matrix& x) const;
    // Solves against one right-hand side of Size() values in place, as Solve would.
    bool SolveColumn(double* b) const;

    bool IsFactored() const { return mMethod != Method::None; }
    int Size() const { return mSize; }
    // The reciprocal condition estimate (1-norm) of the last factorization.
    double ReciprocalCondition() const { return mReciprocalCondition; }
    // Whether the last verdict needed the singular values.
    bool UsedSingularValues() const { return mUsedSingularValues; }

    // The ratio of the smallest to the largest singular value below which a matrix is refused.
    static constexpr double SingularRatio = 1e-12;
    // Larger systems are factored by the library.
    static constexpr int DirectLimit = 96;

private:
    enum class Method { None, Cholesky, LU, PseudoInverse };

    // Factors mPlain, which holds the matrix.
    bool FactorPlain(bool maybePositiveDefinite);
    bool FactorDirectly(bool maybePositiveDefinite);
    bool FactorByLibrary(bool maybePositiveDefinite, double norm);
    // One right-hand side in place, of the matrix or of its transpose.
    void SolveInPlace(double* b, bool transposed) const;
    // An estimate of the 1-norm of the inverse from a few solves (Hager and Higham), as the
    // library's condition estimate makes it.
    double InverseNormEstimate() const;

    Method mMethod = Method::None;
    bool mDirect = false;
    int mSize = 0;
    // The matrix being factored; kept, like every buffer here, so that one factorization object
    // solving many systems in turn allocates only for a larger one.
    std::vector<double> mPlain;
    std::vector<double> mFactors;
    std::vector<int> mPivots;
    mutable std::vector<double> mEstimateScratch;
    velt_matrix mMatrix;
    double mReciprocalCondition = 0.0;
    bool mUsedSingularValues = false;
};
