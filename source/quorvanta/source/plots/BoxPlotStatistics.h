#pragma once
// The statistics lines of a box plot at one time: count, extremes, mean, standard deviation and the
// quartiles of the drawn box, so that the lines and the box never disagree. Values that are not
// finite are left out.

#include "plots/BoxQuartiles.h"

#include <QStringList>

#include <vector>

struct BoxPlotSummary
{
    long long count = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    double sd = 0.0;
    BoxQuartiles quartiles;
};

class BoxPlotStatistics
{
public:
    void Reserve(size_t count) { mValues.reserve(count); }
    // False, and nothing counted, when value is not finite.
    bool Add(double value);
    size_t Count() const { return mValues.size(); }

    // Sorts the values it holds.
    BoxPlotSummary Summarize();

    // The eight lines; with no summary (a graph without layer) every value is "-" and the count line
    // reads "Number of points: ".
    static QStringList Lines(const BoxPlotSummary* summary);

private:
    std::vector<double> mValues;
};
