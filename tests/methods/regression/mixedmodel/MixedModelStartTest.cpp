// Starting values of the covariance parameters against the moment equations written with the
// explicit N x N matrices of the whole data set (V, the projection P and the block-diagonal
// directions D_k): M(k, l) = T_P tr(P D_k P D_l) - tr(P P D_k) tr(P P D_l), h(k) = T_P w'P D_k P w -
// tr(P P D_k) w'P P w, sigma2 = (w'P P w - sum theta_k tr(P P D_k)) / T_P; the fixed-scale
// generalised form without the sigma2 terms. Six subjects of sleepstudy, read through the loader.

#include "MixedModelFixture.h"
#include "MixedModelLikelihood.h"
#include "MixedModelStart.h"

#include "MatrixAPI.h"

#include <random>

namespace {

// Fixture holding the first six subjects of the data set, each with its own X, Z, y and id. W
// stays empty, which ExplicitMoments reads as unit weights; the weighted test fills it itself. The
// base SetUp has to run first, because Import and Load work on the project it prepares.
class StartingValues : public MixedModelProject
{
protected:
    void SetUp() override
    {
        MixedModelProject::SetUp();
        Import(QStringLiteral("sleepstudy.dbf"));
        QVector<double> subject;
        const auto data = Load(QStringLiteral("Reaction"), QStringLiteral("Subject"), subject);
        MixedModelSubjects all =
            SubjectsOf(data, QStringLiteral("Reaction"), subject, { One(), Field("Days") }, { One(), Field("Days") });
        for (int i = 0; i < 6; ++i) {
            mSubjects.X << all.X[i];
            mSubjects.Z << all.Z[i];
            mSubjects.y << all.y[i];
            mSubjects.subjectIds << all.subjectIds[i];
        }
    }
    MixedModelSubjects mSubjects;
};

// Sums a(i, j) b(j, i), which equals tr(ab) without forming the product, so a trace costs N
// squared steps instead of N cubed. b must have as many rows as a has columns and as many columns
// as a has rows.
double TraceOfProduct(const velt_matrix& a, const velt_matrix& b)
{
    double t = 0.0;
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            t += a(i, j) * b(j, i);
    return t;
}

double Dot(const velt_vector& a, const velt_vector& b)
{
    double s = 0.0;
    for (int i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

// The explicit system and its solution: G0 plus theta / sigma2 (theta when the scale is fixed).
struct ExplicitStart
{
    velt_matrix G;
    // Stays 1 when the scale is fixed, so the division by sigma2 at the end of ExplicitMoments
    // then leaves theta unchanged.
    double sigma2 = 1.0;
};

// Builds the whole system densely and solves it without using the subject blocks, as an
// independent answer for the kernels. Empty groups mean an unstructured G with q * q unknowns;
// otherwise each group is one unknown shared by its diagonal elements. beta affects the result
// under ML alone.
ExplicitStart ExplicitMoments(const MixedModelSubjects& s, const velt_matrix& G0, const velt_vector& beta, bool reml,
                              bool estimateSigma2, const QVector<QVector<int>>& groups)
{
    const int q = s.randomCount();
    int N = 0;
    for (const velt_vector& y : s.y)
        N += y.size();
    const int p = s.fixedCount();
    velt_matrix V(N, N), X(N, p);
    velt_vector y(N), r(N);
    // Directions: one per element (a, b) of G, or one per group summing its diagonal elements.
    QVector<QVector<QPair<int, int>>> directions;
    if (groups.isEmpty()) {
        // Unknown k stands for element (k / q, k % q) of G. With q = 2, k = 1 is (0, 1) and k = 2
        // is (1, 0), so the two off-diagonal elements are separate unknowns.
        for (int k = 0; k < q * q; ++k)
            directions << QVector<QPair<int, int>> { { k / q, k % q } };
    } else {
        for (const QVector<int>& group : groups) {
            QVector<QPair<int, int>> elements;
            for (int t : group)
                elements << QPair<int, int>(t, t);
            directions << elements;
        }
    }
    // One N x N matrix per direction, filled by adding. Entries between different subjects are
    // never written and count on starting at zero, which makes V and every D block-diagonal.
    QVector<velt_matrix> D(directions.size(), velt_matrix(N, N));
    int offset = 0;
    for (int i = 0; i < s.subjectCount(); ++i) {
        const velt_matrix& Z = s.Z[i];
        const int n = Z.rows();
        for (int j = 0; j < n; ++j) {
            y[offset + j] = s.y[i][j];
            double fit = 0.0;
            for (int c = 0; c < p; ++c) {
                X(offset + j, c) = s.X[i](j, c);
                fit += X(offset + j, c) * beta[c];
            }
            r[offset + j] = y[offset + j] - fit;
            for (int l = 0; l < n; ++l) {
                // V is the residual part plus Z G0 Z'. The residual part is diagonal: 1 without
                // weights, otherwise W(j) itself and not its inverse. V is in units of sigma2,
                // which is why theta is divided by sigma2 before it joins G0.
                double v = (j == l) ? (s.W.isEmpty() ? 1.0 : s.W[i](j)) : 0.0;
                for (int a = 0; a < q; ++a)
                    for (int b = 0; b < q; ++b)
                        v += Z(j, a) * G0(a, b) * Z(l, b);
                V(offset + j, offset + l) = v;
                for (int k = 0; k < directions.size(); ++k)
                    for (const auto& e : directions[k])
                        D[k](offset + j, offset + l) += Z(j, e.first) * Z(l, e.second);
            }
        }
        // Moves on by this subject's own number of rows, so subjects may have different numbers of
        // observations.
        offset += n;
    }
    velt_matrix Vi;
    // EXPECT and not ASSERT, since a fatal googletest assertion returns without a value and cannot
    // stand in a function that returns one. A failed inversion is therefore reported while the
    // computation goes on.
    EXPECT_TRUE(VELT_InvertMatrix(V, Vi));
    velt_matrix P = Vi;
    velt_vector w = r;
    if (reml) {
        velt_matrix C;
        EXPECT_TRUE(VELT_InvertMatrix(~X * Vi * X, C));
        P = Vi - Vi * X * C * ~X * Vi;
        // P X = 0 for this projection, so P y equals P r whatever beta is. Using y keeps the REML
        // reference independent of the beta passed in; under ML P is just the inverse of V and the
        // residuals are needed.
        w = y;
    }
    const velt_matrix PP = P * P;
    double TP = 0.0;
    for (int i = 0; i < N; ++i)
        TP += PP(i, i);
    const velt_vector Pw = P * w;
    // w'P P w is the squared length of P w because P is symmetric, both as the inverse of V and as
    // the REML projection. The quadratic form with D_k below rests on the same symmetry.
    const double wPPw = Dot(Pw, Pw);
    const int K = directions.size();
    QVector<velt_matrix> PD;
    QVector<double> trPPD;
    for (int k = 0; k < K; ++k) {
        PD << P * D[k];
        trPPD << TraceOfProduct(PP, D[k]);
    }
    velt_matrix M(K, K);
    velt_vector h(K);
    for (int k = 0; k < K; ++k) {
        for (int l = 0; l < K; ++l) {
            const double t = TraceOfProduct(PD[k], PD[l]);
            M(k, l) = estimateSigma2 ? TP * t - trPPD[k] * trPPD[l] : t;
        }
        const double quadratic = Dot(Pw, D[k] * Pw);
        h[k] = estimateSigma2 ? TP * quadratic - trPPD[k] * wPPw : quadratic;
    }
    velt_vector theta;
    EXPECT_TRUE(VELT_SolveMatrixEquation(M, h, theta, true));
    ExplicitStart out;
    out.G = velt_matrix(q, q);
    for (int a = 0; a < q; ++a)
        for (int b = 0; b < q; ++b)
            out.G(a, b) = G0(a, b);
    if (estimateSigma2) {
        // Taken after the solve, since sigma2 is what remains of w'P P w once the solved theta
        // have taken their share. It must be known before theta is rescaled into G.
        double s2 = wPPw;
        for (int k = 0; k < K; ++k)
            s2 -= theta[k] * trPPD[k];
        out.sigma2 = s2 / TP;
    }
    for (int k = 0; k < K; ++k)
        for (const auto& e : directions[k])
            out.G(e.second, e.first) += theta[k] / out.sigma2;
    return out;
}

// Starting G of the cases: all zeros, or a positive definite matrix with determinant 0.6 * 0.04 -
// 0.02 * 0.02 = 0.0236. The nonzero one has an off-diagonal element, so a kernel that ignored it
// would be noticed.
velt_matrix SmallG(bool zero)
{
    velt_matrix G(2, 2);
    if (!zero) {
        G(0, 0) = 0.6;
        G(1, 1) = 0.04;
        G(0, 1) = G(1, 0) = 0.02;
    }
    return G;
}

// The tolerance is relative to the largest expected element and shared by all of them, so a small
// covariance beside a large variance is not held to its own relative precision. An all-zero
// expectation would demand exact equality.
void ExpectSameMatrix(const velt_matrix& ours, const velt_matrix& expected, const std::string& name)
{
    double scale = 0.0;
    for (int a = 0; a < expected.rows(); ++a)
        for (int b = 0; b < expected.cols(); ++b)
            scale = std::max(scale, std::fabs(expected(a, b)));
    for (int a = 0; a < expected.rows(); ++a)
        for (int b = 0; b < expected.cols(); ++b)
            EXPECT_NEAR(ours(a, b), expected(a, b), 1e-12 * scale) << name << " " << a << " " << b;
}

TEST_F(StartingValues, LinearKernelsSolveTheExplicitMomentEquations)
{
    struct Case
    {
        const char* name;
        bool reml;
        QVector<QVector<int>> groups;
        bool zeroG;
    };
    const Case cases[] = {
        { "ML unstructured", false, {}, true },
        { "ML unstructured at a G", false, {}, false },
        { "REML unstructured", true, {}, true },
        { "REML unstructured at a G", true, {}, false },
        { "ML components", false, { { 0 }, { 1 } }, true },
        { "REML components at a G", true, { { 0 }, { 1 } }, false },
        { "ML one group of both", false, { { 0, 1 } }, false },
        { "REML one group of both", true, { { 0, 1 } }, true },
    };
    for (const Case& c : cases) {
        // Kept apart from G, which the kernel overwrites with its answer; the explicit equations
        // need the matrix the kernel started from.
        const velt_matrix G0 = SmallG(c.zeroG);
        velt_vector beta;
        char stop = 0;
        ASSERT_TRUE(EstimateFixedCoefficients(mSubjects, beta, G0, stop));
        velt_matrix G = SmallG(c.zeroG);
        double sigma2 = 0.0;
        bool ok = false;
        if (c.groups.isEmpty())
            ok = c.reml ? InitialCovarianceREML(mSubjects, beta, G, sigma2, stop)
                        : InitialCovarianceML(mSubjects, beta, G, sigma2, stop);
        else
            ok = c.reml ? InitialVarianceComponentsREML(mSubjects, c.groups, beta, G, sigma2, stop)
                        : InitialVarianceComponentsML(mSubjects, c.groups, beta, G, sigma2, stop);
        ASSERT_TRUE(ok) << c.name;
        const ExplicitStart expected = ExplicitMoments(mSubjects, G0, beta, c.reml, true, c.groups);
        EXPECT_NEAR(sigma2, expected.sigma2, 1e-12 * expected.sigma2) << c.name;
        ExpectSameMatrix(G, expected.G, c.name);
        if (!c.groups.isEmpty()) {
            // Variance components touch the diagonal alone, so the off-diagonal element must come
            // back bit for bit: 0.02 or 0.
            EXPECT_EQ(G(0, 1), G0(0, 1)) << c.name;
        }
        if (c.groups.size() == 1) {
            // A single group has one theta for both variances, so 0.6 and 0.04 must rise by the
            // same amount even though they start apart.
            EXPECT_NEAR(G(0, 0) - G0(0, 0), G(1, 1) - G0(1, 1), 1e-12 * std::fabs(G(0, 0))) << c.name;
        }
    }
}

TEST_F(StartingValues, GeneralisedKernelsSolveTheWeightedMomentEquations)
{
    // The seed makes runs repeatable with one standard library; the distribution may draw other
    // numbers with another. The test still holds, because kernels and reference read the same W.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> uniform(0.5, 3.0);
    for (int i = 0; i < mSubjects.subjectCount(); ++i) {
        velt_diagonal_matrix W(mSubjects.y[i].size());
        for (int j = 0; j < W.rows(); ++j)
            W(j) = uniform(random);
        // Every subject needs its weights: ExplicitMoments checks just whether W is empty and then
        // indexes it by subject.
        mSubjects.W << W;
    }
    struct Case
    {
        const char* name;
        bool dispersion;
        QVector<QVector<int>> groups;
        bool zeroG;
    };
    const Case cases[] = {
        { "fixed unstructured", false, {}, true },
        { "fixed unstructured at a G", false, {}, false },
        { "fixed components", false, { { 0 }, { 1 } }, true },
        { "dispersion unstructured", true, {}, true },
        { "dispersion one group at a G", true, { { 0, 1 } }, false },
    };
    for (const Case& c : cases) {
        const velt_matrix G0 = SmallG(c.zeroG);
        velt_vector beta;
        ASSERT_TRUE(EstimateGeneralizedFixedCoefficients(mSubjects, beta, G0));
        velt_matrix G = SmallG(c.zeroG);
        QVector<velt_vector> coefficients;
        // An impossible variance as a marker. The fixed-scale routines are not handed sigma2, so
        // it must still be -1 after them, while the dispersion routines must replace it.
        double sigma2 = -1.0;
        char stop = 0;
        bool ok = false;
        if (c.dispersion)
            ok = c.groups.isEmpty()
                     ? InitialGeneralizedCovarianceDispersion(mSubjects, beta, G, coefficients, sigma2, stop)
                     : InitialGeneralizedVarianceComponentsDispersion(mSubjects, c.groups, beta, G, coefficients,
                                                                      sigma2, stop);
        else
            ok = c.groups.isEmpty()
                     ? InitialGeneralizedCovariance(mSubjects, beta, G, coefficients, stop)
                     : InitialGeneralizedVarianceComponents(mSubjects, c.groups, beta, G, coefficients, stop);
        ASSERT_TRUE(ok) << c.name;
        // There is no REML form here, so the reference uses the inverse of V and the residuals
        // from beta.
        const ExplicitStart expected = ExplicitMoments(mSubjects, G0, beta, false, c.dispersion, c.groups);
        if (c.dispersion)
            EXPECT_NEAR(sigma2, expected.sigma2, 1e-12 * expected.sigma2) << c.name;
        else
            EXPECT_EQ(sigma2, -1.0) << c.name;
        ExpectSameMatrix(G, expected.G, c.name);
        ASSERT_EQ(coefficients.size(), mSubjects.subjectCount());
        for (const velt_vector& b : coefficients)
            for (int a = 0; a < b.size(); ++a) {
                // Random coefficients predicted at G = 0 are exactly 0. G itself has been updated
                // by now, so this also pins that they belong to the G passed in and not to the one
                // returned.
                if (c.zeroG) {
                    EXPECT_EQ(b[a], 0.0) << c.name;
                }
            }
    }
}

} // namespace
