#include "PrincipalComponents.h"

#include "MatrixAPI.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    if (r == 0 || n == 0)
        return pc;
    velt_matrix u, vt;
    velt_diagonal_matrix s;
    if (!VELT_SVD(pc.Z, u, vt, s, false))
        return pc;
    double total = 0.0;
    for (int k = 0; k < r; ++k)
        total += s(k) * s(k);
    QVector<int> order(r);
    std::iota(order.begin(), order.end(), 0);
    QVector<double> values(r);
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
    const double factor = covariance || n < 2 ? 1.0 : std::sqrt(double(n - 1) / n);
    QVector<QVector<double>> scores;
    for (const QVector<double>& v : components.eigenvectors) {
        QVector<double> score(n, 0.0);
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int k = 0; k < v.size(); ++k)
                sum += Z(i, k) * v[k];
            score[i] = covariance ? sum : sum * factor;
        }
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
            matrix[a][b] = matrix[b][a] = entry;
        }
    return matrix;
}
