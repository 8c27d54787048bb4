/*
 * Divides a range into equal bins, finds the bin of a value, and computes and formats the figures
 * of a distribution. OverDataBounds widens the data's range and hands it to OverBounds, which
 * settles the count and width that BinOf and Break rely on. DistributionStatistics is independent
 * of the bins and takes the raw values.
 */
#include "plots/HistogramBins.h"

#include "MDatum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bins narrower than this are not told apart from one bin.
constexpr double kNarrowestBin = 1e-13;
// Widens the bins a little for the division, so that a value at the upper bound itself still counts
// in the last bin.
constexpr double kBinSlack = 1e-15;

} // namespace

double WidenedBound(double bound, int direction)
{
    if (bound == 0 || !std::isfinite(bound))
        return bound;
    // For a bound of 250 the logarithm is about 2.4, so k is 2 and the bound moves by 1e-13.
    const double k = std::trunc(std::log10(std::fabs(bound)));
    return bound + direction * std::pow(10.0, k - 15);
}

HistogramBins HistogramBins::OverDataBounds(double minimum, double maximum, int binCount)
{
    // WidenedBound leaves 0 where it is, so data that is all 0 would otherwise have an empty
    // range.
    if (minimum == maximum)
        return OverBounds(minimum - 1, maximum + 1, binCount);
    return OverBounds(WidenedBound(minimum, -1), WidenedBound(maximum, 1), binCount);
}

HistogramBins HistogramBins::OverBounds(double lower, double upper, int binCount)
{
    HistogramBins bins;
    bins.lower = lower;
    bins.upper = upper;
    bins.count = std::max(1, binCount);
    bins.width = (upper - lower) / bins.count;
    // A range of 1e-11 cut into 1000 bins would give a width of 1e-14, so it becomes one bin.
    if (lower == upper || bins.width < kNarrowestBin) {
        bins.count = 1;
        bins.width = upper - lower;
    }
    return bins;
}

int HistogramBins::BinOf(double value) const
{
    if (!std::isfinite(value))
        return -1;
    // Rounds down rather than towards zero: with lower 0 and width 10, the value -3 gives -1 and
    // is rejected, where truncation would count it in bin 0. The range is tested before the cast,
    // as a distant value may not fit an int.
    const double at = std::floor((value - lower) / (width + kBinSlack));
    return at >= 0 && at < count ? int(at) : -1;
}

DistributionStatistics DistributionStatistics::Of(const QVector<double>& values)
{
    DistributionStatistics s;
    double sum = 0, squares = 0;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        // The extremes start at 0, so the first finite value has to replace them whatever its
        // sign.
        if (s.n == 0 || v < s.minimum)
            s.minimum = v;
        if (s.n == 0 || v > s.maximum)
            s.maximum = v;
        ++s.n;
        sum += v;
        squares += v * v;
    }
    const double n = s.n;
    if (s.n >= 1)
        s.mean = sum / n;
    if (s.n < 2)
        return s;
    // For 1, 2, 3 the mean is 2 and the squares sum to 14, giving sqrt(3 * (14/3 - 4) / 2) = 1.
    s.deviation = std::sqrt(n * (squares / n - s.mean * s.mean) / (n - 1));
    // The central moments need the finished mean, hence a second pass that skips the same values.
    double s2 = 0, s3 = 0, s4 = 0;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        const double d = v - s.mean;
        s2 += d * d;
        s3 += d * d * d;
        s4 += d * d * d * d;
    }
    if (s.n >= 3)
        s.skewness = std::sqrt(n * (n - 1)) * (s3 / n) / std::pow(s2 / n, 1.5) / (n - 2);
    if (s.n >= 4)
        s.kurtosis =
            n * (n + 1) * (n - 1) / ((n - 2) * (n - 3)) * s4 / (s2 * s2) - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
    return s;
}

namespace {

QStringList FigureLabels()
{
    return { QStringLiteral("Minimum: "),       QStringLiteral("Maximum: "),       QStringLiteral("Mean: "),
             QStringLiteral("Std dev.: "),      QStringLiteral("Coef. of var.: "), QStringLiteral("Coef. of skew.: "),
             QStringLiteral("Coef. of kurt.: ") };
}

} // namespace

QStringList DistributionStatistics::Lines() const
{
    const QStringList labels = FigureLabels();
    QStringList lines { QStringLiteral("Number of data: ") + QString::number(n) };
    // The order must match FigureLabels, as the two are paired by index.
    const double figures[] = { minimum, maximum, mean, deviation, Variation(), skewness, kurtosis };
    for (int i = 0; i < labels.size(); ++i)
        lines << labels[i] + (n == 0 ? QStringLiteral("-") : FormatNumberToWidth(figures[i], 8));
    return lines;
}

QStringList DistributionStatistics::Lines(std::nullptr_t)
{
    QStringList lines { QStringLiteral("Number of points: -") };
    for (const QString& label : FigureLabels())
        lines << label + QLatin1Char('-');
    return lines;
}
