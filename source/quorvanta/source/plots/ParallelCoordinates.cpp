/*
 * Scales each dataset's values by its own bounds and strings one object's heights into a polyline,
 * handed over only when every axis has a finite height.
 */
#include "plots/ParallelCoordinates.h"

#include "velt_error.h"

#include <cmath>

ParallelCoordinates::ParallelCoordinates(const QVector<double>& minima, const QVector<double>& maxima)
    : mMinima(minima), mMaxima(maxima)
{
    VELT_ASSERT(minima.size() > 1 && minima.size() == maxima.size());
}

double ParallelCoordinates::Y(int axis, double value) const
{
    const double minimum = mMinima[axis], maximum = mMaxima[axis];
    // Equal bounds would divide by zero below; with bounds 2 and 6, the value 3 lands at 0.25.
    if (minimum == maximum)
        return 0.5;
    return (value - minimum) / (maximum - minimum);
}

bool ParallelCoordinates::Polyline(const QVector<double>& values, QVector<QPointF>& polyline) const
{
    polyline.clear();
    if (values.size() != AxisCount())
        return false;
    QVector<QPointF> points;
    points.reserve(values.size());
    for (int axis = 0; axis < values.size(); ++axis) {
        if (std::isnan(values[axis]))
            return false;
        const double y = Y(axis, values[axis]);
        if (!std::isfinite(y))
            return false;
        points.append(QPointF(AxisX(axis), y));
    }
    // Assigned only after the last axis, so a failure midway leaves the caller's polyline empty.
    polyline = points;
    return true;
}
