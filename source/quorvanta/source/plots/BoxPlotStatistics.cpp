/*
 * Gathers finite values, reduces them to a summary and writes that as text lines. Add filters,
 * Summarize sorts what was kept and takes the quartiles from the same BoxQuartiles code that
 * defines the box, and Lines formats a summary without needing an instance.
 */
#include "plots/BoxPlotStatistics.h"

#include <MDatum.h>

#include <algorithm>
#include <cmath>
#include <numeric>

bool BoxPlotStatistics::Add(double value)
{
    // A NaN would break the ordering that sorting relies on, and an infinity would spoil the mean.
    if (!std::isfinite(value))
        return false;
    mValues.push_back(value);
    return true;
}

BoxPlotSummary BoxPlotStatistics::Summarize()
{
    BoxPlotSummary summary;
    const size_t n = mValues.size();
    summary.count = static_cast<long long>(n);
    // Leaves every figure at zero; Lines goes by the count and writes dashes instead.
    if (n == 0)
        return summary;
    // A box plot adds its stamp's values in ascending order already.
    if (!std::is_sorted(mValues.begin(), mValues.end()))
        std::sort(mValues.begin(), mValues.end());
    summary.minimum = mValues.front();
    summary.maximum = mValues.back();
    summary.mean = std::accumulate(mValues.begin(), mValues.end(), 0.0) / double(n);
    // The divisor is n - 1, so a single value keeps a deviation of 0. For 2, 4, 6 the squares add
    // up to 8 and the deviation is 2.
    if (n > 1) {
        double squares = 0.0;
        for (double value : mValues)
            squares += (value - summary.mean) * (value - summary.mean);
        summary.sd = std::sqrt(squares / (double(n) - 1.0));
    }
    summary.quartiles = BoxQuartiles::OfSorted(mValues.data(), n);
    return summary;
}

QStringList BoxPlotStatistics::Lines(const BoxPlotSummary* summary)
{
    const QStringList labels = { QStringLiteral("Minimum: "),        QStringLiteral("Maximum: "),
                                 QStringLiteral("Mean: "),           QStringLiteral("Std dev.: "),
                                 QStringLiteral("First quartile: "), QStringLiteral("Median: "),
                                 QStringLiteral("Third quartile: ") };
    QStringList lines;
    lines << (summary ? QStringLiteral("Number of data: ") + QString::number(summary->count)
                      : QStringLiteral("Number of points: -"));
    // A summary with count 0 still gets the line "Number of data: 0", followed by dashes.
    const bool any = summary && summary->count > 0;
    // In the order of labels, as the loop pairs them by index.
    const double values[] = { any ? summary->minimum : 0.0,
                              any ? summary->maximum : 0.0,
                              any ? summary->mean : 0.0,
                              any ? summary->sd : 0.0,
                              any ? summary->quartiles.first : 0.0,
                              any ? summary->quartiles.median : 0.0,
                              any ? summary->quartiles.third : 0.0 };
    for (int i = 0; i < 7; ++i)
        lines << labels[i] + (any ? FormatNumberToWidth(values[i], 8) : QStringLiteral("-"));
    return lines;
}
