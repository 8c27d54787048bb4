#pragma once
// The axis a two-dimensional histogram takes from its data: the values' range, widened.

#include "plots/HistogramAxis.h"

#include <algorithm>
#include <vector>

inline HistogramAxis DataAxis(const std::vector<double>& values, int bins)
{
    double minimum = *std::min_element(values.begin(), values.end());
    double maximum = *std::max_element(values.begin(), values.end());
    HistogramAxis::WidenDataBounds(minimum, maximum);
    return HistogramAxis(minimum, maximum, bins);
}
