#pragma once
// The Cholesky factor of a symmetric positive definite band matrix, kept in square blocks at least
// as wide as the band: in such blocks the matrix is block tridiagonal and its factor block
// bidiagonal, so every step of the factorization and of a solve is a dense block operation that
// BLAS runs at full speed, many right-hand sides at a time.

#include <vector>

class BlockBandCholesky
{
public:
    struct Entry
    {
        int row = 0;
        int column = 0;
        double value = 0.0;
    };

    // The entries on and below the diagonal (row >= column, row - column <= bandwidth), each given
    // once; the others are zero. False when the matrix is not positive definite.
    bool Factor(int n, int bandwidth, const std::vector<Entry>& lower);

    int Size() const { return mSize; }
    int BlockCount() const { return int(mDiagonal.size()); }
    int BlockStart(int block) const { return block * mBlock; }
    int BlockRows(int block) const;

    // Overwrites the n x columns matrix b (column-major, leading dimension ld) with A^-1 b.
    void Solve(double* b, int ld, int columns) const;

    // The columns of A^-1 that belong to the given block, on the rows from the start of the block
    // before it (firstRow) to the end: (n - firstRow) x BlockRows(block), column-major. The rows
    // above firstRow are left out; a symmetric A^-1 has them as the rows of the earlier columns.
    void InverseColumns(int block, std::vector<double>& columns, int& firstRow) const;

private:
    // Forward substitution from block `from` on (the rows before it zero), then back substitution
    // down to block `to`; b holds the rows from the start of block `offset`.
    void Substitute(double* b, int ld, int columns, int offset, int from, int to) const;

    int mSize = 0;
    int mBlock = 1;
    // The diagonal blocks of the factor (lower triangles) and the blocks below them.
    std::vector<std::vector<double>> mDiagonal, mBelow;
};
