#pragma once
// Where a parallel-coordinate plot draws: n datasets stand as vertical axes at x = j / (n - 1) in the
// unit square, and a value of dataset j lies at its share of the way from the dataset's smallest
// value (y = 0) to its largest (y = 1), or halfway when all of its values are equal.

#include <QPointF>
#include <QVector>

class ParallelCoordinates
{
public:
    // The datasets' smallest and largest values, in axis order; at least two datasets.
    ParallelCoordinates(const QVector<double>& minima, const QVector<double>& maxima);

    int AxisCount() const { return mMinima.size(); }
    double AxisX(int axis) const { return double(axis) / (AxisCount() - 1); }
    double Y(int axis, double value) const;

    // The object's polyline through every axis; false, and no polyline, when a value is missing
    // (NaN) or lands at no finite height.
    bool Polyline(const QVector<double>& values, QVector<QPointF>& polyline) const;

private:
    QVector<double> mMinima;
    QVector<double> mMaxima;
};
