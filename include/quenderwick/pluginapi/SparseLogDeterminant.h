#pragma once
// log det(I - rho S) of one symmetric sparse matrix S for many values of rho, by sparse Cholesky
// factorisation: the fill-reducing ordering and the symbolic factorisation are made once, each rho
// costs one numeric factorisation. For a row-standardised weight matrix W = D^-1 C with C symmetric,
// S is its symmetric similar form D^-1/2 C D^-1/2, which has the same determinant as W.

#include "SparseCholesky.h"
#include "quenderwick_export.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QUENDERWICK_EXPORT SparseLogDeterminant
{
public:
    // What the analysis of S found, and the memory the factorisation holds.
    struct Statistics
    {
        // Entries of the Cholesky factor, diagonal included (S's pattern plus its fill).
        double factorEntries = 0.0;
        // Bytes the factorisation holds now.
        std::size_t bytesInUse = 0;
    };

    // S is n by n; throws velt_error for n < 1, an entry outside the matrix or above the diagonal,
    // or when the analysis runs out of memory.
    SparseLogDeterminant(int n, const std::vector<SparseSymmetricEntry>& lowerEntries);
    ~SparseLogDeterminant();
    SparseLogDeterminant(SparseLogDeterminant&&) noexcept;
    SparseLogDeterminant& operator=(SparseLogDeterminant&&) noexcept;
    SparseLogDeterminant(const SparseLogDeterminant&) = delete;
    SparseLogDeterminant& operator=(const SparseLogDeterminant&) = delete;

    int Size() const;

    // log det(I - rho S); empty when rho is not finite or I - rho S is not positive definite, that
    // is rho outside (1 / smallest, 1 / largest eigenvalue of S) for eigenvalues of both signs.
    std::optional<double> LogDet(double rho);

    // log det(I - rho S) and its derivative in rho, -tr((I - rho S)^-1 S), exactly from the entries
    // of the inverse at S's places, at about the cost of one more factorisation. Empty as LogDet is.
    struct Evaluation
    {
        double logDet = 0.0;
        double slope = 0.0;
    };
    std::optional<Evaluation> Evaluate(double rho);

    Statistics GetStatistics() const;

private:
    class Factorisation;
    std::unique_ptr<Factorisation> m_factorisation;
};
