/*
 * Checks the dense matrix functions for solving, inverting, decomposing and editing against small
 * cases worked by hand. Many cases are run on the same logical matrix in plain and in transposed
 * storage, since the results must depend on the logical matrix alone. Numerical failure, such as a
 * singular matrix, is reported by a false return, or by a non-zero status from the upper Cholesky
 * function. A matrix of the wrong shape throws velt_error, but the row and column setters and
 * removers return false for bad arguments. The cancel test depends on a progress dialog that is
 * open only inside its block.
 */
#include "MatrixTestHelpers.h"

#include "MatrixAPI.h"
#include "VELT_Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Symmetric positive definite; A (1, -2, 3)' = (11, -16, 17)' and A (1, 1, 1)' = (3, 0, 3)', by hand.
const velt_matrix Spd = MatrixFromRows({ { 4, -2, 1 }, { -2, 4, -2 }, { 1, -2, 4 } });
// Non-symmetric: M x = (4, 7) gives x = (5/6, 7/3); M' x = (4, 7) gives x = (2, 5/3), by hand.
const velt_matrix M = MatrixFromRows({ { 2, 1 }, { 0, 3 } });
// The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0, with no rounding to
// hide it.
const velt_matrix Singular = MatrixFromRows({ { 1, 2 }, { 2, 4 } });

// Entries are 1 / (i + j + 1) with indices from 0, so Hilbert(2) is [1 1/2; 1/2 1/3]. The
// condition number grows very fast with n, which makes these matrices useful for testing the
// conditioning limits.
velt_matrix Hilbert(int n)
{
    velt_matrix h(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            h(i, j) = 1.0 / (i + j + 1);
    return h;
}

velt_matrix A23() { return MatrixFromRows({ { 1, 2, 3 }, { 4, 5, 6 } }); }

velt_matrix Identity(int n)
{
    // Only the diagonal is written, because a matrix built from its dimensions alone starts filled
    // with zeros.
    velt_matrix m(n, n);
    for (int i = 0; i < n; ++i)
        m(i, i) = 1.0;
    return m;
}

} // namespace

TEST(MatrixFunctions, SolveOneRightHandSide)
{
    // The solve must meet the same tolerances, and fail in the same cases, with and without
    // refinement.
    for (bool refine : { false, true }) {
        velt_vector x;
        ASSERT_TRUE(VELT_SolveMatrixEquation(Spd, VectorOf({ 11, -16, 17 }), x, refine));
        ASSERT_EQ(3, x.size());
        EXPECT_NEAR(1.0, x[0], 1e-13);
        EXPECT_NEAR(-2.0, x[1], 1e-13);
        EXPECT_NEAR(3.0, x[2], 1e-13);

        // The transposed view solves with the logical matrix, stored or viewed.
        ASSERT_TRUE(VELT_SolveMatrixEquation(M, VectorOf({ 4, 7 }), x, refine));
        EXPECT_NEAR(5.0 / 6.0, x[0], 1e-14);
        EXPECT_NEAR(7.0 / 3.0, x[1], 1e-14);
        ASSERT_TRUE(VELT_SolveMatrixEquation(~M, VectorOf({ 4, 7 }), x, refine));
        EXPECT_NEAR(2.0, x[0], 1e-14);
        EXPECT_NEAR(5.0 / 3.0, x[1], 1e-14);
        // The stored elements here are those of M', but the flag makes the logical matrix M. The
        // answer must therefore be 5/6 as for M, not the 2 that belongs to ~M.
        ASSERT_TRUE(VELT_SolveMatrixEquation(TransposedStorageOf(M), VectorOf({ 4, 7 }), x, refine));
        EXPECT_NEAR(5.0 / 6.0, x[0], 1e-14);

        // The output starts with a length that no solution here could have, so both its size and
        // its value show that a failed solve leaves it alone.
        velt_vector untouched = VectorOf({ 42 });
        EXPECT_FALSE(VELT_SolveMatrixEquation(Singular, VectorOf({ 1, 1 }), untouched, refine));
        EXPECT_EQ(42.0, untouched[0]);
    }
    velt_vector x;
    ASSERT_TRUE(VELT_SolveMatrixEquation(velt_matrix(1, 1, 2.0), VectorOf({ 4 }), x, false));
    EXPECT_EQ(2.0, x[0]);
    // A zero 1 x 1 system is singular like any other.
    EXPECT_FALSE(VELT_SolveMatrixEquation(velt_matrix(1, 1, 0.0), VectorOf({ 4 }), x, false));
    // An empty system passes the shape checks, being square with a vector of matching length, so
    // it is a false return and not an exception.
    EXPECT_FALSE(VELT_SolveMatrixEquation(velt_matrix(0, 0), velt_vector(0), x, false));

    // The vector length matches the column count, which leaves the non-square shape as the only
    // thing to report.
    ExpectVeltError([&] { VELT_SolveMatrixEquation(velt_matrix(2, 3), velt_vector(3), x, false); },
                    "Matrix must be square");
    ExpectVeltError([&] { VELT_SolveMatrixEquation(M, velt_vector(3), x, false); }, "Matrix-vector mismatch");
}

TEST(MatrixFunctions, SolveLeavesInputsAndAliasedOutputsSound)
{
    const velt_matrix a = Spd;
    velt_vector b = VectorOf({ 11, -16, 17 });
    // The same vector is right-hand side and output, so the solve must not overwrite elements of b
    // that it still has to read, and refinement needs the original b after a first solution
    // exists.
    ASSERT_TRUE(VELT_SolveMatrixEquation(a, b, b, true));
    EXPECT_NEAR(-2.0, b[1], 1e-13);
    EXPECT_TRUE(a == Spd);
}

TEST(MatrixFunctions, SolveSeveralRightHandSides)
{
    // Columns (11, -16, 17) and (3, 0, 3) have the solutions (1, -2, 3) and (1, 1, 1).
    const velt_matrix b = MatrixFromRows({ { 11, 3 }, { -16, 0 }, { 17, 3 } });
    const velt_matrix expected = MatrixFromRows({ { 1, 1 }, { -2, 1 }, { 3, 1 } });
    for (const velt_matrix& rhs : { b, TransposedStorageOf(b) }) {
        // The flag selects between the direct solve and the pseudo-inverse; for a well-conditioned
        // system both must give the same solution.
        for (bool pseudo : { false, true }) {
            velt_matrix x;
            ASSERT_TRUE(VELT_SolveMatrixEquations(Spd, rhs, x, pseudo, false));
            ExpectMatrixNear(expected, x, 1e-12);
        }
        velt_matrix x;
        // This overload returns one bound for each right-hand-side column, hence two here.
        QVector<double> bounds;
        ASSERT_TRUE(VELT_SolveMatrixEquations(Spd, rhs, x, bounds));
        ExpectMatrixNear(expected, x, 1e-13);
        ASSERT_EQ(2, bounds.size());
        for (double bound : bounds) {
            EXPECT_GE(bound, 0.0);
            EXPECT_LT(bound, 1e-12);
        }
    }
    velt_matrix x;
    ASSERT_TRUE(VELT_SolveMatrixEquations(~M, MatrixFromRows({ { 4 }, { 7 } }), x, false, false));
    EXPECT_NEAR(5.0 / 3.0, x(1, 0), 1e-14);
    ASSERT_TRUE(VELT_SolveMatrixEquations(~M, MatrixFromRows({ { 4 }, { 7 } }), x, true, false));
    EXPECT_NEAR(5.0 / 3.0, x(1, 0), 1e-13);

    // One equation with two right-hand sides: 2 / 4 = 0.5 and -8 / 4 = -2. Both are exact in
    // binary, so the tolerance can be zero.
    ASSERT_TRUE(VELT_SolveMatrixEquations(velt_matrix(1, 1, 4.0), MatrixFromRows({ { 2, -8 } }), x, false, false));
    ExpectMatrixNear(MatrixFromRows({ { 0.5, -2 } }), x, 0.0);

    QVector<double> bounds;
    // Singular, zero and empty systems must be refused by both methods, although each method
    // detects them in its own way.
    for (bool pseudo : { false, true }) {
        EXPECT_FALSE(VELT_SolveMatrixEquations(Singular, MatrixFromRows({ { 1 }, { 1 } }), x, pseudo, false));
        EXPECT_FALSE(VELT_SolveMatrixEquations(velt_matrix(1, 1), MatrixFromRows({ { 1 } }), x, pseudo, false));
        EXPECT_FALSE(VELT_SolveMatrixEquations(velt_matrix(0, 0), velt_matrix(0, 1), x, pseudo, false));
        // A zero matrix has no largest singular value to divide by.
        EXPECT_FALSE(VELT_SolveMatrixEquations(velt_matrix(2, 2), MatrixFromRows({ { 1 }, { 1 } }), x, pseudo, false));
    }
    EXPECT_FALSE(VELT_SolveMatrixEquations(Singular, MatrixFromRows({ { 1 }, { 1 } }), x, bounds));
    ExpectVeltError([&] { VELT_SolveMatrixEquations(Spd, velt_matrix(2, 1), x, false, false); },
                    "Matrix size mismatch");
    ExpectVeltError([&] { VELT_SolveMatrixEquations(Spd, velt_matrix(2, 1), x, bounds); }, "Matrix size mismatch");
    // The row counts differ as well, 3 against 2, so this also fixes the order of the checks:
    // squareness is reported first.
    ExpectVeltError([&] { VELT_SolveMatrixEquations(velt_matrix(3, 2), velt_matrix(2, 1), x, bounds); },
                    "Matrix must be square");
}

TEST(MatrixFunctions, IllConditionedSystems)
{
    // The inverse of the 4 x 4 Hilbert matrix has the integer entries of the closed form
    // (-1)^(i+j) (i+j+1) C(n+i, n-j-1) C(n+j, n-i-1) C(i+j, i)^2.
    const velt_matrix inverseH4 = MatrixFromRows({ { 16, -120, 240, -140 },
                                                   { -120, 1200, -2700, 1680 },
                                                   { 240, -2700, 6480, -4200 },
                                                   { -140, 1680, -4200, 2800 } });
    velt_matrix inverse;
    // From the closed form with n = 4, entry (0, 0) is C(4,3) * C(4,3) = 16 and entry (0, 1) is -2
    // * C(4,2) * C(5,3) = -2 * 6 * 10 = -120. The tolerance is absolute, and entries reach 6480,
    // so it is looser than in the small cases.
    ASSERT_TRUE(VELT_InvertMatrix(Hilbert(4), inverse));
    ExpectMatrixNear(inverseH4, inverse, 1e-8);
    EXPECT_TRUE(VELT_IsWellConditioned(Hilbert(4), false));

    // Hilbert 12 has a 2-norm condition number near 1.7e16: refused by the pseudo-inverse.
    EXPECT_FALSE(VELT_IsWellConditioned(Hilbert(12), false));
    velt_matrix x;
    EXPECT_FALSE(VELT_SolveMatrixEquations(Hilbert(12), velt_matrix(12, 1, 1.0), x, true, false));

    // Refinement keeps a moderately ill-conditioned solve (H6, condition about 1.5e7) close:
    // b = H6 (1, ..., 1)'.
    const velt_matrix h6 = Hilbert(6);
    // Multiplying by a vector of ones gives the row sums, so the exact solution is all ones apart
    // from the rounding in b. An error near 1.5e7 times the double precision of about 1e-16 is
    // 1.5e-9, inside the 1e-8 allowed.
    const velt_vector b = h6 * velt_vector(6, 1.0);
    velt_vector solution;
    ASSERT_TRUE(VELT_SolveMatrixEquation(h6, b, solution, true));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(1.0, solution[i], 1e-8);
}

TEST(MatrixFunctions, Inverse)
{
    // [4 7; 2 6]^-1 = [0.6 -0.7; -0.2 0.4], by hand (determinant 10).
    const velt_matrix a = MatrixFromRows({ { 4, 7 }, { 2, 6 } });
    velt_matrix inverse;
    ASSERT_TRUE(VELT_InvertMatrix(a, inverse));
    ExpectMatrixNear(MatrixFromRows({ { 0.6, -0.7 }, { -0.2, 0.4 } }), inverse, 1e-15);
    ASSERT_TRUE(VELT_InvertMatrix(~a, inverse));
    // The inverse of a transpose is the transpose of the inverse, so the result of a transposed
    // input carries the flag too. The expected values are the first inverse with its off-diagonal
    // elements exchanged.
    EXPECT_TRUE(inverse.transposed());
    ExpectMatrixNear(MatrixFromRows({ { 0.6, -0.2 }, { -0.7, 0.4 } }), inverse, 1e-15);
    // The view ~a shares its elements with a, so an inversion done in place would show up here.
    ExpectMatrixNear(MatrixFromRows({ { 4, 7 }, { 2, 6 } }), a, 0.0);

    EXPECT_FALSE(VELT_InvertMatrix(Singular, inverse));
    EXPECT_FALSE(VELT_InvertMatrix(velt_matrix(0, 0), inverse));
    ExpectVeltError([&] { VELT_InvertMatrix(velt_matrix(2, 3), inverse); }, "Matrix must be square");
}

TEST(MatrixFunctions, SingularValueDecomposition)
{
    // [3 2 2; 2 3 -2] has singular values 5 and 3 (A A' = [17 8; 8 17], eigenvalues 25 and 9);
    // its transpose, 3 x 2, has the same.
    const velt_matrix a = MatrixFromRows({ { 3, 2 }, { 2, 3 }, { 2, -2 } });
    for (const velt_matrix& input : { a, TransposedStorageOf(a) }) {
        velt_matrix u, v;
        velt_diagonal_matrix s;
        ASSERT_TRUE(VELT_SVD(input, u, v, s, false));
        // This is the thin form: u has as many columns as the input, not as many as its rows. Its
        // columns are orthonormal, so u'u is the identity, while u u' could not be for a 3 x 2
        // matrix.
        ASSERT_EQ(3, u.rows());
        ASSERT_EQ(2, u.cols());
        ASSERT_EQ(2, v.rows());
        ASSERT_EQ(2, v.cols());
        ASSERT_EQ(2, s.rows());
        EXPECT_NEAR(5.0, s(0), 1e-14);
        EXPECT_NEAR(3.0, s(1), 1e-14);
        // The third factor comes back already transposed: its rows are the right singular vectors,
        // so the product uses v and not ~v. The singular values are in descending order.
        ExpectMatrixNear(a, (u * s) * v, 1e-13);
        ExpectMatrixNear(Identity(2), (~u) * u, 1e-14);
        ExpectMatrixNear(Identity(2), v * (~v), 1e-14);
    }
    velt_matrix u, v;
    velt_diagonal_matrix s;
    // The logical shape here is 2 x 3, fewer rows than columns, and that is what is refused. The
    // transposed flag alone is accepted, as the loop above shows with a 3 x 2 matrix in transposed
    // storage.
    EXPECT_THROW(VELT_SVD(~a, u, v, s, false), velt_error);

    // A rank-deficient matrix: [1 1; 1 1; 1 1] has singular values sqrt(6) and 0.
    ASSERT_TRUE(VELT_SVD(velt_matrix(3, 2, 1.0), u, v, s, false));
    // A'A is [3 3; 3 3], with eigenvalues 6 and 0.
    EXPECT_NEAR(std::sqrt(6.0), s(0), 1e-14);
    EXPECT_NEAR(0.0, s(1), 1e-15);
    // The near-zero value must not come out as a tiny negative number, which the tolerance above
    // would let through.
    EXPECT_GE(s(1), 0.0);
}

// A cancel pressed in the open progress dialog abandons decompositions that may be cancelled and
// leaves the others alone.
TEST(MatrixFunctions, CancelStopsOnlyCancellableDecompositions)
{
    const velt_matrix a = MatrixFromRows({ { 3, 2 }, { 2, 3 }, { 2, -2 } });
    velt_matrix u, v, x;
    velt_diagonal_matrix s;
    EXPECT_TRUE(VELT_SVD(a, u, v, s, true)) << "no progress dialog: nothing to cancel";
    {
        VELT_Progress progress("Kriging", "Solving", "Cancel");
        EXPECT_TRUE(VELT_SVD(a, u, v, s, true));
        // The request stays pending, so each cancellable call that follows fails without a new
        // one.
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(VELT_SVD(a, u, v, s, true));
        // Positive definite and well conditioned (determinant 8), so the false results below can
        // come only from the cancel.
        const velt_matrix square = MatrixFromRows({ { 4, 2 }, { 2, 3 } });
        EXPECT_FALSE(VELT_IsWellConditioned(square, true));
        EXPECT_FALSE(VELT_SolveMatrixEquations(square, velt_matrix(2, 1, 1.0), x, true, true));
        // The last argument forbids cancelling, so this call runs to its end although the request
        // is still pending.
        EXPECT_TRUE(VELT_SVD(a, u, v, s, false));
        EXPECT_NEAR(5.0, s(0), 1e-14);
    }
    // Closing the dialog at the end of the block ends the cancel with it; otherwise this call
    // would fail too.
    EXPECT_TRUE(VELT_SVD(a, u, v, s, true));
}

// The bidiagonal and Hessenberg iterations cannot converge on a matrix holding NaN or infinity;
// their statuses make the functions fail instead of reporting values.
TEST(MatrixFunctions, NonConvergedDecompositionsFail)
{
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), HUGE_VAL }) {
        velt_matrix a(3, 3, 1.0);
        a(0, 2) = 2.0;
        a(1, 1) = bad;
        velt_matrix u, v, x;
        velt_diagonal_matrix s;
        EXPECT_FALSE(VELT_SVD(a, u, v, s, false));
        EXPECT_FALSE(VELT_IsWellConditioned(a, false));
        EXPECT_FALSE(VELT_SolveMatrixEquations(a, velt_matrix(3, 1, 1.0), x, true, false));
        QVector<double> re, im;
        EXPECT_FALSE(VELT_MatrixEigenvalues(a, re, im));
        // A failed call must not leave part of the eigenvalues behind for a caller to read.
        EXPECT_TRUE(re.isEmpty() && im.isEmpty());
    }
}

TEST(MatrixFunctions, ConditioningThreshold)
{
    EXPECT_TRUE(VELT_IsWellConditioned(Identity(3), false));
    velt_matrix d(2, 2);
    // The singular values of a diagonal matrix are the sizes of its diagonal elements, so the
    // ratio of smallest to largest can be set directly: here 1e-13.
    d(0, 0) = 1.0;
    d(1, 1) = 1e-13;
    EXPECT_FALSE(VELT_IsWellConditioned(d, false));
    // At a ratio of exactly 1e-12 the test says no, while the pseudo-inverse still solves.
    d(1, 1) = 1e-12;
    EXPECT_FALSE(VELT_IsWellConditioned(d, false));
    velt_matrix x;
    // The solution is 2 / 1 = 2 and 3e-12 / 1e-12 = 3. The second element gets a wider tolerance
    // because dividing by 1e-12 magnifies rounding errors.
    ASSERT_TRUE(VELT_SolveMatrixEquations(d, MatrixFromRows({ { 2 }, { 3e-12 } }), x, true, false));
    EXPECT_NEAR(2.0, x(0, 0), 1e-12);
    EXPECT_NEAR(3.0, x(1, 0), 1e-9);
    EXPECT_FALSE(VELT_IsWellConditioned(velt_matrix(2, 2), false));
    EXPECT_FALSE(VELT_IsWellConditioned(Singular, false));
    ExpectVeltError([&] { VELT_IsWellConditioned(velt_matrix(3, 2), false); }, "Matrix must be square");
}

TEST(MatrixFunctions, CholeskyFactors)
{
    // [4 2; 2 3] = L L' with L = [2 0; 1 sqrt(2)], by hand.
    const velt_matrix a = MatrixFromRows({ { 4, 2 }, { 2, 3 } });
    velt_matrix lower;
    // Step by step: sqrt(4) = 2, then 2 / 2 = 1, then sqrt(3 - 1 * 1) = sqrt(2). The element above
    // the diagonal must be zero, not a leftover of the input.
    ASSERT_TRUE(VELT_Cholesky(a, lower));
    ExpectMatrixNear(MatrixFromRows({ { 2, 0 }, { 1, std::sqrt(2.0) } }), lower, 1e-15);
    velt_matrix upper;
    // This function returns a status: 0 for success, otherwise the order of the leading minor that
    // is not positive. The factor is the transpose of the lower one, so the matrix is U'U.
    ASSERT_EQ(0, VELT_Upper_Cholesky(~a, upper));
    ExpectMatrixNear(MatrixFromRows({ { 2, 1 }, { 0, std::sqrt(2.0) } }), upper, 1e-15);

    // [1 2; 2 1] is indefinite: the leading minor of order 2 (determinant -3) fails.
    const velt_matrix indefinite = MatrixFromRows({ { 1, 2 }, { 2, 1 } });
    velt_matrix untouched = MatrixFromRows({ { 9 } });
    // The minor of order 1 is 1 and passes; the next pivot would be 1 - 2 * 2 = -3, so the status
    // is 2. The output keeps its old 1 x 1 content.
    EXPECT_EQ(2, VELT_Upper_Cholesky(indefinite, untouched));
    EXPECT_FALSE(VELT_Cholesky(indefinite, untouched));
    ExpectMatrixNear(MatrixFromRows({ { 9 } }), untouched, 0.0);

    ASSERT_TRUE(VELT_Cholesky(Spd, lower));
    ExpectMatrixNear(Spd, lower * (~lower), 1e-14);
    ExpectVeltError([&] { VELT_Cholesky(velt_matrix(2, 3), lower); }, "Matrix must be square");
}

TEST(MatrixFunctions, Eigenvalues)
{
    QVector<double> re, im;
    // A rotation by 90 degrees has the eigenvalues i and -i. Of a conjugate pair, the one with the
    // positive imaginary part comes first.
    ASSERT_TRUE(VELT_MatrixEigenvalues(MatrixFromRows({ { 0, -1 }, { 1, 0 } }), re, im));
    ASSERT_EQ(2, re.size());
    EXPECT_NEAR(0.0, re[0], 1e-15);
    EXPECT_NEAR(0.0, re[1], 1e-15);
    EXPECT_NEAR(1.0, im[0], 1e-15);
    EXPECT_NEAR(-1.0, im[1], 1e-15);

    // Characteristic polynomial l^2 + 3l + 2: eigenvalues -1 and -2; a triangular matrix has its diagonal.
    struct Case
    {
        velt_matrix matrix;
        std::vector<double> values;
    };
    // Expected values are in ascending order because the results are sorted before comparing. For
    // Spd the roots m = -1 and m = (1 +- sqrt(33)) / 2, shifted by 4, give 3 and 4.5 +- sqrt(33) /
    // 2; they add up to 12, the trace.
    const Case cases[] = {
        { MatrixFromRows({ { 0, 1 }, { -2, -3 } }), { -2, -1 } },
        { MatrixFromRows({ { 2, 1, 0 }, { 0, 3, 1 }, { 0, 0, 5 } }), { 2, 3, 5 } },
        // det(Spd - 4I - mI) = -m^3 + 9m + 8 = -(m + 1)(m^2 - m - 8), by hand.
        { Spd, { 4.5 - std::sqrt(33.0) / 2, 3.0, 4.5 + std::sqrt(33.0) / 2 } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(VELT_MatrixEigenvalues(c.matrix, re, im));
        // Sorting the real parts alone breaks their pairing with im, which does no harm here
        // because every imaginary part must be zero.
        std::vector<double> sorted(re.begin(), re.end());
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(c.values.size(), sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            EXPECT_NEAR(c.values[i], sorted[i], 1e-13);
            EXPECT_NEAR(0.0, im[static_cast<int>(i)], 1e-13);
        }
    }
    ExpectVeltError([&] { VELT_MatrixEigenvalues(velt_matrix(2, 3), re, im); }, "Matrix must be square");
    // re still held the three values of the last case, so the lists are cleared even when the call
    // throws.
    EXPECT_TRUE(re.isEmpty());
}

TEST(MatrixFunctions, RowsColumnsAndTrace)
{
    velt_diagonal_matrix identity;
    ASSERT_TRUE(VELT_GetIdentityMatrix(3, identity));
    EXPECT_EQ(3, identity.rows());
    EXPECT_EQ(1.0, identity(2));

    const velt_matrix t = TransposedStorageOf(A23());
    EXPECT_TRUE(VELT_GetMatrixRow(t, 1) == VectorOf({ 4, 5, 6 }));
    EXPECT_TRUE(VELT_GetMatrixCol(t, 2) == VectorOf({ 3, 6 }));
    ExpectVeltError([&] { VELT_GetMatrixRow(t, 2); }, "Invalid row index");
    ExpectVeltError([&] { VELT_GetMatrixCol(t, 3); }, "Matrix size mismatch");

    // m starts out sharing the elements of t, so the edit must give m its own copy; t is compared
    // afterwards to show that it did.
    velt_matrix m = t;
    ASSERT_TRUE(VELT_SetMatrixCol(m, 1, VectorOf({ -1, -2 })));
    ExpectMatrixNear(MatrixFromRows({ { 1, -1, 3 }, { 4, -2, 6 } }), m, 0.0);
    ExpectMatrixNear(A23(), t, 0.0);
    // Out-of-range indices and wrong lengths are a false return here, whereas the getters above
    // throw for a bad index.
    EXPECT_FALSE(VELT_SetMatrixCol(m, 3, VectorOf({ 0, 0 })));
    EXPECT_FALSE(VELT_SetMatrixCol(m, 0, VectorOf({ 0, 0, 0 })));
    ASSERT_TRUE(VELT_SetMatrixRow(m, 0, VectorOf({ 7, 8, 9 })));
    ExpectMatrixNear(MatrixFromRows({ { 7, 8, 9 }, { 4, -2, 6 } }), m, 0.0);
    EXPECT_FALSE(VELT_SetMatrixRow(m, -1, VectorOf({ 0, 0, 0 })));
    EXPECT_FALSE(VELT_SetMatrixRow(m, 0, VectorOf({ 0, 0 })));

    // Restarts from transposed storage, because removing a column must also handle that layout;
    // the result comes back plain.
    m = t;
    ASSERT_TRUE(VELT_RemoveMatrixCol(m, 1));
    EXPECT_FALSE(m.transposed());
    ExpectMatrixNear(MatrixFromRows({ { 1, 3 }, { 4, 6 } }), m, 0.0);
    ASSERT_TRUE(VELT_RemoveMatrixRow(m, 0));
    ExpectMatrixNear(MatrixFromRows({ { 4, 6 } }), m, 0.0);
    // The index is valid, but the last remaining row cannot be removed. The same holds for the
    // last column further down, and the matrix stays as it was.
    EXPECT_FALSE(VELT_RemoveMatrixRow(m, 0));
    EXPECT_FALSE(VELT_RemoveMatrixCol(m, 2));
    velt_matrix single = MatrixFromRows({ { 1 }, { 2 } });
    EXPECT_FALSE(VELT_RemoveMatrixCol(single, 0));
    ExpectMatrixNear(MatrixFromRows({ { 1 }, { 2 } }), single, 0.0);

    double trace = 0.0;
    velt_matrix square = Spd;
    VELT_GetMatrixTrace(square, trace);
    EXPECT_EQ(12.0, trace);
    velt_matrix wide(2, 3);
    ExpectVeltError([&] { VELT_GetMatrixTrace(wide, trace); }, "Matrix size mismatch");
}
