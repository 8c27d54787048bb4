/*
 * Turns a reference dataset into a table from cumulative probability to value, then carries scores
 * back through it: a score becomes a normal probability, which is looked up between the table's
 * ends or handed to a tail model beyond them. BackTransformEstimate builds on this by spreading an
 * estimate over the quantiles it is given, transforming each one and summarising the results.
 */
#include "BackTransform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Unweighted values 3, 1 and 2 sort to 1, 2, 3 with a share of 1/3 each, and land at the
// probabilities 1/6, 1/2 and 5/6. With no usable value the map comes back empty, which
// BackTransformValue rejects.
CumProb2ValMap BuildCumProb2ValMap(const VELT_ConstDataContainer& reference, const VELT_ConstDataContainer& weights)
{
    struct Record
    {
        double value;
        double weight;
    };
    const bool weighted = weights.isValid();
    const int count = reference.count();
    // Both passes below share this test, so the total and the shares cover the same records. A
    // non-finite value would upset the sort, and a non-finite weight the total.
    auto usable = [&](int i) {
        return !reference.isMissing(i) && std::isfinite(reference.value(i))
               && (!weighted
                   || (i < weights.count() && !weights.isMissing(i) && weights.value(i) > 0
                       && std::isfinite(weights.value(i))));
    };
    // The total has to be complete before any share can be computed, hence a pass of its own.
    double total = 0.0;
    int present = 0;
    for (int i = 0; i < count; ++i)
        if (usable(i)) {
            ++present;
            total += weighted ? weights.value(i) : 0.0;
        }
    QVector<Record> records;
    records.reserve(present);
    for (int i = 0; i < count; ++i)
        if (usable(i))
            records.append({ reference.value(i), weighted ? weights.value(i) / total : 1.0 / present });
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.value < b.value; });
    CumProb2ValMap map;
    double running = 0.0;
    for (const Record& r : records) {
        running += r.weight;
        // Half of its own share places each value at the middle of its step, which keeps the keys
        // off 0 and 1.
        map.insert(running - r.weight / 2.0, r.value);
    }
    return map;
}

double BackTransformValue(double score, const BackTransformSettings& s, const CumProb2ValMap& map)
{
    if (std::isnan(score))
        throw std::logic_error("!_isnan(value)");
    // The first and last entries read below exist only in a map that is not empty.
    if (map.isEmpty())
        throw std::logic_error("cumProb2ValMap.size()");
    double p = 0.0;
    VELT_GetNormalP(score, p);
    const double p1 = map.firstKey();
    const double z1 = map.first();
    const double pK = map.lastKey();
    const double zK = map.last();
    // The curve meets the table at p1 and falls to minValue at p = 0. With p1 0.1, z1 10, minValue
    // 0 and exponent 2, p = 0.025 gives 10 * sqrt(0.25) = 5.
    if (p < p1)
        return s.useLowerTail ? s.minValue + (z1 - s.minValue) * std::pow(p / p1, 1.0 / s.lowerTailExponent)
                              : s.minValue;
    // Includes p equal to pK, so the search further down is sure to find an entry.
    if (p >= pK) {
        if (!s.useUpperTail)
            return s.maxValue;
        // Runs from zK at pK to maxValue at p = 1.
        if (s.upperTailType == 0)
            return zK + (s.maxValue - zK) * std::pow((p - pK) / (1.0 - pK), 1.0 / s.upperTailExponent);
        // Also starts at zK, but takes no account of maxValue.
        return zK * std::pow((1.0 - pK) / (1.0 - p), 1.0 / s.upperTailExponent);
    }
    // Here p is at least p1 and below pK. A p equal to a key returns at once; any other lies above
    // the first key, so a preceding entry exists.
    auto upper = map.lowerBound(p);
    if (upper.key() == p)
        return upper.value();
    auto lower = std::prev(upper);
    // Linear between neighbours: with 1/6 holding 1 and 1/2 holding 2, p = 1/3 gives 1.5.
    return lower.value() + (p - lower.key()) / (upper.key() - lower.key()) * (upper.value() - lower.value());
}

QVector<double> BackTransformValues(const QVector<double>& scores, const BackTransformSettings& settings,
                                    const CumProb2ValMap& map)
{
    QVector<double> values;
    values.reserve(scores.size());
    for (double score : scores)
        values.append(BackTransformValue(score, settings, map));
    return values;
}

QVector<double> BackTransformQuantiles()
{
    QVector<double> quantiles(1000);
    // The midpoints of 1000 equal slices of probability stay clear of 0 and 1, where the quantile
    // is infinite.
    for (int j = 0; j < 1000; ++j)
        VELT_GetNormalQuantile(0.001 * j + 0.0005, quantiles[j]);
    return quantiles;
}

void BackTransformEstimate(double estimate, double variance, const QVector<double>& quantiles,
                           const CumProb2ValMap& map, const QString& method, const BackTransformSettings& settings,
                           double& mean, double& outVariance)
{
    // The variance must not be negative: the root would be NaN, which the normal-score route
    // rejects by throwing.
    const double sd = std::sqrt(variance);
    QVector<double> values(quantiles.size());
    for (int i = 0; i < quantiles.size(); ++i)
        values[i] = estimate + quantiles[i] * sd;
    // Only this method uses the map and the settings.
    if (method == QLatin1String("Normal score"))
        values = BackTransformValues(values, settings, map);
    else if (method == QLatin1String("e^x"))
        for (double& v : values)
            v = std::exp(v);
    else if (method == QLatin1String("10^x"))
        for (double& v : values)
            v = std::pow(10.0, v);
    else
        throw std::logic_error("Invalid back-transform method");
    double sum = 0.0;
    double squares = 0.0;
    for (double v : values) {
        sum += v;
        squares += v * v;
    }
    const double count = values.size();
    mean = sum / count;
    // Mean of the squares less the square of the mean: for 1 and 3 that is 5 - 4 = 1. Both results
    // need at least one quantile.
    outVariance = squares / count - mean * mean;
}
