/*
 * Computes starting values for G, and where wanted for sigma2, by solving one linear system built
 * from sums over subjects. MomentStart obtains the per-subject cross products at the G passed in,
 * MomentSums condenses them into the totals of the equations, and the solution is then added to G.
 * The public functions differ only in the flags and optional outputs they pass to it. G and sigma2
 * are written last, after every check, so a false return leaves both as they were; the list of
 * random coefficients may by then be partly filled.
 */
#include "MixedModelStart.h"

#include "MatrixAPI.h"
#include "MixedModelAlgebra.h"
#include "MixedModelUtilities.h"

#include <cmath>

using namespace mixed;

namespace {

// The callers fill this by position, so the order of the three flags must not change without
// changing every call.
struct MomentVariant
{
    bool reml = false;
    bool varianceComponents = false;
    bool estimateSigma2 = true;
};

// The sums of the moment equations: sum over subjects of the products A(c, b) A(a, d) and the
// REML corrections, as a function of the four indices; the totals S, T and the matrix Bs.
class MomentSums
{
public:
    // Copies what it needs out of the subject terms, so they are not referred to afterwards. The
    // plain sums are complete after the first loop, and REML then corrects them for the estimated
    // fixed effects.
    MomentSums(const MixedModelSubjects& subjects, const std::vector<SubjectTerms>& terms, bool reml)
        : mQ(subjects.randomCount()), mReml(reml)
    {
        const TermBlocks blocks { subjects.fixedCount(), subjects.randomCount() };
        const int p = blocks.p;
        const int q = blocks.q;
        mBs = Dense(q, q);
        Dense XVX(p, p), XV2X(p, p), XV3X(p, p);
        for (const SubjectTerms& t : terms) {
            mA.push_back(blocks.ZZ(t.m1));
            mC.push_back(blocks.Zr(t.m1));
            mBs = Add(mBs, blocks.ZZ(t.m2));
            mS += blocks.rr(t.m2);
            mT += t.traceV2;
            if (reml) {
                XVX = Add(XVX, blocks.XX(t.m1));
                XV2X = Add(XV2X, blocks.XX(t.m2));
                XV3X = Add(XV3X, blocks.XX(t.m3));
                mK.push_back(blocks.XZ(t.m1));
            }
        }
        if (!reml)
            return;
        // C is the inverse of the summed X'V^-1 X. If that matrix cannot be inverted, the
        // corrections are never built, and the object must not be used beyond valid().
        mValid = InvertDense(XVX, mCinv);
        if (!mValid)
            return;
        const Dense& C = mCinv;
        // T_R = T - 2 tr(C sum X'V^-3 X) + tr((sum X'V^-2 X C)^2)
        const Dense V2C = Multiply(XV2X, C);
        mT = mT - 2.0 * TraceOfProduct(C, XV3X) + TraceOfProduct(V2C, V2C);
        // Br = sum [B_i - H_i - H_i' + K_i' C (sum X'V^-2 X) C K_i], H_i = Z'V^-2 X C X'V^-1 Z
        const Dense CV2C = Multiply(Multiply(C, XV2X), C);
        Dense Br = mBs;
        for (size_t i = 0; i < terms.size(); ++i) {
            const Dense& K = mK[i];
            const Dense H = Multiply(TransposeMultiply(blocks.XZ(terms[i].m2), C), K);
            Br = Add(Br, H, -1.0);
            Br = Add(Br, Transpose(H), -1.0);
            Br = Add(Br, TransposeMultiply(K, Multiply(CV2C, K)));
            // E_i = K_i' C K_i is the part that the fixed effects take out of Z'V^-1 Z for one
            // subject; ProductSum needs it for every index combination, so it is stored.
            mE.push_back(TransposeMultiply(K, Multiply(C, K)));
        }
        mBs = Br;
        // The sum over all subject pairs factorises: sum_xy F_xy(c,b) F_xy(d,a) = tr(C N_ba C N_dc)
        // with N_uv = sum over subjects of K(:,u) K(:,v)'.
        mCN.assign(size_t(q * q), Dense());
        // Prepares the q * q products C N_uv once. The sum over all pairs of subjects then costs
        // one trace per call instead of a double loop over subjects.
        for (int u = 0; u < q; ++u)
            for (int v = 0; v < q; ++v) {
                Dense N(p, p);
                for (const Dense& K : mK)
                    for (int r = 0; r < p; ++r)
                        for (int s = 0; s < p; ++s)
                            N(r, s) += K(r, u) * K(s, v);
                mCN[size_t(u * q + v)] = Multiply(C, N);
            }
    }

    bool valid() const { return mValid; }
    double S() const { return mS; }
    double T() const { return mT; }
    const Dense& Bs() const { return mBs; }
    // The coefficient that links the equation of element (a, b) to the unknown (c, d). Under ML it
    // is the plain sum of products; REML subtracts the two mixed terms with E_i and adds the pair
    // sum, whose index order b, a and d, c follows the factorisation in the constructor.
    double ProductSum(int a, int b, int c, int d) const
    {
        double sum = 0.0;
        for (size_t i = 0; i < mA.size(); ++i) {
            const Dense& A = mA[i];
            sum += A(c, b) * A(a, d);
            if (mReml)
                sum -= A(a, d) * mE[i](c, b) + A(c, b) * mE[i](a, d);
        }
        if (mReml)
            sum += TraceOfProduct(mCN[size_t(b * mQ + a)], mCN[size_t(d * mQ + c)]);
        return sum;
    }
    // The right-hand side for element (a, b): the sum over subjects of c_a c_b, where c = Z'V^-1
    // r.
    double CrossSum(int a, int b) const
    {
        double sum = 0.0;
        for (const Dense& c : mC)
            sum += c(a, 0) * c(b, 0);
        return sum;
    }

private:
    int mQ;
    bool mReml;
    bool mValid = true;
    // mA and mC have one entry per subject, as do mK and mE, though these two are filled only for
    // REML. mCN is indexed by u * q + v, not by subject.
    std::vector<Dense> mA, mC, mK, mE, mCN;
    Dense mBs, mCinv;
    double mS = 0.0;
    double mT = 0.0;
};

// sigma2 may be null only if the variant does not estimate it, and randomCoefficients may be null
// when they are not wanted. The groups are read only for variance components. A cancelled run also
// returns false, but sets stop, which tells it from a numerical failure.
bool MomentStart(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups, const velt_vector& beta,
                 velt_matrix& G, double* sigma2, QVector<velt_vector>* randomCoefficients, char& stop,
                 const MomentVariant& variant)
{
    const int q = subjects.randomCount();
    // A copy of G on entry, from which the cross products and the random coefficients are both
    // computed. With G = 0 the coefficients are all zero.
    const Dense G0 = DenseOf(G);
    const std::vector<SubjectTerms> terms = ComputeAllSubjectTerms(subjects, G0, &beta, Squares);
    const TermBlocks blocks { subjects.fixedCount(), q };
    if (randomCoefficients)
        randomCoefficients->clear();
    for (const SubjectTerms& t : terms) {
        if (!t.ok)
            return false;
        if (randomCoefficients) {
            const Dense b = Multiply(G0, blocks.Zr(t.m1));
            velt_vector coefficients(q);
            for (int a = 0; a < q; ++a)
                coefficients[a] = b(a, 0);
            *randomCoefficients << coefficients;
        }
        if (MixedModelCancelled()) {
            stop = 1;
            return false;
        }
    }
    const MomentSums sums(subjects, terms, variant.reml);
    if (!sums.valid())
        return false;
    const double T = sums.T();
    const Dense& Bs = sums.Bs();
    // Unknown k stands for element (a, b) = (k div q, k mod q), or for the diagonal element t.
    const int unknowns = variant.varianceComponents ? q : q * q;
    // For q = 2 the unstructured case has four unknowns, and k = 2 stands for element (1, 0). In
    // the other case k is itself the row and the column.
    auto rowOf = [&](int k) { return variant.varianceComponents ? k : k / q; };
    auto colOf = [&](int k) { return variant.varianceComponents ? k : k % q; };
    velt_matrix M(unknowns, unknowns);
    velt_vector h(unknowns);
    for (int k = 0; k < unknowns; ++k) {
        const int a = rowOf(k), b = colOf(k);
        for (int l = 0; l < unknowns; ++l) {
            const int c = rowOf(l), d = colOf(l);
            const double products = sums.ProductSum(a, b, c, d);
            // With sigma2 unknown there is one more equation, sum of theta_l B_l + T sigma2 = S.
            // It is eliminated by multiplying each row by T and subtracting B_k times that
            // equation, so the system keeps its size. With one unknown, product sum 3, B = 2, T =
            // 4, S = 10 and cross sum 6, M is 12 - 4 = 8, h is 24 - 20 = 4 and theta is 0.5.
            M(k, l) = variant.estimateSigma2 ? T * products - Bs(c, d) * Bs(a, b) : products;
        }
        const double cross = sums.CrossSum(a, b);
        h[k] = variant.estimateSigma2 ? T * cross - Bs(a, b) * sums.S() : cross;
        // Tested once per row, because a row already sums over all subjects for every unknown.
        if (MixedModelCancelled()) {
            stop = 1;
            return false;
        }
    }
    velt_vector theta;
    if (variant.varianceComponents) {
        if (!SolveGroupedSystem(M, h, groups, theta))
            return false;
    } else if (!VELT_SolveMatrixEquation(M, h, theta, true)) {
        return false;
    }
    // Checked even though the solver reported success, since one infinite or NaN element would
    // spoil all of G.
    for (int k = 0; k < unknowns; ++k)
        if (!std::isfinite(theta[k]))
            return false;
    double scale = 1.0;
    if (variant.estimateSigma2) {
        double s = 0.0;
        for (int k = 0; k < unknowns; ++k)
            s += theta[k] * Bs(rowOf(k), colOf(k));
        // Puts theta back into the eliminated equation. In the example above s = 0.5 * 2 = 1 and
        // sigma2 = (10 - 1) / 4 = 2.25.
        scale = (sums.S() - s) / T;
        // A residual variance that is not positive would turn G's sign or divide by zero; one that
        // is zero to working precision against the residuals' own size (data without any
        // residual scatter) would blow G up by rounding error alone.
        if (!(scale > 1e-12 * sums.S() / T) || !std::isfinite(scale))
            return false;
        *sigma2 = scale;
    }
    // G is held relative to sigma2, hence the division, which does nothing when the scale stays 1;
    // theta 0.5 with sigma2 2.25 adds about 0.22. The indices are swapped because the equations
    // read A Theta' A = c c', so it is the transpose of theta that belongs in G.
    for (int k = 0; k < unknowns; ++k)
        G(colOf(k), rowOf(k)) += theta[k] / scale;
    return true;
}

} // namespace

// The empty group list is fine here, as the unstructured solve does not look at it.
bool InitialCovarianceML(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G, double& sigma2,
                         char& stop)
{
    return MomentStart(subjects, {}, beta, G, &sigma2, nullptr, stop, { false, false, true });
}

bool InitialVarianceComponentsML(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                 const velt_vector& beta, velt_matrix& G, double& sigma2, char& stop)
{
    return MomentStart(subjects, groups, beta, G, &sigma2, nullptr, stop, { false, true, true });
}

// Besides the failures of the ML form, this one also returns false when the fixed-effects matrix
// cannot be inverted.
bool InitialCovarianceREML(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G, double& sigma2,
                           char& stop)
{
    return MomentStart(subjects, {}, beta, G, &sigma2, nullptr, stop, { true, false, true });
}

bool InitialVarianceComponentsREML(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                   const velt_vector& beta, velt_matrix& G, double& sigma2, char& stop)
{
    return MomentStart(subjects, groups, beta, G, &sigma2, nullptr, stop, { true, true, true });
}

// Passes no sigma2 pointer, which the variant with a fixed scale permits; theta then goes into G
// undivided.
bool InitialGeneralizedCovariance(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G,
                                  QVector<velt_vector>& randomCoefficients, char& stop)
{
    return MomentStart(subjects, {}, beta, G, nullptr, &randomCoefficients, stop, { false, false, false });
}

bool InitialGeneralizedVarianceComponents(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                          const velt_vector& beta, velt_matrix& G,
                                          QVector<velt_vector>& randomCoefficients, char& stop)
{
    return MomentStart(subjects, groups, beta, G, nullptr, &randomCoefficients, stop, { false, true, false });
}

// Estimates sigma2 as the linear ML start does and also returns the random coefficients, which
// still belong to the G on entry and not to the updated one.
bool InitialGeneralizedCovarianceDispersion(const MixedModelSubjects& subjects, const velt_vector& beta, velt_matrix& G,
                                            QVector<velt_vector>& randomCoefficients, double& sigma2, char& stop)
{
    return MomentStart(subjects, {}, beta, G, &sigma2, &randomCoefficients, stop, { false, false, true });
}

bool InitialGeneralizedVarianceComponentsDispersion(const MixedModelSubjects& subjects,
                                                    const QVector<QVector<int>>& groups, const velt_vector& beta,
                                                    velt_matrix& G, QVector<velt_vector>& randomCoefficients,
                                                    double& sigma2, char& stop)
{
    return MomentStart(subjects, groups, beta, G, &sigma2, &randomCoefficients, stop, { false, true, true });
}
