#pragma once
// The ordinary kriging system of one neighbourhood, [C s1; s1' 0], solved through the Cholesky
// factor of the covariances alone, C = L L'. With e = L^-1 1 and h = L^-1 z kept from the
// factorization, a destination of covariances c takes one forward substitution, y = L^-1 c, and
// three dot products: 1'C^-1 c = e'y, z'C^-1 c = h'y and c'C^-1 c = y'y give the weights' estimate
// and variance in closed form. It stands only where a floor under C's eigenvalues proves the
// bordered system far inside the factorization's limit: there the general factorization would
// take it without its singular values, so both give one verdict.

#include <vector>

class OrdinaryKrigingFactor
{
public:
    // Factors the n x n column-major covariances, whose eigenvalues lie no lower than
    // eigenvalueFloor, under constraint entries s, with the neighbours' values (n of them), whose
    // weighted sum is the estimate. False when an entry is not finite, when the floor does not
    // prove the bordered system inside the limit or when the factor fails.
    bool Factor(const double* covariances, const double* values, int n, double constraintScale, double eigenvalueFloor);
    // The estimate and the variance cvv - c'w - s mu at a destination of covariances c (n values),
    // as the bordered system's solution w, mu gives them; scratch holds n values. Workers that
    // share one factor each give their own scratch.
    void Krige(const double* c, double cvv, double& estimate, double& variance, double* scratch) const;

    int Size() const { return mSize; }

    // A lower bound on the reciprocal 1-norm condition of [C s1; s1' 0], from the eigenvalues of
    // C lying in [floor, norm of C] and those of the bordered matrix therefore at least
    // min(floor, 2 s^2 n / (sqrt(b^2 + 4 s^2 n) + b)) in magnitude (Rusten and Winther).
    static double ReciprocalConditionBound(double eigenvalueFloor, double covarianceOneNorm, int n,
                                           double constraintScale);

private:
    int mSize = 0;
    // L, with QuadSlack values after it for the kernel.
    std::vector<double> mFactor;
    std::vector<double> mOnes;
    double mOnesSquared = 0.0;
    std::vector<double> mValues;
    double mValuesOnOnes = 0.0;
};
