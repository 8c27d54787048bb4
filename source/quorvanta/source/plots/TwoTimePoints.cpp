/*
 * Builds a scatterplot's points from two value lists and measures the rectangle they span, with a
 * message for when there are none.
 */
#include "plots/TwoTimePoints.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

QVector<TwoTimePoint> TwoTimePoints::Pair(const std::vector<double>& first, const std::vector<double>& second)
{
    QVector<TwoTimePoint> points;
    const size_t count = std::min(first.size(), second.size());
    // The index is stored as the object, so it survives gaps: if object 1 lacks a value, the
    // points carry objects 0 and 2. Entries beyond the shorter list are ignored.
    for (size_t i = 0; i < count; ++i)
        if (std::isfinite(first[i]) && std::isfinite(second[i]))
            points.append({ int(i), first[i], second[i] });
    return points;
}

QRectF TwoTimePoints::Extent(const QVector<TwoTimePoint>& points)
{
    if (points.isEmpty())
        return QRectF();
    double left = points.first().x, right = left, bottom = points.first().y, top = bottom;
    for (const TwoTimePoint& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    // The rectangle's y is the lowest value, and a single point gives zero width and height.
    return QRectF(left, bottom, right - left, top - bottom);
}

QString TwoTimePoints::FailureText()
{
    return QCoreApplication::translate("TwoTimePoints", "The scatterplot could not be created.  One or both datasets "
                                                        "are empty or contain no valid values.");
}
