/*
 * Turns a fitted beta and G into the reported estimates, standard errors and random coefficients.
 * The two public functions differ in whether the scale is a parameter of its own; both hand the
 * numerical work to Finalize. That function makes one pass over the subjects for the residual
 * scale and the coefficient errors, then a second for the information matrix, which
 * ParameterErrors inverts. The order set by ParameterDirections runs through the information, the
 * errors and the estimates, with the scale last, so a change to one has to be made in the others.
 */
#include "MixedModelStatistics.h"

#include "MatrixAPI.h"
#include "MixedModelAlgebra.h"
#include "MixedModelUtilities.h"

#include <cmath>

using namespace mixed;

namespace {

// A NaN fails the first comparison and infinity the second, so both give -1 just as a negative
// variance does: 4 gives 2, 0 gives 0 and -0.01 gives -1.
double StandardError(double variance)
{
    return variance >= 0.0 && std::isfinite(variance) ? std::sqrt(variance) : -1.0;
}

// The covariance parameters as directions of G: E_kl + E_lk for k <= l, or the diagonal of a
// variance group's block of columns.
std::vector<Dense> ParameterDirections(int q, bool vc, const QVector<QVector<int>>& groups)
{
    std::vector<Dense> directions;
    if (vc) {
        // Group g owns the diagonal positions from starts[g] up to but not including starts[g +
        // 1]. Groups of lengths 2 and 1 give starts 0, 2, 3, so the first direction has ones at
        // positions 0 and 1 and the second at position 2.
        const QVector<int> starts = GroupBlockStarts(groups);
        MIXED_CHECK(starts.last() <= q);
        for (int g = 0; g < groups.size(); ++g) {
            Dense d(q, q);
            for (int t = starts[g]; t < starts[g + 1]; ++t)
                d(t, t) = 1.0;
            // An empty group still adds a direction, which keeps direction g in step with group g
            // when PerColumn spreads the errors.
            directions.push_back(d);
        }
    } else {
        // The upper triangle is walked row by row. For q = 2 the order is (0,0), (0,1), (1,1), the
        // same order in which AppendEstimates writes the values.
        for (int k = 0; k < q; ++k)
            for (int l = k; l < q; ++l) {
                Dense d(q, q);
                d(k, l) = 1.0;
                d(l, k) = 1.0;
                directions.push_back(d);
            }
    }
    return directions;
}

// One subject's share of the information sums for the directions (the scale's direction W last
// when it is a parameter).
struct InformationPart
{
    // T, Qd and R are P by P tables stored flat, with the pair (k, l) at k * P + l. b and U hold
    // one matrix per parameter.
    std::vector<double> T, Qd, R;
    std::vector<Dense> b, U;
};

// Works out one subject's contribution from its stored cross products alone. The results are plain
// sums over subjects, so Finalize can add the parts up before it combines them. R stays zero under
// ML, where the restricted likelihood's correction is not needed.
InformationPart InformationOfSubject(const SubjectTerms& t, const TermBlocks& blocks,
                                     const std::vector<Dense>& directions, bool withScale, const Dense& C, bool reml)
{
    const int K = int(directions.size());
    const int P = K + (withScale ? 1 : 0);
    const Dense A = blocks.ZZ(t.m1);
    const Dense c = blocks.Zr(t.m1);
    const Dense KXZ = blocks.XZ(t.m1);
    InformationPart part;
    part.T.assign(size_t(P * P), 0.0);
    part.Qd.assign(size_t(P * P), 0.0);
    part.R.assign(size_t(P * P), 0.0);
    // Products that depend on a single direction are formed once here, so that the loop over pairs
    // below does not repeat them for each partner.
    std::vector<Dense> Ec, AE, KE;
    for (int k = 0; k < K; ++k) {
        const Dense& E = directions[size_t(k)];
        Ec.push_back(Multiply(E, c));
        AE.push_back(Multiply(A, E));
        KE.push_back(Multiply(KXZ, E));
        part.b.push_back(Multiply(KXZ, Ec.back()));
        part.U.push_back(Multiply(KE.back(), Transpose(KXZ)));
    }
    Dense ZZw, Zrw, ZXw;
    // The weighted cross products are read only with a scale parameter; Finalize asks for Weighted
    // terms under the same flag.
    if (withScale) {
        ZZw = blocks.ZZ(t.m2w);
        Zrw = blocks.Zr(t.m2w);
        ZXw = Transpose(blocks.XZ(t.m2w));
        // Pushed after the K directions of G, so the scale sits at index K in b and U, matching
        // its place in the tables.
        part.b.push_back(blocks.Xr(t.m2w));
        part.U.push_back(blocks.XX(t.m2w));
    }
    // Since l >= k, three cases are enough: both parameters belong to G, only l is the scale, or
    // both are. The result is mirrored: with K = 3 and the scale, P is 4 and the pair (1, 3) fills
    // positions 7 and 13.
    for (int k = 0; k < P; ++k)
        for (int l = k; l < P; ++l) {
            double T = 0.0, Qd = 0.0, R = 0.0;
            if (l < K) {
                T = TraceOfProduct(AE[size_t(k)], AE[size_t(l)]);
                Qd = TransposeMultiply(Ec[size_t(k)], Multiply(A, Ec[size_t(l)]))(0, 0);
                if (reml)
                    R = TraceOfProduct(C, Multiply(Multiply(KE[size_t(k)], AE[size_t(l)]), Transpose(KXZ)));
            } else if (k < K) {
                T = TraceOfProduct(directions[size_t(k)], ZZw);
                Qd = TransposeMultiply(Ec[size_t(k)], Zrw)(0, 0);
                if (reml)
                    R = TraceOfProduct(C, Multiply(KE[size_t(k)], ZXw));
            } else {
                T = t.traceVW2;
                Qd = blocks.rr(t.m3w);
                if (reml)
                    R = TraceOfProduct(C, blocks.XX(t.m3w));
            }
            part.T[size_t(k * P + l)] = part.T[size_t(l * P + k)] = T;
            part.Qd[size_t(k * P + l)] = part.Qd[size_t(l * P + k)] = Qd;
            part.R[size_t(k * P + l)] = part.R[size_t(l * P + k)] = R;
        }
    return part;
}

// What Finalize passes to the public functions. C is the inverse of the summed X'V^-1X before any
// scaling by sigma2, and sigma2 remains 1 when the scale is fixed.
struct FinalStatistics
{
    double sigma2 = 1.0;
    Dense C;
    velt_matrix information; // observed, profiled over beta
    QVector<QVector<double>> randomCoefficients, randomErrors;
    QVector<double> fixedErrors;
};

// Returns false both on a cancel and on a numerical failure; stop is set to 1 on a cancel alone,
// which lets a caller tell the two apart.
bool Finalize(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups, const velt_vector& beta,
              const velt_matrix& G, bool ml, bool vc, bool withScale, FinalStatistics& out, char& stop)
{
    const int p = subjects.fixedCount();
    const int q = subjects.randomCount();
    const TermBlocks blocks { p, q };
    const Dense Gd = DenseOf(G);
    const std::vector<SubjectTerms> terms =
        ComputeAllSubjectTerms(subjects, Gd, &beta, withScale ? Weighted : FirstOrder);
    FixedTotals totals(p);
    for (const SubjectTerms& t : terms) {
        if (!t.ok)
            return false;
        totals.Add(t, blocks);
        if (MixedModelCancelled()) {
            stop = 1;
            return false;
        }
    }
    // The inverse needs the totals of all subjects, so the subject terms are kept and gone through
    // again below for the random coefficients.
    if (!InvertDense(totals.XVX, out.C))
        return false;
    const Dense& C = out.C;
    // REML gives up one degree of freedom per fixed coefficient: with N = 100 and p = 3, Q is
    // divided by 97 instead of 100.
    const double nPrime = ml ? totals.N : totals.N - p;
    out.sigma2 = withScale ? totals.Q / nPrime : 1.0;
    const double sigma2 = out.sigma2;
    out.fixedErrors.clear();
    for (int k = 0; k < p; ++k)
        out.fixedErrors << StandardError(sigma2 * C(k, k));
    out.randomCoefficients.clear();
    out.randomErrors.clear();
    for (const SubjectTerms& t : terms) {
        const Dense ZVZ = blocks.ZZ(t.m1);
        const Dense XVZ = blocks.XZ(t.m1);
        const velt_vector b = RandomCoefficientsOf(Gd, t, blocks);
        const Dense E = TransposeMultiply(XVZ, Multiply(C, XVZ));
        // K = G - G (Z'V^-1Z - E) G, where E carries the uncertainty of the estimated beta through
        // C. Without E the errors would treat beta as known. The factor sigma2 is applied when the
        // diagonal is read.
        const Dense K = Add(Gd, Multiply(Multiply(Gd, Add(ZVZ, E, -1.0)), Gd), -1.0);
        QVector<double> coefficients, errors;
        for (int a = 0; a < q; ++a) {
            coefficients << b[a];
            errors << StandardError(sigma2 * K(a, a));
        }
        out.randomCoefficients << coefficients;
        out.randomErrors << errors;
    }
    if (MixedModelCancelled()) {
        stop = 1;
        return false;
    }

    const std::vector<Dense> directions = ParameterDirections(q, vc, groups);
    const int P = int(directions.size()) + (withScale ? 1 : 0);
    const bool reml = !ml;
    std::vector<InformationPart> parts(terms.size());
    // Each call writes only its own slot of the presized parts, so the result does not depend on
    // the order in which subjects are handled.
    ForEachSubject(int(terms.size()), [&](int i) {
        parts[size_t(i)] = InformationOfSubject(terms[size_t(i)], blocks, directions, withScale, C, reml);
    });
    std::vector<double> T(size_t(P * P)), Qd(size_t(P * P)), R(size_t(P * P));
    std::vector<Dense> b(size_t(P), Dense(p, 1)), U(size_t(P), Dense(p, p));
    for (const InformationPart& part : parts) {
        for (size_t kl = 0; kl < T.size(); ++kl) {
            T[kl] += part.T[kl];
            Qd[kl] += part.Qd[kl];
            R[kl] += part.R[kl];
        }
        // b and U must be summed over the subjects before they are used below: the information
        // takes products of these sums, which are not the sums of the subjects' products.
        for (int k = 0; k < P; ++k) {
            b[size_t(k)] = Add(b[size_t(k)], part.b[size_t(k)]);
            U[size_t(k)] = Add(U[size_t(k)], part.U[size_t(k)]);
        }
    }
    if (MixedModelCancelled()) {
        stop = 1;
        return false;
    }
    std::vector<Dense> CU;
    for (int k = 0; k < P; ++k)
        CU.push_back(Multiply(C, U[size_t(k)]));
    const double s4 = sigma2 * sigma2, s6 = s4 * sigma2;
    out.information = velt_matrix(P, P);
    for (int k = 0; k < P; ++k)
        for (int l = 0; l < P; ++l) {
            const size_t kl = size_t(k * P + l);
            // For REML the trace becomes T - 2R + tr(C U_k C U_l), which is what results from
            // multiplying out the projection that removes the fixed effects. Under ML the first
            // term stands alone.
            double trace = T[kl];
            if (reml)
                trace += -2.0 * R[kl] + TraceOfProduct(CU[size_t(k)], CU[size_t(l)]);
            // Subtracting b_k' C b_l accounts for beta being re-estimated as the covariance
            // parameters move, which is the profiling over beta.
            const double quadratic = Qd[kl] - TransposeMultiply(b[size_t(k)], Multiply(C, b[size_t(l)]))(0, 0);
            // The cross products are formed with V free of sigma2. Putting the scale back divides
            // the trace part by sigma2 squared and the quadratic part, which has one more inverse
            // of V, by sigma2 cubed.
            out.information(k, l) = -0.5 * trace / s4 + quadratic / s6;
        }
    return true;
}

// The standard errors of the parameters from the inverse of the information, -1 where it has none.
QVector<double> ParameterErrors(const velt_matrix& information, velt_matrix* inverseOfHalf)
{
    const int P = information.rows();
    velt_matrix inverse;
    // Filled with -1 beforehand, so a failed inversion marks each parameter as having no error and
    // leaves inverseOfHalf as it was.
    QVector<double> errors(P, -1.0);
    if (!VELT_InvertMatrix(information, inverse))
        return errors;
    for (int k = 0; k < P; ++k)
        errors[k] = StandardError(inverse(k, k));
    // The inverse of half a matrix is twice its inverse.
    if (inverseOfHalf)
        *inverseOfHalf = 2.0 * inverse;
    return errors;
}

// Variance components: a group's value on every column its list holds (0 for a column in none).
QVector<double> PerColumn(const QVector<double>& perGroup, const QVector<QVector<int>>& groups, int q)
{
    // With groups {0, 2} and {1} and values 0.5 and 0.8 the columns become 0.5, 0.8, 0.5. Here the
    // column numbers in the lists are used, not the consecutive blocks of GroupBlockStarts.
    QVector<double> columns(q, 0.0);
    for (int g = 0; g < groups.size(); ++g)
        for (int c : groups[g]) {
            MIXED_CHECK(c >= 0 && c < q);
            columns[c] = perGroup[g];
        }
    return columns;
}

// Appends without clearing, so values already in the list stay in front. The factor turns G into
// the covariance on the data's scale.
void AppendEstimates(const velt_matrix& G, bool vc, double factor, QVector<double>& estimates)
{
    const int q = G.rows();
    for (int k = 0; k < q; ++k)
        for (int l = k; l < q; ++l)
            if (!vc || k == l)
                estimates << factor * G(l, k);
}

} // namespace

bool ComputeCovarianceParameterStatistics(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                          const velt_vector& beta, const velt_matrix& G, bool ml, bool vc,
                                          QVector<double>& estimates, QVector<double>& standardErrors,
                                          QVector<QVector<double>>& randomCoefficients,
                                          QVector<QVector<double>>& randomErrors, QVector<double>& fixedErrors,
                                          velt_matrix& inverseInformation, char& stop)
{
    FinalStatistics s;
    // When Finalize fails the function leaves before any result is assigned, so the caller's lists
    // keep their contents.
    if (!Finalize(subjects, groups, beta, G, ml, vc, true, s, stop))
        return false;
    const QVector<double> errors = ParameterErrors(s.information, &inverseInformation);
    if (vc) {
        // The scale's error is the last entry and belongs to no group. It is held back from the
        // spreading over columns and added at the end, to line up with sigma2 in the estimates.
        standardErrors = PerColumn(errors.mid(0, groups.size()), groups, G.rows());
        standardErrors << errors.last();
    } else {
        standardErrors = errors;
    }
    AppendEstimates(G, vc, s.sigma2, estimates);
    estimates << s.sigma2;
    randomCoefficients = s.randomCoefficients;
    randomErrors = s.randomErrors;
    fixedErrors = s.fixedErrors;
    return true;
}

// Passing withScale as false leaves the scale out of the information, so the errors cover G alone
// and have no partner for the closing 1.0.
bool ComputeGeneralizedCovarianceStatistics(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                            const velt_vector& beta, const velt_matrix& G, bool ml, bool vc,
                                            QVector<double>& estimates, QVector<double>& standardErrors,
                                            QVector<QVector<double>>& randomCoefficients,
                                            QVector<QVector<double>>& randomErrors, QVector<double>& fixedErrors,
                                            char& stop)
{
    FinalStatistics s;
    if (!Finalize(subjects, groups, beta, G, ml, vc, false, s, stop))
        return false;
    const QVector<double> errors = ParameterErrors(s.information, nullptr);
    standardErrors = vc ? PerColumn(errors, groups, G.rows()) : errors;
    AppendEstimates(G, vc, 1.0, estimates);
    estimates << 1.0;
    randomCoefficients = s.randomCoefficients;
    randomErrors = s.randomErrors;
    fixedErrors = s.fixedErrors;
    return true;
}
