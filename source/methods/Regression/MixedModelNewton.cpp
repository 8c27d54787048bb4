/*
 * Moves the random coefficients' covariance matrix G one Newton step at a time by changing a lower
 * triangular factor L with G = LL'. Each subject's derivatives are summed into g and H, a trust
 * region search then tries steps at shrinking radii until the -2 log likelihood falls enough, and
 * only then are G and L replaced, as a pair. One entry point has sigma2 always profiled out, the
 * other lets the caller choose and also hands back sigma2, the random coefficients and a
 * convergence flag. The caller keeps L and the radius between calls, and L must match G on entry,
 * because the derivatives read both.
 */
#include "MixedModelNewton.h"

#include "MixedModelAlgebra.h"
#include "MixedModelLikelihood.h"
#include "MixedModelUtilities.h"
#include "TrustRegionStep.h"

#include <cmath>

using namespace mixed;

namespace {

// Row a and column b of one free entry of L, with a >= b because L is lower triangular.
struct Element
{
    int a;
    int b;
};

// The elements of L the parameters stand for, in parameter order.
std::vector<Element> FactorElements(int q, bool vc)
{
    // Goes column by column down the lower triangle: q = 3 gives (0,0), (1,0), (2,0), (1,1),
    // (2,1), (2,2), and with vc just the three diagonal entries. TrialFactor walks the same order
    // to place the steps, so the two loops must change together.
    std::vector<Element> elements;
    for (int b = 0; b < q; ++b)
        for (int a = b; a < q; ++a)
            if (!vc || a == b)
                elements.push_back({ a, b });
    return elements;
}

// dG/dL(a,b) = E_ab L' + L E_ba.
Dense FactorDirection(const Dense& L, const Element& e)
{
    const int q = L.rows;
    Dense d(q, q);
    // Row a and column a each receive column b of L, so d(a,a) is hit twice, as the square
    // L(a,b)^2 in G requires. With L = [2 0; 1 3] and element (1,0) the result is [0 2; 2 2].
    for (int j = 0; j < q; ++j) {
        d(e.a, j) += L(j, e.b);
        d(j, e.a) += L(j, e.b);
    }
    return d;
}

// One subject's share of the first and second derivatives of log|V|, Q and, for REML,
// log|sum X'V^-1 X| along the parameter directions (the parts of the last two that need the
// totals are added afterwards).
struct SubjectDerivatives
{
    // First derivatives, indexed by parameter; dM stays zero for ML.
    std::vector<double> dL, dQ, dM;
    std::vector<Dense> w; // K dG c (p values each)
    std::vector<Dense> U; // K dG K' (p x p each)
    // P x P tables stored flat, with the pair (k, l) at k * P + l.
    std::vector<double> d2L, d2Q, d2M;
};

// Needs C, the inverse of X'V^-1 X summed over all subjects, so it can run only after the totals
// are complete. It writes nothing but its own result, which lets the subjects be handled
// independently.
SubjectDerivatives DeriveSubject(const SubjectTerms& t, const TermBlocks& blocks, const std::vector<Dense>& directions,
                                 const std::vector<Element>& elements, const Dense& C, bool reml)
{
    const int P = int(directions.size());
    const Dense A = blocks.ZZ(t.m1);
    const Dense c = blocks.Zr(t.m1);
    const Dense KXZ = blocks.XZ(t.m1); // X'V^-1 Z
    SubjectDerivatives s;
    s.dL.resize(size_t(P));
    s.dQ.resize(size_t(P));
    s.dM.resize(size_t(P));
    s.d2L.resize(size_t(P * P));
    s.d2Q.resize(size_t(P * P));
    s.d2M.resize(size_t(P * P));
    std::vector<Dense> AG, Gc, FG;
    Dense F;
    // F = K'CK is this subject's part in the derivatives of the REML determinant term; ML leaves
    // F, FG and U empty, so each use of them sits behind the reml test.
    if (reml)
        F = TransposeMultiply(KXZ, Multiply(C, KXZ));
    for (int k = 0; k < P; ++k) {
        AG.push_back(Multiply(A, directions[size_t(k)]));
        Gc.push_back(Multiply(directions[size_t(k)], c));
        // The derivative of log|V| along dG is tr(Z'V^-1 Z dG).
        s.dL[size_t(k)] = Trace(AG.back());
        // V^-1 changes by -V^-1 (Z dG Z') V^-1, hence the minus sign on c' dG c.
        s.dQ[size_t(k)] = -TransposeMultiply(c, Gc.back())(0, 0);
        s.w.push_back(Multiply(KXZ, Gc.back()));
        if (reml) {
            FG.push_back(Multiply(F, directions[size_t(k)]));
            s.dM[size_t(k)] = -Trace(FG.back());
            s.U.push_back(Multiply(Multiply(KXZ, directions[size_t(k)]), Transpose(KXZ)));
        }
    }
    for (int k = 0; k < P; ++k)
        for (int l = 0; l < P; ++l) {
            const Element& e1 = elements[size_t(k)];
            const Element& e2 = elements[size_t(l)];
            // d2G = E_ac + E_ca when both elements lie in one column of L.
            const bool sameColumn = e1.b == e2.b;
            const size_t kl = size_t(k * P + l);
            // G is quadratic in L, so its second derivative is constant, and it is zero for
            // elements in different columns. For one column, tr(A d2G) reduces to 2 A(a1, a2),
            // which also holds when the two elements are the same.
            s.d2L[kl] = (sameColumn ? 2.0 * A(e1.a, e2.a) : 0.0) - TraceOfProduct(AG[size_t(k)], AG[size_t(l)]);
            s.d2Q[kl] = (sameColumn ? -2.0 * c(e1.a, 0) * c(e2.a, 0) : 0.0)
                        + 2.0 * TransposeMultiply(Gc[size_t(k)], Multiply(A, Gc[size_t(l)]))(0, 0);
            if (reml)
                s.d2M[kl] = TraceOfProduct(FG[size_t(l)], AG[size_t(k)]) + TraceOfProduct(FG[size_t(k)], AG[size_t(l)])
                            - (sameColumn ? 2.0 * F(e1.a, e2.a) : 0.0);
        }
    return s;
}

} // namespace

// Returns false when a subject's terms, the inverse or sigma2 cannot be had, and sets stop only on
// cancellation. The random coefficients are filled along the way, so out is complete only after
// true. beta should be the generalised least-squares solution at this G: the first derivative of Q
// has no term for beta moving, which is right only where beta minimises Q.
bool ComputeCovarianceDerivatives(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                  const velt_vector& beta, const velt_matrix& G, const velt_matrix& L, bool ml, bool vc,
                                  bool profileSigma2, CovarianceDerivatives& out, char& stop)
{
    const int p = subjects.fixedCount();
    const int q = subjects.randomCount();
    const TermBlocks blocks { p, q };
    const Dense Gd = DenseOf(G);
    const std::vector<SubjectTerms> terms = ComputeAllSubjectTerms(subjects, Gd, &beta, FirstOrder);
    FixedTotals totals(p);
    out.randomCoefficients.clear();
    for (const SubjectTerms& t : terms) {
        if (!t.ok)
            return false;
        totals.Add(t, blocks);
        out.randomCoefficients << RandomCoefficientsOf(Gd, t, blocks);
        if (MixedModelCancelled()) {
            stop = 1;
            return false;
        }
    }
    Dense C;
    if (!InvertDense(totals.XVX, C))
        return false;
    const double Q = totals.Q;
    // REML takes the p fixed effects off the count. When sigma2 is profiled and that leaves zero
    // or less, the test below rejects the resulting infinite, NaN or negative sigma2.
    const double nPrime = ml ? totals.N : totals.N - p;
    const double sigma2 = profileSigma2 ? Q / nPrime : 1.0;
    if (!(sigma2 > 0.0) || !std::isfinite(sigma2))
        return false;
    out.sigma2 = sigma2;

    const Dense Ld = DenseOf(L);
    const std::vector<Element> elements = FactorElements(q, vc);
    std::vector<Dense> directions;
    for (const Element& e : elements)
        directions.push_back(FactorDirection(Ld, e));
    const int P = int(elements.size());
    const bool reml = !ml;
    std::vector<SubjectDerivatives> parts(terms.size());
    // Each call writes just its own slot, and the sums are formed afterwards in subject order, so
    // the totals don't depend on the order in which the calls run.
    ForEachSubject(int(terms.size()), [&](int i) {
        parts[size_t(i)] = DeriveSubject(terms[size_t(i)], blocks, directions, elements, C, reml);
    });
    const size_t count = size_t(P), pairs = size_t(P * P);
    std::vector<double> dL(count), dQ(count), dM(count), d2L(pairs), d2Q(pairs), d2M(pairs);
    std::vector<Dense> w(size_t(P), Dense(p, 1)), U(size_t(P), Dense(p, p));
    for (const SubjectDerivatives& s : parts) {
        for (int k = 0; k < P; ++k) {
            dL[size_t(k)] += s.dL[size_t(k)];
            dQ[size_t(k)] += s.dQ[size_t(k)];
            dM[size_t(k)] += s.dM[size_t(k)];
            w[size_t(k)] = Add(w[size_t(k)], s.w[size_t(k)]);
            // Under ML the subjects' U vectors are empty, so indexing them without this test would
            // run out of bounds.
            if (reml)
                U[size_t(k)] = Add(U[size_t(k)], s.U[size_t(k)]);
        }
        for (int kl = 0; kl < P * P; ++kl) {
            d2L[size_t(kl)] += s.d2L[size_t(kl)];
            d2Q[size_t(kl)] += s.d2Q[size_t(kl)];
            d2M[size_t(kl)] += s.d2M[size_t(kl)];
        }
    }
    if (MixedModelCancelled()) {
        stop = 1;
        return false;
    }
    std::vector<Dense> CU;
    for (int k = 0; k < P && reml; ++k)
        CU.push_back(Multiply(C, U[size_t(k)]));
    velt_vector g(P);
    velt_matrix H(P, P);
    for (int k = 0; k < P; ++k) {
        double df = dL[size_t(k)] + (reml ? dM[size_t(k)] : 0.0);
        // Profiling replaces Q by nPrime log Q, whose derivative is nPrime dQ / Q. With Q = 50,
        // nPrime = 25 and dQ = 4 this adds 2 to df.
        df += profileSigma2 ? nPrime * dQ[size_t(k)] / Q : dQ[size_t(k)];
        // g is the downhill direction, minus half the gradient, and both g and H carry the factor
        // sigma2. The common factor leaves the Newton step unchanged but scales the predicted
        // change, which TrustRegionCovarianceUpdate divides out again.
        g[k] = -0.5 * sigma2 * df;
        for (int l = 0; l < P; ++l) {
            const size_t kl = size_t(k * P + l);
            // The dependence of the generalised least-squares beta on G.
            const double d2Qtotal = d2Q[kl] - 2.0 * TransposeMultiply(w[size_t(k)], Multiply(C, w[size_t(l)]))(0, 0);
            double d2f = d2L[kl];
            // Here the totals enter the REML part: C itself moves with G, and its change couples
            // the sums over all subjects, so it could not be added per subject.
            if (reml)
                d2f += d2M[kl] - TraceOfProduct(CU[size_t(k)], CU[size_t(l)]);
            d2f += profileSigma2 ? nPrime * (d2Qtotal / Q - dQ[size_t(k)] * dQ[size_t(l)] / (Q * Q)) : d2Qtotal;
            H(k, l) = 0.5 * sigma2 * d2f;
        }
    }
    // By the chain rule, a parameter shared by several columns has the sum of their derivatives.
    // With starts 0, 2, 3, gg[0] = g[0] + g[1] and HH(0,1) = H(0,2) + H(1,2). This shrinks g and H
    // to one entry per group, the step length TrialFactor expects with vc.
    if (vc) {
        // One parameter per variance group: sums over the group's consecutive block of columns.
        const QVector<int> starts = GroupBlockStarts(groups);
        const int K = groups.size();
        MIXED_CHECK(starts.last() <= q);
        velt_vector gg(K);
        velt_matrix HH(K, K);
        for (int u = 0; u < K; ++u) {
            for (int t = starts[u]; t < starts[u + 1]; ++t)
                gg[u] += g[t];
            for (int v = 0; v < K; ++v)
                for (int t = starts[u]; t < starts[u + 1]; ++t)
                    for (int t2 = starts[v]; t2 < starts[v + 1]; ++t2)
                        HH(u, v) += H(t, t2);
        }
        g = gg;
        H = HH;
    }
    out.g = g;
    out.H = H;
    return true;
}

namespace {

double FrobeniusNorm(const velt_matrix& m)
{
    double s = 0.0;
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            s += m(i, j) * m(i, j);
    return std::sqrt(s);
}

double VectorNorm(const velt_vector& v)
{
    double s = 0.0;
    for (int i = 0; i < v.size(); ++i)
        s += v[i] * v[i];
    return std::sqrt(s);
}

// sqrt(||G|| ||g|| / ||H||); a G of zero or a flat model would give no radius at all.
double InitialRadius(const velt_matrix& G, const velt_vector& g, const velt_matrix& H)
{
    const double radius = std::sqrt(FrobeniusNorm(G) * VectorNorm(g) / FrobeniusNorm(H));
    // A zero H divides to infinity or NaN; NaN fails the first comparison, so both end at 1.0.
    return radius > 0.0 && std::isfinite(radius) ? radius : 1.0;
}

// The trial factor: L plus the step in parameter order (a group's step on each of its columns).
velt_matrix TrialFactor(const velt_matrix& L, const velt_vector& step, bool vc, const QVector<QVector<int>>& groups)
{
    const int q = L.rows();
    velt_vector perElement;
    if (vc) {
        // The step holds one value per group here and is spread to the diagonal, so columns of one
        // group all move by the same amount.
        perElement = velt_vector(q);
        for (int u = 0; u < groups.size(); ++u)
            for (int t : groups[u]) {
                MIXED_CHECK(t >= 0 && t < q);
                perElement[t] = step[u];
            }
    } else {
        perElement = step;
    }
    velt_matrix trial(q, q);
    int k = 0;
    for (int b = 0; b < q; ++b)
        for (int a = b; a < q; ++a) {
            if (vc && a != b)
                continue;
            // With vc the step is looked up by column, otherwise by the running position k.
            // Entries above the diagonal, and with vc all off-diagonal ones, stay at zero.
            trial(a, b) = L(a, b) + perElement[vc ? a : k];
            ++k;
        }
    return trial;
}

// LL' is symmetric and positive semidefinite whatever the entries of L, so a step needs no extra
// constraint to give a valid covariance matrix.
velt_matrix ProductWithTranspose(const velt_matrix& L)
{
    const int q = L.rows();
    velt_matrix G(q, q);
    for (int i = 0; i < q; ++i)
        for (int j = 0; j < q; ++j) {
            double s = 0.0;
            for (int k = 0; k < q; ++k)
                s += L(i, k) * L(j, k);
            G(i, j) = s;
        }
    return G;
}

// One candidate step's outcome, held apart from the caller's G and L so that a rejected trial
// leaves them untouched.
struct Trial
{
    // The model's predicted change, on the scale of g and H.
    double pred = 0.0;
    bool onBoundary = false;
    velt_matrix L;
    velt_matrix G;
};

// The subproblem's step at the radius (the shift carried in par), the factor and the G it gives.
bool TrialAt(const velt_matrix& H, const velt_vector& g, double radius, double& par, const velt_matrix& L, bool vc,
             const QVector<QVector<int>>& groups, Trial& trial, char& stop)
{
    velt_vector step;
    int info = 0;
    if (!TrustRegionStep(H, g, radius, 0.1, 30, par, trial.pred, step, info, trial.onBoundary, stop))
        return false;
    trial.L = TrialFactor(L, step, vc, groups);
    trial.G = ProductWithTranspose(trial.L);
    return true;
}

} // namespace

// G, L and savedRadius change only when Accepted is returned. A likelihood that cannot be computed
// sets stop and ends the search, instead of counting as a rejected trial.
CovarianceUpdate TrustRegionCovarianceUpdate(const MixedModelSubjects& subjects, const velt_vector& beta, bool ml,
                                             bool vc, const velt_matrix& H, const velt_vector& g,
                                             const QVector<QVector<int>>& groups, int iteration, velt_matrix& G,
                                             double& savedRadius, double& damping, velt_matrix& L, char& stop)
{
    double fOld = 0.0, sigma2Old = 0.0;
    if (!ComputeMinus2LogLikelihood(subjects, beta, G, ml, fOld, sigma2Old)) {
        stop = 1;
        return CovarianceUpdate::Failed;
    }
    // The shift starts at zero for each update and is then carried from one radius to the next,
    // ending in the caller's variable.
    damping = 0.0;
    double radius = iteration == 1 ? InitialRadius(G, g, H) : savedRadius;
    for (int trial = 0; trial < 30; ++trial) {
        Trial t;
        if (!TrialAt(H, g, radius, damping, L, vc, groups, t, stop))
            return CovarianceUpdate::Failed;
        const double pred = t.pred;
        const velt_matrix& trialL = t.L;
        const velt_matrix& trialG = t.G;
        double fNew = 0.0, sigma2 = 0.0;
        if (!ComputeMinus2LogLikelihood(subjects, beta, trialG, ml, fNew, sigma2)) {
            stop = 1;
            return CovarianceUpdate::Failed;
        }
        // Written as a negation so that a NaN likelihood is rejected as well.
        if (!(fNew < fOld)) {
            radius /= 2.0;
            continue;
        }
        // Compares the actual with the predicted change: 2 / sigma2Old undoes the half and the
        // sigma2 in g and H. With pred = -3, sigma2Old = 2 and a fall of 2.4 the ratio is 2.4 / 3
        // = 0.8.
        const double rho = std::fabs((fNew - fOld) / (2.0 * pred / sigma2Old));
        // A ratio on a range's bound counts with the range below it.
        if (!(rho > 0.01)) {
            radius /= 2.0;
            continue;
        }
        // Starts from the radius that succeeded, not the one first tried: after one halving from
        // 1, a ratio of 0.8 saves 0.375 and a ratio of 0.95 saves 1 again.
        savedRadius = rho <= 0.9 ? 0.75 * radius : 2.0 * radius;
        G = trialG;
        L = trialL;
        return CovarianceUpdate::Accepted;
    }
    return CovarianceUpdate::NoProgress;
}

CovarianceUpdate NewtonRaphsonCovarianceStep(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                             int iteration, const velt_vector& beta, bool ml, bool vc, velt_matrix& G,
                                             double& savedRadius, double& damping, velt_matrix& L, char& stop)
{
    CovarianceDerivatives d;
    if (!ComputeCovarianceDerivatives(subjects, groups, beta, G, L, ml, vc, true, d, stop))
        return CovarianceUpdate::Failed;
    return TrustRegionCovarianceUpdate(subjects, beta, ml, vc, d.H, d.g, groups, iteration, G, savedRadius, damping, L,
                                       stop);
}

// The radius is written back only after an ordinary accepted step; the convergence exit and
// NoProgress leave it as it was. converged is set but not cleared here, so the caller must reset
// it.
CovarianceUpdate GeneralizedTrustRegionCovarianceUpdate(const MixedModelSubjects& subjects, const velt_vector& beta,
                                                        bool ml, bool estimateSigma2, bool vc, const velt_matrix& H,
                                                        const velt_vector& g, const QVector<QVector<int>>& groups,
                                                        bool firstPass, int innerIndex, velt_matrix& G, double& radius,
                                                        velt_matrix& L, char& converged, char& stop)
{
    double f0 = 0.0, sigma2 = 0.0;
    if (!ComputeGeneralizedMinus2LogLikelihood(subjects, beta, G, ml, estimateSigma2, f0, sigma2, stop))
        return CovarianceUpdate::Failed;
    // The first inner step picks a fresh radius and ignores the one passed in; later inner steps
    // continue from the radius the previous one left.
    double delta = innerIndex == 0 ? (firstPass ? 1.0 : InitialRadius(G, g, H)) : radius;
    double par = 0.0;
    for (int trial = 0; trial < 10; ++trial) {
        Trial t;
        if (!TrialAt(H, g, delta, par, L, vc, groups, t, stop))
            return CovarianceUpdate::Failed;
        const double pred = t.pred;
        const bool onBoundary = t.onBoundary;
        const velt_matrix& trialL = t.L;
        const velt_matrix& trialG = t.G;
        double f1 = 0.0;
        if (!ComputeGeneralizedMinus2LogLikelihood(subjects, beta, trialG, ml, estimateSigma2, f1, sigma2, stop))
            return CovarianceUpdate::Failed;
        const double diff = f1 - f0;
        // Tested before the descent check, so from the sixth inner step on a tiny rise is accepted
        // too. With f1 near 1000 the change must be below about 1e-7. If f1 is zero the quotient
        // is infinite or NaN and the test fails.
        if (innerIndex >= 5 && std::fabs(diff / f1) < 1e-10) {
            G = trialG;
            L = trialL;
            converged = 1;
            return CovarianceUpdate::Accepted;
        }
        if (f1 < f0) {
            const double rho = std::fabs(diff / (2.0 * pred));
            if (rho > 0.01) {
                // A good ratio doubles the radius only if the step reached the boundary; a step
                // that ended inside was not limited by the radius, so a larger one would gain
                // nothing.
                radius = rho <= 0.9 ? 0.75 * delta : (onBoundary ? 2.0 * delta : delta);
                G = trialG;
                L = trialL;
                return CovarianceUpdate::Accepted;
            }
        }
        // Reached both when f1 did not fall and when it fell too little for the prediction; ten
        // trials go down to 1/512 of the starting radius.
        delta /= 2.0;
        if (MixedModelCancelled()) {
            stop = 1;
            return CovarianceUpdate::Failed;
        }
    }
    return CovarianceUpdate::NoProgress;
}

CovarianceUpdate GeneralizedNewtonRaphsonCovarianceStep(const MixedModelSubjects& subjects,
                                                        const QVector<QVector<int>>& groups, bool firstPass,
                                                        int innerIndex, char& converged, const velt_vector& beta,
                                                        bool ml, bool vc, velt_matrix& G,
                                                        QVector<velt_vector>& randomCoefficients, double& sigma2,
                                                        bool estimateSigma2, double& radius, velt_matrix& L, char& stop)
{
    CovarianceDerivatives d;
    if (!ComputeCovarianceDerivatives(subjects, groups, beta, G, L, ml, vc, estimateSigma2, d, stop))
        return CovarianceUpdate::Failed;
    // Both outputs belong to the G passed in, not to the updated one, and are set even if the
    // search below then makes no progress. sigma2 is 1 when it is not estimated.
    randomCoefficients = d.randomCoefficients;
    sigma2 = d.sigma2;
    return GeneralizedTrustRegionCovarianceUpdate(subjects, beta, ml, estimateSigma2, vc, d.H, d.g, groups, firstPass,
                                                  innerIndex, G, radius, L, converged, stop);
}
