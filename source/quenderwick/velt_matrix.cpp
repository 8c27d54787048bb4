/*
 * Implements dense matrix arithmetic over column-major storage that can be read as its transpose
 * without moving elements. first and second are the stored dimensions, and flag says that rows and
 * columns are swapped when read. Element access goes through storedIndex, which hides the
 * orientation, while the BLAS calls receive the stored dimensions and a transpose option. Products
 * with diagonal matrices, sums and differences use plain loops over logical indices.
 */
#include "velt_matrix.h"

#include "BlasThreading.h"
#include "velt_error.h"

#include <cblas.h>

#include <climits>

namespace {

int elementCount(int rows, int cols)
{
    // Dividing INT_MAX avoids computing a product that could overflow. Negative sizes are refused
    // in the same way, and zero rows skip the division.
    if (rows < 0 || cols < 0 || (rows > 0 && cols > INT_MAX / rows))
        throw std::bad_alloc();
    return rows * cols;
}

} // namespace

velt_matrix::velt_matrix(int rows, int cols) : storage(elementCount(rows, cols), alignment), first(rows), second(cols)
{
}

velt_matrix::velt_matrix(int rows, int cols, double value)
    : storage(elementCount(rows, cols), value, alignment), first(rows), second(cols)
{
}

int velt_matrix::storedIndex(int r, int c) const
{
    VELT_ASSERT_MSG(r >= 0 && r < rows() && c >= 0 && c < cols(), "Matrix indices out of bounds");
    // For a matrix stored as 2 by 3 and read as 3 by 2, element (2, 1) is at 1 + 2 * 2 = 5, the
    // place of stored element (1, 2).
    return flag ? c + r * first : r + c * first;
}

double velt_matrix::operator()(int r, int c) const { return storage[storedIndex(r, c)]; }

double& velt_matrix::operator()(int r, int c) { return storage[storedIndex(r, c)]; }

// Rewrites a transposed matrix so that its stored order matches its logical order. The logical
// contents do not change, and nothing is done when they already agree.
void velt_matrix::repose()
{
    if (!flag)
        return;
    sharedDataPtr<double> plain(elementCount(first, second), alignment);
    const double* old = storage.data();
    double* fresh = plain.data();
    // Stored element (i, j) is logical element (j, i), and the new leading dimension is second,
    // hence i * second + j.
    for (int j = 0; j < second; ++j)
        for (int i = 0; i < first; ++i)
            fresh[i * second + j] = old[i + j * first];
    storage = plain;
    // The dimensions and the flag must change together with the storage; the loop above still
    // needs the old values.
    std::swap(first, second);
    flag = false;
}

bool velt_matrix::operator==(const velt_matrix& other) const
{
    if (rows() != other.rows() || cols() != other.cols())
        return false;
    // With equal flags both matrices keep their elements in the same order, so the buffers can be
    // compared directly. Otherwise the same logical element lies at different offsets and the
    // comparison goes through the indices.
    if (flag == other.flag)
        return storage == other.storage;
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c)
            if ((*this)(r, c) != other(r, c))
                return false;
    return true;
}

velt_matrix operator~(const velt_matrix& a)
{
    // The transposition is applied to a copy, so a keeps its own orientation.
    velt_matrix view(a);
    view.transpose();
    return view;
}

velt_matrix operator*(const velt_matrix& a, const velt_matrix& b)
{
    VELT_ASSERT_MSG(a.cols() == b.rows(), "Inconsistent matrix size");
    velt_matrix result(a.rows(), b.cols());
    // BLAS refuses a zero leading dimension; an empty product is all zeros anyway.
    if (a.rows() == 0 || b.cols() == 0 || a.cols() == 0)
        return result;
    BlasThreading::UseCallingThread();
    // The sizes passed are the logical ones, but the leading dimensions are the stored ones. If a
    // is stored as 4 by 2 and read as 2 by 4, and b is 4 by 3, the call gets 2, 3, 4 with a
    // leading dimension of 4 for a. The factor 0.0 makes BLAS overwrite the result.
    cblas_dgemm(CblasColMajor, a.transposed() ? CblasTrans : CblasNoTrans, b.transposed() ? CblasTrans : CblasNoTrans,
                a.rows(), b.cols(), a.cols(), 1.0, a.data(), a.firstDim(), b.data(), b.firstDim(), 0.0, result.data(),
                a.rows());
    return result;
}

velt_matrix operator*(const velt_diagonal_matrix& d1, const velt_diagonal_matrix& d2)
{
    VELT_ASSERT_MSG(d1.rows() == d2.rows(), "Inconsistent matrix size");
    velt_matrix result(d1.rows(), d1.rows());
    // Only the diagonal is written, so this relies on the sized constructor filling the matrix
    // with zeros.
    for (int i = 0; i < d1.rows(); ++i)
        result(i, i) = d1(i) * d2(i);
    return result;
}

velt_matrix operator*(const velt_diagonal_matrix& d, const velt_matrix& a)
{
    VELT_ASSERT_MSG(d.rows() == a.rows(), "Inconsistent matrix size");
    velt_matrix result(a.rows(), a.cols());
    // A diagonal matrix on the left scales rows: row i is multiplied by d(i).
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            result(i, j) = a(i, j) * d(i);
    return result;
}

velt_matrix operator*(const velt_matrix& a, const velt_diagonal_matrix& d)
{
    VELT_ASSERT_MSG(a.cols() == d.rows(), "Inconsistent matrix size");
    velt_matrix result(a.rows(), a.cols());
    // On the right it scales columns instead: column j is multiplied by d(j).
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            result(i, j) = a(i, j) * d(j);
    return result;
}

velt_vector operator*(const velt_matrix& a, const velt_vector& x)
{
    VELT_ASSERT_MSG(a.cols() == x.size(), "Matrix size mismatch");
    velt_vector result(a.rows());
    // Also covers a matrix with rows but no columns, where the result keeps the values its
    // constructor gave it.
    if (a.firstDim() == 0 || a.secondDim() == 0)
        return result;
    BlasThreading::UseCallingThread();
    // Unlike dgemm, dgemv takes the stored dimensions and applies the transpose option itself. A
    // matrix stored as 4 by 2 and read as 2 by 4 passes 4 and 2, takes 4 elements of x and gives
    // 2.
    cblas_dgemv(CblasColMajor, a.transposed() ? CblasTrans : CblasNoTrans, a.firstDim(), a.secondDim(), 1.0, a.data(),
                a.firstDim(), x.data(), 1, 0.0, result.data(), 1);
    return result;
}

velt_vector operator*(const velt_vector& x, const velt_matrix& a)
{
    VELT_ASSERT_MSG(a.rows() == x.size(), "Matrix size mismatch");
    // A row vector times a equals the transpose of a times the same vector as a column, so the
    // other product does the work.
    return (~a) * x;
}

velt_vector operator*(const velt_diagonal_matrix& d, const velt_vector& x)
{
    VELT_ASSERT_MSG(d.rows() == x.size(), "Matrix size mismatch");
    velt_vector result(x.size());
    for (int i = 0; i < x.size(); ++i)
        result[i] = d(i) * x[i];
    return result;
}

velt_vector operator*(const velt_vector& x, const velt_diagonal_matrix& d) { return d * x; }

velt_matrix operator*(const velt_matrix& a, double s)
{
    velt_matrix result(a);
    // Scaling treats every element alike, so the buffer is processed as one run of n values
    // whatever the orientation.
    const int n = a.rows() * a.cols();
    double* elements = result.data();
    if (n > 0) {
        BlasThreading::UseCallingThread();
        cblas_dscal(n, s, elements, 1);
    }
    return result;
}

velt_matrix operator*(double s, const velt_matrix& a) { return a * s; }

namespace {

template <typename Op>
velt_matrix elementWise(const velt_matrix& a, const velt_matrix& b, Op op)
{
    VELT_ASSERT_MSG(a.rows() == b.rows() && a.cols() == b.cols(), "Inconsistent matrix size");
    velt_matrix result(a.rows(), a.cols());
    // Indexing by logical row and column lets a transposed operand be combined with one that is
    // not.
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            result(i, j) = op(a(i, j), b(i, j));
    return result;
}

} // namespace

velt_matrix operator+(const velt_matrix& a, const velt_matrix& b)
{
    return elementWise(a, b, [](double x, double y) { return x + y; });
}

velt_matrix operator-(const velt_matrix& a, const velt_matrix& b)
{
    return elementWise(a, b, [](double x, double y) { return x - y; });
}

// Subtracts from the diagonal only; elements off it are copied. The matrix must be square and
// match the diagonal's size.
velt_matrix operator-(const velt_matrix& a, const velt_diagonal_matrix& d)
{
    VELT_ASSERT_MSG(a.rows() == a.cols() && a.rows() == d.rows(), "Inconsistent matrix size");
    velt_matrix result(a.rows(), a.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            result(i, j) = i == j ? a(i, j) - d(i) : a(i, j);
    return result;
}

velt_matrix operator-(const velt_diagonal_matrix& d, const velt_matrix& a)
{
    VELT_ASSERT_MSG(a.rows() == a.cols() && a.rows() == d.rows(), "Inconsistent matrix size");
    velt_matrix result(a.rows(), a.cols());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            result(i, j) = i == j ? d(i) - a(i, j) : -a(i, j);
    return result;
}
