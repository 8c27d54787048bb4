#pragma once
// The points of a scatterplot of one dataset at two times: every object with a finite value at both
// times, its value at the first time along x and at the second along y.

#include <QRectF>
#include <QString>
#include <QVector>

#include <vector>

struct TwoTimePoint
{
    int object;
    double x;
    double y;
};

class TwoTimePoints
{
public:
    // first[i] and second[i] are object i's values, NaN where missing.
    static QVector<TwoTimePoint> Pair(const std::vector<double>& first, const std::vector<double>& second);
    // The rectangle of the points' extremes; empty without points.
    static QRectF Extent(const QVector<TwoTimePoint>& points);
    // Shown instead of a plot without points.
    static QString FailureText();
};
