// The kernels of the spatial fits against closed forms: log|I - rW| against a determinant worked
// out directly and its derivatives against central differences, for a symmetric, a row-standardised
// and a non-symmetric W (complex eigenvalues); the search bounds from the extreme eigenvalues; the
// bisection's stop; the symmetric solver's eigenvalues against the general one's.

#include "MatrixAPI.h"
#include "SpatialDiagnostics.h"
#include "SpatialRegressionFit.h"
#include "SpatialRegressionKernels.h"
#include "SpatialWeightMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

SparseWeights Weights(const QVector<QVector<double>>& dense)
{
    QVector<QVector<QPair<int, double>>> rows(dense.size());
    for (int r = 0; r < dense.size(); ++r)
        for (int c = 0; c < dense[r].size(); ++c)
            if (dense[r][c] != 0.0)
                rows[r] << qMakePair(c, dense[r][c]);
    return SparseWeights(rows);
}

// det(I - rW) by Gaussian elimination with partial pivoting.
double Determinant(const SparseWeights& W, double r)
{
    const int n = W.Size();
    QVector<QVector<double>> a(n, QVector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        a[i][i] = 1.0;
    W.ForEach([&](int i, int j, double w) { a[i][j] -= r * w; });
    double det = 1.0;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int i = c + 1; i < n; ++i)
            if (std::fabs(a[i][c]) > std::fabs(a[pivot][c]))
                pivot = i;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            det = -det;
        }
        det *= a[c][c];
        for (int i = c + 1; i < n; ++i) {
            const double f = a[i][c] / a[c][c];
            for (int j = c; j < n; ++j)
                a[i][j] -= f * a[c][j];
        }
    }
    return det;
}

struct LogDetCase
{
    const char* name;
    QVector<QVector<double>> W;
    double r;
};

class LogDeterminantCase : public ::testing::TestWithParam<LogDetCase>
{
};

TEST_P(LogDeterminantCase, IsTheDeterminantsLogWithItsDerivatives)
{
    const SparseWeights W = Weights(GetParam().W);
    QVector<double> re, im;
    ASSERT_TRUE(VELT_MatrixEigenvalues(W.Dense(), re, im));
    const double r = GetParam().r;
    const LogDeterminant at = LogDetByEigenvalues(re, im, r);
    EXPECT_NEAR(std::log(std::fabs(Determinant(W, r))), at.value, 1e-10);
    const double h = 1e-5;
    const LogDeterminant below = LogDetByEigenvalues(re, im, r - h), above = LogDetByEigenvalues(re, im, r + h);
    EXPECT_NEAR((above.value - below.value) / (2 * h), at.first, 1e-7 * std::max(1.0, std::fabs(at.first)));
    EXPECT_NEAR((above.first - below.first) / (2 * h), at.second, 1e-7 * std::max(1.0, std::fabs(at.second)));
}

// A 4-cycle, the same cycle row-standardised, and a directed 3-cycle with a chord (complex
// eigenvalues).
INSTANTIATE_TEST_SUITE_P(
    Matrices, LogDeterminantCase,
    ::testing::Values(LogDetCase { "cycle", { { 0, 1, 0, 1 }, { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { 1, 0, 1, 0 } }, 0.3 },
                      LogDetCase { "cycleNegative", { { 0, 1, 0, 1 }, { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { 1, 0, 1, 0 } }, -0.4 },
                      LogDetCase { "standardised",
                                   { { 0, 0.5, 0, 0.5 }, { 1.0 / 3, 0, 1.0 / 3, 1.0 / 3 }, { 0, 1, 0, 0 }, { 0.5, 0.5, 0, 0 } },
                                   0.6 },
                      LogDetCase { "directed", { { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0.5, 0 } }, 0.4 }),
    [](const ::testing::TestParamInfo<LogDetCase>& info) { return std::string(info.param.name); });

TEST(LogDeterminant, OfNoEigenvaluesIsZero)
{
    const LogDeterminant none = LogDetByEigenvalues({}, {}, 0.7);
    EXPECT_EQ(0.0, none.value);
    EXPECT_EQ(0.0, none.first);
    EXPECT_EQ(0.0, none.second);
}

TEST(LagLikelihood, AtZeroIsTheLeastSquaresLikelihood)
{
    const QVector<double> re { 1.0, -0.5, 0.2 }, im { 0.0, 0.0, 0.0 };
    const double s00 = 12.5;
    const LagLikelihood at = LagConcentratedLikelihood(re, im, 0.0, s00, 3.0, 4.0);
    EXPECT_DOUBLE_EQ(-(3 / 2.0) * (std::log(6.28318530718 * s00 / 3) + 1.0), at.logLikelihood);
    EXPECT_DOUBLE_EQ(s00 / 3, at.sigma2);
}

struct BoundsCase
{
    const char* name;
    QVector<double> eigenvalues;
    bool usable;
    double lower, upper;
};

class SearchBoundsCase : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(SearchBoundsCase, SitJustInsideThePoles)
{
    double lower = 0.0, upper = 0.0;
    ASSERT_EQ(GetParam().usable, SearchBounds(GetParam().eigenvalues, lower, upper));
    if (GetParam().usable) {
        EXPECT_DOUBLE_EQ(GetParam().lower, lower);
        EXPECT_DOUBLE_EQ(GetParam().upper, upper);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Eigenvalues, SearchBoundsCase,
    ::testing::Values(BoundsCase { "rowStandardised", { 0.3, 1.0, -0.5, 0.1 }, true, -1.9999, 0.9999 },
                      BoundsCase { "smallestAtTheLimit", { -1e-12, 1.0 }, true, -1e12 + 0.0001, 0.9999 },
                      BoundsCase { "smallestBelowTheLimit", { -9.9e-13, 1.0 }, false, 0, 0 },
                      BoundsCase { "largestBelowTheLimit", { -1.0, 9.9e-13 }, false, 0, 0 },
                      BoundsCase { "none", {}, false, 0, 0 }),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST(Bisection, StopsAtAHalfWidthOf1e8AndCountsItsSteps)
{
    // A root at 0.3 from the bracket [-1.9999, 0.9999]: the derivative at 0 is positive, so the
    // search runs in [0, 0.9999]. After step i the half-width is 0.9999 / 2^(i + 1), above 1e-8
    // up to i = 25 (2^26 < 0.9999e8 < 2^27), so step 26 is the last.
    QVector<int> steps;
    double estimate = 0.0;
    bool failed = false;
    ASSERT_TRUE(Bisect(
        -1.9999, 0.9999, [](double x, double& d) { d = 0.3 - x; return true; },
        [&](int i) { steps << i; return true; }, estimate, failed));
    const int expected = 26;
    ASSERT_EQ(expected, steps.size());
    EXPECT_EQ(1, steps.first());
    EXPECT_EQ(expected, steps.last());
    EXPECT_NEAR(0.3, estimate, 2e-8);
    EXPECT_FALSE(failed);

    // The search ends when the progress call says cancel.
    EXPECT_FALSE(Bisect(
        -1.9999, 0.9999, [](double x, double& d) { d = 0.3 - x; return true; }, [](int i) { return i < 5; },
        estimate, failed));
    EXPECT_FALSE(failed);
}

TEST(WeightEigenvalues, OfASymmetrisableMatrixAreTheGeneralSolversOnes)
{
    // Row-standardised rows of a symmetric pattern, and a non-symmetric pattern that has no
    // symmetric similar form.
    const QVector<QVector<double>> standardised { { 0, 0.5, 0, 0.5 },
                                                   { 1.0 / 3, 0, 1.0 / 3, 1.0 / 3 },
                                                   { 0, 1, 0, 0 },
                                                   { 0.5, 0.5, 0, 0 } };
    const SparseWeights W = Weights(standardised);
    EXPECT_EQ(4, SymmetrisingScale(W).size());
    QVector<double> re, im, generalRe, generalIm;
    ASSERT_TRUE(WeightEigenvalues(W, re, im));
    ASSERT_TRUE(VELT_MatrixEigenvalues(W.Dense(), generalRe, generalIm));
    std::sort(re.begin(), re.end());
    std::sort(generalRe.begin(), generalRe.end());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(generalRe[i], re[i], 1e-12);
        EXPECT_EQ(0.0, im[i]);
    }
    EXPECT_NEAR(1.0, re.last(), 1e-12);
    EXPECT_TRUE(SymmetrisingScale(Weights({ { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0.5, 0 } })).isEmpty());
    EXPECT_TRUE(SymmetrisingScale(Weights({ { 0, 1 }, { 0, 0 } })).isEmpty());
}

// At rho = 0 with nothing on W's diagonal, diag(W (I - rho W)^-1) is 0 and the spatial tests'
// correction vanishes: both are the plain Breusch-Pagan statistic.
TEST(SpatialBreuschPagan, AtZeroIsThePlainTest)
{
    const SparseWeights W = Weights({ { 0, 1, 0, 1 }, { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { 1, 0, 1, 0 }, });
    velt_matrix X(4, 2, 1.0);
    const double x[] = { 0.5, -1.0, 2.0, 0.25 };
    velt_vector e(4), zero(4);
    const double residuals[] = { 0.3, -0.7, 0.2, 0.4 };
    for (int i = 0; i < 4; ++i) {
        X(i, 1) = x[i];
        e[i] = residuals[i];
    }
    HeteroskedasticityTests plain;
    ASSERT_TRUE(BreuschPaganTest(X, e, 0.2, false, false, plain));
    TestResult error, lag;
    ASSERT_TRUE(ErrorSpatialBreuschPaganTest(X, e, 0.2, zero, 3.0, false, error));
    ASSERT_TRUE(LagSpatialBreuschPaganTest(X, e, 0.2, W, X * velt_vector(2, 1.0), zero, 3.0, false, lag));
    EXPECT_DOUBLE_EQ(plain.breuschPagan.value, error.value);
    EXPECT_DOUBLE_EQ(plain.breuschPagan.value, lag.value);
    EXPECT_DOUBLE_EQ(plain.breuschPagan.p, lag.p);
}

} // namespace
