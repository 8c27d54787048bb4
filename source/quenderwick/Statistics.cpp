/*
 * Provides distribution functions, random deviates and multiple-testing corrections. The normal,
 * t, F, chi-square, Poisson and binomial probabilities rest on two special functions, the
 * incomplete gamma and the incomplete beta, each evaluated by iterations that can fail to
 * converge. Such failures come back as false, and the output argument is then not to be used.
 * Apart from the normal ones, which come from GaussianStream, the deviates draw on the shared
 * Mersenne Twister. The corrections filter out missing objects, order the rest and return the
 * indices of those that pass.
 */
#include "Statistics.h"

#include "GaussianStream.h"
#include "MersenneTwister.h"
#include "velt_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <cmath>
#include <utility>

namespace {
// Upper bound on the passes of each series or continued fraction; reaching it counts as a failure.
const int ITMAX = 5000;

// ln Gamma(a) to the last bits, for the incomplete gamma functions whose tails the cluster methods
// compare with R's ppois to 1e-12 (the short series of LogGamma is good to about 1e-10); the
// reentrant form, since distribution functions are called from several threads at once.
double ExactLogGamma(double a)
{
    int sign = 1;
    return ::lgamma_r(a, &sign);
}
// EPS is the relative change at which an iteration counts as converged, close to the resolution of
// a double. FPMIN replaces near-zero denominators and is chosen so that its reciprocal is still
// finite.
const double EPS = 3e-16;
const double FPMIN = 1e-300;

double NextU2() { return RandomU2(MersenneTwisterNext()); }

// A deviate held to the int range.
int ToCount(double value)
{
    // Written as a negated comparison so that NaN also ends up at INT_MAX instead of reaching the
    // cast, where it would be undefined.
    if (!(value < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

// Series of the regularized lower incomplete gamma function P(a, x), for x < a + 1.
bool GammaSeries(double a, double x, double& value)
{
    // Handled apart because the logarithm of zero below is infinite.
    if (x == 0.0) {
        value = 0.0;
        return true;
    }
    double sum = 1.0 / a;
    double term = sum;
    double b = a;
    for (int i = 1; i <= ITMAX; ++i) {
        b += 1.0;
        // The divisor is at least a + 1, which is larger than x in the range the callers use, so
        // the terms shrink from the first step.
        term *= x / b;
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * EPS) {
            // The factor in front is computed as one exponential of a sum of logarithms, since its
            // separate parts could overflow for large a.
            value = sum * std::exp(-x + a * std::log(x) - ExactLogGamma(a));
            return true;
        }
    }
    return false;
}

// Continued fraction of the upper function Q(a, x) (modified Lentz), for x >= a + 1.
bool GammaContinuedFraction(double a, double x, double& value)
{
    double b = x + 1.0 - a;
    double c = 1.0 / FPMIN;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i <= ITMAX; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < FPMIN)
            d = FPMIN;
        c = b + an / c;
        if (std::fabs(c) < FPMIN)
            c = FPMIN;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < EPS) {
            value = std::exp(-x + a * std::log(x) - ExactLogGamma(a)) * h;
            return true;
        }
    }
    return false;
}

// Uses whichever expansion converges quickly for the given x and takes the complement if that one
// yields the other tail. GammaQ does the same for the upper tail, so a small upper tail comes
// straight from the continued fraction and does not lose its digits in a subtraction from 1.
bool GammaP(double a, double x, double& value)
{
    if (x < 0.0 || a <= 0.0)
        return false;
    if (x < a + 1.0)
        return GammaSeries(a, x, value);
    double q;
    if (!GammaContinuedFraction(a, x, q))
        return false;
    value = 1.0 - q;
    return true;
}

bool GammaQ(double a, double x, double& value)
{
    if (x < 0.0 || a <= 0.0)
        return false;
    if (x < a + 1.0) {
        double p;
        if (!GammaSeries(a, x, p))
            return false;
        value = 1.0 - p;
        return true;
    }
    return GammaContinuedFraction(a, x, value);
}

// Keeps a denominator of the continued fraction away from zero.
double Guarded(double v) { return std::fabs(v) < FPMIN ? FPMIN : v; }

// Continued fraction of the incomplete beta function (modified Lentz).
bool BetaContinuedFraction(double a, double b, double x, double& value)
{
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    double c = 1.0;
    double d = 1.0 / Guarded(1.0 - qab * x / qap);
    double h = d;
    for (int m = 1; m <= ITMAX; ++m) {
        // Each pass applies two steps of the fraction, the even one and then the odd one, and
        // convergence is tested only after the second.
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1.0 / Guarded(1.0 + aa * d);
        c = Guarded(1.0 + aa / c);
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1.0 / Guarded(1.0 + aa * d);
        c = Guarded(1.0 + aa / c);
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < EPS) {
            value = h;
            return true;
        }
    }
    return false;
}

// The regularized incomplete beta function I_x(a, b).
bool IncompleteBeta(double a, double b, double x, double& value)
{
    if (x < 0.0 || x > 1.0)
        return false;
    // At x = 0 or 1 the logarithms would be infinite, so the factor stays 0 and the formulas below
    // give exactly 0 and 1.
    double bt = 0.0;
    if (x != 0.0 && x != 1.0)
        bt = std::exp(LogGamma(a + b) - LogGamma(a) - LogGamma(b) + a * std::log(x) + b * std::log(1.0 - x));
    double cf;
    // The fraction converges fast only below this point. Above it the symmetry I_x(a, b) = 1 -
    // I_(1-x)(b, a) is used, which swaps a and b and replaces x by 1 - x.
    if (x < (a + 1.0) / (a + b + 2.0)) {
        if (!BetaContinuedFraction(a, b, x, cf))
            return false;
        value = bt * cf / a;
        return true;
    }
    if (!BetaContinuedFraction(b, a, 1.0 - x, cf))
        return false;
    value = 1.0 - bt * cf / b;
    return true;
}

// Turns g, the probability of lying within |z| of zero, into the probability below z. For z = 0, g
// is 0 and the result 0.5.
double NormalFromGamma(double z, double g) { return z >= 0.0 ? (1.0 + g) / 2.0 : (1.0 - g) / 2.0; }

// Process-wide caches of the Poisson and binomial deviates; valid only for the exact parameter.
struct PoissonCache
{
    bool filled = false;
    double mean = 0.0;
    double g = 0.0, sq = 0.0, lm = 0.0;
};

struct BinomialCache
{
    bool trialsFilled = false;
    int trials = 0;
    double lnFactTrials = 0.0;
    bool probabilityFilled = false;
    double q = 0.0, oneMinusQ = 0.0, lnQ = 0.0, lnOneMinusQ = 0.0;
};

PoissonCache poissonCache;
BinomialCache binomialCache;

// p-values of the objects a correction considers: every index of the vector that is not missing.
struct Candidate
{
    int index;
    double p;
};

std::vector<Candidate> Candidates(const QVector<double>& pValues, const VELT_MissingData& missing)
{
    std::vector<Candidate> candidates;
    candidates.reserve(static_cast<size_t>(pValues.size()));
    for (int i = 0; i < pValues.size(); ++i)
        if (!missing.isMissing(i))
            candidates.push_back({ i, pValues[i] });
    return candidates;
}

// Increasing p, a p-value that is not a number after every number; ties by index, so the order is
// a strict weak one whatever the input holds.
bool IncreasingP(const Candidate& x, const Candidate& y)
{
    const bool xNan = std::isnan(x.p), yNan = std::isnan(y.p);
    // If only y is NaN, x comes first; if only x is, it does not.
    if (xNan != yNan)
        return yNan;
    if (!xNan && x.p != y.p)
        return x.p < y.p;
    return x.index < y.index;
}

// Swapping the arguments reverses the whole order, so NaN values come first here. They fail every
// threshold comparison, yet still take up positions and count towards n.
bool DecreasingP(const Candidate& x, const Candidate& y) { return IncreasingP(y, x); }

// Step-up: the first position j of the decreasing order that passes, and every entry after it.
template <class Threshold>
QVector<int> StepUp(std::vector<Candidate> candidates, Threshold threshold)
{
    std::sort(candidates.begin(), candidates.end(), DecreasingP);
    QVector<int> result;
    const int n = static_cast<int>(candidates.size());
    for (int j = 0; j < n; ++j) {
        if (candidates[j].p < threshold(j, n)) {
            for (int m = j; m < n; ++m)
                result.append(candidates[m].index);
            break;
        }
    }
    return result;
}
} // namespace

// Lanczos approximation of ln Gamma(x) for x > 0.
double LogGamma(double x)
{
    double t = x + 5.5;
    t -= (x + 0.5) * std::log(t);
    const double s = 1.000000000190015 + 76.18009172947146 / (x + 1.0) - 86.50532032941678 / (x + 2.0)
                     + 24.01409824083091 / (x + 3.0) - 1.231739572450155 / (x + 4.0) + 0.001208650973866179 / (x + 5.0)
                     - 5.395239384953e-06 / (x + 6.0);
    return -t + std::log(2.5066282746310007 * s / x);
}

// Rational approximation of the normal quantile, with one formula for the centre and another for
// the two tails. Errors are reported through errno: outside 0 to 1 it returns 0 with EDOM, which
// only errno tells apart from the true result for p = 0.5. A NaN passes all the comparisons and
// comes out as NaN.
double InverseNormalCDF(double p)
{
    static const double a[6] = { -39.69683028665376, 220.9460984245205,  -275.9285104469687,
                                 138.357751867269,   -30.66479806614716, 2.506628277459239 };
    static const double b[5] = { -54.47609879822406, 161.5858368580409, -155.6989798598866, 66.80131188771972,
                                 -13.28068155288572 };
    static const double c[6] = { -0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                                 -2.549732539343734,    4.374664141464968,   2.938163982698783 };
    static const double d[4] = { 0.007784695709041462, 0.3224671290700398, 2.445134137142996, 3.754408661907416 };
    const double low = 0.02425;
    const double high = 1.0 - low;

    errno = 0;
    if (p < 0.0 || p > 1.0) {
        errno = EDOM;
        return 0.0;
    }
    if (p == 0.0) {
        errno = ERANGE;
        return -HUGE_VAL;
    }
    if (p == 1.0) {
        errno = ERANGE;
        return HUGE_VAL;
    }
    auto tail = [&](double q) {
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5])
               / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    };
    if (p < low)
        return tail(std::sqrt(-2.0 * std::log(p)));
    // By symmetry the upper tail is the negated lower tail of 1 - p.
    if (p > high)
        return -tail(std::sqrt(-2.0 * std::log(1.0 - p)));
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q
           / (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

// Outside the range this gives an infinity of the matching sign, where InverseNormalCDF would
// return 0.
double InverseNormalCDFClamped(double p)
{
    if (p < 0)
        return -HUGE_VAL;
    if (p > 1)
        return HUGE_VAL;
    return InverseNormalCDF(p);
}

// Tests whether sorted data are already normal scores by checking only two positions, the middle
// and the lower tenth. With 100 values these are entries 50 and 10, compared with the quantiles of
// 0.505 and 0.105. The input must be in ascending order.
bool LooksLikeNormalScores(const QVector<double>& ascending)
{
    const int n = ascending.size();
    if (n == 0)
        return false;
    for (const int k : { n / 2, n / 10 }) {
        if (std::fabs(InverseNormalCDFClamped((k + 0.5) / n) - ascending[k]) > 0.00001)
            return false;
    }
    return true;
}

double UniformDeviate() { return RandomU0(MersenneTwisterNext()); }

void UniformDeviates(double* values, int count)
{
    // The generator's words a stack buffer at a time.
    quint32 words[1024];
    while (count > 0) {
        // A request for 2500 values is served in runs of 1024, 1024 and 452.
        const int run = std::min(count, int(std::size(words)));
        MersenneTwisterFill(words, run);
        for (int k = 0; k < run; ++k)
            values[k] = RandomU0(words[k]);
        values += run;
        count -= run;
    }
}

double NormalDeviate() { return GaussianStream::Current().Next(); }

QVector<double> NormalDeviates(int n) { return GaussianStream::Current().Next(n); }

double TriangularDeviate(double centre, double width)
{
    const double c = RandomU1(MersenneTwisterNext());
    // Inverse of a symmetric triangular distribution: c = 0 gives -0.5, c = 0.5 gives 0 and c = 1
    // gives 0.5. The result thus lies within half a width of the centre.
    const double t = c <= 0.5 ? std::sqrt(c / 2.0) - 0.5 : 0.5 - std::sqrt((1.0 - c) / 2.0);
    return centre + width * t;
}

double ExponentialDeviate(double mean) { return -mean * std::log(NextU2()); }

int PoissonDeviate(double mean)
{
    // A mean that is not finite would never let the loops below end.
    if (!(mean > 0.0) || !std::isfinite(mean))
        return 0;
    PoissonCache& cache = poissonCache;
    const bool cached = cache.filled && cache.mean == mean;
    // For small means, uniform numbers are multiplied until the product falls to exp(-mean). With
    // mean 2 the bound is about 0.135; the draws 0.5, 0.6 and 0.4 give products 0.5, 0.3 and 0.12,
    // so the count is 2.
    if (mean < 12.0) {
        if (!cached) {
            cache.filled = true;
            // The field g means something different in the two branches. That is sound because the
            // mean is the cache key and also decides the branch.
            cache.mean = mean;
            cache.g = std::exp(-mean);
        }
        int count = -1;
        double t = 1.0;
        do {
            ++count;
            t *= NextU2();
        } while (t > cache.g);
        return count;
    }
    if (!cached) {
        cache.filled = true;
        cache.mean = mean;
        cache.sq = std::sqrt(2.0 * mean);
        cache.lm = std::log(mean);
        cache.g = mean * cache.lm - LogGamma(mean + 1.0);
    }
    for (;;) {
        double y, e;
        do {
            // For larger means, a candidate is drawn from a Cauchy-shaped curve around the mean
            // and accepted with the ratio of the Poisson probability to that curve. Negative
            // candidates are redrawn first.
            y = std::tan(M_PI * NextU2());
            e = cache.sq * y + mean;
        } while (e < 0.0);
        e = std::floor(e);
        const double t = 0.9 * (1.0 + y * y) * std::exp(e * cache.lm - LogGamma(e + 1.0) - cache.g);
        if (NextU2() <= t)
            return ToCount(e);
    }
}

int BinomialDeviate(double p, int n)
{
    // Without trials, or with a probability that is not a number, the rejection loop could not end.
    if (n <= 0 || std::isnan(p))
        return 0;
    // Works with the smaller of p and 1 - p; the last line turns the count back by taking n -
    // count if the two were swapped.
    const double q = p <= 0.5 ? p : 1.0 - p;
    const double a = n * q;
    int count = 0;
    if (n < 25) {
        for (int j = 1; j <= n; ++j)
            if (NextU2() < q)
                ++count;
    } else if (a < 1.0) {
        // With many trials but fewer than one expected success, the count is drawn as a Poisson
        // deviate with mean a and held to at most n.
        const double g = std::exp(-a);
        double t = 1.0;
        int j = 0;
        for (; j <= n; ++j) {
            t *= NextU2();
            if (t < g)
                break;
        }
        count = j <= n ? j : n;
    } else {
        BinomialCache& cache = binomialCache;
        // Trials and probability are cached separately, so changing one does not force the
        // logarithms of the other to be computed again.
        if (!cache.trialsFilled || cache.trials != n) {
            cache.trialsFilled = true;
            cache.trials = n;
            cache.lnFactTrials = LogGamma(n + 1.0);
        }
        if (!cache.probabilityFilled || cache.q != q) {
            cache.probabilityFilled = true;
            cache.q = q;
            cache.oneMinusQ = 1.0 - q;
            cache.lnQ = std::log(q);
            cache.lnOneMinusQ = std::log(1.0 - q);
        }
        const double sq = std::sqrt(2.0 * a * cache.oneMinusQ);
        for (;;) {
            double y, e;
            do {
                y = std::tan(M_PI * NextU2());
                e = sq * y + a;
            } while (e < 0.0 || e >= n + 1.0);
            e = std::floor(e);
            const double t = 1.2 * sq * (1.0 + y * y)
                             * std::exp(cache.lnFactTrials - LogGamma(e + 1.0) - LogGamma(n - e + 1.0) + e * cache.lnQ
                                        + (n - e) * cache.lnOneMinusQ);
            if (NextU2() <= t) {
                count = static_cast<int>(e);
                break;
            }
        }
    }
    return q == p ? count : n - count;
}

bool NormalP(double z, double& p)
{
    double g;
    if (!GammaP(0.5, z * z / 2.0, g))
        return false;
    p = NormalFromGamma(z, g);
    return true;
}

bool NormalQuantile(double p, double& z)
{
    if (!(p > 0.0 && p < 1.0))
        return false;
    z = InverseNormalCDF(p);
    return true;
}

// Gives the probability that |T| is below |t|, not a tail: for t = 0 the beta function is 1 and p
// is 0. The sign of t has no effect.
bool TDistP(double t, int df, double& p)
{
    double beta;
    if (!IncompleteBeta(df / 2.0, 0.5, df / (df + t * t), beta))
        return false;
    p = 1.0 - beta;
    return true;
}

// Gives the upper tail, the probability of a value above F; F = 0 gives 1.
bool FDistP(double F, int df1, int df2, double& p)
{
    return IncompleteBeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * F), p);
}

bool ChiDistP(double x, int df, bool lower, double& p)
{
    return lower ? GammaP(df / 2.0, x / 2.0, p) : GammaQ(df / 2.0, x / 2.0, p);
}

// Gives the probability of fewer than k events, k itself not included, which is why k must be at
// least 1.
bool PoissonP(int k, double mean, double& p)
{
    if (k <= 0 || mean < 0.0)
        return false;
    return GammaQ(k, mean, p);
}

// Probability of exactly k successes in n trials.
bool BinomialP(int n, int k, double p, double& probability)
{
    if (k > n || p < 0.0 || p > 1.0)
        return false;
    if (p == 0.0) {
        probability = k == 0 ? 1.0 : 0.0;
        return true;
    }
    if (p == 1.0) {
        probability = k == n ? 1.0 : 0.0;
        return true;
    }
    // With more than 20 expected successes and failures, the normal curve is used: the probability
    // is its area from k - 0.5 to k + 0.5.
    if (n * p > 20.0 && n * (1.0 - p) > 20.0) {
        const double mean = n * p;
        const double s = std::sqrt(n * p * (1.0 - p));
        double upper, lowerP;
        if (!NormalP((k + 0.5 - mean) / s, upper) || !NormalP((k - 0.5 - mean) / s, lowerP))
            return false;
        probability = upper - lowerP;
        return true;
    }
    const double lnP = std::log(p);
    const double lnOneMinusP = std::log(1.0 - p);
    double sum = 0.0;
    // Sums logarithms so that large binomial coefficients do not overflow. The quotients build the
    // coefficient: for n = 4 and k = 2 they are 4/2 and 3/1, giving 6.
    for (int i = 0; i < n; ++i) {
        if (i < k)
            sum += lnP + std::log(static_cast<double>(n - i) / static_cast<double>(k - i));
        if (i < n - k)
            sum += lnOneMinusP;
    }
    probability = std::exp(sum);
    return true;
}

// Gives the probability of k or more successes.
bool CumBinomialP(int n, int k, double p, double& probability)
{
    return IncompleteBeta(k, n - k + 1.0, p, probability);
}

// Compares each p-value with alpha divided by the number of candidates, strictly; the indices come
// back in input order. Without candidates the loop does not run and the result is empty.
QVector<int> BonferroniCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    const std::vector<Candidate> candidates = Candidates(pValues, missing);
    QVector<int> result;
    const double threshold = alpha / static_cast<double>(candidates.size());
    for (const Candidate& c : candidates)
        if (c.p < threshold)
            result.append(c.index);
    return result;
}

QVector<int> HolmCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    std::vector<Candidate> candidates = Candidates(pValues, missing);
    std::sort(candidates.begin(), candidates.end(), IncreasingP);
    QVector<int> result;
    const int n = static_cast<int>(candidates.size());
    // Step-down: the bound loosens from alpha / n to alpha, and the first failure ends the search.
    // A NaN fails the comparison and sorts last, so it stops the loop too.
    for (int j = 0; j < n && candidates[j].p <= alpha / (n - j); ++j)
        result.append(candidates[j].index);
    return result;
}

QVector<int> SimesCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    // The largest p-value is tested against alpha, the next against alpha / 2, and so on. With
    // p-values 0.2, 0.03, 0.02, 0.01 and alpha 0.05, only 0.01 passes, being below 0.0125.
    return StepUp(Candidates(pValues, missing), [alpha](int j, int) { return alpha / (j + 1); });
}

QVector<int> FDRCorrection(const QVector<double>& pValues, const VELT_MissingData& missing, double alpha)
{
    // The bound falls linearly from alpha to alpha / n. For the same four p-values, 0.03 is below
    // 3 * 0.05 / 4 = 0.0375, so three indices are returned.
    return StepUp(Candidates(pValues, missing), [alpha](int j, int n) { return (n - j) * alpha / n; });
}

// Picks the longest run of objects, least often flagged first, that can be taken while the
// estimated chance of too many flagged ones stays within alpha. Each inner vector holds the flags
// of one randomization, and at least one is required; the first sets the number of objects.
QVector<int> JEFCorrection(const QVector<QVector<bool>>& flags, const VELT_MissingData& missing, double alpha,
                           double proportion)
{
    const int numRandomizations = flags.size();
    VELT_ASSERT(numRandomizations);
    const int objectCount = flags.first().size();

    std::vector<std::pair<int, int>> counted; // (index, number of randomizations that flag it)
    for (int i = 0; i < objectCount; ++i) {
        if (missing.isMissing(i))
            continue;
        int count = 0;
        for (const QVector<bool>& run : flags)
            if (i < run.size() && run[i])
                ++count;
        counted.emplace_back(i, count);
    }
    // Ties go by index, so the result does not depend on how the sort treats equal counts.
    std::sort(counted.begin(), counted.end(), [](const std::pair<int, int>& x, const std::pair<int, int>& y) {
        return x.second != y.second ? x.second < y.second : x.first < y.first;
    });

    const int n = static_cast<int>(counted.size());
    const double step = 1.0 / (numRandomizations + 1);
    int K = n;
    for (int k = 1; k <= n; ++k) {
        // Number of flagged objects tolerated among the first k: with a proportion of 0.1 and k =
        // 25 it is 2, so a randomization counts against the set from 3 on.
        const double T = std::trunc(k * proportion);
        // Starts at one step, not zero. With 99 randomizations a step is 0.01, so for alpha 0.045
        // three exceeding randomizations are accepted (0.04) and a fourth is not (0.05).
        double pk = step;
        for (const QVector<bool>& run : flags) {
            int flagged = 0;
            for (int m = 0; m < k; ++m) {
                const int index = counted[m].first;
                if (index < run.size() && run[index])
                    ++flagged;
            }
            if (flagged > T)
                pk += step;
            if (pk > alpha)
                break;
        }
        if (pk > alpha) {
            // The first k that fails ends the search, and the set one smaller is kept; if k = 1
            // fails, the result is empty.
            K = k - 1;
            break;
        }
    }
    QVector<int> result;
    for (int m = 0; m < K; ++m)
        result.append(counted[m].first);
    return result;
}
