/*
 * Finds the two extreme eigenvalues of a sparse symmetric matrix by Lanczos steps and serves them,
 * with log|I - rW| and its slope, for one weight matrix. Of reduces W to symmetric lower entries,
 * which feed both the log-determinant and the iteration. Each Lanczos step extends a tridiagonal
 * matrix, whose ends come from bisection on eigenvalue counts. The first call of SpectrumEnds runs
 * the iteration and stores its outcome in the object.
 */
#include "SparseJacobian.h"

#include "SymmetricRows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The number of eigenvalues below x of the symmetric tridiagonal matrix with diagonal a and
// off-diagonal b (Sturm's sequence by the LDL' pivots).
int EigenvaluesBelow(const std::vector<double>& a, const std::vector<double>& b, double x)
{
    int count = 0;
    double pivot = 1.0;
    for (size_t i = 0; i < a.size(); ++i) {
        pivot = a[i] - x - (i == 0 ? 0.0 : b[i - 1] * b[i - 1] / pivot);
        // The next round divides by this pivot, so a zero becomes a tiny negative number and
        // counts as below x. For a = (0, 0), b = (1) and x = 0 the pivots are tiny negative, then
        // hugely positive: a count of 1, right for the eigenvalues -1 and 1.
        if (pivot == 0.0)
            pivot = -std::numeric_limits<double>::min();
        if (pivot < 0.0)
            ++count;
    }
    return count;
}

// The smallest (index 0) or largest eigenvalue of the tridiagonal matrix by bisection to the last
// place, within its Gershgorin interval.
double TridiagonalEnd(const std::vector<double>& a, const std::vector<double>& b, bool largest)
{
    double low = std::numeric_limits<double>::max(), high = -low;
    for (size_t i = 0; i < a.size(); ++i) {
        const double radius = (i > 0 ? std::fabs(b[i - 1]) : 0.0) + (i < b.size() ? std::fabs(b[i]) : 0.0);
        low = std::min(low, a[i] - radius);
        high = std::max(high, a[i] + radius);
    }
    const int wanted = largest ? int(a.size()) - 1 : 0;
    for (int step = 0; step < 200; ++step) {
        const double middle = 0.5 * (low + high);
        if (middle <= low || middle >= high)
            break;
        // More than wanted eigenvalues below middle puts the wanted one below it too, so the
        // interval keeps holding it as it halves.
        if (EigenvaluesBelow(a, b, middle) > wanted)
            high = middle;
        else
            low = middle;
    }
    return 0.5 * (low + high);
}

} // namespace

bool SymmetricSpectrumEnds(int n, const std::vector<SparseSymmetricEntry>& lower, double& smallest, double& largest,
                           int maxSteps)
{
    const SymmetricRows S(n, lower);
    double scale = 0.0;
    for (double v : S.values)
        scale = std::max(scale, std::fabs(v));
    if (n == 0 || scale == 0.0) {
        smallest = largest = 0.0;
        return true;
    }
    // A fixed start with a share of every eigenvector: positive, not constant, not periodic.
    std::vector<double> v(static_cast<size_t>(n)), previous(static_cast<size_t>(n), 0.0), w(static_cast<size_t>(n));
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        v[size_t(i)] = 1.0 + 0.5 * std::sin(1.0 + 0.7548776662 * i * i + 0.5698402910 * i);
        norm += v[size_t(i)] * v[size_t(i)];
    }
    for (double& x : v)
        x /= std::sqrt(norm);
    std::vector<double> alphas, betas;
    double beta = 0.0, lastSmallest = 0.0, lastLargest = 0.0;
    bool checked = false;
    constexpr int CheckEvery = 20;
    for (int step = 1; step <= maxSteps; ++step) {
        S.Times(v, w);
        double alpha = 0.0;
        for (int i = 0; i < n; ++i) {
            w[size_t(i)] -= beta * previous[size_t(i)];
            alpha += w[size_t(i)] * v[size_t(i)];
        }
        double next = 0.0;
        for (int i = 0; i < n; ++i) {
            w[size_t(i)] -= alpha * v[size_t(i)];
            next += w[size_t(i)] * w[size_t(i)];
        }
        alphas.push_back(alpha);
        beta = std::sqrt(next);
        // A Krylov space that closes holds the ends exactly.
        const bool closed = beta <= 1e-14 * scale;
        // The ends cost a bisection each, so they are taken every 20 steps or on closing. betas is
        // still one shorter than alphas here, as TridiagonalEnd expects, and a closed space must
        // return before v is divided by a beta that may be 0.
        if (closed || step % CheckEvery == 0) {
            smallest = TridiagonalEnd(alphas, betas, false);
            largest = TridiagonalEnd(alphas, betas, true);
            const double tolerance =
                16.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(smallest), std::fabs(largest));
            if (closed
                || (checked && std::fabs(smallest - lastSmallest) <= tolerance
                    && std::fabs(largest - lastLargest) <= tolerance))
                return true;
            lastSmallest = smallest;
            lastLargest = largest;
            checked = true;
        }
        betas.push_back(beta);
        previous.swap(v);
        for (int i = 0; i < n; ++i)
            v[size_t(i)] = w[size_t(i)] / beta;
    }
    return false;
}

// Members are initialised in their declared order, mLogDet before mLower, so lower is still whole
// when the log-determinant reads it and is moved from only afterwards.
SparseJacobian::SparseJacobian(int n, std::vector<SparseSymmetricEntry> lower, bool stochastic)
    : mLogDet(n, lower), mLower(std::move(lower)), mStochastic(stochastic)
{
}

std::unique_ptr<SparseJacobian> SparseJacobian::Of(const SparseWeights& W)
{
    if (W.Size() == 0 || SymmetrisingScale(W).isEmpty())
        return nullptr;
    std::vector<double> rowSums(size_t(W.Size()), 0.0);
    bool stochastic = true;
    W.ForEach([&](int r, int c, double w) {
        stochastic = stochastic && w >= 0.0 && (r != c || w == 0.0);
        rowSums[size_t(r)] += w;
    });
    bool anyLink = false;
    // A row without links sums to 0 and does not spoil the property, but at least one row must sum
    // to 1: a W of zeros has the largest eigenvalue 0, not 1.
    for (double sum : rowSums) {
        anyLink = anyLink || sum != 0.0;
        stochastic = stochastic && (sum == 0.0 || std::fabs(sum - 1.0) <= 1e-12);
    }
    return std::unique_ptr<SparseJacobian>(
        new SparseJacobian(W.Size(), SymmetricLowerEntries(W), stochastic && anyLink));
}

bool SparseJacobian::KnowsLargest(double& largest) const
{
    if (mStochastic)
        largest = 1.0;
    return mStochastic;
}

double SparseJacobian::SlopeChangeAtZero() const
{
    // The lower triangle holds each off-diagonal pair once, so its square counts twice. Two
    // objects linked by 1 give -2, the second derivative of log(1 - r^2) at 0.
    double trace = 0.0;
    for (const SparseSymmetricEntry& e : mLower)
        trace += (e.row == e.column ? 1.0 : 2.0) * e.value * e.value;
    return -trace;
}

bool SparseJacobian::SpectrumEnds(double& smallest, double& largest)
{
    // A run that did not settle is remembered too: later calls return false again without
    // iterating.
    if (!mIterated) {
        mSettled = SymmetricSpectrumEnds(Size(), mLower, mSmallest, mLargest);
        mIterated = true;
    }
    smallest = mSmallest;
    largest = mLargest;
    return mSettled;
}

std::optional<LogDeterminant> SparseJacobian::At(double r)
{
    const std::optional<SparseLogDeterminant::Evaluation> at = mLogDet.Evaluate(r);
    if (!at)
        return std::nullopt;
    LogDeterminant result;
    result.value = at->logDet;
    result.first = at->slope;
    // LagModelVariances and ErrorModelVariances test for this NaN and put their own trace in its
    // place.
    result.second = std::numeric_limits<double>::quiet_NaN();
    return result;
}

bool PrefersSparseJacobian(const SparseWeights& W)
{
    return W.Size() >= SparseJacobianMinimumSize && !SymmetrisingScale(W).isEmpty();
}
