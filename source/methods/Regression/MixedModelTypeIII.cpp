/*
 * Computes an F value and its numerator degrees of freedom for each model term from one pass over
 * the subjects at the given beta and G. The pass yields the inverse information and the scale, and
 * each term then needs only a small solve on its own rows and columns. Results are gathered in
 * local lists and handed over at the end, so a failure halfway leaves F and df empty.
 */
#include "MixedModelTypeIII.h"

#include "MixedModelAlgebra.h"

#include <cmath>

using namespace mixed;

bool ComputeTypeIIITests(const MixedModelSubjects& subjects, const QVector<QVector<int>>& termColumns,
                         const velt_vector& beta, const velt_matrix& G, bool ml, bool estimateSigma2,
                         QVector<double>& F, QVector<int>& df)
{
    F.clear();
    df.clear();
    const int p = subjects.fixedCount();
    const TermBlocks blocks { p, subjects.randomCount() };
    FixedTotals totals(p);
    for (const SubjectTerms& t : ComputeAllSubjectTerms(subjects, DenseOf(G), &beta, FirstOrder)) {
        if (!t.ok)
            return false;
        totals.Add(t, blocks);
    }
    Dense C;
    if (!InvertDense(totals.XVX, C))
        return false;
    const int scaleCount = ml ? totals.N : totals.N - p;
    const double sigma2 = estimateSigma2 ? totals.Q / scaleCount : 1.0;
    // The negated comparison catches NaN as well as zero and negative values, so the division by
    // sigma2 below cannot meet any of them.
    if (!(sigma2 > 0.0) || !std::isfinite(sigma2))
        return false;
    QVector<double> statistics;
    QVector<int> counts;
    for (const QVector<int>& columns : termColumns) {
        const int k = columns.size();
        double value = 0.0;
        if (k > 0) {
            Dense Ct(k, k), bt(k, 1), solved;
            for (int a = 0; a < k; ++a) {
                bt(a, 0) = beta[columns[a]];
                for (int b = 0; b < k; ++b)
                    Ct(a, b) = C(columns[a], columns[b]);
            }
            // Solving Ct s = bt and taking s'bt gives the quadratic form without an explicit
            // inverse. For one column with beta 2, C entry 0.5 and sigma2 2, s is 4, the product
            // is 8 and F is 8 / (1 * 2) = 4.
            if (!SolveDense(Ct, bt, solved))
                return false;
            for (int a = 0; a < k; ++a)
                value += solved(a, 0) * bt(a, 0);
            value /= k * sigma2;
        }
        statistics << value;
        counts << k;
    }
    F = statistics;
    df = counts;
    return true;
}
