// The factorization of kriging systems against LAPACK on the same matrices: the verdict of the
// singular-value test (smallest over largest singular value at least 1e-12), the solutions of
// dgesv and the condition estimate of dgecon, for an ordinary kriging matrix (indefinite), a
// covariance matrix (positive definite), Hilbert matrices on both sides of the limit, a singular
// matrix and one large enough for the library's own factorization.

#include "KrigingSolver.h"

#include "MatrixAPI.h"
#include "QuadLanes.h"

#include <gtest/gtest.h>

#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

velt_matrix Covariances(int n, bool ordinary, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(0, 100);
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = place(random);
        y[size_t(i)] = place(random);
    }
    const int size = ordinary ? n + 1 : n;
    velt_matrix a(size, size, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double h = std::hypot(x[size_t(i)] - x[size_t(j)], y[size_t(i)] - y[size_t(j)]) / 60;
            a(i, j) = (i == j ? 0.1 : 0.0) + (h >= 1 ? 0.0 : 0.9 * (1 - 1.5 * h + 0.5 * h * h * h));
        }
    if (ordinary)
        for (int i = 0; i < n; ++i)
            a(i, n) = a(n, i) = 1.0;
    return a;
}

velt_matrix Hilbert(int n)
{
    velt_matrix a(n, n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a(i, j) = 1.0 / (i + j + 1);
    return a;
}

std::vector<double> Plain(const velt_matrix& a)
{
    std::vector<double> plain(size_t(a.rows()) * a.cols());
    for (int c = 0; c < a.cols(); ++c)
        for (int r = 0; r < a.rows(); ++r)
            plain[size_t(c) * a.rows() + r] = a(r, c);
    return plain;
}

// The largest column sum of magnitudes of an n x n column-major matrix.
double OneNorm(const std::vector<double>& plain, int n)
{
    double norm = 0;
    for (int col = 0; col < n; ++col) {
        double sum = 0;
        for (int r = 0; r < n; ++r)
            sum += std::fabs(plain[size_t(col) * n + r]);
        norm = std::max(norm, sum);
    }
    return norm;
}

bool SingularValuesAccept(const velt_matrix& a)
{
    const int n = a.rows();
    velt_matrix u, v;
    velt_diagonal_matrix s(n);
    EXPECT_TRUE(VELT_SVD(a, u, v, s, false));
    return s(n - 1) / s(0) >= KrigingFactorization::SingularRatio;
}

struct SolverCase
{
    const char* name;
    velt_matrix matrix;
    bool maybePositiveDefinite;
};

std::vector<SolverCase> SolverCases()
{
    velt_matrix singular = Covariances(6, true, 3);
    for (int c = 0; c < 7; ++c)
        singular(1, c) = singular(0, c);
    return {
        { "ordinary kriging, 16 neighbours", Covariances(16, true, 1), false },
        { "covariances, 16 neighbours", Covariances(16, false, 2), true },
        { "covariances taken for indefinite", Covariances(24, false, 4), false },
        // Smallest over largest singular value about 6e-14 (refused), 2e-12 and 7e-11, these two
        // within the margin where the singular values decide.
        { "Hilbert 10", Hilbert(10), true },
        { "Hilbert 9", Hilbert(9), true },
        { "Hilbert 8", Hilbert(8), true },
        { "Hilbert 7", Hilbert(7), false },
        { "two equal rows", singular, false },
        { "covariances, 120 neighbours", Covariances(120, false, 5), true },
    };
}

} // namespace

TEST(KrigingSolver, VerdictsSolutionsAndConditionAsLapack)
{
    for (const SolverCase& c : SolverCases()) {
        SCOPED_TRACE(c.name);
        const int n = c.matrix.rows();
        KrigingFactorization f;
        const bool accepted = f.Factor(c.matrix, c.maybePositiveDefinite);
        EXPECT_EQ(accepted, SingularValuesAccept(c.matrix));
        if (!accepted)
            continue;
        // Three right-hand sides against dgesv.
        velt_matrix b(n, 3, 0.0);
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < 3; ++k)
                b(r, k) = std::sin(r * (k + 1.0)) + k;
        velt_matrix x;
        ASSERT_TRUE(f.Solve(b, x));
        std::vector<double> lu = Plain(c.matrix), expected = Plain(b);
        std::vector<int> pivots(static_cast<size_t>(n));
        ASSERT_EQ(LAPACKE_dgesv(LAPACK_COL_MAJOR, n, 3, lu.data(), n, pivots.data(), expected.data(), n), 0);
        double scale = 0, worst = 0;
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < 3; ++k) {
                scale = std::max(scale, std::fabs(expected[size_t(k) * n + r]));
                worst = std::max(worst, std::fabs(x(r, k) - expected[size_t(k) * n + r]));
            }
        // Relative to the condition, as any two backward-stable solves differ.
        EXPECT_LE(worst, scale * 1e-15 / std::max(1e-16, f.ReciprocalCondition()) * 100);
        if (f.UsedSingularValues())
            continue;
        const double norm = OneNorm(Plain(c.matrix), n);
        double rcond = 0;
        ASSERT_EQ(LAPACKE_dgecon(LAPACK_COL_MAJOR, '1', n, lu.data(), n, norm, &rcond), 0);
        EXPECT_GT(f.ReciprocalCondition(), rcond / 10);
        EXPECT_LT(f.ReciprocalCondition(), rcond * 10);
    }
}

namespace {

// The textbook solve of a positive definite system: the inner-product Cholesky factor, then
// forward and back substitution, each entry subtracting its products in order of the index.
std::vector<double> TextbookCholeskySolve(std::vector<double> a, int n, std::vector<double> b)
{
    const auto at = [&](int r, int c) -> double& { return a[size_t(c) * n + r]; };
    for (int j = 0; j < n; ++j) {
        double d = at(j, j);
        for (int k = 0; k < j; ++k)
            d -= at(j, k) * at(j, k);
        const double l = std::sqrt(d);
        at(j, j) = l;
        for (int i = j + 1; i < n; ++i) {
            double s = at(i, j);
            for (int k = 0; k < j; ++k)
                s -= at(i, k) * at(j, k);
            at(i, j) = s / l;
        }
    }
    for (int k = 0; k < n; ++k) {
        double s = b[size_t(k)];
        for (int i = 0; i < k; ++i)
            s -= at(k, i) * b[size_t(i)];
        b[size_t(k)] = s / at(k, k);
    }
    for (int k = n - 1; k >= 0; --k) {
        double s = b[size_t(k)];
        for (int i = k + 1; i < n; ++i)
            s -= at(i, k) * b[size_t(i)];
        b[size_t(k)] = s / at(k, k);
    }
    return b;
}

} // namespace

// A simulation repeats its realizations for a seed on any build only if every kriging solve does:
// positive definite systems of every size up to and past the blocks of four solve to exactly the
// textbook's figures, through both entries, with one factorization object reused for all.
TEST(KrigingSolver, PositiveDefiniteSolvesRepeatTheTextbookBitForBit)
{
    KrigingFactorization reused;
    for (int n : { 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 32, 33, 48 }) {
        SCOPED_TRACE(n);
        const std::vector<double> a = Plain(Covariances(n, false, unsigned(n)));
        std::vector<double> b(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r)
            b[size_t(r)] = std::cos(1.7 * r) - 0.3;
        const std::vector<double> expected = TextbookCholeskySolve(a, n, b);
        ASSERT_TRUE(reused.Factor(a.data(), n, true));
        ASSERT_FALSE(reused.UsedSingularValues());
        std::vector<double> x = b;
        ASSERT_TRUE(reused.SolveColumn(x.data()));
        EXPECT_EQ(x, expected);
        KrigingFactorization fresh;
        velt_matrix matrix(n, n, 0.0), column(n, 1, 0.0), solution;
        std::copy(a.begin(), a.end(), matrix.data());
        std::copy(b.begin(), b.end(), column.data());
        ASSERT_TRUE(fresh.Factor(matrix, true));
        ASSERT_TRUE(fresh.Solve(column, solution));
        EXPECT_EQ(std::vector<double>(solution.data(), solution.data() + n), expected);
        std::vector<double> together = b;
        ASSERT_TRUE(reused.FactorAndSolve(a.data(), n, true, together.data()));
        EXPECT_EQ(together, expected);
    }
}

// Factoring and solving in one call, whose solve runs beside the condition estimate's, gives the
// verdict, the figures and the condition estimate of factoring first and solving after: by
// Cholesky and LU, where the singular values decide either way, and by the library.
TEST(KrigingSolver, FactoringAndSolvingAtOnceGivesTheFiguresOfOneAfterTheOther)
{
    KrigingFactorization apart, together;
    for (const SolverCase& c : SolverCases()) {
        SCOPED_TRACE(c.name);
        const int n = c.matrix.rows();
        const std::vector<double> a = Plain(c.matrix);
        std::vector<double> first(static_cast<size_t>(n)), second;
        for (int r = 0; r < n; ++r)
            first[size_t(r)] = std::sin(0.9 * r) + 0.25;
        second = first;
        const bool accepted = apart.Factor(a.data(), n, c.maybePositiveDefinite);
        EXPECT_EQ(together.FactorAndSolve(a.data(), n, c.maybePositiveDefinite, second.data()), accepted);
        EXPECT_EQ(together.UsedSingularValues(), apart.UsedSingularValues());
        EXPECT_EQ(together.ReciprocalCondition(), apart.ReciprocalCondition());
        if (!accepted)
            continue;
        ASSERT_TRUE(apart.SolveColumn(first.data()));
        EXPECT_EQ(second, first);
    }
}

// A floor under the eigenvalues that proves a positive definite matrix far inside the limit
// stands for the condition estimate: the verdict and the figures are those without it, and the
// reciprocal condition is the floor over sqrt(n) times the 1-norm, no more than the estimate's.
// A floor too low to prove it, an indefinite matrix and one the library factors leave the
// estimate to decide. The covariance matrices are 0.1 times the identity plus a spherical
// structure's, so 0.1 is a true floor.
TEST(KrigingSolver, AnEigenvalueFloorStandsForTheEstimateOnlyWhereItProvesTheVerdict)
{
    struct FloorCase
    {
        const char* name;
        velt_matrix matrix;
        bool maybePositiveDefinite;
        double floor;
        bool floorDecides;
    };
    const FloorCase cases[] = {
        { "4 covariances", Covariances(4, false, 6), true, 0.1, true },
        { "32 covariances", Covariances(32, false, 7), true, 0.1, true },
        { "90 covariances", Covariances(90, false, 8), true, 0.1, true },
        { "a floor too low to prove anything", Covariances(32, false, 7), true, 1e-9, false },
        { "Hilbert 9, which the singular values decide", Hilbert(9), true, 1e-30, false },
        { "ordinary kriging, indefinite", Covariances(16, true, 1), false, 0.1, false },
        { "120 covariances, by the library", Covariances(120, false, 5), true, 0.1, false },
    };
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.matrix.rows();
        const std::vector<double> a = Plain(c.matrix);
        std::vector<double> without(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r)
            without[size_t(r)] = 1.0 - std::cos(0.4 * r);
        std::vector<double> with = without;
        KrigingFactorization estimated, floored;
        const bool accepted = estimated.FactorAndSolve(a.data(), n, c.maybePositiveDefinite, without.data());
        EXPECT_EQ(floored.FactorAndSolve(a.data(), n, c.maybePositiveDefinite, with.data(), c.floor), accepted);
        EXPECT_EQ(floored.UsedSingularValues(), estimated.UsedSingularValues());
        if (accepted)
            EXPECT_EQ(with, without);
        if (!c.floorDecides) {
            EXPECT_EQ(floored.ReciprocalCondition(), estimated.ReciprocalCondition());
            continue;
        }
        const double norm = OneNorm(a, n);
        EXPECT_DOUBLE_EQ(floored.ReciprocalCondition(), c.floor / (std::sqrt(double(n)) * norm));
        EXPECT_LE(floored.ReciprocalCondition(), estimated.ReciprocalCondition());
        EXPECT_TRUE(accepted);
    }
}

// Two systems solved side by side, each with its floor, repeat the textbook's figures bit for bit,
// as each solved alone does, for every size up to and past the blocks of four and of 32 rows; a
// pair is refused where either floor does not prove its matrix far inside the limit, where either
// is not positive definite, or where the pair is too large to factor directly.
TEST(KrigingSolver, TwoFlooredSystemsSideBySideRepeatTheTextbookBitForBit)
{
    const auto solvePair = [](const std::vector<double>& first, const std::vector<double>& second, int n,
                              std::vector<double>& x, std::vector<double>& y, double floor) {
        std::vector<double> a = first, b = second;
        a.resize(a.size() + QuadSlack);
        b.resize(b.size() + QuadSlack);
        double* const matrices[2] = { a.data(), b.data() };
        double* const columns[2] = { x.data(), y.data() };
        const double floors[2] = { floor, floor };
        return FactorAndSolveFlooredPair(matrices, n, columns, floors);
    };
    for (int n : { 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 32, 33, 48 }) {
        SCOPED_TRACE(n);
        const std::vector<double> first = Plain(Covariances(n, false, unsigned(n)));
        const std::vector<double> second = Plain(Covariances(n, false, unsigned(100 + n)));
        std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            x[size_t(r)] = std::cos(1.7 * r) - 0.3;
            y[size_t(r)] = std::sin(0.6 * r) + 0.2;
        }
        const std::vector<double> expectedX = TextbookCholeskySolve(first, n, x);
        const std::vector<double> expectedY = TextbookCholeskySolve(second, n, y);
        ASSERT_TRUE(solvePair(first, second, n, x, y, 0.1));
        EXPECT_EQ(x, expectedX);
        EXPECT_EQ(y, expectedY);
    }
    struct Refused
    {
        const char* name;
        velt_matrix first;
        velt_matrix second;
        double floor;
    };
    const Refused refused[] = {
        { "a floor too low to prove anything", Covariances(32, false, 7), Covariances(32, false, 8), 1e-9 },
        { "the second indefinite", Covariances(16, false, 2), Covariances(15, true, 1), 0.1 },
        { "the first not positive definite", -1.0 * Covariances(16, false, 3), Covariances(16, false, 2), 0.1 },
        { "too large to factor directly", Covariances(120, false, 5), Covariances(120, false, 6), 0.1 },
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const int n = r.first.rows();
        std::vector<double> x(static_cast<size_t>(n), 1.0), y = x;
        EXPECT_FALSE(solvePair(Plain(r.first), Plain(r.second), n, x, y, r.floor));
    }
}
