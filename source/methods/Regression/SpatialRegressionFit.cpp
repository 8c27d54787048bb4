/*
 * Fits one time interval's regression by least squares, as a spatial lag model or as a spatial
 * error model, and fills a SpatialRegressionFit with its estimates and tests.
 * EstimateSpatialRegression starts with a least-squares fit, which serves as the result, as the
 * lag model's building block or as the baseline of the likelihood ratio. The likelihood models
 * then look for the spatial coefficient where the likelihood's slope changes sign, by Bisect with
 * eigenvalues or BisectBySlopeBounds with sparse factors. Variances and tests follow, because they
 * need the estimate. A step that cannot be computed logs a message and skips the interval.
 */
#include "SpatialRegressionFit.h"

#include "MatrixAPI.h"
#include "PluginAPI.h"
#include "SpatialRegressionKernels.h"
#include "SparseJacobian.h"
#include "StatisticsAPI.h"
#include "VELT_Progress.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double SmallestBoundEigenvalue = 1e-12;
// The search keeps this far from r = 1/eigenvalue, where I - rW is singular and log|I - rW| runs
// to minus infinity.
constexpr double PoleDistance = 0.0001;
constexpr double BisectionStop = 1e-8;

void Log(const QString& format, const QString& text) { VELT_AddToLog(format.arg(text)); }

// Pops the interval's progress section once, at the first of Pop() and the end of the scope.
class IntervalSection
{
public:
    // Covers the early returns; mPopped keeps a section already popped by hand from being popped
    // twice, which would take a section of the caller's.
    ~IntervalSection() { Pop(); }
    void Pop()
    {
        if (!mPopped)
            VELT_Progress::PopProgressBarSection();
        mPopped = true;
    }

private:
    bool mPopped = false;
};

// A false from here stops the search with its failed flag still false, which is how the callers
// tell a cancel from a failed computation.
bool SearchProgress(int iteration, const char* text)
{
    // A bar that reaches its end forgets a cancel, so the cancel is read first.
    return !VELT_Progress::ProgressBarCanceled() && VELT_Progress::UpdateProgress(iteration, text);
}

// The length comes from a, so b must have at least as many elements.
double Dot(const velt_vector& a, const velt_vector& b)
{
    double sum = 0.0;
    for (int i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

// Computes r'Cr; C must have at least as many rows and columns as r has elements.
double QuadraticForm(const velt_vector& r, const velt_matrix& C)
{
    double sum = 0.0;
    for (int a = 0; a < r.size(); ++a)
        for (int b = 0; b < r.size(); ++b)
            sum += r[a] * C(a, b) * r[b];
    return sum;
}

// The standard error of each row's fitted value, sqrt(scale * m'Cm) for row m. With scale 4, C the
// identity and the row (1, 2), the form is 5 and the error sqrt(20), about 4.47. The floor at 0
// keeps a tiny negative product of rounding from turning into NaN.
velt_vector RowErrors(const velt_matrix& M, const velt_matrix& C, double scale)
{
    velt_vector errors(M.rows());
    for (int m = 0; m < M.rows(); ++m)
        errors[m] = std::sqrt(std::max(0.0, scale * QuadraticForm(VELT_GetMatrixRow(M, m), C)));
    return errors;
}

// sqrt(s1 / sk) of the unit-scaled X'X; NaN when the smallest singular value is not positive.
double ConditionNumber(const velt_matrix& X)
{
    // Dividing by the column lengths gives X'X a unit diagonal, so the units of a variable do not
    // affect the number. The singular values of X'X are the squares of those of X, hence the
    // square root at the end.
    const velt_matrix P = (~X) * X;
    velt_diagonal_matrix D(P.rows());
    for (int j = 0; j < P.rows(); ++j)
        D(j) = 1.0 / std::sqrt(P(j, j));
    velt_matrix U, V;
    velt_diagonal_matrix s;
    if (!VELT_SVD(D * P * D, U, V, s, false) || s.rows() == 0 || !(s(s.rows() - 1) > 0.0))
        return NaN;
    return std::sqrt(s(0) / s(s.rows() - 1));
}

// The Breusch-Pagan test of a likelihood fit's residuals and its spatial form; false, logged, when
// either cannot be made.
bool BreuschPaganTests(const QString& model, const velt_matrix& X, const velt_vector& residuals,
                       const SpatialRegressionInput& input, SpatialRegressionFit& fit,
                       const std::function<bool(TestResult&)>& spatialTest)
{
    if (!BreuschPaganTest(X, residuals, fit.sigma2ML, input.zeroIntercept, false, fit.heteroskedasticity)) {
        // The two-argument arg() replaces both markers in one pass and does not look again at what
        // it put in. Marker %2 thus becomes a fresh %1, which Log() then fills with the interval.
        Log(QStringLiteral("%1: Could not perform the Breusch-Pagan test in the interval %2.")
                .arg(model, QStringLiteral("%1")),
            input.intervalText);
        return false;
    }
    if (!spatialTest(fit.spatialBreuschPagan)) {
        Log(QStringLiteral("%1: Could not perform the spatial Breusch-Pagan test in the interval %2.")
                .arg(model, QStringLiteral("%1")),
            input.intervalText);
        return false;
    }
    return true;
}

} // namespace

// The comparison is exact, capitals included: "Spatial lag" gives the lag model, while "Spatial
// Lag" falls through to least squares.
SpatialRegressionType SpatialRegressionTypeOf(const QString& text)
{
    if (text == QLatin1String("Spatial lag"))
        return SpatialRegressionType::Lag;
    if (text == QLatin1String("Spatial error"))
        return SpatialRegressionType::Error;
    return SpatialRegressionType::OLS;
}

// Uses the real parts only, even where W has complex eigenvalues. An empty list has no ends and
// gives false, with the bounds left untouched.
bool SearchBounds(const QVector<double>& realParts, double& lower, double& upper)
{
    if (realParts.isEmpty())
        return false;
    return SearchBounds(*std::min_element(realParts.begin(), realParts.end()),
                        *std::max_element(realParts.begin(), realParts.end()), lower, upper);
}

// I - rW is singular at r = 1/eigenvalue, so the reciprocals of the two ends bound the search
// around 0. Eigenvalues from -0.5 to 1 give -1.9999 to 0.9999. An end within 1e-12 of 0 would put
// its bound out of reach, so false is returned and the bounds stay unset.
bool SearchBounds(double smallest, double largest, double& lower, double& upper)
{
    if (std::fabs(largest) < SmallestBoundEigenvalue || std::fabs(smallest) < SmallestBoundEigenvalue)
        return false;
    lower = 1.0 / smallest + PoleDistance;
    upper = 1.0 / largest - PoleDistance;
    return true;
}

namespace {

// The bisection's steps on [lower, upper] down to a half-width of BisectionStop: rises(m, up) says
// whether the derivative is above 0 at m; false there fails the search.
bool BisectionSteps(double lower, double upper, const std::function<bool(double, bool&)>& rises,
                    const std::function<bool(int)>& progress, double& estimate, bool& failed)
{
    // Starting above the stop makes at least one step run, so the estimate is set even on a very
    // narrow interval. A width of 1 takes 26 steps, since 1/2^27 is the first half-width below
    // 1e-8.
    double half = 0.5;
    for (int iteration = 1; std::fabs(half) > BisectionStop; ++iteration) {
        estimate = (upper + lower) / 2.0;
        bool up = false;
        // A failure sets failed, whereas a stop by progress below leaves it as it was; both return
        // false.
        if (!rises(estimate, up)) {
            failed = true;
            return false;
        }
        // The root sought is a maximum, where the slope goes from positive to negative. A rising
        // likelihood therefore has its maximum to the right of the midpoint.
        if (up)
            lower = estimate;
        else
            upper = estimate;
        // This is negative or zero because lower is the smaller end, which is why the loop tests
        // its absolute value.
        half = (lower - upper) / 2.0;
        if (!progress(iteration))
            return false;
    }
    return true;
}

} // namespace

// Finds where the derivative falls through 0. Its sign at 0 first chooses the half to search, so 0
// must lie between the bounds. A slope of exactly 0 takes the lower half, whose steps close in on
// 0 when the derivative is positive there. The last trial passed to derivative is the returned
// estimate, and the lag fit relies on that.
bool Bisect(double lower, double upper, const std::function<bool(double, double&)>& derivative,
            const std::function<bool(int)>& progress, double& estimate, bool& failed)
{
    failed = false;
    double slope = 0.0;
    if (!derivative(0.0, slope)) {
        failed = true;
        return false;
    }
    if (slope > 0.0)
        lower = 0.0;
    else
        upper = 0.0;
    return BisectionSteps(
        lower, upper,
        [&](double trial, bool& up) {
        if (!derivative(trial, slope))
            return false;
        up = slope > 0.0;
        return true;
        },
        progress, estimate, failed);
}

namespace {

// Whether h rises through r, by a central difference; false where it cannot be taken.
bool RisesAt(const std::function<bool(double, double&)>& h, double r)
{
    // The step grows with r so that it stays well above rounding: about 1e-6 near 0 and 2e-6 at r
    // = 1.
    const double step = 1e-6 * (1.0 + std::fabs(r));
    double before = 0.0, after = 0.0;
    return h(r - step, before) && h(r + step, after) && after > before;
}

} // namespace

// Takes the same bisection steps as Bisect, but splits the slope into g, the costly slope of log|I
// - rW|, and h, the cheap rest. As g falls with r, a g known at one point bounds it on either
// side, so the sign of g + h is often settled without computing g again. The method first takes a
// few exact points near the root, then bisects with h alone wherever these points decide. This
// holds only while g really falls over the whole search.
bool BisectBySlopeBounds(double lower, double upper, const std::function<bool(double, double&)>& logDetSlope,
                         const std::function<bool(double, double&)>& rest, const std::function<bool(int)>& progress,
                         double& estimate, bool& failed, int* evaluations, double logDetCurvatureAtZero)
{
    failed = false;
    // g at the points taken, by r.
    std::map<double, double> known;
    // Each point taken here goes into known, including those the bisection itself has to take, so
    // later steps have more bounds to draw on.
    const auto exact = [&](double r, double& slope) {
        double g = 0.0, h = 0.0;
        if (!logDetSlope(r, g) || !rest(r, h))
            return false;
        known[r] = g;
        if (evaluations)
            ++*evaluations;
        slope = g + h;
        return true;
    };
    double atZero = 0.0;
    if (!exact(0.0, atZero)) {
        failed = true;
        return false;
    }
    if (atZero > 0.0)
        lower = 0.0;
    else
        upper = 0.0;
    // Points near the root first; a point that cannot be taken only ends the seeding. With g'(0)
    // known: Newton's step from 0, then the secant through the two latest points, kept inside the
    // search; else the secant kept to a bracket by the Illinois rule, from 0 and the far end.
    const double far = atZero > 0.0 ? upper : lower;
    const double nearEnd = std::min(0.0, far), farEnd = std::max(0.0, far);
    // A guess outside the half being searched is replaced by its midpoint: with far = 0.9, a guess
    // of 1.2 becomes 0.45 while 0.25 is kept.
    const auto inside = [&](double r) { return r > nearEnd && r < farEnd ? r : 0.5 * far; };
    double hBelow = 0.0, hAbove = 0.0;
    constexpr double Step = 1e-6;
    double atFar = 0.0;
    // The change of h at 0 comes from a central difference, so rest must answer on both sides of
    // 0. Added to g'(0), it gives the change of the whole slope.
    if (std::isfinite(logDetCurvatureAtZero) && rest(-Step, hBelow) && rest(Step, hAbove)) {
        const double curvature = logDetCurvatureAtZero + (hAbove - hBelow) / (2.0 * Step);
        // Newton's step is slope over minus curvature: a slope of 0.5 and a curvature of -2 give
        // x1 = 0.25. A curvature that is not negative would send the step the wrong way, so the
        // midpoint is taken.
        double x0 = 0.0, f0 = atZero, x1 = inside(curvature < 0.0 ? -atZero / curvature : 0.5 * far), f1 = 0.0;
        if (!RisesAt(rest, x1) && exact(x1, f1)) {
            // An f1 of 0 is the root itself, and equal values would make the secant below divide
            // by 0.
            for (int step = 0; step < 12 && f1 != 0.0 && f1 != f0; ++step) {
                const double x2 = inside(x1 - f1 * (x1 - x0) / (f1 - f0));
                double f2 = 0.0;
                // A move below 1e-11 is far finer than the bisection's stop, so another exact
                // point would gain nothing.
                if (std::fabs(x2 - x1) < 1e-11 || RisesAt(rest, x2) || !exact(x2, f2))
                    break;
                x0 = x1;
                f0 = f1;
                x1 = x2;
                f1 = f2;
            }
        }
    } else if (exact(far, atFar) && (atFar > 0.0) != (atZero > 0.0)) {
        // The ends a and b keep slopes of opposite sign, so the root stays between them. With a =
        // 0, fa = 3, b = 0.9 and fb = -6, the first secant point is 0.3.
        double a = 0.0, fa = atZero, b = far, fb = atFar;
        int kept = 0;
        // A comparison with NaN is false, so the first point cannot be mistaken for a repeat of an
        // earlier one.
        double last = std::numeric_limits<double>::quiet_NaN();
        for (int step = 0; step < 12 && std::fabs(b - a) > 1e-12; ++step) {
            double c = (a * fb - b * fa) / (fb - fa);
            if (!(c > std::min(a, b) && c < std::max(a, b)))
                c = 0.5 * (a + b);
            // Points this close to the root settle the bisection's steps down to its stop; where h
            // rises they settle few of them, and the secant's points would be spent for nothing.
            if (std::fabs(c - last) < 1e-11 || RisesAt(rest, c))
                break;
            last = c;
            double fc = 0.0;
            if (!exact(c, fc) || fc == 0.0)
                break;
            // The new point replaces the end whose slope has its sign. When the same end moves
            // twice running, the value at the other is halved, which pulls the next secant point
            // towards the end that is stuck. Without this the bracket could shrink from one side
            // only and converge slowly.
            if ((fc > 0.0) == (fa > 0.0)) {
                a = c;
                fa = fc;
                if (kept == -1)
                    fb /= 2.0;
                kept = -1;
            } else {
                b = c;
                fb = fc;
                if (kept == 1)
                    fa /= 2.0;
                kept = 1;
            }
        }
    }
    // The sign of g + h at m from the nearest points taken on either side: +1, -1, or 0 when they
    // do not settle it by more than rounding.
    const auto settled = [&](double m, double h) {
        // A point to the right has a lower g than m, so a positive sum with it proves the slope at
        // m positive. If g is -2.0 at 0.5 and h is 2.3 at m = 0.4, the slope there is at least
        // 0.3. A point to the left has a higher g, so a clearly negative sum proves the slope
        // negative.
        const auto above = known.upper_bound(m);
        const auto margin = [&](double g) { return 1e-9 * (std::fabs(g) + std::fabs(h)); };
        if (above != known.end() && above->second + h > margin(above->second))
            return 1;
        if (above != known.begin()) {
            const auto below = std::prev(above);
            // At a point already taken g is exact, not a bound, so the sign is read without a
            // margin.
            if (below->first == m)
                return below->second + h > 0.0 ? 1 : -1;
            if (below->second + h < -margin(below->second))
                return -1;
        }
        return 0;
    };
    return BisectionSteps(
        lower, upper,
        [&](double trial, bool& up) {
        double h = 0.0;
        if (!rest(trial, h))
            return false;
        const int sign = settled(trial, h);
        double slope = 0.0;
        // Only an undecided sign costs an exact evaluation; a failure there ends the search as
        // failed.
        if (sign == 0 && !exact(trial, slope))
            return false;
        up = sign == 0 ? slope > 0.0 : sign > 0;
        return true;
        },
        progress, estimate, failed);
}

// Returns Fitted only when the whole of fit is filled. Skipped and Cancelled leave in it whatever
// was set up to then, so the caller must not read it as a result.
EstimationOutcome EstimateSpatialRegression(const SpatialRegressionInput& input, SpatialRegressionFit& fit)
{
    // Declared first so that each return below closes the progress section. The explicit Pop()
    // calls close it as soon as the estimate is known, before the variances and tests.
    IntervalSection section;
    const velt_matrix& X = input.X;
    const velt_vector& y = input.y;
    const SparseWeights& W = input.W;
    const int n = X.rows();
    const int k = X.cols();
    // Clears what an earlier interval left; the coefficients are appended below and would
    // otherwise pile up.
    fit = SpatialRegressionFit();
    fit.type = input.type;
    velt_diagonal_matrix identity;
    VELT_GetIdentityMatrix(n, identity);
    // log|I - rW| from the eigenvalues or the sparse factors, and the search's bounds from the ends
    // of W's spectrum.
    // The sparse value at 0 is kept: the bounds and the search both start there.
    std::optional<LogDeterminant> sparseAtZero;
    // The eigenvalue path cannot fail here, while the sparse path returns false when At() has no
    // value. A failure at 0 is not kept, so the next call tries again.
    const auto jacobianAt = [&](double r, LogDeterminant& logDet) {
        if (!input.sparseJacobian) {
            logDet = LogDetByEigenvalues(input.realParts, input.imaginaryParts, r);
            return true;
        }
        if (r == 0.0 && sparseAtZero) {
            logDet = *sparseAtZero;
            return true;
        }
        const std::optional<LogDeterminant> at = input.sparseJacobian->At(r);
        if (at)
            logDet = *at;
        if (at && r == 0.0)
            sparseAtZero = at;
        return at.has_value();
    };
    // log|I - rW| alone, where its derivatives are not wanted: the sparse path then factorises only.
    const auto logDetValueAt = [&](double r, LogDeterminant& logDet) {
        if (!input.sparseJacobian)
            return jacobianAt(r, logDet);
        const std::optional<double> value = input.sparseJacobian->ValueAt(r);
        logDet.value = value.value_or(0.0);
        // The sparse path has no derivatives here, and NaN keeps stale ones from passing as
        // computed.
        logDet.first = logDet.second = std::numeric_limits<double>::quiet_NaN();
        return value.has_value();
    };
    // The search on the slope of log|I - rW| plus the rest: on the sparse path the bounds of the
    // falling slope settle most steps without a factorisation.
    const auto search = [&](double lower, double upper, const std::function<bool(double, double&)>& derivative,
                            const std::function<bool(double, double&)>& rest, const char* text, double& estimate,
                            bool& failed) {
        const auto progress = [text](int i) { return SearchProgress(i, text); };
        if (!input.sparseJacobian)
            return Bisect(lower, upper, derivative, progress, estimate, failed);
        return BisectBySlopeBounds(
            lower, upper,
            [&](double trial, double& slope) {
            LogDeterminant logDet;
            if (!jacobianAt(trial, logDet))
                return false;
            slope = logDet.first;
            return true;
            },
            rest, progress, estimate, failed, nullptr, input.sparseJacobian->SlopeChangeAtZero());
    };
    const auto searchBounds = [&](const std::function<bool(double, double&)>& slope, double& lower, double& upper) {
        // The slope is ignored on this path, since the eigenvalues already give both bounds.
        if (!input.sparseJacobian)
            return SearchBounds(input.realParts, lower, upper);
        // Rising at 0, the search stays above it, where only the largest eigenvalue bounds it.
        double smallest = 0.0, largest = 0.0, atZero = 0.0;
        // Knowing the largest eigenvalue is enough when the slope at 0 is positive, as the search
        // then discards everything below 0 anyway. This spares finding the other end of the
        // spectrum. A largest eigenvalue of 1 gives the search 0 to 0.9999.
        if (input.sparseJacobian->KnowsLargest(largest) && slope(0.0, atZero) && atZero > 0.0) {
            lower = 0.0;
            upper = 1.0 / largest - PoleDistance;
            return true;
        }
        return input.sparseJacobian->SpectrumEnds(smallest, largest) && SearchBounds(smallest, largest, lower, upper);
    };

    velt_vector beta0, fitted0;
    velt_matrix C0;
    double S0 = 0.0, df = 0.0;
    // Runs for each model type: the lag model builds its coefficients from beta0 and e0, and the
    // likelihood ratio compares against this fit.
    if (!SolveWeightedLeastSquares(input.zeroIntercept, X, identity, y, beta0, &fitted0, &C0, &S0, &df)) {
        Log(QStringLiteral("Spatial regression: Regression matrix couldn't be inverted in the interval %1."),
            input.intervalText);
        return EstimationOutcome::Skipped;
    }
    const velt_vector e0 = y - fitted0;
    const double sse0 = Dot(e0, e0);
    // The normal log-likelihood at its maximum, where the variance is sse0 / n; the sum of squares
    // over that variance then reduces to the 1.
    fit.olsLogLikelihood = -(n / 2.0) * (std::log(TwoPi * sse0 / n) + 1.0);

    velt_vector beta;
    // The error model's (X'Omega X)^-1 at lambda, and the lag model's residual parts.
    velt_matrix normalInverse;
    velt_vector eL, betaL;
    double halfLogDetSecond = 0.0, logDetSecond = 0.0;
    const QString boundsText = QStringLiteral("Spatial regression: Bounding spatial weight matrix eigenvalues are too "
                                              "close to zero at t=%1. Bisection search cannot proceed. Skipping "
                                              "calculations.");
    if (input.type == SpatialRegressionType::OLS) {
        beta = beta0;
        fit.residuals = e0;
        fit.rss = sse0;
        // The likelihood and the tests use the variance over n; the unbiased one divides by the n
        // - k degrees of freedom. With n = 50, k = 3 and a sum of 94 they are 1.88 and 2.
        fit.sigma2ML = sse0 / n;
        fit.sigma2 = sse0 / (n - k);
        fit.logLikelihood = fit.olsLogLikelihood;
        const double mean = y.sum() / n;
        double sst = 0.0, yy = 0.0;
        for (int i = 0; i < n; ++i) {
            sst += (y[i] - mean) * (y[i] - mean);
            yy += y[i] * y[i];
        }
        if (!input.zeroIntercept) {
            const double r2 = (sst - S0) / sst;
            // Keeps a small negative value, which rounding can give when the model explains
            // nothing, at 0.
            fit.r2 = r2 > 0.0 ? r2 : 0.0;
            fit.adjustedR2 = (sst / (n - 1) - S0 / (n - k)) / (sst / (n - 1));
            fit.F = ((sst - S0) / (k - 1)) / (S0 / (n - k));
        } else {
            const double meanFitted = fitted0.sum() / n;
            double spread = 0.0;
            for (int i = 0; i < n; ++i)
                spread += (fitted0[i] - meanFitted) * (fitted0[i] - meanFitted);
            fit.r2 = spread / sst;
            fit.adjustedR2 = 1.0 - (1.0 - fit.r2) * (n - 1) / double(n - k);
            fit.F = (S0 / k) / ((yy - S0) / (n - k));
        }
        // Without an intercept F has k numerator degrees of freedom, with one k - 1.
        fit.Fp = NaN;
        double p = NaN;
        // With an intercept as the only column, k - 1 is 0 and F is not finite; the probability
        // then stays NaN.
        if (std::isfinite(fit.F) && VELT_GetFDistP(fit.F, input.zeroIntercept ? k : k - 1, n - k, p))
            fit.Fp = p;
        // The z and p values stay 0 here and are filled by the loop near the end, which serves the
        // three model types alike.
        for (int j = 0; j < k; ++j)
            fit.coefficients << CoefficientTest { beta[j], std::sqrt(C0(j, j)), 0.0, 0.0 };
        section.Pop();
    } else if (input.type == SpatialRegressionType::Error) {
        const ErrorModelProducts products(X, y, W);
        // The whole slope at a trial lambda: the log-determinant's slope goes into Score together
        // with the data's part. The search below passes 0 for it to get the data's part alone.
        const std::function<bool(double, double&)> score = [&](double trial, double& value) {
            LogDeterminant logDet;
            return jacobianAt(trial, logDet) && products.Score(trial, logDet.first, n, value);
        };
        double lower = 0.0, upper = 0.0;
        if (!searchBounds(score, lower, upper)) {
            Log(boundsText, input.timeText);
            return EstimationOutcome::Skipped;
        }
        double lambda = 0.0;
        bool failed = false;
        const bool found = search(
            lower, upper, score, [&](double trial, double& rest) { return products.Score(trial, 0.0, n, rest); },
            "Performing spatial error regression...", lambda, failed);
        velt_matrix normal;
        LogDeterminant logDet;
        // Only a finished search has a lambda worth solving for. The inverse of the normal matrix
        // is kept for the variances and the errors of the mean.
        if (found
            && (!products.Coefficients(lambda, beta, &normal) || !VELT_InvertMatrix(normal, normalInverse)
                || !logDetValueAt(lambda, logDet)))
            failed = true;
        // A failure and a cancel both leave found false, so failed has to be tested first or a
        // failed interval would be reported as a cancel.
        if (failed) {
            Log(QStringLiteral("Spatial error regression: Could not calculate variances and diagnostics in the "
                               "interval %1."),
                input.intervalText);
            return EstimationOutcome::Skipped;
        }
        if (!found) {
            VELT_AddToLog(QStringLiteral("Spatial error regression canceled"));
            return EstimationOutcome::Cancelled;
        }
        fit.spatial.estimate = lambda;
        fit.residuals = y - X * beta;
        // The likelihood rests on the filtered errors (I - lambda W)u, not on the plain residuals
        // u = y - Xb that are reported.
        const velt_vector epsilon = AddScaled(fit.residuals, -lambda, W.Times(fit.residuals));
        fit.sigma2ML = Dot(epsilon, epsilon) / n;
        logDetSecond = logDet.second;
        fit.logLikelihood = logDet.value - (n / 2.0) * (std::log(TwoPi * fit.sigma2ML) + 1.0);
        section.Pop();
    } else {
        const velt_vector Wy = W.Times(y);
        velt_vector fittedL;
        // Regresses the lagged Wy on the same X. For a given rho, the fit of y - rho Wy is then a
        // combination of the two least-squares fits.
        if (!SolveWeightedLeastSquares(input.zeroIntercept, X, identity, Wy, betaL, &fittedL, nullptr, nullptr,
                                       nullptr)) {
            Log(QStringLiteral("Spatial regression:  Regression matrix couldn't be inverted in the interval %1."),
                input.intervalText);
            return EstimationOutcome::Skipped;
        }
        if (y.size() != Wy.size())
            FailCheck("y.size()==y_lagged.size()");
        if (fitted0.size() != fittedL.size())
            FailCheck("meanVals.size()==meanVals_lagged.size()");
        eL = Wy - fittedL;
        // Least-squares residuals are orthogonal to X, so these equal the products of e0 and eL
        // among themselves. The sum of squares at a trial rho is s00 - 2 rho s01 + rho^2 s11, with
        // no new pass over the observations.
        const double s00 = Dot(e0, y), s01 = Dot(e0, Wy), s11 = Dot(eL, Wy);
        LagLikelihood last;
        const std::function<bool(double, double&)> concentrated = [&](double trial, double& slope) {
            LogDeterminant logDet;
            if (!jacobianAt(trial, logDet))
                return false;
            // Kept outside the lambda because plain bisection ends on the estimate, so last then
            // holds the likelihood and variance at rho.
            last = LagConcentratedLikelihood(logDet, n, trial, s00, s01, s11);
            slope = last.first;
            return true;
        };
        double lower = 0.0, upper = 0.0;
        if (!searchBounds(concentrated, lower, upper)) {
            Log(boundsText, input.timeText);
            return EstimationOutcome::Skipped;
        }
        double rho = 0.0;
        bool failed = false;
        const bool found = search(
            lower, upper, concentrated,
            [&](double trial, double& rest) {
            // A default LogDeterminant leaves the slope of log|I - rW| out, because
            // BisectBySlopeBounds adds that part itself.
            rest = LagConcentratedLikelihood(LogDeterminant(), n, trial, s00, s01, s11).first;
            return true;
            },
            "Performing spatial lag regression...", rho, failed);
        // The bounds' search need not take the last step's point: the likelihood is taken there.
        LogDeterminant atEstimate;
        if (found && !failed && input.sparseJacobian) {
            if (logDetValueAt(rho, atEstimate))
                last = LagConcentratedLikelihood(atEstimate, n, rho, s00, s01, s11);
            else
                failed = true;
        }
        // Only sparse factors can fail inside the bounds.
        if (failed) {
            Log(QStringLiteral("Spatial lag regression: Could not calculate variances and diagnostics in the interval "
                               "%1."),
                input.intervalText);
            return EstimationOutcome::Skipped;
        }
        if (!found) {
            VELT_AddToLog(QStringLiteral("Spatial lag regression canceled"));
            return EstimationOutcome::Cancelled;
        }
        fit.spatial.estimate = rho;
        fit.logLikelihood = last.logLikelihood;
        fit.sigma2ML = last.sigma2;
        halfLogDetSecond = last.halfLogDetSecond;
        if (e0.size() != eL.size())
            FailCheck("residuals.size()==residuals_lagged.size()");
        // Both fits share X, so the residuals and coefficients at rho combine linearly. With rho =
        // 0.4, a coefficient of 5 for y and 2 for Wy gives 5 - 0.8 = 4.2.
        fit.residuals = AddScaled(e0, -rho, eL);
        beta = AddScaled(beta0, -rho, betaL);
        section.Pop();
    }

    const QString& when = input.intervalText;
    // The tested variables leave out the constant: 4 columns with an intercept give 3 degrees of
    // freedom.
    fit.bpDf = input.zeroIntercept ? k : k - 1;
    if (input.type == SpatialRegressionType::Error) {
        ErrorVariances variances;
        if (!ErrorModelVariances(X, y, W, fit.spatial.estimate, logDetSecond, fit.sigma2ML, beta, normalInverse,
                                 variances)) {
            Log(QStringLiteral("Spatial error regression: Could not calculate variances and diagnostics in the "
                               "interval %1."),
                when);
            return EstimationOutcome::Skipped;
        }
        const velt_vector epsilon = AddScaled(fit.residuals, -fit.spatial.estimate, W.Times(fit.residuals));
        // The tests take the filtered errors, since the plain residuals still carry the spatial
        // dependence the model accounts for.
        if (!BreuschPaganTests(QStringLiteral("Spatial Error"), X, epsilon, input, fit, [&](TestResult& result) {
                return ErrorSpatialBreuschPaganTest(X, epsilon, fit.sigma2ML, variances.spilloverDiagonal,
                                                    variances.informationLambdaLambda, input.zeroIntercept, result);
            }))
            return EstimationOutcome::Skipped;
        fit.remainingDependence = variances.lagDependence;
        fit.spatial.standardError = variances.lambdaStandardError;
        for (int j = 0; j < k; ++j)
            fit.coefficients << CoefficientTest { beta[j], variances.standardErrors[j], 0.0, 0.0 };
        fit.estimatedMean = X * beta;
        // Adds the part of the residuals that the neighbours predict, lambda W u, to the mean X b.
        fit.lesagePace = AddScaled(fit.estimatedMean, fit.spatial.estimate, W.Times(fit.residuals));
        // The inverse here is without a variance, so sigma2ML is passed as the scale.
        fit.meanStandardErrors = RowErrors(X, normalInverse, fit.sigma2ML);
    } else if (input.type == SpatialRegressionType::Lag) {
        LagVariances variances;
        if (!LagModelVariances(X, y, beta, fit.residuals, W, fit.spatial.estimate, halfLogDetSecond, fit.sigma2ML,
                               variances)) {
            Log(QStringLiteral("Spatial lag regression: Could not calculate variances and diagnostics in the interval "
                               "%1."),
                when);
            return EstimationOutcome::Skipped;
        }
        if (!BreuschPaganTests(QStringLiteral("Spatial Lag"), X, fit.residuals, input, fit, [&](TestResult& result) {
                return LagSpatialBreuschPaganTest(X, fit.residuals, fit.sigma2ML, W, variances.reducedMean,
                                                  variances.spilloverDiagonal, variances.informationRhoRho,
                                                  input.zeroIntercept, result);
            }))
            return EstimationOutcome::Skipped;
        fit.remainingDependence = variances.errorDependence;
        fit.spatial.standardError = variances.rhoStandardError;
        // Two other entries come before the coefficients in the lag model's standardErrors, so
        // coefficient 0 reads entry 2.
        for (int j = 0; j < k; ++j)
            fit.coefficients << CoefficientTest { beta[j], variances.standardErrors[j + 2], 0.0, 0.0 };
        fit.estimatedMean = variances.reducedMean;
        fit.lesagePace = variances.fittedMean;
        // The rows come from the reduced design rather than X, to match the reduced mean stored as
        // the estimate.
        fit.meanStandardErrors = RowErrors(variances.reducedDesign, variances.XtXInverse, fit.sigma2ML);
    } else {
        if (!OLSLagrangeMultiplierTests(X, y, beta, fit.residuals, W, fit.sigma2ML, fit.dependence)) {
            Log(QStringLiteral("OLS regression: Could not calculate variances and diagnostics  in the interval %1."),
                when);
            return EstimationOutcome::Skipped;
        }
        if (!ResidualMoranTest(X, W, fit.residuals, fit.moran)) {
            Log(QStringLiteral("OLS regression: Could not calculate Moran's I for residuals in the interval %1."),
                when);
            return EstimationOutcome::Skipped;
        }
        // A condition number that cannot be computed is stored as NaN and does not skip the
        // interval, unlike the tests around it.
        fit.conditionNumber = ConditionNumber(X);
        if (!BreuschPaganTest(X, fit.residuals, fit.sigma2ML, input.zeroIntercept, true, fit.heteroskedasticity)) {
            Log(QStringLiteral("Spatial Lag: Could not perform the Breusch-Pagan test in the interval %1."), when);
            return EstimationOutcome::Skipped;
        }
        if (!JarqueBeraTest(fit.residuals, fit.jarqueBera)) {
            Log(QStringLiteral("OLS regression: Could not perform the Jarque-Bera test in the interval %1."), when);
            return EstimationOutcome::Skipped;
        }
        if (!WhiteTest(X, fit.residuals, input.zeroIntercept, fit.whiteColumns, fit.white)) {
            Log(QStringLiteral("OLS regression: Could not perform the White test in the interval %1."), when);
            return EstimationOutcome::Skipped;
        }
        fit.estimatedMean = fitted0;
        // C0 already includes the residual variance, as the coefficients' standard errors above
        // show, hence a scale of 1.
        fit.meanStandardErrors = RowErrors(X, C0, 1.0);
    }
    // Passing y less the residuals gives each model its own fitted values; for the lag model these
    // include rho Wy.
    if (!SpatialRSquared(y - fit.residuals, y, fit.spatialR2, fit.squaredCorrelation)) {
        Log(QStringLiteral("Spatial regression: Could not calculate the spatial R-squared in the interval %1."), when);
        return EstimationOutcome::Skipped;
    }

    // Least squares takes the two-sided t probability, the likelihood fits the normal one.
    for (CoefficientTest& test : fit.coefficients) {
        test.z = test.estimate / test.standardError;
        if (input.type == SpatialRegressionType::OLS) {
            double p = NaN;
            test.p = std::isfinite(test.z) && VELT_GetTDistP(test.z, n - k, p) ? 1.0 - p : NaN;
        } else {
            test.p = TwoSidedNormalP(test.z);
        }
    }
    if (input.type != SpatialRegressionType::OLS) {
        fit.spatial.z = fit.spatial.estimate / fit.spatial.standardError;
        fit.spatial.p = TwoSidedNormalP(fit.spatial.z);
    }
    // The lag model counts rho as a parameter, the error model counts the k coefficients only.
    // With k = 3 and a log-likelihood of -100, the lag model's AIC is 8 + 200 = 208.
    const int parameters = input.type == SpatialRegressionType::Lag ? k + 1 : k;
    fit.aic = 2.0 * parameters - 2.0 * fit.logLikelihood;
    fit.sic = parameters * std::log(double(n)) - 2.0 * fit.logLikelihood;
    // Twice the gain over the least-squares fit, with one degree of freedom for the one spatial
    // coefficient. For least squares itself the two likelihoods are the same and the value is 0.
    fit.likelihoodRatio.value = 2.0 * (fit.logLikelihood - fit.olsLogLikelihood);
    fit.likelihoodRatio.p = ChiSquareP(fit.likelihoodRatio.value, 1);
    return EstimationOutcome::Fitted;
}
