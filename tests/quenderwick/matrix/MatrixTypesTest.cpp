/*
 * Checks the matrix, diagonal matrix and vector types: their arithmetic, their error messages and
 * the way they share elements. Copies and transposed views refer to the same storage until one of
 * them is written, and the writer then gets its own copy. A transposed matrix is a flag over
 * stored elements, so the arithmetic tests run on both layouts of the same logical matrix and
 * expect equal results. Data pointers are read through const access, so that looking at them does
 * not count as a write.
 */
#include "MatrixTestHelpers.h"

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// A = [1 2 3; 4 5 6], B = [7 8; 9 10; 11 12]; A*B = [58 64; 139 154] worked by hand.
const velt_matrix A23 = MatrixFromRows({ { 1, 2, 3 }, { 4, 5, 6 } });
const velt_matrix B32 = MatrixFromRows({ { 7, 8 }, { 9, 10 }, { 11, 12 } });
// The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58.
const velt_matrix AB = MatrixFromRows({ { 58, 64 }, { 139, 154 } });

} // namespace

TEST(MatrixTypes, ShapeAndTransposedViewSharesUntilWritten)
{
    velt_matrix a(2, 3);
    EXPECT_EQ(2, a.rows());
    EXPECT_EQ(3, a.cols());
    EXPECT_EQ(2, a.firstDim());
    EXPECT_EQ(3, a.secondDim());
    EXPECT_FALSE(a.transposed());

    const velt_matrix constA = a;
    velt_matrix view = ~a;
    EXPECT_EQ(3, view.rows());
    EXPECT_EQ(2, view.cols());
    EXPECT_TRUE(view.transposed());
    // Transposing copies nothing: both matrices point at the same elements and differ only in the
    // flag.
    EXPECT_EQ(constA.data(), static_cast<const velt_matrix&>(view).data());

    view(2, 1) = 7.0; // logical (2, 1) of the view is (1, 2) of a
    EXPECT_NE(constA.data(), static_cast<const velt_matrix&>(view).data());
    // The write separated the view first, so the matrix it came from still holds its zero.
    EXPECT_EQ(0.0, constA(1, 2));
    EXPECT_EQ(7.0, view(2, 1));

    // A matrix that shares nothing is written in place.
    const double* before = static_cast<const velt_matrix&>(view).data();
    view(0, 0) = 1.0;
    EXPECT_EQ(before, static_cast<const velt_matrix&>(view).data());
}

TEST(MatrixTypes, ReposeKeepsTheLogicalMatrix)
{
    velt_matrix t = TransposedStorageOf(A23); // stored 3 x 2, logical 2 x 3
    // firstDim gives the stored dimension and rows the logical one, so they differ while the flag
    // is set: 3 against 2.
    ASSERT_EQ(3, t.firstDim());
    // Holds on to the transposed storage, so that repose has to rearrange a copy rather than the
    // shared elements.
    const velt_matrix before = t;
    t.repose();
    EXPECT_EQ(2, t.firstDim());
    EXPECT_EQ(3, t.secondDim());
    EXPECT_FALSE(t.transposed());
    ExpectMatrixNear(A23, t, 0.0);
    // Plain column-major: element (1, 0) = 4 at index 1.
    EXPECT_EQ(4.0, static_cast<const velt_matrix&>(t).data()[1]);
    EXPECT_TRUE(before.transposed());
    ExpectMatrixNear(A23, before, 0.0);

    velt_matrix plain = A23;
    plain.repose();
    // Without the flag there is nothing to rearrange, so the storage stays shared.
    EXPECT_EQ(A23.data(), static_cast<const velt_matrix&>(plain).data());
}

TEST(MatrixTypes, Equality)
{
    EXPECT_TRUE(A23 == ~(~A23));
    const velt_matrix symmetric = MatrixFromRows({ { 1, 2 }, { 2, 5 } });
    // The flags differ, so this compares element by element; a symmetric matrix equals its
    // transpose.
    EXPECT_TRUE(symmetric == ~symmetric);
    EXPECT_FALSE(A23 == ~A23);
    EXPECT_TRUE(A23 == TransposedStorageOf(A23));

    // Same flags compare bytes: -0.0 differs from +0.0, an identical NaN is equal.
    velt_matrix zero(1, 1, 0.0), negativeZero(1, 1, -0.0);
    EXPECT_FALSE(zero == negativeZero);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(velt_matrix(1, 1, nan) == velt_matrix(1, 1, nan));
    // Different flags compare values: -0.0 equals +0.0, NaN differs from itself.
    EXPECT_TRUE(zero == ~negativeZero);
    EXPECT_FALSE(velt_matrix(1, 1, nan) == ~velt_matrix(1, 1, nan));

    // A default-constructed object equals nothing, not even another one like it, while two vectors
    // built with length 0 are equal. Default-constructed and empty are therefore different states.
    EXPECT_FALSE(velt_matrix() == velt_matrix());
    EXPECT_FALSE(velt_vector() == velt_vector());
    EXPECT_TRUE(velt_vector(0) == velt_vector(0));
}

TEST(MatrixTypes, IndexAndShapeErrors)
{
    velt_matrix a(3, 2);
    // The non-const and const element operators are separate paths, and both must check the
    // indices.
    ExpectVeltError([&] { a(-1, 0) = 1.0; }, "Matrix indices out of bounds");
    ExpectVeltError([&] { (void)static_cast<const velt_matrix&>(a)(3, 0); }, "Matrix indices out of bounds");
    ExpectVeltError([&] { (void)a(0, 2); }, "Matrix indices out of bounds");
    // The text depends on the operands: a matrix or diagonal matrix with a vector gives "Matrix
    // size mismatch", two matrices of either kind give "Inconsistent matrix size", and two vectors
    // have their own text.
    ExpectVeltError([&] { (void)(a * a); }, "Inconsistent matrix size");
    ExpectVeltError([&] { (void)(a * velt_vector(3)); }, "Matrix size mismatch");
    ExpectVeltError([&] { (void)(velt_vector(2) * a); }, "Matrix size mismatch");
    ExpectVeltError([&] { (void)(a + velt_matrix(2, 3)); }, "Inconsistent matrix size");
    ExpectVeltError([&] { (void)(a - velt_diagonal_matrix(3)); }, "Inconsistent matrix size");
    ExpectVeltError([&] { (void)(velt_diagonal_matrix(2) * a); }, "Inconsistent matrix size");
    ExpectVeltError([&] { (void)(a * velt_diagonal_matrix(3)); }, "Inconsistent matrix size");
    ExpectVeltError([&] { (void)(velt_diagonal_matrix(2) * velt_diagonal_matrix(3)); }, "Inconsistent matrix size");
    ExpectVeltError([&] { (void)(velt_diagonal_matrix(2) * velt_vector(3)); }, "Matrix size mismatch");
    ExpectVeltError([&] { (void)(velt_vector(2) + velt_vector(3)); }, "Inconsistent vector size");
}

TEST(MatrixTypes, ProductsForEveryFlagCombination)
{
    const velt_matrix aForms[] = { A23, TransposedStorageOf(A23) };
    const velt_matrix bForms[] = { B32, TransposedStorageOf(B32) };
    for (const velt_matrix& a : aForms)
        for (const velt_matrix& b : bForms) {
            const velt_matrix product = a * b;
            // The product is plain whatever the flags of its factors, so code reading its elements
            // directly gets column-major order.
            EXPECT_FALSE(product.transposed());
            ExpectMatrixNear(AB, product, 1e-12);
        }
    // (AB)' = B'A' = [58 139; 64 154]
    ExpectMatrixNear(~AB, (~B32) * (~A23), 1e-12);

    for (const velt_matrix& a : aForms) {
        // A (1,1,1)' = row sums (6, 15); (1,1) A = column sums (5, 7, 9).
        const velt_vector ax = a * velt_vector(3, 1.0);
        ASSERT_EQ(2, ax.size());
        EXPECT_DOUBLE_EQ(6.0, ax[0]);
        EXPECT_DOUBLE_EQ(15.0, ax[1]);
        const velt_vector xa = velt_vector(2, 1.0) * a;
        ASSERT_EQ(3, xa.size());
        EXPECT_DOUBLE_EQ(5.0, xa[0]);
        EXPECT_DOUBLE_EQ(7.0, xa[1]);
        EXPECT_DOUBLE_EQ(9.0, xa[2]);
    }
    // Empty inner dimension: a 2 x 0 times 0 x 3 product is 2 x 3 zeros.
    ExpectMatrixNear(velt_matrix(2, 3), velt_matrix(2, 0) * velt_matrix(0, 3), 0.0);
}

TEST(MatrixTypes, ScalarProductKeepsTheFlag)
{
    const velt_matrix t = TransposedStorageOf(A23);
    const velt_matrix doubled = t * 2.0;
    EXPECT_TRUE(doubled.transposed());
    ExpectMatrixNear(MatrixFromRows({ { 2, 4, 6 }, { 8, 10, 12 } }), doubled, 0.0);
    ExpectMatrixNear(A23, t, 0.0);
    // The scalar may stand on either side.
    ExpectMatrixNear(doubled, 2.0 * t, 0.0);
}

TEST(MatrixTypes, DiagonalProductsSumsAndDifferences)
{
    velt_diagonal_matrix d1(3), d2(3);
    for (int i = 0; i < 3; ++i) {
        d1(i) = i + 1;
        d2(i) = 10 * (i + 1);
    }
    ExpectMatrixNear(MatrixFromRows({ { 10, 0, 0 }, { 0, 40, 0 }, { 0, 0, 90 } }), d1 * d2, 0.0);

    // A diagonal matrix on the left scales rows and on the right scales columns. The zero in
    // colScale must clear column 1, and the -1 in rowScale must flip the sign of row 1.
    velt_diagonal_matrix rowScale(2), colScale(3);
    rowScale(0) = 2;
    rowScale(1) = -1;
    colScale(0) = 1;
    colScale(1) = 0;
    colScale(2) = 10;
    const velt_matrix t = TransposedStorageOf(A23);
    ExpectMatrixNear(MatrixFromRows({ { 2, 4, 6 }, { -4, -5, -6 } }), rowScale * t, 0.0);
    ExpectMatrixNear(MatrixFromRows({ { 1, 0, 30 }, { 4, 0, 60 } }), t * colScale, 0.0);

    // One operand is plain and the other transposed, so elements must be paired by logical index;
    // pairing them by storage position would add 2 to 4.
    ExpectMatrixNear(MatrixFromRows({ { 2, 4, 6 }, { 8, 10, 12 } }), A23 + t, 0.0);
    ExpectMatrixNear(velt_matrix(2, 3), A23 - t, 0.0);

    const velt_matrix square = MatrixFromRows({ { 5, 1 }, { 2, 7 } });
    velt_diagonal_matrix d(2);
    d(0) = 1;
    d(1) = 3;
    // Only the diagonal changes, 5 - 1 = 4 and 7 - 3 = 4. With the operands exchanged, the
    // off-diagonal elements are negated as well.
    ExpectMatrixNear(MatrixFromRows({ { 4, 1 }, { 2, 4 } }), square - d, 0.0);
    ExpectMatrixNear(MatrixFromRows({ { -4, -1 }, { -2, -4 } }), d - square, 0.0);

    const velt_vector dx = d * VectorOf({ 2, 5 });
    EXPECT_EQ(2.0, dx[0]);
    EXPECT_EQ(15.0, dx[1]);
    EXPECT_TRUE(dx == VectorOf({ 2, 5 }) * d);
}

TEST(MatrixTypes, VectorOperations)
{
    const velt_vector x = VectorOf({ 1, -2, 3 });
    const velt_vector y = VectorOf({ 0, 4, 0.5 });
    EXPECT_TRUE(x + y == VectorOf({ 1, 2, 3.5 }));
    EXPECT_TRUE(x - y == VectorOf({ 1, -6, 2.5 }));
    // The product of two vectors is taken element by element and is not a dot product.
    EXPECT_TRUE(x * y == VectorOf({ 0, -8, 1.5 }));
    // Division by zero follows IEEE arithmetic, so 1 / 0 gives infinity and raises no error.
    const velt_vector q = x / y;
    EXPECT_TRUE(std::isinf(q[0]) && q[0] > 0);
    EXPECT_EQ(-0.5, q[1]);
    EXPECT_EQ(6.0, q[2]);

    EXPECT_EQ(2.0, x.sum());
    EXPECT_EQ(0.0, velt_vector(0).sum());

    velt_vector v = VectorOf({ 9, 8 });
    const velt_vector shared = v;
    // Resizing does not keep the old elements: 9 and 8 are gone and all four are zero. The copy
    // made before still has them.
    v.resize(4);
    EXPECT_TRUE(v == velt_vector(4, 0.0));
    EXPECT_TRUE(shared == VectorOf({ 9, 8 }));

    velt_vector r = VectorOf({ 1, 2, 3, 4 });
    const velt_vector before = r;
    r.remove(1);
    EXPECT_TRUE(r == VectorOf({ 1, 3, 4 }));
    EXPECT_TRUE(before == VectorOf({ 1, 2, 3, 4 }));
    // Index 2 is now the last element, the case with nothing behind it to move down.
    r.remove(2);
    EXPECT_TRUE(r == VectorOf({ 1, 3 }));
}

TEST(MatrixTypes, AdoptedArrayIsCopiedOnWrite)
{
    double* elements = new double[3] { 1, 2, 3 };
    // The handle takes over the array from new[], so this test must not delete it.
    sharedDataPtr<double> adopted(elements, 3);
    sharedDataPtr<double> copy = adopted;
    // Writing through the copy separates it first, so the adopted array keeps its 1.
    copy[0] = 10.0;
    EXPECT_EQ(1.0, static_cast<const sharedDataPtr<double>&>(adopted)[0]);
    EXPECT_EQ(10.0, static_cast<const sharedDataPtr<double>&>(copy)[0]);
    EXPECT_EQ(3, copy.size());
}

TEST(MatrixTypes, MatrixTooLargeToCountIsAnAllocationFailure)
{
    // The element count would be 2^40, more than a 32-bit int can hold. That and a negative
    // dimension are reported as bad_alloc, not as velt_error.
    EXPECT_THROW(velt_matrix(1 << 20, 1 << 20), std::bad_alloc);
    EXPECT_THROW(velt_matrix(-1, 2), std::bad_alloc);
}

// Copies of one matrix are made, written and dropped on many threads at once (kriging workers do
// this); the sanitizer build reports any lost or doubled release.
TEST(MatrixTypes, SharedStorageSurvivesConcurrentCopies)
{
    const velt_matrix original(8, 8, 1.5);
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // other two outlive the threads, which are joined below.
        threads.emplace_back([&original, &wrong, t] {
            for (int k = 0; k < 20000; ++k) {
                velt_matrix copy = original;
                velt_matrix view = ~copy;
                // One pass in 97 writes, 207 times per thread, so separating copies is mixed with
                // plain sharing and releasing.
                if (k % 97 == 0) {
                    view(0, 0) = t;
                    if (view(0, 0) != t)
                        ++wrong;
                }
                velt_matrix another;
                another = view;
                // The write touches only (0, 0), so this element is 1.5 whether or not the view
                // was separated.
                if (another(1, 1) != 1.5)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(1.5, original(0, 0));
    EXPECT_TRUE(original == velt_matrix(8, 8, 1.5));
}
