// The linear mixed model's objective and generalised least-squares coefficients: lme4's deviance
// and REML criterion at fixed relative covariance factors on sleepstudy read from its dBASE table
// through the interval loader; the closed form at G = 0; the Woodbury products against the
// explicit inverse; the same bits on 1, 2 and 8 threads.

#include "MixedModelAlgebra.h"
#include "MixedModelFixture.h"
#include "MixedModelLikelihood.h"

#include "MatrixAPI.h"
#include "PoolSizes.h"

#include <random>

using namespace mixed;

namespace {

// Holds sleepstudy both as plain columns, for sums worked out by hand, and in the per-subject form
// the kernels take. Each test gets a freshly imported project.
class SleepStudy : public MixedModelProject
{
protected:
    void SetUp() override
    {
        // The order matters: the base sets up the project, Import fills the dataset ids, Load
        // looks them up, and SubjectsOf needs the columns and subject values that Load returns.
        MixedModelProject::SetUp();
        Import(QStringLiteral("sleepstudy.dbf"));
        QVector<double> subject;
        mData = Load(QStringLiteral("Reaction"), QStringLiteral("Subject"), subject);
        mSubjects =
            SubjectsOf(mData, QStringLiteral("Reaction"), subject, { One(), Field("Days") }, { One(), Field("Days") });
    }
    // The columns as the loader returned them, without the subject field, which Load hands back
    // separately.
    QMap<QString, QVector<double>> mData;
    MixedModelSubjects mSubjects;
};

// G = Lambda Lambda' from lme4's theta: the lower triangle column by column (unstructured) or
// the standard deviations relative to sigma (the two independent terms).
velt_matrix GOfTheta(const QVector<double>& theta, bool independent)
{
    // Entries not set below must be zero, since the product reads L(0, 1) as well. Theta { 0.9,
    // 0.01, 0.2 }, unstructured, gives G(0, 0) = 0.81, G(0, 1) = 0.009 and G(1, 1) = 0.0001 + 0.04
    // = 0.0401.
    velt_matrix L(2, 2);
    if (independent) {
        L(0, 0) = theta[0];
        L(1, 1) = theta[1];
    } else {
        L(0, 0) = theta[0];
        L(1, 0) = theta[1];
        L(1, 1) = theta[2];
    }
    velt_matrix G(2, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            G(i, j) = L(i, 0) * L(j, 0) + L(i, 1) * L(j, 1);
    return G;
}

TEST_F(SleepStudy, LoaderReadsTheTableAsImported)
{
    ASSERT_EQ(mSubjects.subjectCount(), 18);
    // Compares exactly, not within a tolerance: the values must survive the import and the
    // interval loader unchanged. The subject field is not among the loaded columns and is covered
    // by the counts around this loop.
    for (const char* field : { "Reaction", "Days" })
        EXPECT_EQ(mData[QString::fromLatin1(field)], mTable[QString::fromLatin1(field)]) << field;
    int observations = 0;
    for (const QVector<int>& ids : mSubjects.subjectIds)
        observations += ids.size();
    EXPECT_EQ(observations, 180);
}

TEST_F(SleepStudy, ObjectiveAtFixedThetaIsLme4s)
{
    struct Case
    {
        const char* reference;
        bool independent;
        bool ml;
    };
    for (const Case& c : { Case { "sleep_us_ml", false, true }, Case { "sleep_us_reml", false, false },
                           Case { "sleep_vc_ml", true, true }, Case { "sleep_vc_reml", true, false } }) {
        // Each case has three such lines, with the theta values first and lme4's objective last.
        // The whole line goes to GOfTheta, which reads only its leading two or three entries and
        // so never touches the objective.
        const auto thetas = Reference(c.reference).lines.value(QStringLiteral("theta"));
        ASSERT_EQ(thetas.size(), 3) << c.reference;
        for (const QVector<double>& line : thetas) {
            const velt_matrix G = GOfTheta(line, c.independent);
            velt_vector beta;
            char stop = 0;
            // The reference objective has the fixed coefficients profiled out, so beta must be the
            // estimate at this same G; any other beta would give a larger residual term.
            ASSERT_TRUE(EstimateFixedCoefficients(mSubjects, beta, G, stop));
            double value = 0.0, sigma2 = 0.0;
            ASSERT_TRUE(ComputeMinus2LogLikelihood(mSubjects, beta, G, c.ml, value, sigma2));
            // lme4 takes the full-precision 2 pi; 6.28318530718 moves the value by about 1e-12.
            EXPECT_LT(RelativeDifference(value, line.last()), 1e-9) << c.reference << " theta " << line[0];
        }
    }
}

TEST_F(SleepStudy, AtZeroCovarianceTheFitIsLeastSquares)
{
    // Hand-worked: beta = (X'X)^-1 X'y over all 180 rows, Q its residual sum of squares.
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (int j = 0; j < mData[QStringLiteral("Days")].size(); ++j) {
        const double x = mData[QStringLiteral("Days")][j], y = mData[QStringLiteral("Reaction")][j];
        sx += x, sy += y, sxx += x * x, sxy += x * y, n += 1;
    }
    // Solves the two normal equations for the slope; the intercept then follows from the means of
    // x and y.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    // Needs a second pass over the rows, because the residuals depend on the coefficients just
    // found.
    double Q = 0.0;
    for (int j = 0; j < int(n); ++j) {
        const double e = mData[QStringLiteral("Reaction")][j] - intercept - slope * mData[QStringLiteral("Days")][j];
        Q += e * e;
    }
    // Left at zero, so there are no random effects and V is the identity up to sigma2. Generalised
    // least squares then reduces to ordinary least squares.
    const velt_matrix G(2, 2);
    velt_vector beta;
    char stop = 0;
    ASSERT_TRUE(EstimateFixedCoefficients(mSubjects, beta, G, stop));
    EXPECT_NEAR(beta[0], intercept, 1e-9 * std::fabs(intercept));
    EXPECT_NEAR(beta[1], slope, 1e-9 * std::fabs(slope));
    // ML divides Q by n and has no extra term. REML divides by n - 2, as two fixed coefficients
    // are estimated, and adds the log determinant of X'X.
    struct Case
    {
        bool ml;
        double nPrime;
        double extra;
    };
    // X'X is [n, sx; sx, sxx], so this is the log of its determinant. With Days from 0 to 9 for 18
    // subjects, n = 180, sx = 810 and sxx = 5130, which gives 923400 - 656100 = 267300 and a log
    // of about 12.5.
    double logDetXX = std::log(n * sxx - sx * sx);
    for (const Case& c : { Case { true, n, 0.0 }, Case { false, n - 2, logDetXX } }) {
        double value = 0.0, sigma2 = 0.0;
        ASSERT_TRUE(ComputeMinus2LogLikelihood(mSubjects, beta, G, c.ml, value, sigma2));
        EXPECT_NEAR(sigma2, Q / c.nPrime, 1e-9 * Q / c.nPrime);
        // With sigma2 = Q / n', the quadratic term Q / sigma2 is n' itself, which is the 1.0
        // inside the bracket. The shortened 2 pi moves the value far less than the tolerance
        // allows.
        const double expected = c.extra + c.nPrime * (1.0 + std::log(6.28318530718 * Q / c.nPrime));
        EXPECT_NEAR(value, expected, 1e-10 * expected);
    }
}

TEST_F(SleepStudy, ResultsAreTheSameBitsOnAnyNumberOfThreads)
{
    const velt_matrix G = GOfTheta({ 0.9, 0.01, 0.2 }, false);
    QVector<double> values;
    for (int threads : PoolSizes()) {
        // Declared inside the loop so that each pass computes everything under its own pool size.
        const PoolSizeScope size(threads);
        velt_vector beta;
        char stop = 0;
        ASSERT_TRUE(EstimateFixedCoefficients(mSubjects, beta, G, stop));
        double value = 0.0, sigma2 = 0.0;
        ASSERT_TRUE(ComputeMinus2LogLikelihood(mSubjects, beta, G, false, value, sigma2));
        // Four values are appended per pool size, so index k % 4 finds the same quantity in the
        // first pass: entry 5, the second pass's sigma2, is compared with entry 1. The comparison
        // is exact because a sum taken in another order could round differently.
        values << value << sigma2 << beta[0] << beta[1];
    }
    for (int k = 4; k < values.size(); ++k)
        EXPECT_EQ(values[k], values[k % 4]) << k;
}

TEST_F(SleepStudy, DependentWithoutDataAtTheTimeIsRefused)
{
    VELT_ConstDataContainer dependent;
    QMap<int, VELT_ConstDataContainer> first, second;
    VELT_MissingData missing;
    MixedModelGroupingValues grouping;
    char cancelled = 0;
    // The datasets cover times 0 to 100, so nothing is valid at 500. The flag must stay 0, which
    // lets a caller tell missing data from a cancelled load.
    EXPECT_FALSE(LoadMixedModelIntervalData(mIds[QStringLiteral("Reaction")], 500, true,
                                            mIds[QStringLiteral("Subject")], -1, {}, dependent, first, second, missing,
                                            grouping, cancelled));
    EXPECT_EQ(cancelled, 0);
}

TEST_F(SleepStudy, LoaderReadsAWeightDatasetAndKeepsOneContainerPerDataset)
{
    const int days = mIds[QStringLiteral("Days")];
    VELT_ConstDataContainer dependent;
    QMap<int, VELT_ConstDataContainer> first, second;
    VELT_MissingData missing;
    MixedModelGroupingValues grouping;
    char cancelled = 0;
    // The same dataset is the weight, the first factor of two terms and the second factor of one,
    // while the last term is empty. The maps are keyed by dataset, so each ends up with a single
    // entry. No subject dataset is given, so its values stay empty.
    ASSERT_TRUE(LoadMixedModelIntervalData(mIds[QStringLiteral("Reaction")], 50, false, -1, days,
                                           { { { days }, { days } }, { { days }, {} }, { {}, {} } }, dependent, first,
                                           second, missing, grouping, cancelled));
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(second.size(), 1);
    EXPECT_TRUE(grouping.subject.isEmpty());
    EXPECT_EQ(grouping.weight, mTable[QStringLiteral("Days")]);
}

// The Woodbury products against V formed and inverted in full, on subjects with unequal residual
// factors and a covariance G that is singular (a zero variance) or not.
TEST(SubjectTerms, WoodburyProductsEqualTheExplicitInverse)
{
    // The fixed seed gives every run the same matrices, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // Variant 0 has a regular G, variant 1 a zero second variance that makes G singular, and
    // variant 2 the regular G with larger residual factors.
    for (int variant = 0; variant < 3; ++variant) {
        const int n = 6, p = 2, q = 2;
        MixedModelSubjects s;
        velt_matrix X(n, p), Z(n, q);
        velt_vector y(n);
        velt_diagonal_matrix W(n);
        for (int j = 0; j < n; ++j) {
            X(j, 0) = 1.0;
            X(j, 1) = uniform(random);
            Z(j, 0) = 1.0;
            Z(j, 1) = uniform(random) * 3;
            y[j] = uniform(random) * 10;
            // The factors lie between 0.1 and 0.9, or 2.1 and 2.9 in variant 2. Being positive,
            // they keep V invertible even when G is singular.
            W(j) = 0.5 + uniform(random) * 0.4 + (variant == 2 ? 2.0 : 0.0);
        }
        s.X << X;
        s.Z << Z;
        s.y << y;
        s.W << W;
        s.subjectIds << QVector<int>(n);
        Dense G(q, q);
        G(0, 0) = 0.8;
        G(1, 1) = variant == 1 ? 0.0 : 0.3;
        G(0, 1) = G(1, 0) = variant == 1 ? 0.0 : -0.2;
        velt_vector beta(p);
        beta[0] = 0.3;
        beta[1] = -1.1;
        const SubjectTerms t = ComputeSubjectTerms(s, 0, G, &beta, Squares | Weighted);
        ASSERT_TRUE(t.ok);
        velt_matrix V(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Builds V = W + Z G Z' one element at a time, with the residual factors on the
                // diagonal only.
                double v = i == j ? W(i) : 0.0;
                for (int a = 0; a < q; ++a)
                    for (int b = 0; b < q; ++b)
                        v += Z(i, a) * G(a, b) * Z(j, b);
                V(i, j) = v;
            }
        velt_matrix Vi;
        ASSERT_TRUE(VELT_InvertMatrix(V, Vi));
        QVector<double> singular;
        double logDet = 0.0;
        velt_matrix U, Vt;
        velt_diagonal_matrix S;
        // V is symmetric and positive definite, so its singular values are its eigenvalues and the
        // sum of their logs is the log determinant.
        ASSERT_TRUE(VELT_SVD(V, U, Vt, S, false));
        for (int i = 0; i < n; ++i)
            logDet += std::log(S(i));
        EXPECT_NEAR(t.logDet, logDet, 1e-12 * std::max(1.0, std::fabs(logDet)));
        // Puts X, Z and the residual y - X beta side by side: with p = q = 2, columns 0 and 1 are
        // X, 2 and 3 are Z, and 4 is the residual. One product with B thus checks every block,
        // including the cross terms.
        velt_matrix B(n, p + q + 1);
        for (int j = 0; j < n; ++j) {
            for (int c = 0; c < p; ++c)
                B(j, c) = X(j, c);
            for (int c = 0; c < q; ++c)
                B(j, p + c) = Z(j, c);
            B(j, p + q) = y[j] - X(j, 0) * beta[0] - X(j, 1) * beta[1];
        }
        velt_diagonal_matrix Wd = W;
        // The operator ~ is the transpose, so m1, m2 and m3 are B' V^-k B for k = 1, 2 and 3. The
        // weighted forms put W between neighbouring inverses, once in m2w and twice in m3w.
        const velt_matrix m1 = ~B * Vi * B;
        const velt_matrix m2 = ~B * Vi * Vi * B;
        const velt_matrix m3 = ~B * Vi * Vi * Vi * B;
        const velt_matrix m2w = ~B * (Vi * Wd) * Vi * B;
        const velt_matrix m3w = ~B * (Vi * Wd) * (Vi * Wd) * Vi * B;
        const velt_matrix Vi2 = Vi * Vi;
        const velt_matrix ViW = Vi * Wd;
        const velt_matrix ViW2 = ViW * ViW;
        double trV2 = 0.0, trVW2 = 0.0;
        for (int i = 0; i < n; ++i) {
            trV2 += Vi2(i, i);
            trVW2 += ViW2(i, i);
        }
        struct Pair
        {
            const Dense* ours;
            const velt_matrix* explicitForm;
            const char* name;
        };
        for (const Pair& pair : { Pair { &t.m1, &m1, "m1" }, Pair { &t.m2, &m2, "m2" }, Pair { &t.m3, &m3, "m3" },
                                  Pair { &t.m2w, &m2w, "m2w" }, Pair { &t.m3w, &m3w, "m3w" } })
            for (int i = 0; i < p + q + 1; ++i)
                for (int j = 0; j < p + q + 1; ++j) {
                    const double e = (*pair.explicitForm)(i, j);
                    // The bound is relative for entries above 1 in size and absolute below, so
                    // that entries near zero do not fail on rounding alone.
                    EXPECT_NEAR((*pair.ours)(i, j), e, 1e-12 * std::max(1.0, std::fabs(e)))
                        << pair.name << " " << i << " " << j << " variant " << variant;
                }
        // Both traces are strictly positive, as V and W are positive definite, so a purely
        // relative bound works here.
        EXPECT_NEAR(t.traceV2, trV2, 1e-12 * trV2);
        EXPECT_NEAR(t.traceVW2, trVW2, 1e-12 * trVW2);
    }
}

} // namespace
