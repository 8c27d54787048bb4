/*
 * Settles the two end labels first, then picks the others in one pass.
 */
#include "base/TickLabelSpacing.h"

#include <algorithm>

namespace {

bool Apart(const TickLabelSpacing::Span& a, const TickLabelSpacing::Span& b)
{
    const int gap = TickLabelSpacing::kGap;
    // Works whichever span comes first: with a gap of 4, [0, 10] and [15, 20] are apart, [0, 10]
    // and [14, 20] are not.
    return std::max(a.low, b.low) > std::min(a.high, b.high) + gap;
}

} // namespace

QVector<bool> TickLabelSpacing::Written(const QVector<Span>& labels)
{
    const int n = labels.size();
    QVector<bool> written(n, false);
    if (n == 0)
        return written;
    written[0] = true;
    if (n == 1)
        return written;
    const Span& last = labels.at(n - 1);
    written[n - 1] = Apart(labels.at(0), last);
    int previous = 0;
    for (int i = 1; i < n - 1; ++i) {
        // previous is the last label written, not simply the neighbour at i - 1.
        if (!Apart(labels.at(previous), labels.at(i)) || (written[n - 1] && !Apart(labels.at(i), last)))
            continue;
        written[i] = true;
        previous = i;
    }
    return written;
}
