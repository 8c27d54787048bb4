#pragma once
// The pattern the sparse matrix tests factorise: the rook adjacency of a square lattice.

#include "SparseCholesky.h"

#include <vector>

// The lower triangle of the rook adjacency of an m by m lattice, cell (r, c) numbered r m + c.
inline std::vector<SparseSymmetricEntry> RookEntries(int m)
{
    std::vector<SparseSymmetricEntry> entries;
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c) {
            const int cell = r * m + c;
            if (c + 1 < m)
                entries.push_back({ cell + 1, cell, 1.0 });
            if (r + 1 < m)
                entries.push_back({ cell + m, cell, 1.0 });
        }
    return entries;
}
