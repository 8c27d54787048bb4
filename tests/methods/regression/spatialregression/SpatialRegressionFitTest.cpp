// The spatial regression fits on columbus and NY8 with queen contiguity, row-standardised and
// binary, read through the program's GWT reader: least squares and its diagnostics as lm, spdep,
// lmtest and tseries give them, the lag and error models as spatialreg's lagsarlm and errorsarlm
// (method "eigen") do, R's AIC counting two parameters more (spatialreg.R), the error model's test
// for a remaining lag as worked in R from dense matrices (error_lm_lag.R); and the kernels against
// closed forms: the log-determinant against a direct determinant and its derivatives against
// differences, the search bounds and the bisection's stop.

#include "LocalStatsFixture.h"
#include "SpatialReference.h"

#include "MatrixAPI.h"
#include "SparseJacobian.h"
#include "SpatialRegressionFit.h"
#include "SpatialRegressionKernels.h"
#include "VELT_Progress.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <dlfcn.h>

#include <cmath>

namespace {

void ExpectClose(double expected, double actual, double tolerance, const std::string& what)
{
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::max(1.0, std::fabs(expected)))
        << what << ": expected " << expected << " got " << actual;
}

void ExpectClose(const QVector<double>& expected, const velt_vector& actual, double tolerance, const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        ExpectClose(expected[i], actual[i], tolerance, what + " " + std::to_string(i));
}

QVector<double> Estimates(const QVector<CoefficientTest>& tests, bool errors)
{
    QVector<double> values;
    for (const CoefficientTest& test : tests)
        values << (errors ? test.standardError : test.estimate);
    return values;
}

// The five Lagrange multiplier tests as lm.LMtests gives them: statistic and p value.
void ExpectMultiplierTests(const SpatialReference& c, const OLSDependenceTests& tests)
{
    const struct
    {
        const char* key;
        TestResult result;
    } dependence[] = { { "lm.LMerr", tests.error },
                       { "lm.LMlag", tests.lag },
                       { "lm.RLMerr", tests.robustError },
                       { "lm.RLMlag", tests.robustLag },
                       { "lm.SARMA", tests.sarma } };
    for (const auto& test : dependence) {
        ExpectClose(c.Value(QString::fromLatin1(test.key), 0), test.result.value, 1e-9, test.key);
        ExpectClose(c.Value(QString::fromLatin1(test.key), 1), test.result.p, 1e-9, test.key + std::string(" p"));
    }
}

velt_vector Vector(const QVector<double>& values)
{
    velt_vector v(values.size());
    for (int i = 0; i < values.size(); ++i)
        v[i] = values[i];
    return v;
}

class SpatialFit : public LocalStatsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    const SpatialReference& Reference() const
    {
        const auto found = SpatialReferences().find(QString::fromLatin1(GetParam()));
        EXPECT_NE(SpatialReferences().end(), found);
        return *found;
    }

    // sparse: log|I - rW| from sparse factors and the spectrum's ends in place of the eigenvalues.
    SpatialRegressionFit Fit(SpatialRegressionType type, bool zeroIntercept = false, bool sparse = false)
    {
        const SpatialReference& c = Reference();
        const int geography = Points(c.n());
        const int set = GwtWeights(geography, c.GwtPath());
        EXPECT_GE(set, 0);
        QVector<int> valid;
        for (int i = 0; i < c.n(); ++i)
            valid << i;
        Interval interval;
        interval.startTime = 0;
        interval.endTime = 100;
        VELT_Progress progress("Spatial regression", "Calculating regression...", "Cancel");
        SpatialRegressionInput input;
        EXPECT_EQ(WeightMatrixResult::Built,
                  BuildSpatialWeightMatrix(c.n(), set, valid, QSet<int>(), interval, input.W));
        if (sparse) {
            input.sparseJacobian = SparseJacobian::Of(input.W);
            EXPECT_TRUE(input.sparseJacobian);
        } else {
            EXPECT_TRUE(WeightEigenvalues(input.W, input.realParts, input.imaginaryParts));
        }
        input.X = c.X();
        if (zeroIntercept)
            VELT_RemoveMatrixCol(input.X, 0);
        input.zeroIntercept = zeroIntercept;
        input.y = c.Y();
        input.type = type;
        input.intervalText = QStringLiteral("[0, 100]");
        input.timeText = QStringLiteral("50");
        SpatialRegressionFit fit;
        VELT_Progress::PushProgressBarSection();
        EXPECT_EQ(EstimationOutcome::Fitted, EstimateSpatialRegression(input, fit))
            << recorder.log.join("\n").toStdString();
        return fit;
    }
};

TEST_P(SpatialFit, LeastSquaresAndItsDiagnosticsAreRs)
{
    const SpatialReference& c = Reference();
    const SpatialRegressionFit fit = Fit(SpatialRegressionType::OLS);
    const auto figure = [&](const char* key) { return c.Figure(QString::fromLatin1(key)); };
    const auto value = [&](const char* key, int i = 0) { return c.Value(QString::fromLatin1(key), i); };
    ExpectClose(figure("ols.beta"), Vector(Estimates(fit.coefficients, false)), 1e-9, "beta");
    ExpectClose(figure("ols.se"), Vector(Estimates(fit.coefficients, true)), 1e-9, "se");
    ExpectClose(value("ols.loglik"), fit.logLikelihood, 1e-9, "log-likelihood");
    ExpectClose(value("ols.sigma2ml"), fit.sigma2ML, 1e-9, "sigma2 (ML)");
    ExpectClose(value("ols.r2"), fit.r2, 1e-9, "R2");
    ExpectClose(value("ols.adjr2"), fit.adjustedR2, 1e-9, "adjusted R2");
    ExpectClose(value("ols.F"), fit.F, 1e-9, "F");
    ExpectClose(value("ols.Fp"), fit.Fp, 1e-7, "F p");
    ExpectClose(figure("ols.fitted"), fit.estimatedMean, 1e-9, "fitted");
    ExpectClose(figure("ols.sefit"), fit.meanStandardErrors, 1e-9, "standard error of the mean");
    ExpectClose(value("ols.kappa"), fit.conditionNumber, 1e-9, "condition number");
    // The AIC counts the coefficients only, where R counts sigma2 too.
    ExpectClose(2.0 * c.k() - 2.0 * value("ols.loglik"), fit.aic, 1e-9, "AIC");

    ExpectMultiplierTests(c, fit.dependence);
    ExpectClose(value("moran", 0), fit.moran.I, 1e-9, "Moran's I");
    ExpectClose(value("moran", 1), fit.moran.z, 1e-9, "Moran's z");
    ExpectClose(value("moran", 2), fit.moran.p, 1e-9, "Moran's p");

    ExpectClose(value("bp", 0), fit.heteroskedasticity.breuschPagan.value, 1e-9, "Breusch-Pagan");
    EXPECT_EQ(int(value("bp", 1)), fit.heteroskedasticity.df);
    ExpectClose(value("bp", 2), fit.heteroskedasticity.breuschPagan.p, 1e-9, "Breusch-Pagan p");
    ExpectClose(value("kb", 0), fit.heteroskedasticity.koenkerBassett.value, 1e-9, "Koenker-Bassett");
    ExpectClose(value("kb", 2), fit.heteroskedasticity.koenkerBassett.p, 1e-9, "Koenker-Bassett p");
    ExpectClose(value("white", 0), fit.white.value, 1e-9, "White");
    EXPECT_EQ(int(value("white", 1)), fit.whiteColumns - 1);
    ExpectClose(value("white", 2), fit.white.p, 1e-9, "White p");
    ExpectClose(value("jb", 0), fit.jarqueBera.value, 1e-9, "Jarque-Bera");
    ExpectClose(value("jb", 1), fit.jarqueBera.p, 1e-9, "Jarque-Bera p");
}

TEST_P(SpatialFit, WithoutAnInterceptFTakesKDegreesOfFreedom)
{
    // lm without the intercept tests F on k and N - k degrees of freedom; R-squared is taken about
    // the means and may be anything.
    const SpatialReference& c = Reference();
    const SpatialRegressionFit fit = Fit(SpatialRegressionType::OLS, true);
    ExpectClose(c.Figure(QStringLiteral("ols0.beta")), Vector(Estimates(fit.coefficients, false)), 1e-9, "beta");
    ExpectClose(c.Value(QStringLiteral("ols0.F")), fit.F, 1e-9, "F");
    ExpectClose(c.Value(QStringLiteral("ols0.Fp")), fit.Fp, 1e-7, "F p");
    ExpectClose(c.Value(QStringLiteral("ols0.r2")), fit.r2, 1e-9, "R2");
    EXPECT_EQ(c.k() - 1, fit.bpDf);
}

TEST_P(SpatialFit, LagModelIsLagsarlms)
{
    const SpatialReference& c = Reference();
    const SpatialRegressionFit fit = Fit(SpatialRegressionType::Lag);
    const auto figure = [&](const char* key) { return c.Figure(QString::fromLatin1(key)); };
    const auto value = [&](const char* key, int i = 0) { return c.Value(QString::fromLatin1(key), i); };
    ExpectClose(value("lag.rho"), fit.spatial.estimate, 1e-6, "rho");
    ExpectClose(value("lag.rhose"), fit.spatial.standardError, 1e-6, "se(rho)");
    ExpectClose(figure("lag.beta"), Vector(Estimates(fit.coefficients, false)), 1e-6, "beta");
    ExpectClose(figure("lag.se"), Vector(Estimates(fit.coefficients, true)), 1e-6, "se");
    ExpectClose(value("lag.loglik"), fit.logLikelihood, 1e-6, "log-likelihood");
    ExpectClose(value("lag.sigma2"), fit.sigma2ML, 1e-6, "sigma2");
    ExpectClose(value("lag.lr", 0), fit.likelihoodRatio.value, 1e-6, "LR");
    ExpectClose(value("lag.lr", 1), fit.likelihoodRatio.p, 1e-6, "LR p");
    ExpectClose(value("lag.aic") - 2.0, fit.aic, 1e-6, "AIC");
    // The bisection leaves rho within 2e-8 of the root, and on NY8's binary W this statistic moves
    // by 4.7e-6 for every 1e-8 of rho (worked in R from the same formula at rho +- 1e-8).
    ExpectClose(value("lag.lmerr", 0), fit.remainingDependence.value, 2e-5, "LM error");
    ExpectClose(value("lag.lmerr", 1), fit.remainingDependence.p, 2e-5, "LM error p");
    ExpectClose(figure("lag.mean"), fit.estimatedMean, 1e-6, "reduced-form mean");
    ExpectClose(figure("lag.fitted"), fit.lesagePace, 1e-6, "fitted mean");
    ExpectClose(figure("lag.residuals"), fit.residuals, 1e-6, "residuals");
    ExpectClose(figure("lag.sefit"), fit.meanStandardErrors, 1e-6, "standard error of the mean");
}

TEST_P(SpatialFit, ErrorModelIsErrorsarlms)
{
    const SpatialReference& c = Reference();
    const SpatialRegressionFit fit = Fit(SpatialRegressionType::Error);
    const auto figure = [&](const char* key) { return c.Figure(QString::fromLatin1(key)); };
    const auto value = [&](const char* key, int i = 0) { return c.Value(QString::fromLatin1(key), i); };
    ExpectClose(value("err.lambda"), fit.spatial.estimate, 1e-6, "lambda");
    ExpectClose(value("err.lambdase"), fit.spatial.standardError, 1e-6, "se(lambda)");
    ExpectClose(figure("err.beta"), Vector(Estimates(fit.coefficients, false)), 1e-6, "beta");
    ExpectClose(figure("err.se"), Vector(Estimates(fit.coefficients, true)), 1e-6, "se");
    ExpectClose(value("err.loglik"), fit.logLikelihood, 1e-6, "log-likelihood");
    ExpectClose(value("err.sigma2"), fit.sigma2ML, 1e-6, "sigma2");
    ExpectClose(value("err.lr", 0), fit.likelihoodRatio.value, 1e-6, "LR");
    ExpectClose(value("err.lr", 1), fit.likelihoodRatio.p, 1e-6, "LR p");
    // R counts lambda and sigma2, the error model's AIC neither.
    ExpectClose(value("err.aic") - 4.0, fit.aic, 1e-6, "AIC");
    // The test for a remaining spatial lag, by tests/data/spatialreg/error_lm_lag.R from dense
    // matrices at errorsarlm's estimates; 2e-8 of lambda moves it by up to 8.3e-6 (NY8, binary).
    const QMap<QString, QPair<double, double>> lagTests {
        { QStringLiteral("columbus_W"), { 1.968102916782168, 0.16064937069625213 } },
        { QStringLiteral("columbus_B"), { 0.027062322147942752, 0.86933258904661403 } },
        { QStringLiteral("ny8_W"), { 3.6899262200731178, 0.054742037660045095 } },
        { QStringLiteral("ny8_B"), { 1.4588718841023487, 0.22710970109449058 } },
    };
    ASSERT_TRUE(lagTests.contains(c.name));
    ExpectClose(lagTests[c.name].first, fit.remainingDependence.value, 1e-5, "LM lag");
    ExpectClose(lagTests[c.name].second, fit.remainingDependence.p, 1e-5, "LM lag p");
    ExpectClose(figure("err.u"), fit.residuals, 1e-6, "residuals y - Xb");
    ExpectClose(figure("err.lesage"), fit.lesagePace, 1e-6, "Xb + lambda W u");
    ExpectClose(figure("err.sefit"), fit.meanStandardErrors, 1e-6, "standard error of the mean");
}

// The sparse log-determinant leaves the bisection's every step where the eigenvalues do, so the two
// give one fit to far below the bisection's own stop, and so lagsarlm's and errorsarlm's figures.
TEST_P(SpatialFit, SparseFactorsGiveTheEigenvaluesFits)
{
    for (SpatialRegressionType type : { SpatialRegressionType::Lag, SpatialRegressionType::Error }) {
        const std::string model = type == SpatialRegressionType::Lag ? "lag " : "error ";
        const SpatialRegressionFit dense = Fit(type);
        const SpatialRegressionFit sparse = Fit(type, false, true);
        ExpectClose(dense.spatial.estimate, sparse.spatial.estimate, 1e-9, model + "parameter");
        ExpectClose(dense.spatial.standardError, sparse.spatial.standardError, 1e-9, model + "its error");
        ExpectClose(dense.spatial.p, sparse.spatial.p, 1e-9, model + "its p");
        ExpectClose(dense.logLikelihood, sparse.logLikelihood, 1e-9, model + "log-likelihood");
        ExpectClose(dense.sigma2ML, sparse.sigma2ML, 1e-9, model + "sigma2");
        ExpectClose(dense.likelihoodRatio.value, sparse.likelihoodRatio.value, 1e-9, model + "LR");
        ExpectClose(dense.remainingDependence.value, sparse.remainingDependence.value, 1e-9, model + "LM");
        ExpectClose(dense.spatialBreuschPagan.value, sparse.spatialBreuschPagan.value, 1e-9, model + "spatial BP");
        ExpectClose(Estimates(dense.coefficients, false), Vector(Estimates(sparse.coefficients, false)), 1e-9,
                    model + "beta");
        ExpectClose(Estimates(dense.coefficients, true), Vector(Estimates(sparse.coefficients, true)), 1e-9,
                    model + "se");
        ASSERT_EQ(dense.meanStandardErrors.size(), sparse.meanStandardErrors.size());
        for (int i = 0; i < dense.meanStandardErrors.size(); ++i) {
            ExpectClose(dense.estimatedMean[i], sparse.estimatedMean[i], 1e-9, model + "mean");
            ExpectClose(dense.meanStandardErrors[i], sparse.meanStandardErrors[i], 1e-9, model + "its error");
        }
    }
}

// The dense algebra (inverses, eigenvalues, products) runs on the BLAS threads and the thread pool:
// 1, 2 and 8 of them give the same fits to 1e-12.
TEST_P(SpatialFit, ThreadCountsGiveTheSameFits)
{
    using SetThreads = void (*)(int);
    const auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
    const auto getThreads = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
    if (!setThreads || !getThreads)
        GTEST_SKIP() << "the BLAS in use has no thread setting";
    const int threads = getThreads();
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    for (SpatialRegressionType type : { SpatialRegressionType::Lag, SpatialRegressionType::Error }) {
        QVector<SpatialRegressionFit> fits;
        for (int count : { 1, 2, 8 }) {
            setThreads(count);
            QThreadPool::globalInstance()->setMaxThreadCount(count);
            fits << Fit(type);
        }
        for (int f = 1; f < fits.size(); ++f) {
            const std::string what = (type == SpatialRegressionType::Lag ? "lag, " : "error, ") + std::to_string(f);
            ExpectClose(fits[0].spatial.estimate, fits[f].spatial.estimate, 1e-12, what + " parameter");
            ExpectClose(fits[0].spatial.standardError, fits[f].spatial.standardError, 1e-12, what + " its error");
            ExpectClose(fits[0].logLikelihood, fits[f].logLikelihood, 1e-12, what + " log-likelihood");
            ExpectClose(fits[0].remainingDependence.value, fits[f].remainingDependence.value, 1e-12, what + " LM");
            for (int i = 0; i < fits[0].estimatedMean.size(); ++i) {
                ExpectClose(fits[0].estimatedMean[i], fits[f].estimatedMean[i], 1e-12, what + " mean");
                ExpectClose(fits[0].meanStandardErrors[i], fits[f].meanStandardErrors[i], 1e-12, what + " error");
            }
        }
    }
    setThreads(threads);
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
}

INSTANTIATE_TEST_SUITE_P(QueenContiguity, SpatialFit, ::testing::Values("columbus_W", "columbus_B", "ny8_W", "ny8_B"));

// Moran's I of the least-squares residuals with its moments, and the Lagrange multiplier tests, on
// a nearest-neighbour set whose links and weights are asymmetric and on its symmetric binary
// closure, as lm.morantest and lm.LMtests give them (moments.R).
class ResidualTests : public SpatialFit
{
};

TEST_P(ResidualTests, MoranMomentsAndMultiplierTestsAreSpdeps)
{
    const SpatialReference& c = Reference();
    const SpatialRegressionFit fit = Fit(SpatialRegressionType::OLS);
    const QVector<double> moran = c.Figure(QStringLiteral("moran"));
    ASSERT_EQ(5, moran.size());
    ExpectClose(moran[0], fit.moran.I, 1e-9, "Moran's I");
    ExpectClose(moran[1], fit.moran.expectation, 1e-9, "E(I)");
    ExpectClose(moran[2], fit.moran.variance, 1e-9, "Var(I)");
    ExpectClose(moran[3], fit.moran.z, 1e-9, "Moran's z");
    ExpectClose(moran[4], fit.moran.p, 1e-9, "Moran's p");
    ExpectMultiplierTests(c, fit.dependence);
}

INSTANTIATE_TEST_SUITE_P(NearestNeighbours, ResidualTests, ::testing::Values("moments_knn", "moments_sym"));

} // namespace

// On a row-standardised grid a checkerboard outcome pulls the spatial parameter below 0, where the
// search is bounded by W's smallest eigenvalue, which the sparse path finds only then; it gives
// the eigenvalues' fit there too. A smooth outcome keeps it above 0, bounded by the largest, 1.
class SpatialFitOnAGrid : public LocalStatsTest
{
};

TEST_F(SpatialFitOnAGrid, SparseFactorsGiveTheEigenvaluesFitOnEitherSideOfZero)
{
    const int side = 14, n = side * side;
    QVector<QVector<QPair<int, double>>> rows(n);
    for (int i = 0; i < n; ++i) {
        const int r = i / side, c = i % side;
        for (const auto& [dr, dc] : { std::pair(-1, 0), std::pair(1, 0), std::pair(0, -1), std::pair(0, 1) })
            if (r + dr >= 0 && r + dr < side && c + dc >= 0 && c + dc < side)
                rows[i] << qMakePair((r + dr) * side + c + dc, 1.0);
        for (auto& link : rows[i])
            link.second = 1.0 / rows[i].size();
    }
    for (const bool checkerboard : { true, false }) {
        velt_matrix X(n, 2);
        velt_vector y(n);
        for (int i = 0; i < n; ++i) {
            const int r = i / side, c = i % side;
            X(i, 0) = 1.0;
            X(i, 1) = std::sin(0.37 * i);
            const double pattern = checkerboard ? ((r + c) % 2 ? 2.0 : -2.0) : std::sin(0.4 * r) + std::cos(0.3 * c);
            y[i] = pattern + X(i, 1) + 0.3 * std::cos(1.3 * i);
        }
        for (SpatialRegressionType type : { SpatialRegressionType::Lag, SpatialRegressionType::Error }) {
            const std::string what = std::string(checkerboard ? "checkerboard " : "smooth ")
                                     + (type == SpatialRegressionType::Lag ? "lag" : "error");
            SpatialRegressionFit fits[2];
            for (int sparse = 0; sparse < 2; ++sparse) {
                VELT_Progress progress("Spatial regression", "Calculating regression...", "Cancel");
                SpatialRegressionInput input;
                input.W = SparseWeights(rows);
                if (sparse) {
                    input.sparseJacobian = SparseJacobian::Of(input.W);
                    ASSERT_TRUE(input.sparseJacobian) << what;
                    double largest = 0.0;
                    ASSERT_TRUE(input.sparseJacobian->KnowsLargest(largest)) << what;
                    EXPECT_EQ(1.0, largest) << what;
                } else {
                    ASSERT_TRUE(WeightEigenvalues(input.W, input.realParts, input.imaginaryParts)) << what;
                }
                input.X = X;
                input.y = y;
                input.type = type;
                input.intervalText = QStringLiteral("[0, 100]");
                input.timeText = QStringLiteral("50");
                VELT_Progress::PushProgressBarSection();
                ASSERT_EQ(EstimationOutcome::Fitted, EstimateSpatialRegression(input, fits[sparse])) << what;
            }
            EXPECT_EQ(checkerboard, fits[0].spatial.estimate < 0.0) << what << " " << fits[0].spatial.estimate;
            ExpectClose(fits[0].spatial.estimate, fits[1].spatial.estimate, 1e-9, what + " parameter");
            ExpectClose(fits[0].spatial.standardError, fits[1].spatial.standardError, 1e-9, what + " its error");
            ExpectClose(fits[0].logLikelihood, fits[1].logLikelihood, 1e-9, what + " log-likelihood");
            ExpectClose(Estimates(fits[0].coefficients, true), Vector(Estimates(fits[1].coefficients, true)), 1e-9,
                        what + " se");
        }
    }
}

// The bounded search takes every step Bisect takes, so its estimate is Bisect's to the bit, with
// fewer points where g is taken when h falls near the root; g is the slope of log|I - rW| over a
// real spectrum, h is a falling, a rising and a wavy rest (the last with several roots of g + h).
TEST(BisectBySlopeBounds, TakesBisectsStepsWithFewerEvaluations)
{
    QVector<double> eigenvalues;
    for (int k = 1; k <= 40; ++k)
        eigenvalues << std::cos(k * M_PI / 41.0);
    const auto g = [&](double r) {
        double sum = 0.0;
        for (double l : eigenvalues)
            sum -= l / (1.0 - r * l);
        return sum;
    };
    const struct
    {
        const char* what;
        std::function<double(double)> h;
        bool fewer;
    } cases[] = {
        { "falling rest", [](double r) { return 12.0 - 30.0 * r; }, true },
        { "rising rest", [](double r) { return 6.0 + 15.0 * r; }, false },
        { "wavy rest", [](double r) { return 4.0 + 25.0 * std::sin(9.0 * r); }, false },
        { "negative side", [](double r) { return -9.0 - 20.0 * r; }, true },
    };
    // g'(0) = -sum of the squared eigenvalues, for the search that starts with Newton's step.
    double curvature = 0.0;
    for (double l : eigenvalues)
        curvature -= l * l;
    for (const auto& c : cases)
        for (const double atZero : { std::numeric_limits<double>::quiet_NaN(), curvature }) {
            const std::string what = std::string(c.what) + (std::isnan(atZero) ? "" : ", from Newton's step");
            int plainCount = 0, boundedCount = 0;
            double plain = 0.0, bounded = 0.0;
            bool failed = false;
            ASSERT_TRUE(Bisect(
                -0.9999, 0.9999,
                [&](double r, double& slope) {
                ++plainCount;
                slope = g(r) + c.h(r);
                return true;
                },
                [](int) { return true; }, plain, failed))
                << c.what;
            ASSERT_TRUE(BisectBySlopeBounds(
                -0.9999, 0.9999,
                [&](double r, double& slope) {
                slope = g(r);
                return true;
                },
                [&](double r, double& rest) {
                rest = c.h(r);
                return true;
            },
                        [](int) { return true; }, bounded, failed, &boundedCount, atZero))
                << what;
            EXPECT_EQ(plain, bounded) << what;
            // A rising rest settles few steps: the secant stops at once, for at most a few points more.
            if (c.fewer)
                EXPECT_LE(boundedCount, plainCount / 2) << what << ": " << boundedCount << " of " << plainCount;
            else
                EXPECT_LE(boundedCount, plainCount + 3) << what << ": " << boundedCount << " of " << plainCount;
        }
}
