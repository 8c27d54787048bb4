#pragma once
// The equal-width bins of a histogram over a horizontal range, and the distribution statistics of
// the values it counts. The range is the data's minimum and maximum, each moved outward by a few
// units in the last place so that the maximum falls inside the last bin, or the user's bounds as
// they stand; a range too narrow for its bins has one bin over the whole range.

#include <QStringList>
#include <QVector>

#include <cstddef>

struct HistogramBins
{
    double lower = 0;
    double upper = 0;
    double width = 0;
    int count = 1;

    // The bins over the data's bounds: equal bounds give the range value - 1 .. value + 1.
    static HistogramBins OverDataBounds(double minimum, double maximum, int binCount);
    static HistogramBins OverBounds(double lower, double upper, int binCount);

    // The bin the value is counted in, -1 for a value outside the range or not finite.
    int BinOf(double value) const;
    double Break(int bin) const { return lower + bin * width; }
};

// The bound moved away from the data by 10^(trunc(log10|bound|) - 15) (outward: direction -1 for
// a lower bound, 1 for an upper); 0 stays 0.
double WidenedBound(double bound, int direction);

struct DistributionStatistics
{
    int n = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    // With n - 1 in the denominator; 0 below two values.
    double deviation = 0;
    // The adjusted skewness G1 (0 below three values) and excess kurtosis G2 (0 below four).
    double skewness = 0;
    double kurtosis = 0;
    double Variation() const { return deviation / mean; }

    // Of the finite values among those given.
    static DistributionStatistics Of(const QVector<double>& values);
    // The statistics dock's lines: "Number of data: " and the seven figures, each at most 8
    // characters wide ("-" without values).
    QStringList Lines() const;
    // The lines of a graph without a layer: "Number of points: " and the figures' labels, each
    // followed by "-".
    static QStringList Lines(std::nullptr_t);
};
