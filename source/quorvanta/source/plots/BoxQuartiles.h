#pragma once
// The box of a box plot: the quartiles are the medians of the lower and the upper half of the sorted
// values, the overall median belonging to neither half when the count is odd; the fences stand 1.5
// interquartile ranges beyond the box.

#include <cstddef>

struct BoxQuartiles
{
    double first = 0.0;
    double third = 0.0;
    double median = 0.0;

    // sorted holds count >= 1 values in ascending order.
    static BoxQuartiles OfSorted(const double* sorted, size_t count);

    double InterquartileRange() const { return third - first; }
    double LowerFence() const { return first - 1.5 * InterquartileRange(); }
    double UpperFence() const { return third + 1.5 * InterquartileRange(); }
    // Values strictly inside the box are drawn as slices of it, the others as points.
    bool Inside(double value) const { return first < value && value < third; }
};
