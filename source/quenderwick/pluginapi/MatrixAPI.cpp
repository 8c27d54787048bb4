/*
 * Edits rows and columns of dense matrices and wraps LAPACK for inverses, linear systems, singular
 * values, Cholesky factors and eigenvalues. The numerical routines copy their input, because
 * LAPACK overwrites its arguments, then hand over the raw column-major array and turn the returned
 * status into their own result. A matrix can be flagged as transposed, so its stored array and its
 * logical (row, column) view may differ; each routine has to allow for that. VELT_SVD also serves
 * the pseudo-inverse solver and the conditioning test, which both rely on its singular values
 * running from largest to smallest.
 */
#include "MatrixAPI.h"

#include "BlasThreading.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <lapacke.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Calls a LAPACK routine twice: once to ask for its optimal workspace, once with it.
template <typename Call>
int withWorkspace(Call call)
{
    double optimal = 0.0;
    // A length of -1 is LAPACK's workspace query: the routine only writes the best size into the
    // first element and leaves its other arguments uncomputed. The callable must therefore pass
    // both parameters straight through.
    const int info = call(&optimal, -1);
    if (info != 0)
        return info;
    // LAPACK wants a workspace length of at least 1, even when there is next to nothing to do.
    std::vector<double> work(static_cast<std::size_t>(std::max(1, static_cast<int>(optimal))));
    return call(work.data(), static_cast<int>(work.size()));
}

// A point at which a long decomposition may be abandoned at the user's request.
bool cancelRequested(bool cancellable)
{
    // With cancellable false the progress bar is not consulted at all.
    return cancellable && VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled();
}

// The LU factors are made from the stored array, which for a transposed matrix is the transpose of
// the logical one. Solving with 'T' then answers the logical system without rearranging any
// elements.
char solveOption(const velt_matrix& a) { return a.transposed() ? 'T' : 'N'; }

// A copy of the matrix in plain column-major layout with its own storage.
velt_matrix plainCopy(const velt_matrix& m)
{
    velt_matrix copy(m);
    copy.repose();
    // The returned pointer is dropped on purpose: the non-const call is made for its effect on the
    // copy's storage.
    copy.data();
    return copy;
}

} // namespace

bool VELT_GetIdentityMatrix(int n, velt_diagonal_matrix& identity)
{
    // Only running out of memory is turned into false; other exceptions pass through to the
    // caller.
    try {
        identity = velt_diagonal_matrix(n, 1.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

velt_vector VELT_GetMatrixRow(const velt_matrix& matrix, int row)
{
    VELT_ASSERT_MSG(row >= 0 && row < matrix.rows(), "Invalid row index");
    velt_vector values(matrix.cols());
    // Reading through (row, column) follows the logical view, so a transposed matrix gives its
    // logical row.
    for (int c = 0; c < matrix.cols(); ++c)
        values[c] = matrix(row, c);
    return values;
}

velt_vector VELT_GetMatrixCol(const velt_matrix& matrix, int column)
{
    VELT_ASSERT_MSG(column >= 0 && column < matrix.cols(), "Matrix size mismatch");
    velt_vector values(matrix.rows());
    for (int r = 0; r < matrix.rows(); ++r)
        values[r] = matrix(r, column);
    return values;
}

namespace {

// Writes the values into logical row (byColumn false) or column (true) index of the matrix.
bool setLine(velt_matrix& matrix, int index, const velt_vector& values, bool byColumn)
{
    const int lines = byColumn ? matrix.cols() : matrix.rows();
    const int length = byColumn ? matrix.rows() : matrix.cols();
    // A wrong length or index is refused before the first write, so the matrix is unchanged when
    // false is returned.
    if (values.size() != length || index < 0 || index >= lines)
        return false;
    const velt_vector source(values);
    for (int k = 0; k < length; ++k)
        (byColumn ? matrix(k, index) : matrix(index, k)) = source[k];
    return true;
}

// Replaces the matrix by a plain one without logical row (byColumn false) or column (true) index.
bool removeLine(velt_matrix& matrix, int index, bool byColumn)
{
    const int lines = byColumn ? matrix.cols() : matrix.rows();
    // The last remaining row or column cannot be removed, so the result never has a zero dimension
    // in the direction being cut.
    if (index < 0 || index >= lines || lines == 1)
        return false;
    const velt_matrix source(matrix);
    velt_matrix kept(byColumn ? source.rows() : source.rows() - 1, byColumn ? source.cols() - 1 : source.cols());
    // Indices at or past the removed line read one further on. Removing column 1 of 4 fills kept
    // columns 0, 1, 2 from source columns 0, 2, 3.
    for (int r = 0; r < kept.rows(); ++r)
        for (int c = 0; c < kept.cols(); ++c)
            kept(r, c) = byColumn ? source(r, c < index ? c : c + 1) : source(r < index ? r : r + 1, c);
    matrix = kept;
    return true;
}

} // namespace

bool VELT_SetMatrixRow(velt_matrix& matrix, int row, const velt_vector& values)
{
    return setLine(matrix, row, values, false);
}

bool VELT_SetMatrixCol(velt_matrix& matrix, int column, const velt_vector& values)
{
    return setLine(matrix, column, values, true);
}

bool VELT_RemoveMatrixCol(velt_matrix& matrix, int column) { return removeLine(matrix, column, true); }

bool VELT_RemoveMatrixRow(velt_matrix& matrix, int row) { return removeLine(matrix, row, false); }

void VELT_GetMatrixTrace(velt_matrix& matrix, double& trace)
{
    VELT_ASSERT_MSG(matrix.rows() == matrix.cols(), "Matrix size mismatch");
    double sum = 0.0;
    for (int i = 0; i < matrix.rows(); ++i)
        sum += matrix(i, i);
    trace = sum;
}

bool VELT_InvertMatrix(const velt_matrix& a, velt_matrix& inverse)
{
    BlasThreading::UseCallingThread();
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    const int n = a.rows();
    // LAPACK refuses a zero leading dimension; an empty matrix has nothing to invert.
    if (n == 0)
        return false;
    // No transpose option is needed here: the inverse of a transpose is the transpose of the
    // inverse, so inverting the stored array in place suits both layouts.
    velt_matrix result(a);
    double* elements = result.data();
    std::vector<int> pivots(static_cast<std::size_t>(n));
    // A positive status means an exactly zero pivot, so the matrix is singular. The output then
    // receives the half-finished factors, and a caller must not use it after false.
    if (LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, elements, n, pivots.data()) != 0) {
        inverse = result;
        return false;
    }
    const int info = withWorkspace([&](double* work, int length) {
        return LAPACKE_dgetri_work(LAPACK_COL_MAJOR, n, elements, n, pivots.data(), work, length);
    });
    inverse = result;
    return info == 0;
}

bool VELT_SolveMatrixEquation(const velt_matrix& a, const velt_vector& b, velt_vector& x, bool refine)
{
    BlasThreading::UseCallingThread();
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    VELT_ASSERT_MSG(b.size() == a.cols(), "Matrix-vector mismatch");
    const int n = a.rows();
    if (n == 0)
        return false;
    if (n == 1) {
        // A zero coefficient is a singular system, as for larger ones.
        if (a(0, 0) == 0.0)
            return false;
        velt_vector solution(1);
        solution[0] = b[0] / a(0, 0);
        x = solution;
        return true;
    }
    // The factorization overwrites its array, while refinement needs the original coefficients and
    // right-hand side next to the factors, so all three are held separately.
    const velt_matrix coefficients(a);
    const velt_vector rhs(b);
    velt_matrix factors(a);
    double* lu = factors.data();
    std::vector<int> pivots(static_cast<std::size_t>(n));
    // Only an exactly zero pivot is refused. A nearly singular matrix passes and may give an
    // inaccurate solution; VELT_IsWellConditioned tests for that.
    if (LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, lu, n, pivots.data()) != 0)
        return false;
    velt_vector solution(rhs);
    double* sol = solution.data();
    const char option = solveOption(coefficients);
    if (LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, option, n, 1, lu, n, pivots.data(), sol, n) != 0)
        return false;
    // Refinement improves the solution in place from the residual against the original system.
    // LAPACK requires 3n doubles and n integers of workspace for it; the error estimates it
    // returns are not passed on.
    if (refine) {
        double forward = 0.0, backward = 0.0;
        std::vector<double> work(3 * static_cast<std::size_t>(n));
        std::vector<int> iwork(static_cast<std::size_t>(n));
        if (LAPACKE_dgerfs_work(LAPACK_COL_MAJOR, option, n, 1, coefficients.data(), n, lu, n, pivots.data(),
                                rhs.data(), n, sol, n, &forward, &backward, work.data(), iwork.data())
            != 0)
            return false;
    }
    x = solution;
    return true;
}

bool VELT_SolveMatrixEquations(const velt_matrix& a, const velt_matrix& b, velt_matrix& x, bool usePseudoInverse,
                               bool cancellable)
{
    BlasThreading::UseCallingThread();
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    VELT_ASSERT_MSG(a.cols() == b.rows(), "Matrix size mismatch");
    const int n = a.rows();
    if (n == 0)
        return false;
    const velt_matrix coefficients(a);
    const velt_matrix rhs(b);
    if (n == 1) {
        if (coefficients(0, 0) == 0.0)
            return false;
        velt_matrix solution(1, rhs.cols());
        for (int j = 0; j < rhs.cols(); ++j)
            solution(0, j) = rhs(0, j) / coefficients(0, 0);
        x = solution;
        return true;
    }
    // Only this path can be cancelled, since the flag goes no further than VELT_SVD. A matrix that
    // is singular to working precision is refused, not solved in the least-squares sense.
    if (usePseudoInverse) {
        velt_matrix u(n, n), v(n, n);
        velt_diagonal_matrix s(n);
        if (!VELT_SVD(coefficients, u, v, s, cancellable))
            return false;
        // Written so that a zero largest singular value (0/0) fails too.
        if (!(s(n - 1) / s(0) >= 1e-12))
            return false;
        // The ratio test above has ruled out zero singular values, so each reciprocal can be
        // formed. Values 4 and 2 have the ratio 0.5, pass, and become 0.25 and 0.5.
        velt_diagonal_matrix reciprocal(n);
        for (int i = 0; i < n; ++i)
            reciprocal(i) = 1.0 / s(i);
        // VELT_SVD returns v already transposed, with a = u * s * v, so the inverse is the
        // transpose of v, times the reciprocals, times the transpose of u.
        const velt_matrix pseudoInverse = ((~v) * reciprocal) * (~u);
        velt_matrix solution(coefficients.rows(), rhs.cols());
        for (int j = 0; j < rhs.cols(); ++j)
            VELT_SetMatrixCol(solution, j, pseudoInverse * VELT_GetMatrixCol(rhs, j));
        x = solution;
        return true;
    }
    velt_matrix factors(coefficients);
    double* lu = factors.data();
    std::vector<int> pivots(static_cast<std::size_t>(n));
    if (LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, lu, n, pivots.data()) != 0)
        return false;
    // LAPACK has an option for transposed coefficients but none for the right-hand sides, and it
    // overwrites them with the solution. They must therefore be in plain column order first.
    velt_matrix solution = plainCopy(rhs);
    const int info = LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, solveOption(coefficients), n, rhs.cols(), lu, n,
                                         pivots.data(), solution.data(), n);
    x = solution;
    return info == 0;
}

bool VELT_SolveMatrixEquations(const velt_matrix& a, const velt_matrix& b, velt_matrix& x, QVector<double>& bounds)
{
    BlasThreading::UseCallingThread();
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    VELT_ASSERT_MSG(a.cols() == b.rows(), "Matrix size mismatch");
    const int n = a.rows();
    if (n == 0)
        return false;
    const velt_matrix coefficients(a);
    const velt_matrix rhs = plainCopy(b);
    const int k = rhs.cols();
    velt_matrix factors(coefficients);
    double* lu = factors.data();
    std::vector<int> pivots(static_cast<std::size_t>(n));
    if (LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, lu, n, pivots.data()) != 0)
        return false;
    velt_matrix solution = plainCopy(rhs);
    double* sol = solution.data();
    const char option = solveOption(coefficients);
    const int solved = LAPACKE_dgetrs_work(LAPACK_COL_MAJOR, option, n, k, lu, n, pivots.data(), sol, n);
    // There is one error bound for each right-hand side, and at least one element so that the
    // pointer stays valid when there are no columns.
    std::vector<double> forward(static_cast<std::size_t>(std::max(1, k)));
    std::vector<double> backward(forward.size());
    std::vector<double> work(3 * static_cast<std::size_t>(n));
    std::vector<int> iwork(static_cast<std::size_t>(n));
    const int refined =
        LAPACKE_dgerfs_work(LAPACK_COL_MAJOR, option, n, k, coefficients.data(), n, lu, n, pivots.data(), rhs.data(), n,
                            sol, n, forward.data(), backward.data(), work.data(), iwork.data());
    // The solution and bounds are handed over even if a status is non-zero, so the return value
    // has to be checked. A singular matrix returns earlier and leaves both outputs as they were.
    x = solution;
    bounds.resize(k);
    for (int j = 0; j < k; ++j)
        bounds[j] = forward[static_cast<std::size_t>(j)];
    return refined == 0 && solved == 0;
}

// Reduces the matrix to bidiagonal form, builds the two orthogonal factors Q and P transposed,
// diagonalizes the bidiagonal part, and multiplies the factors back together. The result satisfies
// a = u * s * v, with u of size m by n and v holding the right singular vectors in its rows.
bool VELT_SVD(const velt_matrix& a, velt_matrix& u, velt_matrix& v, velt_diagonal_matrix& s, bool cancellable)
{
    BlasThreading::UseCallingThread();
    const int m = a.rows();
    const int n = a.cols();
    VELT_ASSERT_MSG(m >= n, "Singular value decomposition needs at least as many rows as columns");
    if (n == 0) {
        u = velt_matrix(m, 0);
        v = velt_matrix(0, 0);
        s = velt_diagonal_matrix(0);
        return true;
    }
    velt_matrix w = plainCopy(a);
    // A single column has no off-diagonal element, but e keeps one entry so that LAPACK gets a
    // usable pointer.
    std::vector<double> d(static_cast<std::size_t>(n)), e(static_cast<std::size_t>(std::max(1, n - 1)));
    std::vector<double> tauq(static_cast<std::size_t>(n)), taup(static_cast<std::size_t>(n));
    double* wp = w.data();

    // The size query and the real call are written out separately to leave room for a cancellation
    // point between them.
    double optimal = 0.0;
    if (LAPACKE_dgebrd_work(LAPACK_COL_MAJOR, m, n, wp, m, d.data(), e.data(), tauq.data(), taup.data(), &optimal, -1)
        != 0)
        return false;
    if (cancelRequested(cancellable))
        return false;
    {
        std::vector<double> work(static_cast<std::size_t>(std::max(1, static_cast<int>(optimal))));
        if (LAPACKE_dgebrd_work(LAPACK_COL_MAJOR, m, n, wp, m, d.data(), e.data(), tauq.data(), taup.data(),
                                work.data(), static_cast<int>(work.size()))
            != 0)
            return false;
    }
    if (cancelRequested(cancellable))
        return false;

    // The reduction leaves the reflectors of both Q and P in w, and generating either factor
    // overwrites its array. The copy for P must be taken before Q is generated.
    velt_matrix r = plainCopy(w);
    double* rp = r.data();
    if (withWorkspace([&](double* work, int length) {
            return LAPACKE_dorgbr_work(LAPACK_COL_MAJOR, 'Q', m, n, n, wp, m, tauq.data(), work, length);
        })
        != 0)
        return false;
    if (cancelRequested(cancellable))
        return false;
    if (withWorkspace([&](double* work, int length) {
            return LAPACKE_dorgbr_work(LAPACK_COL_MAJOR, 'P', n, n, m, rp, m, taup.data(), work, length);
        })
        != 0)
        return false;
    if (cancelRequested(cancellable))
        return false;
    // The n by n factor lies in the top of an array with m rows, so columns are m apart. With m =
    // 5 and n = 3, element (1,2) is at 1 + 2 * 5 = 11.
    velt_matrix h(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            h(i, j) = rp[i + static_cast<std::size_t>(j) * m];

    // The iteration multiplies its rotations into these matrices, so they must start as
    // identities. Only the diagonals are written, which relies on a new velt_matrix being filled
    // with zeros.
    velt_matrix vtb(n, n), ub(n, n), c(n, n);
    for (int i = 0; i < n; ++i)
        vtb(i, i) = ub(i, i) = c(i, i) = 1.0;
    std::vector<double> work(40 * static_cast<std::size_t>(m));
    // A positive status means the bidiagonal iteration did not converge.
    if (LAPACKE_dbdsqr_work(LAPACK_COL_MAJOR, 'U', n, n, n, n, d.data(), e.data(), vtb.data(), n, ub.data(), n,
                            c.data(), n, work.data())
        != 0)
        return false;
    if (cancelRequested(cancellable))
        return false;

    // A cancellation after this point returns false with u already replaced, so the outputs mean
    // something only after true.
    u = w * ub;
    if (cancelRequested(cancellable))
        return false;
    v = vtb * h;
    if (cancelRequested(cancellable))
        return false;
    // LAPACK leaves the singular values non-negative and in decreasing order, so s(0) is the
    // largest and s(n - 1) the smallest.
    velt_diagonal_matrix values(n);
    for (int i = 0; i < n; ++i)
        values(i) = d[static_cast<std::size_t>(i)];
    s = values;
    return true;
}

bool VELT_IsWellConditioned(const velt_matrix& a, bool cancellable)
{
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    const int n = a.rows();
    if (n == 0)
        return false;
    velt_matrix u(n, n), v(n, n);
    velt_diagonal_matrix s(n);
    if (!VELT_SVD(a, u, v, s, cancellable))
        return false;
    // Singular values of 1 and 1e-13 have the ratio 1e-13 and fail. An all-zero matrix gives 0/0,
    // which compares false. A cancelled or failed decomposition also yields false, so false alone
    // does not prove bad conditioning.
    return s(n - 1) / s(0) > 1e-12;
}

namespace {

// Factorizes a copy of the symmetric matrix; returns the status and the factor's stored array.
int choleskyFactor(const velt_matrix& a, char triangle, velt_matrix& factor)
{
    BlasThreading::UseCallingThread();
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    factor = a;
    const int n = a.rows();
    // Only the named triangle is read and overwritten; the other keeps the input's elements.
    // LAPACK refuses a leading dimension of 0, hence the minimum of 1 for an empty matrix.
    return LAPACKE_dpotrf_work(LAPACK_COL_MAJOR, triangle, n, factor.data(), std::max(1, n));
}

} // namespace

bool VELT_Cholesky(const velt_matrix& a, velt_matrix& lower)
{
    velt_matrix factor;
    if (choleskyFactor(a, 'L', factor) != 0)
        return false;
    const int n = a.rows();
    // The factor is read from the stored array, because logical access to a matrix flagged as
    // transposed would fetch the opposite triangle.
    const double* f = static_cast<const velt_matrix&>(factor).data();
    velt_matrix result(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            result(i, j) = f[i + static_cast<std::size_t>(j) * n];
    lower = result;
    return true;
}

// Returns the LAPACK status: 0 for success, or a positive k if the leading block of order k is not
// positive definite. A diagonal of 1 and -1 gives 2. The output is written only on success.
int VELT_Upper_Cholesky(const velt_matrix& a, velt_matrix& upper)
{
    velt_matrix factor;
    const int info = choleskyFactor(a, 'U', factor);
    if (info != 0)
        return info;
    const int n = a.rows();
    const double* f = static_cast<const velt_matrix&>(factor).data();
    velt_matrix result(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            result(i, j) = f[i + static_cast<std::size_t>(j) * n];
    upper = result;
    return 0;
}

bool VELT_MatrixEigenvalues(const velt_matrix& a, QVector<double>& realParts, QVector<double>& imaginaryParts)
{
    BlasThreading::UseCallingThread();
    // The lists are cleared first, so they are empty after a failure.
    realParts.clear();
    imaginaryParts.clear();
    VELT_ASSERT_MSG(a.rows() == a.cols(), "Matrix must be square");
    const int n = a.rows();
    if (n == 0)
        return true;
    // A matrix and its transpose have the same eigenvalues, so the storage order does not matter
    // here.
    velt_matrix work(a);
    double* h = work.data();
    // Balancing finds the range of rows that still needs work, and both later steps must be given
    // the same range.
    int ilo = 0, ihi = 0;
    std::vector<double> scale(static_cast<std::size_t>(n));
    if (LAPACKE_dgebal_work(LAPACK_COL_MAJOR, 'B', n, h, n, &ilo, &ihi, scale.data()) != 0)
        return false;
    std::vector<double> tau(static_cast<std::size_t>(n));
    if (withWorkspace([&](double* space, int length) {
            return LAPACKE_dgehrd_work(LAPACK_COL_MAJOR, n, ilo, ihi, h, n, tau.data(), space, length);
        })
        != 0)
        return false;
    std::vector<double> wr(static_cast<std::size_t>(n)), wi(static_cast<std::size_t>(n)),
        z(static_cast<std::size_t>(n));
    // A positive status means the QR iteration did not converge.
    if (withWorkspace([&](double* space, int length) {
            return LAPACKE_dhseqr_work(LAPACK_COL_MAJOR, 'E', 'N', n, ilo, ihi, h, n, wr.data(), wi.data(), z.data(), n,
                                       space, length);
        })
        != 0)
        return false;
    realParts.resize(n);
    imaginaryParts.resize(n);
    // Complex eigenvalues come as neighbouring conjugate pairs, the positive imaginary part first.
    // The rows (0, -1) and (1, 0) give real parts 0, 0 and imaginary parts 1, -1.
    for (int i = 0; i < n; ++i) {
        realParts[i] = wr[static_cast<std::size_t>(i)];
        imaginaryParts[i] = wi[static_cast<std::size_t>(i)];
    }
    return true;
}
