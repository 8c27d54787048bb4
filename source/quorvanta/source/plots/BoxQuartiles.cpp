/*
 * Finds the median and quartiles by position in sorted values. For 1 to 5 the median is 3 and the
 * quartiles are 1.5 and 4.5, from the pairs on either side of the 3.
 */
#include "plots/BoxQuartiles.h"

namespace {

// Needs at least one value: an even count reads the position before the middle.
double MedianOfSorted(const double* sorted, size_t count)
{
    const size_t half = count / 2;
    return count % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
}

} // namespace

BoxQuartiles BoxQuartiles::OfSorted(const double* sorted, size_t count)
{
    BoxQuartiles box;
    if (count == 0)
        return box;
    box.median = MedianOfSorted(sorted, count);
    // Half of one is zero, which would leave the quartiles without values.
    if (count == 1) {
        box.first = box.third = box.median;
        return box;
    }
    const size_t half = count / 2;
    box.first = MedianOfSorted(sorted, half);
    box.third = MedianOfSorted(sorted + (count - half), half);
    return box;
}
