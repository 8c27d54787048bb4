#pragma once
// The sparse Cholesky factorisation of symmetric positive definite matrices that share one
// pattern, by CHOLMOD: the fill-reducing ordering and the symbolic factorisation are made once for
// the pattern, each matrix on it costs one numeric factorisation. From a factor come the log-
// determinant, solves, and the entries of the inverse on the factor's pattern (the selected
// inverse, by the Takahashi recurrences), which hold every place of the pattern.

#include "quenderwick_export.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One stored entry of a symmetric matrix: row >= column (the lower triangle, diagonal included);
// the entry stands for both (row, column) and (column, row). Entries at the same place are summed.
struct SparseSymmetricEntry
{
    int row = 0;
    int column = 0;
    double value = 0.0;
};

class QUENDERWICK_EXPORT SparseCholesky
{
public:
    // The pattern of n x n matrices: the places of the given lower entries (their values are not
    // read) and the whole diagonal. Throws velt_error for n < 1, an entry outside the matrix or
    // above the diagonal; std::bad_alloc when the analysis runs out of memory.
    SparseCholesky(int n, const std::vector<SparseSymmetricEntry>& lowerPattern);
    ~SparseCholesky();
    SparseCholesky(SparseCholesky&&) noexcept;
    SparseCholesky& operator=(SparseCholesky&&) noexcept;
    SparseCholesky(const SparseCholesky&) = delete;
    SparseCholesky& operator=(const SparseCholesky&) = delete;

    int Size() const;

    // The places of the pattern, (row, column) with row >= column, in the order of the values
    // Factorise takes.
    const std::vector<std::pair<int, int>>& Places() const;
    // The index of (row, column) or (column, row) in Places(); -1 off the pattern.
    std::ptrdiff_t IndexOf(int row, int column) const;

    // Factorises the matrix with these values at Places(); false when it is not positive definite
    // or a value is not finite.
    bool Factorise(const std::vector<double>& values);

    // Of the last matrix factorised.
    double LogDet() const;
    // Overwrites the n x columns column-major b with the solution x of M x = b.
    void Solve(double* b, int columns) const;
    // The entries of M^-1 at Places(), in their order.
    std::vector<double> InverseAtPlaces();

    // Entries of the factor, diagonal included (the pattern plus its fill), and the bytes held.
    double FactorEntries() const;
    std::size_t BytesInUse() const;

private:
    class Factorisation;
    std::unique_ptr<Factorisation> m_factorisation;
};
