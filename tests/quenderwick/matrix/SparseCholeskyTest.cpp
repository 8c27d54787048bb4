#include "Deadline.h"
#include "PoolThreads.h"
#include "RookLattice.h"
#include "SparseCholesky.h"
#include "velt_error.h"

#include <QThread>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// M = [4 1 0; 1 3 1; 0 1 2]: det M = 18 and M^-1 = [5 -2 1; -2 8 -4; 1 -4 11] / 18 by cofactors.
// Its lower pattern, diagonal first in each column: (0,0) (1,0) (1,1) (2,1) (2,2).
SparseCholesky TridiagonalThree() { return SparseCholesky(3, { { 2, 1, 0.0 }, { 1, 0, 0.0 } }); }

const std::vector<double> TridiagonalValues = { 4.0, 1.0, 3.0, 1.0, 2.0 };

// The selected inverse of (I - a A)^2 on the rook lattice of 60 x 60 cells (A its adjacency), the
// pattern of A and A^2, whose factor is dense enough to be supernodal.
std::vector<double> LatticeSquareInverse(double a)
{
    const int m = 60, n = m * m;
    std::vector<std::vector<int>> neighbours(static_cast<size_t>(n));
    for (const SparseSymmetricEntry& e : RookEntries(m)) {
        neighbours[size_t(e.row)].push_back(e.column);
        neighbours[size_t(e.column)].push_back(e.row);
    }
    // (I - aA)^2 = I - 2a A + a^2 A^2, A^2 counting the paths of two steps.
    std::map<std::pair<int, int>, double> lower;
    for (int i = 0; i < n; ++i) {
        lower[{ i, i }] += 1.0;
        for (int j : neighbours[size_t(i)]) {
            if (j < i)
                lower[{ i, j }] -= 2.0 * a;
            for (int k : neighbours[size_t(j)])
                if (k <= i)
                    lower[{ i, k }] += a * a;
        }
    }
    std::vector<SparseSymmetricEntry> pattern;
    for (const auto& entry : lower)
        if (entry.first.first != entry.first.second)
            pattern.push_back({ entry.first.first, entry.first.second, 0.0 });
    SparseCholesky cholesky(n, pattern);
    const auto& places = cholesky.Places();
    std::vector<double> values(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        values[k] = lower.at(places[k]);
    if (!cholesky.Factorise(values))
        return {};
    return cholesky.InverseAtPlaces();
}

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
    SparseCholesky cholesky(n, RookEntries(m));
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

// The selected inverse shares the factor's subtrees out over the pool; taken in tasks of the same
// pool, three at once as the sums of the spatial fits take them, it ends on pools of 1 and 2 threads
// and the machine's own, with the inverse it has on the calling thread alone.
TEST(SparseCholesky, InversesTakenInPooledTasksEndOnAnyPool)
{
    const double shifts[3] = { 0.1, 0.2, 0.24 };
    std::vector<double> expected[3];
    {
        const PoolThreads pool(1);
        for (int t = 0; t < 3; ++t)
            expected[t] = LatticeSquareInverse(shifts[t]);
    }
    for (const int threads : { 1, 2, QThread::idealThreadCount() }) {
        const PoolThreads pool(threads);
        const std::string what = "three selected inverses in pooled tasks on a pool of " + std::to_string(threads)
                                 + (threads == 1 ? " thread" : " threads");
        const Deadline bound(std::chrono::seconds(120), what);
        std::vector<double> inverses[3];
        QVector<int> tasks { 0, 1, 2 };
        QtConcurrent::blockingMap(tasks, [&](int t) { inverses[t] = LatticeSquareInverse(shifts[t]); });
        for (int t = 0; t < 3; ++t) {
            ASSERT_FALSE(expected[t].empty()) << t;
            EXPECT_EQ(expected[t], inverses[t]) << what << ", shift " << shifts[t];
        }
    }
}
