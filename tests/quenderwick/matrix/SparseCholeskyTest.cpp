#include "SparseCholesky.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// M = [4 1 0; 1 3 1; 0 1 2]: det M = 18 and M^-1 = [5 -2 1; -2 8 -4; 1 -4 11] / 18 by cofactors.
// Its lower pattern, diagonal first in each column: (0,0) (1,0) (1,1) (2,1) (2,2).
SparseCholesky TridiagonalThree()
{
    return SparseCholesky(3, { { 2, 1, 0.0 }, { 1, 0, 0.0 } });
}

const std::vector<double> TridiagonalValues = { 4.0, 1.0, 3.0, 1.0, 2.0 };

} // namespace

TEST(SparseCholesky, GivesTheLogDeterminantSolveAndInverseOfAHandWorkedMatrix)
{
    SparseCholesky cholesky = TridiagonalThree();
    const std::vector<std::pair<int, int>> places = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 2, 1 }, { 2, 2 } };
    ASSERT_EQ(places, cholesky.Places());
    EXPECT_EQ(1, cholesky.IndexOf(0, 1));
    EXPECT_EQ(1, cholesky.IndexOf(1, 0));
    EXPECT_EQ(4, cholesky.IndexOf(2, 2));
    EXPECT_EQ(-1, cholesky.IndexOf(2, 0));
    EXPECT_EQ(-1, cholesky.IndexOf(3, 3));

    ASSERT_TRUE(cholesky.Factorise(TridiagonalValues));
    EXPECT_NEAR(std::log(18.0), cholesky.LogDet(), 1e-14);
    // M x = b for b = (1, 2, 3) and, in a second column, (0, 0, 18).
    std::vector<double> b = { 1.0, 2.0, 3.0, 0.0, 0.0, 18.0 };
    cholesky.Solve(b.data(), 2);
    const std::vector<double> x = { 4.0 / 18, 2.0 / 18, 26.0 / 18, 1.0, -4.0, 11.0 };
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], b[i], 1e-14) << i;
    const std::vector<double> inverse = cholesky.InverseAtPlaces();
    const std::vector<double> expected = { 5.0 / 18, -2.0 / 18, 8.0 / 18, -4.0 / 18, 11.0 / 18 };
    ASSERT_EQ(expected.size(), inverse.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(expected[k], inverse[k], 1e-15) << k;
}

// The same pattern with other values is another matrix: [1 2 0; 2 1 0; 0 0 1] is indefinite, and a
// value that is not finite is refused; a factor is needed before anything is read from it.
TEST(SparseCholesky, RefusesWhatItCannotFactorise)
{
    SparseCholesky cholesky = TridiagonalThree();
    EXPECT_THROW(cholesky.LogDet(), velt_error);
    EXPECT_FALSE(cholesky.Factorise({ 1.0, 2.0, 1.0, 0.0, 1.0 }));
    EXPECT_THROW(cholesky.InverseAtPlaces(), velt_error);
    EXPECT_FALSE(cholesky.Factorise({ 4.0, NAN, 3.0, 1.0, 2.0 }));
    EXPECT_THROW(cholesky.Factorise({ 4.0, 1.0 }), velt_error);
    ASSERT_TRUE(cholesky.Factorise(TridiagonalValues));
    EXPECT_NEAR(std::log(18.0), cholesky.LogDet(), 1e-14);
}

// On the rook lattice the factor is supernodal and fills in; its inverse at the lattice's places
// satisfies M Z = I at every place (row i of M times column j of Z), where Z's entries off the
// pattern are needed too, so only the places whose whole row of M lies on the pattern's columns are
// checked: the diagonal, where (M Z)_ii = 1 = sum_k M_ik Z_ki takes Z at M's own places.
TEST(SparseCholesky, InverseOfALatticeSatisfiesItsDiagonalIdentity)
{
    const int m = 60, n = m * m;
    std::vector<SparseSymmetricEntry> lower;
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c) {
            const int cell = r * m + c;
            if (c + 1 < m)
                lower.push_back({ cell + 1, cell, 0.0 });
            if (r + 1 < m)
                lower.push_back({ cell + m, cell, 0.0 });
        }
    SparseCholesky cholesky(n, lower);
    const auto& places = cholesky.Places();
    // M = I - 0.24 A, positive definite since A's eigenvalues lie below 4.
    std::vector<double> values(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        values[k] = places[k].first == places[k].second ? 1.0 : -0.24;
    ASSERT_TRUE(cholesky.Factorise(values));
    EXPECT_GT(cholesky.FactorEntries(), 3.0 * n);
    const std::vector<double> Z = cholesky.InverseAtPlaces();
    std::vector<double> MZ(size_t(n), 0.0);
    for (size_t k = 0; k < places.size(); ++k) {
        const auto [i, j] = places[k];
        MZ[size_t(i)] += values[k] * Z[k];
        if (i != j)
            MZ[size_t(j)] += values[k] * Z[k];
    }
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(1.0, MZ[size_t(i)], 1e-12) << i;
}
