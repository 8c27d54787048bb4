/*
 * Fits a normal distribution per class and scores points against it. FitDiscriminantRule turns
 * class samples into means, inverse covariances and priors, ClassScores turns a point into one log
 * score per fitted class, and AssignClass turns those scores into a winner, posteriors and
 * entropy. Scores follow the order of rule.classes, which leaves out skipped classes, so a winning
 * position leads back to the input class through classIndex.
 */
#include "DiscriminantRule.h"

#include "MatrixAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The scores take 2 pi as this decimal; it cancels in every posterior.
const double LogTwoPi = std::log(6.28318530718);

// Mean and covariance (divisor n - 1) of the rows, from centred values.
void MeanAndCovariance(const velt_matrix& X, velt_vector& mean, velt_matrix& covariance)
{
    const int n = X.rows(), v = X.cols();
    mean = velt_vector(v);
    covariance = velt_matrix(v, v);
    for (int j = 0; j < v; ++j) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += X(i, j);
        mean[j] = sum / n;
    }
    // Stored variable by variable, so the inner products below run over contiguous values.
    QVector<double> centred(n * v);
    for (int j = 0; j < v; ++j)
        for (int i = 0; i < n; ++i)
            centred[j * n + i] = X(i, j) - mean[j];
    for (int a = 0; a < v; ++a)
        for (int b = a; b < v; ++b) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += centred[a * n + i] * centred[b * n + i];
            covariance(a, b) = covariance(b, a) = sum / (n - 1);
        }
}

// The inverse and log-determinant of a positive definite matrix; false when it is not: the
// Cholesky factor fails, or some variable is, to 1e-12 of its variance, a combination of the
// others, which would give an inverse of rounding noise.
bool InvertPositiveDefinite(const velt_matrix& a, velt_matrix& inverse, double& logDeterminant)
{
    const int v = a.rows();
    velt_matrix lower;
    if (v == 0 || !VELT_Cholesky(a, lower))
        return false;
    logDeterminant = 0.0;
    for (int i = 0; i < v; ++i) {
        const double pivot = lower(i, i);
        // The squared pivot is the variance left in variable i once the earlier variables explain
        // what they can. The negated comparisons reject NaN as well.
        if (!(pivot > 0.0) || !(pivot * pivot > 1e-12 * a(i, i)))
            return false;
        // The determinant is the product of the squared pivots: pivots 2 and 3 give 36, here 2 ln
        // 2 + 2 ln 3 = 3.58.
        logDeterminant += 2.0 * std::log(pivot);
    }
    return VELT_InvertMatrix(a, inverse) && std::isfinite(logDeterminant);
}

} // namespace

DiscriminantRule FitDiscriminantRule(const QVector<ClassSample>& samples, bool equalPriors, bool pooled,
                                     QVector<int>& skipped)
{
    DiscriminantRule rule;
    rule.pooled = pooled;
    // The first sample sets the variable count, so the others must have the same columns.
    const int v = samples.isEmpty() ? 0 : samples.first().rows.cols();
    rule.variables = v;
    QVector<velt_matrix> covariances;
    for (int k = 0; k < samples.size(); ++k) {
        const ClassSample& sample = samples[k];
        // The quadratic rule needs the class's own covariance; the linear rule only its mean,
        // its spread (if it has any) going into the pooled matrix.
        const int needed = pooled ? 1 : v + 1;
        // A covariance from n rows has rank n - 1 at most, so 3 variables need at least 4 rows to
        // be invertible.
        if (v == 0 || sample.rows.rows() < needed) {
            skipped << k;
            continue;
        }
        ClassRule c;
        c.classIndex = k;
        c.size = sample.size;
        velt_matrix covariance;
        // A single row in the pooled case gives 0 / 0, NaN, in the covariance; the row count test
        // in the pooling loop keeps it out of the sum.
        MeanAndCovariance(sample.rows, c.mean, covariance);
        if (!pooled && !InvertPositiveDefinite(covariance, c.inverse, c.logDeterminant)) {
            skipped << k;
            continue;
        }
        rule.classes << c;
        // Runs parallel to rule.classes, not to samples, so both must be appended together.
        covariances << covariance;
    }
    if (pooled && !rule.classes.isEmpty()) {
        velt_matrix sum(v, v);
        double weight = 0.0;
        for (int k = 0; k < rule.classes.size(); ++k) {
            // A single complete object shows no spread within its class.
            if (samples[rule.classes[k].classIndex].rows.rows() < 2)
                continue;
            const double w = rule.classes[k].size - 1;
            weight += w;
            for (int a = 0; a < v; ++a)
                for (int b = 0; b < v; ++b)
                    sum(a, b) += w * covariances[k](a, b);
        }
        velt_matrix inverse;
        double logDeterminant = 0.0;
        if (weight > 0.0) {
            for (int a = 0; a < v; ++a)
                for (int b = 0; b < v; ++b)
                    sum(a, b) /= weight;
        }
        // The classes share one matrix, so if it fails they all move to skipped and the rule comes
        // back empty.
        if (!(weight > 0.0) || !InvertPositiveDefinite(sum, inverse, logDeterminant)) {
            for (const ClassRule& c : rule.classes)
                skipped << c.classIndex;
            rule.classes.clear();
        } else {
            for (ClassRule& c : rule.classes) {
                c.inverse = inverse;
                c.logDeterminant = logDeterminant;
                c.linear = velt_vector(v);
                for (int a = 0; a < v; ++a) {
                    double x = 0.0;
                    for (int b = 0; b < v; ++b)
                        x += inverse(a, b) * c.mean[b];
                    c.linear[a] = x;
                }
            }
        }
    }
    std::sort(skipped.begin(), skipped.end());
    int total = 0;
    for (const ClassRule& c : rule.classes)
        total += c.size;
    // Shares count fitted classes only and so sum to 1: sizes 30 and 10 give 0.75 and 0.25, or 0.5
    // each with equal priors.
    for (ClassRule& c : rule.classes)
        c.prior = equalPriors || total == 0 ? 1.0 / rule.classes.size() : double(c.size) / total;
    return rule;
}

void ClassScores(const DiscriminantRule& rule, const double* x, double* scores)
{
    const int v = rule.variables;
    double d[64];
    QVector<double> wide;
    double* deviation = d;
    if (v > 64) {
        wide.resize(v);
        deviation = wide.data();
    }
    for (int k = 0; k < rule.classes.size(); ++k) {
        const ClassRule& c = rule.classes[k];
        for (int a = 0; a < v; ++a)
            deviation[a] = x[a] - c.mean[a];
        // The squared Mahalanobis distance of the point from the class mean.
        double q = 0.0;
        for (int a = 0; a < v; ++a) {
            double w = 0.0;
            for (int b = 0; b < v; ++b)
                w += c.inverse(a, b) * deviation[b];
            q += deviation[a] * w;
        }
        scores[k] = -0.5 * (v * LogTwoPi + (q + c.logDeterminant)) + std::log(c.prior);
    }
}

ClassAssignment AssignClass(const double* scores, int classCount, double* posteriors)
{
    ClassAssignment assignment;
    double best = -std::numeric_limits<double>::infinity();
    // Strict comparison lets the earlier class win a tie; NaN and infinite scores cannot win.
    for (int k = 0; k < classCount; ++k)
        if (std::isfinite(scores[k]) && scores[k] > best) {
            best = scores[k];
            assignment.best = k;
        }
    if (assignment.best < 0) {
        if (posteriors)
            for (int k = 0; k < classCount; ++k)
                posteriors[k] = 0.0;
        return assignment;
    }
    // Subtracting the best score keeps exp from underflowing to 0 for every class. Scores -1000
    // and -1001 become 1 and 0.368, total 1.368, posteriors 0.731 and 0.269.
    double total = 0.0;
    for (int k = 0; k < classCount; ++k)
        total += std::isfinite(scores[k]) ? std::exp(scores[k] - best) : 0.0;
    double entropy = 0.0;
    for (int k = 0; k < classCount; ++k) {
        const double p = std::isfinite(scores[k]) ? std::exp(scores[k] - best) / total : 0.0;
        if (posteriors)
            posteriors[k] = p;
        // A zero posterior would add 0 times minus infinity, NaN.
        if (p > 0.0)
            entropy -= p * std::log(p);
    }
    // The winner's own term is exp(0) = 1, hence its posterior is 1 / total.
    assignment.probability = 1.0 / total;
    // Dividing by the log of the class count scales entropy to 0 for certainty and 1 for equal
    // posteriors; 0.731 and 0.269 give 0.84. One class would divide by log 1 = 0.
    assignment.entropy = classCount > 1 ? entropy / std::log(double(classCount)) : 0.0;
    return assignment;
}
