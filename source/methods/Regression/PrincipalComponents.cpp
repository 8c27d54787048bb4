/*
 * Derives principal components from a singular value decomposition of the centred or standardised
 * data, without forming the covariance or correlation matrix first. ComputePrincipalComponents
 * drops columns without spread, fills Z and turns squared singular values into eigenvalues.
 * ComponentScores multiplies that same Z by the eigenvectors, so both calls need the same
 * covariance flag. VariableMatrix works on X alone and keeps every column, so it can be larger
 * than the eigenvectors are long.
 */
#include "PrincipalComponents.h"

#include "LapackRoutines.h"
#include "MatrixAPI.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct ColumnMoments
{
    double mean = 0.0;
    // Divisor n.
    double variance = 0.0;
};

ColumnMoments Moments(const velt_matrix& X, int column)
{
    const int n = X.rows();
    ColumnMoments m;
    // No rows means no division: the zero moments make the caller treat the column as one without
    // spread.
    if (n == 0)
        return m;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += X(i, column);
    m.mean = sum / n;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = X(i, column) - m.mean;
        squares += d * d;
    }
    m.variance = squares / n;
    return m;
}

// The singular values and right singular vectors of Z (n >= r rows) from the r x r triangle of its
// QR factors, which has the same ones: one blocked pass over the tall Z instead of its
// bidiagonalisation, as R's svd does for a tall matrix.
bool RightSingularVectors(const velt_matrix& Z, velt_diagonal_matrix& s, velt_matrix& vt)
{
    const int n = Z.rows();
    const int r = Z.cols();
    velt_matrix u;
    // The QR step pays only for a tall matrix, and it hands the raw storage to the routine, so a
    // transposed Z takes the direct route as well.
    if (n <= r || Z.transposed())
        return VELT_SVD(Z, u, vt, s, false);
    // The factorisation overwrites its input, and the caller still needs Z for the scores, hence
    // the copy.
    velt_matrix factors = Z;
    std::vector<double> tau(static_cast<std::size_t>(r));
    if (!LapackRoutines::FactorQR(n, r, factors.data(), factors.firstDim(), tau.data()))
        return false;
    // With Z = QR and orthonormal columns in Q, Z'Z equals R'R, so R has the singular values and
    // right vectors of Z. Below the diagonal the factors hold the data of Q, not zeros, so only i
    // <= j is copied.
    velt_matrix triangle(r, r, 0.0);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i <= j; ++i)
            triangle(i, j) = factors(i, j);
    return VELT_SVD(triangle, u, vt, s, false);
}

} // namespace

PrincipalComponents ComputePrincipalComponents(const velt_matrix& X, bool covariance)
{
    PrincipalComponents pc;
    const int n = X.rows();
    const int m = X.cols();
    QVector<int> kept;
    QVector<ColumnMoments> moments;
    for (int j = 0; j < m; ++j) {
        const ColumnMoments c = Moments(X, j);
        const double spread = std::sqrt(c.variance);
        const double scale = std::sqrt(c.mean * c.mean + c.variance);
        // The negated test also drops a column whose spread is NaN. A column of 5, 5, 5 has spread
        // 0 against a scale of 5 and goes; one with mean 1e6 and deviation 1 has a limit near 1e-7
        // and stays.
        if (!(spread > 1e-13 * scale)) {
            pc.removed.insert(j);
            continue;
        }
        kept << j;
        moments << c;
    }
    const int r = kept.size();
    pc.Z = velt_matrix(n, r);
    for (int k = 0; k < r; ++k) {
        const double sd = std::sqrt(moments[k].variance);
        for (int i = 0; i < n; ++i) {
            const double d = X(i, kept[k]) - moments[k].mean;
            pc.Z(i, k) = covariance ? d : d / sd;
        }
    }
    // From here on an early return leaves the eigenvalues and eigenvectors empty, while Z and
    // removed are already filled.
    if (r == 0 || n == 0)
        return pc;
    velt_matrix vt;
    velt_diagonal_matrix s;
    if (!RightSingularVectors(pc.Z, s, vt))
        return pc;
    double total = 0.0;
    for (int k = 0; k < r; ++k)
        total += s(k) * s(k);
    QVector<int> order(r);
    std::iota(order.begin(), order.end(), 0);
    QVector<double> values(r);
    // For correlation the squares are scaled to add up to r: squares of 15 and 5 with r = 2 give
    // 1.5 and 0.5. The division by n - 1 cannot meet n = 1, because a single row has no spread and
    // every column was dropped above.
    for (int k = 0; k < r; ++k)
        values[k] = covariance ? s(k) * s(k) / (n - 1) : (total > 0.0 ? s(k) * s(k) * r / total : 0.0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[a] > values[b]; });
    for (int k : order) {
        pc.eigenvalues << values[k];
        QVector<double> vector(r);
        for (int j = 0; j < r; ++j)
            vector[j] = vt(k, j);
        pc.eigenvectors << vector;
    }
    return pc;
}

QVector<QVector<double>> ComponentScores(const PrincipalComponents& components, bool covariance)
{
    const velt_matrix& Z = components.Z;
    const int n = Z.rows();
    // Z was standardised with divisor n; this factor turns that into the sample standard deviation
    // with divisor n - 1. For n = 5 it is sqrt(0.8), about 0.894.
    const double factor = covariance || n < 2 ? 1.0 : std::sqrt(double(n - 1) / n);
    QVector<QVector<double>> scores;
    const int count = components.eigenvectors.size();
    if (count == 0)
        return scores;
    // All scores in one product Z V, column c of V the c-th eigenvector.
    velt_matrix V(Z.cols(), count, 0.0);
    for (int c = 0; c < count; ++c)
        for (int k = 0; k < components.eigenvectors[c].size() && k < Z.cols(); ++k)
            V(k, c) = components.eigenvectors[c][k];
    const velt_matrix S = Z * V;
    for (int c = 0; c < count; ++c) {
        QVector<double> score(n, 0.0);
        for (int i = 0; i < n; ++i)
            score[i] = S(i, c) * factor;
        scores << score;
    }
    return scores;
}

QVector<QVector<double>> VariableMatrix(const velt_matrix& X, bool covariance)
{
    const int n = X.rows();
    const int m = X.cols();
    QVector<ColumnMoments> moments;
    for (int j = 0; j < m; ++j)
        moments << Moments(X, j);
    QVector<QVector<double>> matrix(m, QVector<double>(m, 1.0));
    for (int a = 0; a < m; ++a)
        for (int b = a; b < m; ++b) {
            double products = 0.0;
            for (int i = 0; i < n; ++i)
                products += (X(i, a) - moments[a].mean) * (X(i, b) - moments[b].mean);
            double entry = 0.0;
            if (covariance)
                entry = n > 1 ? products / (n - 1) : 0.0;
            else
                entry = products / n / std::sqrt(moments[a].variance * moments[b].variance);
            // Both matrices are symmetric, so each pair is computed once and written to both
            // places.
            matrix[a][b] = matrix[b][a] = entry;
        }
    return matrix;
}
