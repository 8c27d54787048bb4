#pragma once
// A symmetric sparse matrix by rows, both triangles stored: for products with vectors and of the
// matrix with itself.

#include "SparseCholesky.h"
#include "SpatialWeightMatrix.h"

#include <vector>

// The lower triangle of W's symmetric similar form D W D^-1, for a W that has one.
std::vector<SparseSymmetricEntry> SymmetricLowerEntries(const SparseWeights& W);

struct SymmetricRows
{
    std::vector<int> starts, columns;
    std::vector<double> values;

    SymmetricRows(int n, const std::vector<SparseSymmetricEntry>& lower);

    int Size() const { return int(starts.size()) - 1; }
    void Times(const std::vector<double>& v, std::vector<double>& out) const;
    // The lower triangle of S diag(middle) S, every place its pattern reaches kept, zero or not.
    std::vector<SparseSymmetricEntry> LowerOfProduct(const std::vector<double>& middle) const;
};
