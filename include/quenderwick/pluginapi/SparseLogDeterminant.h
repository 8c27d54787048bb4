#pragma once
// log det(I - rho S) of one symmetric sparse matrix S for many values of rho, by sparse Cholesky
// factorisation: the fill-reducing ordering and the symbolic factorisation are made once, each rho
// costs one numeric factorisation. For a row-standardised weight matrix W = D^-1 C with C symmetric,
// S is its symmetric similar form D^-1/2 C D^-1/2, which has the same determinant as W.

#include "quenderwick_export.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// One stored entry of a symmetric matrix: row >= column (the lower triangle, diagonal included);
// the entry stands for both (row, column) and (column, row). Entries at the same place are summed.
struct SparseSymmetricEntry
{
    int row = 0;
    int column = 0;
    double value = 0.0;
};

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

    Statistics GetStatistics() const;

private:
    class Factorisation;
    std::unique_ptr<Factorisation> m_factorisation;
};
