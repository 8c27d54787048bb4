/*
 * Factors a symmetric positive definite band matrix into L L', held as dense column-major diagonal
 * blocks and the blocks just below them, then solves with that factor. Factor must succeed first,
 * since it sets the block layout and overwrites the matrix with L. Solve and InverseColumns both
 * run through Substitute, which only reads the factor.
 */
#include "BlockBandCholesky.h"

#include "LapackRoutines.h"

#include <algorithm>

using namespace LapackRoutines;

namespace {

// Narrower blocks than this leave BLAS too little work per call.
constexpr int SmallestBlock = 32;

} // namespace

// The last block takes what is left: 100 rows in blocks of 32 give 32, 32, 32 and 4.
int BlockBandCholesky::BlockRows(int block) const { return std::min(mBlock, mSize - block * mBlock); }

bool BlockBandCholesky::Factor(int n, int bandwidth, const std::vector<Entry>& lower)
{
    mSize = n;
    // A block at least as wide as the band keeps each entry within it in a diagonal block or the
    // one directly below, so two block arrays hold the whole factor.
    mBlock = std::max(1, std::min(n, std::max(bandwidth, SmallestBlock)));
    const int blocks = n == 0 ? 0 : (n + mBlock - 1) / mBlock;
    mDiagonal.assign(size_t(blocks), {});
    mBelow.assign(size_t(std::max(0, blocks - 1)), {});
    for (int b = 0; b < blocks; ++b) {
        mDiagonal[size_t(b)].assign(size_t(BlockRows(b)) * size_t(BlockRows(b)), 0.0);
        if (b + 1 < blocks)
            mBelow[size_t(b)].assign(size_t(BlockRows(b + 1)) * size_t(BlockRows(b)), 0.0);
    }
    // Entries must lie in the lower triangle and within the bandwidth; a repeated position keeps
    // its last value, not the sum. With blocks of 32, entry (40, 31) lands in mBelow[0] at row 8,
    // column 31.
    for (const Entry& e : lower) {
        const int rowBlock = e.row / mBlock, columnBlock = e.column / mBlock;
        const int i = e.row - rowBlock * mBlock, j = e.column - columnBlock * mBlock;
        if (rowBlock == columnBlock)
            mDiagonal[size_t(rowBlock)][size_t(j) * size_t(BlockRows(rowBlock)) + size_t(i)] = e.value;
        else
            mBelow[size_t(columnBlock)][size_t(j) * size_t(BlockRows(rowBlock)) + size_t(i)] = e.value;
    }
    // L_bb L_bb' = A_bb - L_b,b-1 L_b,b-1', then L_b+1,b = A_b+1,b L_bb^-T.
    for (int b = 0; b < blocks; ++b) {
        const int rows = BlockRows(b);
        double* diagonal = mDiagonal[size_t(b)].data();
        if (b > 0)
            SymmetricRankUpdateLower(rows, BlockRows(b - 1), -1.0, mBelow[size_t(b - 1)].data(), rows, 1.0, diagonal,
                                     rows);
        // On failure the blocks are left partly overwritten and must not be used for solving.
        if (!FactorCholeskyLower(rows, diagonal, rows))
            return false;
        if (b + 1 < blocks)
            SolveTriangularLower(Side::Right, Transpose::Yes, BlockRows(b + 1), rows, 1.0, diagonal, rows,
                                 mBelow[size_t(b)].data(), BlockRows(b + 1));
    }
    return true;
}

// Row 0 of b is the first row of block offset, so neither from nor to may be below offset. Forward
// substitution may start at from only if b is zero above it.
void BlockBandCholesky::Substitute(double* b, int ld, int columns, int offset, int from, int to) const
{
    const int blocks = BlockCount();
    const auto rowsOf = [&](int block) { return b + size_t(BlockStart(block) - BlockStart(offset)); };
    for (int k = from; k < blocks; ++k) {
        if (k > from)
            MultiplyAdd(Transpose::No, BlockRows(k), columns, BlockRows(k - 1), -1.0, mBelow[size_t(k - 1)].data(),
                        BlockRows(k), rowsOf(k - 1), ld, 1.0, rowsOf(k), ld);
        SolveTriangularLower(Side::Left, Transpose::No, BlockRows(k), columns, 1.0, mDiagonal[size_t(k)].data(),
                             BlockRows(k), rowsOf(k), ld);
    }
    // Each block needs only the solved one below it, so stopping at to leaves the computed rows
    // exact.
    for (int k = blocks - 1; k >= to; --k) {
        if (k + 1 < blocks)
            MultiplyAdd(Transpose::Yes, BlockRows(k), columns, BlockRows(k + 1), -1.0, mBelow[size_t(k)].data(),
                        BlockRows(k + 1), rowsOf(k + 1), ld, 1.0, rowsOf(k), ld);
        SolveTriangularLower(Side::Left, Transpose::Yes, BlockRows(k), columns, 1.0, mDiagonal[size_t(k)].data(),
                             BlockRows(k), rowsOf(k), ld);
    }
}

void BlockBandCholesky::Solve(double* b, int ld, int columns) const
{
    if (mSize > 0 && columns > 0)
        Substitute(b, ld, columns, 0, 0, 0);
}

// Yields the inverse's columns for one block, from the block before it down to the last row;
// firstRow tells which matrix row comes first.
void BlockBandCholesky::InverseColumns(int block, std::vector<double>& columns, int& firstRow) const
{
    const int before = std::max(0, block - 1);
    firstRow = BlockStart(before);
    const int rows = mSize - firstRow;
    const int count = BlockRows(block);
    columns.assign(size_t(rows) * size_t(count), 0.0);
    const int top = BlockStart(block) - firstRow;
    for (int j = 0; j < count; ++j)
        columns[size_t(j) * size_t(rows) + size_t(top + j)] = 1.0;
    // The identity's columns are zero above their block, and so are the forward substitution's.
    Substitute(columns.data(), rows, count, before, block, before);
}
