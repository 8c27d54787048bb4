/*
 * Stores a symmetric sparse matrix in compressed rows and multiplies with it. The constructor
 * takes the lower triangle, such as SymmetricLowerEntries gathers from the weights, and mirrors
 * each entry off the diagonal into both of its rows. Times and LowerOfProduct then need row access
 * alone, since column k of the matrix is also its row k.
 */
#include "SymmetricRows.h"

std::vector<SparseSymmetricEntry> SymmetricLowerEntries(const SparseWeights& W)
{
    std::vector<SparseSymmetricEntry> lower;
    lower.reserve(size_t(W.LinkCount()));
    W.ForEach([&](int r, int c, double w) {
        if (r >= c)
            lower.push_back({ r, c, SymmetricWeight(W, r, c, w) });
    });
    return lower;
}

SymmetricRows::SymmetricRows(int n, const std::vector<SparseSymmetricEntry>& lower)
{
    // Counts sit one place up, so that the running sum turns them into row starts: entries (0,0)
    // and (1,0) with n = 2 give 0, 2, 1 and then 0, 2, 3.
    std::vector<int> counts(size_t(n) + 1, 0);
    for (const SparseSymmetricEntry& e : lower) {
        ++counts[size_t(e.row) + 1];
        if (e.row != e.column)
            ++counts[size_t(e.column) + 1];
    }
    for (int i = 0; i < n; ++i)
        counts[size_t(i) + 1] += counts[size_t(i)];
    starts = counts;
    columns.resize(size_t(starts.back()));
    values.resize(size_t(starts.back()));
    std::vector<int> next(starts.begin(), starts.end() - 1);
    const auto add = [&](int row, int column, double value) {
        columns[size_t(next[size_t(row)])] = column;
        values[size_t(next[size_t(row)]++)] = value;
    };
    for (const SparseSymmetricEntry& e : lower) {
        add(e.row, e.column, e.value);
        if (e.row != e.column)
            add(e.column, e.row, e.value);
    }
}

void SymmetricRows::Times(const std::vector<double>& v, std::vector<double>& out) const
{
    // out must already hold Size() elements and must not be v, which is still read after the first
    // rows are written.
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        double sum = 0.0;
        for (int e = starts[i]; e < starts[i + 1]; ++e)
            sum += values[size_t(e)] * v[size_t(columns[size_t(e)])];
        out[i] = sum;
    }
}

std::vector<SparseSymmetricEntry> SymmetricRows::LowerOfProduct(const std::vector<double>& middle) const
{
    const int n = Size();
    std::vector<SparseSymmetricEntry> lower;
    // Row i of the product gathered in a dense row, the places it reached listed.
    std::vector<double> row(size_t(n), 0.0);
    // Flags kept apart from the sums, because a sum can cancel to zero and its place would then be
    // listed twice.
    std::vector<char> reached(size_t(n), 0);
    std::vector<int> places;
    for (int i = 0; i < n; ++i) {
        for (int e = starts[size_t(i)]; e < starts[size_t(i) + 1]; ++e) {
            const int k = columns[size_t(e)];
            const double left = values[size_t(e)] * middle[size_t(k)];
            for (int f = starts[size_t(k)]; f < starts[size_t(k) + 1]; ++f) {
                const int j = columns[size_t(f)];
                if (j > i)
                    continue;
                if (!reached[size_t(j)]) {
                    reached[size_t(j)] = 1;
                    places.push_back(j);
                }
                row[size_t(j)] += left * values[size_t(f)];
            }
        }
        for (int j : places) {
            lower.push_back({ i, j, row[size_t(j)] });
            // Clearing just the listed places spares a pass over all n columns for each row.
            row[size_t(j)] = 0.0;
            reached[size_t(j)] = 0;
        }
        places.clear();
    }
    return lower;
}
