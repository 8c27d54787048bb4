/*
 * Pads each axis by its own span, so a flat axis beside a wide one still gains width.
 */
#include "graphs/PlotRangePadding.h"

#include <cmath>

void PlotRangePadding::Widen(double& low, double& high)
{
    const double span = high - low;
    // 0 to 50 becomes -2 to 52, 100 to 100 becomes 96 to 104.
    const double pad = span > 0 ? span * kShare : (low != 0 ? std::fabs(low) * kShare : 1.0);
    low -= pad;
    high += pad;
}

QRectF PlotRangePadding::Widened(const QRectF& span)
{
    double left = span.left(), right = span.right(), bottom = span.top(), top = span.bottom();
    Widen(left, right);
    Widen(bottom, top);
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}
