/*
 * Matrix helpers that do not depend on a model's data. The grouped solve shares its block layout,
 * a running sum of the group lengths, with the covariance statistics through GroupBlockStarts. The
 * other routines each work on their own arguments and keep no state between calls.
 */
#include "MixedModelUtilities.h"

#include "MatrixAPI.h"
#include "MixedModelAlgebra.h"

#include <cmath>

using namespace mixed;

// Returns one entry more than there are groups, the last being the total length. Lengths 2, 1 and
// 3 give 0, 2, 3, 6, so starts[g + 1] is valid for the last group too.
QVector<int> GroupBlockStarts(const QVector<QVector<int>>& groups)
{
    QVector<int> starts;
    int start = 0;
    for (const QVector<int>& group : groups) {
        starts << start;
        start += group.size();
    }
    starts << start;
    return starts;
}

bool SolveGroupedSystem(const velt_matrix& M, const velt_vector& v, const QVector<QVector<int>>& groups, velt_vector& x)
{
    const int n = M.cols();
    MIXED_CHECK(M.rows() == n && v.size() == n);
    const QVector<int> starts = GroupBlockStarts(groups);
    const int K = groups.size();
    MIXED_CHECK(starts.last() <= n);
    if (K == 0)
        return false;
    // Collapses the system to one equation per group. For M with rows (4, 1) and (1, 3), v = (5,
    // 4) and a single group {0, 1}, A is 9 and r is 9, so y is 1 and both entries of x become 1.
    velt_matrix A(K, K);
    velt_vector r(K);
    for (int g = 0; g < K; ++g) {
        for (int k = starts[g]; k < starts[g + 1]; ++k)
            r[g] += v[k];
        for (int h = 0; h < K; ++h)
            for (int k = starts[g]; k < starts[g + 1]; ++k)
                for (int l = starts[h]; l < starts[h + 1]; ++l)
                    A(g, h) += M(k, l);
    }
    velt_vector y;
    if (!VELT_SolveMatrixEquation(A, r, y, true))
        return false;
    // Tested before x is resized, so a solution with infinities or NaN also leaves the caller's
    // vector alone.
    for (int g = 0; g < K; ++g)
        if (!std::isfinite(y[g]))
            return false;
    x = velt_vector(n);
    // A position named by two groups takes the value of the later one.
    for (int g = 0; g < K; ++g)
        for (int position : groups[g]) {
            MIXED_CHECK(position >= 0 && position < n);
            x[position] = y[g];
        }
    return true;
}

bool LogDeterminantBySVD(const velt_matrix& A, QVector<double>& values, double& logdet)
{
    const int n = A.cols();
    velt_matrix U, V;
    velt_diagonal_matrix S;
    if (n == 0 || !VELT_SVD(A, U, V, S, true))
        return false;
    // The sum is kept in a local until each singular value has passed the test, which is what
    // leaves the outputs untouched on failure. Values 4 and 2 give log 8.
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        if (!(S(k) > 0.0) || !std::isfinite(S(k)))
            return false;
        sum += std::log(S(k));
    }
    logdet = sum;
    values.clear();
    for (int k = 0; k < n; ++k)
        values << S(k);
    return true;
}

bool LDLDecomposition(const velt_matrix& A, velt_matrix& L, velt_diagonal_matrix& D)
{
    MIXED_CHECK(A.cols() == A.rows());
    const int n = A.rows();
    L = velt_matrix(n, n);
    D = velt_diagonal_matrix(n);
    // Goes column by column, since column j needs L and D of the columns before it. For A with
    // rows (4, 2) and (2, 5): D(0) = 4, L(1, 0) = 0.5 and D(1) = 5 - 0.25 * 4 = 4.
    for (int j = 0; j < n; ++j) {
        double d = A(j, j);
        for (int k = 0; k < j; ++k)
            d -= L(j, k) * L(j, k) * D(k);
        D(j) = d;
        L(j, j) = 1.0;
        for (int i = j + 1; i < n; ++i) {
            double s = A(i, j);
            for (int k = 0; k < j; ++k)
                s -= L(i, k) * L(j, k) * D(k);
            L(i, j) = s / d;
        }
    }
    return true;
}

bool ForceNonNegativeDefinite(velt_matrix& A)
{
    const int n = A.rows();
    MIXED_CHECK(A.cols() == n);
    if (n == 0)
        return true;
    // For a symmetric A = Q Lambda Q' the singular value decomposition gives U = Q and S = |Lambda|,
    // so U S U' = Q |Lambda| Q' whatever the signs of the eigenvalues.
    velt_matrix sym(n, n);
    // The identity above holds for a symmetric matrix only, so small differences between the two
    // triangles are averaged out first.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            sym(i, j) = 0.5 * (A(i, j) + A(j, i));
    velt_matrix U, V;
    velt_diagonal_matrix S;
    if (!VELT_SVD(sym, U, V, S, false))
        return true;
    // A matrix with rows (1, 2) and (2, 1) has eigenvalues 3 and -1; it comes back with rows (2,
    // 1) and (1, 2), whose eigenvalues are 3 and 1.
    velt_matrix repaired(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k)
                s += U(i, k) * S(k) * U(j, k);
            repaired(i, j) = s;
        }
    // Rounding in the triple product can make mirrored entries differ slightly; averaging makes
    // the result exactly symmetric.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            repaired(i, j) = repaired(j, i) = 0.5 * (repaired(i, j) + repaired(j, i));
    A = repaired;
    return true;
}

bool AddVectorToMatrix(const velt_vector& v, bool diagonal, int n, velt_matrix& M, double factor)
{
    if (diagonal) {
        for (int i = 0; i < n; ++i)
            M(i, i) += factor * v[i];
    } else {
        // The vector is read column by column: with n = 2, entry 1 goes to M(1, 0) and entry 2 to
        // M(0, 1). It must hold n * n entries here, but only n in the diagonal case.
        for (int i = 0; i < n * n; ++i)
            M(i % n, i / n) += factor * v[i];
    }
    return true;
}
