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

// The lower Cholesky factor of an n x n column-major matrix in place, by the kernel the
// factorization's direct Cholesky takes (the buffer holds QuadSlack values after the matrix; the
// upper triangle is left as it was); false when the matrix is not positive definite.
bool CholeskyLowerInPlace(double* a, int n);
// Solves L x = b in place for such a factor, as the factorization's own solves begin.
void ForwardSubstituteLower(const double* l, int n, double* b);
// The same for two right-hand sides side by side, each to the figures it gives alone.
void ForwardSubstituteLower(const double* l, int n, double* first, double* second);
// The 1-norm of an n x n column-major matrix; false when an entry is not finite.
bool FiniteOneNorm(const double* a, int n, double& norm);
// Two matrices of one size, each with its caller's floor under its eigenvalues (as
// KrigingFactorization::FactorAndSolve takes it), factored by Cholesky in place (each buffer
// holding QuadSlack values after its matrix) and solved against b[0] and b[1] in place side by
// side, the chains of one running in the gaps of the other's: true when both factor and both
// floors prove them far inside the limit, and then each solution has the figures FactorAndSolve
// gives it alone; false otherwise. Either way what a and b hold is then spent: a caller that gets
// false builds and solves each system afresh.
bool FactorAndSolveFlooredPair(double* const* a, int n, double* const* b, const double* floors);

class KrigingFactorization
{
public:
    // Factors a square matrix: by Cholesky when it may be positive definite, else (or when that
    // fails) by LU with partial pivoting. False for a singular or ill-conditioned matrix.
    bool Factor(const velt_matrix& a, bool maybePositiveDefinite);
    // The same for an n x n matrix in plain column-major storage.
    bool Factor(const double* a, int n, bool maybePositiveDefinite);
    // Factors as Factor does and solves against b (Size() values, or null) in place, to the same
    // figures as Factor and SolveColumn: the solve runs beside the condition estimate's first ones.
    // A positive eigenvalueFloor is the caller's word that no eigenvalue of the matrix lies below
    // it; where that alone proves a positive definite matrix far inside the limit, no estimate is
    // made, and ReciprocalCondition() is the lower bound the floor gives.
    bool FactorAndSolve(const double* a, int n, bool maybePositiveDefinite, double* b, double eigenvalueFloor = 0.0);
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
    // How far inside the limit a floor's bound must lie to stand for the estimate, which exceeds
    // the true norm of the inverse by no more than rounding.
    static constexpr double FloorSlack = 1000.0;
    // Larger systems are factored by the library.
    static constexpr int DirectLimit = 96;
    // The least reciprocal condition a factor of a system of that size is kept at: the 2-norm
    // condition lies within a factor of the size of the 1-norm one, and the estimate may miss the
    // 1-norm one by a few times more, so within that margin only the singular values decide.
    static double ConditionMargin(int size) { return 10.0 * size * SingularRatio; }

private:
    enum class Method { None, Cholesky, LU, PseudoInverse };

    // Factors the matrix at mSource; `alongside` (Size() values, or null) is solved in
    // place beside the condition estimate when the factors are direct and stand, and then
    // alongsideSolved is set.
    bool FactorPlain(bool maybePositiveDefinite, double* alongside, bool& alongsideSolved,
                     double eigenvalueFloor = 0.0);
    bool FactorDirectly(bool maybePositiveDefinite);
    bool FactorByLibrary(bool maybePositiveDefinite, double norm);
    // One right-hand side in place, of the matrix or of its transpose.
    void SolveInPlace(double* b, bool transposed) const;
    // Up to three right-hand sides of the matrix in place, each to the same figures as
    // SolveInPlace gives it; a back substitution is one chain of subtractions, so three run side
    // by side in about the time of one.
    void SolveSideBySide(double* const* columns, int count) const;
    // An estimate of the 1-norm of the inverse from a few solves (Hager and Higham), as the
    // library's condition estimate makes it; `alongside` (or null) is solved beside its first.
    double InverseNormEstimate(double* alongside) const;

    Method mMethod = Method::None;
    bool mDirect = false;
    int mSize = 0;
    // A stored matrix in plain storage; kept, like every buffer here, so that one factorization
    // object solving many systems in turn allocates only for a larger one.
    std::vector<double> mPlain;
    // The matrix being factored, for the length of one call: mPlain, or the caller's own storage.
    const double* mSource = nullptr;
    std::vector<double> mFactors;
    std::vector<int> mPivots;
    mutable std::vector<double> mEstimateScratch;
    // The right-hand side of FactorAndSolve, for a verdict that leaves the direct factors.
    std::vector<double> mRightHandSide;
    velt_matrix mMatrix;
    double mReciprocalCondition = 0.0;
    bool mUsedSingularValues = false;
};
