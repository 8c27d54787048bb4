// Principal components against R's prcomp on ten boston_tracts columns (multivariate.R):
// eigenvalues (sdev^2), loadings and scores up to sign, the variable matrix as cor() or cov(),
// also with a column shifted by 1e6 and one already centred; the rules for columns without spread
// and for equal eigenvalues worked by hand.

#include "MultivariateFixture.h"
#include "PrincipalComponents.h"

#include <gtest/gtest.h>

namespace {

struct PrcompCase
{
    const char* name;
    bool covariance;
};

class PrcompReference : public ::testing::TestWithParam<PrcompCase>
{
};

TEST_P(PrcompReference, EigenpairsScoresAndMatrixArePrcomps)
{
    const MultivariateCase& c = ReferenceCase(GetParam().name);
    ASSERT_EQ(10, c.columns.size());
    const int n = c.rows();
    const int p = c.columns.size();
    const bool covariance = GetParam().covariance;
    const velt_matrix X = c.X();
    const PrincipalComponents pc = ComputePrincipalComponents(X, covariance);
    EXPECT_TRUE(pc.removed.isEmpty());
    ExpectClose(c.Figure(QStringLiteral("eigenvalues")), pc.eigenvalues, 1e-9, "eigenvalues");
    const QVector<QVector<double>> scores = ComponentScores(pc, covariance);
    ASSERT_EQ(p, scores.size());
    // Scores are as large as the data; their tolerance is relative to the component's spread.
    for (int k = 0; k < p; ++k) {
        ExpectCloseUpToSign(c.Row(QStringLiteral("loadings"), k, p), pc.eigenvectors[k], 1e-9,
                            "loadings of component " + std::to_string(k + 1));
        const double sd = std::sqrt(c.Figure(QStringLiteral("eigenvalues"))[k]);
        QVector<double> expected = c.Row(QStringLiteral("scores"), k, n), actual = scores[k];
        for (int i = 0; i < n; ++i) {
            expected[i] /= std::max(sd, 1.0);
            actual[i] /= std::max(sd, 1.0);
        }
        ExpectCloseUpToSign(expected, actual, 1e-9, "scores of component " + std::to_string(k + 1));
    }
    QVector<double> matrix;
    for (const QVector<double>& row : VariableMatrix(X, covariance))
        matrix += row;
    ExpectClose(c.Figure(QStringLiteral("matrix")), matrix, 1e-9, "variable matrix");
}

INSTANTIATE_TEST_SUITE_P(Boston, PrcompReference,
                         ::testing::Values(PrcompCase { "boston_correlation", false },
                                           PrcompCase { "boston_covariance", true },
                                           PrcompCase { "boston_shifted_correlation", false },
                                           PrcompCase { "boston_shifted_covariance", true }),
                         [](const ::testing::TestParamInfo<PrcompCase>& info) { return std::string(info.param.name); });

struct SpreadCase
{
    const char* what;
    QVector<double> column;
    bool removed;
};

// Beside a varying column 1, 2, 3, 4, 5: a column goes when its spread is nothing beside its level.
TEST(PrincipalComponentsSpread, AColumnGoesOnlyWhenItHasNoSpread)
{
    const QVector<SpreadCase> cases = {
        { "constant 5", { 5, 5, 5, 5, 5 }, true },
        { "all zero", { 0, 0, 0, 0, 0 }, true },
        { "constant 1e20", { 1e20, 1e20, 1e20, 1e20, 1e20 }, true },
        // Mean exactly 0, spread 1: the plain mean test would drop it.
        { "centred -2..2", { -2, -1, 0, 1, 2 }, false },
        // Spread 1e-3 at a level of 1e6, 1e-9 of it: far above 1e-13.
        { "1e6 plus thousandths", { 1e6, 1e6 + 0.001, 1e6 + 0.002, 1e6 + 0.001, 1e6 }, false },
        { "tiny but varying", { 1e-20, 2e-20, 3e-20, 1e-20, 0 }, false },
    };
    for (const SpreadCase& c : cases) {
        velt_matrix X(5, 2);
        for (int i = 0; i < 5; ++i) {
            X(i, 0) = i + 1;
            X(i, 1) = c.column[i];
        }
        for (bool covariance : { false, true }) {
            const PrincipalComponents pc = ComputePrincipalComponents(X, covariance);
            EXPECT_EQ(c.removed, pc.removed.contains(1)) << c.what;
            EXPECT_FALSE(pc.removed.contains(0)) << c.what;
            EXPECT_EQ(c.removed ? 1 : 2, pc.eigenvalues.size()) << c.what;
            for (double value : pc.eigenvalues)
                EXPECT_TRUE(std::isfinite(value)) << c.what;
        }
    }
}

// Columns (1, -1, 1, -1) and (1, 1, -1, -1) are uncorrelated with equal spread: the correlation
// matrix is the identity and both eigenvalues are 1 (covariance: 4/3 each), and both components
// stay, orthonormal, their scores carrying the whole variance.
TEST(PrincipalComponentsTies, EqualEigenvaluesKeepBothComponents)
{
    velt_matrix X(4, 2);
    const double a[] = { 1, -1, 1, -1 }, b[] = { 1, 1, -1, -1 };
    for (int i = 0; i < 4; ++i) {
        X(i, 0) = a[i];
        X(i, 1) = b[i];
    }
    for (bool covariance : { false, true }) {
        const PrincipalComponents pc = ComputePrincipalComponents(X, covariance);
        ASSERT_EQ(2, pc.eigenvalues.size());
        ASSERT_EQ(2, pc.eigenvectors.size());
        // Correlation: 1 and 1; covariance: sum of squares 4 over n - 1 = 3.
        const double expected = covariance ? 4.0 / 3.0 : 1.0;
        EXPECT_NEAR(expected, pc.eigenvalues[0], 1e-12);
        EXPECT_NEAR(expected, pc.eigenvalues[1], 1e-12);
        const QVector<double>& u = pc.eigenvectors[0];
        const QVector<double>& v = pc.eigenvectors[1];
        EXPECT_NEAR(0.0, u[0] * v[0] + u[1] * v[1], 1e-12);
        EXPECT_NEAR(1.0, u[0] * u[0] + u[1] * u[1], 1e-12);
        // The total variance of the scores is the sum of both eigenvalues: nothing is lost.
        const QVector<QVector<double>> scores = ComponentScores(pc, covariance);
        double total = 0.0;
        for (const QVector<double>& s : scores)
            for (double x : s)
                total += x * x / 3.0;
        EXPECT_NEAR(2.0 * expected, total, 1e-12);
    }
}

} // namespace

namespace {

// Columns 1..5 and 1e9 + (0, 1, 2, 1, 0): by hand the sample variances are 2.5 and 0.7 and the
// covariance 0, so the covariance eigenvalues are 2.5 and 0.7 and the correlation ones 1 and 1. A
// mean of squares less the squared mean at 1e18 keeps nothing of the 0.7.
TEST(PrincipalComponentsOffset, ALargeCommonOffsetKeepsTheSpread)
{
    velt_matrix X(5, 2);
    const double d[] = { 0, 1, 2, 1, 0 };
    for (int i = 0; i < 5; ++i) {
        X(i, 0) = i + 1;
        X(i, 1) = 1e9 + d[i];
    }
    const PrincipalComponents covariance = ComputePrincipalComponents(X, true);
    ASSERT_EQ(2, covariance.eigenvalues.size());
    EXPECT_NEAR(2.5, covariance.eigenvalues[0], 1e-9);
    EXPECT_NEAR(0.7, covariance.eigenvalues[1], 1e-9);
    const QVector<QVector<double>> matrix = VariableMatrix(X, true);
    EXPECT_NEAR(0.7, matrix[1][1], 1e-9);
    EXPECT_NEAR(0.0, matrix[0][1], 1e-9);
    const PrincipalComponents correlation = ComputePrincipalComponents(X, false);
    ASSERT_EQ(2, correlation.eigenvalues.size());
    EXPECT_NEAR(1.0, correlation.eigenvalues[0], 1e-9);
    EXPECT_NEAR(1.0, correlation.eigenvalues[1], 1e-9);
}

} // namespace
