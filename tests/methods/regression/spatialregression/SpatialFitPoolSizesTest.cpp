// The spatial lag and error fits of a 60 x 60 rook grid, past the size where the fits take sparse
// Cholesky factors, on thread pools of 1, 2, 3 and 8 threads: each ends, within a bound, with
// spatialreg's figures (lagsarlm and errorsarlm, method "eigen", tests/data/spatialreg/rook60.R)
// and with the same figures on every pool. The sums of the variances take three selected inverses
// side by side on the pool, and each inverse shares its subtrees out over the same pool.

#include "LocalStatsFixture.h"
#include "Deadline.h"
#include "PoolThreads.h"
#include "SpatialReference.h"

#include "SparseJacobian.h"
#include "SpatialRegressionFit.h"
#include "VELT_Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// RookRows and GridData both number cells by this side, giving n = 3600, and the reference figures
// in rook60.txt hold for this size only.
constexpr int Side = 60;

void ExpectClose(double expected, double actual, double tolerance, const std::string& what)
{
    // The tolerance is relative above 1 and absolute below it: at 1e-6 an expected 200 may be off
    // by 2e-4, an expected 0.5 by 1e-6.
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::max(1.0, std::fabs(expected)))
        << what << ": expected " << expected << " got " << actual;
}

// Cell i = Side r + c has its rook neighbours, each weighted 1 / their count.
QVector<QVector<QPair<int, double>>> RookRows()
{
    QVector<QVector<QPair<int, double>>> rows(Side * Side);
    for (int i = 0; i < Side * Side; ++i) {
        const int r = i / Side, c = i % Side;
        // The four tests run up, left, right, down, so a row's links come out in ascending column
        // order. Their weights stay 0 until the count is known.
        if (r > 0)
            rows[i] << qMakePair(i - Side, 0.0);
        if (c > 0)
            rows[i] << qMakePair(i - 1, 0.0);
        if (c < Side - 1)
            rows[i] << qMakePair(i + 1, 0.0);
        if (r < Side - 1)
            rows[i] << qMakePair(i + Side, 0.0);
        // Corners get weights of 1/2, edges 1/3 and inner cells 1/4, so each row sums to 1.
        for (auto& link : rows[i])
            link.second = 1.0 / rows[i].size();
    }
    return rows;
}

// The regressors and the lag process of rook60.R.
void GridData(const QVector<QVector<QPair<int, double>>>& rows, velt_matrix& X, velt_vector& y)
{
    const int n = Side * Side;
    // Filled with ones so that column 0 serves as the intercept; the loop below writes columns 1
    // and 2 only.
    X = velt_matrix(n, 3, 1.0);
    velt_vector term(n);
    for (int i = 0; i < n; ++i) {
        const int r = i / Side, c = i % Side;
        X(i, 1) = std::sin(0.37 * i) + 0.5 * std::cos(0.05 * r);
        X(i, 2) = std::cos(0.23 * i) + double(c) / Side;
        const double v = 43758.5453 * std::sin(12.9898 * i + 1);
        term[i] = 1.0 + 0.8 * X(i, 1) - 0.5 * X(i, 2) + 2.0 * (v - std::floor(v)) - 1.0;
    }
    y = term;
    // Sums (0.5 W)^k u for k = 0 to 79, the series of (I - 0.5 W)^-1 u, without solving a system.
    // As W's rows sum to 1, each power at least halves the largest possible entry, and the tail
    // left out is below 2^-79 of u's largest.
    for (int power = 1; power < 80; ++power) {
        velt_vector next(n);
        for (int i = 0; i < n; ++i)
            for (const QPair<int, double>& link : rows[i])
                next[i] += 0.5 * link.second * term[link.first];
        // Replaced only once next is complete; updating in place would mix two powers of W.
        term = next;
        for (int i = 0; i < n; ++i)
            y[i] += term[i];
    }
}

class SpatialFitPoolSizes : public LocalStatsTest
{
protected:
    // Builds weights, factors and data anew on each call, so all of that work runs on the pool the
    // caller has set up. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    SpatialRegressionFit Fit(SpatialRegressionType type)
    {
        const QVector<QVector<QPair<int, double>>> rows = RookRows();
        VELT_Progress progress("Spatial regression", "Calculating regression...", "Cancel");
        SpatialRegressionInput input;
        input.W = SparseWeights(rows);
        // Guards the purpose of the test: a grid too small for the sparse path would leave it
        // unexercised.
        EXPECT_TRUE(PrefersSparseJacobian(input.W));
        input.sparseJacobian = SparseJacobian::Of(input.W);
        EXPECT_TRUE(input.sparseJacobian);
        GridData(rows, input.X, input.y);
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

TEST_F(SpatialFitPoolSizes, LagAndErrorFitsEndWithSpatialregsFiguresOnEveryPool)
{
    const QMap<QString, SpatialReference> references = ReadSpatialReferences(QStringLiteral("rook60.txt"));
    ASSERT_TRUE(references.contains(QStringLiteral("rook60")));
    const SpatialReference& c = references[QStringLiteral("rook60")];
    for (const SpatialRegressionType type : { SpatialRegressionType::Lag, SpatialRegressionType::Error }) {
        const bool lag = type == SpatialRegressionType::Lag;
        const QString model = QLatin1String(lag ? "lag." : "err.");
        const auto value = [&](const char* key, int i = 0) { return c.Value(model + QLatin1String(key), i); };
        // Started afresh for each model, so a lag fit is compared across pools with lag fits only.
        QVector<SpatialRegressionFit> fits;
        for (const int threads : { 1, 2, 3, 8 }) {
            const std::string what = std::string(lag ? "the lag fit" : "the error fit") + " on a pool of "
                                     + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
            const PoolThreads pool(threads);
            {
                // The inner block ends the deadline with the fit, leaving the comparisons outside
                // the bound.
                const Deadline bound(std::chrono::seconds(300), what);
                fits << Fit(type);
            }
            const SpatialRegressionFit& fit = fits.back();
            ExpectClose(value(lag ? "rho" : "lambda"), fit.spatial.estimate, 1e-6, what + ", parameter");
            ExpectClose(value(lag ? "rhose" : "lambdase"), fit.spatial.standardError, 1e-6, what + ", its error");
            // Stops here on a wrong count, since the loop indexes the intercept and two slopes.
            ASSERT_EQ(3, fit.coefficients.size()) << what;
            for (int j = 0; j < 3; ++j) {
                ExpectClose(value("beta", j), fit.coefficients[j].estimate, 1e-6, what + ", beta " + std::to_string(j));
                ExpectClose(value("se", j), fit.coefficients[j].standardError, 1e-6,
                            what + ", se " + std::to_string(j));
            }
            ExpectClose(value("loglik"), fit.logLikelihood, 1e-6, what + ", log-likelihood");
            ExpectClose(value("sigma2"), fit.sigma2ML, 1e-6, what + ", sigma2");
        }
        // Nothing the fit sums depends on the threads that sum it.
        for (int f = 1; f < fits.size(); ++f) {
            // fits[0] is the one-thread fit; f = 1, 2, 3 are the pools of 2, 3 and 8 threads.
            const std::string what = std::string(lag ? "lag" : "error") + " fit " + std::to_string(f);
            ExpectClose(fits[0].spatial.estimate, fits[f].spatial.estimate, 1e-12, what + ", parameter");
            ExpectClose(fits[0].spatial.standardError, fits[f].spatial.standardError, 1e-12, what + ", its error");
            ExpectClose(fits[0].logLikelihood, fits[f].logLikelihood, 1e-12, what + ", log-likelihood");
            // Compared between pools only, not with a spatialreg figure.
            ExpectClose(fits[0].remainingDependence.value, fits[f].remainingDependence.value, 1e-12, what + ", LM");
            for (int j = 0; j < 3; ++j)
                ExpectClose(fits[0].coefficients[j].standardError, fits[f].coefficients[j].standardError, 1e-12,
                            what + ", se " + std::to_string(j));
        }
    }
}

} // namespace
