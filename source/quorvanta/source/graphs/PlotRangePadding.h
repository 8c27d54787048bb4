#pragma once
// The range a graph shows around the span of its points: each end moved out by 4 % of the span,
// as R's plots extend their axes, so that the markers of the smallest and largest values lie
// wholly inside the frame instead of being cut in half by it. A span without width moves out by
// 4 % of its value each way, or by 1 around 0.

#include <QRectF>

class PlotRangePadding
{
public:
    static constexpr double kShare = 0.04;

    static void Widen(double& low, double& high);
    static QRectF Widened(const QRectF& span);
};
