// The kernels of the spatial fits against closed forms: log|I - rW| against a determinant worked
// out directly and its derivatives against central differences, for a symmetric, a row-standardised
// and a non-symmetric W (complex eigenvalues); the search bounds from the extreme eigenvalues; the
// bisection's stop; the symmetric solver's eigenvalues against the general one's and the band
// solver's against closed forms and LAPACK's band solver on any number of threads; the tridiagonal
// bisection against known spectra and LAPACK's QR iteration on any number of threads; the sums over
// (I - rW)^-1 against those of the dense inverse and, on binary grids, against sums over the
// closed-form eigenvalues; the ends of the spectrum by Lanczos and the sparse log-determinant.

#include "BandEigenvalues.h"
#include "GridContiguity.h"
#include "MatrixAPI.h"
#include "ShiftedInverseSums.h"
#include "SparseInverseSums.h"
#include "SpatialDiagnostics.h"
#include "SpatialRegressionFit.h"
#include "SparseJacobian.h"
#include "SpatialRegressionKernels.h"
#include "SpatialWeightMatrix.h"
#include "TridiagonalEigenvalues.h"

#include <gtest/gtest.h>

#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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
    ::testing::Values(
        LogDetCase { "cycle", { { 0, 1, 0, 1 }, { 1, 0, 1, 0 }, { 0, 1, 0, 1 }, { 1, 0, 1, 0 } }, 0.3 },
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
        -1.9999, 0.9999,
        [](double x, double& d) {
        d = 0.3 - x;
        return true;
        },
        [&](int i) {
        steps << i;
        return true;
    },
                estimate, failed));
    const int expected = 26;
    ASSERT_EQ(expected, steps.size());
    EXPECT_EQ(1, steps.first());
    EXPECT_EQ(expected, steps.last());
    EXPECT_NEAR(0.3, estimate, 2e-8);
    EXPECT_FALSE(failed);

    // The search ends when the progress call says cancel.
    EXPECT_FALSE(Bisect(
        -1.9999, 0.9999,
        [](double x, double& d) {
        d = 0.3 - x;
        return true;
        },
        [](int i) { return i < 5; }, estimate, failed));
    EXPECT_FALSE(failed);
}

TEST(WeightEigenvalues, OfASymmetrisableMatrixAreTheGeneralSolversOnes)
{
    // Row-standardised rows of a symmetric pattern, and a non-symmetric pattern that has no
    // symmetric similar form.
    const QVector<QVector<double>> standardised {
        { 0, 0.5, 0, 0.5 }, { 1.0 / 3, 0, 1.0 / 3, 1.0 / 3 }, { 0, 1, 0, 0 }, { 0.5, 0.5, 0, 0 }
    };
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

// Rook grids of rows x columns, binary or row-standardised; objects numbered in a shuffled order
// so that only a reordering brings the links near the diagonal.
SparseWeights RookGrid(int rows, int columns, bool standardised, const QVector<int>& label)
{
    QVector<QVector<QPair<int, double>>> links(rows * columns);
    for (const auto& cell : GridContiguity(rows, columns, false, {}))
        for (int j : cell.second)
            links[label[cell.first]] << qMakePair(label[j], standardised ? 1.0 / cell.second.size() : 1.0);
    return SparseWeights(links);
}

// A rook grid numbered with its last two thirds reversed and, when rotated, turned by half.
SparseWeights ShuffledRookGrid(int rows, int columns, bool standardised, bool rotated)
{
    QVector<int> label(rows * columns);
    std::iota(label.begin(), label.end(), 0);
    std::reverse(label.begin() + label.size() / 3, label.end());
    if (rotated)
        std::rotate(label.begin(), label.begin() + label.size() / 2, label.end());
    return RookGrid(rows, columns, standardised, label);
}

// The eigenvalues of a binary rook grid are 2 cos(pi i / (rows + 1)) + 2 cos(pi j / (columns + 1));
// those of its row-standardised form are the general solver's. These grids take the band solver
// (their reordered links lie within about the grid's side of the diagonal), and a ring of links
// from every object to every third one does not.
TEST(WeightEigenvalues, OfContiguityGridsAreTheClosedFormsOnTheirBand)
{
    const struct
    {
        int rows, columns;
    } grids[] = { { 1, 7 }, { 5, 5 }, { 9, 14 }, { 17, 6 } };
    for (const auto& g : grids) {
        const int n = g.rows * g.columns;
        QVector<int> label(n);
        std::iota(label.begin(), label.end(), 0);
        std::reverse(label.begin() + n / 3, label.end());
        std::rotate(label.begin(), label.begin() + n / 2, label.end());
        const std::string what = std::to_string(g.rows) + " x " + std::to_string(g.columns);
        int bandwidth = 0;
        BandOrder(RookGrid(g.rows, g.columns, false, label), bandwidth);
        EXPECT_LE(bandwidth, std::min(g.rows, g.columns) + 1) << what;
        EXPECT_LT(4 * bandwidth, n) << what;

        QVector<double> expected;
        for (int i = 1; i <= g.rows; ++i)
            for (int j = 1; j <= g.columns; ++j)
                expected << 2 * std::cos(M_PI * i / (g.rows + 1)) + 2 * std::cos(M_PI * j / (g.columns + 1));
        std::sort(expected.begin(), expected.end());
        QVector<double> re, im;
        ASSERT_TRUE(WeightEigenvalues(RookGrid(g.rows, g.columns, false, label), re, im)) << what;
        std::sort(re.begin(), re.end());
        ASSERT_EQ(n, re.size()) << what;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(expected[i], re[i], 1e-12) << what << " eigenvalue " << i;

        const SparseWeights W = RookGrid(g.rows, g.columns, true, label);
        QVector<double> generalRe, generalIm;
        ASSERT_TRUE(WeightEigenvalues(W, re, im)) << what;
        ASSERT_TRUE(VELT_MatrixEigenvalues(W.Dense(), generalRe, generalIm)) << what;
        std::sort(re.begin(), re.end());
        std::sort(generalRe.begin(), generalRe.end());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(generalRe[i], re[i], 1e-12) << what << " standardised eigenvalue " << i;
        EXPECT_NEAR(1.0, re.last(), 1e-12) << what;
    }
    // Every object linked to the objects 3 and 6 places on around a ring of 12: no narrow band.
    QVector<QVector<QPair<int, double>>> ring(12);
    for (int i = 0; i < 12; ++i)
        for (int step : { 3, 6, 9 })
            ring[i] << qMakePair((i + step) % 12, 1.0);
    int bandwidth = 0;
    BandOrder(SparseWeights(ring), bandwidth);
    EXPECT_GE(4 * bandwidth, 12);
}

// The band eigenvalue solver on binary rook grids in their natural numbering, whose band is as wide
// as a row: the closed form's eigenvalues on 1, 3 and 8 threads, and the same numbers on each, as
// the sweeps keep their order whatever the threads.
TEST(SymmetricBandEigenvalues, AreTheClosedFormsOnAnyNumberOfThreads)
{
    const struct
    {
        int rows, columns;
    } grids[] = { { 33, 30 }, { 40, 7 }, { 3, 2 }, { 6, 9 } };
    for (const auto& g : grids) {
        const int n = g.rows * g.columns, kd = g.columns, ld = kd + 1;
        std::vector<double> band(size_t(ld) * n, 0.0);
        for (int i = 0; i < n; ++i) {
            if ((i + 1) % g.columns != 0)
                band[size_t(i) * ld + 1] = 1.0;
            if (i + g.columns < n)
                band[size_t(i) * ld + kd] = 1.0;
        }
        QVector<double> expected;
        for (int i = 1; i <= g.rows; ++i)
            for (int j = 1; j <= g.columns; ++j)
                expected << 2 * std::cos(M_PI * i / (g.rows + 1)) + 2 * std::cos(M_PI * j / (g.columns + 1));
        std::sort(expected.begin(), expected.end());
        std::vector<double> first;
        for (int threads : { 1, 3, 8 }) {
            const std::string what = std::to_string(g.rows) + " x " + std::to_string(g.columns) + " on "
                                     + std::to_string(threads) + " threads";
            std::vector<double> values(size_t(n), 0.0);
            ASSERT_TRUE(SymmetricBandEigenvalues(n, kd, band.data(), ld, values.data(), threads, threads)) << what;
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(expected[i], values[size_t(i)], 1e-11) << what << " eigenvalue " << i;
            if (first.empty())
                first = values;
            EXPECT_EQ(first, values) << what;
        }
    }
}

// Random symmetric band matrices, of bands narrow, as wide as the chase's blocks allow and full,
// against LAPACK's own band solver (dsbevd) on 1, 3 and 8 threads.
TEST(SymmetricBandEigenvalues, AreLapacksOnRandomBands)
{
    const struct
    {
        int n, kd;
    } cases[] = { { 300, 12 }, { 257, 40 }, { 64, 63 }, { 500, 2 } };
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const auto& c : cases) {
        const int ld = c.kd + 1;
        std::vector<double> band(size_t(ld) * c.n, 0.0);
        for (int j = 0; j < c.n; ++j)
            for (int i = 0; i <= c.kd && j + i < c.n; ++i)
                band[size_t(j) * ld + i] = uniform(random);
        std::vector<double> copy = band, expected(size_t(c.n), 0.0);
        ASSERT_EQ(0,
                  LAPACKE_dsbevd(LAPACK_COL_MAJOR, 'N', 'L', c.n, c.kd, copy.data(), ld, expected.data(), nullptr, 1));
        for (int threads : { 1, 3, 8 }) {
            const std::string what = std::to_string(c.n) + " with band " + std::to_string(c.kd) + " on "
                                     + std::to_string(threads) + " threads";
            std::vector<double> values(size_t(c.n), 0.0);
            ASSERT_TRUE(SymmetricBandEigenvalues(c.n, c.kd, band.data(), ld, values.data(), threads, threads)) << what;
            for (int i = 0; i < c.n; ++i)
                EXPECT_NEAR(expected[size_t(i)], values[size_t(i)], 1e-12) << what << " eigenvalue " << i;
        }
    }
}

// Tridiagonal matrices with known spectra: Toeplitz ones (a + 2b cos(pi k / (n + 1))), the Clement
// matrix (off-diagonal sqrt(i (n - i)), eigenvalues -(n - 1), -(n - 3), .., n - 1), two Toeplitz
// blocks apart, repeated eigenvalues, links too small to move the diagonal, a scale of 10^6 and
// entries near overflow; each on 1, 2 and 8 threads, the same bits on each. A random matrix against
// LAPACK's QR iteration.
TEST(TridiagonalEigenvalues, AreTheKnownSpectraOnAnyNumberOfThreads)
{
    struct Case
    {
        std::string name;
        std::vector<double> d, e, expected;
        double tolerance;
    };
    const auto toeplitz =
        [](int n, double a, double b, std::vector<double>& d, std::vector<double>& e, std::vector<double>& expected) {
        d.insert(d.end(), size_t(n), a);
        e.insert(e.end(), size_t(n - 1), b);
        for (int k = 1; k <= n; ++k)
            expected.push_back(a + 2.0 * b * std::cos(M_PI * k / (n + 1)));
    };
    std::vector<Case> cases;
    {
        Case c { "Toeplitz 300", {}, {}, {}, 1e-12 };
        toeplitz(300, 0.3, -1.1, c.d, c.e, c.expected);
        cases.push_back(c);
    }
    {
        Case c { "Clement 41", std::vector<double>(41, 0.0), {}, {}, 41e-12 };
        for (int i = 1; i < 41; ++i)
            c.e.push_back(std::sqrt(double(i) * (41 - i)));
        for (int k = 0; k <= 40; ++k)
            c.expected.push_back(-40.0 + 2.0 * k);
        cases.push_back(c);
    }
    {
        Case c { "two blocks", {}, {}, {}, 1e-12 };
        toeplitz(30, 0.0, 1.0, c.d, c.e, c.expected);
        c.e.push_back(0.0);
        toeplitz(45, 1.0, 0.5, c.d, c.e, c.expected);
        cases.push_back(c);
    }
    cases.push_back(
        { "repeated", { 2, 5, 2, 5, 2, 5, 2 }, std::vector<double>(6, 0.0), { 2, 2, 2, 2, 5, 5, 5 }, 1e-14 });
    cases.push_back({ "one", { -3.5 }, {}, { -3.5 }, 1e-15 });
    cases.push_back({ "two", { 1, 1 }, { 2 }, { -1, 3 }, 1e-14 });
    {
        Case c { "tiny links", {}, std::vector<double>(19, 1e-170), {}, 1e-14 };
        for (int i = 19; i >= 0; --i)
            c.d.push_back(i);
        for (int i = 0; i < 20; ++i)
            c.expected.push_back(i);
        cases.push_back(c);
    }
    {
        Case c { "scale 1e6", {}, {}, {}, 1e-6 };
        toeplitz(200, 0.0, 1e6, c.d, c.e, c.expected);
        cases.push_back(c);
    }
    // Gershgorin's bounds overflow: the QR iteration takes over.
    cases.push_back(
        { "near overflow", { 1e308, -1e308 }, { 1e308 }, { -std::sqrt(2.0) * 1e308, std::sqrt(2.0) * 1e308 }, 1e295 });
    {
        Case c { "random 2000", {}, {}, {}, 1e-13 };
        std::mt19937 random(76);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        for (int i = 0; i < 2000; ++i) {
            c.d.push_back(uniform(random));
            if (i > 0)
                c.e.push_back(uniform(random));
        }
        std::vector<double> d = c.d, e = c.e;
        ASSERT_EQ(0, LAPACKE_dsterf(2000, d.data(), e.data()));
        c.expected = d;
        cases.push_back(c);
    }
    for (Case& c : cases) {
        std::sort(c.expected.begin(), c.expected.end());
        const int n = int(c.d.size());
        std::vector<double> first;
        for (int threads : { 1, 2, 8 }) {
            const std::string what = c.name + " on " + std::to_string(threads) + " threads";
            std::vector<double> values(size_t(n), 0.0);
            ASSERT_TRUE(TridiagonalEigenvalues(n, c.d.data(), c.e.data(), values.data(), threads)) << what;
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(c.expected[size_t(i)], values[size_t(i)], c.tolerance) << what << " eigenvalue " << i;
            if (first.empty())
                first = values;
            EXPECT_EQ(first, values) << what;
        }
    }
    // An entry that is not a number is refused.
    std::vector<double> values(3, 0.0);
    const std::vector<double> d { 1, 2, 3 }, e { 0.5, 0.5 };
    const std::vector<double> badD { 1, std::nan(""), 3 }, badE { 0.5, HUGE_VAL };
    EXPECT_FALSE(TridiagonalEigenvalues(3, badD.data(), e.data(), values.data(), 1));
    EXPECT_FALSE(TridiagonalEigenvalues(3, d.data(), badE.data(), values.data(), 4));
    EXPECT_TRUE(TridiagonalEigenvalues(0, nullptr, nullptr, values.data(), 4));
}

// (I - rW)^-1 on the band of the reordered grid is the dense inverse of I - rW, for row-standardised
// and binary grids and values of r inside and outside the poles; the ring without a narrow band
// takes the dense inverse itself.
TEST(ShiftedInverse, IsTheDenseInverseOfTheShiftedIdentity)
{
    const struct
    {
        int rows, columns;
        bool standardised;
        double r;
    } cases[] = { { 9, 14, true, 0.7 }, { 9, 14, true, -0.95 }, { 17, 6, false, 0.2 }, { 1, 7, false, -0.4 } };
    QVector<QVector<QPair<int, double>>> ring(12);
    for (int i = 0; i < 12; ++i)
        for (int step : { 3, 6, 9 })
            ring[i] << qMakePair((i + step) % 12, 0.25);
    QVector<SparseWeights> sets;
    QVector<double> rs;
    for (const auto& c : cases) {
        sets << ShuffledRookGrid(c.rows, c.columns, c.standardised, false);
        rs << c.r;
    }
    sets << SparseWeights(ring);
    rs << 0.5;
    for (int k = 0; k < sets.size(); ++k) {
        const SparseWeights& W = sets[k];
        const int n = W.Size();
        velt_matrix shifted(n, n);
        for (int i = 0; i < n; ++i)
            shifted(i, i) = 1.0;
        W.ForEach([&](int row, int column, double w) { shifted(row, column) -= rs[k] * w; });
        velt_matrix dense, banded;
        ASSERT_TRUE(VELT_InvertMatrix(shifted, dense)) << k;
        ASSERT_TRUE(ShiftedInverse(W, rs[k], banded)) << k;
        ASSERT_EQ(n, banded.rows());
        ASSERT_EQ(n, banded.cols());
        double largest = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                largest = std::max(largest, std::fabs(dense(i, j) - banded(i, j)));
        EXPECT_LT(largest, 1e-12) << "case " << k;
    }
}

// The sums the variances take over A^-1 = (I - rW)^-1, against the same sums formed here from the
// dense inverse of I - rW: on row-standardised and binary grids in a shuffled numbering (the band
// path over several blocks), at r inside the poles and outside them (where I - rS is not positive
// definite), on the ring without a narrow band and on a W with no symmetric form; with a solve.
TEST(ShiftedInverseSums, AreThoseOfTheDenseInverse)
{
    const struct
    {
        int rows, columns;
        bool standardised;
        double r;
    } grids[] = { { 9, 14, true, 0.7 },  { 9, 14, true, -0.95 }, { 40, 6, true, 0.99 },
                  { 17, 6, false, 0.2 }, { 9, 14, false, 0.5 },  { 1, 7, false, -0.4 } };
    QVector<SparseWeights> sets;
    QVector<double> rs;
    for (const auto& g : grids) {
        sets << ShuffledRookGrid(g.rows, g.columns, g.standardised, true);
        rs << g.r;
    }
    QVector<QVector<QPair<int, double>>> ring(12);
    for (int i = 0; i < 12; ++i)
        for (int step : { 3, 6, 9 })
            ring[i] << qMakePair((i + step) % 12, 0.25);
    sets << SparseWeights(ring) << Weights({ { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0.5, 0 } });
    rs << 0.5 << 0.3;
    // The binary 9 x 14 grid's largest eigenvalue is 2 cos(pi / 10) + 2 cos(pi / 15) = 3.86, so
    // r = 0.5 lies past its pole.
    const bool bySparseFactors[] = { true, true, true, true, false, true, true, false };
    for (int k = 0; k < sets.size(); ++k) {
        const SparseWeights& W = sets[k];
        const int n = W.Size();
        const velt_matrix dense = W.Dense();
        velt_matrix shifted(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                shifted(i, j) = (i == j ? 1.0 : 0.0) - rs[k] * dense(i, j);
        velt_matrix inverse;
        ASSERT_TRUE(VELT_InvertMatrix(shifted, inverse)) << k;
        const velt_matrix WA = dense * inverse;
        const velt_matrix WW = dense * dense;
        const velt_matrix WtW = (~dense) * dense;
        double trace = 0.0, frobenius = 0.0, withInverse = 0.0, squareTrace = 0.0, crossTrace = 0.0;
        double squareOfProduct = 0.0;
        for (int i = 0; i < n; ++i) {
            trace += WA(i, i);
            for (int j = 0; j < n; ++j) {
                squareOfProduct += WA(i, j) * WA(j, i);
                frobenius += WA(i, j) * WA(i, j);
                withInverse += WA(i, j) * inverse(i, j);
                squareTrace += WW(i, j) * inverse(j, i);
                crossTrace += WtW(i, j) * inverse(j, i);
            }
        }
        velt_matrix M(n, 2);
        for (int i = 0; i < n; ++i) {
            M(i, 0) = 1.0;
            M(i, 1) = std::sin(0.7 * i) + 0.1 * i;
        }
        const velt_matrix expectedSolve = inverse * M;

        const auto expectSums =
            [&](const ShiftedInverseSums& sums, const velt_matrix& solved, const std::string& what) {
            const auto expectClose = [&](double expected, double actual, const char* name) {
                EXPECT_NEAR(expected, actual, 1e-11 * std::max(1.0, std::fabs(expected))) << what << " " << name;
            };
            expectClose(trace, sums.trace, "tr(W A^-1)");
            expectClose(frobenius, sums.frobenius, "tr((W A^-1)'W A^-1)");
            expectClose(squareOfProduct, sums.squareOfProduct, "tr((W A^-1)^2)");
            expectClose(withInverse, sums.withInverse, "sum of W A^-1 * A^-1");
            expectClose(squareTrace, sums.squareTrace, "tr(W W A^-1)");
            expectClose(crossTrace, sums.crossTrace, "tr(W'W A^-1)");
            ASSERT_EQ(n, sums.diagonal.size()) << what;
            ASSERT_EQ(n, solved.rows()) << what;
            ASSERT_EQ(2, solved.cols()) << what;
            for (int i = 0; i < n; ++i) {
                expectClose(WA(i, i), sums.diagonal[i], "diagonal");
                expectClose(expectedSolve(i, 0), solved(i, 0), "A^-1 M");
                expectClose(expectedSolve(i, 1), solved(i, 1), "A^-1 M");
            }
        };
        ShiftedInverseSums sums;
        velt_matrix solved;
        ASSERT_TRUE(SumShiftedInverse(W, rs[k], &M, sums, &solved)) << k;
        expectSums(sums, solved, "case " + std::to_string(k));
        // The sparse factors serve where W has a symmetric form and I - rS is positive definite.
        ShiftedInverseSums sparse;
        velt_matrix sparseSolved;
        ASSERT_EQ(bySparseFactors[k], SparseShiftedInverseSums(W, rs[k], &M, sparse, &sparseSolved)) << k;
        if (bySparseFactors[k])
            expectSums(sparse, sparseSolved, "sparse factors, case " + std::to_string(k));
    }
}

// A set of wide neighbourhoods would fill S^2: the sparse factors decline it (the band or the dense
// inverse take it), while a rook grid's S^2 stays sparse.
TEST(ShiftedInverseSums, SparseFactorsDeclineWideNeighbourhoods)
{
    QVector<QVector<QPair<int, double>>> everyOther(100);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            if (i != j)
                everyOther[i] << qMakePair(j, 1.0 / 99.0);
    ShiftedInverseSums sums;
    EXPECT_FALSE(SparseShiftedInverseSums(SparseWeights(everyOther), 0.5, nullptr, sums, nullptr));
    EXPECT_TRUE(SparseShiftedInverseSums(ShuffledRookGrid(9, 14, true, true), 0.5, nullptr, sums, nullptr));
}

// On a binary rook grid W is symmetric with the eigenvalues l of its closed form, and every sum is
// one over them: tr(W A^-1) = sum l / (1 - rl), tr((W A^-1)^2) = sum (l / (1 - rl))^2, tr(W A^-2) =
// sum l / (1 - rl)^2, tr(W W A^-1) = tr(W'W A^-1) = sum l^2 / (1 - rl). The 35 x 36 grid's band is
// wider than the smallest block.
TEST(ShiftedInverseSums, OfABinaryGridAreSumsOverItsEigenvalues)
{
    const struct
    {
        int rows, columns;
        double r;
    } grids[] = { { 35, 36, 0.24 }, { 35, 36, -0.2 }, { 5, 80, 0.1 } };
    for (const auto& g : grids) {
        const int n = g.rows * g.columns;
        QVector<int> label(n);
        std::iota(label.begin(), label.end(), 0);
        std::reverse(label.begin() + n / 4, label.end());
        double trace = 0.0, frobenius = 0.0, withInverse = 0.0, squareTrace = 0.0;
        for (int i = 1; i <= g.rows; ++i)
            for (int j = 1; j <= g.columns; ++j) {
                const double l = 2 * std::cos(M_PI * i / (g.rows + 1)) + 2 * std::cos(M_PI * j / (g.columns + 1));
                const double f = 1.0 - g.r * l;
                trace += l / f;
                frobenius += (l / f) * (l / f);
                withInverse += l / (f * f);
                squareTrace += l * l / f;
            }
        const SparseWeights W = RookGrid(g.rows, g.columns, false, label);
        int bandwidth = 0;
        BandOrder(W, bandwidth);
        const std::string what =
            std::to_string(g.rows) + " x " + std::to_string(g.columns) + " at " + std::to_string(g.r);
        EXPECT_LT(4 * bandwidth, n) << what;
        ShiftedInverseSums band, sparse;
        ASSERT_TRUE(SumShiftedInverse(W, g.r, nullptr, band, nullptr)) << what;
        ASSERT_TRUE(SparseShiftedInverseSums(W, g.r, nullptr, sparse, nullptr)) << what;
        for (const auto& [sums, path] :
             { std::pair(&band, " on the band"), std::pair(&sparse, " by sparse factors") }) {
            EXPECT_NEAR(trace, sums->trace, 1e-9 * std::fabs(trace)) << what << path;
            EXPECT_NEAR(frobenius, sums->frobenius, 1e-9 * frobenius) << what << path;
            // W is symmetric here: tr((W A^-1)^2) is the same sum.
            EXPECT_NEAR(frobenius, sums->squareOfProduct, 1e-9 * frobenius) << what << path;
            EXPECT_NEAR(withInverse, sums->withInverse, 1e-9 * std::fabs(withInverse)) << what << path;
            EXPECT_NEAR(squareTrace, sums->squareTrace, 1e-9 * squareTrace) << what << path;
            EXPECT_NEAR(squareTrace, sums->crossTrace, 1e-9 * squareTrace) << what << path;
        }
    }
}

// The ends of the spectrum by Lanczos against closed forms: binary rook grids (2 cos(pi i / (r + 1))
// + 2 cos(pi j / (c + 1))), their row-standardised forms (1 and, being bipartite, -1), the king's
// graph of queen contiguity ((1 + 2 cos a)(1 + 2 cos b) - 1), two paths apart, a diagonal matrix and
// nothing at all.
TEST(SymmetricSpectrumEnds, AreTheClosedForms)
{
    const auto rookEnds = [](int rows, int columns) {
        const double top = 2 * std::cos(M_PI / (rows + 1)) + 2 * std::cos(M_PI / (columns + 1));
        return std::make_pair(-top, top);
    };
    const auto lowerOf = [](const SparseWeights& W) {
        std::vector<SparseSymmetricEntry> lower;
        W.ForEach([&](int r, int c, double w) {
            if (r >= c)
                lower.push_back({ r, c, SymmetricWeight(W, r, c, w) });
        });
        return lower;
    };
    struct Case
    {
        std::string name;
        int n;
        std::vector<SparseSymmetricEntry> lower;
        double smallest, largest;
    };
    std::vector<Case> cases;
    for (const auto& g : { std::make_pair(1, 7), std::make_pair(9, 14), std::make_pair(100, 100) }) {
        const std::string size = std::to_string(g.first) + " x " + std::to_string(g.second);
        const auto ends = rookEnds(g.first, g.second);
        cases.push_back({ "rook " + size, g.first * g.second, lowerOf(ShuffledRookGrid(g.first, g.second, false, true)),
                          ends.first, ends.second });
        cases.push_back({ "standardised rook " + size, g.first * g.second,
                          lowerOf(ShuffledRookGrid(g.first, g.second, true, false)), -1.0, 1.0 });
    }
    // The king's graph on m x m, its ends taken over all the closed form's eigenvalues.
    const int m = 12;
    std::vector<SparseSymmetricEntry> king;
    double kingSmallest = 1e300, kingLargest = -1e300;
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c) {
            for (const auto& step :
                 { std::make_pair(0, 1), std::make_pair(1, -1), std::make_pair(1, 0), std::make_pair(1, 1) }) {
                const int r2 = r + step.first, c2 = c + step.second;
                if (r2 < m && c2 >= 0 && c2 < m)
                    king.push_back({ r2 * m + c2, r * m + c, 1.0 });
            }
            const double a = 1 + 2 * std::cos(M_PI * (r + 1) / (m + 1)), b = 1 + 2 * std::cos(M_PI * (c + 1) / (m + 1));
            kingSmallest = std::min(kingSmallest, a * b - 1);
            kingLargest = std::max(kingLargest, a * b - 1);
        }
    cases.push_back({ "king 12 x 12", m * m, king, kingSmallest, kingLargest });
    // Paths of 3 and 5 nodes: 2 cos(pi k / 4) and 2 cos(pi k / 6).
    std::vector<SparseSymmetricEntry> paths = { { 1, 0, 1.0 }, { 2, 1, 1.0 } };
    for (int i = 3; i < 7; ++i)
        paths.push_back({ i + 1, i, 1.0 });
    cases.push_back({ "two paths", 8, paths, -2 * std::cos(M_PI / 6), 2 * std::cos(M_PI / 6) });
    cases.push_back({ "diagonal", 3, { { 0, 0, 0.5 }, { 1, 1, -0.25 }, { 2, 2, 0.125 } }, -0.25, 0.5 });
    cases.push_back({ "empty", 4, {}, 0.0, 0.0 });
    for (const Case& c : cases) {
        double smallest = 1.0, largest = -1.0;
        ASSERT_TRUE(SymmetricSpectrumEnds(c.n, c.lower, smallest, largest)) << c.name;
        EXPECT_NEAR(c.smallest, smallest, 1e-13 * std::max(1.0, std::fabs(c.smallest))) << c.name;
        EXPECT_NEAR(c.largest, largest, 1e-13 * std::max(1.0, std::fabs(c.largest))) << c.name;
    }
}

// log|I - rW| and its slope from sparse factors are those of the eigenvalues on a row-standardised
// grid, whose symmetric similar form the factors take.
TEST(SparseJacobian, IsTheEigenvaluesLogDeterminantAndSlope)
{
    const SparseWeights W = ShuffledRookGrid(9, 14, true, true);
    QVector<double> re, im;
    ASSERT_TRUE(WeightEigenvalues(W, re, im));
    const std::unique_ptr<SparseJacobian> sparse = SparseJacobian::Of(W);
    ASSERT_TRUE(sparse);
    for (double r : { -0.99, -0.3, 0.0, 0.45, 0.9999 }) {
        const LogDeterminant expected = LogDetByEigenvalues(re, im, r);
        const std::optional<LogDeterminant> at = sparse->At(r);
        ASSERT_TRUE(at.has_value()) << r;
        EXPECT_NEAR(expected.value, at->value, 1e-11 * std::max(1.0, std::fabs(expected.value))) << r;
        EXPECT_NEAR(expected.first, at->first, 1e-11 * std::max(1.0, std::fabs(expected.first))) << r;
        EXPECT_TRUE(std::isnan(at->second)) << r;
    }
    EXPECT_FALSE(sparse->At(1.01).has_value());
    // A set whose links run one way only has no symmetric similar form.
    EXPECT_FALSE(SparseJacobian::Of(Weights({ { 0, 1 }, { 0, 0 } })));
}

// The largest eigenvalue is known to be 1 only for rows that sum to 1 (or are empty) over
// nonnegative weights with no object linked to itself; the iteration agrees there.
TEST(SparseJacobian, KnowsTheLargestEigenvalueOfRowStandardisedSetsOnly)
{
    const struct
    {
        const char* what;
        SparseWeights W;
        bool known;
    } cases[] = {
        { "row-standardised grid", ShuffledRookGrid(9, 14, true, true), true },
        { "binary grid", ShuffledRookGrid(9, 14, false, true), false },
        { "standardised path with an island",
          Weights({ { 0, 1, 0, 0 }, { 0.5, 0, 0.5, 0 }, { 0, 1, 0, 0 }, { 0, 0, 0, 0 } }), true },
        { "a link to itself", Weights({ { 0.5, 0.5, 0 }, { 0.5, 0, 0.5 }, { 0, 1, 0 } }), false },
        { "a negative weight", Weights({ { 0, -1 }, { -1, 0 } }), false },
        { "rows summing to 2", Weights({ { 0, 2 }, { 2, 0 } }), false },
    };
    for (const auto& c : cases) {
        const std::unique_ptr<SparseJacobian> sparse = SparseJacobian::Of(c.W);
        ASSERT_TRUE(sparse) << c.what;
        double known = 0.0, smallest = 0.0, largest = 0.0;
        EXPECT_EQ(c.known, sparse->KnowsLargest(known)) << c.what;
        ASSERT_TRUE(sparse->SpectrumEnds(smallest, largest)) << c.what;
        if (c.known) {
            EXPECT_EQ(1.0, known) << c.what;
            EXPECT_NEAR(1.0, largest, 1e-13) << c.what;
            EXPECT_LT(smallest, -1.0 / (c.W.Size() - 1)) << c.what;
        }
    }
}

// At rho = 0 with nothing on W's diagonal, diag(W (I - rho W)^-1) is 0 and the spatial tests'
// correction vanishes: both are the plain Breusch-Pagan statistic.
TEST(SpatialBreuschPagan, AtZeroIsThePlainTest)
{
    const SparseWeights W = Weights({
        { 0, 1, 0, 1 },
        { 1, 0, 1, 0 },
        { 0, 1, 0, 1 },
        { 1, 0, 1, 0 },
    });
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
