/*
 * Performs one EM update of G and computes the fitted means with their standard errors. Both
 * functions first form the inverse-covariance products of every subject at the given G and beta,
 * then add them up into totals that yield sigma2 and the covariance of the fixed coefficients. A
 * second pass over the subjects uses those totals, which is why it cannot be merged with the
 * first. G and the covariances here are in units of sigma2, so the scale enters only when the
 * increment or a standard error is formed.
 */
#include "MixedModelEM.h"

#include "MixedModelAlgebra.h"
#include "MixedModelUtilities.h"

#include <cmath>

using namespace mixed;

namespace {

// NaN fails the first comparison, so it too ends as -1, the mark for an error that could not be
// computed.
double StandardError(double variance)
{
    return variance >= 0.0 && std::isfinite(variance) ? std::sqrt(variance) : -1.0;
}

} // namespace

// G is changed only after the last false return, so a failed step leaves it as it was;
// randomCoefficients and sigma2 may already have been overwritten.
bool MixedModelEMStep(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups, bool ml, bool vc,
                      const velt_vector& beta, velt_matrix& G, QVector<velt_vector>& randomCoefficients, double& sigma2,
                      bool estimateSigma2)
{
    const int p = subjects.fixedCount();
    const int q = subjects.randomCount();
    const TermBlocks blocks { p, q };
    const Dense Gd = DenseOf(G);
    const std::vector<SubjectTerms> terms = ComputeAllSubjectTerms(subjects, Gd, &beta, FirstOrder);
    randomCoefficients.clear();
    const int m = int(terms.size());
    Dense A(q, q), Bml(q, q), Breml(q, q);
    FixedTotals totals(p);
    for (const SubjectTerms& t : terms) {
        if (!t.ok)
            return false;
        const velt_vector b = RandomCoefficientsOf(Gd, t, blocks);
        randomCoefficients << b;
        // The sum of G Z'V^-1 Z G over the subjects is what the data take off the prior covariance
        // G, in units of sigma2.
        Bml = Add(Bml, Multiply(Multiply(Gd, blocks.ZZ(t.m1)), Gd));
        for (int j = 0; j < q; ++j)
            for (int k = 0; k < q; ++k)
                if (!vc || j == k)
                    A(j, k) += b[j] * b[k] / m;
        totals.Add(t, blocks);
    }
    if (m == 0)
        return false;
    // Under REML, N equal to p divides by zero and N below p gives a negative value; the check
    // further down rejects both.
    sigma2 = totals.Q / (ml ? totals.N : totals.N - p);
    if (!ml) {
        Dense C;
        if (!InvertDense(totals.XVX, C))
            return false;
        // REML also allows for beta being estimated: K'CK, with C the inverse of the summed X'V^-1
        // X, is taken off each Z'V^-1 Z. This needs the complete total, hence the second loop.
        for (const SubjectTerms& t : terms) {
            const Dense K = blocks.XZ(t.m1);
            const Dense conditional = Add(blocks.ZZ(t.m1), TransposeMultiply(K, Multiply(C, K)), -1.0);
            Breml = Add(Breml, Multiply(Multiply(Gd, conditional), Gd));
        }
    }
    if (!estimateSigma2)
        sigma2 = 1.0;
    if (!(sigma2 > 0.0) || !std::isfinite(sigma2))
        return false;
    const Dense& B = ml ? Bml : Breml;
    Dense increment(q, q);
    // With one random column, coefficients 1 and 3 for two subjects give A = (1 + 9) / 2 = 5. With
    // sigma2 = 2 and B = 1 the increment is 5 / 2 - 1 / 2 = 2.
    for (int j = 0; j < q; ++j)
        for (int k = 0; k < q; ++k)
            if (!vc || j == k)
                increment(j, k) = A(j, k) / sigma2 - B(j, k) / m;
    if (!vc) {
        for (int j = 0; j < q; ++j)
            for (int k = 0; k < q; ++k)
                G(j, k) += increment(j, k);
        return true;
    }
    const QVector<int> starts = GroupBlockStarts(groups);
    MIXED_CHECK(starts.last() <= q);
    // Every column of a group receives the same increment, so columns that share a variance before
    // the step still share it afterwards.
    for (int g = 0; g < groups.size(); ++g) {
        double delta = 0.0;
        for (int j = starts[g]; j < starts[g + 1]; ++j)
            delta += increment(j, j);
        for (int c : groups[g]) {
            MIXED_CHECK(c >= 0 && c < q);
            G(c, c) += delta;
        }
    }
    return true;
}

bool ComputeMixedModelMeans(const MixedModelSubjects& subjects, const QVector<velt_diagonal_matrix>& S,
                            const velt_vector& beta, const velt_matrix& G, bool ml, bool estimateSigma2,
                            QVector<velt_vector>& marginal, QVector<velt_vector>& conditional,
                            QVector<velt_vector>& marginalErrors, QVector<velt_vector>& conditionalErrors)
{
    const int p = subjects.fixedCount();
    const int q = subjects.randomCount();
    const TermBlocks blocks { p, q };
    const Dense Gd = DenseOf(G);
    const std::vector<SubjectTerms> terms = ComputeAllSubjectTerms(subjects, Gd, &beta, FirstOrder);
    marginal.clear();
    conditional.clear();
    marginalErrors.clear();
    conditionalErrors.clear();
    MIXED_CHECK(S.isEmpty() || S.size() == int(terms.size()));
    FixedTotals totals(p);
    for (int i = 0; i < int(terms.size()); ++i) {
        const SubjectTerms& t = terms[size_t(i)];
        if (!t.ok)
            return false;
        const velt_vector b = RandomCoefficientsOf(Gd, t, blocks);
        const velt_matrix& X = subjects.X[i];
        const velt_matrix& Z = subjects.Z[i];
        velt_vector xb(t.n), xbzb(t.n);
        for (int j = 0; j < t.n; ++j) {
            double fixedPart = 0.0, randomPart = 0.0;
            for (int c = 0; c < p; ++c)
                fixedPart += X(j, c) * beta[c];
            for (int a = 0; a < q; ++a)
                randomPart += Z(j, a) * b[a];
            xb[j] = fixedPart;
            xbzb[j] = fixedPart + randomPart;
        }
        marginal << xb;
        conditional << xbzb;
        totals.Add(t, blocks);
    }
    // There is no check of sigma2 here: an infinite or NaN value comes out as standard errors of
    // -1.
    double sigma2 = totals.Q / (ml ? totals.N : totals.N - p);
    if (!estimateSigma2)
        sigma2 = 1.0;
    Dense C;
    if (!InvertDense(totals.XVX, C))
        return false;
    for (int i = 0; i < int(terms.size()); ++i) {
        const SubjectTerms& t = terms[size_t(i)];
        const Dense XVZ = blocks.XZ(t.m1);
        const Dense E = TransposeMultiply(XVZ, Multiply(C, XVZ));
        // K is the covariance of the error in the predicted b, in units of sigma2. E gives back
        // the part of the uncertainty that comes from estimating beta.
        const Dense K = Add(Gd, Multiply(Multiply(Gd, Add(blocks.ZZ(t.m1), E, -1.0)), Gd), -1.0);
        const Dense CXVZG = Multiply(Multiply(C, XVZ), Gd);
        const velt_matrix& X = subjects.X[i];
        const velt_matrix& Z = subjects.Z[i];
        velt_vector marginalError(t.n), conditionalError(t.n);
        for (int j = 0; j < t.n; ++j) {
            Dense x(p, 1), z(q, 1);
            for (int c = 0; c < p; ++c)
                x(c, 0) = X(j, c);
            for (int a = 0; a < q; ++a)
                z(a, 0) = Z(j, a);
            // Mjj is the variance from the fixed part, Pjj that from the random part and Hjj their
            // covariance term, which enters the conditional variance with the factor -2.
            const double Mjj = TransposeMultiply(x, Multiply(C, x))(0, 0);
            const double Pjj = TransposeMultiply(z, Multiply(K, z))(0, 0);
            const double Hjj = TransposeMultiply(x, Multiply(CXVZG, z))(0, 0);
            const double s = S.isEmpty() ? 1.0 : S[i](j);
            const double w = subjects.W.isEmpty() ? 1.0 : subjects.W[i](j);
            // In the generalised fit s and w are derivatives of the link, so dividing by them
            // carries an error from the linear predictor to the mean. With s = 0.25, an error of
            // 0.1 becomes 0.4.
            marginalError[j] = StandardError(sigma2 * Mjj / (s * s));
            conditionalError[j] = StandardError(sigma2 * (Pjj + Mjj - 2.0 * Hjj) / (w * w));
        }
        marginalErrors << marginalError;
        conditionalErrors << conditionalError;
    }
    return true;
}
